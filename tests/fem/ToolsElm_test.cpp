// Triangle and tetrahedron tools: the equilateral triangle and the regular tetrahedron score 1
// on every quality measure; angles, normals, centres and local coordinates of simple shapes
// against their known values; the refusals of wrong numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "fem/ToolsElmT3n2D.h"
#include "fem/ToolsElmT4n3D.h"

namespace {

const double pi = std::acos(-1.0);

// One element of the given type over the given points (rows of coordinates).
GridFE oneElement(const char* type, int nsd, const std::vector<std::vector<double>>& pts) {
  GridFE g;
  const int n = static_cast<int>(pts.size());
  // Room for n nodes and one element that holds all of them. The mixed grid near the end passes 0
  // as the sixth argument and then gives each element its own node count.
  g.redim(nsd, n, 1, n, 1, n, true);
  // Nodes count from 1 and the rows of pts from 0. Row k-1 becomes node k and also local node k,
  // so the order of the points decides the orientation of the element.
  for (int k = 1; k <= n; ++k) {
    for (int d = 1; d <= nsd; ++d)
      g.putCoor(pts[static_cast<size_t>(k - 1)][static_cast<size_t>(d - 1)], k, d);
    g.putLoc2Glob(k, 1, k);
  }
  g.setElmType(String(type));
  return g;
}

const std::vector<std::vector<double>> equilateral = {{0, 0}, {2, 0}, {1, std::sqrt(3.0)}};

} // namespace

TEST(ToolsElmT3n2D, EquilateralTriangleScoresOneEverywhere) {
  GridFE g = oneElement("ElmT3n2D", 2, equilateral);
  ToolsElmT3n2D t(&g);
  ASSERT_TRUE(t.checkGrid());
  t.refill(1);
  // The determinant is twice the signed area: edges (2, 0) and (1, sqrt(3)) give 2 * sqrt(3) - 0 *
  // 1.
  EXPECT_NEAR(t.det, 2 * std::sqrt(3.0), 1e-14);
  for (int q = 1; q <= 4; ++q)
    EXPECT_NEAR(t.qualityMeasure(q), 1.0, 1e-14) << "measure " << q;
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(t.angle(i), pi / 3, 1e-14);
    EXPECT_NEAR(t.edgeLength(i), 2.0, 1e-14);
  }
  double x, y;
  t.inCenter(x, y);
  EXPECT_NEAR(x, 1.0, 1e-14);
  // The in-centre of an equilateral triangle lies at a third of its height, here sqrt(3) / 3.
  EXPECT_NEAR(y, std::sqrt(3.0) / 3, 1e-14);
}

TEST(ToolsElmT3n2D, ClockwiseTriangleKeepsTheSignOfItsDeterminant) {
  // Swapping vertices 2 and 3 keeps the shape but turns the determinant into -2 * sqrt(3).
  // Measures 1 and 4 carry that sign; measures 2 and 3 do not.
  GridFE g = oneElement("ElmT3n2D", 2, {equilateral[0], equilateral[2], equilateral[1]});
  ToolsElmT3n2D t(&g);
  t.refill(1);
  EXPECT_LT(t.det, 0);
  EXPECT_NEAR(t.qualityMeasure(1), -1.0, 1e-14);
  EXPECT_NEAR(t.qualityMeasure(2), 1.0, 1e-14);
  EXPECT_NEAR(t.qualityMeasure(3), 1.0, 1e-14);
  EXPECT_NEAR(t.qualityMeasure(4), -1.0, 1e-14);
}

TEST(ToolsElmT3n2D, RightTriangle) {
  GridFE g = oneElement("ElmT3n2D", 2, {{0, 0}, {1, 0}, {0, 1}});
  ToolsElmT3n2D t(&g);
  t.refill(1);
  // Exact comparison works because the coordinates are only 0 and 1, so no rounding enters.
  EXPECT_EQ(t.det, 1.0);
  // Gradients of the linear functions 1 - x - y, x and y; each column sums to zero.
  const double grads[3][2] = {{-1, -1}, {1, 0}, {0, 1}};
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(t.grad[k][c], grads[k][c]);
  EXPECT_NEAR(t.angle1(), pi / 2, 1e-15);
  EXPECT_NEAR(t.angle2(), pi / 4, 1e-15);
  // Normals are numbered by the side that starts at the vertex of that number: 1 is the bottom, 2
  // the slanted side, 3 the left side. All point outwards.
  const Ptv0ddouble n1 = t.normal(1), n2 = t.normal(2), n3 = t.normal(3);
  EXPECT_EQ(n1(1), 0.0);
  EXPECT_EQ(n1(2), -1.0);
  EXPECT_NEAR(n2(1), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(n2(2), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_EQ(n3(1), -1.0);
  EXPECT_EQ(t.a23(), 0.0);
  // The array is indexed from 0, but the node numbers in it count from 1.
  EXPECT_EQ(t.nodes[2], 3);
}

TEST(ToolsElmT3n2D, QuadraticNodesAtTheMidpoints) {
  std::vector<std::vector<double>> p = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
  GridFE g = oneElement("ElmT6n2D", 2, p);
  ToolsElmT3n2D t(&g);
  // The six-node type is refused for the whole grid and for element 1 alone, yet refill still
  // accepts it, which the midpoint check needs.
  EXPECT_FALSE(t.checkGrid());
  EXPECT_FALSE(t.checkGrid(1));
  t.refill(1);
  EXPECT_TRUE(t.areQuadNodesAtMidPoints());
  // Node 5 moves from x = 0.5 to 0.51 with no new refill, so the check has to see the grid's
  // current coordinates.
  g.putCoor(0.51, 5, 1);
  EXPECT_FALSE(t.areQuadNodesAtMidPoints());
  // Clockwise vertices never pass (the tolerance takes the sign of the determinant).
  std::swap(p[1], p[2]);
  // With vertices 2 and 3 swapped, the midpoints of sides 1-2 and 3-1 trade places while node 5
  // stays. Every midpoint is exact again, so only the orientation can cause the refusal.
  p[3] = {0, 0.5};
  p[5] = {0.5, 0};
  GridFE cw = oneElement("ElmT6n2D", 2, p);
  ToolsElmT3n2D c(&cw);
  c.refill(1);
  EXPECT_FALSE(c.areQuadNodesAtMidPoints());
}

TEST(ToolsElmT3n2D, WrongNumbersAreReported) {
  GridFE g = oneElement("ElmT3n2D", 2, equilateral);
  ToolsElmT3n2D t(&g);
  t.refill(1);
  ReportCapture cap;
  EXPECT_EQ(t.angle(4), -99999);
  EXPECT_EQ(cap.last().text, "wrong angle number (4) must be 1-3");
  EXPECT_EQ(t.normal(0)(2), -99999);
  EXPECT_EQ(cap.last().location, "ToolsElmT3n2D:: normal");
  EXPECT_EQ(t.edgeLength(7), -99999);
  EXPECT_EQ(t.qualityMeasure(5), -99999);
  EXPECT_EQ(cap.last().text, "wrong argument (5) must be 1-4");
  // One error for each of the four bad calls, counted before the tool without a grid adds its own
  // report.
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 4u);
  ToolsElmT3n2D none;
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(cap.last().text, "grid is not attached");
}

namespace {
// The regular tetrahedron with edge 2, positively oriented.
const std::vector<std::vector<double>> regular = {{1, 1, 1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, 1}};
} // namespace

TEST(ToolsElmT4n3D, RegularTetrahedronScoresOneEverywhere) {
  GridFE g = oneElement("ElmT4n3D", 3, regular);
  ToolsElmT4n3D t(&g);
  ASSERT_TRUE(t.checkGrid());
  t.refill(1);
  ASSERT_GT(t.det, 0);
  for (int q = 1; q <= 5; ++q)
    EXPECT_NEAR(t.qualityMeasure(q), 1.0, 1e-12) << "measure " << q;
  // The solid angle follows from the dihedral angles: 3 * acos(1/3) - pi = 0.5513, which equals
  // acos(23/27).
  for (int v = 1; v <= 4; ++v)
    EXPECT_NEAR(t.solidAngle(v), std::acos(23.0 / 27), 1e-13);
  for (int m = 1; m <= 6; ++m) {
    EXPECT_NEAR(t.dihedralAngle(m), std::acos(1.0 / 3), 1e-13);
    // The vertices are alternate corners of a cube of side 2, so each edge is a face diagonal,
    // sqrt(4 + 4).
    EXPECT_NEAR(t.edgeLength(m), std::sqrt(8.0), 1e-14);
  }
  double mn, mx;
  t.minMaxSolidAngle(mn, mx);
  EXPECT_NEAR(mn, mx, 1e-13);
  const Ptv0ddouble cc = t.circumCenter(), ic = t.inCenter();
  for (int c = 1; c <= 3; ++c) {
    // The four vertices sum to zero and each lies sqrt(3) from the origin, so both centres fall
    // there.
    EXPECT_NEAR(cc(c), 0.0, 1e-14);
    EXPECT_NEAR(ic(c), 0.0, 1e-14);
  }
  EXPECT_NEAR(t.circumRadius(), std::sqrt(3.0), 1e-14);
}

// An inverted tetrahedron scores -1 on the volume measure (the power keeps the sign of det).
TEST(ToolsElmT4n3D, InvertedTetrahedronScoresBelowZero) {
  GridFE g = oneElement("ElmT4n3D", 3, {regular[0], regular[2], regular[1], regular[3]});
  ToolsElmT4n3D t(&g);
  t.refill(1);
  EXPECT_LT(t.det, 0);
  EXPECT_NEAR(t.eta(), -1.0, 1e-12);
}

TEST(ToolsElmT4n3D, UnitTetrahedron) {
  const std::vector<std::vector<double>> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  GridFE g = oneElement("ElmT4n3D", 3, p);
  ToolsElmT4n3D t(&g);
  t.refill(1);
  EXPECT_EQ(t.det, 1.0);
  for (int k = 0; k < 4; ++k) {
    const Ptv0ddouble l = t.localCoordinates(
        p[static_cast<size_t>(k)][0], p[static_cast<size_t>(k)][1], p[static_cast<size_t>(k)][2]);
    // k counts from 0 and c from 1, so vertex 1 (k = 0) matches no c and gets three zeros, while k
    // = 2 gives (0, 1, 0).
    for (int c = 1; c <= 3; ++c)
      EXPECT_EQ(l(c), k == c ? 1.0 : 0.0);
  }
  // A face does not carry the number of its opposite vertex throughout: face 4 is z = 0, opposite
  // vertex 4, but face 2 is the slanted one, opposite vertex 1.
  const Ptv0ddouble n4 = t.normal(4), n2 = t.normal(2);
  EXPECT_EQ(n4(1), 0.0);
  EXPECT_EQ(n4(2), 0.0);
  EXPECT_EQ(n4(3), -1.0);
  for (int c = 1; c <= 3; ++c)
    EXPECT_NEAR(n2(c), 1 / std::sqrt(3.0), 1e-15);
  // The circum-centre is equally far from the four vertices; the right-angled corner has the
  // solid angle pi/2 by both computations.
  const Ptv0ddouble cc = t.circumCenter();
  // The centre is (0.5, 0.5, 0.5) and the radius sqrt(3) / 2.
  for (const auto& v : p) {
    const double d = std::hypot(cc(1) - v[0], cc(2) - v[1], cc(3) - v[2]);
    EXPECT_NEAR(d, t.circumRadius(), 1e-15);
  }
  // The corner at the origin sees one octant of the sphere, 4 * pi / 8.
  EXPECT_NEAR(t.solidAngle(1), pi / 2, 1e-14);
  EXPECT_NEAR(t.maxSolidAngle(), pi / 2, 1e-14);
  EXPECT_NEAR(t.dihedralAngle(1), pi / 2, 1e-14);
  // The squared length of the first vertex's gradient (-1, -1, -1).
  EXPECT_EQ(t.a11(), 3.0);
}

TEST(ToolsElmT4n3D, QualityFallsWithFlatterShapes) {
  // Vertex 4 pressed towards the opposite face (a cap): every measure falls below 1 and stays
  // positive. A sliver (the tetrahedron pressed flat along z) has only small solid angles, so
  // every measure but the one of the largest solid angle falls.
  for (double squeeze : {0.5, 0.1}) {
    std::vector<std::vector<double>> cap = regular, sliver = regular;
    for (int c = 0; c < 3; ++c) {
      // Centroid of face 1-2-3, (1/3, 1/3, -1/3). With squeeze 0.5, vertex 4 moves from (-1, -1,
      // 1) to (-1/3, -1/3, 1/3), halving its height over the face.
      const double centre = (regular[0][c] + regular[1][c] + regular[2][c]) / 3;
      cap[3][c] = centre + squeeze * (regular[3][c] - centre);
    }
    for (auto& v : sliver)
      v[2] *= squeeze;
    // Pointers, not copies, so that p can also tell which shape is being tested when measure 4 is
    // skipped.
    for (const auto* p : {&cap, &sliver}) {
      GridFE g = oneElement("ElmT4n3D", 3, *p);
      ToolsElmT4n3D t(&g);
      t.refill(1);
      for (int q = 1; q <= 5; ++q) {
        if (q == 4 && p == &sliver)
          continue;
        EXPECT_LT(t.qualityMeasure(q), 1.0) << "measure " << q;
        EXPECT_GT(t.qualityMeasure(q), 0.0) << "measure " << q;
      }
    }
  }
}

TEST(ToolsElmT4n3D, WrongNumbersAndMixedGrids) {
  GridFE g = oneElement("ElmT4n3D", 3, regular);
  ToolsElmT4n3D t(&g);
  t.refill(1);
  ReportCapture cap;
  // A wrong edge number gives 0 here, whereas the triangle tool returns -99999.
  EXPECT_EQ(t.edgeLength(7), 0.0);
  EXPECT_EQ(cap.last().text, "wrong edge number (7) must be 1-6");
  const Ptv0ddouble n = t.normal(5);
  ASSERT_EQ(n.n, 3);
  EXPECT_EQ(n(1), -99999);
  EXPECT_EQ(n(3), -99999);
  EXPECT_EQ(t.solidAngle(0), -99999);
  EXPECT_EQ(t.dihedralAngle(7), -99999);
  EXPECT_EQ(t.qualityMeasure(0), -99999);
  EXPECT_EQ(cap.last().location, "ToolsElmT4n3D:: qualityMeasure");
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 5u);
  // Zero tolerance: measure 5 must be exactly the value of etahH.
  EXPECT_NEAR(t.qualityMeasure(5), t.etahH(), 0);

  // A grid of two types is refused even when element 1 is a tetrahedron.
  GridFE mixed;
  mixed.redim(3, 5, 2, 4, 1, 0, true);
  for (int k = 1; k <= 4; ++k) {
    for (int d = 1; d <= 3; ++d)
      mixed.putCoor(regular[static_cast<size_t>(k - 1)][static_cast<size_t>(d - 1)], k, d);
    mixed.putLoc2Glob(k, 1, k);
  }
  mixed.putCoor(3, 5, 1);
  mixed.setNoNodesInElm(1, 4);
  mixed.setElmType(1, String("ElmT4n3D"));
  // The second element has two nodes and shares node 4 with the tetrahedron.
  mixed.setNoNodesInElm(2, 2);
  mixed.putLoc2Glob(4, 2, 1);
  mixed.putLoc2Glob(5, 2, 2);
  mixed.setElmType(2, String("ElmB2n1D"));
  ToolsElmT4n3D m(&mixed);
  EXPECT_FALSE(m.checkGrid());
  EXPECT_TRUE(m.checkGrid(1));
}

TEST(ToolsElm, PrintAndTestComputations) {
  GridFE g = oneElement("ElmT4n3D", 3, regular);
  ToolsElmT4n3D t(&g);
  t.refill(1);
  EXPECT_EQ(qvtest::printed(t), "ToolsElmT4n3D:: print (Os os) not finished\n");
  qvtest::CaptureStdout out;
  t.testComputations();
  GridFE h = oneElement("ElmT3n2D", 2, equilateral);
  ToolsElmT3n2D tri(&h);
  tri.refill(1);
  tri.testComputations();
  const std::string text = out.text();
  // rfind from position 0 can match only at the start, so the tetrahedron's output must come
  // first.
  EXPECT_EQ(text.rfind("\n Element number 1\n", 0), 0u);
  EXPECT_NE(text.find(" qualitymeasures 1-5\n"), std::string::npos);
  EXPECT_NE(text.find(" qualitymeasures 1-4  1: 1 2: 1 3: 1 4: 1\n"), std::string::npos);
  EXPECT_NE(text.find(" (min,max) of solid angles "), std::string::npos);
}
