/*
 * Each step lets the user code solve for a correction, measures it against the iterate, stores eps
 * and then adds the correction scaled by the relaxation parameter. The measuring comes before the
 * addition, so criterion 1 divides by the norm of the old x.
 */
#include "nonlinsol/NewtonRaphson.h"

#include <cmath>

#include "bt/Format.h"

// With c = 2, step 2 always updates because rate entry 1 is 0. With c = 0.5, step 3 updates if eps
// fell by less than half. With c = -3, steps 1, 4, 7 update; with c = -0.3, steps 1 to 3; with c =
// 0, every step.
bool NewtonRaphson::jacobianUpdate(double c, int it, const VecSimple_double& conv_rates,
                                   const VecSimple_double& eps_development) {
  if (c > 1 && it > 1)
    return conv_rates(it - 1) < c;
  if (c > 0 && it > 2)
    return eps_development(it - 1) > c * eps_development(it - 2);
  if (c > 0 && it == 2)
    return false;
  if (c < -1) {
    const long n = std::lround(-c);
    return n > 0 && (it - 1) % n == 0;
  }
  if (c < 0) {
    const long n = std::lround(-10 * c);
    return it <= n;
  }
  return true;
}

bool NewtonRaphson::ordinarySolve() {
  if (!startIterations())
    return false;
  while (singleStep()) {
  }
  fillCurrentState(NEWTON_RAPHSON);
  return success();
}

bool NewtonRaphson::singleStep() {
  coreOfAlgorithm();
  return !converged();
}

void NewtonRaphson::coreOfAlgorithm() {
  ++it;
  fillCurrentState(NEWTON_RAPHSON);
  // Must follow fillCurrentState(), which sets update_jacobian to true and fills the rates read
  // here.
  state.update_jacobian =
      jacobianUpdate(prm->update_Jacobi_criterion, it, state.conv_rates, eps_development);
  user_code->assembleAndSolve();
  getResidualNorm();
  LinEqVector &x = *nonlin_sol, &y = *lin_sol;
  calcStoppingCriterionData(x, y);
  rememberConvData();
  const double w = prm->relaxation_prm;
  if (eq(w, 1.0))
    x.add(x, y);
  else
    x.add(x, w, y);
}

void NewtonRaphson::calcStoppingCriterionData(LinEqVector& x, LinEqVector& y) {
  const int crit = prm->nonlinit_stopping_criterion;
  if (crit == 1) {
    x_norm = epsNorm(x);
    dx_norm = epsNorm(y);
  } else if (crit == 3) {
    dx_norm = epsNorm(y);
  }
  epsByCriterion(x_norm, dx_norm, "NewtonRaphson");
}
