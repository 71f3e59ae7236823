/*
 * Solves a symmetric system by a preconditioned Lanczos recurrence whose tridiagonal matrix is
 * reduced by plane rotations, one per iteration. Each pass of solve makes the next Lanczos vector,
 * rotates, moves x and leaves scalars such as diag, cgNorm, normA and normY behind; satisfied
 * judges them at the top of the next pass, so they need start values before the loop. Once
 * converged, x gets one more correction after the loop. stopState records which test of the method
 * ended the solve, and getStopState and performance turn it into text.
 */
#include "linsol/alg/Symmlq.h"

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "linsol/alg/SolverNameText.h"

Symmlq::Symmlq(int, double sigma) : shift(sigma) {
  solverPrm->solver_classname = "Symmlq";
  solverPrm->default_criterion = false;
  solverPrm->shift = sigma;
}

Symmlq::Symmlq(const LinEqSolver_prm& prm) : KrylovItSolver(prm), shift(prm.shift) {
  solverPrm->default_criterion = false;
}

Symmlq::~Symmlq() = default;

void Symmlq::redim(LinEqSystem& sys) {
  alpha = beta = beta1 = betaOld = gamma = zeta = 0.0;
  sinProduct = bStep = cosRot = sinRot = normA = normY = 0.0;
  cgNorm = gammaMin = gammaMax = diag = gammaBar = deltaBar = delta = rhs1 = rhs2 = 0.0;
  KrylovItSolver::redim(sys);
  for (LinEqVector* v : {&r2vec, &vvec, &yvec, &wvec, &r0prec})
    v->redim(sys.x());
  prepare(PSEUDO_RES);
  stopState = 0;
}

bool Symmlq::ok() const {
  return KrylovItSolver::ok() && r2vec.ok() && vvec.ok() && yvec.ok() && wvec.ok() && r0prec.ok();
}

// A shift of 0.25 gives Symmlq(0.25), the form name2prm reads back; %g keeps six significant
// digits.
String Symmlq::prm2name() const {
  return aform("Symmlq(%g)", solverPrm->shift);
}

void Symmlq::name2prm(LinEqSolver_prm& prm, const String& name) const {
  prm.solver_classname = "Symmlq";
  if (!name.contains('(')) {
    warningFP("Symmlq::name2prm", "name=[%s] does not contain '(', shift set to 0.0", name.c_str());
    prm.shift = 0.0;
    return;
  }
  prm.shift = qv::solvername::readAfterParen<double>(name);
}

String Symmlq::getStopState() const {
  static const char* const unknown = "Unknown stop state found, something must be wrong!";
  switch (stopState) {
  case 1:
    return convflag ? aform("Acceptable solution is gained after %d iterations.", niterations)
                    : String(unknown);
  case 2:
    return convflag ? aform("Close residual is gained after %d iterations.", niterations)
                    : String(unknown);
  case 3:
    return convflag ? aform("X converges towards an eigen vector after %d iterations.", niterations)
                    : String(unknown);
  case 0:
    return convflag ? "Specified convergence condition is satisfied."
                    : "It seems that no convergance is gained.";
  case -1:
    return convflag ? "Specified convergence condition is satisfied."
                    : "Matrix A is not well-conditioned.";
  }
  return unknown;
}

void Symmlq::performance(LinEqStatBlk& stat) {
  if (!ok()) {
    warningFP("Symmlq::performance", "This object is not ok, no statistics available");
    return;
  }
  // Must come first, because the stop text is appended to what termination holds afterwards.
  KrylovItSolver::performance(stat);
  stat.termination = stat.termination + " (" + getStopState() + ")";
}

bool Symmlq::satisfied() {
  const double d = std::min(std::abs(diag), gammaMin);
  // The ratio serves as a condition estimate: a gammaMax of 2 against a smallest diagonal of 1e-16
  // gives 2e16 and ends the solve with state -1.
  if (gammaMax / d > 1e15) {
    warningFP("Symmlq::solve", "Matrix A seems to be ill-conditioned!");
    stopState = -1;
  } else {
    // With normA 10 and normY 2, P is 20, so a cgNorm of 1e-5 lies under 2e-5 and gives state 1.
    // The tighter bound E is tested before it, since whatever passes E passes the looser bound
    // too.
    const double P = normA * normY, E = P * 1e-16;
    if (E > beta1)
      stopState = 3;
    else if (cgNorm < E)
      stopState = 2;
    else if (cgNorm < P * 1e-6)
      stopState = 1;
  }
  // State -1 ends the loop without setting convflag, though a monitor may still set it in the same
  // call.
  convflag = IterativeSolver::satisfied() || stopState > 0;
  return convflag || stopState == -1;
}

bool Symmlq::lanczosNorm(double& b, const char* text) {
  if (b < 0.0) {
    errorFP("Symmlq::solve", "%s", text);
    return false;
  }
  b = std::sqrt(b);
  return true;
}

bool Symmlq::solve(LinEqSystem& sys) {
  redim(sys);
  init(ANY_PREC);
  LinEqSystem& S = *msys;
  LinEqVector& x = S.x();
  LinEqVector &R = *r, &Z = *z;
  wvec = 0.0;
  r0prec = Z;
  beta1 = inner(R, Z);
  const bool definite = lanczosNorm(beta1, "Matrix M is not positive definite!");
  if (!definite || beta1 == 0.0) { // nothing to do (zero residual) or no usable start
    // A zero residual counts as converged, a negative product does not.
    convflag = definite;
    exit();
    return convflag;
  }
  vvec = Z;
  vvec.mult(1.0 / beta1);
  S.matvec(vvec, yvec, NOT_TRANSPOSED, false);
  yvec.add(yvec, -shift, vvec);
  alpha = inner(vvec, yvec);
  // R is beta1 times the vector that C maps to vvec, so the alpha part is removed without an
  // inverse of C. The next line takes out what rounding left along vvec.
  yvec.add(yvec, -alpha / beta1, R);
  yvec.add(yvec, -inner(vvec, yvec) / inner(vvec, vvec), vvec);
  r2vec = yvec;
  S.applyPrec(r2vec, yvec);
  betaOld = beta1;
  beta = inner(r2vec, yvec);
  lanczosNorm(beta, "Matrix M is not positive definite!");
  gammaBar = alpha;
  deltaBar = beta;
  rhs1 = beta1;
  rhs2 = 0.0;
  bStep = 0.0;
  sinProduct = 1.0;
  gammaMax = 0.0;
  gammaMin = 1e16;
  normA = alpha;
  normY = 0.0;
  diag = alpha;
  cgNorm = beta1 * beta / std::abs(alpha);
  while (niterations < max_iterations && !satisfied()) {
    if (beta == 0.0) {
      // The Lanczos process has ended (an invariant subspace): the CG point below is final.
      stopState = 2;
      // satisfied has just returned false, and the correction after the loop needs convflag set.
      convflag = true;
      break;
    }
    // The negated comparison also stops on NaN, which a plain beta <= 0.0 would let through.
    if (!(beta > 0.0) || !std::isfinite(beta)) // C is not definite: no further step
      break;
    ++niterations;
    vvec = yvec;
    vvec.mult(1.0 / beta);
    S.matvec(vvec, yvec, NOT_TRANSPOSED, false);
    yvec.add(yvec, -shift, vvec);
    // At this point betaOld is the norm that goes with R and beta the one that goes with r2vec.
    // Both subtractions must therefore precede the shift of the vectors and of beta below.
    yvec.add(yvec, -beta / betaOld, R);
    alpha = inner(vvec, yvec);
    // beta counts twice because it stands on both sides of the diagonal: alphas 1 and 1 with beta
    // 1 give sqrt(1 + 1 + 2) = 2.
    normA = std::sqrt(normA * normA + alpha * alpha + 2.0 * beta * beta);
    yvec.add(yvec, -alpha / beta, r2vec);
    R = r2vec;
    r2vec = yvec;
    S.applyPrec(r2vec, yvec);
    betaOld = beta;
    beta = inner(r2vec, yvec);
    lanczosNorm(beta, "Preconditioner is not positive definite!");

    // betaOld is positive here, so gamma is too. With gammaBar 3, betaOld and deltaBar 4 and alpha
    // 2: gamma 5, cosRot 0.6, sinRot 0.8, delta 4, new gammaBar 2. deltaBar is overwritten last
    // since both lines before it read the old value.
    gamma = std::sqrt(betaOld * betaOld + gammaBar * gammaBar);
    cosRot = gammaBar / gamma;
    sinRot = betaOld / gamma;
    delta = cosRot * deltaBar + sinRot * alpha;
    gammaBar = sinRot * deltaBar - cosRot * alpha;
    deltaBar = -cosRot * beta;

    zeta = rhs1 / gamma;
    // x needs the wvec of the previous pass, so wvec is rotated after both updates.
    x.add(x, zeta * cosRot, wvec);
    x.add(x, zeta * sinRot, vvec);
    wvec.add(sinRot, wvec, -cosRot, vvec);

    // wvec starts at zero, which leaves the part along the first Lanczos vector out of x; bStep
    // sums it up for the end. sinProduct must still hold the earlier sines only.
    bStep += sinProduct * cosRot * zeta;
    sinProduct *= sinRot;
    gammaMax = std::max(gammaMax, gamma);
    gammaMin = std::min(gammaMin, gamma);
    normY = std::sqrt(normY * normY + zeta * zeta);
    rhs1 = rhs2 - delta * zeta;
    rhs2 = -sinRot * beta * zeta;
    diag = gammaBar != 0.0 ? gammaBar : normA * 1e-16;
    cgNorm = sinProduct * beta1 * beta / std::abs(diag);
    updateCommBlk();
  }
  if (convflag && diag != 0.0) {
    // The CG point and the step along the first direction C r0.
    zeta = rhs1 / diag;
    // r0prec is beta1 times the first Lanczos vector, hence the division. Without any iteration,
    // beta1 2 and alpha 4 give zeta 0.5 and bStep 0.25, so x moves by a quarter of r0prec.
    bStep = (zeta * sinProduct + bStep) / beta1;
    x.add(x, zeta, wvec);
    x.add(x, bStep, r0prec);
  }
  exit();
  for (const LinEqVector* v : {&r2vec, &vvec, &yvec, &wvec, &r0prec})
    storageCount += v->getStorage();
  return convflag;
}
