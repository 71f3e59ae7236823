// The later revision's finite elements given by node coordinates alone, and its mass-matrix
// forms (unknowns per node, a weight field, solving with the kept matrix).
#include <gtest/gtest.h>

#include <array>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/ElmItgRules.h"
#include "fem/FEM.h"
#include "fem/FiniteElement.h"
#include "gen/FieldConst.h"
#include "la/MatDiag.h"
#include "la/Vec.h"

namespace {
double gridlessMeasure(FiniteElement& fe) {
  double sum = 0;
  fe.initNumItg();
  while (fe.moreItgPoints()) {
    fe.update4nextItgPt();
    sum += fe.detJxW();
  }
  return sum;
}

Mat_double gridlessCorners(std::initializer_list<std::array<double, 2>> xy) {
  Mat_double c(int(xy.size()), 2);
  int i = 0;
  for (const auto& p : xy) {
    ++i;
    c(i, 1) = p[0];
    c(i, 2) = p[1];
  }
  return c;
}

struct GridlessFEM : FEM {};
} // namespace

TEST(ElementWithoutGrid, AreasOfTrianglesAndBoxesFromTheirCorners) {
  ElmItgRules rules; // held by the element: declared first
  FiniteElement fe;
  fe.manualInit(2);
  EXPECT_TRUE(fe.refill(gridlessCorners({{0, 0}, {1, 0}, {0, 1}}), String("ElmT3n2D"), rules));
  EXPECT_NEAR(gridlessMeasure(fe), 0.5, 1e-14);
  // The same type again: only the coordinates change.
  EXPECT_FALSE(fe.refill(gridlessCorners({{0, 0}, {2, 0}, {0, 2}}), String("ElmT3n2D"), rules));
  EXPECT_NEAR(gridlessMeasure(fe), 2.0, 1e-14);
  EXPECT_EQ(fe.getElmNo(), 0);
  EXPECT_TRUE(
      fe.refill(gridlessCorners({{0, 0}, {3, 0}, {0, 2}, {3, 2}}), String("ElmB4n2D"), rules));
  EXPECT_NEAR(gridlessMeasure(fe), 6.0, 1e-13);
}

TEST(ElementWithoutGrid, MassMatrixForTwoUnknownsPerNodeAndAWeight) {
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  GridlessFEM sim;
  MatDiag_double M(2 * g.getNoNodes());
  FieldConst three(3.0, "w");
  sim.makeMassMatrix(g, M, true, 2, &three);
  double sum = 0;
  for (int i = 1; i <= M.size(); ++i)
    sum += M(i);
  EXPECT_NEAR(sum, 2 * 3.0, 1e-12); // twice the weighted measure of the unit square
  EXPECT_NEAR(M(1), M(2), 1e-15);
  // The kept matrix: built for ndof unknowns per node, then x = M^-1 b.
  sim.checkMassMatrix(g, 2);
  Vec_double b(2 * g.getNoNodes()), x(2 * g.getNoNodes());
  b = 1.0;
  sim.solveMassMatrix(b, x);
  EXPECT_NEAR(x(1), 3.0 / M(1), 1e-12);
}

TEST(ElementWithoutGrid, TheNewIntegrandHooksAreNotImplemented) {
  struct Plain : IntegrandCalc {};
  Plain ic;
  ElmItgRules rules;
  FiniteElement fe;
  ReportCapture cap;
  EXPECT_THROW(ic.integrandsG(fe), QvException);
  EXPECT_EQ(cap.last().location, "IntegrandCalc::integrandsG(const FiniteElement&)");
  EXPECT_THROW(ic.integrands4sideG(1, 1, fe), QvException);
  EXPECT_EQ(cap.last().text, "not impl.");
}
