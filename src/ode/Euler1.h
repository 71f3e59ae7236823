// Euler1: the forward Euler method, first order; its error estimate is by step doubling.
#pragma once

#include "ode/ExplicitRungeKutta.h"

class Euler1 : public ExplicitRungeKutta {
public:
  Euler1() : ExplicitRungeKutta(tableau) {}
  explicit Euler1(ODEsolver_prm& prm) : ExplicitRungeKutta(tableau) { attachTo(prm); }
  const char* getInfo() const override { return "Euler1"; }
  virtual Euler1* cast2Euler1() const { return const_cast<Euler1*>(this); }

  static const RungeKuttaTableau tableau;
};
