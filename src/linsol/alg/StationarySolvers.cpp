/*
 * Improves x by relaxation sweeps until the stopping test holds or max_iterations is reached.
 * SweepSolver::solve owns the loop, and the subclasses pass each sweep to the matrix. SOR and SSOR
 * hand omega to the matrix routine, while Jacobi applies it after the sweep.
 */
#include "linsol/alg/StationarySolvers.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/Matrix.h"
#include "la/Matrix_prm.h"

// An empty matrix of the given storage is enough to ask whether the sweep exists; if none can be
// made, the answer is false.
bool SweepSolver::canSolve(const String& storage) const {
  const Handle<Matrix_double> empty(Matrix_prm_double::createEmptyOf(storage));
  return empty.ok() && empty->canSweep(sweepOperation());
}

void SweepSolver::makeWork(LinEqSystem& sys) {
  BasicItSolver::makeWork(sys);
  msys->A().makeSweepWork(sweepOperation());
}

bool SweepSolver::solve(LinEqSystem& sys) {
  redim(sys);
  init(NO_PREC);
  LinEqVector& x = msys->x();
  const LinEqVector& b = msys->b();
  const LinEqMatrix& A = msys->A();
  // Without a stopping test nothing but the sweep reads the previous iterate (see init).
  const bool keep = keepsPreviousIterate();
  while (niterations < max_iterations) {
    if (satisfied())
      break;
    if (omega <= 0.0 || omega >= 2.0)
      errorFP(aform("%s::solve", getInfo()).c_str(),
              "Current value of omega (%e) is outside range (0,2)", omega);
    ++niterations;
    if (keep)
      *prev_x = x;
    sweep(A, x, keep ? *prev_x : x, b);
    afterSweep(x);
    updateCommBlk();
  }
  exit();
  return convflag;
}

void SweepSolver::relaxationStatistics(LinEqStatBlk& stat, const char* where) {
  if (!ok()) {
    warningFP(where, "This object is not ok, no statistics available");
    return;
  }
  IterativeSolver::performance(stat);
  stat.solver_stat.relaxation_used = true;
  stat.solver_stat.relaxation = omega;
}

Jacobi::Jacobi() {
  omega = solverPrm->relaxation;
}

void Jacobi::sweep(const LinEqMatrix& A, LinEqVector& x, const LinEqVector& xold,
                   const LinEqVector& b) {
  A.Jacobi1it(x, xold, b, NOT_TRANSPOSED);
}

// Damping blends the sweep with the old iterate: for omega = 0.5, an old value 2 and a swept value
// 4 give 3. It reads prev_x, so it depends on the copy solve makes before the sweep.
void Jacobi::afterSweep(LinEqVector& x) {
  if (std::fabs(1.0 - omega) > 1e-13)
    x.add(1.0 - omega, *prev_x, omega, x);
}

void SOR::sweep(const LinEqMatrix& A, LinEqVector& x, const LinEqVector& xold,
                const LinEqVector& b) {
  A.SOR1it(x, xold, b, omega, NOT_TRANSPOSED);
}

void SSOR::sweep(const LinEqMatrix& A, LinEqVector& x, const LinEqVector& xold,
                 const LinEqVector& b) {
  A.SSOR1it(x, xold, b, omega, NOT_TRANSPOSED);
}
