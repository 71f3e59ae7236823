// RungeKuttaF45: the Runge-Kutta-Fehlberg 4(5) pair, advancing with the fifth-order solution.
#pragma once

#include "ode/ExplicitRungeKutta.h"

class RungeKuttaF45 : public ExplicitRungeKutta {
public:
  RungeKuttaF45() : ExplicitRungeKutta(tableau) {}
  explicit RungeKuttaF45(ODEsolver_prm& prm) : ExplicitRungeKutta(tableau) { attachTo(prm); }
  const char* getInfo() const override { return "RungeKuttaF45"; }

  static const RungeKuttaTableau tableau;
};
