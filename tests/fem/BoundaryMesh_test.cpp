// Boundary meshes: the sides of general grids (BoundaryFE) and of structured box grids
// (BoundaryStruct, by formula), checked on small cases, against each other, and on the rule
// that every side belongs to one or two elements.
#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "fem/BoundaryFE.h"
#include "fem/BoundaryStruct.h"
#include "fem/SimplexGridUtil.h"

using simplextest::toVector;
using V = std::vector<int>;

namespace {

// Takes the relation as a pointer to member, so one helper serves all the list queries. The
// returned count must equal the length of the filled list, which is thereby checked at each use.
V list(const BoundaryMesh& b, int (BoundaryMesh::*f)(int, VecSimplest_int&) const, int r) {
  VecSimplest_int v;
  const int n = (b.*f)(r, v);
  EXPECT_EQ(n, v.size());
  return toVector(v);
}

// The relations of a boundary mesh hang together: counts equal list lengths, every list entry
// passes the membership test and appears in the reverse list; every bound has one or two
// elements, and every side of every element is a bound.
void checkConsistent(const BoundaryMesh& b) {
  const int nno = b.getNoNodes(), nel = b.getNoElms(), nb = b.getNoBounds();
  for (int r = 1; r <= nb; ++r) {
    const V nodes = list(b, &BoundaryMesh::getBoundNodes, r);
    const V elms = list(b, &BoundaryMesh::getBoundElms, r);
    EXPECT_EQ(b.getNoBoundNodes(r), static_cast<int>(nodes.size()));
    EXPECT_EQ(b.getNoBoundElms(r), static_cast<int>(elms.size()));
    EXPECT_GE(elms.size(), 1u);
    EXPECT_LE(elms.size(), 2u) << "bound " << r;
    for (int n : nodes) {
      EXPECT_TRUE(b.nodeOnBound(n, r));
      // Checks the reverse relation: a node listed for bound r must itself list r.
      const V nbs = list(b, &BoundaryMesh::getNodeBounds, n);
      EXPECT_NE(std::find(nbs.begin(), nbs.end(), r), nbs.end());
      // A side's nodes belong to each element that shares the side, so on an inner bound they must
      // lie on both neighbours.
      for (int e : elms)
        EXPECT_TRUE(b.nodeOnElm(n, e));
    }
    for (int e : elms) {
      // The two membership tests take their arguments in opposite order and have to give the same
      // answer.
      EXPECT_TRUE(b.boundOnElm(r, e));
      EXPECT_TRUE(b.elmOnBound(e, r));
      const V ebs = list(b, &BoundaryMesh::getElmBounds, e);
      EXPECT_NE(std::find(ebs.begin(), ebs.end(), r), ebs.end());
    }
  }
  for (int e = 1; e <= nel; ++e) {
    const V ebs = list(b, &BoundaryMesh::getElmBounds, e);
    EXPECT_EQ(b.getNoElmBounds(e), static_cast<int>(ebs.size()));
    for (int r : ebs) {
      EXPECT_GE(r, 1);
      EXPECT_LE(r, nb);
    }
    // Collapsing the list into a set must not shorten it, so no element may name the same bound
    // twice.
    EXPECT_EQ(std::set<int>(ebs.begin(), ebs.end()).size(), ebs.size());
    const V nodes = list(b, &BoundaryMesh::getElmNodes, e);
    EXPECT_EQ(b.getNoElmNodes(e), static_cast<int>(nodes.size()));
    for (int n : nodes) {
      EXPECT_TRUE(b.elmOnNode(e, n));
      const V nes = list(b, &BoundaryMesh::getNodeElms, n);
      EXPECT_NE(std::find(nes.begin(), nes.end(), e), nes.end());
    }
  }
  // Visits every node, including one that might appear in no bound or element list and so escape
  // the loops above.
  for (int n = 1; n <= nno; ++n) {
    EXPECT_EQ(b.getNoNodeElms(n), static_cast<int>(list(b, &BoundaryMesh::getNodeElms, n).size()));
    EXPECT_EQ(b.getNoNodeBounds(n),
              static_cast<int>(list(b, &BoundaryMesh::getNodeBounds, n).size()));
  }
}

// The bounds as (node set -> element set), independent of numbering.
std::map<std::set<int>, std::set<int>> boundsByNodes(const BoundaryMesh& b) {
  // Keyed by the node set, so two meshes that number their bounds or order their nodes differently
  // still compare equal. Two bounds with the same nodes would fall together in one entry, which is
  // why the comparison below also checks the number of bounds.
  std::map<std::set<int>, std::set<int>> m;
  for (int r = 1; r <= b.getNoBounds(); ++r) {
    const V nodes = list(b, &BoundaryMesh::getBoundNodes, r);
    const V elms = list(b, &BoundaryMesh::getBoundElms, r);
    m[std::set<int>(nodes.begin(), nodes.end())] = std::set<int>(elms.begin(), elms.end());
  }
  return m;
}

} // namespace

TEST(BoundaryFE, TwoSquares) {
  GridFE g;
  simplextest::latticeGrid(g, "d=2 [0,2]x[0,1] [1:3]x[1:2]");
  BoundaryFE b(g);
  // Two squares have 2 * 4 = 8 sides, and the one they share counts once, leaving 7.
  EXPECT_EQ(b.getNoBounds(), 7);
  EXPECT_EQ(b.getGrid(), &g);
  int shared = 0;
  // The comparison adds 1 for each bound with two elements.
  for (int r = 1; r <= 7; ++r)
    shared += b.getNoBoundElms(r) == 2;
  EXPECT_EQ(shared, 1);
  // Nodes 2 and 5 are the ends of the shared edge and also touch an edge of each square on the
  // outline, giving 3. The four corners touch 2.
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(b.getNoNodeBounds(n), n == 2 || n == 5 ? 3 : 2);
  checkConsistent(b);
}

TEST(BoundaryFE, TwoTrianglesAndOneDimension) {
  GridFE g;
  simplextest::triangles(g, 1, 1);
  BoundaryFE b(g);
  // Two triangles have 2 * 3 = 6 sides; the diagonal is common to both, so 5 bounds remain.
  EXPECT_EQ(b.getNoBounds(), 5);
  const V b1 = list(b, &BoundaryMesh::getElmBounds, 1),
          b2 = list(b, &BoundaryMesh::getElmBounds, 2);
  ASSERT_EQ(b1.size(), 3u);
  ASSERT_EQ(b2.size(), 3u);
  // Intersects the two side lists. The assertion on its size must pass before common[0] is read.
  V common;
  for (int r : b1)
    if (std::find(b2.begin(), b2.end(), r) != b2.end())
      common.push_back(r);
  ASSERT_EQ(common.size(), 1u);
  EXPECT_EQ(list(b, &BoundaryMesh::getBoundElms, common[0]), V({1, 2}));
  checkConsistent(b);

  GridFE line;
  simplextest::latticeGrid(line, "d=1 [0,3] [1:4]");
  BoundaryFE l(line);
  // In one dimension the sides of an element are its end nodes, so 4 nodes give 4 bounds, and
  // bound n holds just node n.
  EXPECT_EQ(l.getNoBounds(), 4);
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(list(l, &BoundaryMesh::getBoundNodes, n), V({n}));
  // Bound 2 lies between elements 1 and 2, while bound 4 is the end of the line and has element 3
  // alone.
  EXPECT_EQ(list(l, &BoundaryMesh::getBoundElms, 2), V({1, 2}));
  EXPECT_EQ(list(l, &BoundaryMesh::getBoundElms, 4), V({3}));
  checkConsistent(l);
}

// Every side belongs to one or two elements; a side with one element lies on the grid's
// boundary (all its nodes carry the boundary indicator), and the counts obey
// sides * elements = 2 * inner bounds + outer bounds.
TEST(BoundaryFE, EverySideBelongsToOneOrTwoElements) {
  for (int dim : {2, 3}) {
    GridFE g;
    if (dim == 2)
      simplextest::triangles(g, 5, 3, 0.2, 3);
    else
      simplextest::tetrahedra(g, 3, 0.2, 3);
    BoundaryFE b(g);
    checkConsistent(b);
    int outer = 0, inner = 0;
    for (int r = 1; r <= b.getNoBounds(); ++r) {
      const V nodes = list(b, &BoundaryMesh::getBoundNodes, r);
      // A side has 2 nodes on a triangle and 3 on a tetrahedron, which equals the dimension in
      // both cases.
      EXPECT_EQ(static_cast<int>(nodes.size()), dim);
      if (b.getNoBoundElms(r) == 1) {
        ++outer;
        for (int n : nodes)
          EXPECT_TRUE(g.boNode(n, 1));
      } else {
        ++inner;
      }
    }
    // Each simplex has dim + 1 sides. Summed over the elements, an inner bound is counted twice
    // and an outer one once.
    EXPECT_EQ((dim + 1) * g.getNoElms(), 2 * inner + outer);
    // The outline of the 5 x 3 grid has 2 * (5 + 3) = 16 edges. The cube has 6 faces of 9 squares
    // with 2 triangles each, or 108.
    EXPECT_EQ(outer, dim == 2 ? 2 * (5 + 3) : 6 * 9 * 2);
  }
}

// The formulas of the structured boundary mesh describe the same bounds as the general one.
TEST(BoundaryStruct, AgreesWithTheGeneralBoundaryMesh) {
  struct Case {
    const char* lattice;
    // Cells per direction, one less than the nodes in the lattice string: [1:4]x[1:3] goes with 3
    // and 2. Directions beyond the dimension hold 0 and are not copied into the div that is passed
    // on.
    int div[3];
  };
  for (const Case& c :
       {Case{"d=1 [0,1] [1:5]", {4, 0, 0}}, Case{"d=2 [0,1]x[0,1] [1:4]x[1:3]", {3, 2, 0}},
        Case{"d=3 [0,1]x[0,1]x[0,1] [1:3]x[1:4]x[1:2]", {2, 3, 1}},
        Case{"d=3 [0,1]x[0,1]x[0,1] [1:4]x[1:4]x[1:4]", {3, 3, 3}}}) {
    GridFE g;
    simplextest::latticeGrid(g, c.lattice);
    const int d = g.getNoSpaceDim();
    Ptv0dint div(d);
    for (int k = 1; k <= d; ++k)
      div(k) = c.div[k - 1];
    BoundaryStruct s(g, div);
    BoundaryFE f(g);
    // For 3 x 2 cells both must find 4 * 2 + 3 * 3 = 17 edges. The count is needed beside the next
    // comparison, which would merge bounds with equal nodes.
    EXPECT_EQ(s.getNoBounds(), f.getNoBounds()) << c.lattice;
    EXPECT_EQ(boundsByNodes(s), boundsByNodes(f)) << c.lattice;
    checkConsistent(s);
    for (int e = 1; e <= g.getNoElms(); ++e) {
      V nodes;
      for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
        nodes.push_back(g.loc2glob(e, i));
      // Compared as lists, so the formula must reproduce the grid's local node order and not just
      // the same nodes.
      EXPECT_EQ(list(s, &BoundaryMesh::getElmNodes, e), nodes);
    }
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      const V fs = list(f, &BoundaryMesh::getNodeElms, n);
      EXPECT_EQ(list(s, &BoundaryMesh::getNodeElms, n), fs);
    }
    // The index conversions invert each other.
    Ptv0dint ind;
    for (int e = 1; e <= s.getNoElms(); ++e) {
      s.elmIndices(e, ind);
      EXPECT_EQ(s.elmNumber(ind), e);
    }
    for (int n = 1; n <= s.getNoNodes(); ++n) {
      s.nodeIndices(n, ind);
      EXPECT_EQ(s.nodeNumber(ind), n);
    }
    for (int r = 1; r <= s.getNoBounds(); ++r) {
      // The returned value is the direction that boundNumber needs along with the indices. A
      // result of 0 is passed back as direction 1.
      const int t = s.boundIndices(r, ind);
      EXPECT_EQ(s.boundNumber(ind, t == 0 ? 1 : t), r);
    }
  }
}

TEST(BoundaryStruct, SmallCases) {
  GridFE g;
  simplextest::latticeGrid(g, "d=2 [0,2]x[0,1] [1:3]x[1:2]");
  Ptv0dint div(2);
  div(1) = 2;
  div(2) = 1;
  BoundaryStruct s(g, div);
  EXPECT_EQ(s.getNoNodes(), 6);
  EXPECT_EQ(s.getNoElms(), 2);
  EXPECT_EQ(s.getNoBounds(), 7);
  EXPECT_EQ(list(s, &BoundaryMesh::getElmNodes, 2), V({2, 3, 5, 6}));
  Ptv0dint p(2);
  p(1) = 1;
  p(2) = 1;
  // Indices (1, 1) with direction 1 name the edge between the two squares, hence both elements.
  EXPECT_EQ(list(s, &BoundaryMesh::getBoundElms, s.boundNumber(p, 1)), V({1, 2}));
  // The boundary edges list their nodes in a cycle around the domain.
  EXPECT_EQ(list(s, &BoundaryMesh::getBoundNodes, 1), V({4, 1}));
  // With nodes 1 2 3 below and 4 5 6 above, bound 1 runs down the left side and bound 3 up the
  // right side, so the outline is followed counter-clockwise.
  EXPECT_EQ(list(s, &BoundaryMesh::getBoundNodes, 3), V({3, 6}));

  GridFE cube;
  simplextest::latticeGrid(cube, "d=3 [0,1]x[0,1]x[0,1] [1:2]x[1:2]x[1:2]");
  Ptv0dint one(3);
  one.fill(1);
  BoundaryStruct c(cube, one);
  EXPECT_EQ(c.getNoNodes(), 8);
  EXPECT_EQ(c.getNoElms(), 1);
  EXPECT_EQ(c.getNoBounds(), 6);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(c.getNoNodeElms(n), 1);
    // Three faces of the cube meet in each corner.
    EXPECT_EQ(c.getNoNodeBounds(n), 3);
  }
  // The order of the list is part of the check; it is not ascending.
  EXPECT_EQ(list(c, &BoundaryMesh::getElmBounds, 1), V({2, 4, 6, 1, 3, 5}));
  // The nodes 1 to 4 of the lower face are listed around its edge. Sorting them would give 1 2 3
  // 4, which crosses the square.
  EXPECT_EQ(list(c, &BoundaryMesh::getBoundNodes, 5), V({2, 1, 3, 4}));
}

TEST(BoundaryStruct, RefusesGridsThatDoNotMatch) {
  GridFE tri;
  simplextest::triangles(tri, 2, 1);
  Ptv0dint div(2);
  div(1) = 2;
  div(2) = 1;
  ReportCapture cap;
  // The divisions 2 x 1 describe a lattice of boxes, but this grid holds triangles. The
  // constructor reports the mismatch before it throws.
  EXPECT_THROW(BoundaryStruct(tri, div), QvException);
  EXPECT_EQ(cap.last().text, "Invalid mesh data!");
  EXPECT_EQ(cap.last().location, "BoundaryStruct constructor");
  GridFE box;
  simplextest::latticeGrid(box, "d=2 [0,2]x[0,1] [1:3]x[1:2]");
  // Now the elements are boxes, but the grid has two cells in the first direction and not three.
  div(1) = 3;
  EXPECT_THROW(BoundaryStruct(box, div), QvException);
  // Its grid is not kept: the base operation reports.
  div(1) = 2;
  BoundaryStruct s(box, div);
  // Drops the reports of the refused constructions, so the last one must come from getGrid.
  cap.clear();
  EXPECT_EQ(s.getGrid(), nullptr);
  EXPECT_EQ(cap.last().text, "This functions is not reimplemented in the sub-class");
}

TEST(BoundaryMesh, PrintWithAndWithoutTables) {
  GridFE g;
  simplextest::latticeGrid(g, "d=1 [0,2] [1:3]");
  BoundaryFE b(g);
  const std::string head = "\n\n>>> Element boundary information for the FE mesh <<<\n"
                           "\n Number of nodes      = 3\n Number of elements   = 2"
                           "\n Number of boundaries = 3\n";
  // Without tables the output is the heading alone, compared in full.
  EXPECT_EQ(qvtest::printed(b, false), head);
  const std::string text = qvtest::printed(b, true);
  // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(text.rfind(head, 0), 0u);
  EXPECT_NE(text.find("\n Element-to-node connectivity information:\n   The columns contain:\n"
                      "     - element number;\n     - set of numbers of the connected nodes.\n\n"
                      "   (1):  1  2  \n   (2):  2  3  \n"),
            std::string::npos);
  // Bound 2 is the middle node and lists both elements; the end nodes list one each.
  EXPECT_NE(text.find("\n Boundary-to-element connectivity information:\n   The columns "
                      "contain:\n     - Boundary number;\n     - set of numbers of the "
                      "connected elements.\n\n   (1):  1  \n   (2):  1  2  \n   (3):  2  \n\n"),
            std::string::npos);
}
