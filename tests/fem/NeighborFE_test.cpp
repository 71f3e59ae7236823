// Node and element neighbour tables: the small cases written out, the tables of grids of every
// size against a brute-force reference, the constrained-grid variant and the listing.
#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/Sets.h"
#include "fem/NeighborFE.h"
#include "fem/SimplexGridUtil.h"

using simplextest::toVector;
using V = std::vector<int>;

namespace {

// Triangles given by their nodes (nodes numbered from 1 up to the largest used).
GridFE trianglesOf(std::initializer_list<std::array<int, 3>> elms, int nno) {
  GridFE g;
  g.redim(2, nno, static_cast<int>(elms.size()), 3, 1, 3, true);
  int e = 0;
  for (const auto& t : elms) {
    // Element and local node numbers start at 1, so e is raised before its first use and the
    // zero-based k is stored as k + 1.
    ++e;
    for (int k = 0; k < 3; ++k)
      g.putLoc2Glob(t[static_cast<size_t>(k)], e, k + 1);
  }
  // Only the first coordinate is set, to the node number itself; the expected rows depend on
  // connectivity alone.
  for (int n = 1; n <= nno; ++n)
    g.putCoor(n, n, 1);
  g.setElmType(String("ElmT3n2D"));
  return g;
}

// Copies the 1-based library vector into a std::vector, so that one EXPECT_EQ checks the length,
// the order and the values of a row together. The two helpers below do the same for the other
// tables.
V nodeRow(const NeighborFE& nb, int n) {
  VecSimplest_int v;
  nb.node(n, v);
  return toVector(v);
}
V n2nRow(const NeighborFE& nb, int n) {
  VecSimplest_int v;
  nb.nodes(n, v);
  return toVector(v);
}
V e2eRow(const NeighborFE& nb, int e) {
  VecSimplest_int v;
  nb.element(e, v);
  return toVector(v);
}

} // namespace

TEST(NeighborFE, TwoTrianglesSharingAnEdge) {
  // The triangles share nodes 2 and 3. Two common nodes are a whole side in 2D, so the expected
  // rows are the same with and without the side restriction.
  GridFE g = trianglesOf({{1, 2, 3}, {2, 4, 3}}, 4);
  for (bool sides : {false, true}) {
    NeighborFE nb;
    // The flags ask for n2e, n2n and e2e in that order; the last one restricts e2e to neighbours
    // across a side.
    nb.init(g, true, true, true, sides);
    EXPECT_EQ(nodeRow(nb, 1), V({1}));
    EXPECT_EQ(nodeRow(nb, 2), V({1, 2}));
    EXPECT_EQ(nodeRow(nb, 3), V({1, 2}));
    EXPECT_EQ(nodeRow(nb, 4), V({2}));
    // An n2n row includes the node itself. Node 1 lies only in element 1 and gets 1 2 3, while
    // node 2 lies in both elements and gets all four nodes.
    EXPECT_EQ(n2nRow(nb, 1), V({1, 2, 3}));
    EXPECT_EQ(n2nRow(nb, 2), V({1, 2, 3, 4}));
    EXPECT_EQ(e2eRow(nb, 1), V({2}));
    EXPECT_EQ(e2eRow(nb, 2), V({1}));
    EXPECT_TRUE(nb.ok());
    EXPECT_EQ(nb.sidesOnly(), sides);
  }
}

TEST(NeighborFE, SideRestrictionDropsNeighboursThroughOneNode) {
  // The triangles meet only at node 3. One common node is enough for a plain neighbour, but a side
  // needs two, so the restricted rows become empty.
  GridFE g = trianglesOf({{1, 2, 3}, {3, 4, 5}}, 5);
  NeighborFE nb;
  nb.init(g, false, false, true, false);
  EXPECT_EQ(e2eRow(nb, 1), V({2}));
  // The same object is initialised again: the new e2e table replaces the earlier one instead of
  // adding to it.
  nb.init(g, false, false, true, true);
  EXPECT_EQ(e2eRow(nb, 1), V());
  EXPECT_EQ(e2eRow(nb, 2), V());
  // Only the asked-for table is kept.
  EXPECT_FALSE(nb.n2e().ok());
  EXPECT_FALSE(nb.n2n().ok());
}

TEST(NeighborFE, OneElementHasAnEmptyElementRow) {
  GridFE g = trianglesOf({{1, 2, 3}}, 3);
  NeighborFE nb;
  nb.init(g);
  // An element without neighbours has a row of length zero, which is still a valid table: ok()
  // holds below.
  EXPECT_EQ(e2eRow(nb, 1), V());
  EXPECT_EQ(n2nRow(nb, 2), V({1, 2, 3}));
  EXPECT_TRUE(nb.ok());
}

TEST(NeighborFE, TablesAskedForAndRemoved) {
  GridFE g = trianglesOf({{1, 2, 3}, {2, 4, 3}}, 4);
  NeighborFE nb;
  nb.init(g, false, true, false, false);
  EXPECT_TRUE(nb.n2n().ok());
  EXPECT_FALSE(nb.n2e().ok()); // the intermediate table is released
  EXPECT_FALSE(nb.e2e().ok());
  // The n2n table from the previous call must survive this one.
  nb.init(g, false, false, false, false); // nothing asked: nothing done
  EXPECT_TRUE(nb.n2n().ok());
  nb.init(g, true, true, true, true);
  // remove takes its flags in the order n2e, n2n, e2e. Dropping e2e also resets sidesOnly(), which
  // the init above had set, and leaves n2e in place.
  nb.remove(false, false, true);
  EXPECT_FALSE(nb.e2e().ok());
  EXPECT_FALSE(nb.sidesOnly());
  EXPECT_TRUE(nb.n2e().ok());
}

TEST(NeighborFE, OkOnAFreshObjectReportsEveryMissingTable) {
  NeighborFE nb;
  // The capture has to exist before ok() is called, since it is what collects the reports.
  ReportCapture cap;
  EXPECT_FALSE(nb.ok());
  // One report for each of the three tables and a closing hint make four. This is an ASSERT
  // because the lines below index into the reports.
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 4u);
  EXPECT_EQ(cap.reports()[0].text, "n2e-handle is empty! You must create n2e");
  EXPECT_EQ(cap.reports()[2].text, "e2e-handle is empty! You must create e2e");
  EXPECT_EQ(cap.last().text, "You have probably forgotten to call init.");
  EXPECT_EQ(cap.last().location, "Neighbor::ok");
}

TEST(NeighborFE, ListingOfTheNodeToElementTable) {
  GridFE g = trianglesOf({{1, 2, 3}, {2, 4, 3}}, 4);
  NeighborFE nb;
  nb.init(g, true, false, false, false);
  // The whole text is compared, blank lines included. Only n2e was asked for, so no other table
  // may appear in the listing.
  EXPECT_EQ(qvtest::printed(nb), "Neighbor information of the finite element mesh:\n\n"
                                 "  Number of nodes = 4\n"
                                 "  Number of elements = 2\n\n"
                                 "\n  Nodes neighbor information:\n"
                                 "    The columns contain:\n"
                                 "      - node number;\n"
                                 "      - a set of the numbers of the neighbor elements.\n"
                                 "n2e#\n"
                                 "  (1):   1\n"
                                 "  (2):   1 2\n"
                                 "  (3):   1 2\n"
                                 "  (4):   2\n"
                                 "\n");
  // This init asks for e2e with the side restriction, so the listing must now carry the sentence
  // about nsd common nodes.
  nb.init(g, false, false, true, true);
  EXPECT_NE(qvtest::printed(nb).find(
                "    The neighbor elements contain nsd common nodes.\ne2e#\n  (1):   2\n"),
            std::string::npos);
}

TEST(NeighborFE, TimingLineAtHigherVerbosity) {
  GridFE g = trianglesOf({{1, 2, 3}}, 3);
  NeighborFE nb;
  qvtest::CaptureStdout out;
  {
    // The raised verbosity lasts only for this block; the old value is back before the output is
    // examined.
    qvtest::SetForScope<int> loud(verbose, 2);
    nb.init(g);
  }
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
  // The time itself varies from run to run and is not compared.
  EXPECT_EQ(out.text().rfind("  NeighborFE::init: compute neighbor information, CPU time= ", 0),
            0u);
  EXPECT_EQ(qvtest::lines(out.text()).size(), 1u);
}

// Every table against the definition, on triangle and tetrahedron grids of many sizes: n2n
// holds the node itself and is symmetric, e2e excludes the element and is symmetric, the side
// restriction keeps exactly the neighbours across a side.
TEST(NeighborFE, TablesMatchTheDefinitionOnGridsOfEverySize) {
  struct Case {
    int dim, n;
  };
  // Size 1 gives grids without inner nodes: Case{2, 1} has 1 by 2 cells, hence 6 nodes and 4
  // triangles. Case{3, 3} has 64 nodes and 162 tetrahedra.
  for (const Case c : {Case{2, 1}, Case{2, 4}, Case{2, 7}, Case{3, 1}, Case{3, 3}}) {
    GridFE g;
    if (c.dim == 2)
      simplextest::triangles(g, c.n, c.n + 1, 0.2, 7);
    else
      simplextest::tetrahedra(g, c.n, 0.2, 7);
    const int nno = g.getNoNodes(), nel = g.getNoElms();
    // Entry 0 stays unused, so that element numbers index the vector directly.
    std::vector<std::set<int>> elmNodes(static_cast<size_t>(nel) + 1);
    for (int e = 1; e <= nel; ++e)
      elmNodes[static_cast<size_t>(e)] = simplextest::nodeSet(g, e);
    for (bool sides : {false, true}) {
      NeighborFE nb;
      nb.init(g, true, true, true, sides);
      ASSERT_TRUE(nb.ok());
      for (int n = 1; n <= nno; ++n) {
        // elms fills in ascending order because e rises, and the n2e row must match that order.
        // couples starts with n because a node couples to itself.
        V elms, couples{n};
        for (int e = 1; e <= nel; ++e)
          if (elmNodes[static_cast<size_t>(e)].count(n)) {
            elms.push_back(e);
            couples.insert(couples.end(), elmNodes[static_cast<size_t>(e)].begin(),
                           elmNodes[static_cast<size_t>(e)].end());
          }
        // Elements around a node repeat each other's nodes. unique removes only adjacent equals,
        // so the sort must come first; it also gives the ascending order expected of the row.
        std::sort(couples.begin(), couples.end());
        couples.erase(std::unique(couples.begin(), couples.end()), couples.end());
        EXPECT_EQ(nodeRow(nb, n), elms);
        EXPECT_EQ(n2nRow(nb, n), couples);
      }
      for (int e = 1; e <= nel; ++e) {
        V expect;
        for (int f = 1; f <= nel; ++f) {
          if (f == e)
            continue;
          // Counts the nodes that e and f share. A side has c.dim nodes, 2 for a triangle edge and
          // 3 for a tetrahedron face, so tetrahedra that share just an edge are neighbours only
          // without the restriction.
          int common = 0;
          for (int n : elmNodes[static_cast<size_t>(e)])
            common += static_cast<int>(elmNodes[static_cast<size_t>(f)].count(n));
          if (common >= (sides ? c.dim : 1))
            expect.push_back(f);
        }
        EXPECT_EQ(e2eRow(nb, e), expect) << "element " << e;
      }
    }
  }
}

namespace {
// A grid with one hanging-node constraint: node 5 hangs on the edge between nodes 2 and 3 of
// element 1 and belongs to elements 2 and 3 only.
class ConstrainedGrid : public GridFE {
public:
  int getNoConstraints() const override { return 1; }
  // In mode 1 the sets are indexed by node and hold elements; otherwise they hold nodes, and each
  // coupling is entered from both ends to keep the table symmetric.
  void constraintCouplings(VecSimplest_SetDistinct_int& sets, int mode) override {
    if (mode == 1) {
      sets(5).add(1); // element 1 reaches node 5 through the constraint
    } else {
      for (int n : {2, 3}) {
        sets(5).add(n);
        sets(n).add(5);
      }
      // Additions can leave a set out of order, so the sets are sorted again once all couplings
      // are in.
      for (int n = 1; n <= sets.size(); ++n)
        sets(n).heapsort();
    }
  }
};
} // namespace

TEST(NeighborFE, ConstraintsAddTheirCouplings) {
  ConstrainedGrid g;
  g.redim(2, 6, 3, 3, 1, 3, true);
  const int conn[3][3] = {{1, 2, 3}, {2, 5, 4}, {5, 3, 6}};
  for (int e = 1; e <= 3; ++e)
    for (int k = 1; k <= 3; ++k)
      g.putLoc2Glob(conn[e - 1][k - 1], e, k);
  g.setElmType(String("ElmT3n2D"));
  NeighborFE nb;
  nb.init(g, false, true, false, true); // the flags do not matter with constraints
  ASSERT_TRUE(nb.ok());
  // The restriction was asked for in init but is not in force on a constrained grid.
  EXPECT_FALSE(nb.sidesOnly());
  // Element 1 is missing here although mode 1 adds it: the row lists just the elements that have
  // node 5 as their own.
  EXPECT_EQ(nodeRow(nb, 5), V({2, 3}));
  // Elements 2 and 3 give 2 5 4 and 5 3 6. The constraint adds 2 and 3 once more, and a set keeps
  // them once.
  EXPECT_EQ(n2nRow(nb, 5), V({2, 3, 4, 5, 6}));
  EXPECT_EQ(n2nRow(nb, 2), V({1, 2, 3, 4, 5}));
  // Element 1 couples to 2 and 3 through node 5 as well as through its own nodes.
  EXPECT_EQ(e2eRow(nb, 1), V({2, 3}));
  EXPECT_EQ(e2eRow(nb, 2), V({1, 3}));
}

TEST(NeighborFE, InitCouplingGathersTheNodesOfElements) {
  GridFE g = trianglesOf({{1, 2, 3}, {2, 4, 3}, {4, 5, 6}}, 6);
  SetDistinct_int nodes, elms;
  // The elements go in as 3, 1, yet the gathered nodes are expected in ascending order.
  elms.add(3);
  elms.add(1);
  NeighborFE::initCoupling(nodes, elms, g);
  VecSimplest_int v;
  nodes.convert2vector(v);
  EXPECT_EQ(toVector(v), V({1, 2, 3, 4, 5, 6}));
}
