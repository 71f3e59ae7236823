/*
 * Each step has the user code solve for a complete new iterate y, not a correction, and blends it
 * with the old x. The change y - x must be measured before x is overwritten, or it would come out
 * as zero.
 */
#include "nonlinsol/SuccessiveSubst.h"

#include "bt/Format.h"

bool SuccessiveSubst::ordinarySolve() {
  if (!startIterations())
    return false;
  while (singleStep()) {
  }
  fillCurrentState(SUCCESSIVE_SUBST);
  return success();
}

bool SuccessiveSubst::singleStep() {
  coreOfAlgorithm();
  return !converged();
}

void SuccessiveSubst::coreOfAlgorithm() {
  ++it;
  fillCurrentState(SUCCESSIVE_SUBST);
  user_code->assembleAndSolve();
  getResidualNorm();
  LinEqVector &x = *nonlin_sol, &y = *lin_sol;
  calcStoppingCriterionData(y, x);
  rememberConvData();
  const double w = prm->relaxation_prm;
  // With w = 0.5, x = 2 and y = 4 give 3.
  if (eq(w, 1.0))
    x = y;
  else
    x.add(1.0 - w, x, w, y);
}

void SuccessiveSubst::calcStoppingCriterionData(LinEqVector& y, LinEqVector& x) {
  const int crit = prm->nonlinit_stopping_criterion;
  if (crit == 1) {
    x_norm = epsNorm(y);
    dx_norm = epsNormDiff(y, x);
  } else if (crit == 3) {
    dx_norm = epsNormDiff(y, x);
  }
  epsByCriterion(x_norm, dx_norm, "SuccessiveSubst");
}
