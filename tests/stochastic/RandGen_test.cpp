// Normal numbers and draws from the distributions: the Box-Muller pair from known uniform
// numbers, and sample moments and Kolmogorov-Smirnov statistics of a million draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "stochastic/NormalCdf.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/ProbDistr_prm.h"
#include "stochastic/RandGen.h"

TEST(RandGen, BoxMullerPairFromKnownUniforms) {
  RandGen::restartBoxMuller();
  RandGen g("UnifRandGenSimple", 0);
  // The simple generator from seed 0: x <- (8121 x + 28411) mod 134456.
  std::vector<double> u;
  for (long x = 0, k = 0; k < 4; ++k) {
    x = (8121 * x + 28411) % 134456;
    u.push_back(double(x) / 134456);
  }
  const double r1 = std::sqrt(-2 * std::log(u[0])), r2 = std::sqrt(-2 * std::log(u[2]));
  EXPECT_DOUBLE_EQ(g.gaussian(BOX_MULLER), r1 * std::cos(6.283185308 * u[1]));
  EXPECT_DOUBLE_EQ(g.gaussian(BOX_MULLER), r1 * std::sin(6.283185308 * u[1]));
  // The third call draws a new pair: the second pair's first member.
  EXPECT_DOUBLE_EQ(g.gaussian(BOX_MULLER), r2 * std::cos(6.283185308 * u[3]));
  // A pair begun by one object is finished by another.
  RandGen other("UnifRandGenSimple", 5);
  EXPECT_DOUBLE_EQ(other.gaussian(BOX_MULLER), r2 * std::sin(6.283185308 * u[3]));
  RandGen::restartBoxMuller();
}

TEST(RandGen, CumulativeInverseAndUnknownMethod) {
  RandGen g("UnifRandGenSimple", 0);
  EXPECT_EQ(g.gaussian(CUMULATIVE_INVERSE), NormalDistr::cumInv(28411.0 / 134456.0));
  ReportCapture capture;
  EXPECT_EQ(g.gaussian(static_cast<ProbabilityTrans_type>(3)), -99999);
  EXPECT_EQ(capture.last().location, "RandGen::gaussian");
  EXPECT_EQ(capture.last().text, "method=3 is not impl.");
  // No uniform number was used: the next is the simple generator's second.
  EXPECT_EQ(g.uniform(), double((8121L * 28411 + 28411) % 134456) / 134456);
}

using stochtest::Phi;

namespace {

constexpr int draws = 1000000;

// Sample mean and variance within 4 standard errors of the exact moments (the variance's
// standard error from the sample's fourth central moment), and the Kolmogorov-Smirnov
// statistic below its 1 % critical value 1.628/sqrt(n) against the exact F.
template <class Draw, class Cdf>
void checkSample(const char* what, Draw draw, Cdf cdf, double mean, double sd) {
  std::vector<double> x(draws);
  double s = 0;
  for (double& v : x) {
    v = draw();
    s += v;
  }
  const double m = s / draws;
  double m2 = 0, m4 = 0;
  for (double v : x) {
    const double d = v - m;
    m2 += d * d;
    m4 += d * d * d * d;
  }
  const double var = m2 / (draws - 1);
  m4 /= draws;
  EXPECT_NEAR(m, mean, 4 * sd / std::sqrt(double(draws))) << what;
  EXPECT_NEAR(var, sd * sd, 4 * std::sqrt((m4 - var * var) / draws)) << what;
  std::sort(x.data(), x.data() + x.size()); // on pointers: this file compiles unoptimized
  double ks = 0;
  for (int i = 0; i < draws; ++i) {
    const double F = cdf(x[i]);
    ks = std::max({ks, F - double(i) / draws, double(i + 1) / draws - F});
  }
  EXPECT_LT(ks, 1.628 / std::sqrt(double(draws))) << what;
}

} // namespace

TEST(RandGen, GaussianSamples) {
  RandGen::restartBoxMuller();
  for (ProbabilityTrans_type method : {CUMULATIVE_INVERSE, BOX_MULLER}) {
    RandGen g("UnifRandGenKnuth", 20261214);
    checkSample(
        method == BOX_MULLER ? "Box-Muller" : "cumulative inverse",
        [&] { return g.gaussian(method); }, Phi, 0, 1);
  }
}

TEST(RandGen, DistributionSamples) {
  const double E = 2, SD = 0.5;
  const double sigma = std::sqrt(std::log(1 + (SD / E) * (SD / E)));
  const double mu = std::log(E) - sigma * sigma / 2;
  struct Case {
    const char* text;
    double mean, sd;
    double (*cdf)(double);
  };
  static double lnMu, lnSigma;
  lnMu = mu;
  lnSigma = sigma;
  const Case cases[] = {
      {"Uniform(-1,3)", 1, 4 / std::sqrt(12.0),
       [](double x) { return std::clamp((x + 1) / 4, 0.0, 1.0); }},
      {"Normal(10,3)", 10, 3, [](double x) { return Phi((x - 10) / 3); }},
      {"LogNormal(2,0.5)", E, SD,
       [](double x) { return x <= 0 ? 0.0 : Phi((std::log(x) - lnMu) / lnSigma); }},
  };
  for (const Case& c : cases) {
    ProbDistr_prm p;
    p.scan(Is(new Is_String(String(c.text))));
    Handle<ProbDistr> d(p.create());
    RandGen g("UnifRandGenKnuth", 1234567);
    checkSample(
        c.text, [&] { return g.generate(*d); }, c.cdf, c.mean, c.sd);
  }
  ProbDistr_prm p;
  p.scan(Is(new Is_String(String("Determ(7)"))));
  Handle<ProbDistr> d(p.create());
  RandGen g("UnifRandGenKnuth", 3);
  for (int k = 0; k < 1000; ++k)
    ASSERT_EQ(g.generate(*d), 7);
}
