/*
 * Solves a linear system kept as sol(k) and rhs(k) on levels 1 to n, leaving smoothing, residuals
 * and transfers to the user code behind udc. A cycle goes down by writing a restricted residual
 * into rhs(k-1), solves there for a correction in sol(k-1), and adds that to sol(k) on the way up.
 * The coarse vectors are therefore work space that a cycle overwrites. init() has to run before
 * solve(), because it sizes the list of residual vectors.
 */
#include "multilevel/alg/Multigrid.h"

#include "bt/Errors.h"

// ------------------------------------------------------------------ Multigrid

Multigrid::Multigrid(const MLSolver_prm& p) : MLSolver(p) {}
Multigrid::~Multigrid() = default;

void Multigrid::init() {
  MLSolver::init();
  const int n = getNoOfSpaces();
  if (res.size() != n)
    res.redim(n);
  // A solver initialized before every solve keeps the residual vectors that still fit.
  for (int k = 2; k <= n; ++k)
    if (rhs(k).ok() && (!res(k).ok() || res(k)->getNoEntries() != rhs(k)->getNoEntries()))
      makeLike(res(k), *rhs(k));
}

bool Multigrid::readyForCycles() {
  if (!readyToSolve())
    return false;
  // Only missing vectors are made here; a right-hand side whose length has changed needs init(),
  // which compares the sizes.
  for (int k = 2; k <= getNoOfSpaces(); ++k) // right-hand sides attached after init
    makeResidual(k);
  return true;
}

void Multigrid::initEmptyResiduals() {
  MLSolver::init();
  const int n = getNoOfSpaces();
  if (res.size() != n)
    res.redim(n);
}

bool Multigrid::solve(StartVectorMode mode) {
  if (!readyForCycles())
    return false;
  const int n = getNoOfSpaces();
  return cycle(n, mode);
}

// With n = 4 and gamma = 2, one call on level 4 runs level 3 twice, level 2 four times and level 1
// four times, because level 2 calls the coarse solve just once.
bool Multigrid::cycle(int k, StartVectorMode mode) {
  if (mode == RE_START)
    mode = USER_START;
  const bool smoothed = smooth(k, mode, PRE_SMOOTHING);
  if (k <= 1)
    return true; // on level 1 that smoothing is the coarse solve
  // With a zero start and no smoothing the residual b - A*0 is b itself, so rhs(k) is restricted
  // directly and the residual computation is saved.
  if (!smoothed && mode == ZERO_START) {
    *sol(k) = 0.0;
    transfer(*rhs(k), k, *rhs(k - 1), k - 1, false, CYCLE_TRANSFER);
  } else {
    residual(k);
    transfer(*res(k), k, *rhs(k - 1), k - 1, false, CYCLE_TRANSFER);
  }
  const int c = k - 1 == 1 ? 1 : prm->gamma;
  // The first coarse cycle starts from zero because sol(k-1) is a correction, not an
  // approximation. Further ones continue from it with the same rhs(k-1), which the cycles below do
  // not change.
  for (int i = 1; i <= c; ++i)
    cycle(k - 1, i == 1 ? ZERO_START : RE_START);
  transfer(*sol(k - 1), k - 1, *sol(k), k, true, CYCLE_TRANSFER);
  smooth(k, USER_START, POST_SMOOTHING);
  return true;
}

// Works up from the coarse solve. With gamma 1, per_level 1, coarse work 5, level-2 solve work 10
// and 2 for each transfer, level 2 gives 5 + 10 + 2 + 2 = 19.
int Multigrid::cycleWork(PrecondWork w, int per_level) const {
  const int n = getNoOfSpaces();
  int W = udc->getWorkSolve(1, w);
  for (int k = 2; k <= n; ++k)
    W = (prm->gamma * W + udc->getWorkSolve(k, w) + udc->getWorkTransfer(k - 1, k, w) +
         udc->getWorkTransfer(k, k - 1, w)) *
        per_level;
  return W;
}

double Multigrid::getStorage() const {
  const int n = getNoOfSpaces();
  // Level 1 counts two vectors, solution and right-hand side; the levels above count a third for
  // the residual.
  double S = udc->getStorageSolve(1) + 2 * storage(sol, 1);
  for (int k = 2; k <= n; ++k)
    S += udc->getStorageSolve(k) + udc->getStorageTransfer(k - 1, k) +
         udc->getStorageTransfer(k, k - 1) + 3 * storage(sol, k);
  return S;
}

// ------------------------------------------------------------------ AddMultigrid

AddMultigrid::AddMultigrid(const MLSolver_prm& p) : Multigrid(p) {}
AddMultigrid::~AddMultigrid() = default;

bool AddMultigrid::solve(StartVectorMode mode) {
  if (!readyForCycles())
    return false;
  const int n = getNoOfSpaces();
  if (!rhs_valid(n)) {
    warningFP("AddMultigrid:: solve", "rhs invalid, no solution");
    return false;
  }
  StartVectorMode m = mode == RE_START ? USER_START : mode;
  // The residual is restricted before the level is smoothed, so the coarser levels do not see the
  // smoothing result. That makes the method additive; swapping the two steps would change it.
  for (int k = n; k >= 2; --k) {
    if (m != ZERO_START) {
      residual(k);
      transfer(*res(k), k, *rhs(k - 1), k - 1, false, CYCLE_TRANSFER);
    } else {
      transfer(*rhs(k), k, *rhs(k - 1), k - 1, false, CYCLE_TRANSFER);
    }
    smooth(k, m, SUBSPACE_SOLVE);
    // Below the finest level the unknowns are corrections that start from zero, so the restricted
    // right-hand side already is the residual.
    m = ZERO_START;
  }
  smooth(1, m, SUBSPACE_SOLVE);
  // Going upwards matters: sol(2) already contains sol(1) when it is added to sol(3), so the
  // corrections of all levels reach the finest one.
  for (int k = 2; k <= n; ++k)
    transfer(*sol(k - 1), k - 1, *sol(k), k, true, CYCLE_TRANSFER);
  return true;
}

// ------------------------------------------------------------------ NestedMultigrid

NestedMultigrid::NestedMultigrid(const MLSolver_prm& p) : Multigrid(p) {}
NestedMultigrid::~NestedMultigrid() = default;

void NestedMultigrid::init() {
  initEmptyResiduals();
}

void NestedMultigrid::initRes(int k) {
  makeResidual(k);
}

bool NestedMultigrid::solve(StartVectorMode mode) {
  if (!readyToSolve())
    return false;
  const int n = getNoOfSpaces();
  // A restart is one more cycle on the finest level. It makes only that level's residual vector;
  // those of levels 2 to n-1 come from an earlier full solve.
  if (mode == RE_START) {
    if (rhs_valid(n)) {
      initRes(n);
      cycle(n, RE_START);
      return true;
    }
    warningFP("NestedMultigrid:: solve, restart", "rhs invalid, no solution");
    return false;
  }
  // Coarse right-hand sides are restricted only from valid ones: invalid data is never marked
  // valid for this or a later solve.
  if (!rhs_valid(n)) {
    warningFP("NestedMultigrid:: solve", "rhs %d invalid, no solution", n);
    return false;
  }
  // Runs from fine to coarse so that a level filled here can supply the next one down. A coarse
  // right-hand side already marked valid is kept.
  for (int k = n; k >= 2; --k)
    if (!rhs_valid(k - 1) && rhs_valid(k)) {
      transfer(*rhs(k), k, *rhs(k - 1), k - 1, false, NESTED_TRANSFER);
      rhs_valid(k - 1) = true;
    }
  if (!rhs_valid(1)) {
    warningFP("NestedMultigrid:: solve", "rhs %d invalid, no solution", 1);
    return false;
  }
  cycle(1, mode);
  for (int k = 2; k <= n; ++k) {
    // Replaces sol(k) by the interpolated coarse solution, which is why the first cycle below uses
    // USER_START.
    transfer(*sol(k - 1), k - 1, *sol(k), k, false, NESTED_TRANSFER);
    initRes(k);
    if (!rhs_valid(k)) {
      warningFP("NestedMultigrid:: solve", "rhs %d invalid, no solution", k);
      return false;
    }
    // With n = 3 and nestedcycles = 2 this gives one cycle on level 1, two on level 2 and one on
    // level 3.
    const int c = k < n ? prm->nestedcycles : 1;
    for (int i = 1; i <= c; ++i)
      cycle(k, i == 1 ? USER_START : RE_START);
  }
  return true;
}
