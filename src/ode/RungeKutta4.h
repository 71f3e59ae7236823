// RungeKutta4: the classical fourth-order Runge-Kutta method; its error estimate is by step
// doubling.
#pragma once

#include "ode/ExplicitRungeKutta.h"

class RungeKutta4 : public ExplicitRungeKutta {
public:
  RungeKutta4() : ExplicitRungeKutta(tableau) {}
  explicit RungeKutta4(ODEsolver_prm& prm) : ExplicitRungeKutta(tableau) { attachTo(prm); }
  const char* getInfo() const override { return "RungeKutta4"; }
  virtual RungeKutta4* cast2RungeKutta4() const { return const_cast<RungeKutta4*>(this); }

  static const RungeKuttaTableau tableau;
};
