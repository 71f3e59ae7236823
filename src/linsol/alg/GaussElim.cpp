#include "linsol/alg/GaussElim.h"

#include <sys/times.h>

#include "bt/Errors.h"
#include "la/MatSparse.h"
#include "la/Matrix_prm.h"

GaussElim::GaussElim() {
  solverPrm->solver_classname = "GaussElim";
  solverPrm->pivot_tp = NO_PIVOT;
  factStrategy.pivot_tp = NO_PIVOT;
}

GaussElim::GaussElim(const LinEqSolver_prm& prm) : DirectSolver(prm) {
  PivotType piv = prm.pivot_tp;
  if (piv == COMPLETE_PIVOT) {
    warningFP("GaussElim::GaussElim", "Complete pivoting not available, using partial pivoting");
    piv = PARTIAL_PIVOT;
    solverPrm->pivot_tp = PARTIAL_PIVOT;
  }
  factStrategy.pivot_tp = piv;
}

GaussElim::~GaussElim() = default;

bool GaussElim::canSolve(const String& storage) const {
  const Handle<Matrix_double> empty(Matrix_prm_double::createEmptyOf(storage));
  return empty.ok() && empty->canFactorize(factStrategy.fact_tp);
}

bool GaussElim::solve(LinEqSystem& sys) {
  redim(sys);
  init();
  const bool good = msys->factorize(factStrategy);
  if (good)
    msys->forwBack();
  exit(); // the clock is stopped after a failed factorization too
  return good;
}

void GaussElim::makeWork(LinEqSystem& sys) {
  sys.init();
  redim(sys);
  FactStrategy f = factStrategy;
  f.structure_only = sys.assembled_before_solve;
  sys.factorize(f);
}

AMG::AMG() {
  solverPrm->solver_classname = "AMG";
  solverPrm->pivot_tp = NO_PIVOT;
}

AMG::~AMG() = default;

namespace {
FactStrategy amgStrategy() {
  FactStrategy f;
  f.fact_tp = AMG_FACT;
  f.reord_tp = NO_REORD;
  return f;
}
} // namespace

void AMG::makeWork(LinEqSystem& sys) {
  sys.init();
  redim(sys);
  if (!sys.factorize(amgStrategy()))
    return;
  // The routine's arrays grow in its first solve when the coarse operators need more room: one
  // solve now makes them at the lengths the solves of this matrix will use. Its result is not
  // needed here: a solve that fails has reported why (the set-up that asked for the work counts
  // the reports and stops on them), and the solves of the run would fail the same way; the
  // arrays it made, and the lengths that sufficed, stay with the matrix either way.
  LinEqMatrix& A = sys.A();
  if (MatSparse_double* S = A.single() ? A.mat(1, 1).cast2MatSparse_double() : nullptr)
    S->sizeAmgArrays();
}

bool AMG::solve(LinEqSystem& sys) {
  redim(sys);
  init();
  bool good = msys->factorize(amgStrategy());
  if (good) {
    // The multigrid routine runs inside forwBack; the matrix keeps whether it ended normally.
    msys->forwBack();
    const LinEqMatrix& A = msys->A();
    const MatSparse_double* S = A.single() ? A.mat(1, 1).cast2MatSparse_double() : nullptr;
    good = S && S->lastForwBackOk();
  }
  exit();
  return good;
}

bool AMG::canSolve(const String& storage) const {
  if (storage == "MatSparse")
    return true;
  // The text the matrix's factorization gives when asked for this one.
  errorFP("AMG::canSolve",
          "Factorization strategy %s is not implemented for this matrix format\n(the matrix "
          "format is %s; AMG works on MatSparse matrices)",
          getEnumValue(AMG_FACT).c_str(), storage.c_str());
  return false;
}

extern "C" void fortrantime_(float* t) {
  struct tms now;
  times(&now);
  *t = static_cast<float>(now.tms_utime);
}
