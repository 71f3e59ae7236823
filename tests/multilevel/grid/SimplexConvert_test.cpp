// Conversion of simplex levels between linear and quadratic elements: node numbering, middle
// nodes at the edge midpoints with the indicators both ends share, round trips, the place in
// the hierarchy, and the refusals.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

using simplexcheck::Edge;

// Every middle node of quadratic level q sits at the midpoint of its edge, one node per edge.
void expectMidpoints(const GridFE& q, int vertices, const int (*edges)[2], int nedges) {
  std::map<Edge, int> mid;
  for (int e = 1; e <= q.getNoElms(); ++e)
    for (int k = 0; k < nedges; ++k) {
      const int a = q.loc2glob(e, edges[k][0]), b = q.loc2glob(e, edges[k][1]);
      const int m = q.loc2glob(e, vertices + k + 1);
      auto [it, fresh] = mid.insert({simplexcheck::edge(a, b), m});
      EXPECT_EQ(it->second, m) << "edge " << a << "-" << b;
      for (int d = 1; d <= q.getNoSpaceDim(); ++d)
        EXPECT_DOUBLE_EQ(q.getCoor(m, d), 0.5 * (q.getCoor(a, d) + q.getCoor(b, d)));
    }
}

constexpr int convTriangleEdges[3][2] = {{1, 2}, {2, 3}, {3, 1}};
constexpr int convTetraEdges[6][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};

// Two triangles sharing an edge: 4 + 5 nodes, 5-7 on the edges of triangle 1, 8 and 9 on the
// other two edges of triangle 2 in the order of its local edges; back to linear gives the four
// nodes and the vertices again.
TEST(SimplexConvert, TwoTrianglesRoundTrip) {
  GridFE g;
  simplexcheck::triangles(g, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{{1, 2, 3}}, {{2, 4, 3}}});
  g.setBoInd(1, 1);
  g.setBoInd(2, 1);
  Handle_MLGridFEAdT lin(new MLGridFEAdT(g));
  Handle_MLGridFEAdT quad(lin->changeGridL2Q());
  ASSERT_NE(quad.getPtr(), lin.getPtr());
  EXPECT_EQ(quad->getNoNodes(), 9);
  EXPECT_STREQ(quad->getElmType(1).c_str(), "ElmT6n2D");
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(quad->loc2glob(1, k), lin->loc2glob(1, k));
    EXPECT_EQ(quad->loc2glob(1, k + 3), 4 + k);
  }
  std::set<int> second;
  for (int k = 4; k <= 6; ++k)
    second.insert(quad->loc2glob(2, k));
  EXPECT_EQ(second.size(), 3u);
  EXPECT_EQ(second.count(8) + second.count(9), 2u); // the shared edge's node is one of 5-7
  expectMidpoints(*quad, 3, convTriangleEdges, 3);
  // Indicator 1 on the middle of edge 1-2 only (its two ends carry it).
  for (int n = 5; n <= 9; ++n) {
    const bool bottom = quad->getCoor(n, 2) == 0.0;
    EXPECT_EQ(quad->boNode(n, 1), bottom) << n;
  }
  // The old level keeps the marking of a full refinement.
  EXPECT_TRUE(lin->isNewNodesSet());
  EXPECT_EQ(lin->getCurrNodeNo(), 9);
  Handle_MLGridFEAdT back(quad->changeGridQ2L());
  EXPECT_EQ(back->getNoNodes(), 4);
  EXPECT_STREQ(back->getElmType(1).c_str(), "ElmT3n2D");
  EXPECT_EQ(simplexcheck::rows(*back, 3), simplexcheck::rows(*lin, 3));
  for (int n = 1; n <= 4; ++n) {
    for (int d = 1; d <= 2; ++d)
      EXPECT_EQ(back->getCoor(n, d), g.getCoor(n, d));
    EXPECT_EQ(back->boNode(n, 1), g.boNode(n, 1));
  }
}

// One dimension: element e gets node noNodes+e at its middle, whatever its end numbers.
TEST(SimplexConvert, IntervalsGetTheirMiddleNodesInElementOrder) {
  GridFE g;
  simplexcheck::intervals(g, {0, 1, 3, 4});
  g.putLoc2Glob(2, 1, 1); // element 1 runs from node 2 back to node 1
  g.putLoc2Glob(1, 1, 2);
  Handle_MLGridFEAdT lin(new MLGridFEAdT(g));
  Handle_MLGridFEAdT quad(lin->changeGridB2toB3());
  ASSERT_EQ(quad->getNoNodes(), 7);
  for (int e = 1; e <= 3; ++e) {
    const int m = quad->loc2glob(e, 2);
    EXPECT_EQ(m, 4 + e);
    EXPECT_DOUBLE_EQ(quad->getCoor(m, 1), 0.5 * (quad->getCoor(quad->loc2glob(e, 1), 1) +
                                                 quad->getCoor(quad->loc2glob(e, 3), 1)));
    EXPECT_FALSE(quad->boNode(m, 1)); // the two ends never both carry the indicator here
  }
  Handle_MLGridFEAdT back(quad->changeGridB3toB2());
  EXPECT_EQ(back->getNoNodes(), 4);
  EXPECT_EQ(simplexcheck::rows(*back, 2), simplexcheck::rows(g, 2));
}

TEST(SimplexConvert, TetrahedraRoundTrip) {
  GridFE g;
  simplextest::tetrahedra(g, 2, 0.1, 6);
  Handle_MLGridFEAdT lin(new MLGridFEAdT(g));
  Handle_MLGridFEAdT quad(lin->changeGridT4toT10());
  std::set<Edge> edges;
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (const auto& k : convTetraEdges)
      edges.insert(simplexcheck::edge(g.loc2glob(e, k[0]), g.loc2glob(e, k[1])));
  EXPECT_EQ(quad->getNoNodes(), g.getNoNodes() + static_cast<int>(edges.size()));
  expectMidpoints(*quad, 4, convTetraEdges, 6);
  // A middle node carries the indicator exactly when both ends of its edge do.
  for (int e = 1; e <= quad->getNoElms(); ++e)
    for (int k = 0; k < 6; ++k) {
      const int a = quad->loc2glob(e, convTetraEdges[k][0]);
      const int b = quad->loc2glob(e, convTetraEdges[k][1]);
      EXPECT_EQ(quad->boNode(quad->loc2glob(e, k + 5), 1), g.boNode(a, 1) && g.boNode(b, 1));
    }
  EXPECT_TRUE(quad->checkElementOrientation());
  Handle_MLGridFEAdT lin2;
  {
    ReportCapture cap;
    EXPECT_EQ(quad->changeGridL2Q(), quad.getPtr());
    EXPECT_EQ(cap.last().location, "MLGridFEAdT:: changeGridT4toT10");
    EXPECT_EQ(cap.last().text, "Already a ElmT10n3D grid");
  }
  lin2.rebind(quad->changeGridT10toT4());
  EXPECT_EQ(lin2->getNoNodes(), g.getNoNodes());
  EXPECT_EQ(simplexcheck::rows(*lin2, 4), simplexcheck::rows(*lin, 4));
}

// A converted middle level takes the old one's place, while only the finest level holds the
// hierarchy: the old level is held through the call and goes away after it.
TEST(SimplexConvert, MiddleLevelHeldOnlyByTheFinerLevel) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  Handle_MLGridFEAdT fine;
  {
    Handle_MLGridFEAdT l1(new MLGridFEAdT(g));
    Handle_MLGridFEAdT l2(l1->refineUniformly(3, false));
    fine.rebind(l2->refineUniformly(1, false));
  }
  MLGridFEAdT* middle = fine->getParentGrid();
  MLGridFEAdT* coarse = middle->getParentGrid();
  std::vector<int> parents, children;
  for (int e = 1; e <= middle->getNoElms(); ++e)
    parents.push_back(middle->getParent(e));
  for (int e = 1; e <= middle->getNoElms() + 1; ++e)
    children.push_back(middle->getFirstChild(e));
  MLGridFEAdT* q = middle->changeGridT3toT6(); // the old middle level is gone afterwards
  EXPECT_EQ(fine->getParentGrid(), q);
  EXPECT_EQ(coarse->getChildGrid(), q);
  EXPECT_EQ(q->getGridLevelNo(), 2);
  EXPECT_EQ(fine->getFinestGridLevelNo(), 3);
  for (int e = 1; e <= q->getNoElms(); ++e)
    EXPECT_EQ(q->getParent(e), parents[static_cast<size_t>(e - 1)]);
  for (int e = 1; e <= q->getNoElms() + 1; ++e)
    EXPECT_EQ(q->getFirstChild(e), children[static_cast<size_t>(e - 1)]);
  EXPECT_TRUE(q->checkParentInfo());
  EXPECT_TRUE(q->checkChildrenInfo());
  EXPECT_TRUE(fine->checkParentInfo());
}

// A level the caller holds stays after the call, alone: no links, no parent or children table.
TEST(SimplexConvert, OldLevelStandsAlone) {
  GridFE g;
  simplextest::triangles(g, 1, 1);
  Handle_MLGridFEAdT l1(new MLGridFEAdT(g));
  Handle_MLGridFEAdT l2(l1->refineUniformly(3, false));
  Handle_MLGridFEAdT l3(l2->refineUniformly(3, false));
  Handle_MLGridFEAdT q(l2->changeGridL2Q());
  EXPECT_TRUE(l2->isThisFinestGrid());
  EXPECT_TRUE(l2->isThisCoarsestGrid());
  EXPECT_FALSE(l2->isParentInfo());
  EXPECT_FALSE(l2->isChildrenInfo());
  EXPECT_EQ(l2->getGridLevelNo(), 1);
  EXPECT_EQ(l3->getParentGrid(), q.getPtr());
}

TEST(SimplexConvert, RefusedTypes) {
  GridFE g;
  simplextest::latticeGrid(g, "d=2 [0,1]x[0,1] [1:2]x[1:2]");
  MLGridFEAdT boxes(g);
  ReportCapture cap;
  EXPECT_THROW(boxes.changeGridL2Q(), QvException);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: changeGridT3toT6");
  EXPECT_EQ(cap.last().text, "Not implemented yet, element type = ElmB4n2D");
  GridFE t;
  simplextest::triangles(t, 1, 1);
  MLGridFEAdT lin(t);
  cap.clear();
  EXPECT_EQ(lin.changeGridQ2L(), &lin);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: changeGridT6toT3");
  EXPECT_EQ(cap.last().text, "Already a ElmT3n2D grid");
  EXPECT_THROW(lin.changeGridB2toB3(), QvException);
  EXPECT_EQ(cap.last().text, "Not implemented yet, element type = ElmT3n2D");
}

} // namespace
