// NewtonRaphson: Newton's method. The user code solves for the correction y at x; the method
// adds it (relaxed) to x and decides per step whether the user code builds a new Jacobian.
#pragma once

#include "nonlinsol/NonLinEqSolver.h"

class NewtonRaphson : public NonLinEqSolver {
protected:
  double x_norm = 1.0;
  double dx_norm = 1e20;

public:
  explicit NewtonRaphson(const NonLinEqSolver_prm& p) : NonLinEqSolver(p) {}
  bool ordinarySolve() override;
  bool singleStep() override;
  const char* getInfo() const override { return "NewtonRaphson"; }
  NewtonRaphson* cast2NewtonRaphson() const override { return const_cast<NewtonRaphson*>(this); }
  void coreOfAlgorithm();
  void calcStoppingCriterionData(LinEqVector& x, LinEqVector& y);
  // Whether step it needs a new Jacobian under the update criterion c (the estimated orders of
  // convergence and the eps history of the earlier steps decide).
  static bool jacobianUpdate(double c, int it, const VecSimple_double& conv_rates,
                             const VecSimple_double& eps_development);
};
