// AdamsMoulton4: the fourth-order Adams-Bashforth-Moulton predictor-corrector in PECE form.
// A one-step start method takes the first three steps after every start, restart, retry or
// change of the step length and so fills the history of derivatives.
#pragma once

#include "ode/ExplicitODEsolver.h"

class ODEsolver_prm;

class AdamsMoulton4 : public ExplicitODEsolver {
public:
  AdamsMoulton4();
  // Attaches to prm's problem with a RungeKuttaF45 made from prm as start method.
  explicit AdamsMoulton4(ODEsolver_prm& prm);
  ~AdamsMoulton4() override;

  // Uses m (a one-step method, preferably of order four or more) for the start steps.
  void attachStartMethod(ExplicitODEsolver& m);
  void newIntegrate() override;
  void restartIntegrate() override;
  void advance(double h) override { step(h, false); }
  // The estimate is the difference of corrector and predictor (in the start phase: the start
  // method's estimate).
  double advanceE(double h) override { return step(h, true); }
  void retryNextStep() override;
  int getOrder() const override { return 4; }
  int getWork() const override;
  // Clears this solver's count and the start method's.
  void resetWork() override;
  const char* getInfo() const override { return "AdamsMoulton4"; }
  int getNoOfStepsMethod() const override { return 3; }

  int getStartStepsTaken() const { return start_taken_; }
  Handle_ExplicitODEsolver& getStartMethod() { return start_; }

private:
  double step(double h, bool estimate);
  // The derivative history slot of f(n - back), back = 0..3.
  Vec_double& f(int back) { return hist_[(head_ + 4 - back) % 4]; }

  Vec_double hist_[4]; // f(n-3) .. f(n), rotated through head_
  int head_ = 3;       // slot of f(n)
  Vec_double yp_, yc_; // predicted and corrected y of the last step
  Handle_DynamicState stage_;
  int start_left_ = 3;
  Handle_ExplicitODEsolver start_;
  int start_taken_ = 0;
};
