// Running statistics against a two-pass computation over the same samples, their edge cases
// and their one-line reports.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "stochastic/EmpiricalStatistics.h"
#include "stochastic/UnifRandGen.h"

namespace {

// What a statistic's printResults writes.
template <class Statistic> std::string printedResults(Statistic& s) {
  return qvtest::written([&](Os& os) { s.printResults(os); });
}

struct TwoPass {
  double mean = 0, var = 0, skew = 0, kurt = 0;
};

// Mean, unbiased variance s^2, skewness (third central moment over s^3) and the kurtosis
// figure of the running estimator: (m4 - 4 E m3 + 6 E^2 s^2 + 3 E^4) / s^4 with plain means m3, m4.
TwoPass twoPass(const std::vector<double>& x) {
  TwoPass r;
  const double n = double(x.size());
  for (double v : x)
    r.mean += v / n;
  double c2 = 0, c3 = 0, m3 = 0, m4 = 0;
  for (double v : x) {
    const double d = v - r.mean;
    c2 += d * d;
    c3 += d * d * d / n;
    m3 += v * v * v / n;
    m4 += v * v * v * v / n;
  }
  r.var = c2 / (n - 1);
  const double E = r.mean;
  r.skew = c3 / std::pow(r.var, 1.5);
  r.kurt = (m4 - 4 * E * m3 + 6 * E * E * r.var + 3 * E * E * E * E) / (r.var * r.var);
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
  // Symmetric samples have skewness 0.
  EXPECT_DOUBLE_EQ(m.getSkewness(), 0);
  EXPECT_DOUBLE_EQ(m.getKurtosis(), 26.0 / 3);
  EXPECT_DOUBLE_EQ(m.getExpectation(), 2);
  EXPECT_DOUBLE_EQ(m.getVariance(), 1);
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
            "v,       3 samples E=   2.00  SD=   1.00  SK=   0.00  KU=   8.67\n");

  Extremes ex;
  ex.setResponseName("w");
  for (double v : {-1.0, 5.0, 2.0})
    ex.update(v);
  EXPECT_EQ(printedResults(ex), "w,       3 samples E=2, SD=3, min=-1, max=5\n");
  ex.init();
  EXPECT_EQ(ex.getMin(), 1e30);
  EXPECT_EQ(ex.getNoSamples(), 0);
}
