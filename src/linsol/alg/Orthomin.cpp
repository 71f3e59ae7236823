/*
 * Minimizes s along directions whose images under C_L A are made orthogonal to the stored ones, so
 * one inner product gives each step length. solve first calls redim, which fixes k and sizes the
 * stores, then fills one slot per step and moves x, r and s along it. dirs, aDirs, caDirs and
 * invNorms share the slot number. Each correction to a direction is repeated on its images, which
 * keeps them in step without a further matrix product.
 */
#include "linsol/alg/Orthomin.h"

#include <algorithm>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "linsol/alg/KrylovBreakdown.h"
#include "linsol/alg/SolverNameText.h"

// Zero is accepted: the store then has one slot and nothing is orthogonalized, which leaves plain
// minimum residual steps.
void Orthomin::setSearchCount(int k, const char* where) {
  nsearch = searchAsked = k;
  if (k < 0) {
    warningFP(where, "Negative no of search vectors encountered, reset to k = 5");
    nsearch = searchAsked = 5;
  }
}

Orthomin::Orthomin(int k, bool restart) : restartMode(restart) {
  solverPrm->solver_classname = "Orthomin";
  solverPrm->nsearchvec = k;
  solverPrm->restart = restart;
  setSearchCount(k, "Orthomin::Orthomin");
}

Orthomin::Orthomin(int, const LinEqSolver_prm& prm)
    : KrylovItSolver(prm), restartMode(prm.restart) {
  setSearchCount(prm.nsearchvec, "Orthomin::Orthomin");
}

Orthomin::~Orthomin() = default;

void Orthomin::redim(LinEqSystem& sys) {
  nsearch = searchVectorsFor(sys, searchAsked, sys.hasLeftPrec() ? 3 : 2, 0, "Orthomin::redim");
  if (nsearch < 0)
    return;
  alpha = orthoCoef = 0.0;
  KrylovItSolver::redim(sys);
  prepare(LEFTPREC_RES);
  prepare(PSEUDO_RES);
  const int slots = nsearch + 1;
  azvec.redim(sys.x());
  for (LinEqVecVec* a : {&dirs, &aDirs}) {
    a->redim(slots);
    a->setBase(0);
    a->redimEntries(azvec);
  }
  invNorms.assign(std::size_t(slots), 0.0);
  // Without a left preconditioner the handles refer to azvec and aDirs themselves. Correcting cap
  // as well as ap would then subtract each term twice, hence the tests of left in solve.
  if (!sys.hasLeftPrec()) {
    precAz.rebind(azvec);
    caDirs.rebind(aDirs);
  } else {
    precAz.rebind(new LinEqVector());
    precAz->redim(azvec);
    caDirs.rebind(new LinEqVecVec(slots));
    caDirs->setBase(0);
    caDirs->redimEntries(azvec);
  }
}

bool Orthomin::ok() const {
  return KrylovItSolver::ok() && azvec.ok() && dirs.ok() && aDirs.ok() && precAz.ok() &&
         caDirs.ok();
}

String Orthomin::prm2name() const {
  return aform(restartMode ? "R-OM(%d)" : "T-OM(%d)", solverPrm->nsearchvec);
}

// Reads back what prm2name writes: "R-OM(7)" sets restart to true and nsearchvec to 7.
void Orthomin::name2prm(LinEqSolver_prm& prm, const String& name) const {
  if (name.contains(String("R-OM"))) {
    prm.restart = true;
    prm.solver_classname = "Orthomin";
  } else if (name.contains(String("T-OM"))) {
    prm.restart = false;
    prm.solver_classname = "Orthomin";
  } else {
    warningFP("Orthomin::name2prm", "name=[%s] does not contain R/T-OM?, R-OM or T-OM expected",
              name.c_str());
  }
  if (!name.contains('('))
    errorFP("Orthomin::name2prm", "name=[%s] does not contain '(', # search dir. vectors=?",
            name.c_str());
  prm.nsearchvec = qv::solvername::readAfterParen<int>(name);
}

bool Orthomin::solve(LinEqSystem& sys) {
  redim(sys);
  if (nsearch < 0)
    return convflag = false;
  init(ANY_PREC);
  LinEqSystem& S = *msys;
  LinEqVector& x = S.x();
  const bool left = S.hasLeftPrec();
  LinEqVector &R = *r, &Sv = *s, &Z = *z, &CQ = *precAz;
  LinEqVecVec& caD = *caDirs;
  const int k = nsearch;
  int made = 0; // directions since the start or the last restart
  while (niterations < max_iterations) {
    if (satisfied())
      break;
    // Slot j receives the new direction and the loop below skips it. With k = 2 and made = 4, m =
    // 2 and j = 1: the new direction replaces direction 1 (counted from 0) and is orthogonalized
    // against slots 0 and 2, which hold directions 3 and 2.
    const int m = std::min(made, k);
    const int j = made % (k + 1);
    S.matvec(Z, azvec, NOT_TRANSPOSED, false);
    S.applyLeftPrec(azvec, CQ);
    LinEqVector &p = dirs(j), &ap = aDirs(j), &cap = caD(j);
    p = Z;
    ap = azvec;
    if (left)
      cap = CQ;
    for (int i = 0; i <= m; ++i) {
      if (i == j)
        continue;
      orthoCoef = inner(caD(i), CQ) * invNorms[std::size_t(i)];
      p.add(p, -orthoCoef, dirs(i));
      ap.add(ap, -orthoCoef, aDirs(i));
      if (left)
        cap.add(cap, -orthoCoef, caD(i));
    }
    const double nn = inner(cap, cap);
    if (!qv::krylov::divisor(nn)) { // no new direction: z lies in the span of the stored ones
      endOnBreakdown(Sv.norm(l2) == 0.0);
      break;
    }
    ++niterations;
    ++made;
    invNorms[std::size_t(j)] = 1.0 / nn;
    alpha = inner(Sv, cap) * invNorms[std::size_t(j)];
    x.add(x, alpha, p);
    R.add(R, -alpha, ap);
    if (left)
      Sv.add(Sv, -alpha, cap);
    S.applyRightPrec(Sv, Z);
    updateCommBlk();
    // Resetting made is what discards the old directions: the next step has m = 0 and j = 0, so
    // each slot is overwritten before it is read again.
    if (restartMode && made == k + 1) {
      restart();
      made = 0;
    }
  }
  exit();
  const long long Wq = CQ.getWork(INNER_WORK), Ws = Sv.getWork(INNER_WORK);
  workCount += (3LL * k * Wq + 4 * Ws) * niterations;
  storageCount += azvec.getStorage() + (k + 1) * (dirs(0).getStorage() + aDirs(0).getStorage());
  if (left) {
    workCount += (k + 1) * Ws * niterations;
    storageCount += CQ.getStorage() + (k + 1) * caD(0).getStorage();
  }
  return convflag;
}
