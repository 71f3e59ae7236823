// The multigrid toolbox on box-element levels with hanging nodes. Hierarchies on the unit
// square, the first level 2 x 2 bilinear squares: "quarter kept" refines every element except
// the upper right quarter, which stays one element, so that every level hangs new nodes (nested
// through the earlier ones) on its two inner sides, 2^(k-1) - 1 on each side on level k, the last
// of them hanging on the prescribed boundary nodes that end those sides; "toward the corner"
// refines the three elements nearest the origin of the region refined last, one hanging node per
// coarse side. Poisson's equation solved by multigrid iteration agrees with Gaussian elimination,
// and the iterate interpolates its hanging nodes; the coarse correction is the Galerkin one over
// the free nodes and vanishes at the prescribed ones. Then the V-cycle converges alike at every
// depth on both hierarchies (measured energy-norm factor per cycle with the quarter kept, levels
// 3..7: 0.06, 0.09, 0.12, 0.13, 0.14; the two-level method on the last two levels 0.06 .. 0.10),
// so the cycle counts stay flat as levels are added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GridTestUtil.h"
#include "TestSupport.h"
#include "multilevel/grid/MLGridFEAdB.h"
#include "multilevel/udc/MultilevelMasters.h"
#include "multilevel/udc/PoissonMG.h"
#include "prep/PreproBox.h"

using mltest::PoissonMG;
using mltest::PoissonMGOptions;

namespace {

enum class Refine { QuarterKept, TowardCorner };

// levels box levels, the first 2 x 2 bilinear squares.
Handle_GridCollector hangingLevels(int levels, Refine how) {
  Handle_GridCollector gc(new GridCollector());
  gc->setNoOfSpaces(levels);
  GridFE base = qvtest::boxGrid("d=2 [0,1]x[0,1]", "d=2 e=ElmB4n2D div=[2,2] grading=[1,1]");
  Handle_MLGridFEAdB level(new MLGridFEAdB(base, true));
  gc->attach(*level, 1);
  for (int k = 2; k <= levels; ++k) {
    Handle_MLGridFEAdB next(new MLGridFEAdB(*level, false));
    next->setPartition(2);
    VecSimple_int marks(level->getNoElms());
    const double corner = 1.5 * std::pow(0.5, k - 2);
    for (int e = 1; e <= level->getNoElms(); ++e) {
      const Ptv0ddouble c = level->getGlobalCentroid(e);
      if (how == Refine::QuarterKept)
        marks(e) = c(1) > 0.5 && c(2) > 0.5 ? 0 : 1;
      else
        marks(e) = c(1) + c(2) < corner ? 1 : 0;
    }
    next->markElms4refinement(marks);
    next->makeRefinedGrid();
    gc->attach(*next, k);
    level = next;
  }
  return gc;
}

// The levels as the coarse and fine level of a two-level method.
Handle_GridCollector lastTwo(GridCollector& gc, int levels) {
  Handle_GridCollector two(new GridCollector());
  two->setNoOfSpaces(2);
  two->attach(gc.getGrid(levels - 1), 1);
  two->attach(gc.getGrid(levels), 2);
  return two;
}

double maxAbs(const Vec_double& v) {
  double m = 0;
  for (int i = 1; i <= v.size(); ++i)
    m = std::max(m, std::fabs(v(i)));
  return m;
}

// Solves by multigrid and by Gaussian elimination on the levels of gc: the two agree and the
// hanging values interpolate their sides. The multigrid cycle count.
int solveAndCompare(GridCollector& gc, int levels) {
  MLGridFEAdB& fine = *gc.getGrid(levels).cast2MLGridFEAdB();
  PoissonMGOptions o;
  o.levels = levels;
  o.grids = &gc;
  o.tol = 1e-8;
  PoissonMG mg(o);
  EXPECT_TRUE(mg.solve()) << levels;
  o.solver = "GaussElim";
  PoissonMG ge(o);
  EXPECT_TRUE(ge.solve()) << levels;
  Vec_double diff(ge.u);
  for (int i = 1; i <= diff.size(); ++i)
    diff(i) -= mg.u(i);
  EXPECT_LT(maxAbs(diff), 1e-6 * maxAbs(ge.u)) << levels;
  DegFreeFE& dof = mg.mg->getDof(levels);
  // Exactly, not only to the tolerance: the smoothed iterate interpolates its hanging nodes.
  for (int k = 1; k <= fine.getNoConstraints(); ++k) {
    const LinEqConstraint& c = fine.getConstraints()(k);
    double s = 0;
    for (int j = 1; j <= c.unknowns.size(); ++j)
      s += c.coeff(j) * mg.u(dof.fields2dof(c.unknowns(j), 1));
    EXPECT_NEAR(s, 0.0, 1e-13 * maxAbs(mg.u)) << levels << ", constraint " << k;
  }
  return mg.iterations();
}

// Counts that vary by at most allowed and stay at most top.
void expectFlat(const std::vector<int>& counts, int allowed, int top) {
  const int lo = *std::min_element(counts.begin(), counts.end());
  const int hi = *std::max_element(counts.begin(), counts.end());
  EXPECT_LE(hi - lo, allowed) << ::testing::PrintToString(counts);
  EXPECT_LE(hi, top) << ::testing::PrintToString(counts);
}

// The factor by which a cycle shrinks the energy of the error over the free nodes (neither
// prescribed nor hanging), for the slowest error: cycles on b = 0 from a rough start, the error
// scaled back after each.
double cycleFactor(GridCollector& gc, int levels) {
  PoissonMGOptions o;
  o.levels = levels;
  o.grids = &gc;
  PoissonMG mg(o);
  EXPECT_TRUE(mg.solve()) << levels; // assembles every level
  MGtools& t = *mg.mg;
  MLGridFEAdB& fine = *t.getGrid(levels).cast2MLGridFEAdB();
  Vec_double& e = mg.u;
  mg.lineq.bl().vec(1).cast2Vec_double()->fill(0.0);
  Vec_double free(e.size());
  free.fill(1.0);
  t.insertEssBC2zero(free, levels);
  for (int k = 1; k <= fine.getNoConstraints(); ++k)
    free(fine.getConstraints()(k).dep_unknown) = 0.0;
  for (int i = 1; i <= e.size(); ++i)
    e(i) = free(i) * std::sin(3.0 + 11.0 * i);
  fine.fillConstraints(e);
  Vec_double Ae(e.size());
  auto energy = [&] {
    mg.lineq.A().prod(e, Ae);
    double s = 0;
    for (int i = 1; i <= e.size(); ++i)
      s += free(i) * e(i) * Ae(i);
    return s;
  };
  double before = energy(), factor = 0;
  for (int k = 1; k <= 30; ++k) {
    t.getMLSolver().solve(USER_START);
    const double after = energy();
    factor = std::sqrt(after / before);
    e.mult(1.0 / std::sqrt(after));
    before = 1.0;
  }
  return factor;
}

} // namespace

TEST(MGtoolsHangingNodes, MultigridTowardCorner) {
  mltest::MultilevelMasters ml;
  std::vector<int> cycles;
  for (int levels = 2; levels <= 7; ++levels) {
    Handle_GridCollector gc = hangingLevels(levels, Refine::TowardCorner);
    // Each generation hangs one node on each of the two coarse sides along both inner sides of
    // the region it refines; the earlier ones keep theirs: 2, 6, 10, ...
    ASSERT_EQ(gc->getGrid(levels).cast2MLGridFEAdB()->getNoConstraints(), 4 * levels - 6) << levels;
    cycles.push_back(solveAndCompare(*gc, levels));
  }
  expectFlat(cycles, 1, 6);
}

// Before the coarse correction was kept zero at the prescribed nodes, the counts rose with the
// levels (4, 7, 8, 9, 10, 27 for 2..7 levels) and so did those of the two-level method (7, 8, 8,
// 9, 18 for 3..7): the hanging nodes next to a prescribed end of an inner side tie the rows of
// their free neighbours to that node's value, and the restricted residual there turned into a
// coarse correction of a value that is prescribed.
TEST(MGtoolsHangingNodes, MultigridQuarterKept) {
  mltest::MultilevelMasters ml;
  std::vector<int> cycles, twoLevel;
  for (int levels = 2; levels <= 6; ++levels) {
    Handle_GridCollector gc = hangingLevels(levels, Refine::QuarterKept);
    // Level k hangs 2^(k-1) - 1 nodes on each of the two inner sides: 1, 3, 7, ...
    ASSERT_EQ(gc->getGrid(levels).cast2MLGridFEAdB()->getNoConstraints(),
              2 * ((1 << (levels - 1)) - 1))
        << levels;
    const int count = solveAndCompare(*gc, levels);
    // Two levels, the coarse one a single interior node: fewer cycles than the rest.
    if (levels == 2)
      EXPECT_LE(count, 5);
    else
      cycles.push_back(count);
    // Two levels that both hang nodes: the coarse correction is as good at every depth.
    if (levels >= 3)
      twoLevel.push_back(solveAndCompare(*lastTwo(*gc, levels), 2));
  }
  // A factor of at most 0.15 per cycle takes 10^-8 in at most 9 cycles.
  expectFlat(cycles, 1, 9);
  expectFlat(twoLevel, 1, 9);
}

// The V-cycle's factor per cycle with the quarter kept stays below that of the count bound at
// every depth (it was 0.22 on 6 levels before the coarse correction was kept zero at the
// prescribed nodes).
TEST(MGtoolsHangingNodes, CycleFactorQuarterKept) {
  mltest::MultilevelMasters ml;
  for (int levels = 3; levels <= 6; ++levels) {
    Handle_GridCollector gc = hangingLevels(levels, Refine::QuarterKept);
    EXPECT_LT(cycleFactor(*gc, levels), 0.15) << levels;
  }
}

// A coarse vector that satisfies the coarse constraints (and vanishes on the boundary):
// prolonged, it satisfies the fine constraints, and the restricted fine residual of the
// prolonged vector is the coarse residual on every free coarse node and zero elsewhere, at the
// hanging and at the prescribed nodes.
TEST(MGtoolsHangingNodes, GalerkinCoarseCorrection) {
  mltest::MultilevelMasters ml;
  for (int levels = 3; levels <= 5; ++levels) {
    Handle_GridCollector gc = hangingLevels(levels, Refine::QuarterKept);
    PoissonMGOptions o;
    o.levels = levels;
    o.grids = gc.getPtr();
    PoissonMG mg(o);
    ASSERT_TRUE(mg.solve()) << levels; // assembles every level
    MGtools& t = *mg.mg;
    const int f = levels, c = levels - 1;
    MLGridFEAdB& gridC = *t.getGrid(c).cast2MLGridFEAdB();
    MLGridFEAdB& gridF = *t.getGrid(f).cast2MLGridFEAdB();
    ASSERT_GT(gridC.getNoConstraints(), 0);
    const int nc = t.getDof(c).getTotalNoDof(), nf = t.getDof(f).getTotalNoDof();
    // The level systems keep the vectors they were handed: the vectors live on the heap.
    auto vec = [](int n) {
      Vec_double* v = new Vec_double(n);
      return Handle_LinEqVector(new LinEqVector(*v));
    };
    Handle_LinEqVector hXc = vec(nc), hXf = vec(nf), hZc = vec(nc), hZf = vec(nf), hRf = vec(nf),
                       hRc = vec(nc), hAc = vec(nc);
    LinEqVector &Xc = *hXc, &Xf = *hXf, &Zc = *hZc, &Zf = *hZf, &Rf = *hRf, &Rc = *hRc, &Ac = *hAc;
    Vec_double& xc = *Xc.vec(1).cast2Vec_double();
    Vec_double& xf = *Xf.vec(1).cast2Vec_double();
    Vec_double& rc = *Rc.vec(1).cast2Vec_double();
    Vec_double& ac = *Ac.vec(1).cast2Vec_double();
    for (int i = 1; i <= nc; ++i)
      xc(i) = std::sin(1.0 + 7.0 * i);
    t.insertEssBC2zero(xc, c);
    gridC.fillConstraints(xc);
    Zc = 0.0;
    Zf = 0.0;
    t.transfer(Xc, c, Xf, f, false, CYCLE_TRANSFER);
    Vec_double consistent(xf);
    gridF.fillConstraints(consistent);
    for (int i = 1; i <= nf; ++i)
      consistent(i) -= xf(i);
    EXPECT_LT(maxAbs(consistent), 1e-14) << levels;
    t.residual(Zf, Xf, Rf, f);
    t.transfer(Rf, f, Rc, c, false, CYCLE_TRANSFER);
    t.residual(Zc, Xc, Ac, c);
    t.insertEssBC2zero(ac, c); // prescribed coarse values take no correction
    for (int k = 1; k <= gridC.getNoConstraints(); ++k)
      ac(gridC.getConstraints()(k).dep_unknown) = 0.0;
    Vec_double diff(rc);
    for (int i = 1; i <= nc; ++i)
      diff(i) -= ac(i);
    EXPECT_LT(maxAbs(diff), 1e-12 * maxAbs(ac)) << levels;
  }
}
