// Tetrahedron refinement refuses marks that break the closure rules (a cut edge while edge 1 is
// not cut, a face refinement edge that is not among its face's cut edges): one error naming
// the fault, no finer level, the coarse level and its marks as they were, and a refinement of
// the same level that goes through once the marks are mended. Both simplex level classes.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "multilevel/copy/GridFEAdT.h"
#include "multilevel/grid/MLGridFEAdT.h"

namespace {

// A level whose marks a test sets directly.
template <class Level> struct MarkedLevelOf : Level {
  explicit MarkedLevelOf(const GridFE& g) : Level(g) {}
  void mark(int e, int k, int node) { this->edgeNewNodes(e, k) = node; }
  void faceEdges(int e, int f1, int f2) {
    this->face1MarkedEdge(e) = f1;
    this->face2MarkedEdge(e) = f2;
  }
};

// Two tetrahedra apart from each other (nodes 1-4 and 5-8), indicator 1 on every node.
GridFE twoTetrahedra() {
  GridFE g;
  g.redim(3, 8, 2, 4, 1, 4, true);
  const double x[4][3] = {{0, 0, 0}, {1.6, 0.1, 0}, {0.4, 1.1, 0.1}, {0.3, 0.2, 0.9}};
  for (int e = 0; e < 2; ++e)
    for (int i = 1; i <= 4; ++i) {
      const int n = 4 * e + i;
      for (int d = 1; d <= 3; ++d)
        g.putCoor(x[i - 1][d - 1] + (d == 1 ? 5.0 * e : 0.0), n, d);
      g.putLoc2Glob(n, e + 1, i);
      g.setBoInd(n, 1);
    }
  g.setElmType(String("ElmT4n3D"));
  return g;
}

struct BadMarks {
  const char* name;
  int cut;    // the cut edges of element 2 (bit k-1 for edge k)
  int f1, f2; // its face refinement edges
  const char* text;
};

const BadMarks badMarks[] = {
    {"edge 2 without edge 1", 0b000010, 2, 3,
     "element 2 has cut edges (pattern 2) but its edge 1 is not cut"},
    {"edges 5 and 6 without edge 1", 0b110000, 6, 6,
     "element 2 has cut edges (pattern 48) but its edge 1 is not cut"},
    {"every edge but edge 1", 0b111110, 2, 3,
     "element 2 has cut edges (pattern 62) but its edge 1 is not cut"},
    {"face 2 refined at an uncut edge", 0b000011, 5, 3, "wrong number in edge_face2"},
    {"face 3 refined at an uncut edge", 0b000101, 2, 4, "wrong number in edge_face3"},
};

template <class Level> class SimplexRefine3DMarks : public testing::Test {};
using Levels = testing::Types<MLGridFEAdT, GridFEAdT>;
TYPED_TEST_SUITE(SimplexRefine3DMarks, Levels);

TYPED_TEST(SimplexRefine3DMarks, BrokenMarksAreRefusedAndLeaveTheLevelAsItWas) {
  const std::string where = std::string(TypeParam::type_info) + "::refine3D";
  const GridFE grid = twoTetrahedra();
  for (const BadMarks& c : badMarks) {
    SCOPED_TRACE(c.name);
    qvtest::CaptureStdout out;
    Handle<MarkedLevelOf<TypeParam>> level(new MarkedLevelOf<TypeParam>(grid));
    level->initRefine();
    level->initNumbering();
    // Element 1: edge 1 alone (new node 9), a mark the closure allows.
    level->mark(1, 1, 9);
    level->faceEdges(1, 2, 3);
    int node = 9;
    for (int k = 1; k <= 6; ++k)
      if ((c.cut >> (k - 1)) & 1)
        level->mark(2, k, ++node);
    level->faceEdges(2, c.f1, c.f2);
    level->setCurrNodeNo(node);

    ReportCapture cap;
    EXPECT_FALSE(level->refine());
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, where);
    EXPECT_EQ(cap.last().text, c.text);
    cap.clear();

    // Nothing was made: the level is still the finest, without children, with its marks.
    EXPECT_TRUE(level->isThisFinestGrid());
    EXPECT_EQ(level->getChildGrid(), nullptr);
    EXPECT_FALSE(level->isChildrenInfo());
    EXPECT_EQ(level->getNoNodes(), 8);
    EXPECT_EQ(level->getNoElms(), 2);
    EXPECT_EQ(level->getCurrNodeNo(), node);
    int expected = 9;
    for (int k = 1; k <= 6; ++k) {
      EXPECT_EQ(level->getEdgeNewNode(1, k), k == 1 ? 9 : 0) << "element 1, edge " << k;
      EXPECT_EQ(level->getEdgeNewNode(2, k), ((c.cut >> (k - 1)) & 1) ? ++expected : 0)
          << "element 2, edge " << k;
    }
    EXPECT_EQ(level->getFace1MarkedEdge(2), c.f1);
    EXPECT_EQ(level->getFace2MarkedEdge(2), c.f2);

    // Mended marks (element 2 uncut) refine the same level: element 1 into its two halves,
    // element 2 kept, the one new node at the midpoint of element 1's edge 1.
    for (int k = 1; k <= 6; ++k)
      level->mark(2, k, 0);
    level->setCurrNodeNo(9);
    ASSERT_TRUE(level->refine());
    EXPECT_TRUE(cap.empty());
    Handle<TypeParam> fine(level->getChildGrid());
    ASSERT_TRUE(fine.ok());
    EXPECT_EQ(fine->getNoNodes(), 9);
    EXPECT_EQ(fine->getNoElms(), 3);
    EXPECT_EQ(level->getFirstChild(1), 1);
    EXPECT_EQ(level->getFirstChild(2), 3);
    EXPECT_EQ(level->getFirstChild(3), 4);
    int a = 0, b = 0;
    level->getNodesOnEdge(1, 1, a, b);
    for (int d = 1; d <= 3; ++d)
      EXPECT_DOUBLE_EQ(fine->getCoor(9, d), 0.5 * (level->getCoor(a, d) + level->getCoor(b, d)));
    for (int i = 1; i <= 4; ++i)
      EXPECT_EQ(fine->loc2glob(3, i), level->loc2glob(2, i));
  }
}

} // namespace
