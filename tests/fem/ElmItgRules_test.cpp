// Integration rules: exactness degrees measured on monomials against their exact integrals,
// reference measures, and when a rule is (re)made.
#include "fem/ElmItgRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ElmDefTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"

namespace {

// Computed in double because measuredDegree can ask for degree 25, where the tetrahedron formula
// needs 28!, far beyond a 64-bit integer. The loop starts at 2, so 0! and 1! both give 1.
double factorial(int n) {
  double f = 1;
  for (int i = 2; i <= n; ++i)
    f *= i;
  return f;
}

// The rule's value for the monomial x^e1 y^e2 z^e3.
double apply(const VecSimple_Ptv_double& p, const VecSimple_double& w, const int e[3]) {
  double s = 0;
  // Points and weights are indexed from 1 and paired by index. Only the p(i).n coordinates a point
  // has are used, so exponents in e beyond that dimension are ignored. A zero coordinate with
  // exponent 0 contributes the factor 1, which the constant monomial relies on.
  for (int i = 1; i <= p.size(); ++i) {
    double v = w(i);
    for (int d = 1; d <= p(i).n; ++d)
      v *= std::pow(p(i)(d), e[d - 1]);
    s += v;
  }
  return s;
}

// Exact integrals over the reference interval, triangle and tetrahedron.
double interval(int k) {
  // Odd powers cancel over [-1,1]; even ones give 2/(k+1), for example 2/3 for x^2.
  return k % 2 ? 0.0 : 2.0 / (k + 1);
}
double triangle(int a, int b) {
  // With a = b = 0 this is 1/2, the area of the triangle; x*y gives 1/4! = 1/24.
  return factorial(a) * factorial(b) / factorial(a + b + 2);
}
double tetrahedron(int a, int b, int c) {
  // With all exponents 0 this is 1/3! = 1/6, the volume of the tetrahedron.
  return factorial(a) * factorial(b) * factorial(c) / factorial(a + b + c + 3);
}

// The highest total degree up to which every monomial is integrated to within tol.
template <class Exact>
int measuredDegree(const VecSimple_Ptv_double& p, const VecSimple_double& w, int dims, Exact exact,
                   double tol = 1e-13) {
  // Degrees are tried in ascending order and the first monomial that misses ends the search, so
  // the result is one less than the failing degree, and -1 if even the constant is wrong. A result
  // of 25 means only that no failure was found up to the cap.
  for (int deg = 0; deg <= 25; ++deg) {
    for (int a = 0; a <= deg; ++a)
      for (int b = 0; b <= (dims > 1 ? deg - a : 0); ++b) {
        const int c = dims > 2 ? deg - a - b : 0;
        // Only monomials of total degree exactly deg are wanted, since lower ones passed in
        // earlier rounds. In one dimension that leaves a = deg; in three, c already takes up the
        // remainder.
        if (dims == 1 && a != deg)
          continue;
        if (dims == 2 && a + b != deg)
          continue;
        const int e[3] = {a, b, c};
        // The tolerance is absolute, so a rule whose error falls below tol counts as exact for
        // that monomial.
        if (std::fabs(apply(p, w, e) - exact(a, b, c)) > tol)
          return deg - 1;
      }
  }
  return 25;
}

} // namespace

TEST(ElmItgRules, GaussIntervalRulesAreExactToDegree2nMinus1) {
  ReportCapture cap;
  for (int n = 1; n <= 10; ++n) {
    VecSimple_Ptv_double p;
    VecSimple_double w;
    ElmItgRules::rulesInterval(p, w, GAUSS_POINTS, n);
    ASSERT_EQ(p.size(), n);
    // The points must also come in strictly ascending order, which a degree check alone would not
    // notice.
    for (int i = 2; i <= n; ++i)
      EXPECT_LT(p(i - 1)(1), p(i)(1));
    EXPECT_EQ(measuredDegree(p, w, 1, [](int a, int, int) { return interval(a); }), 2 * n - 1)
        << n << " points";
  }
  VecSimple_Ptv_double p;
  VecSimple_double w;
  ElmItgRules::rulesInterval(p, w, GAUSS_POINTS, 2);
  // Abscissas are compared exactly, which pins the tabulated 15-digit constants; the weights below
  // are allowed a rounding error.
  EXPECT_EQ(p(2)(1), 0.577350269189626);
  ElmItgRules::rulesInterval(p, w, GAUSS_POINTS, 3);
  EXPECT_EQ(p(3)(1), 0.774596669241483);
  EXPECT_NEAR(w(2), 0.888888888888889, 1.5e-15);
  EXPECT_NEAR(w(1), 0.555555555555556, 1.5e-15);
  // One midpoint and the two end points both reach degree 1; the three-point Simpson rule reaches
  // 3, as symmetry cancels the cubic term.
  const struct { int n, degree; } nodal[] = {{1, 1}, {2, 1}, {3, 3}};
  for (const auto& c : nodal) {
    ElmItgRules::rulesInterval(p, w, NODAL_POINTS, c.n);
    EXPECT_EQ(measuredDegree(
                  p, w, 1, [](int a, int, int) { return interval(a); }, 1e-12),
              c.degree);
  }
  EXPECT_TRUE(cap.empty());
  ElmItgRules::rulesInterval(p, w, GAUSS_POINTS, 11);
  EXPECT_EQ(cap.last().text, "gauss rules of order 11 not implemented");
}

TEST(ElmItgRules, SimplexRulesAreExactToTheirDegree) {
  ReportCapture cap;
  // Equality is required, so a rule that integrates more than degree k fails here just as one that
  // integrates less.
  for (int k = 1; k <= 5; ++k) {
    VecSimple_Ptv_double p;
    VecSimple_double w;
    ElmItgRules::rulesTriangle(p, w, GAUSS_POINTS, k);
    EXPECT_EQ(measuredDegree(
                  p, w, 2, [](int a, int b, int) { return triangle(a, b); }, 1e-12),
              k)
        << "triangle rule " << k;
  }
  for (int k = 1; k <= 3; ++k) {
    VecSimple_Ptv_double p;
    VecSimple_double w;
    ElmItgRules::rulesTetrahedra(p, w, GAUSS_POINTS, k);
    EXPECT_EQ(measuredDegree(
                  p, w, 3, [](int a, int b, int c) { return tetrahedron(a, b, c); }, 1e-12),
              k)
        << "tetrahedron rule " << k;
  }
  VecSimple_Ptv_double p;
  VecSimple_double w;
  ElmItgRules::rulesTriangle(p, w, NODAL_POINTS, 2);
  EXPECT_EQ(measuredDegree(p, w, 2, [](int a, int b, int) { return triangle(a, b); }), 1);
  ElmItgRules::rulesTetrahedra(p, w, NODAL_POINTS, 2);
  EXPECT_EQ(measuredDegree(p, w, 3, [](int a, int b, int c) { return tetrahedron(a, b, c); }), 1);
  EXPECT_TRUE(cap.empty());
  for (int twice = 0; twice < 2; ++twice)
    ElmItgRules::rulesTriangle(p, w, NODAL_POINTS, 3);
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 2u); // every time it is made
  // The warning does not stop the rule from being filled in.
  EXPECT_EQ(p.size(), 6);
}

TEST(ElmItgRules, RulesOfElementsCoverTheirReferenceDomains) {
  ReportCapture cap;
  const struct {
    // Factories let each case build its own element, which the loop then owns and deletes.
    std::function<ElmDef*()> make;
    int points;
    double measure;
  } cases[] = {
      {[] { return new ElmB2n1D; }, 2, 2},       {[] { return new ElmB9n2D; }, 9, 4},
      {[] { return new ElmB8n3D; }, 8, 8},       {[] { return new ElmB27n3D; }, 27, 8},
      {[] { return new ElmT3n2D; }, 3, 0.5},     {[] { return new ElmT6n2D; }, 4, 0.5},
      {[] { return new ElmT4n3D; }, 4, 1.0 / 6}, {[] { return new ElmT10n3D; }, 5, 1.0 / 6},
      {[] { return new ElmBT6n3D; }, 6, 1.0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ElmDef> e(c.make());
    SCOPED_TRACE(e->getInfo());
    ElmItgRules r;
    EXPECT_TRUE(r.refill(*e));
    EXPECT_EQ(r.getNoPoints(), c.points);
    // The weights sum to the rule's integral of 1, hence the measure of the domain: 2^d for the
    // boxes, and 0.5 * 2 = 1 for the prism.
    double sum = 0;
    for (int i = 1; i <= r.getNoPoints(); ++i)
      sum += r.weight(i);
    EXPECT_NEAR(sum, c.measure, 1e-13); // weights hold 15 digits
    EXPECT_EQ(r.getNoSpaceDim(), e->getNoSpaceDim());
  }
  // The prism rule: triangle times interval, exact for x^a y^b z^c with a + b <= 2, c <= 3.
  ElmBT6n3D prism;
  ElmItgRules r;
  r.refill(prism);
  for (int a = 0; a <= 2; ++a)
    for (int b = 0; a + b <= 2; ++b)
      for (int c = 0; c <= 3; ++c) {
        const int e[3] = {a, b, c};
        // The exact value factors in the same way, for example 1/2 * 2/3 = 1/3 for z^2.
        EXPECT_NEAR(apply(r.getPoints(), r.getWeights(), e), triangle(a, b) * interval(c), 1e-14);
      }
  EXPECT_TRUE(cap.empty());
}

TEST(ElmItgRules, WhenARuleIsMade) {
  ReportCapture cap;
  ElmB9n2D b9;
  ElmItgRules r;
  EXPECT_TRUE(r.refill(b9));
  // The same element again leaves the rule as it is, and refill reports that by returning false.
  EXPECT_FALSE(r.refill(b9));
  EXPECT_EQ(r.point(1)(1), -0.774596669241483);
  EXPECT_EQ(r.point(1)(2), -0.774596669241483);
  // Point 2 differs from point 1 in the first coordinate only, so that coordinate runs fastest in
  // the numbering.
  EXPECT_EQ(r.point(2)(1), 0.0);
  EXPECT_EQ(r.point(2)(2), -0.774596669241483);
  EXPECT_NEAR(r.weight(1), 0.555555555555556 * 0.555555555555556, 1e-15);
  ElmItgRules same;
  same.refill(b9);
  EXPECT_TRUE(r == same);
  ElmB4n2D b4;
  ElmItgRules four;
  four.refill(b4);
  EXPECT_TRUE(four != r);
  // Changing the point type makes the present rule stale, so the next refill remakes it even for
  // the same element.
  r.setPointType(NODAL_POINTS);
  EXPECT_TRUE(r.refill(b9));
  EXPECT_EQ(r.weight(1), 0.33333333333333 * 0.33333333333333);

  // A rule set by hand is replaced at the next refill unless refills are ignored.
  VecSimple_Ptv_double p(1);
  VecSimple_double w(1);
  p(1) = Ptv0ddouble(0.1, 0.2);
  w(1) = 4;
  r.setPointsAndWeights(p, w);
  EXPECT_EQ(r.getNoPoints(), 1);
  EXPECT_TRUE(r.refill(b9));
  EXPECT_EQ(r.getNoPoints(), 9);
  r.setPointsAndWeights(p, w);
  r.ignoreRefill();
  EXPECT_FALSE(r.refill(b9));
  EXPECT_EQ(r.getNoPoints(), 1);
  EXPECT_TRUE(cap.empty());
  VecSimple_double two(2);
  // One point against two weights is reported, and the one-point rule set before stays in place.
  r.setPointsAndWeights(p, two);
  EXPECT_EQ(cap.last().location, "ElmItgRules::setPointsAndWeights");
  EXPECT_EQ(r.getNoPoints(), 1);
  cap.clear();

  // The relative order is added to the element's own: 2 - 2 = 0 points per direction, which has no
  // Gauss rule. The search covers all reports, so others may accompany this one.
  ElmItgRules low(GAUSS_POINTS, -2);
  low.refill(b4);
  EXPECT_TRUE(std::any_of(cap.reports().begin(), cap.reports().end(), [](const auto& x) {
    return x.text == "gauss rules of order 0 not implemented";
  }));
}

TEST(ElmItgRules, Print) {
  ReportCapture cap;
  ElmB2n1D e;
  ElmItgRules r;
  r.refill(e);
  EXPECT_EQ(qvtest::printed(r),
            "\nElmItgRules: integration_points_type = GAUSS_POINTS\nrelative order = (0), total "
            "order = (2)\nNo of space dimensions = 1\n  Point no.  1, coord:  -0.5774  weight: "
            "1\n  Point no.  2, coord:   0.5774  weight: 1\n\n");
  EXPECT_TRUE(cap.empty());
}
