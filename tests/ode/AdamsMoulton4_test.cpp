// The Adams predictor-corrector: its start phase is its start method's steps, the multistep
// phase costs two evaluations, any change of step restarts the start phase.
#include <gtest/gtest.h>

#include <cmath>

#include "OdeTestProblems.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "ode/AdamsMoulton4.h"
#include "ode/RungeKutta23.h"
#include "ode/RungeKuttaF45.h"

using namespace odetest;

// Runs the predictor-corrector beside a plain RungeKuttaF45 with the same steps, each on its own
// problem so that neither disturbs the other's state. States and errors are compared with
// EXPECT_EQ, so the start phase must do the very same arithmetic, not just come close.
TEST(AdamsMoulton4, FirstThreeStepsAreThoseOfTheStarter) {
  FnProblem pa = limitCycle();
  FnProblem pr = limitCycle();
  Handle_ODEsolver adams = makeSolver("AdamsMoulton4", pa);
  Handle_ODEsolver rk = makeSolver("RungeKuttaF45", pr);
  for (int k = 1; k <= 3; ++k) {
    const double ea = adams->advanceE(0.05);
    const double er = rk->advanceE(0.05);
    EXPECT_EQ(ea, er) << k;
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(adams->currentState()->y(i), rk->currentState()->y(i)) << k;
      EXPECT_EQ(adams->errorVec()(i), rk->errorVec()(i)) << k;
    }
  }
  auto* a = static_cast<AdamsMoulton4*>(adams.getPtr());
  EXPECT_EQ(a->getStartStepsTaken(), 3);
  // Three steps of 0.05 complete the start phase, so this fourth one is the first multistep step:
  // the work grows by 2 and the count of start steps stays at 3.
  const int before = adams->getWork();
  adams->advanceE(0.05);
  EXPECT_EQ(adams->getWork() - before, 2);
  EXPECT_EQ(a->getStartStepsTaken(), 3);
  EXPECT_NE(adams->currentState()->y(1), 0.0);
}

TEST(AdamsMoulton4, ChangeOfStepOrRetryRestartsTheStartPhase) {
  FnProblem p = limitCycle();
  Handle_ODEsolver s = makeSolver("AdamsMoulton4", p);
  auto* a = static_cast<AdamsMoulton4*>(s.getPtr());
  for (int k = 0; k < 4; ++k)
    s->advance(0.01);
  EXPECT_EQ(a->getStartStepsTaken(), 3);
  s->advance(0.02); // a new step length
  s->advance(0.02);
  s->advance(0.02);
  // 3 start steps at 0.01 plus 3 at 0.02; the next step of 0.02 is a multistep one again.
  EXPECT_EQ(a->getStartStepsTaken(), 6);
  int before = s->getWork();
  s->advance(0.02);
  EXPECT_EQ(s->getWork() - before, 2);
  // A retry restarts the start phase even though the length stays 0.02: the next step costs 6
  // evaluations, the six stages of a Runge-Kutta-Fehlberg step, and the count goes from 6 to 7.
  s->retryNextStep();
  before = s->getWork();
  s->advance(0.02);
  EXPECT_EQ(s->getWork() - before, 6);
  EXPECT_EQ(a->getStartStepsTaken(), 7);
}

TEST(AdamsMoulton4, ConstantRateHasZeroEstimate) {
  FnProblem p = constantRate(2);
  Handle_ODEsolver s = makeSolver("AdamsMoulton4", p);
  // Eight steps cover both phases, three start steps and five multistep ones. 0.125 is a power of
  // two, so the tolerances only have to absorb rounding inside the formulas.
  for (int k = 1; k <= 8; ++k) {
    EXPECT_LE(s->advanceE(0.125), 1e-15);
    EXPECT_NEAR(s->currentState()->y(2), 0.125 * k, 1e-14);
  }
}

TEST(AdamsMoulton4, StartMethodChecks) {
  // Declared in this order, the problem outlives the start methods, and they the solvers
  // that hold them.
  FnProblem p = growth();
  RungeKutta23 low, third;
  AdamsMoulton4 other;
  RungeKuttaF45 good;
  ReportCapture cap;
  AdamsMoulton4 lonely;
  // The missing problem is an error, yet the call carries on to the order check, hence two reports
  // in this order.
  lonely.attachStartMethod(low);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.reports()[0].location, "AdamsMoulton4::attachStartMethod");
  EXPECT_EQ(cap.reports()[0].text, "There is no problem formualtion attached to the solver.\n"
                                   "Please call attach before attachStartMethod ! ");
  EXPECT_EQ(cap.reports()[1].kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.reports()[1].text, "The start method is of lower order than four !");
  cap.clear();

  Handle_ODEsolver s = makeSolver("AdamsMoulton4", p);
  auto* a = static_cast<AdamsMoulton4*>(s.getPtr());
  a->attachStartMethod(third);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "The start method is of lower order than four !");
  EXPECT_TRUE(third.ok()); // used all the same
  EXPECT_EQ(a->getStartMethod().getPtr(), &third);
  cap.clear();

  // A multistep method needs a start phase of its own, so it cannot provide one.
  a->attachStartMethod(other);
  EXPECT_EQ(cap.reports()[0].kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.reports()[0].text, "The start method must be a single step method !");
  cap.clear();
  a->attachStartMethod(good);
  EXPECT_TRUE(cap.empty());
}
