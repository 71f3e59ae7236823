// Root finders on a constraint that falls linearly through zero inside one step.
#include <gtest/gtest.h>

#include <cmath>

#include "OdeTestProblems.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "ode/RootFinder.h"

using namespace odetest;

namespace {
// y' = 1 from 0 with the constraint g = at - y, which turns negative at t = at.
class Crossing : public FnProblem {
public:
  explicit Crossing(double at) : FnProblem(constantRate(1)), at_(at) {}
  int evalNoConstraints() const override { return 1; }
  void evalConstraints(Vec_double& g, DynamicState& s) override { g(1) = at_ - s.y(1); }

private:
  double at_;
};
} // namespace

TEST(RootFinder, RegulaFalsiFindsALinearRootAtOnce) {
  Crossing p(0.3);
  Handle_ODEsolver s = makeSolver("RungeKutta4", p);
  s->advance(0.5);
  RegulaFalsi r;
  EXPECT_NEAR(r.rootfind(*s, 1), 0.3, 1e-15);
  EXPECT_EQ(r.getIterations(), 1);
  EXPECT_STREQ(r.getInfo(), "RegulaFalsi");
}

TEST(RootFinder, BisectionHalvesUntilTheTolerance) {
  Crossing p(0.3);
  Handle_ODEsolver s = makeSolver("RungeKutta4", p);
  s->advance(0.5);
  Bisection b;
  const double t = b.rootfind(*s, 1);
  EXPECT_NEAR(t, 0.3, 1e-14);
  EXPECT_LE(t, 0.3 + 1e-15); // the last point found on the non-negative side
  EXPECT_GT(b.getIterations(), 40);
  EXPECT_LE(b.getIterations(), 100);

  b.setMaxIterations(3); // 0.25, then 0.375 (negative), then 0.3125 (negative)
  EXPECT_DOUBLE_EQ(b.rootfind(*s, 1), 0.25);
  EXPECT_EQ(b.getIterations(), 3);
}

TEST(RootFinder, NoIterationGivesTheStartOfTheStep) {
  // The second step [0.5, 1] holds the crossing at 0.8; without an iteration (tolerance of 1 or
  // more, or no iterations allowed) both methods give the step's start, never a time outside it.
  Crossing p(0.8);
  Handle_ODEsolver s = makeSolver("RungeKutta4", p);
  s->advance(0.5);
  s->advance(0.5);
  ASSERT_EQ(s->prevState()->time(), 0.5);
  Bisection b;
  RegulaFalsi r;
  b.setTolerance(1);
  r.setTolerance(2);
  EXPECT_EQ(b.rootfind(*s, 1), 0.5);
  EXPECT_EQ(b.getIterations(), 0);
  EXPECT_EQ(r.rootfind(*s, 1), 0.5);
  EXPECT_EQ(r.getIterations(), 0);
  b.setTolerance(1e-15);
  b.setMaxIterations(0);
  EXPECT_EQ(b.rootfind(*s, 1), 0.5);
}

TEST(RootFinder, ConstraintAtZeroAtTheStepStart) {
  Crossing p(0.0);
  Handle_ODEsolver s = makeSolver("RungeKutta4", p);
  s->advance(0.5);
  RegulaFalsi r;
  EXPECT_EQ(r.rootfind(*s, 1), 0.0);
  EXPECT_EQ(r.getIterations(), 1);
}

TEST(RootFinder, MadeByName) {
  const char** names = hierRootFinder();
  EXPECT_STREQ(names[0], "Bisection");
  EXPECT_STREQ(names[1], "RegulaFalsi");
  EXPECT_EQ(names[2], nullptr);
  Handle_RootFinder b(createRootFinder("Bisection"));
  Handle_RootFinder r(createRootFinder("RegulaFalsi"));
  EXPECT_STREQ(b->getInfo(), "Bisection");
  EXPECT_STREQ(r->getInfo(), "RegulaFalsi");
  ReportCapture cap;
  EXPECT_THROW(createRootFinder("Newton"), QvException);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().location, "createRootFinder");
  EXPECT_EQ(cap.last().text,
            "Cannot make object of class Newton\nLegal names are: Bisection, RegulaFalsi");
}
