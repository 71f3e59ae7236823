/*
 * Solves by repeated one-dimensional minimization: z, made from s by the right preconditioner, is
 * multiplied by A, and x, r and s move by the step that makes s shortest. redim must come first,
 * since it shapes azvec and decides whether precAz is a vector of its own.
 */
#include "linsol/alg/MinRes.h"

#include "linsol/alg/KrylovBreakdown.h"

MinRes::MinRes() {
  solverPrm->solver_classname = "MinRes";
}

MinRes::MinRes(const LinEqSolver_prm& prm) : KrylovItSolver(prm) {}

MinRes::~MinRes() = default;

void MinRes::redim(LinEqSystem& sys) {
  alpha = 0.0;
  KrylovItSolver::redim(sys);
  prepare(LEFTPREC_RES);
  prepare(PSEUDO_RES);
  azvec.redim(sys.x());
  if (!sys.hasLeftPrec()) {
    precAz.rebind(azvec);
  } else {
    precAz.rebind(new LinEqVector());
    precAz->redim(azvec);
  }
}

bool MinRes::solve(LinEqSystem& sys) {
  redim(sys);
  init(ANY_PREC);
  LinEqSystem& S = *msys;
  LinEqVector& x = S.x();
  LinEqVector &R = *r, &Sv = *s, &Z = *z, &CQ = *precAz;
  const bool left = S.hasLeftPrec();
  while (niterations < max_iterations) {
    if (satisfied())
      break;
    S.matvec(Z, azvec, NOT_TRANSPOSED, false);
    S.applyLeftPrec(azvec, CQ);
    const double qq = inner(CQ, CQ);
    if (!qv::krylov::divisor(qq)) { // C_L A z = 0: z, and so s, is zero
      endOnBreakdown(Sv.norm(l2) == 0.0);
      break;
    }
    ++niterations;
    // This alpha minimizes ||s - alpha q|| for q = C_L A z: with s = (3, 1) and q = (1, 1) it is 4
    // / 2 = 2, leaving s = (1, -1), orthogonal to q.
    alpha = inner(Sv, CQ) / qq;
    x.add(x, alpha, Z);
    R.add(R, -alpha, azvec);
    if (left)
      Sv.add(Sv, -alpha, CQ);
    S.applyRightPrec(Sv, Z);
    updateCommBlk();
  }
  exit();
  workCount += (4 * azvec.getWork(INNER_WORK) + 1) * niterations;
  storageCount += azvec.getStorage();
  if (left) {
    workCount += Sv.getWork(INNER_WORK) * niterations;
    storageCount += CQ.getStorage();
  }
  return convflag;
}
