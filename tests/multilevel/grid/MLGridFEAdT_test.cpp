// The levels of a simplex hierarchy: links, level numbers, parents and children, copies of a
// hierarchy and what a level that goes away leaves behind.
#include <gtest/gtest.h>

#include <cmath>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"
#include "prep/readOrMakeGrid.h"

namespace {

// The unit square as an n x n grid of triangles, made a coarsest level.
Handle_MLGridFEAdT square(int n) {
  GridFE g;
  simplextest::triangles(g, n, n);
  return Handle_MLGridFEAdT(new MLGridFEAdT(g));
}

// Levels 1..n of a uniformly refined square; the handles keep every level.
std::vector<Handle_MLGridFEAdT> hierarchy(int n) {
  std::vector<Handle_MLGridFEAdT> levels{square(2)};
  for (int i = 2; i <= n; ++i)
    levels.emplace_back(levels.back()->refineUniformly(3, false));
  return levels;
}

TEST(MLGridFEAdT, DefaultLevelStandsAlone) {
  MLGridFEAdT g;
  EXPECT_STREQ(g.getInfo(), "MLGridFEAdT");
  EXPECT_EQ(g.cast2MLGridFEAdT(), &g);
  EXPECT_EQ(g.getNoElms(), 0);
  EXPECT_EQ(g.getGridLevelNo(), 1);
  EXPECT_EQ(g.getFinestGrid(), &g);
  EXPECT_EQ(g.getCoarsestGrid(), &g);
  EXPECT_EQ(&g.getStartGrid(), &g);
  EXPECT_EQ(g.getChild(1, 1), 0);
  EXPECT_EQ(g.getParent(1), 0);
  EXPECT_EQ(g.getParent(0, 7), 7);
  EXPECT_TRUE(g.isThisFinestGrid() && g.isThisCoarsestGrid());
  EXPECT_EQ(g.getRefinementMethod(), 1);
  EXPECT_EQ(g.getRegBisectOrShort(), 2);
  EXPECT_FALSE(g.getRegularUniformRef());
}

// An empty level filled by a box command holds what a plain grid filled by the same command
// holds, in two dimensions and in three (where the boxes of the lattice are split into six
// tetrahedra each), and it is refined like any level: every edge is cut, and the children fill
// the parent.
TEST(MLGridFEAdT, FilledByABoxCommandLikeAPlainGrid) {
  struct Case {
    const char* command;
    int nodes, elements;
    double measure;
  };
  const Case cases[] = {
      {"P=PreproBox | d=2 [0,1]x[0,2] | d=2 e=ElmT3n2D div=[2,2] grading=[1,1]", 9, 8, 2.0},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,2] | d=3 e=ElmT4n3D div=[2,2,2] grading=[1,1,1]", 27, 48,
       2.0},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmT4n3D div=[1,2,3] grading=[1,1,1]", 24, 36,
       1.0},
  };
  auto measure = [](const GridFE& g) {
    double m = 0;
    for (int e = 1; e <= g.getNoElms(); ++e)
      m += g.getNoSpaceDim() == 3 ? std::fabs(simplexcheck::volume6(g, e)) / 6
                                  : std::fabs(simplexcheck::area2(g, e)) / 2;
    return m;
  };
  for (const Case& c : cases) {
    ReportCapture cap;
    GridFE plain;
    readOrMakeGrid(plain, c.command);
    Handle_MLGridFEAdT level(new MLGridFEAdT());
    readOrMakeGrid(*level, c.command);
    EXPECT_TRUE(cap.empty()) << c.command;
    ASSERT_EQ(level->getNoNodes(), c.nodes) << c.command;
    ASSERT_EQ(level->getNoElms(), c.elements) << c.command;
    EXPECT_EQ(level->getElmType(1), plain.getElmType(1)) << c.command;
    EXPECT_FALSE(level->isLattice()) << c.command;
    for (int n = 1; n <= c.nodes; ++n)
      for (int d = 1; d <= plain.getNoSpaceDim(); ++d)
        EXPECT_EQ(level->getCoor(n, d), plain.getCoor(n, d)) << c.command;
    for (int e = 1; e <= c.elements; ++e)
      for (int k = 1; k <= plain.getNoNodesInElm(e); ++k)
        EXPECT_EQ(level->loc2glob(e, k), plain.loc2glob(e, k)) << c.command;
    EXPECT_NEAR(measure(*level), c.measure, 1e-12) << c.command;
    Handle_MLGridFEAdT child(level->refineUniformly(3, false));
    ASSERT_TRUE(child.ok()) << c.command;
    // Every edge is cut: four triangles per triangle; tetrahedra at least four each.
    if (level->getNoSpaceDim() == 2)
      EXPECT_EQ(child->getNoElms(), 4 * c.elements) << c.command;
    else
      EXPECT_GE(child->getNoElms(), 4 * c.elements) << c.command;
    EXPECT_EQ(child->getParentGrid(), level.getPtr()) << c.command;
    EXPECT_NEAR(measure(*child), c.measure, 1e-12) << c.command;
  }
}

TEST(MLGridFEAdT, ThreeLevelsAreLinked) {
  auto L = hierarchy(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(L[i]->getGridLevelNo(), i + 1);
    EXPECT_EQ(L[i]->getFinestGridLevelNo(), 3);
    EXPECT_EQ(L[i]->getFinestGrid(), L[2].getPtr());
    EXPECT_EQ(L[i]->getCoarsestGrid(), L[0].getPtr());
    EXPECT_EQ(&L[i]->getStartGrid(), L[0].getPtr());
    EXPECT_TRUE(L[i]->checkParentInfo());
    EXPECT_TRUE(L[i]->checkChildrenInfo());
  }
  EXPECT_EQ(L[1]->getParentGrid(), L[0].getPtr());
  EXPECT_EQ(L[0]->getChildGrid(), L[1].getPtr());
  EXPECT_FALSE(L[0]->isThisFinestGrid());
  EXPECT_FALSE(L[1]->isThisCoarsestGrid());
  EXPECT_EQ(L[0]->getParentGrid(), nullptr);
  EXPECT_EQ(L[2]->getChildGrid(), nullptr);
  // Every element of level 3 has a grandparent in level 1 that contains its centroid.
  const MLGridFEAdT& f = *L[2];
  for (int e = 1; e <= f.getNoElms(); ++e) {
    const int p = f.getParent(2, e);
    ASSERT_EQ(p, f.getParent_eff(2, e));
    ASSERT_EQ(p, L[1]->getParent(f.getParent(e)));
    ASSERT_GE(p, 1);
    EXPECT_EQ(f.getParent(3, e), 0);
  }
  // Children: consecutive, in parents' order, each child's parent the element.
  const MLGridFEAdT& m = *L[1];
  EXPECT_EQ(m.getFirstChild(m.getNoElms() + 1), f.getNoElms() + 1);
  for (int e = 1; e <= m.getNoElms(); ++e) {
    EXPECT_EQ(m.getNoChildren(e), 4);
    EXPECT_EQ(m.getChild(e, 0), 0);
    EXPECT_EQ(m.getChild(e, 5), 0);
    EXPECT_EQ(m.getChild(e, 4), m.getFirstChild(e + 1) - 1);
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(f.getParent(m.getChild(e, k)), e);
  }
  EXPECT_EQ(f.getChild(1, 1), 0);
}

TEST(MLGridFEAdT, CopyOfHierarchyKeepsNumberingAndRelations) {
  auto L = hierarchy(3);
  Handle_MLGridFEAdT copy(L[1]->makeCopyOfHierarchy(1, 3));
  ASSERT_NE(copy.getPtr(), L[2].getPtr());
  EXPECT_EQ(copy->getGridLevelNo(), 3);
  const MLGridFEAdT* c = copy.getPtr();
  for (int i = 2; i >= 0; --i) {
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, L[i].getPtr());
    EXPECT_EQ(simplexcheck::rows(*c, 3), simplexcheck::rows(*L[i], 3));
    EXPECT_EQ(c->getNoNodes(), L[i]->getNoNodes());
    EXPECT_TRUE(c->checkParentInfo());
    EXPECT_TRUE(c->checkChildrenInfo());
    c = c->getParentGrid();
  }
  EXPECT_EQ(c, nullptr);
  const MLGridFEAdT* coarsest = copy->getCoarsestGrid();
  EXPECT_FALSE(coarsest->isParentInfo());
  EXPECT_EQ(coarsest->getFinestGrid(), copy.getPtr());

  Handle_MLGridFEAdT one(L[2]->makeCopyOfHierarchy(2, 2));
  EXPECT_EQ(one->getGridLevelNo(), 1);
  EXPECT_TRUE(one->isThisCoarsestGrid() && one->isThisFinestGrid());
  EXPECT_EQ(one->getNoElms(), L[1]->getNoElms());
  EXPECT_FALSE(one->isChildrenInfo());
  // The source is untouched.
  EXPECT_EQ(L[1]->getChildGrid(), L[2].getPtr());
  EXPECT_EQ(L[2]->getParentGrid(), L[1].getPtr());
}

TEST(MLGridFEAdT, CopyOfHierarchyRejectsBadRanges) {
  auto L = hierarchy(2);
  struct Case {
    int first, last;
    const char* text;
  } cases[] = {{0, 1, "Requested first level 0 is to coarse, must be > 0."},
               {1, 3, "Requested last level 3 is to fine, only 2 levels exists."},
               {2, 1, "First level is larger than last level."}};
  for (const auto& c : cases) {
    ReportCapture cap;
    EXPECT_EQ(L[1]->makeCopyOfHierarchy(c.first, c.last), L[1].getPtr());
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "MLGridFEAdT:: makeCopyOfHierarchy\n");
    EXPECT_EQ(cap.last().text, c.text);
  }
}

// A level just made by a refinement has no handle yet: copying its hierarchy must not delete
// it, nor any level the walk passes.
TEST(MLGridFEAdT, CopyOfUnheldLevelLeavesItAlive) {
  Handle_MLGridFEAdT coarse = square(1);
  MLGridFEAdT* fine = coarse->refineUniformly(3, false);
  EXPECT_EQ(fine->getNoRefs(), 0);
  Handle_MLGridFEAdT copy(fine->makeCopyOfHierarchy(1, 2));
  EXPECT_EQ(fine->getNoRefs(), 0);
  EXPECT_EQ(coarse->getChildGrid(), fine);
  Handle_MLGridFEAdT held(fine); // still there to be held
  EXPECT_EQ(held->getNoElms(), 8);
  EXPECT_EQ(copy->getNoElms(), 8);
}

// A finer level that goes away clears its coarser level's link to it.
TEST(MLGridFEAdT, DestroyedChildClearsParentLink) {
  Handle_MLGridFEAdT coarse = square(2);
  {
    Handle_MLGridFEAdT fine(coarse->refineUniformly(3, false));
    EXPECT_EQ(coarse->getChildGrid(), fine.getPtr());
  }
  EXPECT_EQ(coarse->getChildGrid(), nullptr);
  EXPECT_TRUE(coarse->isThisFinestGrid());
  EXPECT_FALSE(coarse->isChildrenInfo());
  EXPECT_EQ(coarse->getFinestGrid(), coarse.getPtr());
  EXPECT_EQ(coarse->getFinestGridLevelNo(), 1);
  // The level can be refined again without any report.
  Handle_MLGridFEAdT again(coarse->refineUniformly(3, false));
  EXPECT_EQ(again->getNoElms(), 32);
}

// The finest level holds the chain; a level unlinked by a new refinement keeps its parent.
TEST(MLGridFEAdT, OwnershipFollowsTheHandles) {
  Handle_MLGridFEAdT fine;
  {
    Handle_MLGridFEAdT coarse = square(1);
    fine.rebind(coarse->refineUniformly(3, false));
  }
  ASSERT_NE(fine->getParentGrid(), nullptr);
  EXPECT_EQ(fine->getParentGrid()->getNoElms(), 2);
  MLGridFEAdT* coarse = fine->getParentGrid();
  ReportCapture cap;
  Handle_MLGridFEAdT other(coarse->refineUniformly(1, false));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: initRefine");
  EXPECT_EQ(cap.last().text, "\nA refined grid already exists, will replace it.");
  EXPECT_EQ(coarse->getChildGrid(), other.getPtr());
  EXPECT_EQ(fine->getParentGrid(), coarse);
  fine.detach(); // the former child goes; the new link stays
  EXPECT_EQ(coarse->getChildGrid(), other.getPtr());
}

TEST(MLGridFEAdT, RemovingLinks) {
  auto L = hierarchy(3);
  L[1]->removeChildGrid();
  EXPECT_TRUE(L[1]->isThisFinestGrid());
  EXPECT_EQ(L[0]->getFinestGrid(), L[1].getPtr());
  EXPECT_EQ(L[2]->getParentGrid(), L[1].getPtr());
  EXPECT_EQ(L[2]->getGridLevelNo(), 3);
  L[2]->removeParentGrid();
  EXPECT_EQ(L[2]->getGridLevelNo(), 1);
  EXPECT_EQ(L[2]->getParent(1), 0);
  L[1]->removeHierInfo();
  EXPECT_EQ(L[0]->getChildGrid(), nullptr);
  EXPECT_EQ(L[1]->getGridLevelNo(), 1);
}

// One square of four-node elements, with a fixed node count or with per-element counts.
GridFE quadrilateral(bool fixed) {
  GridFE g;
  g.redim(2, 4, 1, 4, 0, fixed ? 4 : 0, true);
  const double xy[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int n = 1; n <= 4; ++n) {
    g.putCoor(xy[n - 1][0], n, 1);
    g.putCoor(xy[n - 1][1], n, 2);
    g.putLoc2Glob(n, 1, n);
  }
  if (fixed) {
    g.setElmType(String("ElmB4n2D"));
  } else {
    g.setElmType(1, String("ElmB4n2D"));
    g.setNoNodesInElm(1, 4);
  }
  return g;
}

TEST(MLGridFEAdT, AssignmentChecksTheGrid) {
  // A fixed node count passes whatever the type (the numbering rejects it later).
  MLGridFEAdT fixed(quadrilateral(true));
  EXPECT_EQ(fixed.getNoElms(), 1);
  {
    ReportCapture cap;
    EXPECT_THROW(MLGridFEAdT(quadrilateral(false)), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().location, "MLGridFEAdT:: operator =(const GridFE&)\n");
    EXPECT_EQ(cap.last().text,
              "Only elements ElmB2n1D, ElmB3n1D, ElmT3n2D, ElmT6n2D, ElmT4n3D and ElmT10n3D are "
              "implemented\nso far, this is element type ElmB4n2D.\nIt might be possible to use "
              "Prepro::box2triangle to change from ElmB4n2D and ElmB8n3D elements?");
  }
  {
    ReportCapture cap;
    EXPECT_THROW(fixed.initNumbering(), QvException);
    EXPECT_EQ(cap.last().location, "MLGridFEAdT:: initNumbering");
    EXPECT_EQ(cap.last().text, " ElmB4n2D not implemented");
  }
  {
    ReportCapture cap;
    GridFE empty;
    EXPECT_THROW(MLGridFEAdT{empty}, QvException);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().location, "MLGridFEAdT:: MLGridFEAdT");
    EXPECT_EQ(cap.last().text, "Empty grid is given.");
    cap.clear();
    MLGridFEAdT level;
    EXPECT_THROW(level = empty, QvException);
    EXPECT_EQ(cap.last().location, "MLGridFEAdT:: operator =");
    EXPECT_EQ(cap.last().text, "Empty grid is given as argument.");
  }
}

// Assigning a level copies the hierarchy data that its flags declare valid.
TEST(MLGridFEAdT, AssignedLevelCarriesItsArrays) {
  auto L = hierarchy(2);
  L[1]->initNumbering();
  MLGridFEAdT copy;
  copy = *L[1];
  EXPECT_TRUE(copy.isNeighborsComputed() && copy.isNewNodesSet() && copy.isParentInfo());
  EXPECT_FALSE(copy.isThisCoarsestGrid());
  EXPECT_EQ(copy.getParentGrid(), nullptr); // no parent before, none after
  EXPECT_EQ(copy.getGridLevelNo(), 1);
  for (int e = 1; e <= copy.getNoElms(); ++e) {
    EXPECT_EQ(copy.getParent_eff(e), L[1]->getParent_eff(e));
    for (int j = 1; j <= 3; ++j)
      EXPECT_EQ(copy.getElmNeighbor(e, j), L[1]->getElmNeighbor(e, j));
  }
  EXPECT_EQ(copy.getNoEdgeNewNodeColumns(), 3);
  EXPECT_EQ(copy.getCurrNodeNo(), L[1]->getNoNodes());
}

} // namespace
