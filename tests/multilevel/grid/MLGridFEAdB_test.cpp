// Box-element generations (prisms among them): subdivision of marked elements, hanging nodes and
// their constraints (found, nested through earlier generations, written as equations, filled into
// nodal values), the refusals, and a Poisson solution over hanging nodes that stays continuous and
// converges.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "../cases/PoissonSim.h"
#include "GridTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/SolverAdminUtil.h"
#include "la/LaTestUtil.h"
#include "multilevel/grid/BoxGenerations.h"
#include "multilevel/grid/MLGridFEAdB.h"
#include "prep/PreproBox.h"

namespace {

using qvtest::elementAt;
using qvtest::firstGeneration;
using qvtest::nodeAt;
using qvtest::refined;
using qvtest::twoSquares;

} // namespace

TEST(MLGridFEAdB, OneRefinedSquareHangsOneNode) {
  Handle_MLGridFEAdB g0 = twoSquares();
  Handle_MLGridFEAdB g1 = refined(*g0, {1});
  EXPECT_EQ(g1->getNoElms(), 5);
  EXPECT_EQ(g1->getNoNodes(), 11);
  ASSERT_EQ(g1->getNoConstraints(), 1);
  const int h = nodeAt(*g1, 1, 0.5), a = nodeAt(*g1, 1, 0), b = nodeAt(*g1, 1, 1);
  ASSERT_TRUE(h && a && b);
  EXPECT_TRUE(g1->constrainedNode(h));
  const LinEqConstraint& c = g1->getConstraints()(1);
  EXPECT_EQ(c.dep_unknown, h);
  ASSERT_EQ(c.unknowns.size(), 3);
  for (int j = 1; j <= 3; ++j) {
    if (j > 1) {
      EXPECT_LT(c.unknowns(j - 1), c.unknowns(j));
    }
    const int u = c.unknowns(j);
    EXPECT_EQ(c.coeff(j), u == h ? -1.0 : 0.5) << u;
    EXPECT_TRUE(u == h || u == a || u == b);
  }
  EXPECT_EQ(g1->getLevel(h), 1);
  // The elements made from the refined one are its children, numbered first.
  VecSimple_int list;
  ASSERT_TRUE(g1->getProducedElmList(list, 1));
  EXPECT_EQ(list.size(), 4);
  EXPECT_EQ(g1->getElementRefno(list(1)), 1);
  ASSERT_TRUE(g1->getProducedElmList(list, 2));
  EXPECT_EQ(list.size(), 1);
  EXPECT_EQ(g1->getElementRefno(list(1)), 0);
  // Values at the hanging node from its side's end nodes.
  Vec_double v(11);
  for (int n = 1; n <= 11; ++n)
    v(n) = 3 * g1->getCoor(n, 1) + 7 * g1->getCoor(n, 2) * g1->getCoor(n, 2);
  v(h) = 100;
  g1->fillConstraints(v);
  EXPECT_DOUBLE_EQ(v(h), (v(a) + v(b)) / 2);
  // A node coupled with the hanging node becomes coupled with the side's end nodes too.
  g1->additionalInfo().initNeighbor(*g1);
  VecSimplest_int around;
  g1->additionalInfo().neighbors().couplings(nodeAt(*g1, 0.5, 0), around);
  bool coupled = false;
  for (int i = 1; i <= around.size(); ++i)
    coupled = coupled || around(i) == b;
  EXPECT_TRUE(coupled);
  // Nodes 1..9 in the refined square, 10 and 11 the right square's own: the widest element is
  // the right square (3..11).
  EXPECT_EQ(g1->calcBandwidth(), 9);
}

TEST(MLGridFEAdB, OneRefinedPrismHangsItsSlantedFace) {
  // The unit cube as two prisms, the first cut into 8: the nodes it gets on the slanted face it
  // shares with the second (the midpoints of the face's 4 sides and its centre) hang on that
  // face, and only they. Values at them are filled from the face's corners: a linear function
  // is reproduced.
  Handle_MLGridFEAdB g0 =
      firstGeneration("d=3 [0,1]x[0,1]x[0,1]", "d=3 e=ElmBT6n3D div=[1,1,1] grading=[1,1,1]");
  ASSERT_EQ(g0->getNoElms(), 2);
  Handle_MLGridFEAdB g1 = refined(*g0, {1});
  EXPECT_EQ(g1->getNoElms(), 9);
  ASSERT_EQ(g1->getNoNodes(), 20); // 18 of the refined prism, 2 of the other's own
  // The corners the prisms share span the slanted face.
  std::vector<std::array<double, 3>> face;
  for (int s = 1; s <= 6; ++s)
    for (int t = 1; t <= 6; ++t)
      if (g0->loc2glob(1, s) == g0->loc2glob(2, t))
        face.push_back({g0->getCoor(g0->loc2glob(1, s), 1), g0->getCoor(g0->loc2glob(1, s), 2),
                        g0->getCoor(g0->loc2glob(1, s), 3)});
  ASSERT_EQ(face.size(), 4u);
  const auto onFace = [&](int n) {
    double u[3], v[3], w[3];
    for (int d = 0; d < 3; ++d) {
      u[d] = face[1][d] - face[0][d];
      v[d] = face[2][d] - face[0][d];
      w[d] = g1->getCoor(n, d + 1) - face[0][d];
    }
    const double det = u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                       u[2] * (v[0] * w[1] - v[1] * w[0]);
    return std::fabs(det) < 1e-12;
  };
  const auto corner = [&](int n) {
    for (const auto& c : face)
      if (std::fabs(g1->getCoor(n, 1) - c[0]) + std::fabs(g1->getCoor(n, 2) - c[1]) +
              std::fabs(g1->getCoor(n, 3) - c[2]) <
          1e-12)
        return true;
    return false;
  };
  const auto linear = [&](int n) {
    return 1 + 2 * g1->getCoor(n, 1) + 3 * g1->getCoor(n, 2) + 5 * g1->getCoor(n, 3);
  };
  int centre = 0;
  Vec_double v(g1->getNoNodes());
  for (int n = 1; n <= g1->getNoNodes(); ++n) {
    const bool hangs = onFace(n) && !corner(n);
    EXPECT_EQ(g1->constrainedNode(n), hangs) << n;
    v(n) = hangs ? 100 : linear(n);
    if (std::fabs(g1->getCoor(n, 1) - 0.5) + std::fabs(g1->getCoor(n, 2) - 0.5) +
            std::fabs(g1->getCoor(n, 3) - 0.5) <
        1e-12)
      centre = n;
  }
  EXPECT_EQ(g1->getNoConstraints(), 5);
  ASSERT_NE(centre, 0);
  EXPECT_TRUE(g1->constrainedNode(centre));
  g1->fillConstraints(v);
  for (int n = 1; n <= g1->getNoNodes(); ++n)
    EXPECT_NEAR(v(n), linear(n), 1e-12) << n;
}

TEST(MLGridFEAdB, AThirdGenerationNestsThroughAHangingParent) {
  Handle_MLGridFEAdB g0 = twoSquares();
  Handle_MLGridFEAdB g1 = refined(*g0, {1});
  // The child of the left square at its upper right corner, next to the hanging node.
  Handle_MLGridFEAdB g2 = refined(*g1, {elementAt(*g1, 0.75, 0.75)});
  const int h = nodeAt(*g2, 1, 0.5), q = nodeAt(*g2, 1, 0.75);
  const int a = nodeAt(*g2, 1, 0), b = nodeAt(*g2, 1, 1);
  ASSERT_TRUE(h && q && a && b);
  // The refined child hangs (0.5,0.75) and (0.75,0.5) on its unrefined brothers, (1,0.75) on
  // the coarse square through the hanging (1,0.5), which stays constrained.
  ASSERT_EQ(g2->getNoConstraints(), 4);
  EXPECT_TRUE(g2->constrainedNode(nodeAt(*g2, 0.5, 0.75)));
  EXPECT_TRUE(g2->constrainedNode(nodeAt(*g2, 0.75, 0.5)));
  EXPECT_FALSE(g2->constrainedNode(nodeAt(*g2, 0.75, 1)));
  EXPECT_EQ(g2->getLevel(h), 1); // carried over with its generation
  EXPECT_EQ(g2->getLevel(q), 2);
  for (int n : {h, q}) {
    const LinEqConstraint& c = g2->getConstraints()(g2->getIndex(n));
    ASSERT_EQ(c.dep_unknown, n);
    ASSERT_EQ(c.unknowns.size(), 3);
    for (int j = 1; j <= 3; ++j) {
      const int u = c.unknowns(j);
      const double want = u == n ? -1.0 : n == h ? 0.5 : u == a ? 0.25 : 0.75;
      EXPECT_TRUE(u == n || u == a || u == b) << u;
      EXPECT_DOUBLE_EQ(c.coeff(j), want) << n << " " << u;
    }
  }
  // Filled values interpolate a function linear along the side.
  Vec_double v(g2->getNoNodes());
  for (int n = 1; n <= v.size(); ++n)
    v(n) = 1 + 2 * g2->getCoor(n, 2);
  v(h) = v(q) = -7;
  g2->fillConstraints(v);
  EXPECT_DOUBLE_EQ(v(h), 2.0);
  EXPECT_DOUBLE_EQ(v(q), 2.5);
  // Refining the right square too frees (1,0.5); (1,0.75) now hangs on a child of it.
  Handle_MLGridFEAdB g3 = refined(*g2, {elementAt(*g2, 1.5, 0.5)});
  EXPECT_EQ(g3->getNoConstraints(), 3);
  const int h3 = nodeAt(*g3, 1, 0.5), q3 = nodeAt(*g3, 1, 0.75), b3 = nodeAt(*g3, 1, 1);
  EXPECT_FALSE(g3->constrainedNode(h3));
  ASSERT_TRUE(g3->constrainedNode(q3));
  const LinEqConstraint& c = g3->getConstraints()(g3->getIndex(q3));
  ASSERT_EQ(c.unknowns.size(), 3);
  for (int j = 1; j <= 3; ++j) {
    const int u = c.unknowns(j);
    EXPECT_TRUE(u == q3 || u == h3 || u == b3) << u;
    EXPECT_DOUBLE_EQ(c.coeff(j), u == q3 ? -1.0 : 0.5);
  }
}

TEST(MLGridFEAdB, RefiningEveryElementLeavesNoHangingNode) {
  struct Case {
    const char* geometry;
    const char* partition;
    int children;
    int cut; // the partition: node intervals of the reference box per direction
  };
  const Case cases[] = {
      {"d=1 [0,1]", "d=1 e=ElmB2n1D div=[3] grading=[1]", 2, 2},
      {"d=2 [0,1]x[0,1]", "d=2 e=ElmB4n2D div=[3,2] grading=[1,1]", 4, 2},
      {"d=3 [0,1]x[0,1]x[0,1]", "d=3 e=ElmB8n3D div=[2,2,1] grading=[1,1,1]", 8, 2},
      {"d=2 [0,1]x[0,1]", "d=2 e=ElmB9n2D div=[4,4] grading=[1,1]", 4, 4},
  };
  for (const Case& c : cases) {
    Handle_MLGridFEAdB g0 = firstGeneration(c.geometry, c.partition);
    std::vector<int> all;
    for (int e = 1; e <= g0->getNoElms(); ++e)
      all.push_back(e);
    Handle_MLGridFEAdB g1 = refined(*g0, all, c.cut);
    EXPECT_EQ(g1->getNoElms(), c.children * g0->getNoElms()) << c.partition;
    EXPECT_EQ(g1->getNoConstraints(), 0) << c.partition;
    for (int e = 1; e <= g1->getNoElms(); ++e)
      EXPECT_EQ(g1->getElementRefno(e), 1);
    // Same grid as the box preprocessor's at twice the divisions.
    EXPECT_FALSE(g1->isLattice());
    EXPECT_EQ(&g1->getCoarsestGrid(), g0.getPtr());
    // Boundary indicators follow the sides.
    for (int n = 1; n <= g1->getNoNodes(); ++n)
      EXPECT_EQ(g1->boNode(n, 1), std::fabs(g1->getCoor(n, 1) - 1) < 1e-12) << c.partition;
  }
}

TEST(MLGridFEAdB, Refusals) {
  Handle_MLGridFEAdB g0 = twoSquares();
  ReportCapture cap;
  g0->setPartition(2);
  EXPECT_EQ(cap.last().text, "First generation MLGridFEAdB. This routine is not to be called.");
  Handle_MLGridFEAdB g1(new MLGridFEAdB(*g0, false));
  g1->setPartition(2);
  VecSimple_int none(2);
  none.fill(0);
  g1->markElms4refinement(none);
  g1->makeRefinedGrid();
  EXPECT_EQ(cap.last().text,
            "The array refined_elms is empty and should be filled before this call!");
  EXPECT_FALSE(g1->isBuilt());
  Handle_MLGridFEAdB g2(new MLGridFEAdB(*g0, false));
  g2->setPartition(1);
  g2->markElms4refinement(VecSimple_int(1));
  EXPECT_THROW(g2->makeRefinedGrid(), QvException);
  EXPECT_NE(cap.last().text.find("your subgrid partition =1"), std::string::npos);
  // Couplings: a wrong array number is refused on a refined generation only.
  Handle_MLGridFEAdB g3 = refined(*g0, {1});
  VecSimplest_SetDistinct_int sets(g3->getNoNodes());
  cap.clear();
  g0->constraintCouplings(sets, 3);
  EXPECT_TRUE(cap.empty());
  g3->constraintCouplings(sets, 3);
  EXPECT_EQ(cap.last().text, "The array_no =1 or 2 must be given!");
}

TEST(MLGridFEAdB, CoarsestGridLinks) {
  ReportCapture cap;
  // No link kept: asking for it is a fatal error, not a dereference of nothing.
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  Handle_MLGridFEAdB unlinked(new MLGridFEAdB(g, false));
  EXPECT_THROW(unlinked->getCoarsestGrid(), QvException);
  EXPECT_EQ(cap.last().text, "No original grid can be returned. Forgot true in first constructor?");
  // A grid that is its own coarsest grid goes away with its last handle.
  qvtest::SetForScope<int> trace(verbose, 3);
  qvtest::CaptureStdout out;
  {
    Handle_MLGridFEAdB self(new MLGridFEAdB(g, true));
    EXPECT_EQ(&self->getStartGrid(), self.getPtr());
  }
  EXPECT_EQ(out.text(), "  ...deleting a MLGridFEAdB object with 9 nodes.\n");
}

// -Laplace u = f with u = sin(pi x) sin(pi y) on the unit square of bilinear elements, the
// quarter [0,1/2]x[0,1/2] refined once more than the rest: the solution is continuous over the
// hanging nodes and its errors fall like those of uniform grids.
TEST(MLGridFEAdB, PoissonOverHangingNodesConverges) {
  qvtest::ScratchDir dir;
  latest::FakeCommandLine line;
  std::vector<double> l2, h1;
  for (int n : {4, 8, 16}) {
    GridFE base;
    asmtest::quadGrid(base, n, n);
    Handle_MLGridFEAdB g0(new MLGridFEAdB(base, true));
    std::vector<int> quarter;
    for (int e = 1; e <= g0->getNoElms(); ++e) {
      const Ptv0ddouble c = g0->getGlobalCentroid(e);
      if (c(1) < 0.5 && c(2) < 0.5)
        quarter.push_back(e);
    }
    Handle_MLGridFEAdB g1 = refined(*g0, quarter);
    ASSERT_EQ(g1->getNoConstraints(), n); // the midpoints of the coarse sides along the quarter
    PoissonSim sim;
    asmtest::Admin a("MatSparse", "GaussElim");
    sim.setGrid(*g1);
    ASSERT_TRUE(sim.solve(a.lineq));
    // Continuity: every hanging value is the interpolation of its side.
    for (int k = 1; k <= g1->getNoConstraints(); ++k) {
      const LinEqConstraint& c = g1->getConstraints()(k);
      double s = 0;
      for (int j = 1; j <= c.unknowns.size(); ++j)
        s += c.coeff(j) * sim.u(sim.dof->fields2dof(c.unknowns(j), 1));
      EXPECT_NEAR(s, 0.0, 1e-12);
    }
    double e0 = 0, e1 = 0;
    sim.errors(e0, e1);
    l2.push_back(e0);
    h1.push_back(e1);
  }
  for (size_t k = 1; k < l2.size(); ++k) {
    EXPECT_GT(l2[k - 1] / l2[k], 3.5) << k;
    EXPECT_LT(l2[k - 1] / l2[k], 4.5) << k;
    EXPECT_GT(h1[k - 1] / h1[k], 1.8) << k;
    EXPECT_LT(h1[k - 1] / h1[k], 2.2) << k;
  }
}
