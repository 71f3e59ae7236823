// The set-up queries: whether a solver's convergence monitors find their data in what it
// publishes (IterativeSolver::canMonitor) and whether a solver works on a matrix storage
// (LinEqSolver::canSolve), and whether a preconditioner can be built on a matrix storage
// (Precond::canWorkOn: RILU needs the storage's incomplete factorization). The answer of each query
// is checked against what a solve of a Poisson system does with the same set-up: a query that says
// no gives the report the solve gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqSystemPrec.h"
#include "la/FactStrategy.h"
#include "la/MatBand.h"
#include "la/MatTri.h"
#include "la/Matrix_prm.h"
#include "linsol/alg/SolverTestUtil.h"
#include "linsol/gen/ConvMonitor_prm.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/prec/Precond.h"

namespace {

// The reports of a capture as "location: text" lines.
std::vector<std::string> reports(const ReportCapture& cap) {
  std::vector<std::string> all;
  for (const ReportCapture::Report& r : cap.reports())
    if (r.kind != ReportCapture::WARNING)
      all.push_back(r.location + ": " + r.text);
  return all;
}

// The reports (as above) of a solve of sys by solver; a thrown error ends the solve.
std::vector<std::string> solveReports(LinEqSolver& solver, LinEqSystemPrec& sys) {
  ReportCapture cap;
  try {
    solver.solve(sys);
  } catch (const QvException&) {
  }
  return reports(cap);
}

Handle_LinEqSolver makeSolver(const char* name) {
  Handle_LinEqSolver_prm prm(new LinEqSolver_prm());
  prm->solver_classname = name;
  prm->max_iterations = 2000;
  return Handle_LinEqSolver(prm->create());
}

} // namespace

TEST(SolverSetUpQuery, AMonitorOfAPublishedResidualNeedsASolverThatPublishesOne) {
  const std::string noData = "Can not connect to residual data, ";
  const std::string another = "use another convergence monitor (based on true residual?)";
  const std::string trueResidual = "use convergence monitor based on true residual?";
  const struct {
    const char* solver;
    const char* monitor;
    std::string report;      // what the query reports (empty: it says yes)
    std::string solveReport; // the report of the solve it stands for
  } cases[] = {
      {"Jacobi", "CMRelResidual", "CMRelResidual::canConnect: " + noData + another,
       "CMAbsResidual::init: " + noData + another},
      {"SOR", "CMAbsResidual", "CMAbsResidual::canConnect: " + noData + another,
       "CMAbsResidual::init: " + noData + another},
      {"SSOR", "CMRelResidualUB", "CMRelResidualUB::canConnect: " + noData + trueResidual,
       "CMRelResidualUB::init: " + noData + trueResidual},
      {"SSOR", "CMAbsSeqResidual", "CMAbsSeqResidual::canConnect: " + noData + trueResidual,
       "CMAbsSeqResidual::init: " + noData + trueResidual},
      {"SSOR", "CMRelTrueResidual", "", ""},
      {"Jacobi", "CMAbsTrueResidual", "", ""},
      {"ConjGrad", "CMRelResidual", "", ""},
      {"ConjGrad", "CMAbsResidual", "", ""},
      {"BiCGStab", "CMRelTrueResidual", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.solver) + " with " + c.monitor);
    // (the system first: the solver keeps a reference to it)
    Handle_Matrix_double A(soltest::poisson2d(6));
    Vec_double x(36), b(36);
    x.fill(0.0);
    b.fill(1.0);
    LinEqSystemPrec sys(*A, x, b);
    ConvMonitorList_prm monitors(1, true);
    monitors(1).monitor_tp = c.monitor;
    monitors(1).conv_tolerance = 1e-6;
    Handle_LinEqSolver solver = makeSolver(c.solver);
    IterativeSolver* it = solver->cast2IterativeSolver();
    ASSERT_NE(it, nullptr);
    {
      ReportCapture cap;
      EXPECT_EQ(it->canMonitor(monitors), c.report.empty());
      EXPECT_EQ(reports(cap),
                c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
    }
    // The solve with this set-up: on no, the report the query gave; on yes, a solution.
    it->attach(monitors);
    const std::vector<std::string> got = solveReports(*solver, sys);
    if (c.report.empty()) {
      EXPECT_TRUE(got.empty()) << got.front();
      EXPECT_TRUE(it->converged());
      Vec_double Ax(36);
      A->prod(x, Ax);
      Ax.add(Ax, -1.0, b); // A x - b
      EXPECT_LT(Ax.norm(l2), 1e-4 * b.norm(l2));
    } else {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.front(), c.solveReport);
    }
  }
}

TEST(SolverSetUpQuery, AlgebraicMultigridWorksOnSparseMatricesOnly) {
  Handle_LinEqSolver amg = makeSolver("AMG");
  {
    ReportCapture cap;
    EXPECT_TRUE(amg->canSolve("MatSparse"));
    EXPECT_TRUE(cap.empty());
  }
  for (const char* storage : {"MatBand", "Mat", "MatStructSparse"}) {
    SCOPED_TRACE(storage);
    ReportCapture cap;
    EXPECT_FALSE(amg->canSolve(storage));
    EXPECT_EQ(reports(cap),
              std::vector<std::string>{
                  std::string("AMG::canSolve: Factorization strategy AMG_FACT is not implemented "
                              "for this matrix format\n(the matrix format is ") +
                  storage + "; AMG works on MatSparse matrices)"});
  }
  // What the solve on a band matrix reports, and that it does not solve.
  {
    Handle_Matrix_double A(new MatBand_double(4, 2));
    Vec_double x(4), b(4);
    x.fill(0.0);
    b.fill(1.0);
    LinEqSystemPrec sys(*A, x, b);
    Handle_LinEqSolver solver = makeSolver("AMG");
    ReportCapture cap;
    EXPECT_FALSE(solver->solve(sys));
    ASSERT_FALSE(reports(cap).empty());
    EXPECT_EQ(reports(cap).front(), "MatBand(Type)::factorize: Factorization strategy AMG_FACT is "
                                    "not implemented for this matrix format");
  }
  // Other solvers are not asked to refuse a storage.
  for (const char* name : {"GaussElim", "ConjGrad", "SSOR"}) {
    ReportCapture cap;
    EXPECT_TRUE(makeSolver(name)->canSolve("MatBand")) << name;
    EXPECT_TRUE(cap.empty()) << name;
  }
}

TEST(SolverSetUpQuery, AnIncompleteFactorizationNeedsAStorageThatOffersOne) {
  // The 1-D Poisson matrix (2, -1) of n unknowns in each storage; conjugate gradients with RILU.
  const int n = 20;
  const std::string noRilu =
      "(Type)::factorize: Factorization strategy RILU_FACT is not implemented for this matrix "
      "format";
  const struct {
    const char* storage;
    std::string report; // what the query reports and the solve reports first (empty: yes)
    Matrix_double* (*make)(int);
  } cases[] = {
      {"MatBand", "MatBand" + noRilu,
       [](int m) -> Matrix_double* { return new MatBand_double(m, 3); }},
      {"Mat", "Mat" + noRilu, [](int m) -> Matrix_double* { return new Mat_double(m, m); }},
      {"MatTri", "", [](int m) -> Matrix_double* { return new MatTri_double(m); }},
      {"MatSparse", "",
       [](int m) -> Matrix_double* {
         VecSimple<VecSimple_int> cols(m);
         for (int k = 1; k <= m; ++k) {
           const int first = k > 1 ? k - 1 : k, last = k < m ? k + 1 : k;
           cols(k).redim(last - first + 1);
           for (int c = first; c <= last; ++c)
             cols(k)(c - first + 1) = c;
         }
         Handle_SparseDS pat(new SparseDS(cols));
         return new MatSparse_double(*pat, false);
       }},
  };
  Precond_prm rilu;
  rilu.preconditioner = "PrecRILU";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storage);
    Matrix_prm_double storage;
    storage.storage = c.storage;
    {
      const Handle_Precond prec(rilu.create());
      ReportCapture cap;
      EXPECT_EQ(prec->canWorkOn(storage), c.report.empty());
      EXPECT_EQ(reports(cap),
                c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
    }
    // The solve with this set-up: on no, the report the query gave; on yes, a solution.
    Handle_Matrix_double A(c.make(n));
    A->fill(0.0);
    for (int i = 1; i <= n; ++i) {
      A->elm(i, i) = 2.0;
      if (i > 1)
        A->elm(i, i - 1) = -1.0;
      if (i < n)
        A->elm(i, i + 1) = -1.0;
    }
    Vec_double x(n), b(n);
    x.fill(0.0);
    b.fill(1.0);
    LinEqSystemPrec sys(*A, x, b);
    sys.attach(rilu);
    const std::vector<std::string> got = solveReports(*makeSolver("ConjGrad"), sys);
    if (c.report.empty()) {
      EXPECT_TRUE(got.empty()) << got.front();
      // against the solution of -u'' = 1 with u(0) = u(n+1) = 0: u_i = i (n + 1 - i) / 2
      for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(x(i), 0.5 * i * (n + 1 - i), 1e-6 * n * n) << i;
    } else {
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.front(), c.report);
    }
  }
}

// Gaussian elimination asks the storage for its factorization, the sweep solvers and the
// splitting preconditioners for their sweep: a storage without it is refused with the report
// the operation itself gives on a matrix of that storage.
TEST(SolverSetUpQuery, EliminationAndSweepsNeedAStorageThatOffersTheirOperation) {
  const std::string ebe = "MatEBE(Type):: ";
  const std::string none = "not implemented";
  const struct {
    const char* name; // a solver, or a preconditioner (Prec...)
    const char* storage;
    std::string report; // empty: yes
  } cases[] = {
      {"GaussElim", "MatBand", ""},
      {"GaussElim", "MatEBE", ebe + "factorize: " + none},
      {"GaussElim", "MatStructSparse",
       "MatStructSparse::factLU: Sorry, this functionality is not implemented"},
      {"SSOR", "MatEBE", ebe + "SSOR1it: " + none},
      {"SOR", "MatEBE", ebe + "SOR1it: " + none},
      {"Jacobi", "MatEBE", ""},
      {"SSOR", "MatStructSparse", ""},
      {"PrecSSOR", "MatEBE", ebe + "SSORsolve: " + none},
      {"PrecSOR", "MatEBE", ebe + "SORsolve: " + none},
      {"PrecJacobi", "MatEBE", ""},
      {"PrecSSORIter", "MatEBE", ebe + "SSOR1it: " + none},
      {"PrecSORIter", "MatEBE", ebe + "SOR1it: " + none},
      {"PrecJacobiIter", "MatEBE", ""},
      {"PrecSSOR", "MatSparse", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " on " + c.storage);
    const bool prec = std::string(c.name).rfind("Prec", 0) == 0;
    Matrix_prm_double storage;
    storage.storage = c.storage;
    ReportCapture cap;
    if (prec) {
      Precond_prm p;
      p.preconditioner = c.name;
      const Handle_Precond made(p.create());
      cap.clear(); // (a construction note of the inner-iteration preconditioners)
      EXPECT_EQ(made->canWorkOn(storage), c.report.empty());
    } else {
      EXPECT_EQ(makeSolver(c.name)->canSolve(c.storage), c.report.empty());
    }
    EXPECT_EQ(reports(cap),
              c.report.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.report});
  }
  // The operations themselves give those reports.
  Handle<Matrix_double> ebeMatrix(Matrix_prm_double::createEmptyOf("MatEBE"));
  Vec_double x(1), b(1);
  ReportCapture cap;
  ebeMatrix->SSORsolve(x, b, 1.0, NOT_TRANSPOSED);
  ebeMatrix->SOR1it(x, x, b, 1.0, NOT_TRANSPOSED);
  Handle<Matrix_double> structured(Matrix_prm_double::createEmptyOf("MatStructSparse"));
  FactStrategy lu;
  lu.fact_tp = LU_FACT;
  structured->factorize(lu);
  EXPECT_EQ(reports(cap),
            (std::vector<std::string>{ebe + "SSORsolve: " + none, ebe + "SOR1it: " + none,
                                      "MatStructSparse::factLU: Sorry, this "
                                      "functionality is not implemented"}));
}
