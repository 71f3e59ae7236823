// Mixed finite elements: all components of a mixed formulation evaluated together agree with
// the single-element evaluations at the same points; shared contexts, the rule manager and its
// refusals; the side mapping of the vector side elements.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "fem/ElmItgRules.h"
#include "fem/MxFiniteElement.h"
#include "fem/MxMapping.h"
#include "fem/SimplexGridUtil.h"

namespace {

using simplextest::basisGrid;

} // namespace

// The MINI element: velocity components with a bubble, pressure linear. Every component's
// values and derivatives at the manager's integration points equal those of a context of its
// own placed at the same local point; the geometry is the manager's.
TEST(MxFiniteElement, AllComponentsAgreeWithSingleElements) {
  GridFE g;
  simplextest::triangles(g, 3, 2, 0.2, 5);
  Handle_BasisFuncGrid vel = basisGrid(g, "ElmT3gn4bn2D"), pre = basisGrid(g, nullptr);
  ElmItgRules rules(GAUSS_POINTS, 1); // before the contexts that hold it
  MxFiniteElement mx({vel.getPtr(), vel.getPtr(), pre.getPtr()});
  ASSERT_EQ(mx.getNoComponents(), 3);
  EXPECT_EQ(mx.distinctComponents(), std::vector<int>({1, 3}));
  EXPECT_EQ(&mx.component(2), &mx.component(1));
  mx.setItgRuleManager(1);
  FiniteElement single[3] = {FiniteElement(*vel), FiniteElement(*vel), FiniteElement(*pre)};
  Ptv0ddouble xi, x;
  int points = 0;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    mx.refill(e);
    mx.setLocalEvalPts(rules);
    const int np = mx.initNumItg();
    ASSERT_GT(np, 0);
    for (int c = 0; c < 3; ++c)
      single[c].refill(e, nullptr, true, true);
    while (mx.moreItgPoints()) {
      mx.update4nextItgPt();
      ++points;
      mx.component(1).getLocalEvalPt(xi);
      EXPECT_NEAR(mx.detJxW(), rules.weight(mx.getCurrentItgPt()) * mx.detJ(), 1e-15);
      for (int c = 1; c <= 3; ++c) {
        FiniteElement& s = single[c - 1];
        s.setLocalEvalPt(xi);
        EXPECT_NEAR(mx.detJ(), s.detJ(), 1e-13);
        const int nbf = s.getNoBasisFunc();
        EXPECT_EQ(nbf, c < 3 ? 4 : 3);
        for (int i = 1; i <= nbf; ++i) {
          EXPECT_NEAR(mx.N(c, i), s.N(i), 1e-13) << "component " << c << " function " << i;
          for (int d = 1; d <= 2; ++d)
            EXPECT_NEAR(mx.dN(c, i, d), s.dN(i, d), 1e-11);
        }
      }
      // The global point of the loop lies in the element (the manager's mapping).
      mx.getGlobalEvalPt(x);
      Ptv0ddouble mn, mxb;
      g.boundingBox(e, mn, mxb);
      EXPECT_TRUE(x.ge(mn, 1e-12) && x.le(mxb, 1e-12));
    }
    EXPECT_EQ(mx.getElmNo(), e);
    EXPECT_EQ(points % np, 0);
  }
  EXPECT_EQ(points % g.getNoElms(), 0);
}

TEST(MxFiniteElement, ComponentsOnOneGridShareOneContext) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  MxFiniteElement mx(g, 3);
  EXPECT_EQ(mx.distinctComponents(), std::vector<int>({1}));
  EXPECT_EQ(&mx.component(3), &mx.component(1));
  Ptv0ddouble xi(2);
  xi.fill(0.25);
  mx.refill(1);
  mx.setLocalEvalPt(xi);
  const std::string text = qvtest::printed(mx, 0);
  const std::string address = std::to_string(reinterpret_cast<std::intptr_t>(&mx.component(1)));
  EXPECT_NE(text.find(address + " " + address + " " + address + "  (pointer addresses)\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nFiniteElement component no. 1 is printed\n\n"), std::string::npos);
  // The same grid again keeps the context; the manager is reset.
  FiniteElement* before = &mx.component(1);
  mx.setItgRuleManager(2);
  EXPECT_FALSE(mx.redim(g, 3));
  EXPECT_EQ(&mx.component(1), before);
  EXPECT_EQ(mx.getItgRuleManager(), 0);
}

TEST(MxFiniteElement, RedimOverBasisGrids) {
  GridFE g;
  simplextest::triangles(g, 2, 1);
  Handle_BasisFuncGrid a = basisGrid(g, nullptr), b = basisGrid(g, "ElmT3gn1bn2D");
  MxFiniteElement mx;
  EXPECT_TRUE(mx.redim({a.getPtr(), b.getPtr(), a.getPtr()}));
  EXPECT_EQ(mx.distinctComponents(), std::vector<int>({1, 2}));
  EXPECT_EQ(&mx.component(3), &mx.component(1));
  mx.setItgRuleManager(2);
  FiniteElement* first = &mx.component(1);
  EXPECT_FALSE(mx.redim({a.getPtr(), b.getPtr(), a.getPtr()}));
  EXPECT_EQ(&mx.component(1), first);
  EXPECT_EQ(mx.getItgRuleManager(), 2);
}

// Without a rule manager the loop stops after the report: no points, zeros.
TEST(MxFiniteElement, MissingRuleManagerStopsTheEvaluation) {
  GridFE g;
  simplextest::triangles(g, 1, 1);
  MxFiniteElement mx(g, 2);
  mx.refill(1);
  ElmItgRules rules(GAUSS_POINTS, 0);
  ReportCapture cap;
  mx.setLocalEvalPts(rules);
  EXPECT_EQ(cap.last().location, "MxFiniteElement::setLocalEvalPts");
  EXPECT_EQ(cap.last().text, "You must call setItgRuleManager to indicate the component in\nthis "
                             "MxFiniteElement object that should dictate the numerical\n"
                             "integration rules.");
  EXPECT_EQ(mx.initNumItg(), 0);
  EXPECT_EQ(cap.last().location, "MxFiniteElement::initNumItg");
  EXPECT_FALSE(mx.moreItgPoints());
  EXPECT_EQ(mx.detJxW(), 0.0);
  EXPECT_EQ(mx.getElmNo(), 0);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 4u);
  for (int c : {0, 3}) {
    cap.clear();
    EXPECT_THROW(mx.setItgRuleManager(c), QvException);
    EXPECT_EQ(cap.last().text, aform("Illegal value of component argument (%d).\nMaximum no of "
                                     "components is 2.",
                                     c)
                                   .c_str());
  }
}

// The vector side elements: normals, tangents and signs of a triangle; with the mapping off the
// values are the components' own.
TEST(MxMapping, SidesOfTheReferenceTriangle) {
  GridFE g;
  simplextest::triangles(g, 1, 1); // element 1: (0,0), (1,0), (1,1)
  g.putCoor(0.0, 4, 1);            // now (0,0), (1,0), (0,1)
  Handle_BasisFuncGrid u = basisGrid(g, "ElmT3gn3bn2Du"), v = basisGrid(g, "ElmT3gn3bn2Dv");
  MxFiniteElement mx({u.getPtr(), v.getPtr()});
  mx.setItgRuleManager(1);
  mx.refill(1);
  ASSERT_TRUE(mx.specialMapping());
  MxMapping map(mx);
  for (int s = 1; s <= 3; ++s)
    EXPECT_EQ(map.getSign(s), 1);
  const Ptv0ddouble n = map.getNormalVector(2);
  EXPECT_NEAR(n(1), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(n(2), 1 / std::sqrt(2.0), 1e-15);
  const Ptv0ddouble t = map.getTangentVector(2);
  EXPECT_NEAR(t(1), -1 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(t(2), 1 / std::sqrt(2.0), 1e-15);
  struct Point {
    double a, b;
    int side;
  };
  for (const Point p : {Point{0.5, 0, 1}, Point{0, 0.3, 3}, Point{0.4, 0.6, 2}, Point{0.2, 0.2, 0},
                        Point{0, 0, 1}}) {
    Ptv0ddouble xi(2);
    xi(1) = p.a;
    xi(2) = p.b;
    EXPECT_EQ(map.determineSide(xi), p.side);
  }
  ReportCapture cap;
  EXPECT_EQ(map.getNormalVector3D(1)(1), -99999);
  EXPECT_EQ(cap.last().text, "Not yet implemented");
  // With the mapping off (the default) the values are the components' own.
  Ptv0ddouble xi(2);
  xi(1) = 0.2;
  xi(2) = 0.3;
  mx.setLocalEvalPt(xi);
  for (int c = 1; c <= 2; ++c)
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(mx.N(c, i), mx.component(c).N(i));
}

// The mapping of one side element follows that element to its points, also within one element.
TEST(MxMapping, OneSideElementFollowsItsContext) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  Handle_BasisFuncGrid u = basisGrid(g, "ElmT3gn3bn2Dv");
  FiniteElement fe(*u);
  MxMapping map(fe);
  Ptv0ddouble xi(2);
  for (int e : {1, 5}) {
    fe.refill(e, nullptr, true, true);
    for (double a : {0.1, 0.25}) {
      xi(1) = a;
      xi(2) = 0.5 * a;
      fe.setLocalEvalPt(xi);
      for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(map.N(fe, i), fe.N(i), 1e-15);
        EXPECT_NEAR(map.dN(fe, i, 2), fe.dN(i, 2), 1e-13);
      }
    }
  }
  GridFE t;
  simplextest::triangles(t, 1, 1);
  FiniteElement plain(t, true);
  ReportCapture cap;
  MxMapping none(plain);
  EXPECT_EQ(cap.last().text, "the element type ElmT3n2D is not valid");
  EXPECT_EQ(none.N(plain, 1), 0.0);
}
