// SuccessiveSubst: successive substitution (Picard iteration). The user code solves the system
// with coefficients taken at x for the new iterate y; the method blends it (relaxed) into x.
#pragma once

#include "nonlinsol/NonLinEqSolver.h"

class SuccessiveSubst : public NonLinEqSolver {
protected:
  double x_norm = 1.0;
  double dx_norm = 1e20;

public:
  explicit SuccessiveSubst(const NonLinEqSolver_prm& p) : NonLinEqSolver(p) {}
  bool ordinarySolve() override;
  bool singleStep() override;
  const char* getInfo() const override { return "SuccessiveSubst"; }
  SuccessiveSubst* cast2SuccessiveSubst() const override {
    return const_cast<SuccessiveSubst*>(this);
  }
  void coreOfAlgorithm();
  void calcStoppingCriterionData(LinEqVector& y, LinEqVector& x);
};
