/*
 * Carries out the steps of any explicit Runge-Kutta method from its tableau. newIntegrate provides
 * the stage state and slopes, advance combines them, and advanceE reuses the same slopes for an
 * embedded estimate or falls back to step doubling. The first slope is the ydot left by the step
 * before, so s stages cost s evaluations per step.
 */
#include "ode/ExplicitRungeKutta.h"

#include "ode/ODEsolver_prm.h"

void ExplicitRungeKutta::attachTo(ODEsolver_prm& prm) {
  if (prm.problem.ok())
    attach(*prm.problem);
}

void ExplicitRungeKutta::newIntegrate() {
  ExplicitODEsolver::newIntegrate();
  if (tab_->stages > 1)
    cur_->makeItSimilar(stage_);
  // k_[0] stays unused because the first slope is read from prev_.
  for (int j = 1; j < tab_->stages; ++j)
    k_[j].redim(n_);
}

void ExplicitRungeKutta::advance(double h) {
  DynamicState& cur = *cur_;
  DynamicState& prev = *prev_;
  prev = cur;
  lastdt_ = h;
  const int n = n_;
  const int s = tab_->stages;
  const double* k[RungeKuttaTableau::maxStages];
  // Taken from prev and not cur, whose ydot is overwritten at the end of the step while advanceE
  // still needs the first slope.
  k[0] = prev.ydotvec().getPtr0();
  for (int j = 1; j < s; ++j)
    k[j] = k_[j].getPtr0();
  const double t0 = cur.time();
  const double* y0 = cur.yvec().getPtr0();
  if (s > 1) {
    DynamicState& st = *stage_;
    // f may depend on the discrete variables, so the stage must carry the current ones.
    for (int i = 1; i <= nd_; ++i)
      st.d(i) = cur.d(i);
    double* ys = st.yvec().getPtr0();
    for (int j = 1; j < s; ++j) {
      const double* a = tab_->a[j];
      for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int l = 0; l < j; ++l)
          sum += a[l] * k[l][i];
        ys[i] = y0[i] + h * sum;
      }
      st.time() = t0 + tab_->c[j] * h;
      problemEvalStateDot(k_[j], st);
    }
  }
  double* y = cur.yvec().getPtr0();
  const double* b = tab_->b;
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int l = 0; l < s; ++l)
      sum += b[l] * k[l][i];
    y[i] += h * sum;
  }
  errcomputed_ = false;
  cur.time() = t0 + h;
  // Restores ydot = f at the new point, which serves as first slope of the next step.
  problemEvalStateDot(cur);
}

double ExplicitRungeKutta::advanceE(double h) {
  if (!tab_->embedded)
    return ExplicitODEsolver::advanceE(h);
  advance(h);
  const int n = n_;
  const int s = tab_->stages;
  const double* k[RungeKuttaTableau::maxStages + 1];
  k[0] = prev_->ydotvec().getPtr0();
  for (int j = 1; j < s; ++j)
    k[j] = k_[j].getPtr0();
  // The slope at the new point counts as one extra stage, hence the array of maxStages + 1.
  k[s] = cur_->ydotvec().getPtr0();
  const double* e = tab_->e;
  double* err = err_.getPtr0();
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int l = 0; l <= s; ++l)
      sum += e[l] * k[l][i];
    // For Euler2 with slopes 1 and 3 and h = 0.1 this is 0.1 * (0.5 - 1.5) = -0.1.
    err[i] = h * sum;
  }
  // Set after advance, which clears the flag.
  errcomputed_ = true;
  return problem_->evalErrorEstimate(err_);
}
