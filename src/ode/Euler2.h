// Euler2: Heun's method, second order, with the Euler step as embedded solution.
#pragma once

#include "ode/ExplicitRungeKutta.h"

class Euler2 : public ExplicitRungeKutta {
public:
  Euler2() : ExplicitRungeKutta(tableau) {}
  explicit Euler2(ODEsolver_prm& prm) : ExplicitRungeKutta(tableau) { attachTo(prm); }
  const char* getInfo() const override { return "Euler2"; }
  virtual Euler2* cast2Euler2() const { return const_cast<Euler2*>(this); }

  static const RungeKuttaTableau tableau;
};
