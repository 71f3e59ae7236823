// Element side paths and the side tables of NeighborFE on small grids written out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/ElmDef.h"
#include "fem/NeighborFE.h"

namespace {
using Ints = std::vector<int>;

// Keeps zeros, which in these tables mean that there is no element across a side or no further
// side at a node.
Ints sideRow(const VecSimplest_int& v) {
  Ints r;
  for (int i = 1; i <= v.size(); ++i)
    r.push_back(v(i));
  return r;
}

// With neighbours false the row holds the side numbers of element e, with true the elements across
// those sides, 0 on the boundary. Entries follow the element's node path, so index 0 belongs to
// its first side.
Ints elementSides(const NeighborFE& nb, int e, bool neighbours) {
  VecSimplest_int v;
  nb.elementSide(e, v, neighbours);
  return sideRow(v);
}

// The tests below call this before they read any side; init runs first, with its default flags.
void buildSideInfo(GridFE& g, NeighborFE& nb) {
  nb.init(g);
  nb.initSideInfo(g);
}
} // namespace

TEST(SideTables, NodePathsOfTheElementTypes) {
  struct Case {
    const char* type;
    int nsd;
    bool verticesOnly;
    // Row i lists the local nodes along side i in the direction of travel. verticesOnly drops the
    // nodes between the corners: side 1 of ElmT6n2D goes from 1 4 2 to 1 2.
    std::vector<Ints> rows;
  } cases[] = {
      {"ElmB2n1D", 1, true, {{2}, {1}}},
      {"ElmB3n1D", 1, false, {{3}, {1}}},
      {"ElmT3n2D", 2, false, {{1, 2}, {2, 3}, {3, 1}}},
      {"ElmT6n2D", 2, false, {{1, 4, 2}, {2, 5, 3}, {3, 6, 1}}},
      {"ElmT6n2D", 2, true, {{1, 2}, {2, 3}, {3, 1}}},
      {"ElmB4n2D", 2, true, {{2, 4}, {4, 3}, {3, 1}, {1, 2}}},
      {"ElmB8n2D", 2, false, {{2, 8, 4}, {4, 6, 3}, {3, 7, 1}, {1, 5, 2}}},
      {"ElmB9n2D", 2, true, {{3, 9}, {9, 7}, {7, 1}, {1, 3}}},
      {"ElmB9n2D", 2, false, {{3, 6, 9}, {9, 8, 7}, {7, 4, 1}, {1, 2, 3}}},
  };
  // The grid stays empty; it only serves to look up element definitions by name.
  GridFE host;
  for (const Case& c : cases) {
    MatSimple_int path;
    host.elmDef(String(c.type), c.nsd).fillNodePath(path, c.verticesOnly);
    // A wrong row count must stop the test here, because c.rows is indexed by the same i below.
    ASSERT_EQ(path.rows(), int(c.rows.size())) << c.type;
    for (int i = 1; i <= path.rows(); ++i) {
      Ints row;
      for (int j = 1; j <= path.columns(); ++j)
        row.push_back(path(i, j));
      EXPECT_EQ(row, c.rows[size_t(i - 1)]) << c.type << " side " << i;
    }
  }
  // An element type without a node path of its own ends in the base version, which reports and
  // throws.
  ReportCapture cap;
  MatSimple_int path;
  EXPECT_THROW(host.elmDef(String("ElmT4n3D"), 3).fillNodePath(path, true), QvException);
  EXPECT_EQ(cap.last().text, "Must be implemented in derived class");
}

TEST(SideTables, LineElementsNumberInnerSidesFirst) {
  const int n = 4;
  GridFE g;
  asmtest::lineGrid(g, n + 1, asmtest::chain(n + 1), "ElmB2n1D");
  NeighborFE nb;
  buildSideInfo(g, nb);
  // Four elements have n - 1 = 3 inner sides, numbered 1 to 3, and two ends, numbered 4 and 5.
  // Index 0 is an element's right end because the path of a line element starts there.
  EXPECT_EQ(nb.getNoSides(), n + 1);
  for (int i = 1; i < n; ++i) {
    EXPECT_EQ(elementSides(nb, i, false)[0], i);     // right end of element i
    EXPECT_EQ(elementSides(nb, i + 1, false)[1], i); // left end of element i + 1
    EXPECT_EQ(elementSides(nb, i, true)[0], i + 1);
  }
  EXPECT_EQ(elementSides(nb, 1, false)[1], n);     // element 1's left end
  EXPECT_EQ(elementSides(nb, n, false)[0], n + 1); // element n's right end
  VecSimplest_int elms, nodes;
  nb.side(n, elms, nodes);
  // A boundary side has one element; the second entry is 0.
  EXPECT_EQ(sideRow(elms), (Ints{1, 0}));
  EXPECT_EQ(sideRow(nodes), (Ints{1}));
}

TEST(SideTables, OneBoxElementHasFourBoundarySidesInPathOrder) {
  GridFE g;
  asmtest::quadGrid(g, 1, 1);
  NeighborFE nb;
  buildSideInfo(g, nb);
  EXPECT_EQ(elementSides(nb, 1, false), (Ints{1, 2, 3, 4}));
  EXPECT_EQ(elementSides(nb, 1, true), (Ints{0, 0, 0, 0}));
  VecSimplest_int elms, nodes;
  nb.side(1, elms, nodes); // the right side, from node 2 to node 4
  EXPECT_EQ(sideRow(nodes), (Ints{2, 4}));
}

TEST(SideTables, TwoTrianglesShareTheirFirstSide) {
  GridFE g;
  g.redim(2, 4, 2, 3, 1, 3, true);
  const int t[2][3] = {{1, 2, 3}, {2, 4, 3}};
  const double xy[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 2; ++d)
      g.putCoor(xy[n - 1][d - 1], n, d);
  for (int e = 1; e <= 2; ++e)
    for (int k = 1; k <= 3; ++k)
      g.putLoc2Glob(t[e - 1][k - 1], e, k);
  g.setElmType(String("ElmT3n2D"));
  NeighborFE nb;
  buildSideInfo(g, nb);
  // Two triangles have 6 sides, and the common one counts once. Being the inner side it gets
  // number 1; then come element 1's other sides, 2 and 3, and element 2's, 4 and 5.
  EXPECT_EQ(nb.getNoSides(), 5);
  EXPECT_EQ(elementSides(nb, 1, false), (Ints{2, 1, 3}));
  EXPECT_EQ(elementSides(nb, 2, false), (Ints{4, 5, 1}));
  // Only the second side of element 1, from node 2 to node 3, has an element across it.
  EXPECT_EQ(elementSides(nb, 1, true), (Ints{0, 2, 0}));
  VecSimplest_int elms, nodes;
  nb.side(1, elms, nodes);
  EXPECT_EQ(sideRow(elms), (Ints{1, 2}));
  EXPECT_EQ(sideRow(nodes), (Ints{3, 2})); // as the last element to visit it runs it
}

TEST(SideTables, NodesOfACommonEdgeLieOnThreeSides) {
  GridFE g;
  asmtest::quadGrid(g, 2, 1); // nodes 1 2 3 below, 4 5 6 above
  NeighborFE nb;
  buildSideInfo(g, nb);
  // Two boxes with 4 sides each, less the shared one.
  EXPECT_EQ(nb.getNoSides(), 7);
  VecSimplest_int sides;
  nb.nodeSide(2, sides);
  // Node 2 touches the lower side of both boxes and the edge between them. Corner node 1 has two
  // sides, so its third entry is filled with 0.
  ASSERT_EQ(sides.size(), 3);
  EXPECT_NE(sides(3), 0);
  nb.nodeSide(1, sides);
  EXPECT_EQ(sides(3), 0);
  EXPECT_LT(sides(1), sides(2));
  Handle_MatSimpleH_int table;
  // This overload hands out the whole table, with one row per node.
  nb.nodeSide(table);
  EXPECT_EQ(table->rows(), 6);
}
