/*
 * Checks the boundary indicators of a lattice: the marks set on its faces, the text command that
 * adds or removes marks inside a box, and the index sets built from them. Most tests share a 3 by
 * 3 lattice whose nine points each carry a different combination of indicators, so a set of
 * indicators picks out a single point. The marks exist only after scan has given the lattice its
 * size and initBoInds has run, in that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fdm/GridLattice.h"
#include "la/indexset/IndexSetBoxObstacles.h"
#include "la/indexset/IndexSetUnion.h"

namespace {

// The iterator keeps hold of p and iterate() updates it in place, so p must live through the loop.
// Reading p(1) and p(2) limits this helper to two-dimensional sets.
std::vector<std::vector<int>> points(IndexSet& s) {
  std::vector<std::vector<int>> out;
  Ptv0dint p(s.dim());
  s.startIterator(p);
  while (s.iterate())
    out.push_back({p(1), p(2)});
  return out;
}

struct Lattice3x3 : ::testing::Test {
  Lattice3x3() {
    g.scan(Is("d=2 [0,1]x[0,1] [1:3]x[1:3]"));
    g.initBoInds();
  }
  // Turns an index pair into the point number that boNode expects.
  int n(int i, int j) { return g.multiple2single(Ptv0dint(i, j), true); }
  GridLattice g{2};
};

// Indicators 1 and 2 mark the faces x = 1 and y = 1, and 3 and 4 mark x = 0 and y = 0, so a corner
// carries two. Without a second argument boNode asks for any indicator, and the inner point has
// none. Two dimensions give four indicators, so 5 does not exist.
TEST_F(Lattice3x3, FaceIndicators) {
  EXPECT_FALSE(g.boNode(n(2, 2)));
  EXPECT_TRUE(g.boNode(n(3, 3), 1));
  EXPECT_TRUE(g.boNode(n(3, 3), 2));
  EXPECT_TRUE(g.boNode(n(1, 1), 3));
  EXPECT_TRUE(g.boNode(n(1, 1), 4));
  EXPECT_FALSE(g.boInd(5));
  EXPECT_TRUE(g.boInd(4));
}

TEST_F(Lattice3x3, BoxCommand) {
  // A B directly before the bracket restricts the box to points that already carry an indicator,
  // here the three on y = 1. The last argument true adds marks and false removes them.
  g.addBoIndNodes(Is("n=1 b1=B[0,1]x[1,1]"), true);
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(g.boNode(n(i, 3), 1));
  EXPECT_FALSE(g.boNode(n(2, 2), 1));
  g.clearBoInds();
  g.addBoIndNodes(Is("n=1 b1=B[0,1]x[1,1]"), true);
  EXPECT_FALSE(g.boNode(n(2, 3), 1)); // restricted: no point is marked any more
  g.addBoIndNodes(Is("n=1 b1= B[0,1]x[0.5,0.5000005]"), true);
  EXPECT_TRUE(g.boNode(n(2, 2), 1)); // a blank before B: not restricted; within the tolerance
  // The point (2, 2) has y = 0.5, which is 0.001 below this box and too far to count as inside.
  g.addBoIndNodes(Is("n=1 b2=[0,1]x[0.501,1]"), true);
  EXPECT_FALSE(g.boNode(n(2, 2), 2));
  g.addBoIndNodes(Is("n=1 b1=[0,1]x[0.5,0.5]"), false);
  EXPECT_FALSE(g.boNode(n(2, 2), 1));
  ReportCapture cap;
  // A text refused after its terms marks nothing.
  g.addBoIndNodes(Is("n=1 b3=[0,1]x[0,1] b4=[0,1]x[0,1]"), true);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "the indicator text \"n=1 b3=[0,1]x[0,1] b4=[0,1]x[0,1]\": "
                             "\"b4=[0,1]x[0,1]\" follows the last term, where the text ends; no "
                             "indicator is changed");
  EXPECT_FALSE(g.boNode(n(2, 2), 3));
  // Only 1 to 4 are valid here; the report is made before the exception leaves the call.
  EXPECT_THROW(g.addBoIndNodes(Is("n=1 b7=[0,1]x[0,1]"), true), QvException);
  EXPECT_EQ(cap.last().text, "term 1: boundary indicator 7 is wrong (not in [1,4])");
}

TEST_F(Lattice3x3, IndexSets) {
  std::unique_ptr<IndexSetBoxObstacles> four(g.createIndexSet(4));
  // The corners (1, 1) and (3, 1) carry 4 as well, but together with another indicator, so the set
  // for exactly {4} leaves them out.
  EXPECT_EQ(points(*four), (std::vector<std::vector<int>>{{2, 1}}));
  EXPECT_EQ(four->getNoObstacles(), 0);
  EXPECT_EQ(four->getDescription(), String("Points with boundary indicator 4"));
  std::unique_ptr<IndexSetBoxObstacles> inner(g.createIndexSetInnerNodes());
  EXPECT_EQ(points(*inner), (std::vector<std::vector<int>>{{2, 2}}));
  VecSimple_int pair(2);
  pair(1) = 1;
  pair(2) = 3;
  ReportCapture cap;
  // Opposite faces share no point, so the result is an empty set with a report, not a null
  // pointer.
  std::unique_ptr<IndexSetBoxObstacles> none(g.createIndexSet(pair));
  EXPECT_EQ(cap.last().text, "No gridpoint has the given indicators set.");
  EXPECT_EQ(none->size(), 0);
  EXPECT_TRUE(points(*none).empty());
  EXPECT_EQ(none->getDescription(), String("Points with boundary indicators 1, 3"));
}

TEST_F(Lattice3x3, Collection) {
  std::unique_ptr<IndexSetCollection> c(g.createIndexSetCollection());
  ASSERT_EQ(c->size(), 9);
  // The sets follow the order in which their combinations first appear by point number, except
  // that the inner point, which has no indicator, comes last.
  const std::vector<std::vector<int>> first = {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {3, 2},
                                               {1, 3}, {2, 3}, {3, 3}, {2, 2}};
  for (int i = 1; i <= 9; ++i) {
    const auto pts = points(*c->getIndexSet(i));
    ASSERT_FALSE(pts.empty());
    EXPECT_EQ(pts.front(), first[i - 1]) << i;
  }
  // The face set {4} spans the middle point of y = 0 only.
  EXPECT_EQ(points(*c->getIndexSet(2)), (std::vector<std::vector<int>>{{2, 1}}));
}

// The lattice has a dimension but was never read, so the command reports both missing steps and
// returns without throwing.
TEST(GridLatticeIndicators, EmptyLatticeCommand) {
  GridLattice g(1);
  ReportCapture cap;
  g.addBoIndNodes(Is("n=1 b1=[0,1]"), true);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].text,
            "object is not ok, this func must be called after initialization");
  EXPECT_EQ(cap.reports()[1].text, "the lattice has no boundary indicators; call initBoInds first");
}

} // namespace
