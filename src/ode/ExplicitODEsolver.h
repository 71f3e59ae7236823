// ExplicitODEsolver: what the integrators of explicit systems y' = f(t, y) share: the
// equation, the count of evaluations of f, the error estimate by step doubling and the cubic
// Hermite interpolation inside the last step.
//
// Invariant of every method: after newIntegrate, advance and restartIntegrate the current
// ydot equals f at the current time and y; a step uses it as its first stage.
#pragma once

#include "ode/DynamicState.h"
#include "ode/ExplicitODEeqUDC.h"
#include "ode/ODEsolver.h"

class ExplicitODEsolver : public ODEsolver {
public:
  ExplicitODEsolver();
  ~ExplicitODEsolver() override;

  // Binds the problem as an explicit equation (a problem that is not one is reported), then
  // as the problem, then newIntegrate().
  void attach(DynSys& p) override;
  void newIntegrate() override;
  void restartIntegrate() override;
  // Step doubling: one step of h and two of h/2 from the same start; the estimate is the
  // difference divided by 1 - 2^order and the state is the two-half-step result.
  double advanceE(double h) override;
  void retryNextStep() override { ODEsolver::retryNextStep(); }
  // Cubic Hermite interpolation between the previous and the current state.
  void interpolate(double theta, DynamicState& out, bool evalDot) override;
  void resetWork() override { work_ = 0; }
  int getWork() const override { return work_; }
  const char* getInfo() const override { return "ExplicitODEsolver"; }
  ExplicitODEsolver* cast2ExplicitODEsolver() const override {
    return const_cast<ExplicitODEsolver*>(this);
  }
  // 1 for one-step methods; the number of earlier steps a multistep method uses.
  virtual int getNoOfStepsMethod() const = 0;

  // f at s into v, counted.
  void problemEvalStateDot(Vec_double& v, const DynamicState& s) {
    eq_->evalStateDot(v, s);
    ++work_;
  }
  // f at s into the ydot of s, counted.
  void problemEvalStateDot(DynamicState& s) { problemEvalStateDot(s.ydotvec(), s); }

protected:
  // theta <= 0: out := the previous state; theta >= 1 or no step taken: out := the current
  // state. False (and out untouched) for a theta inside the last step.
  bool interpolateAtEnds(double theta, DynamicState& out) const;
  // Sets out's time to the fraction theta of the last step and its d to the previous d;
  // returns how many entries of out's y to fill.
  int placeInsideStep(double theta, DynamicState& out) const;

  Handle_ExplicitODEeqUDC eq_;
  DynamicState scratch_;
  int work_ = 0;
};

using Handle_ExplicitODEsolver = Handle<ExplicitODEsolver>;
