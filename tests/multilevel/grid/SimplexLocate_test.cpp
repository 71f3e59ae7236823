// Point location in simplex hierarchies: the tolerance at the edge of a triangle, the search
// through the levels against a scan of the finest level and a barycentric check made here, the
// stored boxes, the counters and their printout, and the failures of a descent.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

Ptv0ddouble locPoint(double x, double y, double z = 0, int nsd = 2) {
  Ptv0ddouble p(nsd);
  p(1) = x;
  if (nsd > 1)
    p(2) = y;
  if (nsd > 2)
    p(3) = z;
  return p;
}

// The unit triangle and its mirror image across the diagonal.
void twoTriangles(GridFE& g) {
  simplexcheck::triangles(g, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{{1, 2, 3}}, {{2, 4, 3}}});
}

// Barycentric coordinates computed here: is x in triangle e of g (tolerance tol)?
bool inTriangle(const GridFE& g, int e, double x, double y, double tol) {
  double px[3], py[3];
  for (int i = 0; i < 3; ++i) {
    px[i] = g.getCoor(g.loc2glob(e, i + 1), 1);
    py[i] = g.getCoor(g.loc2glob(e, i + 1), 2);
  }
  const double det = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
  const double l1 = ((px[1] - x) * (py[2] - y) - (px[2] - x) * (py[1] - y)) / det;
  const double l2 = ((px[2] - x) * (py[0] - y) - (px[0] - x) * (py[2] - y)) / det;
  return l1 >= -tol && l2 >= -tol && 1 - l1 - l2 >= -tol;
}

TEST(SimplexLocate, ToleranceAtTheEdgeOfATriangle) {
  GridFE g;
  twoTriangles(g);
  MLGridFEAdT t(g);
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {
      {0.5, -1e-12, true}, {0.5, -1e-8, false}, {-1e-12, 0.5, true},      {-1e-8, 0.5, false},
      {0.2, 0.2, true},    {0.6, 0.6, false},   {0.5 + 1e-12, 0.5, true}, // just across the
                                                                          // diagonal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t.isInsideElm(locPoint(c.x, c.y), 1), c.inside) << c.x << " " << c.y;
    t.computeBoundingBoxes();
    EXPECT_EQ(t.isInsideElm(locPoint(c.x, c.y), 1), c.inside) << "stored boxes";
    t.removeBoundingBoxes();
  }
}

// On the shared edge the lower element number wins; outside the grid the search ends one past
// the last element.
TEST(SimplexLocate, SimpleSearch) {
  GridFE g;
  twoTriangles(g);
  MLGridFEAdT t(g);
  int e = 0;
  EXPECT_TRUE(t.simpleSearch(locPoint(0.5, 0.5), e));
  EXPECT_EQ(e, 1);
  EXPECT_TRUE(t.simpleSearch(locPoint(0.9, 0.8), e));
  EXPECT_EQ(e, 2);
  EXPECT_FALSE(t.simpleSearch(locPoint(1.5, 0.5), e));
  EXPECT_EQ(e, 3);
}

// Stored boxes are used as they were made: a node moved afterwards is not seen.
TEST(SimplexLocate, StoredBoxesStayUntilRemoved) {
  GridFE g;
  twoTriangles(g);
  MLGridFEAdT t(g);
  t.computeBoundingBoxes();
  EXPECT_TRUE(t.isBoundingBoxesComputed());
  t.putCoor(2.0, 2, 1); // node 2 from (1, 0) to (2, 0)
  EXPECT_FALSE(t.isInsideElm(locPoint(1.5, 0.1), 1));
  t.removeBoundingBoxes();
  EXPECT_TRUE(t.isInsideElm(locPoint(1.5, 0.1), 1));
}

TEST(SimplexLocate, IntervalsCountElementTestsOnlyWhenInside) {
  GridFE g;
  simplexcheck::intervals(g, {0, 1, 2});
  MLGridFEAdT t(g);
  EXPECT_FALSE(t.isInsideElm(locPoint(1.5, 0, 0, 1), 1));
  EXPECT_TRUE(t.isInsideElm(locPoint(1.5, 0, 0, 1), 2));
  EXPECT_EQ(t.getNoBoxTests(), 2);
  EXPECT_EQ(t.getNoElmTests(), 1);
}

// Random points in a jittered square refined three times: the search through the levels finds
// an element that contains the point (checked here) and, for points inside elements, the one
// the scan of the finest level finds, with at most children-1 element tests per finer level.
TEST(SimplexLocate, HierarchySearchAgreesWithTheFinestLevel) {
  GridFE g;
  simplextest::triangles(g, 3, 3, 0.2, 4);
  Handle_MLGridFEAdT l1(new MLGridFEAdT(g));
  Handle_MLGridFEAdT l2(l1->refineUniformly(3, false));
  Handle_MLGridFEAdT l3(l2->refineUniformly(3, false));
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    const Ptv0ddouble x = locPoint(u(rng), u(rng));
    l1->initSearchStatAllGrids();
    int e = 0, s = 0;
    ASSERT_TRUE(l1->findElm(x, 3, e));
    EXPECT_TRUE(inTriangle(*l3, e, x(1), x(2), 1e-9));
    EXPECT_LE(l2->getNoElmTests(), 3);
    EXPECT_LE(l3->getNoElmTests(), 3);
    ASSERT_TRUE(l3->simpleSearch(x, s));
    if (inTriangle(*l3, s, x(1), x(2), -1e-9)) { // strictly inside
      EXPECT_EQ(e, s);
    }
    int e3 = 0;
    EXPECT_TRUE(l3->findElm(x, e3)); // the level's own number
    EXPECT_EQ(e3, e);
    int e1 = 0;
    ASSERT_TRUE(l1->simpleSearch(x, e1));
    EXPECT_EQ(l2->findElm(x, 1, e1, 3), e);
  }
}

TEST(SimplexLocate, Tetrahedra) {
  GridFE g;
  simplextest::tetrahedra(g, 2, 0.15, 3);
  Handle_MLGridFEAdT l1(new MLGridFEAdT(g));
  Handle_MLGridFEAdT l2(l1->refineUniformly(6, true));
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 100; ++i) {
    const Ptv0ddouble x = locPoint(u(rng), u(rng), u(rng), 3);
    int e = 0;
    ASSERT_TRUE(l2->findElm(x, e));
    // x = P1 + sum of l_k (P_k - P1): the four weights from a solve made here, all >= 0.
    double p[4][3];
    for (int k = 0; k < 4; ++k)
      for (int d = 0; d < 3; ++d)
        p[k][d] = l2->getCoor(l2->loc2glob(e, k + 1), d + 1);
    const double v6 = simplexcheck::volume6(*l2, e);
    double w[4];
    for (int k = 0; k < 4; ++k) {
      double q[4][3];
      for (int j = 0; j < 4; ++j)
        for (int d = 0; d < 3; ++d)
          q[j][d] = j == k ? x(d + 1) : p[j][d];
      double a[3][3];
      for (int j = 0; j < 3; ++j)
        for (int d = 0; d < 3; ++d)
          a[j][d] = q[j + 1][d] - q[0][d];
      w[k] = (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
              a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
              a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0])) /
             v6;
      EXPECT_GE(w[k], -1e-9) << "point " << i << " weight " << k;
    }
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1, 1e-12);
  }
  int e = 0;
  EXPECT_FALSE(l2->findElm(locPoint(1.2, 0.5, 0.5, 3), e));
}

TEST(SimplexLocate, PrintedCountersFinestFirst) {
  GridFE g;
  twoTriangles(g);
  Handle_MLGridFEAdT l1(new MLGridFEAdT(g));
  Handle_MLGridFEAdT l2(l1->refineUniformly(3, false));
  l1->initSearchStatAllGrids();
  int e = 0;
  ASSERT_TRUE(l2->findElm(locPoint(0.9, 0.8), e));
  EXPECT_EQ(qvtest::written([&](Os& os) { l2->printSearchStatAllGrids(os); }),
            " level = 2 box tests = 3 ele tests = 1\n"
            " level = 1 box tests = 2 ele tests = 2\n"
            " total on all levels:  total box tests = 5 total ele tests = 3\n");
}

TEST(SimplexLocate, FailuresOfADescent) {
  GridFE g;
  twoTriangles(g);
  Handle_MLGridFEAdT l1(new MLGridFEAdT(g));
  Handle_MLGridFEAdT l2(l1->refineUniformly(3, false));
  ReportCapture cap;
  EXPECT_THROW(l1->findElm(locPoint(0.9, 0.8), 1, 1, 2), QvException);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: findElm");
  EXPECT_EQ(cap.last().text, "The point must be in element!");
  int e = 0;
  EXPECT_THROW(l1->findElm(locPoint(0.9, 0.8), 3, e), QvException);
  EXPECT_EQ(cap.last().text, "No children info exists");
  cap.clear();
  ASSERT_TRUE(l2->findElm(locPoint(0.9, 0.8), e));
  EXPECT_EQ(l1->findElm(locPoint(0.9, 0.8), 2, e, 1), e);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().text, "getParent is more efficient if level1<level0");
}

} // namespace
