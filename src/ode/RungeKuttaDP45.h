// RungeKuttaDP45: the Dormand-Prince 5(4) pair, advancing with the fifth-order solution; its last
// stage is the derivative at the new point, and it has a fourth-order dense output.
#pragma once

#include "ode/ExplicitRungeKutta.h"

class RungeKuttaDP45 : public ExplicitRungeKutta {
public:
  RungeKuttaDP45() : ExplicitRungeKutta(tableau) {}
  explicit RungeKuttaDP45(ODEsolver_prm& prm) : ExplicitRungeKutta(tableau) { attachTo(prm); }
  const char* getInfo() const override { return "RungeKuttaDP45"; }
  // The fourth-order continuous extension of the pair inside the last step.
  void interpolate(double theta, DynamicState& out, bool evalDot) override;

  static const RungeKuttaTableau tableau;
};
