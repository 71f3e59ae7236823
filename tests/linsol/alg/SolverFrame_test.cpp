/*
 * Tests creating solvers from a LinEqSolver_prm and what a solve does at its edges: failure, a
 * zero iteration limit and unsupported settings. Each test sets fields of the parameter object,
 * lets create() build the solver of the chosen class, and runs it on a LinEqSystemStd that ties
 * together matrix, solution and right-hand side. The solution is read back from the vector given
 * to the system. A ReportCapture declared before the tested call collects its messages, and
 * clear() separates one step from the next.
 */
#include <gtest/gtest.h>

#include "SolverTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqSystemStd.h"
#include "linsol/alg/GaussElim.h"
#include "linsol/alg/StationarySolvers.h"

using namespace soltest;

namespace {

TEST(LinEqSolver_prm, CreateByNameAndLegalNames) {
  LinEqSolver_prm p;
  for (const char* name : {"GaussElim", "Jacobi", "SOR", "SSOR", "ConjGrad", "AMG"}) {
    p.solver_classname = name;
    Handle_LinEqSolver s(p.create());
    EXPECT_STREQ(s->getInfo(), name);
  }
  // Names are matched with case: ConjGrad was accepted above, conjgrad throws.
  p.solver_classname = "conjgrad";
  ReportCapture cap;
  EXPECT_THROW(p.create(), QvException);
  // A substring search, so the list of legal names may go on after ConjGrad.
  EXPECT_NE(cap.last().text.find("Classname \"conjgrad\" is not in LinEqSolver hierarchy.\nLegal "
                                 "names are:\nS/GaussElim/Jacobi/SOR/SSOR/ConjGrad/"),
            std::string::npos);
  Handle_LinEqSolver_prm c(LinEqSolver_prm::construct());
  EXPECT_EQ(c->solver_classname, "GaussElim");
  EXPECT_TRUE(c->default_criterion);
}

TEST(LinEqSolver_prm, Print) {
  LinEqSolver_prm p;
  // The other tests rely on these defaults for each field they leave unset, such as USER_START and
  // the default criterion.
  EXPECT_EQ(qvtest::printed(p),
            "LinEqSolver_prm parameters:\nsolver_classname = GaussElim\nmethod = GaussElim\nshift "
            "= 0\npivot_tp = NO_PIVOT\nrelaxation = 1\nstartvector = USER_START\n"
            "default_criterion = true\nnextern_crit = 0\nmax_iterations = 300\nestimate_eigvals "
            "= false\nupdate_frequency = -1\n\n\n");
}

TEST(GaussElim, SolvesAndRefusesASingularMatrix) {
  // The systems outlive the solvers, which refer to them.
  Handle_Matrix_double A(randomSPD(7, 5));
  Handle_Vector_double b(randomVec(7, 6));
  Vec_double x(7);
  LinEqSystemStd sys(*A, x, *b);
  Mat_double* S = dstest::newMat({{1, 2}, {0, 0}}); // a zero row
  Vec_double xs(2), bs(2);
  LinEqSystemStd singular(*S, xs, bs);
  Handle_LinEqSolver_prm p(new LinEqSolver_prm());
  p->pivot_tp = COMPLETE_PIVOT;
  ReportCapture cap;
  // create() writes the replacement pivoting back into p, which is why the second create() below
  // reports nothing.
  Handle_LinEqSolver g(p->create());
  EXPECT_EQ(cap.last().text, "Complete pivoting not available, using partial pivoting");
  EXPECT_EQ(p->pivot_tp, PARTIAL_PIVOT);
  cap.clear();
  Handle_LinEqSolver g2(p->create());
  EXPECT_TRUE(cap.empty());
  // Without pivoting, on a matrix that needs none.
  p->pivot_tp = NO_PIVOT;
  Handle_LinEqSolver plain(p->create());
  const auto ref = denseSolve(*A, static_cast<Vec_double&>(*b)); // before A holds its factors
  EXPECT_TRUE(plain->solve(sys));
  for (int i = 1; i <= 7; ++i)
    EXPECT_NEAR(x(i), ref[i - 1], 1e-12);
  // The value 3 marks the solution vector, so a failed solve that wrote to xs(1) would show.
  xs.fill(3.0);
  bs.fill(1.0);
  cap.clear();
  // The first pivot is 1 and the multiplier 0/1 = 0, so the second row stays zero and leaves 0 as
  // the second pivot.
  EXPECT_FALSE(g->solve(singular)); // partial pivoting finds no pivot in the second column
  EXPECT_EQ(xs(1), 3.0);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(plain->getWork(ADM_WORK), 0);
  EXPECT_EQ(cap.last().text, "Unknown LinEqSysWork value, returning 0");
}

TEST(AMG, SolvesPoissonAndReportsAFailedRun) {
  const int m = 20, n = m * m;
  Handle_Matrix_double A(poisson2d(m));
  Handle_Vector_double ref(randomVec(n, 3));
  const Vec_double& xref = static_cast<const Vec_double&>(*ref);
  Vec_double b(n), x(n);
  // The right-hand side is made from a known solution, so the error can be checked entry by entry.
  A->prod(xref, b);
  LinEqSystemStd sys(*A, x, b);
  LinEqSolver_prm p;
  p.solver_classname = "AMG";
  Handle_LinEqSolver amg(p.create());
  EXPECT_TRUE(amg->solve(sys));
  for (int i = 1; i <= n; ++i)
    EXPECT_NEAR(x(i), xref(i), 1e-8);

  // A negative diagonal stops the multigrid routine: the solve fails and x keeps its values.
  Handle_Matrix_double B(poisson2d(m));
  // B is a separate matrix, so the system solved above is not touched; b is reused, as only the
  // failure matters.
  static_cast<MatSparse_double&>(*B).elm(5, 5) = -1.0;
  Vec_double y(n);
  y.fill(7.0);
  LinEqSystemStd bad(*B, y, b);
  Handle_LinEqSolver amg2(p.create());
  ReportCapture cap;
  EXPECT_FALSE(amg2->solve(bad));
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_EQ(cap.last().text, "DIAGONAL ELEMENT NOT POSITIV");
  for (int i = 1; i <= n; ++i)
    ASSERT_EQ(y(i), 7.0) << i;
}

TEST(Jacobi, OneStepOnADiagonalMatrix) {
  Mat_double* D = dstest::newMat({{2, 0, 0}, {0, 4, 0}, {0, 0, 8}});
  Vec_double x(3), b(3);
  b.fill(8.0);
  LinEqSystemStd sys(*D, x, b);
  Handle_LinEqSolver_prm p(new LinEqSolver_prm());
  p->solver_classname = "Jacobi";
  p->startvector = ZERO_START;
  Handle_LinEqSolver s(p->create());
  ReportCapture cap;
  EXPECT_TRUE(s->solve(sys));
  EXPECT_TRUE(cap.empty());
  // Jacobi on a diagonal matrix is exact after one sweep, x(i) = 8 / D(i, i), giving 4, 2 and 1.
  EXPECT_EQ(s->cast2IterativeSolver()->getItCount(), 1);
  EXPECT_EQ(x(1), 4.0);
  EXPECT_EQ(x(3), 1.0);
}

TEST(IterativeSolver, EstimatorOnlyWithConjGrad) {
  Mat_double* D = dstest::newMat({{2, 0}, {0, 2}});
  Vec_double x(2), b(2);
  x.fill(0.0);
  b.fill(0.0);
  LinEqSystemStd sys(*D, x, b);
  Handle_LinEqSolver_prm p(new LinEqSolver_prm());
  p->solver_classname = "SOR";
  p->estimate_eigvals = true;
  // The warning does not depend on iterating, so the limit is 0 and the result of the solve is
  // ignored.
  p->max_iterations = 0;
  Handle_LinEqSolver s(p->create());
  ReportCapture cap;
  s->solve(sys);
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().text, "No eigenvalue estimator exists for SOR, solving without estimation");
  // CG gets its estimator, and a block although it has no monitors.
  p->solver_classname = "ConjGrad";
  p->default_criterion = false;
  p->max_iterations = 5;
  Handle_LinEqSolver cg(p->create());
  cap.clear();
  // From x = 0 with b = (1, 1), the first CG step has length 2/4 and reaches the solution (0.5,
  // 0.5), well within the limit of 5.
  b.fill(1.0);
  cg->solve(sys);
  LinEqCommBlk* blk = cg->cast2IterativeSolver()->getCommBlk();
  ASSERT_NE(blk, nullptr);
  EXPECT_TRUE(blk->has_eig_info);
  EXPECT_EQ(blk->emin, 1.0);
  EXPECT_TRUE(cap.empty());
}

TEST(IterativeSolver, StartVectorModes) {
  Handle_Matrix_double A(poisson2d(3));
  Vec_double x(9), b(9);
  b.fill(1.0);
  LinEqSystemStd sys(*A, x, b);
  Handle_LinEqSolver_prm p(new LinEqSolver_prm());
  p->solver_classname = "ConjGrad";
  // With no iterations allowed, x holds the start vector itself after each solve.
  p->max_iterations = 0;
  Handle_LinEqSolver s(p->create());
  // The mode is changed after create(): the solver reads it from the shared p at each solve.
  p->startvector = RANDOM_START;
  s->solve(sys);
  EXPECT_LE(x.norm(Linf), 1.0);
  EXPECT_GT(x.norm(Linf), 0.0);
  p->startvector = RHS_START;
  s->solve(sys);
  EXPECT_EQ(x(5), 1.0);
  p->startvector = RE_START;
  ReportCapture cap;
  s->solve(sys);
  EXPECT_EQ(cap.last().text, "Unknown StartVectorMode value, using input vector");
  // The 1 is left from the RHS_START solve, where x became b, so these two steps must stay in this
  // order.
  EXPECT_EQ(x(5), 1.0);
}

} // namespace
