// Refinement of tetrahedron levels: every valid combination of cut edges and face refinement
// edges on one tetrahedron against the child count, orientation, volume and the tiling of the
// faces; conformity under random marks with closure; the regular division into eight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "fem/ToolsElmT4n3D.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

using simplexcheck::volume6;
using Face = std::set<int>;

// A level whose marks a test sets directly.
struct MarkedLevel : MLGridFEAdT {
  explicit MarkedLevel(const GridFE& g) : MLGridFEAdT(g) {}
  void mark(int e, int k, int node) { edgeNewNodes(e, k) = node; }
  void faceEdges(int e, int f1, int f2) {
    face1MarkedEdge(e) = f1;
    face2MarkedEdge(e) = f2;
  }
};

GridFE oneTetrahedron() {
  GridFE g;
  g.redim(3, 4, 1, 4, 1, 4, true);
  const double x[4][3] = {{0, 0, 0}, {1.6, 0.1, 0}, {0.4, 1.1, 0.1}, {0.3, 0.2, 0.9}};
  for (int n = 1; n <= 4; ++n) {
    for (int d = 1; d <= 3; ++d)
      g.putCoor(x[n - 1][d - 1], n, d);
    g.putLoc2Glob(n, 1, n);
    g.setBoInd(n, 1);
  }
  g.setElmType(String("ElmT4n3D"));
  return g;
}

double triangleArea(const GridFE& g, const std::vector<int>& n) {
  double u[3], v[3];
  for (int d = 0; d < 3; ++d) {
    u[d] = g.getCoor(n[1], d + 1) - g.getCoor(n[0], d + 1);
    v[d] = g.getCoor(n[2], d + 1) - g.getCoor(n[0], d + 1);
  }
  const double c[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  return 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// The faces of the tetrahedra of g with the number of tetrahedra at each.
std::map<Face, int> faceUse(const GridFE& g) {
  static const int faces[4][3] = {{1, 2, 4}, {2, 3, 4}, {1, 3, 4}, {1, 2, 3}};
  std::map<Face, int> use;
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (const auto& f : faces)
      ++use[{g.loc2glob(e, f[0]), g.loc2glob(e, f[1]), g.loc2glob(e, f[2])}];
  return use;
}

// Every valid (cut edges, face-1 refinement edge, face-2 refinement edge) on one tetrahedron:
// the child count of the formula, children oriented as the parent, their volumes summing to
// the parent's, inner faces shared by two children and the outer ones tiling the parent's
// faces.
TEST(SimplexRefine3D, EveryValidMarkingOfOneTetrahedron) {
  const GridFE g = oneTetrahedron();
  int combinations = 0;
  for (int cut = 0; cut < 64; ++cut) {
    if (cut != 0 && !(cut & 1))
      continue;
    for (int f1 : {2, 5, 6})
      for (int f2 : {3, 4, 6}) {
        auto has = [cut](int k) { return (cut >> (k - 1)) & 1; };
        if ((has(2) || has(5) || has(6)) && !has(f1))
          continue;
        if ((has(3) || has(4) || has(6)) && !has(f2))
          continue;
        for (bool regular : {false, true}) {
          if (regular && cut != 63)
            continue;
          SCOPED_TRACE(testing::Message() << "cut " << cut << " f1 " << f1 << " f2 " << f2
                                          << (regular ? " regular" : ""));
          ++combinations;
          Handle<MarkedLevel> level(new MarkedLevel(g));
          level->initRefine();
          level->initNumbering();
          int node = 4;
          for (int k = 1; k <= 6; ++k)
            if (has(k))
              level->mark(1, k, ++node);
          level->setCurrNodeNo(node);
          level->faceEdges(1, f1, f2);
          level->setRegularUniformRef(regular);
          ASSERT_TRUE(level->refine());
          Handle_MLGridFEAdT fine(level->getChildGrid());
          const int want = cut == 0 ? 1 : 2 + has(2) + has(3) + has(4) + has(5) + 2 * has(6);
          ASSERT_EQ(fine->getNoElms(), want);
          EXPECT_EQ(fine->getNoNodes(), node);
          EXPECT_EQ(level->getFirstChild(2), want + 1);
          const double parent = volume6(*level, 1);
          double sum = 0;
          for (int e = 1; e <= want; ++e) {
            EXPECT_GT(volume6(*fine, e), 1e-12 * parent) << "child " << e;
            sum += volume6(*fine, e);
            EXPECT_EQ(fine->getParent(e), 1);
          }
          EXPECT_NEAR(sum, parent, 1e-14);
          double outer = 0, surface = 0;
          for (const auto& [face, n] : faceUse(*fine)) {
            ASSERT_LE(n, 2);
            if (n == 1)
              outer += triangleArea(*fine, {face.begin(), face.end()});
          }
          for (const auto& [face, n] : faceUse(*level))
            surface += triangleArea(*level, {face.begin(), face.end()});
          EXPECT_NEAR(outer, surface, 1e-13);
        }
      }
  }
  std::printf("%d markings of one tetrahedron checked\n", combinations);
}

// Examples of the tables: only edge 1 with face edges 5 and 4; edges 1 and 6.
TEST(SimplexRefine3D, PatternExamples) {
  struct Case {
    int cut, f1, f2;
    std::vector<std::vector<int>> rows;
  } cases[] = {
      {1, 5, 4, {{2, 4, 3, 5}, {4, 1, 3, 5}}},
      {1 | 32, 6, 6, {{1, 3, 6, 5}, {2, 4, 6, 5}, {3, 2, 6, 5}, {4, 1, 6, 5}}},
      {63,
       2,
       3,
       {{3, 5, 6, 10},
        {4, 5, 6, 9},
        {5, 4, 6, 10},
        {5, 2, 6, 9},
        {5, 3, 7, 10},
        {4, 5, 7, 10},
        {5, 4, 7, 8},
        {1, 5, 7, 8}}},
  };
  const GridFE g = oneTetrahedron();
  for (const auto& c : cases) {
    Handle<MarkedLevel> level(new MarkedLevel(g));
    level->initRefine();
    level->initNumbering();
    int node = 4;
    for (int k = 1; k <= 6; ++k)
      if ((c.cut >> (k - 1)) & 1)
        level->mark(1, k, ++node);
    level->setCurrNodeNo(node);
    level->faceEdges(1, c.f1, c.f2);
    ASSERT_TRUE(level->refine());
    Handle_MLGridFEAdT fine(level->getChildGrid());
    EXPECT_EQ(simplexcheck::rows(*fine, 4), c.rows) << "cut " << c.cut;
  }
}

// A cube of tetrahedra under random marks with closure, several rounds: every face inside the
// cube shared by exactly two tetrahedra, every tetrahedron positive, the volume kept.
TEST(SimplexRefine3D, RandomMarksStayConforming) {
  GridFE g;
  simplextest::tetrahedra(g, 2, 0.2, 4);
  Handle_MLGridFEAdT level(new MLGridFEAdT(g));
  std::vector<Handle_MLGridFEAdT> keep{level};
  std::mt19937 rng(8);
  for (int round = 1; round <= 4; ++round) {
    VecSimple_int flags(level->getNoElms());
    for (int e = 1; e <= flags.size(); ++e)
      flags(e) = rng() % 4 == 0;
    Handle_MLGridFEAdT next(level->refine(flags, 1 + static_cast<int>(rng() % 6)));
    ASSERT_TRUE(next.ok());
    double sum = 0;
    for (int e = 1; e <= next->getNoElms(); ++e) {
      ASSERT_GT(volume6(*next, e), 0);
      sum += volume6(*next, e) / 6;
    }
    EXPECT_NEAR(sum, 1, 1e-12);
    auto onBoundary = [&next](const Face& f) {
      for (int d = 1; d <= 3; ++d)
        for (double s : {0.0, 1.0}) {
          bool all = true;
          for (int n : f)
            all = all && next->getCoor(n, d) == s;
          if (all)
            return true;
        }
      return false;
    };
    for (const auto& [face, n] : faceUse(*next))
      ASSERT_EQ(n, onBoundary(face) ? 1 : 2) << "round " << round;
    EXPECT_TRUE(next->checkParentInfo());
    keep.push_back(next);
    level = next;
  }
}

// Regular division into eight: eight times the elements and a smallest dihedral angle that
// stays bounded over four rounds.
TEST(SimplexRefine3D, RegularUniformRefinement) {
  GridFE g;
  simplextest::tetrahedra(g, 1);
  Handle_MLGridFEAdT level(new MLGridFEAdT(g));
  std::vector<Handle_MLGridFEAdT> keep{level};
  auto minDihedral = [](GridFE& grid) {
    ToolsElmT4n3D t(&grid);
    double m = M_PI;
    for (int e = 1; e <= grid.getNoElms(); ++e) {
      t.refill(e);
      for (int k = 1; k <= 6; ++k)
        m = std::min(m, t.dihedralAngle(k));
    }
    return m;
  };
  const double coarse = minDihedral(*level);
  for (int round = 1; round <= 4; ++round) {
    const int before = level->getNoElms();
    Handle_MLGridFEAdT next(level->refineUniformly(6, true));
    ASSERT_EQ(next->getNoElms(), 8 * before);
    EXPECT_FALSE(level->getRegularUniformRef());
    for (int e = 1; e <= next->getNoElms(); ++e)
      ASSERT_GT(volume6(*next, e), 0);
    keep.push_back(next);
    level = next;
  }
  const double fine = minDihedral(*level);
  std::printf("smallest dihedral angle %.2f degrees on the coarse grid, %.2f after 4 rounds\n",
              coarse * 180 / M_PI, fine * 180 / M_PI);
  EXPECT_GE(fine, 0.25 * coarse);
}

// Refining the same level again (after its finer level went away) rebuilds what the first
// refinement used up.
TEST(SimplexRefine3D, LevelRefinedTwice) {
  GridFE g;
  simplextest::tetrahedra(g, 1);
  Handle_MLGridFEAdT level(new MLGridFEAdT(g));
  { Handle_MLGridFEAdT first(level->refineUniformly(1, false)); }
  Handle_MLGridFEAdT second(level->refineUniformly(2, false));
  EXPECT_GT(second->getNoElms(), level->getNoElms());
}

TEST(SimplexRefine3D, ShortestDiagonalTiesGoToTheLaterOne) {
  GridFE g;
  g.redim(3, 4, 1, 4, 0, 4, true);
  const double x[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int n = 1; n <= 4; ++n) {
    for (int d = 1; d <= 3; ++d)
      g.putCoor(x[n - 1][d - 1], n, d);
    g.putLoc2Glob(n, 1, n);
  }
  g.setElmType(String("ElmT4n3D"));
  Handle_MLGridFEAdT level(new MLGridFEAdT(g));
  level->initRefine();
  level->setRefinementMethod(6);
  level->markAllElements();
  MatSimple_double c(10, 3);
  c = 0.0;
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 3; ++d)
      c(n, d) = level->getCoor(n, d);
  for (int k = 1; k <= 6; ++k) {
    int a = 0, b = 0;
    level->getNodesOnEdge(1, k, a, b);
    for (int d = 1; d <= 3; ++d)
      c(level->getEdgeNewNode(1, k), d) = 0.5 * (c(a, d) + c(b, d));
  }
  EXPECT_EQ(level->getShortestDiagonal(1, c), 3);
}

} // namespace

namespace {

// refineLongEdges(0) counts all six edges of every tetrahedron as long: each is cut into eight
// by bisection (the regular setting stays off).
TEST(SimplexRefine3D, LongEdgesFromZeroCutEveryEdge) {
  GridFE g;
  simplextest::tetrahedra(g, 2, 0.1, 2);
  Handle_MLGridFEAdT level(new MLGridFEAdT(g));
  Handle_MLGridFEAdT fine(level->refineLongEdges(0));
  ASSERT_TRUE(fine.ok());
  EXPECT_EQ(fine->getNoElms(), 8 * level->getNoElms());
  EXPECT_FALSE(level->getRegularUniformRef());
  for (int e = 1; e <= fine->getNoElms(); ++e)
    EXPECT_GT(volume6(*fine, e), 0);
}

} // namespace

namespace {

// Quadratic tetrahedra: no edge can be marked, and a refinement without marks keeps every
// element with all ten of its nodes.
TEST(SimplexRefine3D, QuadraticTetrahedraKeepAllTenNodes) {
  GridFE g;
  simplextest::tetrahedra(g, 1, 0.0);
  Handle_MLGridFEAdT lin(new MLGridFEAdT(g));
  Handle_MLGridFEAdT quad(lin->changeGridT4toT10());
  VecSimple_int none(quad->getNoElms());
  none = 0;
  ReportCapture cap;
  Handle_MLGridFEAdT fine(quad->refine(none, 1));
  ASSERT_TRUE(fine.ok());
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].location, "MLGridFEAdT:: extraNumberingForT10");
  EXPECT_EQ(cap.reports()[0].text, "not implemented yet");
  EXPECT_EQ(cap.reports()[1].location, "MLGridFEAdT::refine3D");
  EXPECT_EQ(cap.reports()[1].text, "ElmT10n3D not yet implemented");
  EXPECT_EQ(fine->getNoNodes(), quad->getNoNodes());
  EXPECT_EQ(simplexcheck::rows(*fine, 10), simplexcheck::rows(*quad, 10));
  for (int n = 1; n <= quad->getNoNodes(); ++n)
    for (int d = 1; d <= 3; ++d)
      EXPECT_EQ(fine->getCoor(n, d), quad->getCoor(n, d));
  EXPECT_TRUE(quad->checkChildrenInfo());
  // Marking an edge of such a level ends the run.
  VecSimple_int one(quad->getNoElms());
  one = 0;
  one(1) = 1;
  EXPECT_THROW(quad->refine(one, 1), QvException);
  EXPECT_EQ(cap.last().text, "ElmT10n3D not implemented (yet)");
}

} // namespace
