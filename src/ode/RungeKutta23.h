// RungeKutta23: the three-stage third-order strong-stability-preserving method with Heun's
// method as embedded second-order solution.
#pragma once

#include "ode/ExplicitRungeKutta.h"

class RungeKutta23 : public ExplicitRungeKutta {
public:
  RungeKutta23() : ExplicitRungeKutta(tableau) {}
  explicit RungeKutta23(ODEsolver_prm& prm) : ExplicitRungeKutta(tableau) { attachTo(prm); }
  const char* getInfo() const override { return "RungeKutta23"; }
  virtual RungeKutta23* cast2RungeKutta23() const { return const_cast<RungeKutta23*>(this); }

  static const RungeKuttaTableau tableau;
};
