/*
 * Carries a cell model's state over a time interval in steps whose length follows the error
 * estimate. advance picks a length, advanceOneStep retries doStep with shorter ones until an
 * attempt stands, and doStep solves its implicit stages through computeStageVal. The member state
 * keeps the start of the step while y receives the result, so a refused attempt can simply begin
 * again. The matrix M belongs to one J and one h and is reused while both are close enough.
 * attachAndInit must come first, since it binds the model and sizes the arrays.
 */
#include "cellmodel/SDIRK.h"

#include <cmath>

#include "bt/Format.h"
#include "cellmodel/CellModel.h"

// Resets the tolerance as well, so setTolerance has an effect only when called afterwards. Setting
// first makes the next advance start with the whole interval and a new constant part of the
// Jacobian.
void SDIRK::attachAndInit(CellModel* m) {
  model = m;
  n = m->evalSize();
  work = 0;
  rejects = 0;
  evaluations = 0;
  first = true;
  maxIterations = 7;
  minimumStep = 1e-5;
  tolerance = fixedTolerance;
  safety = 0.85;
  eta = 1e-10;
  etaFloor = 1e-10;
  kappa = 0.1;
  lastStep = 0;
  proposal = 0;
  J.redim(n, n);
  M.redim(n, n);
  state.redim(n, 0);
  stage.redim(n, 0);
  for (Vec_double* v : {&F0, &K1, &K2, &K3, &dK, &dKprev, &R, &F, &Rcopy}) {
    v->redim(n);
    v->fill(0.0);
  }
}

void SDIRK::problemEvalStateDot(Vec_double& v, const DynamicState& s) {
  model->evalStateDot(v, s);
  ++evaluations;
}

// Only here is J cleared and given its constant elements; later refreshes go straight to
// recomputeJacobian and build on them. The state must already hold the start values.
void SDIRK::computeFirstJacobian() {
  J.fill(0.0);
  model->setConstantJacobianElms(J);
  recomputeJacobian();
}

void SDIRK::recomputeJacobian() {
  model->recomputeJacobian(J, state);
  jacobianFresh = true;
}

void SDIRK::computeNewA(const double& h) {
  const double s = -h * gamma;
  for (int i = 1; i <= n; ++i) {
    const double* Ji = &J(i, 1);
    double* Mi = &M(i, 1);
    for (int j = 0; j < n; ++j)
      Mi[j] = s * Ji[j];
    Mi[i - 1] += 1;
  }
  M.resetFact(false, LU_FACT, NO_PIVOT);
  M.factLU();
}

// An error of 5e-4 with tolerance 1e-5 takes two passes and gives 0.36. The body runs at least
// once, so a step refused for a stage that did not converge, which leaves errorNorm from before,
// shrinks too. A NaN error runs to the fifth pass, 0.078.
double SDIRK::reductionFactor(double error, double tol) {
  double factor = 1, e = error;
  do {
    factor *= 0.6;
    e *= 0.1;
  } while (!(e <= tol) && factor > 0.1);
  return factor;
}

void SDIRK::reduceTimeStep(double& h) {
  h = reductionFactor(errorNorm, tolerance) * h;
  if (h < minimumStep)
    h = minimumStep;
}

bool SDIRK::advance(Vec_double& y, double t, double T) {
  double* sy = state.yvec().getPtr0();
  const double* py = y.getPtr0();
  for (int i = 0; i < n; ++i)
    sy[i] = py[i];
  state.time() = t;
  elapsed = 0;
  double h;
  if (first) {
    h = T;
    computeFirstJacobian();
  } else {
    // The proposal survives from the previous call, so a run of short intervals does not lose the
    // adapted length.
    h = proposal < T ? proposal : T;
  }
  bool ok = true;
  failedInARow = 0;
  while (T > elapsed) {
    for (int i = 0; i < n; ++i)
      sy[i] = py[i];
    state.time() = t + elapsed;
    // Stretches a step that nearly reaches the end, and cuts one that passes it, to avoid a tiny
    // last step: with 1.0 left, h = 0.95 becomes 1.0.
    if (1.1 * h >= T - elapsed)
      h = T - elapsed;
    // The last test catches a step too small to change elapsed in double precision, which would
    // keep this loop running forever.
    if (!std::isfinite(h) || !(h > 0) || elapsed + h == elapsed) {
      stops(y, aform("the step %g does not advance the time %g;\nthe integration stops there", h,
                     state.time()));
      ok = false;
      break;
    }
    // The count is that of the last stage solved; more than one iteration there suggests that J no
    // longer fits the state.
    if (newtonIterations > 1)
      recomputeJacobian();
    // The change of the step is measured only once a step has been taken.
    if (jacobianFresh || (lastStep > 0 && std::fabs(h - lastStep) / lastStep > 0.2))
      computeNewA(h);
    if (!advanceOneStep(y, h)) {
      ok = false;
      break;
    }
    // advanceOneStep may have shortened h, so the length actually taken is recorded.
    lastStep = h;
    elapsed += h;
    // An error of 0 (a step the embedded pair integrates exactly) gives the largest growth.
    const double ratio = errorNorm > 0 ? std::pow(tolerance / errorNorm, 0.25) : maxGrowth;
    // An error of a sixteenth of the tolerance gives ratio 2 and a step 1.7 times as long; the
    // growth is at most 0.85 * 10 = 8.5.
    proposal = safety * lastStep * (ratio < maxGrowth ? ratio : maxGrowth);
    if (proposal < minimumStep)
      proposal = minimumStep;
    h = proposal;
  }
  first = false;
  return ok;
}

void SDIRK::stops(Vec_double& y, const String& why) {
  // The integration stops at the start of the step, the last good state.
  const double* sy = state.yvec().getPtr0();
  double* py = y.getPtr0();
  for (int i = 0; i < n; ++i)
    py[i] = sy[i];
  jacobianFresh = false;
  model->loopFails("SDIRK::advanceOneStep", why.c_str());
}

bool SDIRK::advanceOneStep(Vec_double& y, double& h) {
  bool failed = false;
  while (!doStep(y, h)) {
    if (h > minimumStep) {
      // The start state does not change between attempts, so one refresh of J serves all retries;
      // M still has to be rebuilt for each new h.
      if (!jacobianFresh)
        recomputeJacobian();
      reduceTimeStep(h);
      computeNewA(h);
      continue;
    }
    // At the minimum step a finite attempt stands; a non-finite one is refused.
    const double* py = y.getPtr0();
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(py[i]))
        notFinite = true;
    if (notFinite) {
      stops(y, aform("the step is not finite even at the minimum step %g;\n"
                     "the integration stops at t=%g",
                     minimumStep, state.time()));
      return false;
    }
    failed = true;
    break;
  }
  // A long run of failed steps at the minimum step would crawl over the interval (a state the
  // model cannot follow): the integration stops instead.
  failedInARow = failed ? failedInARow + 1 : 0;
  // A step that passes sets the count back to 0, so only an unbroken run of failures reaches the
  // limit.
  if (failedInARow >= ODE::maxStepsAboveTolerance) {
    stops(y, aform("the step fails at the minimum step %g for %d steps in a row;\nthe "
                   "integration stops at t=%g",
                   minimumStep, failedInARow, state.time()));
    return false;
  }
  // J was evaluated at the start of this step, and the state moves on from there.
  jacobianFresh = false;
  return true;
}

// The order of the stages matters: F is refilled before each one, and computeStageVal overwrites
// Rcopy, so the error estimate may go there only after the last stage.
bool SDIRK::doStep(Vec_double& y, const double& h) {
  notFinite = false;
  problemEvalStateDot(F0, state);
  const double* f0 = F0.getPtr0();
  double* a = F.getPtr0();
  // F holds the explicit part of each stage argument.
  K1 = F0;
  for (int i = 0; i < n; ++i)
    a[i] = gamma * f0[i];
  if (!computeStageVal(K1, F, h, 2 * gamma))
    return false;
  const double* k1 = K1.getPtr0();
  // The previous stage's slope is the starting guess of the Newton iteration.
  K2 = K1;
  // a20 + a21 + gamma = 1, so this stage lies at the end of the step, as does the third.
  for (int i = 0; i < n; ++i)
    a[i] = a20 * f0[i] + a21 * k1[i];
  if (!computeStageVal(K2, F, h, 1))
    return false;
  const double* k2 = K2.getPtr0();
  K3 = K2;
  for (int i = 0; i < n; ++i)
    a[i] = b0 * f0[i] + b1 * k1[i] + b2 * k2[i];
  if (!computeStageVal(K3, F, h, 1))
    return false;
  const double* k3 = K3.getPtr0();
  const double* sy = state.yvec().getPtr0();
  double* py = y.getPtr0();
  double* e = Rcopy.getPtr0();
  for (int i = 0; i < n; ++i) {
    py[i] = sy[i] + h * (b0 * f0[i] + b1 * k1[i] + b2 * k2[i] + gamma * k3[i]);
    // The new solution minus the second stage's solution, whose weights are a20, a21 and gamma.
    // These differences sum to 0, so a constant derivative gives no error.
    e[i] = h * ((b0 - a20) * f0[i] + (b1 - a21) * k1[i] + (b2 - gamma) * k2[i] + gamma * k3[i]);
  }
  // The estimate filtered through the iteration matrix.
  model->forwBackLU(M, dKprev, Rcopy);
  errorNorm = dKprev.norm(l2);
  if (!std::isfinite(errorNorm)) {
    notFinite = true;
    return false;
  }
  return errorNorm <= tolerance;
}

bool SDIRK::computeStageVal(Vec_double& K, const Vec_double& a, const double& h, double c) {
  newtonIterations = 0;
  if (!(eta >= etaFloor)) // also a NaN left by a broken iteration
    eta = etaFloor;
  // Carries the convergence estimate over from the previous stage, made more cautious: 1e-10
  // becomes 1e-8. With the limit 0.1 * 1e-5 = 1e-6, a first correction of norm up to 100 is then
  // accepted without a second iteration.
  eta = std::pow(eta, 0.8);
  const double* sy = state.yvec().getPtr0();
  const double* pa = a.getPtr0();
  double* ys = stage.yvec().getPtr0();
  double* k = K.getPtr0();
  double* r = R.getPtr0();
  double previous = 0;
  bool converged = false;
  // The stage's f goes to Rcopy (a may be F, the explicit part of the stage).
  while (true) {
    stage.time() = state.time() + c * h;
    for (int i = 0; i < n; ++i)
      ys[i] = sy[i] + h * pa[i] + h * gamma * k[i];
    problemEvalStateDot(Rcopy, stage);
    const double* fs = Rcopy.getPtr0();
    for (int i = 0; i < n; ++i)
      r[i] = fs[i] - k[i];
    // J enters only through M, so an older Jacobian slows the convergence but does not shift the
    // solution, where the residual is 0.
    model->forwBackLU(M, dK, R);
    const double norm = dK.norm(l2);
    if (!std::isfinite(norm)) {
      notFinite = true;
      ++rejects;
      break;
    }
    if (newtonIterations > 0) {
      const double theta = norm / previous;
      if (theta > 1) {
        ++rejects;
        break;
      }
      // The remaining corrections are taken as a geometric series: theta = 0.2 leaves about 0.25
      // of the latest one.
      eta = theta / (1 - theta);
    }
    // Tested before the update, so eight corrections can be applied and a ninth is refused.
    if (newtonIterations > maxIterations) {
      ++rejects;
      break;
    }
    const double* dk = dK.getPtr0();
    for (int i = 0; i < n; ++i)
      k[i] += dk[i];
    ++newtonIterations;
    previous = norm;
    if (eta * norm <= kappa * tolerance) {
      converged = true;
      break;
    }
  }
  work += newtonIterations;
  return converged;
}
