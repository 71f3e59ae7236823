// Statistics of sample fields, finite-element and lattice alike: the two-sample example,
// closed forms of deterministic sample sequences, normal and uniform draws against their exact
// moments and against sums formed here, the names of the fields, estimates without samples and
// the refused uses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLattice.h"
#include "fdm/GridLattice.h"
#include "fem/FieldFE.h"
#include "fem/GridFETestUtil.h"
#include "stochastic/FieldStatistics.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/ProbDistr_prm.h"
#include "stochastic/RandGen.h"

namespace {

// A sample field "u" of 9 values on a 3 x 3 grid, and its statistics.
struct FEKind {
  using Expec = ExpecVarFieldFE;
  using Moments = MomentsFieldFE;
  static constexpr const char* expecClass = "ExpecVarFieldFE";
  static constexpr const char* momentsClass = "MomentsFieldFE";
  static constexpr const char* varName = "Var[u]";
  GridFE grid = gridtest::boxGrid("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  GridFE otherGrid = gridtest::boxGrid("d=2 [0,1]x[0,1] [1:2]x[1:3]");
  FieldFE sample{grid, "u"};
  FieldFE other{otherGrid, "w"};
};

struct LatticeKind {
  using Expec = ExpecVarFieldLattice;
  using Moments = MomentsFieldLattice;
  static constexpr const char* expecClass = "ExpecVarFieldLattice";
  static constexpr const char* momentsClass = "MomentsFieldLattice";
  static constexpr const char* varName = "VAR[u]";
  static Handle_GridLattice lattice(const char* text) {
    Handle_GridLattice g(new GridLattice());
    g->scan(Is(text));
    return g;
  }
  Handle_GridLattice grid = lattice("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  Handle_GridLattice otherGrid = lattice("d=2 [0,1]x[0,1] [1:2]x[1:3]");
  FieldLattice sample{*grid, "u"};
  FieldLattice other{*otherGrid, "w"};
};

template <class Kind> class FieldStatistics : public ::testing::Test {
protected:
  Kind kind;
  // Sets the sample's value i (1-based, in storage order) to v(i).
  template <class V> void setSample(V v) {
    double* p = kind.sample.values().getPtr1();
    for (int i = 1; i <= kind.sample.getNoValues(); ++i)
      p[i] = v(i);
  }
  template <class Field> static double at(Field& f, int i) { return f.values().getPtr1()[i]; }
  int size() const { return kind.sample.getNoValues(); }
};

using Kinds = ::testing::Types<FEKind, LatticeKind>;
TYPED_TEST_SUITE(FieldStatistics, Kinds);

// Two samples 0 and 2 at most points; at point 2 both 0; at point 3 samples 0 and 3e5, whose
// variance 2.25e10 is above the bound and stored as 0.
TYPED_TEST(FieldStatistics, TwoSamplesZerosAndTooLargeVariances) {
  typename TypeParam::Moments s;
  EXPECT_TRUE(s.redim(this->kind.sample));
  s.init();
  this->setSample([](int) { return 0.0; });
  s.update(this->kind.sample);
  this->setSample([](int i) { return i == 2 ? 0.0 : i == 3 ? 3e5 : 2.0; });
  s.update(this->kind.sample);
  EXPECT_EQ(s.getNoSamples(), 2);
  for (int i = 1; i <= this->size(); ++i) {
    // expectation, variance, standard deviation, skewness, kurtosis, third and fourth moment
    std::vector<double> expected = {1, 1, 1, 0, 1, 0, 1};
    if (i == 2)
      expected = {0, 0, 0, 0, 0, 0, 0};
    if (i == 3)
      expected = {1.5e5, 0, 0, 0, 0, 0, 0};
    const std::vector<double> got = {this->at(s.getExpec(), i), this->at(s.getVar(), i),
                                     this->at(s.getStDev(), i), this->at(s.getSkew(), i),
                                     this->at(s.getKurt(), i),  this->at(s.getThird(), i),
                                     this->at(s.getFourth(), i)};
    EXPECT_EQ(got, expected) << "point " << i;
  }
  EXPECT_TRUE(s.ok());
}

// Samples 0 and 2 give deviation 1; a third sample 3e5 makes the variance 2e10, above the bound:
// every statistic of the new estimate reads 0, none keeps the value of the estimate before.
TYPED_TEST(FieldStatistics, OutOfBoundsVarianceAfterAnEstimate) {
  typename TypeParam::Moments s;
  s.redim(this->kind.sample);
  s.init();
  for (double v : {0.0, 2.0}) {
    this->setSample([&](int) { return v; });
    s.update(this->kind.sample);
  }
  EXPECT_EQ(this->at(s.getStDev(), 4), 1.0);
  EXPECT_EQ(this->at(s.getKurt(), 4), 1.0);
  this->setSample([](int) { return 3e5; });
  s.update(this->kind.sample);
  for (int i = 1; i <= this->size(); ++i) {
    EXPECT_NEAR(this->at(s.getExpec(), i), 1e5 + 2.0 / 3, 1e-9) << i;
    const std::vector<double> got = {this->at(s.getVar(), i),   this->at(s.getStDev(), i),
                                     this->at(s.getSkew(), i),  this->at(s.getKurt(), i),
                                     this->at(s.getThird(), i), this->at(s.getFourth(), i)};
    EXPECT_EQ(got, std::vector<double>(6, 0.0)) << "point " << i;
  }
}

TYPED_TEST(FieldStatistics, FieldNamesAndLayout) {
  typename TypeParam::Moments s;
  EXPECT_TRUE(s.redim(this->kind.sample));
  EXPECT_FALSE(s.redim(this->kind.sample)) << "already laid out: only named";
  s.init();
  s.update(this->kind.sample);
  const std::vector<std::string> names = {
      s.getExpec().getFieldname().c_str(), s.getStDev().getFieldname().c_str(),
      s.getVar().getFieldname().c_str(),   s.getSkew().getFieldname().c_str(),
      s.getKurt().getFieldname().c_str(),  s.getThird().getFieldname().c_str(),
      s.getFourth().getFieldname().c_str()};
  EXPECT_EQ(names, (std::vector<std::string>{"E[u]", "SD[u]", TypeParam::varName, "Skew[u]",
                                             "Kurt[u]", "Third[u]", "Fourth[u]"}));
  EXPECT_EQ(s.getVar().getNoValues(), this->size());
}

// Samples x_i + k·c_i for k = 1..N: mean x_i + c_i(N+1)/2, population variance c_i²(N²−1)/12,
// skewness 0 and kurtosis 3 − 6(N²+1)/(5(N²−1)) (the discrete uniform distribution).
TYPED_TEST(FieldStatistics, ClosedFormsOfEquallySpacedSamples) {
  typename TypeParam::Moments s;
  s.redim(this->kind.sample);
  s.init();
  const int N = 50;
  auto x = [](int i) { return 0.1 * i; };
  auto c = [](int i) { return 0.5 + i; };
  for (int k = 1; k <= N; ++k) {
    this->setSample([&](int i) { return x(i) + k * c(i); });
    s.update(this->kind.sample);
  }
  const double kurt = 3 - 6.0 * (N * N + 1) / (5.0 * (N * N - 1));
  for (int i = 1; i <= this->size(); ++i) {
    const double mean = x(i) + c(i) * (N + 1) / 2.0, var = c(i) * c(i) * (N * N - 1) / 12.0;
    EXPECT_NEAR(this->at(s.getExpec(), i), mean, 1e-12 * mean) << i;
    EXPECT_NEAR(this->at(s.getVar(), i), var, 1e-10 * var) << i;
    EXPECT_NEAR(this->at(s.getStDev(), i), std::sqrt(var), 1e-10 * std::sqrt(var)) << i;
    EXPECT_NEAR(this->at(s.getSkew(), i), 0, 1e-8) << i;
    EXPECT_NEAR(this->at(s.getKurt(), i), kurt, 1e-8) << i;
    EXPECT_NEAR(this->at(s.getThird(), i), 0, 1e-8 * var * std::sqrt(var)) << i;
    EXPECT_NEAR(this->at(s.getFourth(), i), kurt * var * var, 1e-8 * var * var) << i;
  }
}

// Draws from normal (mean i, standard deviation 0.5 i) and uniform distributions at every point:
// the estimates equal the sums formed here and lie within 4 standard errors of the exact
// moments (normal: skewness 0, kurtosis 3; uniform: 0 and 1.8).
TYPED_TEST(FieldStatistics, DrawsAgainstExactMomentsAndDirectSums) {
  const int N = 20000;
  for (const char* distribution : {"Normal", "Uniform"}) {
    typename TypeParam::Moments s;
    s.redim(this->kind.sample);
    s.init();
    RandGen g("UnifRandGenKnuth", 4711);
    const int m = this->size();
    std::vector<ProbDistr_prm> prm(m + 1); // outlives the distributions bound to it
    std::vector<Handle<ProbDistr>> d(m + 1);
    for (int i = 1; i <= m; ++i) {
      const double a = i, b = 0.5 * i; // normal: mean, sd; uniform: [a, a + 2b]
      prm[i].classname = std::string(distribution) == "Normal" ? "NormalDistr" : "UniformDistr";
      prm[i].parameters.redim(2);
      prm[i].parameters(1) = a;
      prm[i].parameters(2) = std::string(distribution) == "Normal" ? b : a + 2 * b;
      d[i] = Handle<ProbDistr>(prm[i].create());
    }
    std::vector<std::vector<double>> draws(m + 1);
    for (int k = 1; k <= N; ++k) {
      this->setSample([&](int i) {
        draws[i].push_back(g.generate(*d[i]));
        return draws[i].back();
      });
      s.update(this->kind.sample);
    }
    const bool normal = std::string(distribution) == "Normal";
    for (int i = 1; i <= m; ++i) {
      // Central sums formed directly (two passes).
      double mean = 0;
      for (double v : draws[i])
        mean += v;
      mean /= N;
      double c2 = 0, c3 = 0, c4 = 0;
      for (double v : draws[i]) {
        const double e = v - mean;
        c2 += e * e;
        c3 += e * e * e;
        c4 += e * e * e * e;
      }
      c2 /= N, c3 /= N, c4 /= N;
      EXPECT_NEAR(this->at(s.getExpec(), i), mean, 1e-12 * std::abs(mean)) << distribution;
      EXPECT_NEAR(this->at(s.getVar(), i), c2, 1e-9 * c2) << distribution;
      EXPECT_NEAR(this->at(s.getThird(), i), c3, 1e-7 * c2 * std::sqrt(c2)) << distribution;
      EXPECT_NEAR(this->at(s.getFourth(), i), c4, 1e-7 * c2 * c2) << distribution;

      const double sd = d[i]->stdev(), var = sd * sd;
      const double kurt = normal ? 3 : 1.8;
      EXPECT_NEAR(this->at(s.getExpec(), i), d[i]->expec(), 4 * sd / std::sqrt(N)) << i;
      // standard error of the variance: sqrt((mu4 - var²)/N)
      EXPECT_NEAR(this->at(s.getVar(), i), var, 4 * var * std::sqrt((kurt - 1) / N)) << i;
      EXPECT_NEAR(this->at(s.getSkew(), i), 0, 4 * std::sqrt(6.0 / N)) << i;
      EXPECT_NEAR(this->at(s.getKurt(), i), kurt, 4 * std::sqrt(24.0 / N)) << i;
    }
  }
}

// Without samples every getter warns (a Moments object once from each level) and gives zeros;
// a getter computes once until the next sample.
TYPED_TEST(FieldStatistics, EstimatesWithoutSamplesAndOnlyWhenDue) {
  {
    typename TypeParam::Expec s;
    s.setResponseName("potential");
    s.redim(this->kind.sample);
    s.init();
    ReportCapture capture;
    EXPECT_EQ(this->at(s.getExpec(), 1), 0.0);
    EXPECT_EQ(this->at(s.getVar(), 4), 0.0);
    ASSERT_EQ(capture.count(ReportCapture::WARNING), 2u);
    EXPECT_EQ(capture.last().location, std::string(TypeParam::expecClass) + ":: estimator");
    EXPECT_EQ(capture.last().text,
              "No samples were obtained for \"potential\",                \nhave you remembered "
              "to call updateEstimators INSIDE the                \ntimeLoop or the "
              "updateDataStructures function?");
    EXPECT_EQ(capture.reports().size(), 2u);
  }
  {
    typename TypeParam::Moments s;
    s.redim(this->kind.sample);
    s.init();
    ReportCapture capture;
    EXPECT_EQ(this->at(s.getKurt(), 1), 0.0);
    ASSERT_EQ(capture.count(ReportCapture::WARNING), 2u);
    EXPECT_EQ(capture.reports()[0].location, std::string(TypeParam::expecClass) + ":: estimator");
    EXPECT_EQ(capture.reports()[1].location, std::string(TypeParam::momentsClass) + ":: estimator");
    EXPECT_EQ(capture.reports().size(), 2u);
  }
  typename TypeParam::Moments s;
  s.redim(this->kind.sample);
  s.init();
  this->setSample([](int i) { return double(i); });
  s.update(this->kind.sample);
  EXPECT_EQ(this->at(s.getExpec(), 5), 5.0);
  s.getExpec().values().getPtr1()[5] = -1; // not computed again without a new sample
  EXPECT_EQ(this->at(s.getExpec(), 5), -1.0);
  EXPECT_EQ(this->at(s.getSkew(), 5), 0.0);
  s.update(this->kind.sample);
  EXPECT_EQ(this->at(s.getExpec(), 5), 5.0);
}

// Before redim, and with a sample of another layout, the statistics report and stay as they are.
TYPED_TEST(FieldStatistics, RefusedUses) {
  {
    typename TypeParam::Moments s;
    ReportCapture capture;
    s.init();
    s.update(this->kind.sample);
    s.estimator();
    EXPECT_EQ(capture.count(ReportCapture::ERROR), 3u);
    EXPECT_EQ(capture.reports()[0].location, std::string(TypeParam::expecClass) + "::init");
    EXPECT_EQ(capture.reports()[1].location, std::string(TypeParam::momentsClass) + "::update");
    EXPECT_EQ(capture.reports().size(), 3u);
    EXPECT_EQ(s.getNoSamples(), 0);
  }
  typename TypeParam::Expec s;
  s.redim(this->kind.sample);
  s.init();
  ReportCapture capture;
  s.update(this->kind.other);
  ASSERT_EQ(capture.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(capture.last().text, "the sample field \"w\" has 6 values, the statistics fields 9; "
                                 "the sample is not counted");
  EXPECT_EQ(s.getNoSamples(), 0);
}

} // namespace

// An array of three estimators: one entry estimates, the array's memory is counted under its own
// class, and freeing the array releases the entry's fields.
TEST(FieldStatisticsArrays, MomentsFieldFEArray) {
  FEKind kind;
  const long long arrays = VecSimplest_MomentsFieldFE::narrays;
  const long long freed = VecSimplest_MomentsFieldFE::narrays_dealloc;
  const long long bytes = VecSimplest_MomentsFieldFE::nbytes;
  const long long freedBytes = VecSimplest_MomentsFieldFE::nbytes_dealloc;
  const long long otherArrays = VecSimplest_ExpecVarFieldFE::narrays;
  VecSimplest_MomentsFieldFE stats(3);
  EXPECT_EQ(VecSimplest_MomentsFieldFE::narrays, arrays + 1);
  EXPECT_EQ(VecSimplest_MomentsFieldFE::nbytes,
            bytes + 3 * static_cast<long long>(sizeof(MomentsFieldFE)));
  EXPECT_EQ(VecSimplest_ExpecVarFieldFE::narrays, otherArrays) << "each class counts its own";
  MomentsFieldFE& s = stats(2);
  s.redim(kind.sample);
  s.init();
  for (double v : {1.0, 2.0, 3.0}) {
    kind.sample.fill(v);
    s.update(kind.sample);
  }
  EXPECT_DOUBLE_EQ(s.getExpec().values()(5), 2);
  EXPECT_DOUBLE_EQ(s.getVar().values()(5), 2.0 / 3);
  EXPECT_EQ(stats(1).getNoSamples(), 0);
  const Handle<FieldFE> kurtosis(s.getKurt());
  EXPECT_EQ(kurtosis->getNoRefs(), 2);
  stats.deallocate();
  EXPECT_EQ(stats.size(), 0);
  EXPECT_EQ(VecSimplest_MomentsFieldFE::narrays_dealloc, freed + 1);
  EXPECT_EQ(VecSimplest_MomentsFieldFE::nbytes_dealloc,
            freedBytes + 3 * static_cast<long long>(sizeof(MomentsFieldFE)));
  EXPECT_EQ(kurtosis->getNoRefs(), 1) << "the entry let go of its fields";
  ReportCapture capture;
  EXPECT_FALSE(stats.indexOk(1, nullptr));
  EXPECT_EQ(capture.last().location, "vector (type MomentsFieldFE) index check ");
}

// The names of the statistics and distribution arrays in class names and messages.
TEST(FieldStatisticsArrays, TypeNames) {
  EXPECT_STREQ(typeName<ExpecVarFieldFE>(), "ExpecVarFieldFE");
  EXPECT_STREQ(typeName<ExpecVarFieldLattice>(), "ExpecVarFieldLattice");
  EXPECT_STREQ(typeName<MomentsFieldFE>(), "MomentsFieldFE");
  EXPECT_STREQ(typeName<MomentsFieldLattice>(), "MomentsFieldLattice");
  EXPECT_STREQ(typeName<Handle_ProbDistr>(), "Handle_ProbDistr");
}

// An array of distribution handles: an entry made by a parameter object is deleted with the
// array, and the array's memory is counted in its own class.
TEST(FieldStatisticsArrays, ProbDistrHandles) {
  ProbDistr_prm prm;
  prm.classname = "NormalDistr";
  prm.parameters.redim(2);
  prm.parameters(1) = 1;
  prm.parameters(2) = 2;
  const long long arrays = VecSimplest_Handle_ProbDistr::narrays;
  const long long freed = VecSimplest_Handle_ProbDistr::narrays_dealloc;
  Handle_ProbDistr kept;
  {
    VecSimplest_Handle_ProbDistr d(2);
    EXPECT_EQ(VecSimplest_Handle_ProbDistr::narrays, arrays + 1);
    EXPECT_FALSE(d(1).ok());
    d(1) = Handle_ProbDistr(prm.create());
    EXPECT_EQ(d(1)->stdev(), 2);
    kept = d(1);
    EXPECT_EQ(kept->getNoRefs(), 2);
  }
  EXPECT_EQ(VecSimplest_Handle_ProbDistr::narrays_dealloc, freed + 1);
  EXPECT_EQ(kept->getNoRefs(), 1);
}
