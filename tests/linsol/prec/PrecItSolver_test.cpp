/*
 * Checks the preconditioners that run a few sweeps of an inner iterative solver. Each test fills a
 * parameter object, lets it create the preconditioner, and looks at the reports, the resulting
 * vectors or the iteration count of an outer solve. The preconditioner must be given its size and
 * its basis matrix before it is applied, which the shared helper does for the test that applies it
 * directly.
 */
#include <gtest/gtest.h>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "datastruct/DsTestUtil.h"
#include "datastruct/LinEqSystemPrec.h"
#include "linsol/alg/SolverTestUtil.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/ResidualMonitors.h"
#include "linsol/prec/PrecItSolver.h"

using namespace dstest;

namespace {

// A preconditioner of the named class made from p and built on the basis matrix M.
Handle_Precond built(Precond_prm& p, LinEqMatrix& M, const LinEqVector& x) {
  Handle_Precond c(p.create());
  // The size is set before init, since init expects its scratch area to be there.
  c->redim(x);
  PrecBasis basis;
  basis.attach(M, true);
  c->init(basis);
  return c;
}

// The first create switches the flag off in p itself and reports it. The second create then finds
// the flag already false, so the count of reports stays at one.
TEST(PrecItSolver, AutoInitIsSwitchedOffOnce) {
  Precond_prm p;
  p.preconditioner = "PrecSORIter";
  p.auto_init = true;
  ReportCapture cap;
  Handle_Precond a(p.create());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Automatic init turned off for inner solver");
  EXPECT_FALSE(p.auto_init);
  Handle_Precond b(p.create());
  EXPECT_EQ(cap.reports().size(), 1u);
  EXPECT_STREQ(b->getInfo(), "PrecSORIter");
  EXPECT_EQ(b->description(), "SOR inner iteration");
}

// From a zero start the off-diagonal terms of the first sweep multiply zeros, which leaves x(i) /
// a(i,i): 2/2, 8/4 and 16/8 give 1, 2, 2.
TEST(PrecItSolver, OneJacobiSweepFromZeroIsTheDiagonalScaling) {
  Precond_prm p;
  p.preconditioner = "PrecJacobiIter";
  p.auto_init = false;
  p.inner_steps = 1;
  Handle_Matrix_double dense(newMat({{2, 1, 0}, {1, 4, 1}, {0, 1, 8}}));
  Handle_LinEqMatrix M(new LinEqMatrix(*dense));
  Handle_LinEqVector x(blockVec({{2, 8, 16}}));
  Handle_Precond c = built(p, *M, *x);
  ASSERT_TRUE(c->ok());
  // x and y the same vector: the input is copied first.
  c->apply(*x, *x);
  EXPECT_EQ(values(*x), (std::vector<double>{1, 2, 2}));
  // A transposed application is reported and gives the plain result.
  Handle_LinEqVector y(blockVec({{0, 0, 0}}));
  Handle_LinEqVector z(blockVec({{2, 8, 16}}));
  ReportCapture cap;
  c->apply(*z, *y, TRANSPOSED);
  EXPECT_EQ(cap.last().text, "Can solve inner system for transposed matrix");
  EXPECT_EQ(values(*y), (std::vector<double>{1, 2, 2}));
  PrecondStatistics st;
  c->performance(st);
  EXPECT_TRUE(st.inner_steps_used);
  EXPECT_EQ(st.inner_steps, 1);
  // The basis is the system matrix: its storage is not counted here.
  EXPECT_LT(c->getStorage(), 3 * 3 * 8.0 / 1048576.0 * 2);
}

// The same 64 unknowns are solved twice, plain and then with two SSOR sweeps per application. The
// preconditioned run must need fewer iterations.
TEST(PrecItSolver, SSORSweepsPreconditionAKrylovSolve) {
  const int m = 8, n = m * m;
  Handle_Matrix_double sparse(soltest::poisson2d(m));
  Handle_Matrix_double A(new Mat_double(soltest::dense(*sparse)));
  Precond_prm p;
  p.preconditioner = "PrecSSORIter";
  p.auto_init = false;
  p.inner_steps = 2;
  p.prec_SSOR = 1.2;
  int its[2];
  for (int withPrec : {0, 1}) {
    Vec_double x(n), b(n);
    b.fill(1.0);
    LinEqSystemPrec sys(*A, x, b);
    if (withPrec)
      sys.attach(p);
    Handle_LinEqSolver_prm sp(new LinEqSolver_prm());
    sp->solver_classname = "BiCGStab";
    sp->default_criterion = false;
    sp->startvector = ZERO_START;
    Handle_LinEqSolver s(sp->create());
    s->cast2IterativeSolver()->attach(*new CMRelTrueResidual(1e-10, ORIGINAL_RES, l2, 100));
    EXPECT_TRUE(s->solve(sys));
    its[withPrec] = s->cast2IterativeSolver()->getItCount();
    Vec_double r(n);
    A->prod(x, r);
    // A x is in r at this point, so this forms b - A x in place and checks the answer
    // independently of the solver's monitor.
    r.add(b, '-', r);
    EXPECT_LE(r.norm(l2), 1e-10 * b.norm(l2));
  }
  EXPECT_LT(its[1], its[0]);
}

} // namespace
