/*
 * Solves nonlinear problems by multigrid, where a coarse level solves for a full approximation and
 * not just for a correction. A cycle on level k smooths, restricts the defect into rhs(k-1), asks
 * defectScale() for a damping factor and hands over to coarseCorrection(), which calls cycle()
 * again one level down. The classes differ in where the coarse approximation v and its image w
 * come from: nestedSolve() sets them once per level, or the FAS cycle renews them on each visit.
 * The damped classes replace only defectScale() and size their scale list in init().
 */
#include "multilevel/alg/NonlinearMultigrid.h"

#include "bt/Errors.h"
#include "la/LaCast.h"
#include "la/Vec.h"

namespace {

// v = s v on the first block, which must be a Vec_double.
void scaleFirstBlock(LinEqVector& v, double s) {
  if (Vec_double* b = QV_CAST_REF(v.vec(1), Vec_double))
    b->mult(s);
}

} // namespace

// ------------------------------------------------------------------ NonlinearMultigrid

NonlinearMultigrid::NonlinearMultigrid(const MLSolver_prm& p) : Multigrid(p) {}
NonlinearMultigrid::~NonlinearMultigrid() = default;

void NonlinearMultigrid::init() {
  // The residual vectors are made level by level when the solve reaches them (initRes).
  initEmptyResiduals();
  // v and w exist only below the finest level: n = 4 gives three entries, n = 1 none. Unchanged
  // sizes keep the vectors already made.
  const int n = getNoOfSpaces(), m = n > 1 ? n - 1 : 0;
  if (coarse_approx.size() != m)
    coarse_approx.redim(m);
  if (coarse_image.size() != m)
    coarse_image.redim(m);
}

void NonlinearMultigrid::initRes(int k) {
  makeResidual(k);
}

// Gives the vectors their shape, not their values: v matches the solution and w the right-hand
// side of level k.
void NonlinearMultigrid::initRhs(int k) {
  if (!coarse_approx(k).ok())
    makeLike(coarse_approx(k), *sol(k));
  if (!coarse_image(k).ok())
    makeLike(coarse_image(k), *rhs(k));
}

bool NonlinearMultigrid::twoLevels(const char* where) const {
  const int n = getNoOfSpaces();
  // The size test detects a missing init(), before which the lists do not have n - 1 entries.
  if (n >= 2 && coarse_approx.size() == n - 1)
    return true;
  warningFP(where, n < 2 ? "one level only: this method needs two levels, no solution"
                         : "not initialized (call init), no solution");
  return false;
}

void NonlinearMultigrid::coarseCorrection(int k, double s) {
  LinEqVector &x = *sol(k - 1), &b = *rhs(k - 1), &v = *coarse_approx(k - 1);
  // Only the defect is damped, so the scaling must come before the image is added to the same
  // vector.
  if (s != 1.0)
    scaleFirstBlock(b, s);
  x = v;
  b.add(b, '+', *coarse_image(k - 1));
  const int c = k - 1 == 1 ? 1 : prm->gamma;
  for (int i = 1; i <= c; ++i)
    cycle(k - 1, i == 1 ? USER_START : RE_START);
  // x is sol(k-1) itself, which from here on holds the correction and no longer the coarse
  // approximation.
  x.add(x, '-', v);
  if (s != 1.0)
    scaleFirstBlock(x, 1.0 / s);
  transfer(x, k - 1, *sol(k), k, true, CYCLE_TRANSFER);
  smooth(k, USER_START, POST_SMOOTHING);
}

// Needs v and w of level k-1 to be set already; nestedSolve() does that before its first cycle on
// level k.
bool NonlinearMultigrid::cycle(int k, StartVectorMode mode) {
  if (mode == RE_START)
    mode = USER_START;
  const bool smoothed = smooth(k, mode, PRE_SMOOTHING);
  if (k <= 1)
    return true;
  if (!smoothed && mode == ZERO_START) {
    *sol(k) = 0.0;
    transfer(*rhs(k), k, *rhs(k - 1), k - 1, false, CYCLE_TRANSFER);
  } else {
    residual(k);
    transfer(*res(k), k, *rhs(k - 1), k - 1, false, CYCLE_TRANSFER);
  }
  // The factor is computed while rhs(k-1) still holds the bare defect; coarseCorrection() then
  // adds the image to it.
  coarseCorrection(k, defectScale(k - 1));
  return true;
}

bool NonlinearMultigrid::nestedSolve(StartVectorMode mode, bool images, const char* restart_where,
                                     const char* first_where) {
  if (!readyToSolve() || !twoLevels(first_where))
    return false;
  const int n = getNoOfSpaces();
  initRhs(1);
  if (mode == RE_START) {
    // A restart continues a full solve: its work vectors must be there.
    bool ready = rhs_valid(n) && res(n).ok();
    // Level 1 has no residual vector, and that of level n is tested above, so only the levels
    // between are checked for one.
    for (int k = 1; k < n && ready; ++k)
      ready = coarse_approx(k).ok() && coarse_image(k).ok() && (k == 1 || res(k).ok());
    if (ready) {
      cycle(n, RE_START);
      return true;
    }
    warningFP(restart_where, "rhs invalid, no solution");
    return false;
  }
  if (!rhs_valid(1)) {
    warningFP(first_where, "rhs 1 invalid, no solution");
    return false;
  }
  // Unlike in NestedMultigrid, nestedcycles applies to the coarsest and finest levels as well: n =
  // 3 and nestedcycles = 2 give two cycles on each of the three levels.
  for (int i = 1; i <= prm->nestedcycles; ++i)
    cycle(1, i == 1 ? mode : RE_START);
  for (int k = 2; k <= n; ++k) {
    transfer(*sol(k - 1), k - 1, *sol(k), k, false, NESTED_TRANSFER);
    initRes(k);
    if (k < n)
      initRhs(k);
    // Must precede the cycles on level k, since these turn sol(k-1) into a correction. The FAS
    // methods pass false because their cycle sets v and w itself.
    if (images) {
      *coarse_approx(k - 1) = *sol(k - 1);
      udc->matVec(*coarse_approx(k - 1), *coarse_image(k - 1), k - 1);
    }
    // The cycles run so far wrote only to right-hand sides below level k-1, so rhs(k) still holds
    // the problem's own data.
    if (!rhs_valid(k)) {
      warningFP("NestedMultigrid:: solve", "rhs %d invalid, no solution", k);
      return false;
    }
    for (int i = 1; i <= prm->nestedcycles; ++i)
      cycle(k, i == 1 ? USER_START : RE_START);
  }
  return true;
}

bool NonlinearMultigrid::solve(StartVectorMode mode) {
  return nestedSolve(mode, true, "NestedMultigrid:: solve, restart", "NestedMultigrid:: solve");
}

double NonlinearMultigrid::getStorage() const {
  const int n = getNoOfSpaces();
  double S = udc->getStorageSolve(1) + 2 * storage(sol, 1);
  for (int k = 2; k <= n; ++k)
    S += 2 * storage(sol, k) + storage(sol, k - 1) + udc->getStorageSolve(k) +
         udc->getStorageTransfer(k - 1, k) + udc->getStorageTransfer(k, k - 1);
  return S;
}

// ------------------------------------------------------------------ NestedFASMultigrid

NestedFASMultigrid::NestedFASMultigrid(const MLSolver_prm& p) : NonlinearMultigrid(p) {}
NestedFASMultigrid::~NestedFASMultigrid() = default;

// Differs from the base cycle in that v follows the current fine approximation and is not fixed by
// the nested iteration.
bool NestedFASMultigrid::cycle(int k, StartVectorMode mode) {
  if (mode == RE_START)
    mode = USER_START;
  const bool smoothed = smooth(k, mode, PRE_SMOOTHING);
  if (k <= 1)
    return true;
  LinEqVector& v = *coarse_approx(k - 1);
  if (!smoothed && mode == ZERO_START) {
    v = 0.0;
    transfer(*rhs(k), k, *rhs(k - 1), k - 1, false, CYCLE_TRANSFER);
  } else {
    residual(k);
    transfer(*res(k), k, *rhs(k - 1), k - 1, false, CYCLE_TRANSFER);
    // The approximation is restricted with the nested-iteration transfer, the defect above with
    // the cycle transfer, so the user code can treat the two differently.
    transfer(*sol(k), k, v, k - 1, false, NESTED_TRANSFER);
  }
  // v has just changed, so its image must be computed again before coarseCorrection() adds it to
  // the defect.
  udc->matVec(v, *coarse_image(k - 1), k - 1);
  coarseCorrection(k, defectScale(k - 1));
  return true;
}

bool NestedFASMultigrid::solve(StartVectorMode mode) {
  return nestedSolve(mode, false, "NestedFASMultigrid:: solve, restart",
                     "NestedFASMultigrid:: solve");
}

// ------------------------------------------------------------------ FASMultigrid

FASMultigrid::FASMultigrid(const MLSolver_prm& p) : NestedFASMultigrid(p) {}
FASMultigrid::~FASMultigrid() = default;

// Starts directly on the finest level, so only rhs(n) has to be valid; the coarse right-hand sides
// are filled by the cycle.
bool FASMultigrid::solve(StartVectorMode mode) {
  if (!readyToSolve())
    return false;
  const int n = getNoOfSpaces();
  if (coarse_approx.size() != (n > 1 ? n - 1 : 0)) {
    warningFP("FASMultigrid:: solve", "not initialized (call init), no solution");
    return false;
  }
  // There is no nested iteration to make the work vectors level by level, so they are all made
  // here. A restart makes none and is refused below if one is missing.
  if (mode != RE_START)
    for (int k = 2; k <= n; ++k) {
      initRhs(k - 1);
      initRes(k);
    }
  bool ready = rhs_valid(n);
  for (int k = 2; k <= n && ready; ++k) // a restart continues a full solve
    ready = res(k).ok() && coarse_approx(k - 1).ok() && coarse_image(k - 1).ok();
  if (ready) {
    cycle(n, mode);
    return true;
  }
  warningFP("FASMultigrid:: solve, restart", "rhs invalid, no solution");
  return false;
}

// ------------------------------------------------------------------ the damped methods

double DampedScales::sigmaOver(double sigma, LinEqVector& d) {
  const double norm = d.norm(L2);
  // sigma 1 and norm 4 give s = 0.25, so s*d has norm 1, which is sigma. A zero defect gets 1.0,
  // which avoids the division and means no damping.
  return norm > 0.0 ? sigma / norm : 1.0;
}

NestedFASDampedMultigrid::NestedFASDampedMultigrid(const MLSolver_prm& p) : NestedFASMultigrid(p) {}
NestedFASDampedMultigrid::~NestedFASDampedMultigrid() = default;
void NestedFASDampedMultigrid::init() {
  NestedFASMultigrid::init();
  // A factor belongs to a coarse problem, so levels 1 to n-1 have one and the finest level has
  // none.
  sizeScales(getNoOfSpaces());
}
double NestedFASDampedMultigrid::defectScale(int k) {
  // rhs(k) must hold the bare restricted defect at this point. The factor is stored as well as
  // returned, and a derived class can change its choice through getSigma().
  return scale(k) = getSigma(k, *rhs(k));
}

FASDampedMultigrid::FASDampedMultigrid(const MLSolver_prm& p) : FASMultigrid(p) {}
FASDampedMultigrid::~FASDampedMultigrid() = default;
void FASDampedMultigrid::init() {
  FASMultigrid::init();
  sizeScales(getNoOfSpaces());
}
double FASDampedMultigrid::defectScale(int k) {
  // With n = 3 and gamma = 2, one cycle on level 3 sets scale(2) once and scale(1) twice, so the
  // last value stays.
  return scale(k) = getSigma(k, *rhs(k));
}

NonlinearDampedMultigrid::NonlinearDampedMultigrid(const MLSolver_prm& p) : NonlinearMultigrid(p) {}
NonlinearDampedMultigrid::~NonlinearDampedMultigrid() = default;
void NonlinearDampedMultigrid::init() {
  NonlinearMultigrid::init();
  sizeScales(getNoOfSpaces());
}
double NonlinearDampedMultigrid::defectScale(int k) {
  // Only the defect is damped anew in each cycle; v and w remain those of the nested iteration.
  return scale(k) = getSigma(k, *rhs(k));
}
