// Grid addition, extraction, mirroring and rotation: node merging along common sides, the
// orientation of mirrored elements, the refused planes and grids that leave the result alone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "GridTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "multilevel/copy/AddGrids.h"
#include "prep/PreproBox.h"

namespace {

using qvtest::boxGrid;
using qvtest::twiceSignedArea123;

// Adds up signed areas, so an inverted element lowers the sum. Halving is tied to three nodes per
// element: triangles count in full, while any other element counts as the parallelogram spanned by
// its first three nodes, which would double a six-node triangle.
double addGridsArea(const GridFE& g) {
  double area = 0;
  for (int e = 1; e <= g.getNoElms(); ++e)
    area += twiceSignedArea123(g, e) / (g.getNoNodesInElm(e) == 3 ? 2 : 1);
  return area;
}

// Every interior edge of a triangle grid is shared by exactly two triangles, and no two
// nodes coincide.
void expectConformingTriangles(const GridFE& g) {
  // Keys hold the smaller node number first, so the two triangles on either side of an edge, which
  // run through it in opposite directions, raise the same counter.
  std::map<std::pair<int, int>, int> edges;
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (int j = 1; j <= 3; ++j) {
      // The modulus closes the loop: j = 3 pairs local node 3 with local node 1.
      const int a = g.loc2glob(e, j), b = g.loc2glob(e, j % 3 + 1);
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  // Boundary edges are counted once, so only the upper bound can be tested here. A common side
  // whose nodes were not merged would also pass, and is caught by the distance check below.
  for (const auto& [edge, count] : edges)
    EXPECT_LE(count, 2) << edge.first << "-" << edge.second;
  for (int m = 1; m <= g.getNoNodes(); ++m)
    for (int n = m + 1; n <= g.getNoNodes(); ++n)
      EXPECT_GT(std::hypot(g.getCoor(m, 1) - g.getCoor(n, 1), g.getCoor(m, 2) - g.getCoor(n, 2)),
                1e-9)
          << m << " " << n;
}

// On the unit square this gives 9 nodes and 8 triangles, the numbers behind the counts expected in
// the tests.
const char* addGridsT3 = "d=2 e=ElmT3n2D div=[2,2] grading=[1,1]";

} // namespace

TEST(AddGrids, TwoUnitSquaresSideBySide) {
  qvtest::CaptureStdout out;
  GridFE left = boxGrid("d=2 [0,1]x[0,1]", addGridsT3);
  GridFE right = boxGrid("d=2 [1,2]x[0,1]", addGridsT3);
  // A node of the right grid on the common side, moved by less than the merge distance.
  for (int n = 1; n <= right.getNoNodes(); ++n)
    if (right.getCoor(n, 1) == 1 && right.getCoor(n, 2) == 0.5)
      right.putCoor(1.0002, n, 1);
  GridFE sum;
  ASSERT_TRUE(AddGrids::addGrids(left, right, sum));
  // The three common nodes are those at heights 0, 0.5 and 1 on x = 1; the middle one matches
  // although it was moved by 0.0002.
  EXPECT_EQ(out.text(),
            "entering addGrids\n found 3 common nodes in the grids\nleaving addGrids\n");
  EXPECT_EQ(sum.getNoNodes(), 9 + 9 - 3);
  EXPECT_EQ(sum.getNoElms(), 16);
  EXPECT_EQ(sum.getElmType(16), String("ElmT3n2D"));
  // The moved node lies inside the union, so the 0.0001 that the left triangles gain is lost by
  // the right ones; the tolerance is wider than that exchange.
  EXPECT_NEAR(addGridsArea(sum), 2.0, 1e-3);
  for (int e = 1; e <= sum.getNoElms(); ++e)
    EXPECT_GT(twiceSignedArea123(sum, e), 0) << e;
  expectConformingTriangles(sum);
  // The merged node keeps the right grid's coordinates and both grids' indicators.
  int moved = 0;
  // The exact comparison works because the coordinate is carried over unchanged. Had the left
  // grid's value won, no node would match and the count below would be 0.
  for (int n = 1; n <= sum.getNoNodes(); ++n)
    if (sum.getCoor(n, 1) == 1.0002) {
      ++moved;
      EXPECT_TRUE(sum.boNode(n, 1) && sum.boNode(n, 3)) << n;
    }
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(sum.getBoIndName(1), String("x1=1"));
  // The result may be one of the grids added.
  ASSERT_TRUE(AddGrids::addGrids(left, right, left));
  // The same 15 nodes as before show that the left operand was still read correctly although it is
  // also the result.
  EXPECT_EQ(left.getNoNodes(), 15);
}

TEST(AddGrids, CopyShiftedSlightlyMergesEveryNode) {
  qvtest::CaptureStdout out;
  GridFE g = boxGrid("d=2 [0,1]x[0,1]", addGridsT3);
  GridFE h = g;
  for (int n = 1; n <= h.getNoNodes(); ++n)
    h.putCoor(h.getCoor(n, 1) + 0.0003, n, 1);
  GridFE sum;
  ASSERT_TRUE(AddGrids::addGrids(g, h, sum));
  // All nine nodes merge, but elements are never merged: the 8 + 8 triangles stay, lying on top of
  // each other.
  EXPECT_EQ(sum.getNoNodes(), 9);
  EXPECT_EQ(sum.getNoElms(), 16);
}

TEST(AddGrids, DifferentElementTypesAreFatal) {
  qvtest::CaptureStdout out;
  GridFE t = boxGrid("d=2 [0,1]x[0,1]", addGridsT3);
  GridFE b = boxGrid("d=2 [1,2]x[0,1]", "d=2 e=ElmB4n2D div=[2,2] grading=[1,1]");
  // Starts as a filled grid so that the node count at the end can show that the failed call did
  // not touch it.
  GridFE sum = t;
  ReportCapture cap;
  EXPECT_THROW(AddGrids::addGrids(t, b, sum), QvException);
  EXPECT_EQ(cap.last().location, "addGrids");
  EXPECT_EQ(cap.last().text, "Grids of different type not implemented");
  EXPECT_EQ(sum.getNoNodes(), 9);
}

TEST(AddGrids, ExtractOneElement) {
  qvtest::CaptureStdout out;
  GridFE g = boxGrid("d=2 [0,1]x[0,1]", addGridsT3);
  VecSimple_int elms(1);
  elms(1) = 5;
  GridFE one;
  ASSERT_TRUE(AddGrids::extractGrid(g, one, elms));
  // The text is compared in full, debug lines with their bracketed numbers included, so a change
  // to that trace output has to be repeated here.
  EXPECT_EQ(out.text(), "entering extractGrid\n found 3 nodes in the new grid\n"
                        "DBP copy/AddGrids[180]: \nDBP copy/AddGrids[182]: \n"
                        "leaving extractGrid\n");
  ASSERT_EQ(one.getNoNodes(), 3);
  ASSERT_EQ(one.getNoElms(), 1);
  for (int k = 1; k <= 3; ++k) {
    // The new grid has its own numbering: the nodes of its single element become 1, 2, 3 in local
    // order, whatever their numbers were in g.
    EXPECT_EQ(one.loc2glob(1, k), k);
    for (int d = 1; d <= 2; ++d)
      EXPECT_EQ(one.getCoor(k, d), g.getCoor(g.loc2glob(5, k), d));
  }
  // The grid has 8 elements, so 99 is refused with a report and a false return, and the earlier
  // result must survive.
  elms(1) = 99;
  ReportCapture cap;
  EXPECT_FALSE(AddGrids::extractGrid(g, one, elms));
  EXPECT_EQ(cap.last().text, "element 99 is not in the grid of 8 elements");
  EXPECT_EQ(one.getNoNodes(), 3);
}

// A reflection reverses the sense of rotation, so the images have positive area only if their
// local nodes are reordered, in a way that depends on the element type.
TEST(AddGrids, MirrorKeepsOrientation) {
  qvtest::CaptureStdout out;
  const struct {
    const char* partition;
    int perElement; // 2 for the area of a triangle, 1 for a parallelogram
  } cases[] = {{addGridsT3, 2},
               {"d=2 e=ElmB4n2D div=[2,2] grading=[1,1]", 1},
               {"d=2 e=ElmT6n2D div=[2,2] grading=[1,1]", 2}};
  for (const auto& c : cases) {
    GridFE g = boxGrid("d=2 [0,1]x[0,1]", c.partition);
    Ptv0ddouble plane(3);
    plane(1) = 2; // normalised to x1 = 0
    plane(2) = 0;
    plane(3) = 0;
    GridFE m;
    ASSERT_TRUE(AddGrids::createMirrorGrid(g, m, plane)) << c.partition;
    int inPlane = 0;
    for (int n = 1; n <= g.getNoNodes(); ++n)
      inPlane += g.getCoor(n, 1) == 0 ? 1 : 0;
    // Nodes in the plane are not doubled: with 9 nodes, 3 of them on x1 = 0, the result has 18 - 3
    // = 15.
    EXPECT_EQ(m.getNoNodes(), 2 * g.getNoNodes() - inPlane) << c.partition;
    EXPECT_EQ(m.getNoElms(), 2 * g.getNoElms());
    double area = 0;
    for (int e = 1; e <= m.getNoElms(); ++e) {
      EXPECT_GT(twiceSignedArea123(m, e), 0) << c.partition << " " << e;
      // The divisor comes from the table because addGridsArea would not halve the six-node
      // triangles.
      area += twiceSignedArea123(m, e) / c.perElement;
    }
    EXPECT_NEAR(area, 2.0, 1e-12);
    // Nodes in the plane are shared and numbered first; the image of (x, y) is (-x, y).
    for (int n = 1; n <= m.getNoNodes(); ++n)
      EXPECT_EQ(m.getCoor(n, 1) == 0, n <= inPlane) << n;
    // After the shared nodes come the remaining originals, then their images in the same order.
    // With 9 nodes and 3 in the plane, originals are 4 to 9, images 10 to 15, and the shift is 6.
    const int shift = g.getNoNodes() - inPlane;
    for (int v = inPlane + 1; v <= g.getNoNodes(); ++v) {
      EXPECT_DOUBLE_EQ(m.getCoor(v + shift, 1), -m.getCoor(v, 1));
      EXPECT_DOUBLE_EQ(m.getCoor(v + shift, 2), m.getCoor(v, 2));
      EXPECT_EQ(m.boNode(v + shift, 2), m.boNode(v, 2));
    }
  }
}

TEST(AddGrids, RefusedPlanesLeaveTheResultAlone) {
  qvtest::CaptureStdout out;
  GridFE g = boxGrid("d=2 [0,1]x[0,1]", addGridsT3);
  const struct {
    int n;
    double a, b, c;
    // The first two planes have a zero or nearly zero normal, whatever the constant; the third has
    // too few coefficients for two space dimensions.
    const char* text;
  } cases[] = {{3, 0, 0, 5, "incorrect hyper plane given"},
               {3, 1e-12, 0, 1, "incorrect hyper plane given"},
               {2, 1, 0, 0, "hyper plane has dimension 2, it should be 3"}};
  for (const auto& c : cases) {
    Ptv0ddouble plane(c.n);
    const double v[3] = {c.a, c.b, c.c};
    for (int i = 1; i <= c.n; ++i)
      plane(i) = v[i - 1];
    GridFE m = g;
    ReportCapture cap;
    EXPECT_FALSE(AddGrids::createMirrorGrid(g, m, plane)) << c.text;
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "createMirrorGrid");
    EXPECT_EQ(cap.last().text, c.text);
    EXPECT_EQ(m.getNoNodes(), 9);
    EXPECT_EQ(m.getNoElms(), 8);
  }
  // An element type without a mirror order.
  GridFE q = boxGrid("d=2 [0,1]x[0,1]", "d=2 e=ElmB9n2D div=[2,2] grading=[1,1]");
  // This plane is a valid one, so the refusal can only come from the element type.
  Ptv0ddouble plane(3);
  plane.fill(0.0);
  plane(1) = 1;
  GridFE m = g;
  ReportCapture cap;
  EXPECT_FALSE(AddGrids::createMirrorGrid(q, m, plane));
  EXPECT_EQ(cap.last().text, "elementtype not Implemented yet");
  EXPECT_EQ(m.getNoElms(), 8);
}

TEST(AddGrids, Rotation) {
  GridFE g = boxGrid("d=2 [0,1]x[0,1]", addGridsT3);
  GridFE r = g;
  ASSERT_TRUE(AddGrids::rotateGrid(r, 6.283185307179586));
  for (int n = 1; n <= g.getNoNodes(); ++n)
    for (int d = 1; d <= 2; ++d)
      EXPECT_NEAR(r.getCoor(n, d), g.getCoor(n, d), 1e-14);
  // Rotation works in place, on top of the full turn above. A quarter turn takes (x, y) to (-y,
  // x), for example (1, 0) to (0, 1), which fixes the direction as counterclockwise about the
  // origin.
  ASSERT_TRUE(AddGrids::rotateGrid(r, M_PI / 2));
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    EXPECT_NEAR(r.getCoor(n, 1), -g.getCoor(n, 2), 1e-14);
    EXPECT_NEAR(r.getCoor(n, 2), g.getCoor(n, 1), 1e-14);
  }
  GridFE line = boxGrid("d=1 [0,1]", "d=1 e=ElmB2n1D div=[4] grading=[1]");
  ReportCapture cap;
  EXPECT_FALSE(AddGrids::rotateGrid(line, 1.0));
  EXPECT_EQ(cap.last().text, "a grid of 1 space dimensions cannot be rotated in the plane of "
                             "the first two coordinates");
  // Node 5 is the right end of the four-element line; it is still at 1 after the refusal.
  EXPECT_EQ(line.getCoor(5, 1), 1.0);
}

TEST(AddGrids, SymmetrizeAndRotate) {
  qvtest::CaptureStdout out;
  GridFE g = boxGrid("d=2 [0,1]x[0,1]", addGridsT3);
  for (int n : {4, 2, 1}) {
    GridFE r;
    ASSERT_TRUE(AddGrids::symmetrizeAndRotateGrid(g, r, n)) << n;
    // The mirrored grid is [0,1]x[-1,1]; four copies at right angles cover [-1,1]^2 twice, two
    // copies (the grid and its half-turn) cover it once, one copy is the mirrored grid.
    const double area = n == 4 ? 8.0 : n == 2 ? 4.0 : 2.0;
    EXPECT_NEAR(addGridsArea(r), area, 1e-12) << n;
    // Mirroring turns 8 triangles into 16, and each copy adds another 16. Overlapping copies keep
    // their elements, so n = 4 gives 64.
    EXPECT_EQ(r.getNoElms(), 16 * n);
    // Rotation preserves orientation, so a negative area here would point to the mirroring step.
    for (int e = 1; e <= r.getNoElms(); ++e)
      EXPECT_GT(twiceSignedArea123(r, e), 0) << n << " " << e;
  }
  GridFE r;
  ReportCapture cap;
  EXPECT_FALSE(AddGrids::symmetrizeAndRotateGrid(g, r, 0));
  EXPECT_EQ(cap.last().text, "the number of copies is 0; it must be at least 1");
}
