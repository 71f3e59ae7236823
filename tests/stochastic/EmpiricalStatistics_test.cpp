// Running statistics against a two-pass computation over the same samples, their edge cases
// and their one-line reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "stochastic/EmpiricalStatistics.h"
#include "stochastic/RandGen.h"
#include "stochastic/UnifRandGen.h"

namespace {

// What a statistic's printResults writes.
template <class Statistic> std::string printedResults(Statistic& s) {
  return qvtest::written([&](Os& os) { s.printResults(os); });
}

struct TwoPass {
  double mean = 0, var = 0, skew = 0, kurt = 0;
};

// Mean, unbiased variance s^2, skewness and kurtosis (the third and fourth moments about the
// mean, averaged over the samples, over s^3 and s^4), each moment from the deviations of the mean.
TwoPass twoPass(const std::vector<double>& x) {
  TwoPass r;
  const double n = double(x.size());
  for (double v : x)
    r.mean += v / n;
  double c2 = 0, c3 = 0, c4 = 0;
  for (double v : x) {
    const double d = v - r.mean;
    c2 += d * d;
    c3 += d * d * d / n;
    c4 += d * d * d * d / n;
  }
  r.var = c2 / (n - 1);
  r.skew = c3 / std::pow(r.var, 1.5);
  r.kurt = c4 / (r.var * r.var);
  return r;
}

std::vector<double> samples(int n) {
  UnifRandGenKnuth g(99);
  std::vector<double> x;
  for (int k = 0; k < n; ++k) {
    const double u = g.draw();
    x.push_back(3 + 2 * u * u * u); // skewed
  }
  return x;
}

} // namespace

TEST(EmpiricalStatistics, AgainstTwoPass) {
  const std::vector<double> x = samples(5000);
  const TwoPass ref = twoPass(x);
  ExpecVar ev;
  Moments mo;
  Extremes ex;
  for (double v : x) {
    ev.update(v);
    mo.update(v);
    ex.update(v);
  }
  ev.estimator();
  EXPECT_NEAR(ev.getExpectation(), ref.mean, 1e-12);
  EXPECT_NEAR(ev.getVariance(), ref.var, 1e-9 * ref.var);
  EXPECT_NEAR(mo.getSkewness(), ref.skew, 1e-6);
  EXPECT_NEAR(mo.getKurtosis(), ref.kurt, 1e-6 * std::fabs(ref.kurt));
  EXPECT_GT(mo.getSkewness(), 0.5); // u^3 leans to the left end
  EXPECT_EQ(ex.getMin(), *std::min_element(x.begin(), x.end()));
  EXPECT_EQ(ex.getMax(), *std::max_element(x.begin(), x.end()));
  EXPECT_EQ(ex.getNoSamples(), 5000);
}

TEST(EmpiricalStatistics, OneTwoThree) {
  Moments m;
  for (double v : {1.0, 2.0, 3.0})
    m.update(v);
  // Symmetric samples have skewness 0; the fourth moment about 2 is (1 + 0 + 1)/3 and the
  // unbiased variance 1.
  EXPECT_DOUBLE_EQ(m.getSkewness(), 0);
  EXPECT_NEAR(m.getKurtosis(), 2.0 / 3, 1e-14);
  EXPECT_DOUBLE_EQ(m.getExpectation(), 2);
  EXPECT_DOUBLE_EQ(m.getVariance(), 1);
}

TEST(EmpiricalStatistics, SkewedSamplesAwayFromZero) {
  // Samples 10, 10, 10, 14: mean 11, unbiased variance 12/3 = 4, moments about the mean
  // (-3 + 27)/4 = 6 and (3 + 81)/4 = 21.
  Moments m;
  for (double v : {10.0, 10.0, 10.0, 14.0})
    m.update(v);
  const double var = 4;
  EXPECT_NEAR(m.getSkewness(), 6 / std::pow(var, 1.5), 1e-12);
  EXPECT_NEAR(m.getKurtosis(), 21 / (var * var), 1e-12);
}

TEST(EmpiricalStatistics, GaussianSample) {
  // 10^5 draws of 5 + 2 g, g standard normal: skewness 0 and kurtosis 3 within five standard
  // errors (sqrt(6/n) = 0.0077 and sqrt(24/n) = 0.0155).
  RandGen::restartBoxMuller();
  RandGen g("UnifRandGenKnuth", 4711);
  Moments m;
  const int n = 100000;
  for (int k = 0; k < n; ++k)
    m.update(5 + 2 * g.gaussian(BOX_MULLER));
  m.estimator();
  EXPECT_NEAR(m.getExpectation(), 5, 5 * 2 / std::sqrt(double(n)));
  EXPECT_NEAR(m.getVariance(), 4, 5 * 4 * std::sqrt(2.0 / n));
  EXPECT_NEAR(m.getSkewness(), 0, 5 * std::sqrt(6.0 / n));
  EXPECT_NEAR(m.getKurtosis(), 3, 5 * std::sqrt(24.0 / n));
}

TEST(EmpiricalStatistics, OneSampleAndEqualSamples) {
  ExpecVar ev;
  ev.setResponseName("u");
  ev.update(4.5);
  EXPECT_EQ(printedResults(ev), "u,       1 samples\n  E=4.5, SD=0\n");

  Moments m;
  m.update(4.5);
  m.estimator();
  EXPECT_EQ(m.getExpectation(), 0); // not formed before the second sample
  for (int k = 0; k < 9; ++k)
    m.update(0.1);
  Moments same;
  for (int k = 0; k < 10; ++k)
    same.update(0.1);
  EXPECT_EQ(same.getSkewness(), 0);
  EXPECT_EQ(same.getKurtosis(), 0);
  EXPECT_NEAR(same.getVariance(), 0, 1e-15);
}

TEST(EmpiricalStatistics, Reports) {
  {
    ReportCapture capture;
    ExpecVar ev;
    EXPECT_EQ(printedResults(ev), "Statistic without name,       0 samples\n");
    ASSERT_EQ(capture.count(ReportCapture::ERROR), 1u);
    EXPECT_EQ(capture.last().location, "ExpecVar::estimator");
    EXPECT_EQ(capture.last().text, "no samples (calls to update), hence no expecation or "
                                   "standard\ndeviation can be computed.");
  }
  Moments m;
  m.setResponseName("v");
  for (double v : {1.0, 2.0, 3.0})
    m.update(v);
  EXPECT_EQ(printedResults(m),
            "v,       3 samples E=   2.00  SD=   1.00  SK=   0.00  KU=   0.67\n");

  Extremes ex;
  ex.setResponseName("w");
  for (double v : {-1.0, 5.0, 2.0})
    ex.update(v);
  EXPECT_EQ(printedResults(ex), "w,       3 samples E=2, SD=3, min=-1, max=5\n");
  ex.init();
  EXPECT_EQ(ex.getMin(), 1e30);
  EXPECT_EQ(ex.getNoSamples(), 0);
}
