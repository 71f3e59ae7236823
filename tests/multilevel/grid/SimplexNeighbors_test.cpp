// Edge numbering and edge-length order, element neighbours, the longest-edge renumbering and
// the face refinement edges of simplex levels, checked against brute-force references.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

using simplexcheck::area2;
using simplexcheck::volume6;

// Squared on purpose: only comparisons are made with it, and without a root, edges of equal length
// in exactly representable coordinates compare equal.
double dist2(const GridFE& g, int a, int b) {
  double s = 0;
  for (int d = 1; d <= g.getNoSpaceDim(); ++d)
    s += (g.getCoor(a, d) - g.getCoor(b, d)) * (g.getCoor(a, d) - g.getCoor(b, d));
  return s;
}

TEST(SimplexEdges, IllegalEdgeNumberLeavesOutputs) {
  GridFE g;
  simplextest::tetrahedra(g, 1);
  MLGridFEAdT t(g);
  // Two different negative values, which no node number can take, so both a write and a swap of
  // the outputs would show.
  int u = -1, v = -2;
  ReportCapture cap;
  t.getNodesOnEdge(1, 7, u, v);
  EXPECT_EQ(u, -1);
  EXPECT_EQ(v, -2);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: getNodesOnEdge");
  EXPECT_EQ(cap.last().text, "illegal edge number 7");
  // The table and its inverse agree.
  for (int k = 1; k <= 6; ++k) {
    t.getNodesOnEdge(3, k, u, v);
    // The inverse is asked with the nodes in both orders, since callers such as a neighbouring
    // element may see the same edge reversed.
    EXPECT_EQ(t.getLocEdgeNo(u, v, 3), k);
    EXPECT_EQ(t.getLocEdgeNo(v, u, 3), k);
  }
}

// A regular tetrahedron is ordered by the tie-break alone: the edge whose smaller node is
// larger first, then the larger node sum.
TEST(SimplexEdges, RegularTetrahedronOrderedByNodes) {
  GridFE g;
  g.redim(3, 4, 1, 4, 0, 4, true);
  // Alternate corners of a cube, so each edge has squared length 8 (0 + 4 + 4) without rounding,
  // and length alone cannot order any pair.
  const double x[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 3; ++d)
      g.putCoor(x[n - 1][d - 1], n, d);
  // The scrambled local order keeps local and global numbering apart: a tie-break on local node or
  // edge numbers would not give the expected sequence.
  const int nodes[4] = {3, 1, 4, 2};
  for (int i = 1; i <= 4; ++i)
    g.putLoc2Glob(nodes[i - 1], 1, i);
  g.setElmType(String("ElmT4n3D"));
  MLGridFEAdT t(g);
  VecSimple_int order(6);
  t.getEdgeLengthOrder(order, 1);
  // Global edges by the rule: {3,4}, {2,4}, {2,3}, {1,4}, {1,3}, {1,2}.
  const std::pair<int, int> want[6] = {{3, 4}, {2, 4}, {2, 3}, {1, 4}, {1, 3}, {1, 2}};
  // The order holds local edge numbers, so each is turned into its global node pair first. Smaller
  // node 3 puts {3,4} first; {2,4} and {2,3} tie on 2 and the sums 6 and 5 decide; the edges at
  // node 1 follow with sums 5, 4, 3.
  for (int r = 1; r <= 6; ++r) {
    int u = 0, v = 0;
    t.getNodesOnEdge(1, order(r), u, v);
    EXPECT_EQ(simplexcheck::edge(u, v), want[r - 1]) << "position " << r;
  }
}

TEST(SimplexEdges, TriangleEdgeQueries) {
  // Edge j runs from local node j to node j % 3 + 1, so edge 3 closes the triangle from node 3 to
  // node 1. The squared lengths of edges 1, 2, 3 are 1, 9.25, 9.25 in the first case, 16, 2, 10 in
  // the second and 1, 8, 5 in the third.
  struct Case {
    std::vector<std::array<double, 2>> xy;
    int longest, shortest;
  } cases[] = {
      {{{0, 0}, {1, 0}, {0.5, 3}}, 2, 1}, // edges 2 and 3 equally long
      {{{0, 0}, {4, 0}, {3, 1}}, 1, 2},
      {{{0, 0}, {1, 0}, {-1, 2}}, 2, 1},
  };
  for (const auto& c : cases) {
    GridFE g;
    simplexcheck::triangles(g, c.xy, {{1, 2, 3}});
    MLGridFEAdT t(g);
    EXPECT_EQ(t.getLongestEdgeNo(1), c.longest);
    EXPECT_EQ(t.getShortestEdgeNo(1), c.shortest);
  }
  // Exactly equal squared lengths: the lower edge number is the longest.
  GridFE g;
  // Squared lengths 4, 2, 2: edge 1 is longest outright, and the tie between edges 2 and 3 makes 2
  // the second longest and leaves 3 as the shortest.
  simplexcheck::triangles(g, {{0, 0}, {2, 0}, {1, 1}}, {{1, 2, 3}});
  MLGridFEAdT t(g);
  EXPECT_EQ(t.getLongestEdgeNo(1), 1);
  EXPECT_EQ(t.getSecondLongestEdgeNo1(1), 2);
  EXPECT_EQ(t.getShortestEdgeNo1(1), 3);
  EXPECT_EQ(t.getShortestEdgeNo(1), 3);
}

TEST(SimplexNeighbors, TwoIntervals) {
  GridFE g;
  simplexcheck::intervals(g, {0, 1, 2});
  MLGridFEAdT t(g);
  t.initNeighbor(false);
  // The shared point has slot 1 in element 1 but slot 2 in element 2, so a neighbour's slot cannot
  // be assumed equal to one's own. A 0 marks an end of the grid.
  EXPECT_EQ(t.getElmNeighbor(1, 1), 2);
  EXPECT_EQ(t.getElmNeighbor(1, 2), 0);
  EXPECT_EQ(t.getElmNeighbor(2, 2), 1);
  EXPECT_EQ(t.getElmNeighbor(2, 1), 0);
  EXPECT_TRUE(t.isElmNeighborConsistent());
}

TEST(SimplexNeighbors, SquareOfTwoTrianglesRotatesToTheDiagonal) {
  GridFE g;
  simplextest::triangles(g, 1, 1); // (1,2,4) and (1,4,3)
  MLGridFEAdT t(g);
  t.initNeighbor(false);
  // The diagonal 1-4 is the longest edge of both. It is edge 3 of (1,2,4), so that element is
  // rotated cyclically to (4,1,2), which keeps its orientation; (1,4,3) already starts with it.
  EXPECT_EQ(simplexcheck::rows(t, 3), (std::vector<std::vector<int>>{{4, 1, 2}, {1, 4, 3}}));
  EXPECT_EQ(t.getElmNeighbor(1, 1), 2);
  EXPECT_EQ(t.getElmNeighbor(2, 1), 1);
  for (int e = 1; e <= 2; ++e)
    for (int j = 2; j <= 3; ++j)
      EXPECT_EQ(t.getElmNeighbor(e, j), 0);
}

// Neighbours of jittered triangle grids against the edges shared by two triangles; every
// triangle has its longest edge as edge 1 and keeps its orientation.
TEST(SimplexNeighbors, TrianglesAgainstSharedEdges) {
  for (unsigned seed : {1u, 2u, 3u}) {
    GridFE g;
    simplextest::triangles(g, 7, 5, 0.3, seed);
    MLGridFEAdT t(g);
    t.initNeighbor(false);
    ASSERT_TRUE(t.isElmNeighborConsistent());
    // Reference table built without the neighbour data: the key ignores the direction of the edge,
    // so the two triangles that run along it in opposite directions land in one list.
    std::map<simplexcheck::Edge, std::vector<int>> at;
    for (int e = 1; e <= t.getNoElms(); ++e)
      for (int j = 1; j <= 3; ++j)
        at[simplexcheck::edge(t.loc2glob(e, j), t.loc2glob(e, j % 3 + 1))].push_back(e);
    for (int e = 1; e <= t.getNoElms(); ++e) {
      EXPECT_GT(area2(t, e), 0);
      const int a = t.loc2glob(e, 1), b = t.loc2glob(e, 2), c = t.loc2glob(e, 3);
      EXPECT_GE(dist2(t, a, b), dist2(t, b, c));
      EXPECT_GE(dist2(t, a, b), dist2(t, c, a));
      // Renumbering may only permute nodes inside an element; element numbers and node sets stay
      // those of the input grid.
      EXPECT_EQ(simplextest::nodeSet(t, e), simplextest::nodeSet(g, e));
      for (int j = 1; j <= 3; ++j) {
        const auto& els = at[simplexcheck::edge(t.loc2glob(e, j), t.loc2glob(e, j % 3 + 1))];
        // Two triangles at the edge make the other one the neighbour; a single one means a
        // boundary edge, for which the table must hold 0.
        const int other = els.size() == 2 ? (els[0] == e ? els[1] : els[0]) : 0;
        EXPECT_EQ(t.getElmNeighbor(e, j), other);
      }
    }
  }
}

// Tetrahedra: neighbours against the faces shared by two tetrahedra, edge 1 the longest, the
// volume sign kept, and the refinement edge of every face the same global edge seen from both
// tetrahedra that share it.
TEST(SimplexNeighbors, TetrahedraAgainstSharedFaces) {
  for (unsigned seed : {1u, 5u}) {
    GridFE g;
    simplextest::tetrahedra(g, 3, 0.25, seed);
    MLGridFEAdT t(g);
    t.initNeighbor(false);
    ASSERT_TRUE(t.isElmNeighborConsistent());
    // Local nodes of faces 1 to 4, with row 0 as padding so that the face number indexes directly.
    // Edge 1 joins nodes 1 and 2 and therefore lies in faces 1 and 4.
    static const int faces[5][3] = {{0, 0, 0}, {1, 2, 4}, {2, 3, 4}, {1, 3, 4}, {1, 2, 3}};
    std::map<std::set<int>, std::vector<int>> at;
    for (int e = 1; e <= t.getNoElms(); ++e)
      for (int f = 1; f <= 4; ++f)
        at[{t.loc2glob(e, faces[f][0]), t.loc2glob(e, faces[f][1]), t.loc2glob(e, faces[f][2])}]
            .push_back(e);
    // Kept across the element loop: the first tetrahedron at a face stores its refinement edge and
    // the second is compared with it.
    std::map<std::set<int>, simplexcheck::Edge> refEdge;
    for (int e = 1; e <= t.getNoElms(); ++e) {
      EXPECT_EQ(simplextest::nodeSet(t, e), simplextest::nodeSet(g, e));
      EXPECT_GT(volume6(t, e), 0);
      const double l1 = dist2(t, t.loc2glob(e, 1), t.loc2glob(e, 2));
      for (int k = 2; k <= 6; ++k) {
        int u = 0, v = 0;
        t.getNodesOnEdge(e, k, u, v);
        EXPECT_GE(l1, dist2(t, u, v));
      }
      const int f1 = t.getFace1MarkedEdge(e), f2 = t.getFace2MarkedEdge(e);
      // The allowed values are the edges of the face concerned: 2, 5, 6 bound face 2 (nodes 2, 3,
      // 4) and 3, 4, 6 bound face 3 (nodes 1, 3, 4). Edge 6, between nodes 3 and 4, belongs to
      // both.
      EXPECT_TRUE(f1 == 2 || f1 == 5 || f1 == 6) << f1;
      EXPECT_TRUE(f2 == 3 || f2 == 4 || f2 == 6) << f2;
      // Faces 1 and 4 contain the longest edge, so their refinement edge is edge 1 and needs no
      // stored mark; only faces 2 and 3 have one.
      const int mark[5] = {0, 1, f1, f2, 1};
      for (int f = 1; f <= 4; ++f) {
        std::set<int> face{t.loc2glob(e, faces[f][0]), t.loc2glob(e, faces[f][1]),
                           t.loc2glob(e, faces[f][2])};
        const auto& els = at[face];
        const int other = els.size() == 2 ? (els[0] == e ? els[1] : els[0]) : 0;
        EXPECT_EQ(t.getElmNeighbor(e, f), other);
        int u = 0, v = 0;
        t.getNodesOnEdge(e, mark[f], u, v);
        EXPECT_TRUE(face.count(u) && face.count(v));
        // emplace leaves an existing entry alone, so fresh is false at the second tetrahedron. If
        // the two sides chose different edges, the shared face would be cut in two ways and the
        // refined grid would not fit together.
        auto [it, fresh] = refEdge.emplace(face, simplexcheck::edge(u, v));
        if (!fresh) {
          EXPECT_EQ(it->second, simplexcheck::edge(u, v))
              << "face shared by " << els[0] << ", " << els[1];
        }
      }
    }
  }
}

TEST(SimplexNeighbors, TwoTetrahedraShareOneFace) {
  GridFE g;
  g.redim(3, 5, 2, 4, 0, 4, true);
  const double x[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
  for (int n = 1; n <= 5; ++n)
    for (int d = 1; d <= 3; ++d)
      g.putCoor(x[n - 1][d - 1], n, d);
  const int conn[2][4] = {{1, 2, 3, 4}, {2, 3, 4, 5}};
  for (int e = 1; e <= 2; ++e)
    for (int i = 1; i <= 4; ++i)
      g.putLoc2Glob(conn[e - 1][i - 1], e, i);
  g.setElmType(String("ElmT4n3D"));
  // Signs are taken before initNeighbor reorders the nodes, to be compared at the end.
  const double v1 = volume6(g, 1), v2 = volume6(g, 2);
  MLGridFEAdT t(g);
  t.initNeighbor(false);
  for (int e = 1; e <= 2; ++e) {
    int shared = 0;
    for (int f = 1; f <= 4; ++f)
      if (t.getElmNeighbor(e, f) != 0) {
        // With elements 1 and 2 only, 3 - e is the other one.
        EXPECT_EQ(t.getElmNeighbor(e, f), 3 - e);
        ++shared;
        int a = 0, b = 0, c = 0;
        t.getGlobNodesOnFace(a, b, c, f, e);
        EXPECT_EQ((std::set<int>{a, b, c}), (std::set<int>{2, 3, 4}));
        EXPECT_EQ(t.getFaceNo(a, b, c, e, true), f);
        // The same face must be found when its nodes come in another order and the membership
        // check is off.
        EXPECT_EQ(t.getFaceNo(c, a, b, e, false), f);
      }
    EXPECT_EQ(shared, 1);
  }
  // Reordering nodes cannot change the size of the volume, but an odd permutation flips its sign,
  // so the sign is what has to be compared.
  EXPECT_EQ(volume6(t, 1) > 0, v1 > 0);
  EXPECT_EQ(volume6(t, 2) > 0, v2 > 0);
  // A node outside the element: no face with the check, some face without it.
  EXPECT_EQ(t.getFaceNo(1, 2, 5, 1, true), 0);
  // With the check off, a nonzero result does not prove that the nodes form a face of the element;
  // a caller must already know that they do.
  EXPECT_NE(t.getFaceNo(1, 2, 5, 1, false), 0);
  ReportCapture cap;
  int a = -1, b = -1, c = -1;
  t.getGlobNodesOnFace(a, b, c, 5, 1);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: getNodesOnFace");
  EXPECT_EQ(cap.last().text, "illegal face number 5");
}

TEST(SimplexNeighbors, QueriesBeforeTheTable) {
  GridFE g;
  simplextest::triangles(g, 1, 1);
  MLGridFEAdT t(g);
  ReportCapture cap;
  // Before the table exists both queries answer false and report, one with a warning and the other
  // with an error, so false alone does not mean that the elements are apart.
  EXPECT_FALSE(t.isElmNeighbor(1, 2));
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT::isElmNeighbor");
  EXPECT_EQ(cap.last().text, "Element neighbors not computed");
  EXPECT_FALSE(t.isElmNeighborConsistent());
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: isElmNeighborConsistent");
  EXPECT_EQ(cap.last().text, "Neighbor info is not computed");
  t.initNeighbor(false);
  EXPECT_FALSE(t.isElmNeighbor(0, 1));
  EXPECT_EQ(cap.last().text, "Element number is 0");
  EXPECT_EQ(cap.reports().size(), 3u);
  EXPECT_TRUE(t.isElmNeighbor(1, 2));
  // A broken table is found and reported with both elements.
  t.putElmNeighbor(2, 1, 0);
  // Element 1 still names 2 across its edge 1 while element 2 now has 0 there; the relation must
  // hold from both sides to be consistent.
  EXPECT_FALSE(t.isElmNeighborConsistent());
  EXPECT_EQ(cap.last().text,
            "\nElement 1 and face/edge/node 1, neighbor is 2\nparents are 0 and 0.");
}

TEST(SimplexNeighbors, NumberingTableColumns) {
  GridFE tri, tet;
  simplextest::triangles(tri, 2, 2);
  simplextest::tetrahedra(tet, 1);
  MLGridFEAdT t(tri), q(tet);
  // No initNeighbor call comes first: initNumbering has to leave the neighbours computed as well.
  // The table gets one column per edge, and the counter starts at the last old node, so the first
  // new node would be that number plus one.
  t.initNumbering();
  q.initNumbering();
  EXPECT_EQ(t.getNoEdgeNewNodeColumns(), 3);
  EXPECT_EQ(q.getNoEdgeNewNodeColumns(), 6);
  EXPECT_EQ(t.getCurrNodeNo(), tri.getNoNodes());
  EXPECT_TRUE(t.isNewNodesSet() && t.isNeighborsComputed());
}

} // namespace
