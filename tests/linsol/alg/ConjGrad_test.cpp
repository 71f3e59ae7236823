/*
 * Drives the conjugate gradient solver through the public solver interface, on small systems whose
 * answers can be checked independently. A typical test binds a matrix, a solution vector and a
 * right-hand side into a LinEqSystemStd, creates the solver from a parameter object and calls
 * solve. The solution lands in the test's own vector, which is then judged by a freshly computed
 * residual or a dense elimination. Monitors are attached before solve; counts, statistics and the
 * communication block are read after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SolverTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqSystemStd.h"
#include "linsol/alg/ConjGrad.h"
#include "linsol/gen/ResidualMonitors.h"

using namespace soltest;

namespace {

// A CG solver with one relative-residual test of the given tolerance.
struct CG {
  Handle_LinEqSolver_prm prm{new LinEqSolver_prm()};
  Handle_LinEqSolver solver;
  explicit CG(double tol, int maxit = 1000, StartVectorMode start = ZERO_START) {
    prm->solver_classname = "ConjGrad";
    // With the default criterion off, the stopping decision is left to the monitor attached below.
    prm->default_criterion = false;
    prm->max_iterations = maxit;
    prm->startvector = start;
    solver.rebind(prm->create());
    cg().attach(*new CMRelResidual(tol, ORIGINAL_RES, l2, 100));
  }
  IterativeSolver& cg() { return *solver->cast2IterativeSolver(); }
};

// Recomputes ||b - A x|| / ||b|| from scratch, independent of what the solver monitored. r first
// holds A x and is then overwritten in place by b - r. b must not be zero, since its norm is the
// divisor.
double residualRatio(Matrix_double& A, Vec_double& x, Vec_double& b) {
  Vec_double r(b.size());
  A.prod(x, r);
  r.add(b, '-', r);
  return r.norm(l2) / b.norm(l2);
}

// In exact arithmetic CG needs at most one step per distinct eigenvalue. The 30 unknowns share
// three eigenvalues, ten each, hence the bound of 3.
TEST(ConjGrad, ThreeDistinctEigenvaluesInThreeSteps) {
  const int n = 30;
  Mat_double* D = new Mat_double(n, n);
  D->fill(0.0);
  for (int i = 1; i <= n; ++i)
    (*D)(i, i) = 1.0 + (i % 3) * 4.5; // 1, 5.5, 10
  Vec_double x(n), b(n);
  b.fill(1.0);
  // Entries 1, 5, 9 and so on differ from the rest; they fall into all three eigenvalue groups
  // (5.5, 10 and 1).
  for (int i = 1; i <= n; i += 4)
    b(i) = -2.0;
  LinEqSystemStd sys(*D, x, b);
  CG cg(1e-12);
  EXPECT_TRUE(cg.solver->solve(sys));
  EXPECT_LE(cg.cg().getItCount(), 3);
  EXPECT_LE(residualRatio(*D, x, b), 1e-12);
}

TEST(ConjGrad, AgreesWithADenseSolve) {
  struct Case {
    int n;
    bool sparse;
  } cases[] = {{1, false}, {7, false}, {64, false}, {65, false}, {300, true}};
  for (const auto& c : cases) {
    Handle_Matrix_double A;
    // For the sparse case the table's n is replaced by the grid's real size, 17 * 17 = 289.
    int n = c.n;
    if (c.sparse) {
      A.rebind(poisson2d(17)); // 289 unknowns
      n = 289;
    } else {
      A.rebind(randomSPD(n, 1000u + unsigned(n)));
    }
    Handle_Vector_double b(randomVec(n, 7u * unsigned(n)));
    Vec_double x(n);
    LinEqSystemStd sys(*A, x, *b);
    CG cg(1e-10);
    ASSERT_TRUE(cg.solver->solve(sys)) << n;
    Vec_double& bv = static_cast<Vec_double&>(*b);
    EXPECT_LE(residualRatio(*A, x, bv), 1e-10 * 10) << n;
    const auto ref = denseSolve(*A, bv);
    double err = 0, nrm = 0;
    for (int i = 1; i <= n; ++i) {
      // The library vector counts from 1, the reference from 0.
      err = std::max(err, std::abs(x(i) - ref[i - 1]));
      nrm = std::max(nrm, std::abs(ref[i - 1]));
    }
    EXPECT_LE(err, 1e-7 * nrm) << n;
    // n steps are the theoretical maximum for CG, so n = 1 must finish in one.
    EXPECT_LE(cg.cg().getItCount(), n) << n;
  }
}

// CG minimizes the energy norm (e, A e) of the error over a growing space, so it may not rise from
// one step to the next. Iterate k is obtained by solving again from zero with a limit of k steps;
// k = 0 gives the error of the zero start itself.
TEST(ConjGrad, EnergyErrorNeverIncreases) {
  Handle_Matrix_double A(poisson2d(8));
  Handle_Vector_double b(randomVec(64, 3));
  Vec_double& bv = static_cast<Vec_double&>(*b);
  const auto ref = denseSolve(*A, bv);
  double previous = INFINITY;
  for (int k = 0; k <= 25; ++k) {
    Vec_double x(64);
    LinEqSystemStd sys(*A, x, *b);
    CG cg(1e-14, k);
    cg.solver->solve(sys);
    Vec_double e(64), Ae(64);
    for (int i = 1; i <= 64; ++i)
      e(i) = x(i) - ref[i - 1];
    A->prod(e, Ae);
    const double energy = e.inner(Ae);
    // The factor absorbs relative rounding; the 1e-28 takes over once the energy has shrunk to the
    // rounding level.
    EXPECT_LE(energy, previous * (1 + 1e-12) + 1e-28) << k;
    previous = energy;
  }
}

TEST(ConjGrad, NoIterationsAndASatisfiedStart) {
  Handle_Matrix_double A(poisson2d(3));
  Vec_double x(9), b(9);
  b.fill(1.0);
  x.fill(0.5);
  {
    LinEqSystemStd sys(*A, x, b);
    // USER_START keeps the 0.5 entries as the start vector. With a limit of zero steps they must
    // come back unchanged and the solve must count as not converged.
    CG cg(1e-8, 0, USER_START);
    EXPECT_FALSE(cg.solver->solve(sys));
    EXPECT_EQ(cg.cg().getItCount(), 0);
    EXPECT_EQ(x(1), 0.5);
    LinEqStatBlk stat;
    {
      // Printing a statistics block before performance has filled it raises a report, which is
      // captured here.
      ReportCapture cap;
      qvtest::printed(stat, false);
      EXPECT_EQ(cap.last().location, "LinEqStatBlk::print");
    }
    cg.solver->performance(stat);
    EXPECT_EQ(qvtest::printed(stat, false), aform("ConjGrad, n=9, it=0, res=%8.2e, NOT CONVERGED\n",
                                                  stat.system_stat.residual_norm)
                                                .c_str());
    EXPECT_EQ(stat.internal_work, 0);
    EXPECT_EQ(stat.termination, "Convergence NOT reached within the maximum number of iterations");
  }
  // The exact solution as start vector: its residual is zero and the test holds at once.
  const auto ref = denseSolve(*A, b);
  for (int i = 1; i <= 9; ++i)
    x(i) = ref[i - 1];
  LinEqSystemStd sys(*A, x, b);
  Handle_LinEqSolver_prm prm(new LinEqSolver_prm());
  prm->solver_classname = "ConjGrad";
  Handle_LinEqSolver s(prm->create());
  // An absolute test is needed: the start residual is only of rounding size, and a relative test
  // would demand a reduction of that.
  s->cast2IterativeSolver()->attach(*new CMAbsResidual(1e-10, ORIGINAL_RES, l2, 100));
  prm->default_criterion = false;
  const Vec_double before(x);
  EXPECT_TRUE(s->solve(sys));
  EXPECT_EQ(s->cast2IterativeSolver()->getItCount(), 0);
  for (int i = 1; i <= 9; ++i)
    EXPECT_EQ(x(i), before(i));
}

TEST(ConjGrad, BreakdownsEndCleanly) {
  // Zero right-hand side and zero start: a zero residual is converged.
  {
    Handle_Matrix_double A(poisson2d(2));
    Vec_double x(4), b(4);
    b.fill(0.0);
    LinEqSystemStd sys(*A, x, b);
    CG cg(1e-8);
    ReportCapture cap; // the relative test warns about its zero base
    EXPECT_TRUE(cg.solver->solve(sys));
    EXPECT_EQ(x.norm(l2), 0.0);
  }
  // An indefinite matrix with (p, A p) = 0 in the first step.
  {
    // With x = 0 the first direction is p = r = (1, 1) and A p = (1, -1), so (p, A p) = 1 - 1 = 0.
    // The step length would divide by it; solve must return false and leave x finite.
    Mat_double* A = dstest::newMat({{1, 0}, {0, -1}});
    Vec_double x(2), b(2);
    b.fill(1.0);
    LinEqSystemStd sys(*A, x, b);
    CG cg(1e-8);
    EXPECT_FALSE(cg.solver->solve(sys));
    EXPECT_TRUE(std::isfinite(x(1)) && std::isfinite(x(2)));
  }
}

TEST(ConjGrad, DefaultCriterionAndPublishedInnerProducts) {
  Handle_Matrix_double A(poisson2d(4));
  Vec_double x(16), b(16);
  b.fill(1.0);
  x.fill(0.0);
  LinEqSystemStd sys(*A, x, b);
  Handle_LinEqSolver_prm prm(new LinEqSolver_prm());
  prm->solver_classname = "ConjGrad";
  Handle_LinEqSolver s(prm->create());
  EXPECT_TRUE(s->solve(sys)); // the default relative residual test, 1e-4
  IterativeSolver& it = *s->cast2IterativeSolver();
  Handle_ConvMonitorList list;
  EXPECT_EQ(it.getConvMonitors(list), 1);
  EXPECT_STREQ(list->operator()(1).getInfo(), "CMRelResidual");
  LinEqCommBlk* blk = it.getCommBlk();
  ASSERT_NE(blk, nullptr);
  double *rr, *rz;
  bool a1, a2;
  blk->grabInnerProd(ORIGINAL_RES, rr, a1);
  blk->grabInnerProd(PSEUDO_RES, rz, a2);
  EXPECT_TRUE(a1 && a2);
  // Without a preconditioner the residual and the pseudo-residual coincide, so both requests must
  // yield the same pointer, not merely equal values.
  EXPECT_EQ(rr, rz);
  LinEqStatBlk stat;
  s->performance(stat);
  EXPECT_EQ(qvtest::printed(stat, false), aform("ConjGrad, n=16, it=%d, res=%8.2e\n",
                                                it.getItCount(), stat.system_stat.residual_norm)
                                              .c_str());
  EXPECT_TRUE(stat.solver_stat.converged);
  EXPECT_EQ(stat.solver_stat.iterations, it.getItCount());
  EXPECT_EQ(stat.solver, s.getPtr());
  ASSERT_EQ(stat.conv_stat.size(), 1);
  EXPECT_LE(stat.conv_stat(1).monitored_value, 1e-4);
}

TEST(ConjGrad, RecordsStepParametersOnRequest) {
  Handle_Matrix_double A(poisson2d(4));
  Vec_double x(16), b(16);
  b.fill(1.0);
  x.fill(0.0);
  LinEqSystemStd sys(*A, x, b);
  Handle_LinEqSolver_prm prm(new LinEqSolver_prm());
  prm->solver_classname = "ConjGrad";
  prm->default_criterion = false;
  Handle_LinEqSolver s(prm->create());
  ConvMonitorList_prm tests(2, true);
  tests(1).conv_tolerance = 1e-10;
  tests(2).monitor_tp = "CMAdaptCGprm";
  // This monitor only observes; convergence is decided by the first one.
  tests(2).criterion = false;
  IterativeSolver& it = *s->cast2IterativeSolver();
  it.attach(tests);
  ReportCapture cap; // the adaptive placeholder reports that it estimates nothing
  EXPECT_TRUE(s->solve(sys));
  LECommBlkCG* blk = it.getCommBlk()->cast2LECommBlkCG();
  ASSERT_NE(blk, nullptr);
  EXPECT_EQ(blk->cnt, it.getItCount());
  // For a positive definite matrix the step length (r, r) / (p, A p) is positive.
  EXPECT_GT(blk->alpha(1), 0.0);
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 0u);
}

} // namespace
