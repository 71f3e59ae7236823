// The twin hierarchy class: its own hierarchies and messages, the level it starts from, its
// coordinate tie-break and its marking rule for triangles with two cut edges.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/copy/GridFEAdT.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

TEST(GridFEAdT, DefaultLevelAndItsDeletionLine) {
  qvtest::CaptureStdout out;
  {
    GridFEAdT g;
    EXPECT_TRUE(g.useNodeForEqualTest());
    EXPECT_STREQ(g.getInfo(), "GridFEAdT");
    EXPECT_EQ(g.cast2GridFEAdT(), &g);
    EXPECT_EQ(g.cast2MLGridFEAdT(), nullptr);
  }
  EXPECT_EQ(out.text(), "Deleting a GridFEAdT object with 0 nodes.\n");
}

TEST(GridFEAdT, HierarchyOfItsOwn) {
  qvtest::CaptureStdout out;
  GridFE g;
  simplextest::triangles(g, 2, 2);
  Handle_GridFEAdT l1(new GridFEAdT(g));
  Handle_GridFEAdT l2(l1->refineUniformly(3, false));
  Handle_GridFEAdT l3(l2->refineUniformly(3, false));
  EXPECT_EQ(&l3->getStartGrid(), l3.getPtr()); // not the coarsest, unlike MLGridFEAdT
  EXPECT_EQ(l3->getCoarsestGrid(), l1.getPtr());
  EXPECT_EQ(l3->getGridLevelNo(), 3);
  EXPECT_STREQ(l3->getInfo(), "GridFEAdT");
  for (auto* l : {l1.getPtr(), l2.getPtr(), l3.getPtr()})
    l->setNodeForEqualTest(false);
  Handle_GridFEAdT copy(l3->makeCopyOfHierarchy(1, 3));
  for (const GridFEAdT* c = copy.getPtr(); c; c = c->getParentGrid())
    EXPECT_FALSE(c->useNodeForEqualTest());
  // A refinement hands the setting down.
  Handle_GridFEAdT l4(l3->refineUniformly(1, false));
  EXPECT_FALSE(l4->useNodeForEqualTest());
}

TEST(GridFEAdT, RemovingNeighboursDropsTheFaceEdges) {
  qvtest::CaptureStdout out;
  GridFE g;
  simplextest::tetrahedra(g, 1);
  GridFEAdT twin(g);
  MLGridFEAdT ml(g);
  twin.initNeighbor(false);
  ml.initNeighbor(false);
  twin.removeNeighborInfo();
  ml.removeNeighborInfo();
  EXPECT_EQ(twin.getNoFaceMarkedEdges(), 0);
  EXPECT_EQ(ml.getNoFaceMarkedEdges(), 6);
  EXPECT_FALSE(twin.isNeighborsComputed());
}

// Equally long edges by their midpoints: coordinate by coordinate, the smaller midpoint is the
// lesser edge; two edges with one midpoint are reported.
TEST(GridFEAdT, TieBreakByMidpoints) {
  qvtest::CaptureStdout out;
  GridFE g;
  g.redim(3, 4, 1, 4, 0, 4, true);
  const double x[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}; // flat: 1-3 and 2-4 cross
  for (int n = 1; n <= 4; ++n) {
    for (int d = 1; d <= 3; ++d)
      g.putCoor(x[n - 1][d - 1], n, d);
    g.putLoc2Glob(n, 1, n);
  }
  g.setElmType(String("ElmT4n3D"));
  GridFEAdT t(g);
  // Edge 1 (1-2, midpoint (0.5,0,0)) against edge 2 (2-3, midpoint (1,0.5,0)).
  EXPECT_TRUE(t.lessThan(1, 2, 1));
  t.setNodeForEqualTest(false);
  EXPECT_TRUE(t.lessThan(1, 2, 1));
  EXPECT_FALSE(t.lessThan(2, 1, 1));
  // Edge 4 (1-4, midpoint (0,0.5,0)) is less than edge 1 by position, greater by nodes.
  EXPECT_TRUE(t.lessThan(4, 1, 1));
  t.setNodeForEqualTest(true);
  EXPECT_FALSE(t.lessThan(4, 1, 1));
  t.setNodeForEqualTest(false);
  ReportCapture cap;
  EXPECT_FALSE(t.lessThan(3, 5, 1));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "GridFEAdT:: lessThan");
  EXPECT_EQ(cap.last().text, "\nThe coordinates are identical,\nelement 1, edge numbers 3 5, node "
                             "numbers 1 3 2 4");
}

// A triangle forced to cut edge 1 next to a cut shorter edge is cut fully in the twin class.
TEST(GridFEAdT, TwoCutEdgesAreTheLongest) {
  qvtest::CaptureStdout out;
  GridFE g;
  simplexcheck::triangles(g, {{0, 0}, {2, 0}, {1, 1}, {1, -3}, {-0.5, -1.8333}},
                          {{{1, 2, 3}}, {{2, 1, 4}}, {{4, 1, 5}}});
  VecSimple_int flags(3);
  flags = 0;
  flags(1) = 1;
  MLGridFEAdT ml(g);
  GridFEAdT twin(g);
  ml.initRefine();
  twin.initRefine();
  ml.markElementsBool(flags);
  twin.markElementsBool(flags);
  EXPECT_EQ(ml.getEdgeNewNode(2, 2), 0);
  EXPECT_EQ(twin.getEdgeNewNode(2, 1), 7);
  EXPECT_EQ(twin.getEdgeNewNode(2, 2), 8);
  EXPECT_EQ(twin.getEdgeNewNode(2, 3), 6);
  EXPECT_EQ(twin.getEdgeNewNode(3, 1), 7);
  ASSERT_TRUE(twin.refine());
  Handle_GridFEAdT f(twin.getChildGrid());
  EXPECT_EQ(f->getNoElms(), 2 + 4 + 2);
  EXPECT_TRUE(twin.checkChildrenInfo());
}

TEST(GridFEAdT, MessagesCarryItsName) {
  qvtest::CaptureStdout out;
  GridFE g;
  simplextest::triangles(g, 1, 1);
  GridFEAdT t(g);
  ReportCapture cap;
  EXPECT_THROW(t.refine(), QvException);
  EXPECT_EQ(cap.last().location, "GridFEAdT:: checkReadyForRefine");
  Handle_GridFEAdT f(t.refineUniformly(1, false));
  cap.clear();
  Handle_GridFEAdT again(t.refineUniformly(1, false)); // replaces the child without a warning
  EXPECT_TRUE(cap.empty());
  EXPECT_EQ(t.getChildGrid(), again.getPtr());
}

} // namespace

namespace {

// The unit square as two triangles of materials 1 and 2, refined twice into a hierarchy.
struct TwinHierarchy {
  qvtest::CaptureStdout out;
  Handle_GridFEAdT l1, l2, l3;
  TwinHierarchy() {
    GridFE g;
    simplexcheck::triangles(g, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{{1, 2, 3}}, {{2, 4, 3}}});
    g.setMaterialType(2, 2);
    l1.rebind(new GridFEAdT(g));
    l2.rebind(l1->refineUniformly(3, false));
    l3.rebind(l2->refineUniformly(3, false));
  }
};

// Every element of the part has the nodes (by position) of the element it was made from.
void expectSameElements(const GridFEAdT& part, const GridFEAdT& whole,
                        const std::vector<int>& from) {
  ASSERT_EQ(part.getNoElms(), static_cast<int>(from.size()));
  for (int e = 1; e <= part.getNoElms(); ++e)
    for (int i = 1; i <= 3; ++i)
      for (int d = 1; d <= 2; ++d)
        EXPECT_EQ(part.getCoor(part.loc2glob(e, i), d),
                  whole.getCoor(whole.loc2glob(from[static_cast<size_t>(e - 1)], i), d));
}

TEST(GridFEAdTPart, ByMaterial) {
  TwinHierarchy h;
  h.l3->setMaterialType(1, 2); // overwritten from level 1
  Handle_GridFEAdT part(h.l1->createPartOfGrid(2, 1));
  ASSERT_TRUE(part.ok());
  EXPECT_EQ(part->getGridLevelNo(), 3);
  const GridFEAdT* p2 = part->getParentGrid();
  const GridFEAdT* p1 = p2->getParentGrid();
  EXPECT_EQ(p1->getNoElms(), 1);
  EXPECT_EQ(p2->getNoElms(), 4);
  EXPECT_EQ(part->getNoElms(), 16);
  EXPECT_EQ(p1->getNoNodes(), 3);
  std::vector<int> fine;
  for (int e = 1; e <= h.l3->getNoElms(); ++e) {
    EXPECT_EQ(h.l3->getMaterialType(e), h.l1->getMaterialType(h.l3->getParent(2, e)));
    if (h.l3->getMaterialType(e) == 2)
      fine.push_back(e);
  }
  expectSameElements(*part, *h.l3, fine);
  EXPECT_TRUE(part->checkParentInfo());
  EXPECT_TRUE(p2->checkParentInfo());
  EXPECT_TRUE(p1->checkChildrenInfo());
  const std::string text = h.out.text();
  EXPECT_NE(text.find(" Level 3 is of type ElmT3n2D, has 15 nodes and 16 elements."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("checkParentInfo is ok\ncheckChildrenInfo is ok\n"
                      "checkParentInfo is ok\ncheckChildrenInfo is ok\n"
                      "checkParentInfo is ok\ncheckChildrenInfo is ok\n"),
            std::string::npos)
      << text;
  Handle_GridFEAdT none(h.l1->createPartOfGrid(7, 2));
  EXPECT_EQ(none->getNoElms(), 0);
  EXPECT_EQ(none->getGridLevelNo(), 2);
}

// A start level beyond the hierarchy is reported and gives no hierarchy.
TEST(GridFEAdTPart, StartLevelBeyondTheHierarchy) {
  TwinHierarchy h;
  ReportCapture cap;
  EXPECT_EQ(h.l2->createPartOfGrid(1, 4), nullptr);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "GridFEAdT:: createPartOfGrid");
  EXPECT_EQ(cap.last().text, "0");
}

TEST(GridFEAdTPart, ByElementList) {
  TwinHierarchy h;
  VecSimple_int list(1);
  list(1) = 2;
  ReportCapture cap;
  Handle_GridFEAdT part(h.l3->createPartOfGrid(list, 0, 9));
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].text, "\nstart level number 0 to small, will use start level=1");
  EXPECT_EQ(cap.reports()[1].text, "\nstop level number 9 is larger than finest level 3,will use "
                                   "stop level = finest level");
  EXPECT_EQ(part->getGridLevelNo(), 3);
  EXPECT_EQ(part->getNoElms(), 16);
  std::vector<int> fine;
  for (int e = 1; e <= h.l3->getNoElms(); ++e)
    if (h.l3->getParent(2, e) == 2)
      fine.push_back(e);
  expectSameElements(*part, *h.l3, fine);
  for (int e = 1; e <= part->getNoElms(); ++e)
    EXPECT_EQ(part->getMaterialType(e), 2);
  EXPECT_TRUE(part->checkParentInfo());
  EXPECT_TRUE(part->getParentGrid()->checkParentInfo());
  // Element numbers outside the start level end the run.
  list(1) = 3;
  EXPECT_THROW(h.l3->createPartOfGrid(list, 1, 1), QvException);
  EXPECT_EQ(cap.last().text,
            "\nToo large element number are used in partitionmax number = 3, max in grid = 2");
  list(1) = 0;
  EXPECT_THROW(h.l3->createPartOfGrid(list, 1, 1), QvException);
  EXPECT_EQ(cap.last().text,
            "\nToo small element number are used in partitionmin number = 0, min in grid = 1");
}

// The twin's conversion hands its settings to the new level.
TEST(GridFEAdT, ConversionKeepsTheTwinSettings) {
  qvtest::CaptureStdout out;
  GridFE g;
  simplextest::triangles(g, 1, 1);
  Handle_GridFEAdT lin(new GridFEAdT(g));
  lin->setNodeForEqualTest(false);
  lin->setRegBisectOrShort(1);
  Handle_GridFEAdT quad(lin->changeGridL2Q());
  EXPECT_FALSE(quad->useNodeForEqualTest());
  EXPECT_EQ(quad->getRegBisectOrShort(), 1);
  EXPECT_STREQ(quad->getInfo(), "GridFEAdT");
  ReportCapture cap;
  EXPECT_EQ(quad->changeGridT3toT6(), quad.getPtr());
  EXPECT_EQ(cap.last().location, "GridFEAdT:: changeGridT3toT6");
}

} // namespace
