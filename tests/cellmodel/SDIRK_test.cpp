// The implicit integrator on problems with known solutions: the Newton iteration on a linear
// problem with its exact Jacobian, the measured order of the method, the step control against a
// tolerance, the step reduction, the refusal of non-finite steps and the stops of an integration
// that cannot go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "cellmodel/CellModel.h"
#include "cellmodel/SDIRK.h"

namespace {

// y' = f(t, y) for one or more variables given as a function; the Jacobian is exact when one
// is given, else the base's difference quotients.
class FnCell : public CellModel {
public:
  using Rhs = std::function<void(double t, const double* y, double* f)>;
  FnCell(int n, Rhs rhs) : n_(n), rhs_(std::move(rhs)) {}
  void evalStateDot(Vec_double& ydot, const DynamicState& s) override {
    rhs_(s.time(), s.yvec().getPtr0(), ydot.getPtr0());
  }
  int evalSize() const override { return n_; }
  void setParameters(Ptv0ddouble&) override {}
  void recomputeJacobian(Mat_double& J, const DynamicState& s) override {
    if (jacobian)
      jacobian(s.yvec().getPtr0(), J);
    else
      CellModel::recomputeJacobian(J, s);
  }
  std::function<void(const double*, Mat_double&)> jacobian;

private:
  int n_;
  Rhs rhs_;
};

// The integrator with the largest Newton iteration count of any stage solve.
class CountingSDIRK : public SDIRK {
public:
  bool computeStageVal(Vec_double& K, const Vec_double& a, const double& h, double c) override {
    const bool ok = SDIRK::computeStageVal(K, a, h, c);
    maxIterations = std::max(maxIterations, getNewtonIterations());
    ++stages;
    return ok;
  }
  int maxIterations = 0;
  int stages = 0;
};

Vec_double vec(std::initializer_list<double> v) {
  Vec_double x(int(v.size()));
  int i = 1;
  for (double a : v)
    x(i++) = a;
  return x;
}

} // namespace

TEST(SDIRKIntegrator, LinearProblemNeedsAtMostTwoNewtonIterations) {
  const double lambda = -3;
  FnCell cell(1, [&](double, const double* y, double* f) { f[0] = lambda * y[0]; });
  cell.jacobian = [&](const double*, Mat_double& J) { J(1, 1) = lambda; };
  CountingSDIRK s;
  s.attachAndInit(&cell);
  s.setTolerance(1e30); // one step per call: the iteration matrix always fits the step
  Vec_double y = vec({1.0});
  for (int k = 0; k < 20; ++k)
    ASSERT_TRUE(s.advance(y, 0.1 * k, 0.1));
  EXPECT_GT(s.stages, 0);
  EXPECT_LE(s.maxIterations, 2);
  EXPECT_NEAR(y(1), std::exp(lambda * 2.0), 1e-3);
  EXPECT_EQ(s.getRejects(), 0);
}

TEST(SDIRKIntegrator, MeasuredOrderIsThree) {
  // y' = -(y - sin t) + cos t with y(0) = 1: y = sin t + e^(-t). Linear, with its exact Jacobian,
  // so that each stage solve is exact and the error is the method's own; the forcing makes the
  // stage times count.
  FnCell cell(
      1, [](double t, const double* y, double* f) { f[0] = -(y[0] - std::sin(t)) + std::cos(t); });
  cell.jacobian = [](const double*, Mat_double& J) { J(1, 1) = -1; };
  double errors[4];
  const double steps[4] = {0.2, 0.1, 0.05, 0.025};
  for (int r = 0; r < 4; ++r) {
    SDIRK s;
    s.attachAndInit(&cell);
    s.setTolerance(1e30); // every call is one step of its whole length
    Vec_double y = vec({1.0});
    const int n = int(std::lround(2.0 / steps[r]));
    for (int k = 0; k < n; ++k)
      ASSERT_TRUE(s.advance(y, k * steps[r], steps[r]));
    errors[r] = std::fabs(y(1) - (std::sin(2.0) + std::exp(-2.0)));
  }
  for (int r = 1; r < 4; ++r) {
    const double order = std::log2(errors[r - 1] / errors[r]);
    EXPECT_GT(order, 2.7) << r;
    EXPECT_LT(order, 3.5) << r;
  }
}

TEST(SDIRKIntegrator, NonlinearProblemWithinTheTolerance) {
  // y' = -y^2, y(0) = 1: y = 1/(1 + t), with the difference-quotient Jacobian of the base.
  FnCell cell(1, [](double, const double* y, double* f) { f[0] = -y[0] * y[0]; });
  SDIRK s;
  s.attachAndInit(&cell);
  Vec_double y = vec({1.0});
  for (int k = 0; k < 4; ++k)
    ASSERT_TRUE(s.advance(y, 0.5 * k, 0.5));
  EXPECT_NEAR(y(1), 1.0 / 3.0, 1e-4);
}

TEST(SDIRKIntegrator, DecayOverTenCallsMeetsTheTolerance) {
  // y' = -y over ten calls of length 1 at the default tolerance: the step control keeps the
  // global error at y(10) = e^(-10) near 5e-8; a step that grows faster than the error
  // estimate allows lets it rise by orders of magnitude.
  FnCell cell(1, [](double, const double* y, double* f) { f[0] = -y[0]; });
  SDIRK s;
  s.attachAndInit(&cell);
  Vec_double y = vec({1.0});
  for (int k = 0; k < 10; ++k)
    ASSERT_TRUE(s.advance(y, k, 1));
  // Measured: error 4.7e-8 in 464 evaluations; with the step grown by (tol/err)^(1/2) in place
  // of the fourth root: 1.9e-6 in 525.
  EXPECT_LT(std::fabs(y(1) - std::exp(-10.0)), 2e-7);
  EXPECT_LE(s.getEvaluations(), 490);
}

TEST(SDIRKIntegrator, StepControlMeetsTheTolerance) {
  // A stiff linear pair with the solution y1 = e^(-t), y2 = e^(-t) + (y2(0) - 1) e^(-1000 t).
  FnCell cell(2, [](double, const double* y, double* f) {
    f[0] = -y[0];
    f[1] = -1000 * (y[1] - y[0]) - y[0];
  });
  SDIRK s;
  s.attachAndInit(&cell);
  Vec_double y = vec({1.0, 2.0});
  ASSERT_TRUE(s.advance(y, 0, 1));
  EXPECT_NEAR(y(1), std::exp(-1.0), 1e-4);
  EXPECT_NEAR(y(2), std::exp(-1.0), 1e-4);
  // The stiff transient did not force steps of the explicit stability limit (2e-3, 1000 steps),
  // and the steps grew no faster than the error estimate allows: 694 evaluations measured,
  // 739 when the step grows with the square root of tol/err.
  EXPECT_LT(s.getEvaluations(), 720);
  // The first call tried the whole interval; later calls start from the proposal.
  EXPECT_GT(s.getProposal(), 0.0);
  EXPECT_TRUE(std::isfinite(s.getProposal()));
}

TEST(SDIRKIntegrator, ReductionIsBoundedAndZeroErrorsGiveAFiniteStep) {
  const double tol = 1e-5;
  EXPECT_NEAR(SDIRK::reductionFactor(50 * tol, tol), 0.36, 1e-15); // 50 -> 5 -> 0.5
  EXPECT_NEAR(SDIRK::reductionFactor(0.5 * tol, tol), 0.6, 1e-15); // after a Newton failure
  const double inf = std::numeric_limits<double>::infinity();
  const double worst = SDIRK::reductionFactor(inf, tol);
  EXPECT_GT(worst, 0.05);
  EXPECT_LT(worst, 0.1);
  EXPECT_EQ(SDIRK::reductionFactor(std::nan(""), tol), worst);

  // y' = 0: every error estimate is exactly 0; the next step grows by a bounded factor.
  FnCell still(1, [](double, const double*, double* f) { f[0] = 0; });
  SDIRK s;
  s.attachAndInit(&still);
  Vec_double y = vec({4.0});
  ASSERT_TRUE(s.advance(y, 0, 0.5));
  EXPECT_EQ(s.getErrorNorm(), 0.0);
  EXPECT_EQ(s.getProposal(), 0.85 * 0.5 * SDIRK::maxGrowth);
  ASSERT_TRUE(s.advance(y, 0.5, 0.5)); // the proposal is cut to the interval
  EXPECT_EQ(s.getLastStep(), 0.5);
  EXPECT_EQ(y(1), 4.0);
}

TEST(SDIRKIntegrator, NonFiniteStepIsRefusedAtTheMinimumStep) {
  FnCell broken(1, [](double, const double*, double* f) { f[0] = std::nan(""); });
  SDIRK s;
  s.attachAndInit(&broken);
  Vec_double y = vec({1.0});
  ReportCapture cap;
  EXPECT_FALSE(s.advance(y, 0, 1));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "SDIRK::advanceOneStep");
  EXPECT_EQ(y(1), 1.0); // the last good state
}

// A relay y' = -1e6 sign(y): every stage solve at the minimum step overshoots the switch and its
// iteration never settles, while y stays finite. The integration stops after
// maxStepsAboveTolerance such steps in a row (it crawled over the interval at 1e-5 per step, 1e5
// steps, before), with one report; a model whose failures end the run ends it once.
TEST(SDIRKIntegrator, StepsThatFailAtTheMinimumStepStopTheIntegrationOnce) {
  const auto relay = [](double, const double* y, double* f) { f[0] = y[0] > 0 ? -1e6 : 1e6; };
  FnCell cell(1, relay);
  SDIRK s;
  s.attachAndInit(&cell);
  Vec_double y = vec({1e-3});
  ReportCapture cap;
  EXPECT_FALSE(s.advance(y, 0, 1));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().location, "SDIRK::advanceOneStep");
  EXPECT_EQ(cap.last().text, "the step fails at the minimum step 1e-05 for 1000 steps in a row;\n"
                             "the integration stops at t=0.00999");
  EXPECT_EQ(s.getFailedInARow(), ODE::maxStepsAboveTolerance);
  EXPECT_TRUE(std::isfinite(y(1)));
  // Bounded work: per step at most six attempts (the proposal grows tenfold and is shortened by
  // 0.6 per attempt down to the minimum step) of one start evaluation and at most nine of the
  // failing stage solve, and the first step's shortening from the whole interval (at most 23
  // attempts of 0.6 from 1 to 1e-5).
  EXPECT_LE(s.getEvaluations(), 60L * ODE::maxStepsAboveTolerance + 10 * 23);

  FnCell ending(1, relay);
  ending.setFailureEndsRun(true);
  SDIRK e;
  e.attachAndInit(&ending);
  Vec_double z = vec({1e-3});
  cap.clear();
  EXPECT_THROW(e.advance(z, 0, 1), QvException);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  const std::string text = cap.last().text;
  EXPECT_EQ(text.substr(text.size() - 20), "; the run is stopped") << text;
}

// A step that cannot move the time (an infinite interval) stops at once instead of halving an
// infinite step for ever; a non-finite step of a model whose failures end the run ends it once.
TEST(SDIRKIntegrator, AStepThatCannotMoveTheTimeOrIsNotFiniteStopsWithOneReport) {
  FnCell decay(1, [](double, const double* y, double* f) { f[0] = -y[0]; });
  SDIRK s;
  s.attachAndInit(&decay);
  Vec_double y = vec({1.0});
  ReportCapture cap;
  EXPECT_FALSE(s.advance(y, 0, std::numeric_limits<double>::infinity()));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "the step inf does not advance the time 0;\nthe integration stops "
                             "there");
  EXPECT_EQ(y(1), 1.0);
  EXPECT_EQ(s.getEvaluations(), 0L); // no step was tried

  FnCell broken(1, [](double, const double* y, double* f) { f[0] = y[0] * y[0]; });
  broken.setFailureEndsRun(true);
  SDIRK b;
  b.attachAndInit(&broken);
  Vec_double z = vec({1e300});
  cap.clear();
  EXPECT_THROW(b.advance(z, 0, 1), QvException);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().text, "the step is not finite even at the minimum step 1e-05;\nthe "
                             "integration stops at t=0; the run is stopped");
  EXPECT_EQ(z(1), 1e300);
}
