// Winslow_opt: the Winslow model with a hand-made Jacobian for SDIRK: the state-independent
// entries once, the columns of V and CaSS by difference quotients and the rest analytic; and a
// forward and back substitution that skips the structural zeros of the LU factors.
#pragma once

#include "cellmodel/Winslow.h"

class Winslow_opt : public Winslow {
public:
  Winslow_opt() = default;
  // Writes the driver solver's work count (the Winslow part writes it again).
  ~Winslow_opt() override;

  // The entries that do not depend on the state.
  void setConstantJacobianElms(Mat_double& J) override;
  // Columns 30 and 31 by difference quotients, then the analytic entries.
  void recomputeJacobian(Mat_double& J, const DynamicState& s) override;
  // Solves with the LU factors of I - h gamma J touching only their structural non-zeros.
  void forwBackLU(Mat_double& LU, Vec_double& x, const Vec_double& b) override;
  const char* getInfo() const override { return "Winslow_opt"; }
};
