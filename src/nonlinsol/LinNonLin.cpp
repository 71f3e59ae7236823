/*
 * The linear method does one user-code solve and overwrites the solution with it, using no eps or
 * stopping test; the conjugate gradient method shares the usual step loop, but its first step ends
 * in a fatal error.
 */
#include "nonlinsol/LinNonLin.h"

#include "bt/Errors.h"

void LinNonLin::step() {
  ++it;
  fillCurrentState(LINEAR_1IT);
  user_code->assembleAndSolve();
  *nonlin_sol = *lin_sol;
}

bool LinNonLin::ordinarySolve() {
  if (!startIterations())
    return false;
  step();
  return true;
}

bool LinNonLin::singleStep() {
  step();
  return false;
}

bool ConjGradNonLin::ordinarySolve() {
  if (!startIterations())
    return false;
  while (singleStep()) {
  }
  return success();
}

bool ConjGradNonLin::singleStep() {
  coreOfAlgorithm();
  return !converged();
}

void ConjGradNonLin::coreOfAlgorithm() {
  fatalerrorFP("ConjGradNonLin::solve", "This algorithm is not yet implemented.");
}
