// Moving least squares: the two polynomial bases (values in table order, derivatives against
// differences, dimensions, creation by name), fits that reproduce what the basis holds, the
// support of corner nodes, the nodal gradient of a linear field from values at integration
// points, and the reports of too few points and of a component list beyond the stored values.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DerivedTestUtil.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsFEatItgPt.h"
#include "fem/MovingLS.h"
#include "la/Mat.h"
#include "la/Vec.h"

using dertest::linear;

namespace {} // namespace

TEST(GlobalPolynSpace, ValuesInTableOrderAndDerivatives) {
  struct Case {
    const char* name;
    int nsd;
    std::vector<double> want; // at (2, 3, 5)
  };
  const Case cases[] = {
      {"MultiLinPolyn", 1, {1, 2}},
      {"MultiLinPolyn", 2, {1, 2, 3, 6}},
      {"MultiLinPolyn", 3, {1, 2, 3, 6, 5, 10, 15, 30}},
      {"QuadPolyn", 1, {1, 2, 4}},
      {"QuadPolyn", 2, {1, 2, 4, 3, 6, 9}},
      {"QuadPolyn", 3, {1, 2, 4, 3, 6, 9, 5, 10, 15, 30, 25}},
  };
  for (const Case& c : cases) {
    Handle_GlobalPolynSpace b(createGlobalPolynSpace(String(c.name)));
    Ptv0ddouble x(c.nsd);
    const double xyz[3] = {2, 3, 5};
    for (int d = 1; d <= c.nsd; ++d)
      x(d) = xyz[d - 1];
    Vec_double v;
    b->valuePt(v, x);
    ASSERT_EQ(v.size(), int(c.want.size())) << c.name << c.nsd;
    EXPECT_EQ(b->getDim(c.nsd), v.size());
    for (int j = 1; j <= v.size(); ++j)
      EXPECT_EQ(v(j), c.want[size_t(j - 1)]) << c.name << c.nsd << " " << j;
    Mat_double d;
    b->derivativePt(d, v, x);
    for (int k = 1; k <= c.nsd; ++k) {
      Ptv0ddouble xp(x), xm(x);
      xp(k) += 1e-3;
      xm(k) -= 1e-3;
      Vec_double vp, vm;
      b->valuePt(vp, xp);
      b->valuePt(vm, xm);
      for (int j = 1; j <= v.size(); ++j)
        EXPECT_NEAR(d(j, k), (vp(j) - vm(j)) / 2e-3, 1e-6) << c.name << " " << j << " " << k;
    }
  }
  const char* const* names = hierGlobalPolynSpace();
  EXPECT_STREQ(names[0], "MultiLinPolyn");
  EXPECT_STREQ(names[1], "QuadPolyn");
  EXPECT_EQ(names[2], nullptr);
  ReportCapture cap;
  QuadPolyn q;
  EXPECT_EQ(q.getDim(4), -1);
  EXPECT_EQ(cap.last().location, "QuadPolyn::getDim");
  EXPECT_THROW(createGlobalPolynSpace(String("CubicPolyn")), QvException);
  EXPECT_EQ(cap.last().location, "createGlobalPolynSpace");
  EXPECT_EQ(cap.last().text, "Classname \"CubicPolyn\" is not in GlobalPolynSpace hierarchy");
}

TEST(MovingLS, FitsReproduceWhatTheBasisHolds) {
  // Scattered points around x = (0.4, 0.3): a linear function with both bases, a quadratic one
  // with the quadratic basis; value and gradient at x.
  const double pts[9][2] = {{0.1, 0.2}, {0.7, 0.1}, {0.5, 0.6}, {0.2, 0.5}, {0.9, 0.8},
                            {0.3, 0.9}, {0.6, 0.4}, {0.8, 0.5}, {0.0, 0.0}};
  Mat_double P(9, 2);
  for (int i = 1; i <= 9; ++i)
    for (int d = 1; d <= 2; ++d)
      P(i, d) = pts[i - 1][d - 1];
  auto quad = [](double x, double y) { return 1 + x - 2 * y + 3 * x * x - x * y + 0.5 * y * y; };
  struct Case {
    const char* basis;
    bool quadratic;
  };
  for (const Case& c :
       {Case{"MultiLinPolyn", false}, Case{"QuadPolyn", false}, Case{"QuadPolyn", true}}) {
    MovingLS mls;
    mls.setBasisType(String(c.basis));
    Vec_double f(9);
    for (int i = 1; i <= 9; ++i)
      f(i) = c.quadratic ? quad(P(i, 1), P(i, 2)) : linear(P(i, 1), P(i, 2), 0);
    double u = 0;
    Ptv0ddouble grad;
    mls.value(u, grad, f, P, Ptv0ddouble(0.4, 0.3));
    ASSERT_EQ(grad.n, 2);
    if (c.quadratic) {
      EXPECT_NEAR(u, quad(0.4, 0.3), 1e-12);
      EXPECT_NEAR(grad(1), 1 + 6 * 0.4 - 0.3, 1e-11);
      EXPECT_NEAR(grad(2), -2 - 0.4 + 0.3, 1e-11);
    } else {
      EXPECT_NEAR(u, linear(0.4, 0.3, 0), 1e-12) << c.basis;
      EXPECT_NEAR(grad(1), 2, 1e-11) << c.basis;
      EXPECT_NEAR(grad(2), 3, 1e-11) << c.basis;
    }
  }
  // The weight of a point as far as the farthest point in one direction and level in the other.
  MovingLS mls;
  Vec_double f(9);
  double u;
  Ptv0ddouble g;
  mls.value(u, g, f, P, Ptv0ddouble(0.0, 0.0));
  EXPECT_NEAR(mls.weight(Ptv0ddouble(0.9, 0.0)), std::exp(-1.0), 1e-15);
}

TEST(MovingLS, CornerSupportIsEnlargedForTheMultilinearBasis) {
  GridFE g;
  asmtest::triGrid(g, 3, 3);
  FieldFE u(g, "u");
  FieldsFEatItgPt data("d");
  data.gradient(u, GAUSS_POINTS, -1, nullptr, 1.0, -99999, true);
  ASSERT_EQ(data.getNoItgPts(), 1);
  // Node 4 (the corner (1, 0)) lies in element 5 only, one point: enlarged by its neighbours.
  MovingLS mls;
  mls.setBasisType(String("MultiLinPolyn"));
  mls.initSupport(g, data);
  ASSERT_GT(mls.getNoSupportElms(4), 1);
  EXPECT_EQ(mls.getSupportElm(4, 1), 5);
  for (int k = 2; k <= mls.getNoSupportElms(4); ++k)
    EXPECT_NE(mls.getSupportElm(4, k), 5);
  // An inner node has six elements around it: enough for either basis.
  mls.setBasisType(String("QuadPolyn"));
  mls.initSupport(g, data);
  EXPECT_EQ(mls.getNoSupportElms(6), 6);
}

TEST(MovingLS, GradientOfALinearFieldAtEveryNode) {
  struct Case {
    const char* basis;
    void (*make)(GridFE&);
  };
  const Case cases[] = {
      {"MultiLinPolyn", [](GridFE& g) { asmtest::triGrid(g, 4, 3); }},
      {"QuadPolyn", [](GridFE& g) { asmtest::triGrid(g, 4, 3); }},
      {"MultiLinPolyn", [](GridFE& g) { asmtest::quadGrid(g, 3, 4); }},
      {"QuadPolyn", [](GridFE& g) { asmtest::quadGrid(g, 3, 4); }},
  };
  for (const Case& c : cases) {
    GridFE g;
    c.make(g);
    FieldFE u(g, "u");
    dertest::fillNodes(u, linear);
    FieldsFEatItgPt grad("grad");
    grad.gradient(u, GAUSS_POINTS, 0, nullptr, 1.0, -99999, true);
    FieldsFE out(g, "out");
    MovingLS mls;
    mls.setBasisType(String(c.basis));
    ReportCapture cap; // corner nodes of the triangles may hold few points for the quadratic fit
    mls.smoothFields(out, grad);
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      ASSERT_NEAR(out(1).valueNode(n), 2, 1e-9) << c.basis << " node " << n;
      ASSERT_NEAR(out(2).valueNode(n), 3, 1e-9) << c.basis << " node " << n;
    }
    for (const auto& r : cap.reports())
      EXPECT_EQ(r.location, "MovingLS::value") << r.text;
  }
}

TEST(MovingLS, TooFewPointsAndComponentsBeyondTheStoredOnes) {
  MovingLS mls;
  Mat_double P(2, 2);
  P(1, 1) = 0.1, P(1, 2) = 0.2, P(2, 1) = 0.5, P(2, 2) = 0.7;
  Vec_double f(2);
  f(1) = 1, f(2) = 3;
  double u = 0;
  Ptv0ddouble grad;
  ReportCapture cap;
  qvtest::SetForScope<int> v(verbose, 1);
  qvtest::CaptureStdout out;
  mls.value(u, grad, f, P, Ptv0ddouble(0.3, 0.3));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "The number of supporting points (here 2) should be at least 6 when "
                             "using\n\"QuadPolyn\" polynomial basis");
  EXPECT_NE(out.text().find("  MovingLS: A(6x6) was not successfully factorized (weight="),
            std::string::npos)
      << out.text();
  EXPECT_NE(out.text().find("even with pivoting.\nMaybe the weight is to large?"),
            std::string::npos)
      << out.text();
  // No fit: the weighted mean of the values, between them.
  EXPECT_GT(u, 1.0);
  EXPECT_LT(u, 3.0);

  GridFE g;
  asmtest::triGrid(g, 2, 2);
  FieldFE w(g, "w");
  FieldsFEatItgPt one("one");
  one.gradient(w, GAUSS_POINTS, 0, nullptr, 1.0, -99999, true);
  FieldsFE target(g, 1, "t");
  target(1).fill(7.0);
  VecSimple_int list(1);
  list(1) = 3;
  cap.clear();
  mls.smoothFields(target, one, &list);
  ASSERT_GE(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.reports().front().text,
            "components_to_be_smoothed(1) is larger than the total number of \ncomponents in field "
            "(3 vs 2).\nCheck initialization in your solver!");
  EXPECT_EQ(target(1).valueNode(1), 7.0); // nothing read outside the stored components
}

TEST(MovingLS, TargetOnAGridOfAnotherSizeIsRefusedUntouched) {
  // The values live on a 3 x 3 triangle grid (16 nodes); targets with fewer or more nodes.
  GridFE g;
  asmtest::triGrid(g, 3, 3);
  FieldFE u(g, "u");
  dertest::fillNodes(u, linear);
  FieldsFEatItgPt grad("grad");
  grad.gradient(u, GAUSS_POINTS, 0, nullptr, 1.0, -99999, true);
  struct Case {
    int nx, ny, nodes;
  };
  for (const Case& c : {Case{2, 2, 9}, Case{4, 4, 25}}) {
    GridFE other;
    asmtest::triGrid(other, c.nx, c.ny);
    ASSERT_EQ(other.getNoNodes(), c.nodes);
    FieldsFE target(other, 2, "t");
    target(1).fill(7.0);
    target(2).fill(8.0);
    MovingLS mls;
    ReportCapture cap;
    mls.smoothFields(target, grad);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "MovingLS::smoothFields");
    EXPECT_EQ(cap.last().text,
              "component 1 of the smoothed field has " + std::to_string(c.nodes) +
                  " nodal values, but the grid of the values at the integration points has 16 "
                  "nodes; nothing is smoothed");
    for (int n = 1; n <= c.nodes; ++n) {
      ASSERT_EQ(target(1).valueNode(n), 7.0) << n;
      ASSERT_EQ(target(2).valueNode(n), 8.0) << n;
    }
  }
}
