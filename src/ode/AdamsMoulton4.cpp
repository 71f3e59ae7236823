/*
 * Integrates an explicit system by predicting y from four stored derivatives, evaluating f there
 * and correcting with that value. Both advance and advanceE run through step, which lets the start
 * method move the state while start_left_ is positive and applies the multistep formulas
 * afterwards. The newest derivative is taken from the current ydot, so ydot must equal f at the
 * current state on entry. The stored derivatives must lie h apart, so whatever breaks that spacing
 * sets start_left_ back to 3.
 */
#include "ode/AdamsMoulton4.h"

#include "bt/Errors.h"
#include "ode/ODEsolver_prm.h"
#include "ode/RungeKuttaF45.h"

AdamsMoulton4::AdamsMoulton4() = default;

AdamsMoulton4::AdamsMoulton4(ODEsolver_prm& prm) {
  if (!prm.problem.ok())
    return;
  attach(*prm.problem);
  // attach has already run newIntegrate, which installed a default RungeKuttaF45 because start_
  // was still empty; this puts the one built from prm in its place.
  start_.rebind(new RungeKuttaF45(prm));
}

AdamsMoulton4::~AdamsMoulton4() = default;

void AdamsMoulton4::attachStartMethod(ExplicitODEsolver& m) {
  const char* where = "AdamsMoulton4::attachStartMethod";
  if (!problem_.ok())
    errorFP(where, "There is no problem formualtion attached to the solver.\nPlease call attach "
                   "before attachStartMethod ! ");
  if (m.getNoOfStepsMethod() != 1)
    errorFP(where, "The start method must be a single step method !");
  if (m.getOrder() <= 3)
    warningFP(where, "The start method is of lower order than four !");
  start_.rebind(m);
  if (problem_.ok())
    m.attach(*problem_);
}

void AdamsMoulton4::newIntegrate() {
  ExplicitODEsolver::newIntegrate();
  if (start_.ok())
    start_->attach(*problem_);
  else
    attachStartMethod(*new RungeKuttaF45());
  for (Vec_double& v : hist_)
    v.redim(n_);
  yp_.redim(n_);
  yc_.redim(n_);
  cur_->makeItSimilar(stage_);
  start_left_ = 3;
  start_taken_ = 0;
}

void AdamsMoulton4::restartIntegrate() {
  ExplicitODEsolver::restartIntegrate();
  start_left_ = 3;
}

void AdamsMoulton4::retryNextStep() {
  ExplicitODEsolver::retryNextStep();
  start_left_ = 3;
}

int AdamsMoulton4::getWork() const {
  return (start_.ok() ? start_->getWork() : 0) + work_;
}

void AdamsMoulton4::resetWork() {
  ExplicitODEsolver::resetWork();
  if (start_.ok())
    start_->resetWork();
}

double AdamsMoulton4::step(double h, bool estimate) {
  // The weights hold only for equally spaced derivatives, so any change of h, however small, costs
  // three new start steps.
  if (h != lastdt_)
    start_left_ = 3;
  DynamicState& cur = *cur_;
  *prev_ = cur;
  lastdt_ = h;
  double err = 0;
  if (start_left_ > 0) {
    // f(n-3), f(n-2), f(n-1) collect the derivatives at the start of the three start steps.
    f(start_left_) = cur.ydotvec();
    if (estimate) {
      err = start_->advanceE(h);
      err_ = start_->errorVec();
    } else {
      start_->advance(h);
    }
    --start_left_;
    ++start_taken_;
  } else {
    DynamicState& st = *stage_;
    for (int i = 1; i <= nd_; ++i)
      st.d(i) = cur.d(i);
    // After a multistep step this slot still holds f at the predicted point; f at the corrected
    // point replaces it here.
    f(0) = cur.ydotvec();
    const int n = n_;
    const double c = h / 24;
    {
      const double *f0 = f(0).getPtr0(), *f1 = f(1).getPtr0(), *f2 = f(2).getPtr0(),
                   *f3 = f(3).getPtr0();
      const double* y = cur.yvec().getPtr0();
      double* yp = yp_.getPtr0();
      double* ys = st.yvec().getPtr0();
      for (int i = 0; i < n; ++i) {
        // For constant f = 1 the weights add up to 55 - 59 + 37 - 9 = 24, so y grows by h.
        yp[i] = y[i] + c * (55 * f0[i] - 59 * f1[i] + 37 * f2[i] - 9 * f3[i]);
        ys[i] = yp[i];
      }
    }
    // From head_ = 3 this gives 0: slot 0, which held f(n-3), becomes f(0) and is overwritten
    // next, while slot 3 becomes f(1).
    head_ = (head_ + 1) % 4; // the shift: f(n-3) := f(n-2), ..., f(n-1) := f(n)
    st.time() = cur.time() + h;
    problemEvalStateDot(f(0), st);
    {
      const double *f0 = f(0).getPtr0(), *f1 = f(1).getPtr0(), *f2 = f(2).getPtr0(),
                   *f3 = f(3).getPtr0();
      double* y = cur.yvec().getPtr0();
      double* yc = yc_.getPtr0();
      const double* yp = yp_.getPtr0();
      double* e = err_.getPtr0();
      for (int i = 0; i < n; ++i) {
        // f0 is now the derivative at the predicted point and f1 the one at the start of the step.
        yc[i] = y[i] + c * (9 * f0[i] + 19 * f1[i] - 5 * f2[i] + f3[i]);
        y[i] = yc[i];
        if (estimate)
          e[i] = yc[i] - yp[i];
      }
    }
    cur.time() += h;
    problemEvalStateDot(cur);
    if (estimate)
      err = problem_->evalErrorEstimate(err_);
  }
  errcomputed_ = estimate;
  return err;
}
