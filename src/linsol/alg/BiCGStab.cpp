/*
 * Solves a linear system by short recurrences, without storing a basis. Each full round of solve()
 * takes an alpha step along C p and an omega step along C q, updating x and the residual together,
 * at the cost of two matrix products. An unusable divisor ends the loop through endOnBreakdown.
 */
#include "linsol/alg/BiCGStab.h"

#include "linsol/alg/KrylovBreakdown.h"

using qv::krylov::divisor;

BiCGStab::BiCGStab() {
  solverPrm->solver_classname = "BiCGStab";
}

BiCGStab::BiCGStab(const LinEqSolver_prm& prm) : KrylovItSolver(prm) {
  solverPrm->solver_classname = "BiCGStab";
}

BiCGStab::~BiCGStab() = default;

void BiCGStab::redim(LinEqSystem& sys) {
  alpha = beta = rho = rhoOld = omega = 0.0;
  KrylovItSolver::redim(sys);
  for (LinEqVector* v : {&rtilde, &pvec, &qvec, &vvec, &tvec})
    v->redim(sys.x());
  if (sys.precMode() == NO_PREC) {
    phat.rebind(pvec);
    qhat.rebind(qvec);
    return;
  }
  for (Handle_LinEqVector* h : {&phat, &qhat}) {
    // After a solve without preconditioner the handle can still point at pvec or qvec; writing C p
    // there would destroy p, so it gets a vector of its own.
    if (!h->ok() || h->getPtr() == &pvec || h->getPtr() == &qvec)
      h->rebind(new LinEqVector());
    (*h)->redim(sys.x());
  }
}

bool BiCGStab::ok() const {
  return KrylovItSolver::ok() && rtilde.ok() && pvec.ok() && qvec.ok() && vvec.ok() && tvec.ok() &&
         phat.ok() && qhat.ok();
}

bool BiCGStab::solve(LinEqSystem& sys) {
  redim(sys);
  init(ANY_PREC);
  LinEqSystem& S = *msys;
  if (S.precMode() == NO_PREC) { // known only after init
    phat.rebind(pvec);
    qhat.rebind(qvec);
  }
  LinEqVector& x = S.x();
  LinEqVector& R = *r;
  LinEqVector &P = *phat, &Q = *qhat;
  rtilde = R;
  // With these ones and zero p and v, the first beta equals rho but multiplies zero vectors, so
  // the first p is r.
  omega = alpha = rhoOld = 1.0;
  pvec = 0.0;
  vvec = 0.0;
  while (niterations < max_iterations) {
    if (satisfied())
      break;
    rho = inner(rtilde, R);
    if (!divisor(rho) || !divisor(omega)) { // r = 0, or r is orthogonal to the shadow
      endOnBreakdown(R.norm(l2) == 0.0);
      break;
    }
    ++niterations;
    beta = (rho / rhoOld) * (alpha / omega);
    // The two lines together give p = r + beta (p - omega v), with v still from the previous
    // round.
    pvec.add(R, beta, pvec);
    pvec.add(pvec, -beta * omega, vvec);
    S.applyPrec(pvec, P);
    S.matvec(P, vvec, NOT_TRANSPOSED, false);
    const double rv = inner(rtilde, vvec);
    if (!divisor(rv)) {
      endOnBreakdown(false);
      break;
    }
    alpha = rho / rv;
    qvec.add(R, -alpha, vvec);
    S.applyPrec(qvec, Q);
    S.matvec(Q, tvec, NOT_TRANSPOSED, false);
    const double tt = inner(tvec, tvec);
    // t = 0 would give 0/0. With omega = 0 the residual becomes q, and the next round tests omega
    // before beta divides by it.
    omega = tt == 0.0 ? 0.0 : inner(tvec, qvec) / tt;
    x.add(x, alpha, P);
    x.add(x, omega, Q);
    R.add(qvec, -omega, tvec);
    rhoOld = rho;
    updateCommBlk();
  }
  exit();
  workCount += (10 * pvec.getWork(INNER_WORK) + 6) * niterations;
  storageCount += pvec.getStorage() + rtilde.getStorage() + qvec.getStorage() + vvec.getStorage() +
                  tvec.getStorage();
  if (S.precMode() != NO_PREC)
    storageCount += phat->getStorage() + qhat->getStorage();
  return convflag;
}
