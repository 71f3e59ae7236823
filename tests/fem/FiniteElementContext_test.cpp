// The calling order of the element context: reloading the current element, the tables of
// point data reused across elements, "-bfeopt" on uniform one-type grids, side integration,
// the reports of a wrong order and of det J <= 0, and the lumped mass terms.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/FiniteElement.h"
#include "fem/GridFETestUtil.h"

using gridtest::boxGrid;
using gridtest::twoTriangles;

namespace {

// The sum of detJxW over element e.
double measure(FiniteElement& fe, ElmItgRules& rules, int e) {
  fe.refill(e, rules);
  fe.initNumItg();
  double m = 0;
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    m += fe.detJxW();
  }
  return m;
}

} // namespace

TEST(FiniteElementContext, ReloadingTheCurrentElementChangesNothing) {
  GridFE g = twoTriangles();
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 0));
  FiniteElement fe(g, true);
  EXPECT_TRUE(fe.refill(1, *rules));
  fe.initNumItg();
  fe.update4nextItgPt();
  const BasisFuncAtPt* point = fe.currentPointData();
  ASSERT_NE(point, nullptr);
  EXPECT_FALSE(fe.redim(1));
  EXPECT_EQ(fe.currentPointData(), point);
  EXPECT_EQ(fe.getCurrentSide(), 0);
  // Another element of the same type: the type is kept.
  EXPECT_FALSE(fe.redim(2));
  EXPECT_EQ(fe.currentPointData(), nullptr);
  EXPECT_EQ(fe.geomtNodeCoor()(3, 2), 1.0);
}

TEST(FiniteElementContext, UniformGridWithBfeopt) {
  GridFE g = boxGrid("d=2 [0,3]x[0,1] [1:4]x[1:3]");
  ASSERT_TRUE(g.hasUniformMesh());
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 0));
  {
    qvtest::CommandLine cl({"prog", "-bfeopt", "ON"});
    FiniteElement fe(g, true);
    EXPECT_TRUE(fe.identicalElements());
    for (int e = 1; e <= g.getNoElms(); ++e)
      EXPECT_NEAR(measure(fe, *rules, e), 0.5, 1e-14);
    fe.optimize(false);
    EXPECT_FALSE(fe.identicalElements());
  }
  // On a grid of unequal elements the option has no effect, and optimize(true) only warns.
  GridFE t = twoTriangles();
  qvtest::CommandLine cl({"prog", "-bfeopt", "ON"});
  FiniteElement fe(t, true);
  EXPECT_FALSE(fe.identicalElements());
  ReportCapture cap;
  fe.optimize(true);
  EXPECT_FALSE(fe.identicalElements());
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "FiniteElement::optimize");
}

TEST(FiniteElementContext, SideIntegration) {
  // The quadrilateral (0,0), (2,0), (0,1), (2,1.5): side 1 (xi = 1) from (2,0) to (2,1.5).
  GridFE g = gridtest::oneElement("ElmB4n2D", {{0, 0}, {2, 0}, {0, 1}, {2, 1.5}});
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 0));
  FiniteElement fe(g, true);
  EXPECT_NEAR(measure(fe, *rules, 1), 2.5, 1e-14);
  fe.refill4side(1);
  fe.initNumItg();
  double length = 0;
  Ptv0ddouble n;
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    length += fe.detSideJxW();
    fe.getNormalVectorOnSide(n);
    EXPECT_NEAR(n(1), 1.0, 1e-14);
    EXPECT_NEAR(n(2), 0.0, 1e-14);
  }
  EXPECT_NEAR(length, 1.5, 1e-14);
}

TEST(FiniteElementContext, WrongCallingOrder) {
  GridFE g = twoTriangles();
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 0));
  FiniteElement fe(g, true);
  ReportCapture cap;
  fe.refill(1, *rules);
  fe.initNumItg();
  EXPECT_EQ(fe.detJxW(), -1);
  EXPECT_EQ(cap.last().location, "FiniteElement::detJxW");
  EXPECT_EQ(fe.N(1), 0);
  EXPECT_EQ(cap.last().location, "FiniteElement::N");
  while (fe.moreItgPoints())
    fe.update4nextItgPt();
  EXPECT_THROW(fe.update4nextItgPt(), QvException);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().location, "FiniteElement::update4nextItgPt()");
  EXPECT_THROW(fe.loc2glob(1), QvException);
  FiniteElement none;
  none.refill4side(1);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().location, "FiniteElement::refill");
}

TEST(FiniteElementContext, NegativeDeterminantIsReported) {
  // A triangle numbered clockwise.
  GridFE g = gridtest::oneElement("ElmT3n2D", {{0, 0}, {0, 1}, {1, 0}});
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 0));
  FiniteElement fe(g, true);
  {
    qvtest::CaptureStdout out;
    ReportCapture cap;
    EXPECT_NEAR(measure(fe, *rules, 1), -0.5, 1e-14);
    EXPECT_GE(cap.count(ReportCapture::ERROR), 1u);
    EXPECT_EQ(cap.reports().front().location, "FiniteElement::update4nextItgPt");
    EXPECT_NE(out.text().find("Since det J <= 0, we print the (wrong?) coordinates"),
              std::string::npos);
  }
  // Silenced: the loop goes on without a report.
  FiniteElement other(g, true);
  other.errorMsg4detJlt0(false);
  EXPECT_NEAR(measure(other, *rules, 1), -0.5, 1e-14);
}

TEST(FiniteElementContext, ASilencedElementDoesNotReportAFlatElementEither) {
  // A flat triangle (det J = 0 at every point): silenced, its points report nothing and the
  // caller reads det J = 0; turned on again, the points report it (their entries follow the
  // switch whenever it is set).
  GridFE g = gridtest::oneElement("ElmT3n2D", {{0, 0}, {1, 1}, {2, 2}});
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 0));
  FiniteElement fe(g, true);
  fe.errorMsg4detJlt0(false);
  {
    ReportCapture cap;
    EXPECT_EQ(measure(fe, *rules, 1), 0.0);
    EXPECT_EQ(fe.detJ(), 0.0);
    EXPECT_TRUE(cap.empty());
  }
  qvtest::CaptureStdout out;
  ReportCapture cap;
  fe.errorMsg4detJlt0(true);
  EXPECT_EQ(measure(fe, *rules, 1), 0.0);
  EXPECT_GE(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.reports().front().location, "BasisFuncAtPt::calcJacobiEtc");
}

TEST(FiniteElementContext, MassTerms) {
  EXPECT_EQ(FiniteElement::massMat(true, 2, 2, 0.3), 1.0);
  EXPECT_EQ(FiniteElement::massMat(true, 2, 3, 0.3), 0.0);
  EXPECT_EQ(FiniteElement::massMat(false, 2, 3, 0.3), 0.3);
}
