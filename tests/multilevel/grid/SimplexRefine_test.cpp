// Refinement of interval and triangle levels: the subdivision patterns against their tables,
// orientation and area conservation, newest-vertex bisection, uniform counts, conformity and
// the smallest angle under repeated random refinement, boundary indicators and materials.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

using simplexcheck::area2;
using Rows = std::vector<std::vector<int>>;

// One triangle refined with the method; the children's corner rows.
struct Refined {
  Handle_MLGridFEAdT coarse, fine;
};
Refined refineOne(const std::vector<std::array<double, 2>>& xy, int method, int pattern = 2) {
  GridFE g;
  simplexcheck::triangles(g, xy, {{1, 2, 3}});
  Refined r;
  r.coarse.rebind(new MLGridFEAdT(g));
  r.coarse->setRegBisectOrShort(pattern);
  VecSimple_int m(1);
  m(1) = method;
  r.fine.rebind(r.coarse->refine(m));
  return r;
}

// Children of one triangle: the rows of the tables, every child positively oriented, the areas
// summing to the parent's, the new nodes at the edge midpoints.
TEST(SimplexRefine, TrianglePatternsFollowTheTables) {
  const std::vector<std::array<double, 2>> t12 = {{0, 0}, {2, 0}, {0.5, 1}},
                                           t13 = {{0, 0}, {2, 0}, {1.5, 1}};
  struct Case {
    const char* name;
    const std::vector<std::array<double, 2>>& xy;
    int method, pattern;
    Rows rows;
    bool bisection;
  } cases[] = {
      {"edge 1", t12, 1, 2, {{3, 1, 4}, {2, 3, 4}}, true},
      {"edges 1 and 2", t12, 2, 2, {{3, 1, 4}, {3, 4, 5}, {4, 2, 5}}, true},
      {"edges 1 and 3", t13, 2, 2, {{2, 3, 4}, {4, 3, 5}, {1, 4, 5}}, true},
      {"regular", t12, 3, 0, {{1, 4, 6}, {4, 2, 5}, {6, 5, 3}, {5, 6, 4}}, false},
      {"bisection", t12, 3, 1, {{1, 4, 6}, {4, 2, 5}, {4, 3, 6}, {3, 4, 5}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Refined r = refineOne(c.xy, c.method, c.pattern);
    const MLGridFEAdT& f = *r.fine;
    EXPECT_EQ(simplexcheck::rows(f, 3), c.rows);
    double sum = 0;
    for (int e = 1; e <= f.getNoElms(); ++e) {
      EXPECT_GT(area2(f, e), 0);
      sum += area2(f, e);
      EXPECT_EQ(f.getParent(e), 1);
      if (c.bisection) {
        EXPECT_GT(f.loc2glob(e, 3), 3) << "newest node of child " << e << " is not node 3";
      }
    }
    EXPECT_DOUBLE_EQ(sum, area2(*r.coarse, 1));
    // Edge midpoints: node 4 on edge 1-2, 5 and 6 on the edges the marking cut next.
    EXPECT_EQ(f.getCoor(4, 1), (c.xy[0][0] + c.xy[1][0]) * 0.5);
    EXPECT_EQ(f.getCoor(4, 2), (c.xy[0][1] + c.xy[1][1]) * 0.5);
    EXPECT_EQ(r.coarse->getNoChildren(1), static_cast<int>(c.rows.size()));
  }
}

TEST(SimplexRefine, FullPatternByTheShorterDiagonal) {
  auto regular = [](const std::vector<std::array<double, 2>>& xy) {
    Refined r = refineOne(xy, 3, 2);
    for (int e = 1; e <= r.fine->getNoElms(); ++e)
      if (r.fine->loc2glob(e, 1) > 3 && r.fine->loc2glob(e, 2) > 3 && r.fine->loc2glob(e, 3) > 3)
        return true; // the middle triangle of the regular pattern
    return false;
  };
  EXPECT_TRUE(regular({{0, 0}, {1, 0}, {0.5, std::sqrt(3.0) / 2}}));
  EXPECT_TRUE(regular({{0, 0}, {2, 0}, {1, 1}})); // equal diagonals: the factor decides
  EXPECT_FALSE(regular({{0, 0}, {2, 0}, {1, 0.1}}));
}

TEST(SimplexRefine, UniformRefinementCounts) {
  GridFE g;
  simplextest::triangles(g, 4, 4);
  ASSERT_EQ(g.getNoElms(), 32);
  Handle_MLGridFEAdT c(new MLGridFEAdT(g));
  c->setRegBisectOrShort(1);
  Handle_MLGridFEAdT f(c->refineUniformly(3, true));
  EXPECT_EQ(f->getNoElms(), 128);
  EXPECT_EQ(f->getNoNodes(), 81);
  EXPECT_FALSE(c->getRegularUniformRef());
  EXPECT_TRUE(simplexcheck::conformingUnitSquare(*f));
  // Regular everywhere although the level asks for bisection: every child similar to its
  // parent, so the smallest angle stays.
  EXPECT_NEAR(simplexcheck::minAngle(*f), simplexcheck::minAngle(g), 1e-12);
  for (int e = 1; e <= c->getNoElms(); ++e)
    EXPECT_EQ(c->getNoChildren(e), 4);

  GridFE line;
  simplexcheck::intervals(line, {0, 0.5, 1.5, 2, 4});
  Handle_MLGridFEAdT l(new MLGridFEAdT(line));
  Handle_MLGridFEAdT lf(l->refineUniformly(3, false));
  EXPECT_EQ(lf->getNoElms(), 16);
  EXPECT_EQ(lf->getNoNodes(), 17);
}

// refineLongEdges(0) counts every edge as long: all three edges of every triangle are cut and
// the pattern follows the level's setting.
TEST(SimplexRefine, LongEdgesFromZeroCutEverything) {
  GridFE g;
  simplextest::triangles(g, 3, 3, 0.2, 4);
  Handle_MLGridFEAdT c(new MLGridFEAdT(g));
  c->setRegBisectOrShort(1);
  Handle_MLGridFEAdT f(c->refineLongEdges(0));
  EXPECT_EQ(f->getNoElms(), 4 * c->getNoElms());
  EXPECT_FALSE(c->getRegularUniformRef());
  EXPECT_TRUE(simplexcheck::conformingUnitSquare(*f));
  for (int e = 1; e <= f->getNoElms(); ++e)
    EXPECT_GT(f->loc2glob(e, 3), c->getNoNodes()); // bisection children only
  // Half the longest edge: only elements with a long edge are cut.
  Handle_MLGridFEAdT f2(f->refineLongEdges(0.9));
  EXPECT_GT(f2->getNoElms(), f->getNoElms());
  EXPECT_LT(f2->getNoElms(), 4 * f->getNoElms());
  EXPECT_TRUE(simplexcheck::conformingUnitSquare(*f2));
}

TEST(SimplexRefine, LongEdgesOfIntervalsGiveNothing) {
  GridFE line;
  simplexcheck::intervals(line, {0, 1, 2});
  Handle_MLGridFEAdT l(new MLGridFEAdT(line));
  ReportCapture cap;
  EXPECT_EQ(l->refineLongEdges(0.5), nullptr);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: refineLongEdges");
  EXPECT_EQ(cap.last().text, "dimension 1 not implemented");
  EXPECT_TRUE(l->isThisFinestGrid());
}

// Random marks on random grids, six rounds of refinement with closure: conforming after every
// round, and the smallest angle bounded away from zero.
TEST(SimplexRefine, RandomMarksStayConformingAndShapeRegular) {
  for (unsigned seed : {1u, 2u, 3u}) {
    GridFE g;
    simplextest::triangles(g, 5, 4, 0.3, seed);
    Handle_MLGridFEAdT level(new MLGridFEAdT(g));
    std::vector<Handle_MLGridFEAdT> keep{level};
    const double coarseAngle = simplexcheck::minAngle(*level);
    std::mt19937 rng(seed * 17);
    for (int round = 1; round <= 6; ++round) {
      VecSimple_int flags(level->getNoElms());
      for (int e = 1; e <= flags.size(); ++e)
        flags(e) = rng() % 3 == 0;
      const int method = 1 + static_cast<int>(rng() % 3);
      Handle_MLGridFEAdT next(level->refine(flags, method));
      ASSERT_TRUE(next.ok());
      ASSERT_TRUE(simplexcheck::conformingUnitSquare(*next)) << "round " << round;
      EXPECT_TRUE(next->checkParentInfo());
      EXPECT_TRUE(level->checkChildrenInfo());
      // Every child lies inside its parent: the children's areas sum to the parent's.
      std::vector<double> sum(static_cast<size_t>(level->getNoElms()) + 1, 0.0);
      for (int e = 1; e <= next->getNoElms(); ++e)
        sum[static_cast<size_t>(next->getParent(e))] += area2(*next, e);
      for (int p = 1; p <= level->getNoElms(); ++p)
        ASSERT_NEAR(sum[static_cast<size_t>(p)], area2(*level, p), 1e-14);
      keep.push_back(next);
      level = next;
    }
    const double fineAngle = simplexcheck::minAngle(*level);
    std::printf("seed %u: smallest angle %.2f degrees on the coarse grid, %.2f after 6 rounds "
                "(%d triangles)\n",
                seed, coarseAngle * 180 / M_PI, fineAngle * 180 / M_PI, level->getNoElms());
    EXPECT_GE(fineAngle, 0.25 * coarseAngle);
  }
}

TEST(SimplexRefine, TwoTrianglesShareTheirMidpoint) {
  GridFE g;
  simplextest::triangles(g, 1, 1); // renumbered (4,1,2), (1,4,3)
  Handle_MLGridFEAdT c(new MLGridFEAdT(g));
  Handle_MLGridFEAdT f(c->refineUniformly(1, false));
  EXPECT_EQ(f->getNoNodes(), 5);
  EXPECT_EQ(simplexcheck::rows(*f, 3), (Rows{{2, 4, 5}, {1, 2, 5}, {3, 1, 5}, {4, 3, 5}}));
  EXPECT_EQ(f->getCoor(5, 1), 0.5);
  EXPECT_EQ(f->getCoor(5, 2), 0.5);
}

TEST(SimplexRefine, IntervalsCutIntoEqualParts) {
  GridFE line;
  simplexcheck::intervals(line, {0, 1});
  {
    Handle_MLGridFEAdT l(new MLGridFEAdT(line));
    VecSimple_int k(1);
    k(1) = 3;
    Handle_MLGridFEAdT f(l->refine(k));
    EXPECT_EQ(simplexcheck::rows(*f, 2), (Rows{{1, 3}, {3, 4}, {4, 5}, {5, 2}}));
    EXPECT_EQ(f->getCoor(3, 1), 0.25);
    EXPECT_EQ(f->getCoor(4, 1), 0.5);
    EXPECT_EQ(f->getCoor(5, 1), 0.75);
    // The indicator is on at both ends of the interval, so at every new node.
    for (int n = 1; n <= 5; ++n)
      EXPECT_TRUE(f->boNode(n, 1));
  }
  {
    Handle_MLGridFEAdT l(new MLGridFEAdT(line));
    l->clearBoInd(2, 1);
    VecSimple_int k(1);
    k(1) = 2;
    Handle_MLGridFEAdT f(l->refine(k));
    EXPECT_EQ(f->getCoor(3, 1), 1.0 / 3.0);
    EXPECT_EQ(f->getCoor(4, 1), 2.0 / 3.0);
    EXPECT_FALSE(f->boNode(3, 1));
    EXPECT_FALSE(f->boNode(4, 1));
    EXPECT_TRUE(f->boNode(1, 1));
  }
  {
    Handle_MLGridFEAdT l(new MLGridFEAdT(line));
    VecSimple_int k(1);
    k(1) = 5;
    ReportCapture cap;
    EXPECT_THROW(l->refine(k), QvException);
    EXPECT_EQ(cap.last().location, "MLGridFEAdT:: refine1D");
    EXPECT_EQ(cap.last().text, "There must be 1-5 new elements.");
    EXPECT_TRUE(l->isThisFinestGrid()); // nothing was built
  }
}

TEST(SimplexRefine, QuadraticIntervals) {
  GridFE line;
  simplexcheck::intervals(line, {0, 1}, true); // (0, 0.5, 1)
  Handle_MLGridFEAdT l(new MLGridFEAdT(line));
  VecSimple_int k(1);
  k(1) = 2;
  Handle_MLGridFEAdT f(l->refine(k));
  ASSERT_EQ(f->getNoElms(), 3);
  const double want[3][3] = {{0, 1.0 / 6, 1.0 / 3}, {1.0 / 3, 0.5, 2.0 / 3}, {2.0 / 3, 5.0 / 6, 1}};
  for (int e = 1; e <= 3; ++e)
    for (int i = 1; i <= 3; ++i)
      EXPECT_NEAR(f->getCoor(f->loc2glob(e, i), 1), want[e - 1][i - 1], 1e-15);
  EXPECT_EQ(f->loc2glob(2, 2), 2); // the old middle node is the middle of the middle child
}

TEST(SimplexRefine, QuadraticTriangleBisected) {
  GridFE g;
  g.redim(2, 6, 1, 6, 0, 6, true);
  const double xy[6][2] = {{0, 0}, {2, 0}, {1, 0.5}, {1, 0}, {1.5, 0.25}, {0.5, 0.25}};
  for (int n = 1; n <= 6; ++n) {
    g.putCoor(xy[n - 1][0], n, 1);
    g.putCoor(xy[n - 1][1], n, 2);
    g.putLoc2Glob(n, 1, n);
  }
  g.setElmType(String("ElmT6n2D"));
  Handle_MLGridFEAdT c(new MLGridFEAdT(g));
  VecSimple_int m(1);
  m(1) = 1;
  Handle_MLGridFEAdT f(c->refine(m));
  EXPECT_EQ(simplexcheck::rows(*f, 6), (Rows{{3, 1, 4, 6, 7, 9}, {2, 3, 4, 5, 9, 8}}));
  EXPECT_EQ(f->getNoNodes(), 9);
  const double want[3][2] = {{0.5, 0}, {1.5, 0}, {1, 0.25}};
  for (int n = 7; n <= 9; ++n) {
    EXPECT_EQ(f->getCoor(n, 1), want[n - 7][0]);
    EXPECT_EQ(f->getCoor(n, 2), want[n - 7][1]);
  }
}

// A quadratic version of a triangle grid: a midnode on every edge, shared by its triangles.
void quadratic(const GridFE& t, GridFE& q) {
  std::map<simplexcheck::Edge, int> mid;
  int nno = t.getNoNodes();
  for (int e = 1; e <= t.getNoElms(); ++e)
    for (int j = 1; j <= 3; ++j)
      mid.emplace(simplexcheck::edge(t.loc2glob(e, j), t.loc2glob(e, j % 3 + 1)), 0);
  for (auto& [ed, n] : mid)
    n = ++nno;
  q.redim(2, nno, t.getNoElms(), 6, 1, 6, true);
  for (int n = 1; n <= t.getNoNodes(); ++n)
    for (int d = 1; d <= 2; ++d)
      q.putCoor(t.getCoor(n, d), n, d);
  for (const auto& [ed, n] : mid)
    for (int d = 1; d <= 2; ++d)
      q.putCoor(0.5 * (t.getCoor(ed.first, d) + t.getCoor(ed.second, d)), n, d);
  for (int e = 1; e <= t.getNoElms(); ++e)
    for (int j = 1; j <= 3; ++j) {
      q.putLoc2Glob(t.loc2glob(e, j), e, j);
      q.putLoc2Glob(mid[simplexcheck::edge(t.loc2glob(e, j), t.loc2glob(e, j % 3 + 1))], e, j + 3);
    }
  q.setElmType(String("ElmT6n2D"));
}

// Quadratic triangles: the corner grid is conforming, every midnode sits at the middle of its
// edge and is shared by the triangles at that edge, and nothing is numbered twice.
TEST(SimplexRefine, QuadraticTrianglesStayConforming) {
  GridFE t, q;
  simplextest::triangles(t, 3, 3, 0.2, 9);
  quadratic(t, q);
  Handle_MLGridFEAdT level(new MLGridFEAdT(q));
  std::mt19937 rng(3);
  std::vector<Handle_MLGridFEAdT> keep{level};
  for (int round = 1; round <= 3; ++round) {
    VecSimple_int flags(level->getNoElms());
    for (int e = 1; e <= flags.size(); ++e)
      flags(e) = rng() % 2;
    Handle_MLGridFEAdT next(level->refine(flags, round));
    const MLGridFEAdT& f = *next;
    ASSERT_TRUE(simplexcheck::conformingUnitSquare(f, false));
    const auto use = simplexcheck::edgeUse(f);
    std::map<simplexcheck::Edge, int> midOf;
    std::set<int> corners, mids;
    for (int e = 1; e <= f.getNoElms(); ++e) {
      EXPECT_GT(area2(f, e), 0);
      for (int j = 1; j <= 3; ++j) {
        const int a = f.loc2glob(e, j), b = f.loc2glob(e, j % 3 + 1), m = f.loc2glob(e, j + 3);
        corners.insert(a);
        mids.insert(m);
        for (int d = 1; d <= 2; ++d)
          EXPECT_NEAR(f.getCoor(m, d), 0.5 * (f.getCoor(a, d) + f.getCoor(b, d)), 1e-14);
        auto [it, fresh] = midOf.emplace(simplexcheck::edge(a, b), m);
        if (!fresh) {
          EXPECT_EQ(it->second, m);
        }
      }
    }
    EXPECT_EQ(corners.size() + mids.size(), static_cast<size_t>(f.getNoNodes()));
    EXPECT_EQ(midOf.size(), mids.size());
    EXPECT_EQ(use.size(), midOf.size());
    keep.push_back(next);
    level = next;
  }
}

TEST(SimplexRefine, ChildrenTakeTheirParentsMaterial) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  for (int e = 1; e <= g.getNoElms(); ++e)
    g.setMaterialType(e, 1 + e % 3);
  Handle_MLGridFEAdT c(new MLGridFEAdT(g));
  Handle_MLGridFEAdT f(c->refineUniformly(2, false));
  ASSERT_FALSE(f->oneMaterialType());
  for (int e = 1; e <= f->getNoElms(); ++e)
    EXPECT_EQ(f->getMaterialType(e), c->getMaterialType(f->getParent(e)));
}

// A new node carries an indicator when both ends of its edge carry it (so also the middle of
// an inner edge between two boundary nodes).
TEST(SimplexRefine, BoundaryIndicatorsFollowTheEdges) {
  GridFE g;
  simplextest::triangles(g, 2, 2); // indicator 1 on the boundary
  Handle_MLGridFEAdT c(new MLGridFEAdT(g));
  Handle_MLGridFEAdT f(c->refineUniformly(3, false));
  int checked = 0;
  for (const auto& [ed, n] : simplexcheck::edgeUse(g)) {
    (void)n;
    const double x = 0.5 * (g.getCoor(ed.first, 1) + g.getCoor(ed.second, 1));
    const double y = 0.5 * (g.getCoor(ed.first, 2) + g.getCoor(ed.second, 2));
    for (int m = g.getNoNodes() + 1; m <= f->getNoNodes(); ++m)
      if (f->getCoor(m, 1) == x && f->getCoor(m, 2) == y) {
        EXPECT_EQ(f->boNode(m, 1), g.boNode(ed.first, 1) && g.boNode(ed.second, 1));
        ++checked;
      }
  }
  EXPECT_EQ(checked, f->getNoNodes() - g.getNoNodes());
  for (int n = 1; n <= g.getNoNodes(); ++n)
    EXPECT_EQ(f->boNode(n, 1), g.boNode(n, 1));
  EXPECT_EQ(f->getBoIndName(1), g.getBoIndName(1));
}

TEST(SimplexRefine, InteriorIndicatorsRemoved) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  for (int n = 1; n <= g.getNoNodes(); ++n)
    g.setBoInd(n, 1);
  MLGridFEAdT c(g);
  c.removeInteriorIndicators();
  for (int n = 1; n <= c.getNoNodes(); ++n)
    EXPECT_EQ(c.boNode(n, 1), n != 5) << n; // node 5 is the centre
  GridFE two;
  simplextest::triangles(two, 1, 1);
  MLGridFEAdT t(two);
  t.removeInteriorIndicators();
  for (int n = 1; n <= 4; ++n)
    EXPECT_TRUE(t.boNode(n, 1));
}

} // namespace
