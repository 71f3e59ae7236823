/*
 * Provides the attachment, step doubling and dense output on which the explicit integrators build.
 * attach binds the equation before newIntegrate, because that already evaluates f. Interpolation
 * reads y and ydot of prev_ and cur_ together with lastdt_, so each step must leave these three
 * describing the same interval.
 */
#include "ode/ExplicitODEsolver.h"

#include <cmath>

#include "la/LaCast.h"

ExplicitODEsolver::ExplicitODEsolver() = default;
ExplicitODEsolver::~ExplicitODEsolver() = default;

void ExplicitODEsolver::attach(DynSys& p) {
  ExplicitODEeqUDC* eq = QV_CAST_REF(p, ExplicitODEeqUDC);
  if (eq == nullptr)
    return; // reported; a solver without an equation stays unattached
  eq_.rebind(eq);
  problem_.rebind(p);
  newIntegrate();
}

void ExplicitODEsolver::newIntegrate() {
  ODEsolver::newIntegrate();
  work_ = 0;
  problemEvalStateDot(*cur_);
  prev_->ydotvec() = cur_->ydotvec();
  scratch_.redim(n_, nd_);
}

void ExplicitODEsolver::restartIntegrate() {
  problemEvalStateDot(*cur_);
  ODEsolver::restartIntegrate();
}

double ExplicitODEsolver::advanceE(double h) {
  advance(h);
  // err_ holds the full-step result until the end, so the advance used here must not write to it.
  err_ = cur_->yvec();
  *cur_ = *prev_;
  // The second half step overwrites prev_ with the midpoint; the saved start is put back
  // afterwards so that prev_, cur_ and lastdt_ span the whole h.
  scratch_ = *prev_;
  const double half = 0.5 * h;
  advance(half);
  advance(half);
  *prev_ = scratch_;
  lastdt_ = h;
  // For order 1 the factor is 1 / (1 - 2) = -1: with y' = y, y = 1 and h = 1, Euler gives 2 in one
  // step and 2.25 in two, so e = -0.25.
  const double factor = 1.0 / (1.0 - std::ldexp(1.0, getOrder()));
  const double* y = cur_->yvec().getPtr0();
  double* e = err_.getPtr0();
  for (int i = 0; i < n_; ++i)
    e[i] = (y[i] - e[i]) * factor;
  errcomputed_ = true;
  return problem_->evalErrorEstimate(err_);
}

bool ExplicitODEsolver::interpolateAtEnds(double theta, DynamicState& out) const {
  if (theta <= 0)
    out = *prev_;
  else if (theta >= 1 || lastdt_ == 0)
    out = *cur_;
  else
    return false;
  return true;
}

int ExplicitODEsolver::placeInsideStep(double theta, DynamicState& out) const {
  out.time() = prev_->time() + theta * lastdt_;
  // out may be shorter than the solver's state; only entries that both have are touched.
  const int nd = out.noDiscrite() < nd_ ? out.noDiscrite() : nd_;
  for (int i = 1; i <= nd; ++i)
    out.d(i) = prev_->d(i);
  return out.size() < n_ ? out.size() : n_;
}

void ExplicitODEsolver::interpolate(double theta, DynamicState& out, bool evalDot) {
  if (!interpolateAtEnds(theta, out)) {
    const int n = placeInsideStep(theta, out);
    const double h = lastdt_;
    const double* y0 = prev_->yvec().getPtr0();
    const double* f0 = prev_->ydotvec().getPtr0();
    const double* y1 = cur_->yvec().getPtr0();
    const double* f1 = cur_->ydotvec().getPtr0();
    double* y = out.yvec().getPtr0();
    for (int i = 0; i < n; ++i) {
      const double l = (y1[i] - y0[i]) / h;
      // For y = t * t on 0..1, f0 = 0, f1 = 2 and l = 1, so theta = 0.5 gives 0.5 * (0 + 0.5 + 0)
      // = 0.25, the exact value.
      y[i] =
          y0[i] +
          theta * h * (f0[i] + theta * (l - f0[i]) + theta * (theta - 1) * (f0[i] + f1[i] - 2 * l));
    }
  }
  // Without evalDot a point inside the step leaves out's ydot as it was.
  if (evalDot)
    problemEvalStateDot(out);
}
