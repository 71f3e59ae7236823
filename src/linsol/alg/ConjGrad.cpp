/*
 * Solves a linear system with one matrix product and one preconditioner application a round.
 * solve() keeps the residual r, its preconditioned form z and the direction p in step, with rho =
 * (z, r) carried from round to round. The communication block is given the address of rho, so it
 * sees the current value without a copy.
 */
#include "linsol/alg/ConjGrad.h"

#include <cmath>

#include "bt/Errors.h"
#include "la/LaCast.h"

ConjGrad::ConjGrad() {
  commBlkName = "LECommBlkCG";
  eigEstName = "EigenEstCG";
  solverPrm->solver_classname = "ConjGrad";
}

ConjGrad::ConjGrad(const LinEqSolver_prm& prm) : KrylovItSolver(prm) {
  commBlkName = "LECommBlkCG";
  eigEstName = "EigenEstCG";
}

ConjGrad::~ConjGrad() = default;

void ConjGrad::redim(LinEqSystem& sys) {
  alpha = beta = rho = 0.0;
  KrylovItSolver::redim(sys);
  q.redim(sys.x());
  p.redim(sys.x());
  prepare(PSEUDO_RES);
}

bool ConjGrad::solve(LinEqSystem& sys) {
  redim(sys);
  init(ANY_PREC);
  LinEqSystem& S = *msys;
  LinEqVector& x = S.x();
  LinEqVector& R = *r;
  LinEqVector& Z = *z;
  p = Z;
  rho = inner(Z, R);
  while (niterations < max_iterations) {
    if (satisfied())
      break;
    if (rho == 0.0) { // r (or C r) is exactly zero: x solves the system
      endOnBreakdown(true);
      break;
    }
    ++niterations;
    S.matvec(p, q, NOT_TRANSPOSED, false);
    const double pq = inner(p, q);
    if (pq == 0.0 || !std::isfinite(pq)) { // no step possible; x stays as it is
      endOnBreakdown(false);
      break;
    }
    alpha = rho / pq;
    x.add(x, alpha, p);
    R.add(R, -alpha, q);
    S.applyPrec(R, Z, NOT_TRANSPOSED);
    const double rho_new = inner(Z, R);
    // beta needs the old rho, so it is taken before rho is replaced. With A = 2 and r = z = p = 4:
    // rho = 16, pq = 32, alpha = 0.5, r becomes 0 and so does beta.
    beta = rho_new / rho;
    rho = rho_new;
    p.add(Z, beta, p);
    updateCommBlk();
  }
  exit();
  workCount = (5 * p.getWork(INNER_WORK) + 2) * niterations;
  storageCount += p.getStorage() + q.getStorage();
  return convflag;
}

void ConjGrad::initCommBlk() {
  KrylovItSolver::initCommBlk();
  if (!commBlk.ok())
    return;
  LinEqCommBlk& b = *commBlk;
  const LinEqPrecMode mode = b.getSystem()->precMode();
  b.rz_inner = &rho;
  b.has_rz_inner = true;
  // Without a right part z is the left-preconditioned residual s, and without any preconditioner
  // it is r, so the one rho serves these products too.
  if (mode == NO_PREC || mode == LEFT_PREC) {
    b.rs_inner = &rho;
    b.has_rs_inner = true;
  }
  if (mode == NO_PREC) {
    b.rr_inner = &rho;
    b.has_rr_inner = true;
  }
}

void ConjGrad::updateCommBlk() {
  if (commBlk.ok()) {
    LECommBlkCG* cg = QV_CAST_PTR(*commBlk, LECommBlkCG);
    if (cg && cg->need_itprms) {
      // The storage is sized once, for the largest number of rounds the loop can make, before the
      // first alpha and beta go in.
      if (!cg->itprms_allocated) {
        cg->redim(max_iterations);
        cg->itprms_allocated = true;
      }
      cg->fill(alpha, beta);
    }
  }
  IterativeSolver::updateCommBlk();
}
