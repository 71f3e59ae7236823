// Marking of simplex levels: the new-node numbering of uniform marking, the closure across
// neighbours in two and three dimensions, and the reports of bad marking input.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

std::vector<int> marks(const MLGridFEAdT& t, int e) {
  std::vector<int> r;
  for (int j = 1; j <= t.getNoEdgeNewNodeColumns(); ++j)
    r.push_back(t.getEdgeNewNode(e, j));
  return r;
}

// Two triangles (4,1,2) and (1,4,3) after the renumbering: elements in order, edges 1, 2, 3,
// an edge numbered through the neighbour skipped.
TEST(SimplexMarking, UniformNumberingOrder) {
  GridFE g;
  simplextest::triangles(g, 1, 1);
  MLGridFEAdT t(g);
  t.initRefine();
  t.setRefinementMethod(3);
  EXPECT_TRUE(t.markAllElements());
  EXPECT_EQ(marks(t, 1), (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(marks(t, 2), (std::vector<int>{5, 8, 9}));
  EXPECT_EQ(t.getCurrNodeNo(), 9);
}

// Quadratic triangles get two numbers per edge; the neighbour holds them swapped.
TEST(SimplexMarking, QuadraticEdgesGetTwoNodes) {
  GridFE g;
  // Two six-node triangles sharing the diagonal 1-3 of the unit square.
  g.redim(2, 9, 2, 6, 0, 6, true);
  const double xy[9][2] = {{0, 0},   {1, 0},     {1, 1},   {0, 1},  {0.5, 0},
                           {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 0.5}};
  for (int n = 1; n <= 9; ++n) {
    g.putCoor(xy[n - 1][0], n, 1);
    g.putCoor(xy[n - 1][1], n, 2);
  }
  const int conn[2][6] = {{1, 2, 3, 5, 6, 7}, {1, 3, 4, 7, 8, 9}};
  for (int e = 1; e <= 2; ++e)
    for (int i = 1; i <= 6; ++i)
      g.putLoc2Glob(conn[e - 1][i - 1], e, i);
  g.setElmType(String("ElmT6n2D"));
  MLGridFEAdT t(g);
  t.initRefine();
  // Both are rotated so that the diagonal is edge 1: (3,1,2 | 7,5,6) and (1,3,4 | 7,8,9).
  EXPECT_EQ(simplexcheck::rows(t, 6),
            (std::vector<std::vector<int>>{{3, 1, 2, 7, 5, 6}, {1, 3, 4, 7, 8, 9}}));
  EXPECT_EQ(t.getElmNeighbor(1, 1), 2);
  VecSimple_int m(2);
  m(1) = 1;
  m(2) = 0;
  t.markElements(m);
  EXPECT_EQ(marks(t, 1), (std::vector<int>{10, 0, 0, 11, 0, 0}));
  EXPECT_EQ(marks(t, 2), (std::vector<int>{11, 0, 0, 10, 0, 0}));
}

// Marking edge 1 of triangle A cuts the shared edge in B, whose own edge 1 is another edge,
// which in turn cuts edge 1 of C; the chain stops at C, whose edge 1 is the edge it shares
// with B.
TEST(SimplexMarking, ClosureFollowsTheChain) {
  GridFE g;
  simplexcheck::triangles(g, {{0, 0}, {2, 0}, {1, 1}, {1, -3}, {-0.5, -1.8333}},
                          {{{1, 2, 3}}, {{2, 1, 4}}, {{4, 1, 5}}});
  MLGridFEAdT t(g);
  t.initRefine();
  EXPECT_EQ(simplexcheck::rows(t, 3),
            (std::vector<std::vector<int>>{{1, 2, 3}, {1, 4, 2}, {4, 1, 5}}));
  VecSimple_int flags(3);
  flags = 0;
  flags(1) = 1;
  t.markElementsBool(flags);
  EXPECT_EQ(marks(t, 1), (std::vector<int>{6, 0, 0}));
  EXPECT_EQ(marks(t, 2), (std::vector<int>{7, 0, 6}));
  EXPECT_EQ(marks(t, 3), (std::vector<int>{7, 0, 0}));
  ASSERT_TRUE(t.refine());
  Handle_MLGridFEAdT f(t.getChildGrid());
  EXPECT_EQ(f->getNoElms(), 7);
  EXPECT_EQ(f->getNoNodes(), 7);
  EXPECT_EQ(t.getNoChildren(1), 2);
  EXPECT_EQ(t.getNoChildren(2), 3);
  EXPECT_EQ(t.getNoChildren(3), 2);
}

// Random element marks on a jittered triangle grid: every marked element has edge 1 marked,
// and every cut edge carries one node number, the same in both triangles at it.
TEST(SimplexMarking, ClosedMarksAreConsistent) {
  GridFE g;
  simplextest::triangles(g, 9, 8, 0.3, 7);
  MLGridFEAdT t(g);
  t.initRefine();
  std::mt19937 rng(11);
  VecSimple_int methods(t.getNoElms());
  for (int e = 1; e <= t.getNoElms(); ++e)
    methods(e) = static_cast<int>(rng() % 4) * (rng() % 5 == 0);
  t.markElements(methods);
  std::map<simplexcheck::Edge, int> number;
  std::set<int> numbers;
  for (int e = 1; e <= t.getNoElms(); ++e) {
    const bool any = t.getEdgeNewNode(e, 1) || t.getEdgeNewNode(e, 2) || t.getEdgeNewNode(e, 3);
    EXPECT_EQ(any, t.getEdgeNewNode(e, 1) != 0);
    if (methods(e) != 0) {
      EXPECT_NE(t.getEdgeNewNode(e, 1), 0);
    }
    for (int j = 1; j <= 3; ++j) {
      const auto ed = simplexcheck::edge(t.loc2glob(e, j), t.loc2glob(e, j % 3 + 1));
      auto [it, fresh] = number.emplace(ed, t.getEdgeNewNode(e, j));
      if (!fresh) {
        EXPECT_EQ(it->second, t.getEdgeNewNode(e, j));
      }
      if (t.getEdgeNewNode(e, j))
        numbers.insert(t.getEdgeNewNode(e, j));
    }
  }
  // The new nodes are numbered without gaps after the old ones.
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(*numbers.begin(), t.getNoNodes() + 1);
  EXPECT_EQ(*numbers.rbegin(), t.getCurrNodeNo());
  EXPECT_EQ(static_cast<int>(numbers.size()), t.getCurrNodeNo() - t.getNoNodes());
}

// Tetrahedra: marking edge 1 of one element gives every tetrahedron around that edge its node;
// after the closure every cut edge has one number in all tetrahedra at it, every tetrahedron
// with a cut edge has edge 1 cut, and a face with a cut edge has its refinement edge cut.
TEST(SimplexMarking, TetrahedraClosure) {
  GridFE g;
  simplextest::tetrahedra(g, 3, 0.2, 3);
  MLGridFEAdT t(g);
  t.initRefine();
  VecSimple_int flags(t.getNoElms());
  flags = 0;
  const int first = 14;
  flags(first) = 1;
  t.markElementsBool(flags);
  int a = 0, b = 0;
  t.getNodesOnEdge(first, 1, a, b);
  const int m = t.getEdgeNewNode(first, 1);
  EXPECT_EQ(m, t.getNoNodes() + 1);
  for (int e = 1; e <= t.getNoElms(); ++e) {
    const auto nodes = simplextest::nodeSet(t, e);
    if (nodes.count(a) && nodes.count(b)) {
      EXPECT_EQ(t.getEdgeNewNode(e, t.getLocEdgeNo(a, b, e)), m) << "element " << e;
    }
  }

  std::mt19937 rng(5);
  for (int e = 1; e <= t.getNoElms(); ++e)
    flags(e) = rng() % 7 == 0;
  for (int method : {1, 2, 4}) {
    t.setRefinementMethod(method);
    t.markElementsBool(flags);
    static const int faceEdges[5][3] = {{0, 0, 0}, {1, 4, 5}, {2, 5, 6}, {3, 4, 6}, {1, 2, 3}};
    std::map<simplexcheck::Edge, int> number;
    for (int e = 1; e <= t.getNoElms(); ++e) {
      bool any = false;
      for (int k = 1; k <= 6; ++k) {
        int u = 0, v = 0;
        t.getNodesOnEdge(e, k, u, v);
        auto [it, fresh] = number.emplace(simplexcheck::edge(u, v), t.getEdgeNewNode(e, k));
        if (!fresh) {
          ASSERT_EQ(it->second, t.getEdgeNewNode(e, k)) << "method " << method;
        }
        any = any || t.getEdgeNewNode(e, k) != 0;
      }
      EXPECT_EQ(any, t.getEdgeNewNode(e, 1) != 0);
      if (flags(e)) {
        EXPECT_NE(t.getEdgeNewNode(e, 1), 0);
      }
      const int refEdge[5] = {0, 1, t.getFace1MarkedEdge(e), t.getFace2MarkedEdge(e), 1};
      for (int f = 1; f <= 4; ++f) {
        bool cut = false;
        for (int k : faceEdges[f])
          cut = cut || t.getEdgeNewNode(e, k) != 0;
        if (cut) {
          EXPECT_NE(t.getEdgeNewNode(e, refEdge[f]), 0) << "element " << e << " face " << f;
        }
      }
    }
  }
}

TEST(SimplexMarking, WrongLengthsAndMethodsAreReported) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  MLGridFEAdT t(g);
  t.initRefine();
  VecSimple_int shortList(3);
  shortList = 1;
  ReportCapture cap;
  EXPECT_TRUE(t.markElementsBool(shortList));
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: markElementsBool");
  EXPECT_EQ(cap.last().text, "wrong size of vector (3)");
  EXPECT_TRUE(t.markElements(shortList));
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: markElements");
  EXPECT_EQ(cap.last().text, "wrong size of vector");
  EXPECT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(t.getCurrNodeNo(), t.getNoNodes());
  for (int e = 1; e <= t.getNoElms(); ++e)
    EXPECT_EQ(marks(t, e), (std::vector<int>{0, 0, 0}));
  // Unknown methods: one report per element, the element left alone.
  VecSimple_int methods(t.getNoElms());
  methods = 0;
  methods(2) = 4;
  methods(3) = -1;
  cap.clear();
  t.markElements(methods);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].location, "MLGridFEAdT:: markAllEdgesRec");
  EXPECT_EQ(cap.reports()[0].text, "Mixed refinement method 4not implemented, must be 0-3.");
  EXPECT_EQ(cap.reports()[1].text, "Mixed refinement method -1not implemented, must be 0-3.");
  cap.clear();
  t.setRefinementMethod(7);
  t.markAllElements();
  EXPECT_EQ(cap.reports().size(), static_cast<size_t>(t.getNoElms()));
  EXPECT_EQ(cap.last().text, "Refinement method 7not implemented, must be 1-3.");
}

// One-dimensional marking checks the length as well: a short list is not read past its end.
TEST(SimplexMarking, IntervalMarksCheckTheLength) {
  GridFE g;
  simplexcheck::intervals(g, {0, 1, 2, 3});
  MLGridFEAdT t(g);
  t.initRefine();
  VecSimple_int shortList(2);
  shortList = 2;
  ReportCapture cap;
  t.markElements(shortList);
  EXPECT_EQ(cap.last().text, "wrong size of vector");
  t.markElementsBool(shortList);
  EXPECT_EQ(cap.last().text, "wrong size of vector (2)");
  for (int e = 1; e <= 3; ++e)
    EXPECT_EQ(t.getEdgeNewNode(e, 1), 0);
  VecSimple_int list(3);
  list(1) = 0;
  list(2) = 4;
  list(3) = 1;
  t.markElements(list);
  EXPECT_EQ(marks(t, 2), (std::vector<int>{4}));
}

TEST(SimplexMarking, RefineNeedsNeighboursMarksAndNoChild) {
  GridFE g;
  simplextest::triangles(g, 1, 1);
  MLGridFEAdT t(g);
  ReportCapture cap;
  EXPECT_THROW(t.refine(), QvException);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: checkReadyForRefine");
  EXPECT_EQ(cap.last().text, "Neighbor data is not computed.");
  t.initNeighbor(false);
  EXPECT_THROW(t.refine(), QvException);
  EXPECT_EQ(cap.last().text, "Edges must be marked before refinement.");
  t.markAllElements();
  EXPECT_TRUE(t.refine());
  Handle_MLGridFEAdT child(t.getChildGrid());
  EXPECT_THROW(t.refine(), QvException);
  EXPECT_EQ(cap.last().text, "Refined grid already exists.");
}

} // namespace
