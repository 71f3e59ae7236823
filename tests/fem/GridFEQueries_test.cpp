// What a grid computes from its data: lattice conversion and refinement, point search, element
// geometry, couplings, bandwidth, renumbering and moves.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "fdm/GridLattice.h"
#include "fem/ElmDef.h"
#include "fem/GridFE.h"
#include "fem/GridFETestUtil.h"

using gridtest::boxGrid;
using gridtest::twoTriangles;

namespace {
// Components are numbered from 1, and the size 2 has to match the space dimension of the grids
// searched below.
Ptv0ddouble pt(double x, double y) {
  Ptv0ddouble p(2);
  p(1) = x;
  p(2) = y;
  return p;
}

} // namespace

// The lattice has 3 x 3 points with spacing 0.5 and 1, and nodes are numbered with the first
// direction running fastest. Node 5 is therefore the centre point (0.5,1), and element 1 joins
// nodes 1, 2 of the lowest row with 4, 5 above them.
TEST(GridFEQueries, FromLattice) {
  GridFE g = boxGrid("d=2 [0,1]x[0,2] [1:3]x[1:3]");
  EXPECT_EQ(g.getNoNodes(), 9);
  EXPECT_EQ(g.getNoElms(), 4);
  EXPECT_EQ(g.getElmType(1), String("ElmB4n2D"));
  EXPECT_EQ(g.getCoor(5, 1), 0.5);
  EXPECT_EQ(g.getCoor(5, 2), 1.0);
  const int first[4] = {1, 2, 4, 5};
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(g.loc2glob(1, i), first[i - 1]);
  // Indicators run over the upper sides first and then the lower ones, and each name holds the
  // coordinate of its side. Code that picks a side by number depends on this order.
  const char* names[4] = {"x1=1", "x2=2", "x1=0", "x2=0"};
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(g.getBoIndName(i), String(names[i - 1]));
  // Node 3 is the corner (1,0), so it carries two indicators at once: 1 for x1=1 and 4 for x2=0.
  EXPECT_TRUE(g.boNode(3, 1));
  EXPECT_TRUE(g.boNode(3, 4));
  EXPECT_FALSE(g.boNode(5));
  EXPECT_TRUE(g.isLattice());
  ReportCapture cap;
  // The names give the lengths of the vectors, not the factors: both are filled with 2, so only
  // the length can cause the refusal further down.
  Ptv0dint two(2), three(3);
  two.fill(2);
  three.fill(2);
  g.refineIfBox(two);
  EXPECT_TRUE(cap.empty());
  // Each of the 2 x 2 cells is halved in both directions: 4 x 4 = 16 elements on 5 x 5 = 25 nodes.
  EXPECT_EQ(g.getNoNodes(), 25);
  EXPECT_EQ(g.getNoElms(), 16);
  g.refineIfBox(three);
  EXPECT_EQ(cap.last().location, "GridFE:;refineIfBox");
  EXPECT_EQ(g.getNoNodes(), 25); // refused
}

TEST(GridFEQueries, LatticesWithoutCellsAreRefusedAndTheGridKeepsWhatItHeld) {
  // One point across a direction: nodes and no elements, a grid nothing can integrate over.
  struct Case {
    const char* text;
    // The direction that has a single point; the message must name it.
    int direction;
  } cases[] = {
      {"d=1 [0,1] [1:1]", 1},
      {"d=2 domain=[0,1]x[0,1] indices=[1:1]x[1:4]", 1},
      {"d=2 domain=[0,1]x[0,1] indices=[1:4]x[1:1]", 2},
      {"d=3 domain=[0,1]x[0,1]x[0,1] indices=[1:1]x[1:3]x[1:3]", 1},
      {"d=3 domain=[0,1]x[0,1]x[0,1] indices=[1:3]x[1:1]x[1:3]", 2},
      {"d=3 domain=[0,1]x[0,1]x[0,1] indices=[1:3]x[1:3]x[1:1]", 3},
  };
  for (const Case& c : cases) {
    GridFE g = boxGrid("d=2 [0,1]x[0,2] [1:3]x[1:3]");
    // The printed text serves as a snapshot of the whole grid, so that a partly done conversion
    // would show up as a difference.
    const std::string kept = qvtest::printed(g);
    ReportCapture cap;
    g.scanLattice(Is(new Is_String(c.text)));
    ASSERT_EQ(cap.reports().size(), 1u) << c.text;
    EXPECT_EQ(cap.last().location, "GridFE::scanLattice") << c.text;
    EXPECT_EQ(cap.last().text, "the lattice has no cells (one point in direction " +
                                   std::to_string(c.direction) + "); it is not converted")
        << c.text;
    EXPECT_EQ(qvtest::printed(g), kept) << c.text;
    EXPECT_EQ(g.getNoElms(), 4) << c.text;
    // The pointer is checked before it is used below. The 9 points are the 3 x 3 of the lattice
    // held before, not those of the refused text.
    ASSERT_NE(g.getLattice(), nullptr) << c.text;
    EXPECT_EQ(g.getLattice()->getNoPoints(), 9) << c.text;
  }
}

TEST(GridFEQueries, PointSearchInAnUnstructuredGrid) {
  GridFE g = twoTriangles();
  // Starting at -1 makes a result of 0 distinguishable from a variable that was never written.
  int e = -1, node = -1;
  Ptv0ddouble loc;
  // With false as the last argument a hit on a node settles the search: the element stays 0 and
  // the local point is filled with -99999. With true the element is found as well; node 2 belongs
  // to element 1 alone, so that answer is unique.
  g.findElmAndLocPt(pt(1, 0), e, loc, node, false);
  EXPECT_EQ(node, 2);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(loc(1), -99999);
  g.findElmAndLocPt(pt(1, 0), e, loc, node, true);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(node, 2);
  int its = -1;
  double err = -1;
  g.findElmAndLocPt(pt(0.75, 0.25), e, loc, &its, &err);
  EXPECT_EQ(e, 1);
  // Element 1 is (0,0), (1,0), (1,1): x = xi + eta, y = eta.
  EXPECT_NEAR(loc(1), 0.5, 1e-12);
  EXPECT_NEAR(loc(2), 0.25, 1e-12);
  // Here y is greater than x, so the point lies above the diagonal that the two triangles share,
  // in element 2.
  g.findElmAndLocPt(pt(0.25, 0.75), e, loc);
  EXPECT_EQ(e, 2);
  {
    ReportCapture cap;
    g.findElmAndLocPt(pt(2, 2), e, loc);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(loc(1), -99999);
    EXPECT_EQ(loc(2), -99999);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "GridFE::findElmAndLocPtFE");
    EXPECT_EQ(cap.last().text, "point outside domain - rerun with --verbose 1");
  }
  {
    // The switch is static and shared by all grids, so it is changed for this block only.
    qvtest::SetForScope<bool> plain(GridFE::smart_pt_search, false);
    g.findElmAndLocPt(pt(2, 2), e, loc); // the plain search reports nothing
  }
  EXPECT_EQ(e, 0);
  EXPECT_EQ(g.isNode(pt(0, 1)), 3);
  // The point is the middle of the side between nodes 3 and 4; lying on an element side is not
  // enough, and 0 means no node.
  EXPECT_EQ(g.isNode(pt(0.5, 1)), 0);
  EXPECT_EQ(g.searchPoint(pt(1, 1)), 4);
}

TEST(GridFEQueries, CoverSearchAgreesWithThePlainSearch) {
  GridFE g = boxGrid("d=2 [0,3]x[0,1] [1:13]x[1:6]");
  // Distort the interior nodes, so that the grid is no lattice and its cells differ.
  std::mt19937 rng(7);
  // Cells are 3/12 = 0.25 wide and 1/5 = 0.2 high. Shifts of at most 0.06 in x and 0.02 in y are
  // small against that, so no cell folds over.
  std::uniform_real_distribution<double> shift(-0.06, 0.06), u(0, 1);
  // The boundary nodes stay in place, which keeps the domain at [0,3]x[0,1]. Each random point
  // drawn below therefore lies inside it and must be found by both searches.
  for (int n = 1; n <= g.getNoNodes(); ++n)
    if (!g.boNode(n)) {
      g.putCoor(g.getCoor(n, 1) + shift(rng), n, 1);
      g.putCoor(g.getCoor(n, 2) + shift(rng) / 3, n, 2);
    }
  g.setNonUniformMesh();
  Mat_double c;
  for (int k = 0; k < 300; ++k) {
    const Ptv0ddouble x = pt(3 * u(rng), u(rng));
    int e1 = 0, e2 = 0;
    Ptv0ddouble l1, l2;
    g.findElmAndLocPt(x, e1, l1);
    {
      qvtest::SetForScope<bool> plain(GridFE::smart_pt_search, false);
      g.findElmAndLocPt(x, e2, l2);
    }
    // Element 0 means not found and cannot be used for the lookups that follow, hence the
    // assertions that end the test.
    ASSERT_GT(e1, 0);
    ASSERT_GT(e2, 0);
    // The local point maps back onto x in the element found (a shared side may give either).
    g.getElmCoor(c, e1);
    const Ptv0ddouble back = g.elmDef(e1).mapping(l1, c);
    EXPECT_NEAR(back(1), x(1), 1e-6); // the Newton search stops at the comparison tolerance
    EXPECT_NEAR(back(2), x(2), 1e-6);
    // Different answers are accepted only for a point on a side shared by elements, which the
    // local point of the first search has to confirm.
    if (e1 != e2) {
      EXPECT_TRUE(g.elmDef(e1).isOnElmBoundary(l1));
    }
  }
}

TEST(GridFEQueries, PointSearchInALatticeGrid) {
  GridFE g = boxGrid("d=2 [0,1]x[0,1] [1:5]x[1:5]");
  int e = 0;
  Ptv0ddouble loc;
  g.findElmAndLocPt(pt(0.3, 0.6), e, loc);
  // The 4 x 4 cells have side 0.25, so 0.3 falls in the second column and 0.6 in the third row:
  // two full rows of 4, one cell before it, and the cell itself give 10.
  EXPECT_EQ(e, 1 + 4 * 2 + 1);      // cell (2,3)
  // 0.3 lies 0.05 into its cell, a fifth of the width, and 2 * 0.2 - 1 = -0.6. Likewise 0.6 lies
  // two fifths up, which gives -0.2.
  EXPECT_NEAR(loc(1), -0.6, 1e-12); // reference coordinates in [-1,1]
  EXPECT_NEAR(loc(2), -0.2, 1e-12);
}

TEST(GridFEQueries, ElementGeometry) {
  GridFE g = twoTriangles();
  // Element 2 has the corners (0,0), (1,1) and (0,1), whose mean is (1/3, 2/3). For a
  // straight-sided triangle the centroid and the mean of the nodes coincide, so both calls must
  // agree.
  const Ptv0ddouble c = g.getGlobalCentroid(2);
  EXPECT_NEAR(c(1), 1.0 / 3, 1e-14);
  EXPECT_NEAR(c(2), 2.0 / 3, 1e-14);
  const Ptv0ddouble m = g.getGlobalMeanCentroid(2);
  EXPECT_NEAR(m(1), 1.0 / 3, 1e-14);
  Ptv0ddouble mn, mx;
  g.boundingBox(2, mn, mx);
  EXPECT_EQ(mn(1), 0);
  EXPECT_EQ(mx(2), 1);
  g.getMinMaxCoord(mn, mx);
  EXPECT_EQ(mx(1), 1);
  // Side 3 of element 2 (local nodes 3 and 1: nodes 3 and 1) lies on x = 0.
  const ElmDef& def = g.elmDef(2);
  int onLeft = 0;
  // Counting over all sides keeps the check independent of how the element type numbers them. Only
  // the side between nodes 1 and 3 has both ends marked with indicator 1.
  for (int s = 1; s <= def.getNoSides(); ++s)
    onLeft += g.boSide(2, s, 1, def) ? 1 : 0;
  EXPECT_EQ(onLeft, 1);
  EXPECT_NEAR(g.calcTolerance(10), 0.1, 1e-15);
}

TEST(GridFEQueries, IterationCouplingsAndBandwidth) {
  GridFE g = twoTriangles();
  Ptv0ddouble x;
  int n = 0, count = 0;
  // The iterator has to be started before the first nextPt; when the points run out, the node
  // number is left at 0.
  g.startIterator();
  while (g.nextPt(x, n))
    ++count;
  EXPECT_EQ(count, 4);
  EXPECT_EQ(n, 0);
  VecSimple_int nodes;
  // The couplings of a node are the nodes of the elements around it, itself included, in ascending
  // order. Node 2 lies only in element 1 (1,2,4), while node 1 lies in both triangles and so
  // reaches all four nodes.
  g.nodeCouplings(2, nodes);
  ASSERT_EQ(nodes.size(), 3);
  EXPECT_EQ(nodes(1), 1);
  EXPECT_EQ(nodes(2), 2);
  EXPECT_EQ(nodes(3), 4);
  g.nodeCouplings(1, nodes);
  EXPECT_EQ(nodes.size(), 4);
  // The bandwidth is the largest difference of node numbers within an element plus one: 4 - 1 + 1
  // = 4 here, and 7 - 3 + 1 = 5 for the single element below. That one needs neither coordinates
  // nor an element type.
  EXPECT_EQ(g.calcBandwidth(), 4);
  GridFE one;
  one.redim(2, 7, 1, 3, 0, 3, true);
  one.putLoc2Glob(7, 1, 1);
  one.putLoc2Glob(3, 1, 2);
  one.putLoc2Glob(5, 1, 3);
  EXPECT_EQ(one.calcBandwidth(), 5);
}

TEST(GridFEQueries, Renumbering) {
  GridFE g;
  g.redim(1, 3, 2, 2, 1, 2, true);
  g.setElmType(String("ElmB2n1D"));
  for (int n = 1; n <= 3; ++n)
    g.putCoor(n * 10.0, n, 1);
  g.putLoc2Glob(1, 1, 1);
  g.putLoc2Glob(2, 1, 2);
  g.putLoc2Glob(2, 2, 1);
  g.putLoc2Glob(3, 2, 2);
  g.setBoInd(1, 1);
  VecSimpleH_int same;
  bool identity = false;
  g.getNodalMapping(same, identity);
  EXPECT_TRUE(identity);
  EXPECT_EQ(same(3), 3);
  Handle_VecSimpleH_int reverse(new VecSimpleH_int(3));
  for (int n = 1; n <= 3; ++n)
    (*reverse)(n) = 4 - n;
  // Node n becomes 4 - n, and whatever belongs to a node moves with it: the coordinate 10 and the
  // indicator go from node 1 to node 3. Elements keep their own numbers and local order; only the
  // node numbers stored in them are translated.
  g.newNodalNumbering(*reverse);
  EXPECT_EQ(g.getCoor(3, 1), 10.0);
  EXPECT_EQ(g.getCoor(1, 1), 30.0);
  EXPECT_TRUE(g.boNode(3, 1));
  EXPECT_FALSE(g.boNode(1, 1));
  EXPECT_EQ(g.loc2glob(1, 1), 3);
  EXPECT_EQ(g.loc2glob(2, 2), 1);
  VecSimpleH_int map;
  g.getNodalMapping(map, identity);
  EXPECT_FALSE(identity);
  EXPECT_EQ(map(1), 3);
  // A map of the wrong length, or no permutation, is refused.
  ReportCapture cap;
  VecSimpleH_int shortMap(2);
  shortMap(1) = 1;
  shortMap(2) = 2;
  g.newNodalNumbering(shortMap);
  EXPECT_EQ(cap.last().text, "old2new has length 2, not compatible with grid, nno=3");
  // The length is right this time, but old nodes 1 and 2 both map to 1 and nothing maps to 3.
  VecSimpleH_int twice(3);
  twice(1) = 1;
  twice(2) = 1;
  twice(3) = 2;
  g.newNodalNumbering(twice);
  EXPECT_EQ(cap.reports().size(), 2u);
  // The coordinate is still the one left by the reversal, so neither refused map changed the grid.
  EXPECT_EQ(g.getCoor(1, 1), 30.0);
}

TEST(GridFEQueries, MovesRefuseArgumentsOfTheWrongShape) {
  GridFE g = boxGrid("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  ReportCapture cap;
  // The column count fits the two space dimensions; only the 4 rows disagree with the 9 nodes,
  // though the message prints both pairs.
  Mat_double c(4, 2);
  g.move(c);
  EXPECT_EQ(cap.last().text, "Incompatible grids: 9 vs 4 nodes, 2 vs 2 space dim.");
  Vec_double v(5);
  g.move(v, 1);
  EXPECT_EQ(cap.last().text, "Incompatible grids: 9 vs 5 nodes.");
  EXPECT_EQ(cap.reports().size(), 2u);
  EXPECT_TRUE(g.isLattice()); // nothing moved
  Vec_double shifted(9);
  // The vector holds new positions, not displacements: node 1 goes from 0 to 0.5. Even such a
  // rigid shift ends the lattice and uniform state of the grid.
  for (int n = 1; n <= 9; ++n)
    shifted(n) = g.getCoor(n, 1) + 0.5;
  g.move(shifted, 1);
  EXPECT_EQ(g.getCoor(1, 1), 0.5);
  EXPECT_FALSE(g.isLattice());
  EXPECT_FALSE(g.hasUniformMesh());
}
