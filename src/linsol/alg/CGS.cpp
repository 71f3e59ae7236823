/*
 * Solves a linear system with two matrix products a round and no transposed product. solve()
 * builds u and p from the residual and the previous q, gets alpha from the product with C p, then
 * moves x along C (u + q) and corrects the residual with the matrix times that same vector.
 */
#include "linsol/alg/CGS.h"

#include <utility>

#include "linsol/alg/KrylovBreakdown.h"

using qv::krylov::divisor;

CGS::CGS() {
  solverPrm->solver_classname = "CGS";
}

CGS::CGS(const LinEqSolver_prm& prm) : KrylovItSolver(prm) {}

CGS::~CGS() = default;

void CGS::redim(LinEqSystem& sys) {
  alpha = beta = rho = rhoOld = 0.0;
  KrylovItSolver::redim(sys);
  for (LinEqVector* v : {&rtilde, &pvec, &qvec, &uvec, &vvec})
    v->redim(sys.x());
  const LinEqPrecMode mode = sys.precMode();
  shapePreconditioned(mode != NO_PREC && mode != UNKNOWN_PREC);
  uqsum.rebind(vvec);
}

void CGS::shapePreconditioned(bool own) {
  for (auto [hat, plain] : {std::pair{&phat, &pvec}, std::pair{&uhat, &uvec}}) {
    if (!own) {
      hat->rebind(*plain);
      continue;
    }
    if (!hat->ok() || hat->getPtr() == plain)
      hat->rebind(new LinEqVector());
    (*hat)->redim(*plain);
  }
}

bool CGS::ok() const {
  return KrylovItSolver::ok() && rtilde.ok() && pvec.ok() && qvec.ok() && uvec.ok() && vvec.ok() &&
         phat.ok() && uhat.ok() && uqsum.ok();
}

bool CGS::solve(LinEqSystem& sys) {
  redim(sys);
  init(ANY_PREC);
  LinEqSystem& S = *msys;
  LinEqVector& x = S.x();
  if (S.precMode() != NO_PREC) {
    // redim treats an unknown mode like no preconditioner. The mode is settled by init, so the
    // separate vectors are made here, before P and U are bound to them.
    shapePreconditioned(true);
    *phat = x;
    *uhat = x;
    storageCount += phat->getStorage() + uhat->getStorage();
  }
  LinEqVector& R = *r;
  LinEqVector &P = *phat, &U = *uhat, &V = *uqsum;
  rtilde = R;
  rhoOld = 1.0;
  pvec = 0.0;
  qvec = 0.0;
  while (niterations < max_iterations) {
    if (satisfied())
      break;
    rho = inner(rtilde, R);
    if (!divisor(rho) || !divisor(rhoOld)) { // r = 0, or r is orthogonal to the shadow
      endOnBreakdown(R.norm(l2) == 0.0);
      break;
    }
    ++niterations;
    beta = rho / rhoOld;
    uvec.add(R, beta, qvec);
    // First half of p = u + beta (q + beta p): the old p takes beta squared before beta q is
    // added.
    pvec.add(uvec, beta * beta, pvec);
    pvec.add(pvec, beta, qvec);
    S.applyPrec(pvec, P);
    S.matvec(P, V, NOT_TRANSPOSED, false);
    const double rv = inner(rtilde, V);
    if (!divisor(rv)) {
      endOnBreakdown(false);
      break;
    }
    alpha = rho / rv;
    qvec.add(uvec, -alpha, V);
    // v is no longer needed once q is formed, so its storage takes u + q and later the matrix
    // times U.
    V.add(uvec, qvec);
    // Without preconditioner U is uvec itself. Overwriting u is allowed here because the next
    // round rebuilds it from r and q.
    S.applyPrec(V, U);
    x.add(x, alpha, U);
    S.matvec(U, V, NOT_TRANSPOSED, false);
    R.add(R, -alpha, V);
    rhoOld = rho;
    updateCommBlk();
  }
  exit();
  workCount += (9 * pvec.getWork(INNER_WORK) + 3) * niterations;
  storageCount += rtilde.getStorage() + pvec.getStorage() + qvec.getStorage() + uvec.getStorage() +
                  vvec.getStorage();
  return convflag;
}
