/*
 * Solves a general system in passes of two half steps that share one alpha. Each half step takes a
 * direction yvec, forms its images through A and the preconditioners, and lets halfStepUpdate move
 * x, the true residual and the quasi-residual norm tau together. The second half step derives its
 * direction from the first, and the next pass builds on the images and rho left behind, so the
 * order of the vector updates in solve matters. Vanishing divisors end the loop through
 * endOnBreakdown.
 */
#include "linsol/alg/TFQMR.h"

#include <cmath>

#include "la/LaCast.h"
#include "linsol/alg/KrylovBreakdown.h"

using qv::krylov::divisor;

TFQMR::TFQMR() {
  solverPrm->solver_classname = "TFQMR";
  commBlkName = "LECommBlkTFQMR";
}

TFQMR::TFQMR(const LinEqSolver_prm& prm) : KrylovItSolver(prm) {
  commBlkName = "LECommBlkTFQMR";
}

TFQMR::~TFQMR() = default;

void TFQMR::redim(LinEqSystem& sys) {
  alpha = beta = tau = theta = eta = rho = rhoOld = 0.0;
  sigma = dcoef = cosine = resEstimate = 0.0;
  KrylovItSolver::redim(sys);
  for (LinEqVector* v : {&wleft, &wprec, &dvec, &advec, &rtilde, &yvec, &tvec, &vvec})
    v->redim(sys.x());
}

bool TFQMR::ok() const {
  return KrylovItSolver::ok() && wleft.ok() && wprec.ok() && dvec.ok() && advec.ok() &&
         rtilde.ok() && yvec.ok() && tvec.ok() && vvec.ok();
}

void TFQMR::initCommBlk() {
  KrylovItSolver::initCommBlk();
  if (!commBlk.ok())
    return;
  // A block of another type gives null here and simply goes without the estimate.
  LECommBlkTFQMR* blk = QV_CAST_PTR(*commBlk, LECommBlkTFQMR);
  if (!blk)
    return;
  blk->has_resnormest = true;
  // The block gets the address, not a copy, so later values written by halfStepUpdate show through
  // it and this solver must outlive its use.
  blk->resnormest = &resEstimate;
}

bool TFQMR::halfStepUpdate(int m) {
  wleft.add(wleft, -alpha, *leftImage);
  wprec.add(wprec, -alpha, *precImage);
  // Reads theta and eta of the previous half step, so it precedes their update. Both are zero at
  // the start, which makes the first dvec equal to yvec.
  dcoef = theta * theta * eta / alpha;
  // tau must not be zero here. With tau 5 and a norm of 3.75, theta is 0.75, cosine 0.8, the new
  // tau 3 and eta 0.64 alpha.
  theta = wleft.norm(l2) / tau;
  cosine = 1.0 / std::sqrt(theta * theta + 1.0);
  tau = theta * tau * cosine;
  resEstimate = std::sqrt(double(m)) * tau;
  eta = cosine * cosine * alpha;
  dvec.add(yvec, dcoef, dvec);
  LinEqVector& x = msys->x();
  x.add(x, eta, dvec);
  // The same recurrence as for dvec, run on A y, keeps advec equal to A dvec; r thus follows x
  // without another product.
  advec.add(tvec, dcoef, advec);
  r->add(*r, -eta, advec);
  return tau != 0.0;
}

bool TFQMR::solve(LinEqSystem& sys) {
  redim(sys);
  init(ANY_PREC);
  LinEqSystem& S = *msys;
  const LinEqPrecMode mode = S.precMode();
  LinEqVector& x = S.x();
  if (mode == LEFT_PREC || mode == SPLIT_PREC) {
    leftImage.rebind(new LinEqVector(x));
    storageCount += leftImage->getStorage();
  } else {
    leftImage.rebind(tvec);
  }
  if (mode == RIGHT_PREC || mode == SPLIT_PREC) {
    precImage.rebind(new LinEqVector(x));
    storageCount += precImage->getStorage();
  } else {
    precImage = leftImage;
  }
  // hL may be tvec itself and hC may be hL, so imageOfY has to fill them in the order t, hL, hC.
  LinEqVector &hL = *leftImage, &hC = *precImage;
  S.applyLeftPrec(*r, wleft);
  S.applyRightPrec(wleft, wprec);
  dvec = 0.0;
  advec = 0.0;
  tau = wleft.norm(l2);
  resEstimate = tau;
  eta = theta = 0.0;
  rtilde = wleft;
  // Applies A and the preconditioners to y: t = A y, h_L = C_L t, h_C = C_R h_L.
  auto imageOfY = [&] {
    S.matvec(yvec, tvec, NOT_TRANSPOSED, false);
    S.applyLeftPrec(tvec, hL);
    S.applyRightPrec(hL, hC);
  };
  // A pass may take two half steps; with a limit of 10 the last one starts at 8, and niterations
  // cannot pass the limit.
  while (niterations < max_iterations - 1) {
    if (satisfied())
      break;
    if (tau == 0.0) { // the quasi-residual vanished: x is the solution
      endOnBreakdown(true);
      break;
    }
    rho = inner(rtilde, wprec);
    if (!divisor(rho)) { // the shadow is orthogonal to w_C: no further pass is possible
      endOnBreakdown(false);
      break;
    }
    ++niterations;
    if (niterations == 1) {
      yvec = wprec;
      imageOfY();
      vvec = hC;
    } else {
      beta = rho / rhoOld;
      // hC still holds the image from the last half step. It has to be folded in before imageOfY
      // overwrites it; the new image is added afterwards.
      vvec.add(beta * beta, vvec, beta, hC);
      yvec.add(wprec, beta, yvec);
      imageOfY();
      vvec.add(vvec, hC);
    }
    sigma = inner(rtilde, vvec);
    if (!divisor(sigma)) {
      endOnBreakdown(false);
      break;
    }
    alpha = rho / sigma;
    const bool going = halfStepUpdate(2 * niterations);
    updateCommBlk();
    if (satisfied())
      break;
    if (!going) {
      endOnBreakdown(true);
      break;
    }
    ++niterations;
    yvec.add(yvec, -alpha, vvec);
    imageOfY();
    // The answer can be dropped: if another pass starts, it tests tau before dividing by it.
    halfStepUpdate(2 * niterations + 1);
    rhoOld = rho;
    updateCommBlk();
  }
  exit();
  workCount += (19 * wprec.getWork(INNER_WORK) + 33) * niterations;
  for (const LinEqVector* v : {&wleft, &wprec, &dvec, &advec, &rtilde, &yvec, &vvec, &tvec})
    storageCount += v->getStorage();
  return convflag;
}
