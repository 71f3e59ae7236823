// RungeKuttaCK45: the Cash-Karp 4(5) pair, advancing with the fifth-order solution.
#pragma once

#include "ode/ExplicitRungeKutta.h"

class RungeKuttaCK45 : public ExplicitRungeKutta {
public:
  RungeKuttaCK45() : ExplicitRungeKutta(tableau) {}
  explicit RungeKuttaCK45(ODEsolver_prm& prm) : ExplicitRungeKutta(tableau) { attachTo(prm); }
  const char* getInfo() const override { return "RungeKuttaCK45"; }

  static const RungeKuttaTableau tableau;
};
