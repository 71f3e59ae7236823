// The multilevel adapters on the Poisson levels of nested triangle grids: the multigrid cycle as
// a basic iteration (MLIter), as a preconditioner of conjugate gradients (PrecML) and as a
// nonlinear step (NonLinML), each checked against the dense solution of the finest level; and
// the start-up that makes the factories create them by name.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqSystemPrec.h"
#include "linsol/gen/ResidualMonitors.h"
#include "multilevel/alg/MLIter.h"
#include "multilevel/alg/Multigrid.h"
#include "multilevel/alg/NonLinML.h"
#include "multilevel/alg/PoissonLevels.h"
#include "multilevel/alg/PrecML.h"
#include "multilevel/initQvMultilevel.h"
#include "multilevel/proj/Proj.h"
#include "multilevel/proj/Proj_prm.h"

using mltest::PoissonLevels;

namespace {

// The four factory masters back to the library's own while it lives.
struct LibraryMasters {
  ~LibraryMasters() {
    LinEqSolver_prm::unregisterPrmSubclass();
    NonLinEqSolver_prm::unregisterPrmSubclass();
    Precond_prm::unregisterPrmSubclass();
    Proj_prm::unregisterPrmSubclass();
  }
};

// Levels of the Poisson problem with a smooth right-hand side on the finest, the multigrid
// solver on them and the dense solution of the finest level to compare with.
struct Problem {
  PoissonLevels p;
  MLSolver_prm prm;
  Handle_MLSolver s;
  Vec_double exact;
  int n;
  explicit Problem(int levels, const char* method = "Multigrid") : p(levels, 2), n(levels) {
    prm.classname = method;
    s.rebind(prm.create());
    p.attach(*s, false);
    Vec_double& b = p.b(n);
    const GridFE& g = p.grid(n);
    for (int i = 1; i <= b.size(); ++i) {
      const double x = g.getCoor(i, 1), y = g.getCoor(i, 2);
      b(i) = p.L[size_t(n - 1)].boundary[size_t(i - 1)] ? 0.0 : std::sin(3 * x + 1) * y * 1e-2;
    }
    const MatSparse_double& A = *p.L[size_t(n - 1)].A;
    const int m = A.getNoRows();
    Mat_double D(m, m);
    D.fill(0.0);
    for (int i = 1; i <= m; ++i)
      for (int k = A.pattern().irow(i); k < A.pattern().irow(i + 1); ++k)
        D(i, A.pattern().jcol(k)) = A(k);
    D.factLU();
    exact.redim(m);
    D.forwBackLU(b, exact);
  }
  double error() const {
    double e = 0;
    const Vec_double& x = PoissonLevels::V(*p.L[size_t(n - 1)].x);
    for (int i = 1; i <= x.size(); ++i)
      e = std::max(e, std::fabs(x(i) - exact(i)));
    return e;
  }
  double scale() const {
    double m = 0;
    for (int i = 1; i <= exact.size(); ++i)
      m = std::max(m, std::fabs(exact(i)));
    return m;
  }
  LinEqSystemStd& finest() {
    if (!sys.ok())
      sys.rebind(new LinEqSystemStd(*p.L[size_t(n - 1)].A, p.x(n), p.b(n)));
    return *sys;
  }
  Handle_LinEqSystemStd sys;
};

} // namespace

TEST(MLStartUp, FactoriesCreateTheMultilevelClassesByName) {
  LibraryMasters restore;
  {
    qvtest::CaptureStdout out;
    initQvMultilevel(0, static_cast<const char**>(nullptr), true);
    EXPECT_EQ(std::string(out.text().c_str()), ""); // a temporary run prints no banner
  }
  Handle_LinEqSolver_prm sp(LinEqSolver_prm::construct());
  const StringList& names = sp->hier();
  EXPECT_EQ(names(names.size()), "MLIter");
  EXPECT_EQ(names(1), "GaussElim");
  sp->solver_classname = "MLIter";
  Handle_LinEqSolver s(sp->create());
  EXPECT_STREQ(s->getInfo(), "MLIter");
  EXPECT_EQ(s->cast2MLIter(), s.getPtr());
  EXPECT_EQ(s->description(), "multilevel iteration");
  sp->solver_classname = "ConjGrad";
  EXPECT_STREQ(Handle_LinEqSolver(sp->create())->getInfo(), "ConjGrad");

  Handle_Precond_prm pp(Precond_prm::construct());
  EXPECT_EQ(pp->hier()(pp->hier().size()), "PrecML");
  pp->preconditioner = "PrecML";
  Handle_Precond c(pp->create());
  EXPECT_STREQ(c->getInfo(), "PrecML");
  EXPECT_EQ(c->cast2PrecML(), c.getPtr());
  EXPECT_EQ(c->description(), "multilevel preconditioner");

  Handle_NonLinEqSolver_prm np(NonLinEqSolver_prm::construct());
  EXPECT_EQ(np->hier()(np->hier().size()), "NonLinML");
  np->nonlinear_iteration_method = "NonLinML";
  EXPECT_EQ(np->getMethod(), NON_LIN_ML);
  Handle_NonLinEqSolver ns(np->create());
  EXPECT_STREQ(ns->getInfo(), "NonLinML");
  EXPECT_EQ(ns->cast2NonLinML(), ns.getPtr());

  Handle_Proj_prm jp(Proj_prm::construct());
  EXPECT_GT(jp->hier().size(), 3); // the toolbox's projections beside the library's three
  EXPECT_EQ(getQvMlevelVersion(), "1.1.00");
}

// MLIter: V cycles until the relative true residual is below 1e-10; the result is the finest
// level's discrete solution.
TEST(MLIter, IteratesCyclesToTheDiscreteSolution) {
  Problem q(4);
  LinEqSolver_prm sp;
  sp.default_criterion = false;
  sp.startvector = ZERO_START;
  MLIter it(sp);
  it.attach(*q.s);
  it.attach(*new CMRelTrueResidual(1e-10, ORIGINAL_RES, l2, 100));
  EXPECT_TRUE(it.solve(q.finest()));
  EXPECT_LE(q.error(), 1e-8 * q.scale());
  EXPECT_GT(it.getItCount(), 3);
  EXPECT_LE(it.getItCount(), 20);
  LinEqStatBlk stat;
  it.performance(stat);
  EXPECT_EQ(stat.solver_stat.iterations, it.getItCount());
}

TEST(MLIter, NoCycleWithoutIterationsOrSolver) {
  Problem q(3);
  LinEqSolver_prm sp;
  sp.default_criterion = false;
  sp.max_iterations = 0;
  MLIter it(sp);
  it.attach(*q.s);
  q.p.smoothCalls = 0;
  EXPECT_FALSE(it.solve(q.finest()));
  EXPECT_EQ(q.p.smoothCalls, 0);

  MLIter none(sp);
  ReportCapture cap;
  EXPECT_FALSE(none.solve(q.finest()));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "MLSolver is missing");
  EXPECT_FALSE(none.ok());
  EXPECT_EQ(cap.last().text, "MLSolver is missing");
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
}

// PrecML under BiCGStab (the fixture's Gauss-Seidel cycle is not symmetric): one V cycle per
// application; a handful of iterations reach 1e-10 whatever the number of levels.
TEST(PrecML, PreconditionsAKrylovSolver) {
  for (int levels : {3, 5}) {
    Problem q(levels);
    Precond_prm pp;
    pp.preconditioner = "PrecML";
    PrecML* C = new PrecML(pp);
    C->attach(*q.s);
    LinEqSystemPrec sys(*q.p.L[size_t(levels - 1)].A, q.p.x(levels), q.p.b(levels));
    sys.attach(*C);
    LinEqSolver_prm sp;
    sp.solver_classname = "BiCGStab";
    sp.default_criterion = false;
    Handle_LinEqSolver cg(sp.create());
    cg->cast2IterativeSolver()->attach(*new CMRelResidual(1e-10, ORIGINAL_RES, l2, 100));
    EXPECT_TRUE(cg->solve(sys));
    EXPECT_LE(q.error(), 1e-8 * q.scale()) << levels << " levels";
    EXPECT_LE(cg->cast2IterativeSolver()->getItCount(), 10) << levels << " levels";
    EXPECT_TRUE(C->isInitialized());
    PrecondStatistics st;
    C->performance(st);
    EXPECT_TRUE(st.inner_steps_used);
    EXPECT_EQ(st.inner_steps, 1);
  }
}

// One application with x and y the same vector equals one with two vectors; the transposed
// mode is reported and the cycle still runs.
TEST(PrecML, ApplicationInPlaceAndTransposed) {
  Problem q(3);
  Precond_prm pp;
  PrecML C(pp);
  C.init(*q.s);
  EXPECT_TRUE(C.isInitialized());
  PrecBasis basis;
  C.init(basis); // already initialized: nothing
  const int m = q.p.b(3).size();
  Handle_LinEqVector x(mltest::makeVec(m)), y(mltest::makeVec(m)), z(mltest::makeVec(m));
  for (int i = 1; i <= m; ++i)
    mltest::vec(x)(i) = mltest::vec(z)(i) = q.p.b(3)(i);
  C.apply(*x, *y);
  C.apply(*z, *z);
  for (int i = 1; i <= m; ++i)
    ASSERT_DOUBLE_EQ(mltest::vec(y)(i), mltest::vec(z)(i)) << i;
  Handle_LinEqVector t(mltest::makeVec(m));
  {
    ReportCapture cap;
    C.apply(*x, *t, TRANSPOSED);
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
    EXPECT_EQ(cap.last().text, "Cannot solve inner system for transposed matrix");
  }
  for (int i = 1; i <= m; ++i)
    ASSERT_DOUBLE_EQ(mltest::vec(t)(i), mltest::vec(y)(i)) << i;
}

TEST(PrecML, ReportsAMissingSolver) {
  Precond_prm pp;
  PrecML C(pp);
  Handle_LinEqVector x(mltest::makeVec(4, 1.0)), y(mltest::makeVec(4));
  ReportCapture cap;
  PrecBasis basis;
  C.init(basis);
  EXPECT_EQ(cap.last().text, "MLSolver is missing");
  EXPECT_FALSE(C.autoInit());
  EXPECT_EQ(cap.last().text, "No MLSolver attached, could not init PrecML");
  C.apply(*x, *y);
  EXPECT_EQ(cap.last().text, "MLSolver is not set");
  EXPECT_EQ(C.getStorage(), 0.0);
  EXPECT_EQ(cap.last().text, "Inner solver is not ok, returning 0");
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 3u);
  EXPECT_FALSE(C.isInitialized());
}

namespace {
struct NoUserWork : NonLinEqSolverUDC {
  void assembleAndSolve() override {}
};
} // namespace

// NonLinML: every step one V cycle; the absolute criterion stops on a small change, the
// relative one on a small change relative to the solution.
TEST(NonLinML, StepsAreCyclesUntilTheChangeIsSmall) {
  struct Case {
    int criterion;
    double eps;
  };
  for (const Case c : {Case{3, 1e-9}, Case{1, 1e-7}}) {
    Problem q(3);
    NonLinEqSolver_prm np;
    np.nonlinit_stopping_criterion = c.criterion;
    np.max_nonlinit_eps = c.eps;
    np.max_nonlinear_iterations = 40;
    np.eps_norm_tp = l2;
    np.convergence_reports = 0;
    NonLinML s(np);
    NoUserWork u;
    s.attachUserCode(u);
    s.attachLinSol(*q.p.L[2].x);
    Handle_LinEqVector prev(mltest::makeVec(q.p.x(3).size()));
    s.attachNonLinSol(*prev);
    s.attach(*q.s);
    q.s->attachLinRhs(*q.p.L[2].b, 3, true);
    EXPECT_TRUE(s.ordinarySolve()) << c.criterion;
    EXPECT_GT(s.getIterationNo(), 3);
    EXPECT_LE(q.error(), 100 * c.eps * (c.criterion == 1 ? q.scale() : 1.0)) << c.criterion;
  }
}

TEST(NonLinML, RefusesToStepWithoutItsSolver) {
  Problem q(2);
  NonLinEqSolver_prm np;
  NonLinML s(np);
  NoUserWork u;
  s.attachUserCode(u);
  s.attachLinSol(*q.p.L[1].x);
  s.attachNonLinSol(*mltest::makeVec(q.p.x(2).size()));
  ReportCapture cap;
  EXPECT_FALSE(s.ordinarySolve());
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "You have forgotten to call attach(MLSolver&).");
}

namespace {
// The residual vectors of a multigrid solver, for the test that solves keep them.
struct ResidualProbe : Multigrid {
  using Multigrid::Multigrid;
  const LinEqVector* residualVector(int k) const { return res(k).getPtr(); }
};
} // namespace

// A solver initialized at every MLIter solve keeps its work vectors.
TEST(MLIter, KeepsTheCycleWorkVectorsFromSolveToSolve) {
  PoissonLevels p(3, 2);
  MLSolver_prm prm;
  ResidualProbe mg(prm);
  p.attach(mg, false);
  LinEqSystemStd sys(*p.L[2].A, p.x(3), p.b(3));
  LinEqSolver_prm sp;
  sp.default_criterion = false;
  sp.max_iterations = 2;
  MLIter it(sp);
  it.attach(mg);
  it.solve(sys);
  const LinEqVector *r2 = mg.residualVector(2), *r3 = mg.residualVector(3);
  ASSERT_NE(r2, nullptr);
  ASSERT_NE(r3, nullptr);
  it.solve(sys);
  EXPECT_EQ(mg.residualVector(2), r2);
  EXPECT_EQ(mg.residualVector(3), r3);
}
