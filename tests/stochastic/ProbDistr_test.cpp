// The distributions against closed forms: uniform exactly, the normal approximations within
// their published error bounds, the log-normal through its normal logarithm.
#include <gtest/gtest.h>

#include <cmath>

#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/ReportCapture.h"
#include "stochastic/NormalCdf.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/ProbDistr_prm.h"

using stochtest::Phi;

namespace {

// Its exact inverse, by bisection.
double PhiInv(double u) {
  // Keeps Phi(lo) < u <= Phi(hi) for u above 0 and up to 1: in double arithmetic Phi(-40) is 0 and
  // Phi(40) is 1. Each step halves the interval of length 80, so 200 steps go on until lo and hi
  // can get no closer, at any u used here.
  double lo = -40, hi = 40;
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2;
    (Phi(mid) < u ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// Fills the object directly instead of through scan(), so neither the count nor the values are
// checked and the name stays as passed until create() is called.
ProbDistr_prm distr(const char* name, std::initializer_list<double> pars) {
  ProbDistr_prm p;
  p.classname = name;
  // The length has to be set before the entries are assigned, and they count from 1.
  p.parameters.redim(int(pars.size()));
  int i = 1;
  for (double v : pars)
    p.parameters(i++) = v;
  return p;
}

} // namespace

TEST(NormalDistr, ApproximationsWithinTheirErrorBounds) {
  // |error| < 7.5e-8 for the cumulative function, < 4.5e-4 for its inverse.
  for (double x = -6; x <= 6; x += 0.125)
    ASSERT_NEAR(NormalDistr::cum(x), Phi(x), 7.5e-8) << x;
  for (double u : {1e-9, 1e-4, 0.01, 0.05, 0.2, 0.5, 0.7, 0.95, 0.999, 1 - 1e-7})
    ASSERT_NEAR(NormalDistr::cumInv(u), PhiInv(u), 4.5e-4) << u;
  // The tolerance is smaller than the distance from the exact 0.5, so this pins the
  // approximation's own value. The same holds for cumInv(0.5) below, which is not quite 0.
  EXPECT_NEAR(NormalDistr::cum(0), 0.5000000005, 1e-10);
  EXPECT_NEAR(NormalDistr::cum(1), 0.8413447, 1e-7);
  EXPECT_NEAR(NormalDistr::cumInv(0.5), -1.01e-7, 0.01e-7);
  EXPECT_NEAR(NormalDistr::cumInv(0.95), 1.6452, 1e-4);
  EXPECT_DOUBLE_EQ(NormalDistr::density(0), 1 / std::sqrt(2 * M_PI));
}

TEST(NormalDistr, ShiftedAndScaled) {
  ProbDistr_prm p = distr("NormalDistr", {1.5, 2});
  Handle<ProbDistr> d(p.create());
  EXPECT_NEAR(d->f(1.5), 0.19947114020071635, 1e-15);
  // 3.5 lies one deviation above the mean, (3.5 - 1.5) / 2 = 1, hence exp(-0.5) here and Phi(1)
  // below.
  EXPECT_NEAR(d->f(3.5), std::exp(-0.5) / (2 * std::sqrt(2 * M_PI)), 1e-15);
  EXPECT_NEAR(d->F(3.5), Phi(1), 7.5e-8);
  // The deviation 2 multiplies the error of the standard inverse too, so the bound doubles.
  EXPECT_NEAR(d->Finv(0.95), 1.5 + 2 * PhiInv(0.95), 2 * 4.5e-4);
  EXPECT_EQ(d->expec(), 1.5);
  EXPECT_EQ(d->stdev(), 2);
  ProbDistr_prm q = distr("NormalDistr", {0, 1});
  Handle<ProbDistr> standard(q.create());
  EXPECT_EQ(standard->f(0.3), NormalDistr::density(0.3));
}

TEST(NormalDistr, ConfidenceAndTestIntervals) {
  const Interval_double c = NormalDistr::confidence(0.05);
  EXPECT_NEAR(c.lower, -1.959964, 4.5e-4);
  EXPECT_NEAR(c.upper, 1.959964, 4.5e-4);
  // The second argument selects the side: 0 leaves the interval open below, 1 leaves it open
  // above, and another value such as 7 gives the two-sided interval of confidence(). An open end
  // is written as -1e30 or 1e30.
  const Interval_double h0 = NormalDistr::H0(0.05, 0);
  EXPECT_EQ(h0.lower, -1e30);
  EXPECT_EQ(h0.upper, NormalDistr::cumInv(0.95));
  const Interval_double h1 = NormalDistr::H0(0.05, 1);
  EXPECT_EQ(h1.lower, NormalDistr::cumInv(0.05));
  EXPECT_EQ(h1.upper, 1e30);
  EXPECT_EQ(NormalDistr::H0(0.05, 7).upper, c.upper);
}

TEST(UniformDistr, ClosedForms) {
  ProbDistr_prm p = distr("UniformDistr", {1, 3});
  Handle<ProbDistr> d(p.create());
  // The density is 1 / (3 - 1) = 0.5 with both ends included, and Finv(0.25) below is 1 + 0.25 * 2
  // = 1.5.
  EXPECT_EQ(d->f(1), 0.5);
  EXPECT_EQ(d->f(3), 0.5);
  EXPECT_EQ(d->f(3.0001), 0);
  EXPECT_EQ(d->F(2), 0.5);
  EXPECT_EQ(d->F(0), 0);
  EXPECT_EQ(d->F(4), 1);
  EXPECT_EQ(d->Finv(0.25), 1.5);
  EXPECT_EQ(d->expec(), 2);
  EXPECT_DOUBLE_EQ(d->stdev(), 2 / std::sqrt(12.0));
  EXPECT_EQ(UniformDistr::cum(1.5), 1);
  EXPECT_EQ(UniformDistr::cum(-1), 0);
  EXPECT_EQ(UniformDistr::H0(0.1, 0).upper, 0.9);
  EXPECT_EQ(UniformDistr::H0(0.1, 1).lower, 0.1);
  // The two-sided form splits 0.1 evenly, leaving 0.05 at each end.
  EXPECT_EQ(UniformDistr::H0(0.1, 2).lower, 0.05);
}

TEST(LogNormalDistr, ClosedFormsThroughTheLogarithm) {
  const double E = 2, SD = 0.5;
  // Turns the mean and deviation of the variable into those of its logarithm: (0.5/2)^2 = 0.0625
  // gives sigma of about 0.246, and mu is about 0.693 - 0.030 = 0.663.
  const double sigma = std::sqrt(std::log(1 + (SD / E) * (SD / E)));
  const double mu = std::log(E) - sigma * sigma / 2;
  ProbDistr_prm p = distr("LogNormal", {E, SD});
  Handle<ProbDistr> d(p.create());
  for (double x : {0.5, 1.0, 2.0, 3.7}) {
    const double z = (std::log(x) - mu) / sigma;
    EXPECT_NEAR(d->f(x), std::exp(-z * z / 2) / (x * sigma * std::sqrt(2 * M_PI)), 1e-14);
    EXPECT_NEAR(d->F(x), Phi(z), 7.5e-8);
  }
  // An error of 4.5e-4 in the normal inverse grows by sigma times the result, about 0.246 * 2.66,
  // to roughly 3e-4, within the tolerance.
  EXPECT_NEAR(d->Finv(0.9), std::exp(mu + sigma * PhiInv(0.9)), 1e-3);
  // The median is exp(mu) up to the inverse's error at 0.5.
  EXPECT_NEAR(d->Finv(0.5), std::exp(mu), 1e-6);
  EXPECT_EQ(d->expec(), E);
  EXPECT_EQ(d->stdev(), SD);
  const Interval_double h = LogNormalDistr::H0(0.05, 0, E, SD);
  // A log-normal variable is positive, so the open lower end is 0 and not -1e30.
  EXPECT_EQ(h.lower, 0);
  EXPECT_EQ(LogNormalDistr::H0(0.05, 1, E, SD).upper, 1e30);
}

TEST(DetermDistr, AllMassAtTheValue) {
  ProbDistr_prm p = distr("DetermDistr", {3});
  Handle<ProbDistr> d(p.create());
  // F jumps just above the value: it is still 0 at 3 itself and 1 at the next point tested. The
  // density is 0 even at 3, so the mass shows only in F and Finv.
  EXPECT_EQ(d->F(3), 0);
  EXPECT_EQ(d->F(3 + 1e-12), 1);
  EXPECT_EQ(d->f(3), 0);
  EXPECT_EQ(d->Finv(0.3), 3);
  EXPECT_EQ(d->expec(), 3);
  EXPECT_EQ(d->stdev(), 0);
  EXPECT_TRUE(d->ok(1));
  ReportCapture capture;
  EXPECT_FALSE(d->ok(2));
  EXPECT_EQ(capture.last().location, "ProbDistr::ok");
  EXPECT_EQ(
      capture.last().text,
      "The distribution \"DetermDistr\" requires 2 parameters.            \n1 were supplied.");
}
