/*
 * Solves a linear system on overlapping subdomains in four ways that differ in when a subdomain
 * sees the others' results. Each solve checks the global right-hand side, brings data down to the
 * subdomains, solves there through the user code udc and sums the results into the global
 * solution. The entries of rhs_valid remember which subdomain right-hand sides need no new
 * transfer. Two variants also keep residual vectors, made on demand when they are absent.
 */
#include "multilevel/alg/SchwarzDD.h"

#include "bt/Errors.h"
#include "bt/Os.h"

namespace {

// The trace line the multiplicative sweeps write on every solve.
void traceLine(int line, const char* text) {
  s_o << "DBP "
      << "alg/SchwarzDD"
      << "[" << line << "]: " << text << "\n";
  s_o->flush();
}

} // namespace

// ------------------------------------------------------------------ SchwarzDD

SchwarzDD::SchwarzDD(const MLSolver_prm& p) : MLSolver(p) {}
SchwarzDD::~SchwarzDD() = default;

bool SchwarzDD::globalRhs(const char* where) const {
  if (!readyToSolve())
    return false;
  const int N = getNoOfSpaces();
  // The size test stands before the indexing, since rhs_valid may be shorter than N.
  if (N >= 1 && N <= rhs_valid.size() && rhs_valid(N) && rhs(N).ok() && sol(N).ok())
    return true;
  warningFP(where, "rhs invalid, no solution");
  return false;
}

// Follows rhs(N) and so needs globalRhs() to have succeeded. Entries already valid are left alone,
// so they cost no second transfer.
void SchwarzDD::subdomainRhs() {
  const int N = getNoOfSpaces();
  for (int j = 1; j <= noOfOverlapSpaces(); ++j)
    if (!rhs_valid(j)) {
      transfer(*rhs(N), N, *rhs(j), j, false);
      rhs_valid(j) = true;
    }
}

bool SchwarzDD::solve(StartVectorMode mode) {
  if (!globalRhs("SchwarzDD:: solve"))
    return false;
  traceLine(46, "SchwarzDD:: solve");
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  if (mode == ZERO_START) {
    // Space 1 is left out because its own solve starts from zero; the others must be zeroed here,
    // since the sums below read them before they are solved.
    for (int j = 2; j <= m; ++j)
      udc->setStart(*sol(j), j, ZERO_START);
  } else if (mode != RE_START) {
    udc->setStart(*sol(N), N, mode);
    for (int j = 1; j <= m; ++j)
      transfer(*sol(N), N, *sol(j), j, false);
  }
  subdomainRhs();
  for (int i = 1; i <= m; ++i) {
    StartVectorMode c = i == 1 ? mode : USER_START;
    if (c != ZERO_START) {
      // Replaces sol(i) before the others are added to it; from a zero start it is already zero.
      // With m = 3 and a zero start, subdomain 2 starts from subdomain 1's new solution plus a
      // zero from 3, and subdomain 3 from the new solutions of 1 and 2.
      if (mode != ZERO_START)
        transfer(*sol(i), i, *sol(i), i, false);
      for (int j = 1; j <= m; ++j)
        if (j != i)
          transfer(*sol(j), j, *sol(i), i, true);
    }
    if (c == RE_START)
      c = USER_START;
    udc->solveSubSystem(*rhs(i), *sol(i), i, c, SUBSPACE_SOLVE);
  }
  *sol(N) = 0.0;
  for (int j = 1; j <= m; ++j)
    transfer(*sol(j), j, *sol(N), N, true);
  return true;
}

// For m = 3 this counts 3 solves, 3 transfers to the global space and 9 between subdomains, where
// j = i stands for the self-transfer of a nonzero start.
int SchwarzDD::getWork(PrecondWork w) const {
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  int W = 0;
  for (int i = 1; i <= m; ++i) {
    W += udc->getWorkSolve(i, w) + udc->getWorkTransfer(i, N, w);
    for (int j = 1; j <= m; ++j)
      W += udc->getWorkTransfer(i, j, w);
  }
  return W;
}

double SchwarzDD::getStorage() const {
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  double S = 0.0;
  for (int j = 1; j <= m; ++j)
    S += udc->getStorageSolve(j) + 2 * storage(sol, j) + udc->getStorageTransfer(N, j);
  return S;
}

// ------------------------------------------------------------------ AddSchwarzDD

AddSchwarzDD::AddSchwarzDD(const MLSolver_prm& p) : SchwarzDD(p) {}
AddSchwarzDD::~AddSchwarzDD() = default;

bool AddSchwarzDD::solve(StartVectorMode mode) {
  if (!globalRhs("SchwarzDD:: solve"))
    return false;
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  // Unlike in the multiplicative solve, a restart does not reuse the old subdomain vectors; they
  // are restricted again from sol(N).
  if (mode == RE_START)
    mode = USER_START;
  if (mode != ZERO_START) {
    udc->setStart(*sol(N), N, mode);
    for (int j = 1; j <= m; ++j)
      transfer(*sol(N), N, *sol(j), j, false);
  }
  subdomainRhs();
  for (int j = 1; j <= m; ++j)
    udc->solveSubSystem(*rhs(j), *sol(j), j, mode, SUBSPACE_SOLVE);
  *sol(N) = 0.0;
  for (int j = 1; j <= m; ++j)
    transfer(*sol(j), j, *sol(N), N, true);
  return true;
}

int AddSchwarzDD::getWork(PrecondWork w) const {
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  int W = 0;
  for (int i = 1; i <= m; ++i)
    W += udc->getWorkSolve(i, w) + udc->getWorkTransfer(i, N, w) + udc->getWorkTransfer(N, i, w);
  return W;
}

double AddSchwarzDD::getStorage() const {
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  double S = 0.0;
  for (int i = 1; i <= m; ++i)
    S += udc->getStorageSolve(i) + udc->getStorageTransfer(N, i) + udc->getStorageTransfer(i, N) +
         2 * storage(sol, i);
  return S;
}

// ------------------------------------------------------------------ SymSchwarzDD

SymSchwarzDD::SymSchwarzDD(const MLSolver_prm& p) : SchwarzDD(p) {}
SymSchwarzDD::~SymSchwarzDD() = default;

void SymSchwarzDD::init() {
  SchwarzDD::init();
  const int N = getNoOfSpaces();
  if (res.size() != N)
    res.redim(N);
  for (int i = 1; i <= N; ++i)
    if (i <= rhs.size() && rhs(i).ok())
      makeLike(res(i), *rhs(i));
}

bool SymSchwarzDD::solve(StartVectorMode mode) {
  if (!globalRhs("SymSchwarzDD:: solve"))
    return false;
  traceLine(242, "SymSchwarzDD:: solve");
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  if (res.size() != N || !res(N).ok())
    init(); // the residual vectors follow the attached right-hand sides
  udc->setStart(*sol(N), N, mode == RE_START ? USER_START : mode);
  if (mode == ZERO_START) {
    for (int j = 1; j <= m; ++j)
      udc->setStart(*sol(j), j, ZERO_START);
  } else if (mode != RE_START) {
    udc->setStart(*sol(N), N, mode);
    for (int j = 1; j <= m; ++j)
      transfer(*sol(N), N, *sol(j), j, false);
  }
  subdomainRhs();
  auto visit = [&](int i) {
    // The residual is taken afresh at each visit, so it includes the correction the previous visit
    // added. The local solve yields only a correction, hence its zero start.
    udc->residual(*rhs(N), *sol(N), *res(N), N);
    transfer(*res(N), N, *res(i), i, false);
    rhs_valid(i) = true;
    udc->solveSubSystem(*res(i), *sol(i), i, ZERO_START, PRE_SMOOTHING);
    transfer(*sol(i), i, *sol(N), N, true);
  };
  for (int i = 1; i <= m; ++i)
    visit(i);
  // The last subdomain is not repeated: m = 3 gives the order 1, 2, 3, 2, 1.
  for (int i = m - 1; i >= 1; --i)
    visit(i);
  return true;
}

int SymSchwarzDD::getWork(PrecondWork w) const {
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  int W = 0;
  for (int i = 1; i <= m; ++i) {
    const int f = i == 1 || i == m ? 1 : 2;
    int inner = 0;
    for (int j = 1; j <= m; ++j)
      inner += udc->getWorkTransfer(i, j, w);
    W += f * udc->getWorkSolve(i, w) + udc->getWorkTransfer(i, N, w) + f * inner;
  }
  return W;
}

// ------------------------------------------------------------------ CoarseAddCoarseSchwarzDD

CoarseAddCoarseSchwarzDD::CoarseAddCoarseSchwarzDD(const MLSolver_prm& p) : AddSchwarzDD(p) {}
CoarseAddCoarseSchwarzDD::~CoarseAddCoarseSchwarzDD() = default;

void CoarseAddCoarseSchwarzDD::init() {
  AddSchwarzDD::init();
  const int N = getNoOfSpaces();
  if (N >= 1 && N <= rhs.size() && rhs(N).ok())
    makeLike(res, *rhs(N));
}

void CoarseAddCoarseSchwarzDD::coarseCorrection(bool from_residual, bool add) {
  const int N = getNoOfSpaces(), c = coarseSpace();
  // For a zero start the residual equals rhs(N), so the first call restricts that directly and
  // lets the coarse solution overwrite sol(N).
  if (from_residual) {
    udc->residual(*rhs(N), *sol(N), *res, N);
    transfer(*res, N, *rhs(c), c, false);
  } else {
    transfer(*rhs(N), N, *rhs(c), c, false);
  }
  udc->solveSubSystem(*rhs(c), *sol(c), c, ZERO_START, SUBSPACE_SOLVE);
  transfer(*sol(c), c, *sol(N), N, add);
}

bool CoarseAddCoarseSchwarzDD::solve(StartVectorMode mode) {
  if (!globalRhs("CoarseAddCoarseSchwarzDD:: solve"))
    return false;
  // With N = 5, spaces 1 to 3 are subdomains, 4 is the coarse space and 5 the global one.
  const int N = getNoOfSpaces(), m = noOfOverlapSpaces();
  if (!res.ok())
    init(); // the residual vector follows the attached global right-hand side
  coarseCorrection(mode != ZERO_START, mode != ZERO_START);
  // The coarse step changed sol(N), so the residual has to be formed again. All subdomains get
  // this one residual, which makes their step additive.
  udc->residual(*rhs(N), *sol(N), *res, N);
  for (int j = 1; j <= m; ++j)
    transfer(*res, N, *rhs(j), j, false);
  for (int j = 1; j <= m; ++j)
    udc->solveSubSystem(*rhs(j), *sol(j), j, mode, SUBSPACE_SOLVE);
  // sol(N) is not zeroed first, because it already holds the coarse result that these corrections
  // are added to.
  for (int j = 1; j <= m; ++j)
    transfer(*sol(j), j, *sol(N), N, true);
  coarseCorrection(true, true);
  return true;
}
