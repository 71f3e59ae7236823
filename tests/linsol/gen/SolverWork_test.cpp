#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "../../la/amg/AmgTestUtil.h"
#include "../alg/KrylovTestUtil.h"
#include "TestSupport.h"
#include "bt/AddressChecked.h"
#include "bt/ArrayStorage.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqSystemPrec.h"
#include "datastruct/LinEqSystemStd.h"
#include "linsol/alg/GaussElim.h"
#include "linsol/alg/StationarySolvers.h"
#include "linsol/gen/LinEqSolver.h"
#include "linsol/gen/ResidualMonitors.h"
#include "linsol/prec/Precond_prm.h"
#include "templates/ArrayMemory.h"

using namespace soltest;

namespace {

// The bytes of the vectors of reals and of the arrays of the array storage in use.
long long bytesHeld() {
  return VecMemory_double::nbytes - VecMemory_double::nbytes_dealloc + qv::arrayBytesHeld();
}

// What a solve works in is made by makeWork: after it, solves of the system (the first one
// included, asked not to factorize again as a run's solves are between assemblies) keep no
// vector or array they made, and solve the 2-D Poisson system as a dense elimination does. Krylov
// solvers with and without preconditioners (whose copy of the matrix and factors makeWork makes, on
// either side), GMRES with more search vectors than the system has unknowns, the direct solver,
// whose factors makeWork makes (a solve that finds none reports an error), and the symmetric
// sweeps, whose scratch the sparse matrix keeps for the thread that sweeps (each row runs in a
// thread of its own, which has swept nothing before).
TEST(SolverWork, SolvesAfterMakeWorkMakeNoVector) {
  struct Row {
    const char* solver;
    const char* prec;
    bool left;
    int nsearch;
    const char* report; // the one report expected, as the work is made (null: none)
  };
  // A true-residual stopping test on SymMinRes, which keeps the preconditioned residual, costs
  // a product per step; the ordering of the sparse LU compresses its table once on this matrix.
  const char* const extraProduct =
      "Convergence monitor 1 request  ORIGINAL_RES of the preconditioned system,\n"
      "this implies an extra matrix/vector product for each iteration !";
  const Row rows[] = {{"ConjGrad", "PrecNone", true, 5, nullptr},
                      {"ConjGrad", "PrecRILU", true, 5, nullptr},
                      {"ConjGrad", "PrecSSOR", true, 5, nullptr},
                      {"BiCGStab", "PrecRILU", false, 5, nullptr},
                      {"GMRES", "PrecRILU", true, 60, nullptr},
                      {"GMRES", "PrecNone", true, 150, nullptr},
                      {"CGS", "PrecJacobi", true, 5, nullptr},
                      {"SymMinRes", "PrecRILU", true, 5, extraProduct},
                      {"GaussElim", "PrecNone", true, 5, "1 compression sweep(s) on IW"},
                      {"SSOR", "PrecNone", true, 5, nullptr}};
  const int m = 12, n = m * m;
  for (const Row& row : rows)
    std::thread([&] {
      const std::string what = std::string(row.solver) + " with " + row.prec;
      Handle_Matrix_double A(poisson2d(m));
      Handle_Vector_double b(randomVec(n, 5));
      const std::vector<double> ref = denseSolve(*A, static_cast<Vec_double&>(*b));
      Precond_prm p; // outlives the system that shares it
      p.preconditioner = row.prec;
      p.left_prec = row.left;
      Vec_double x(n);
      x.fill(0.0);
      LinEqSystemPrec sys(*A, x, *b);
      sys.attach(p);
      const bool direct = std::string(row.solver) == "GaussElim";
      krytest::SolverRun run({row.solver, row.nsearch, true, row.solver}, direct ? 0 : 1e-10, 400,
                             ZERO_START, 400); // a history for every iteration, made ahead
      ReportCapture cap;
      run.solver->makeWork(sys);
      const long long held = bytesHeld();
      sys.compute_prec = false;
      for (int solve = 1; solve <= 2; ++solve) {
        x.fill(0.0);
        EXPECT_TRUE(run.solver->solve(sys)) << what << ", solve " << solve;
        EXPECT_EQ(bytesHeld(), held) << what << ", solve " << solve;
        double err = 0;
        for (int i = 1; i <= n; ++i)
          err = std::max(err, std::abs(x(i) - ref[std::size_t(i - 1)]));
        EXPECT_LT(err, 1e-8) << what << ", solve " << solve;
      }
      EXPECT_EQ(cap.reports().size(), row.report ? 1u : 0u) << what << ": " << cap.last().text;
      if (row.report) {
        EXPECT_EQ(cap.last().text, row.report) << what;
      }
    }).join();
}

// A direct solver's work made ahead of an assembly (a program's set-up, whose matrices are
// assembled again before their first solve) is the room of its factors: the sparse LU makes its
// workspace, the matrix stays unfactorized, and a solve not asked to factorize reports that and
// leaves x as it was; the factorization after the assembly makes the factors in that workspace
// (no other is reserved) and solves as a dense elimination does.
TEST(SolverWork, ADirectSolversWorkMadeAheadOfAnAssemblyIsTheRoomOfItsFactors) {
  const int m = 12, n = m * m;
  Handle_Matrix_double A(poisson2d(m));
  Handle_Vector_double b(randomVec(n, 5));
  const std::vector<double> ref = denseSolve(*A, static_cast<Vec_double&>(*b));
  Vec_double x(n);
  LinEqSystemStd sys(*A, x, *b);
  GaussElim solver;
  qvtest::CaptureStdout out;
  ReportCapture cap;
  sys.assembled_before_solve = true;
  solver.makeWork(sys);
  sys.assembled_before_solve = false;
  EXPECT_FALSE(A->factorized());
  const std::string reserved = out.text();
  EXPECT_EQ(reserved.rfind("MatSparse(Type)::factLU: reserved ", 0), 0u) << reserved;
  ASSERT_EQ(cap.reports().size(), 1u) << cap.last().text;
  EXPECT_EQ(cap.last().text, "1 compression sweep(s) on IW");
  sys.compute_prec = false;
  x.fill(7.0);
  solver.solve(sys);
  ASSERT_EQ(cap.reports().size(), 2u) << cap.last().text;
  EXPECT_EQ(cap.last().location, "LinEqMatrix::forwBack");
  EXPECT_EQ(cap.last().text, "the matrix is not factorized");
  for (int i = 1; i <= n; ++i)
    ASSERT_EQ(x(i), 7.0) << i;
  sys.compute_prec = true;
  x.fill(0.0);
  EXPECT_TRUE(solver.solve(sys));
  EXPECT_EQ(cap.reports().size(), 2u) << cap.last().text;
  EXPECT_EQ(out.text(), reserved);
  double err = 0;
  for (int i = 1; i <= n; ++i)
    err = std::max(err, std::abs(x(i) - ref[std::size_t(i - 1)]));
  EXPECT_LT(err, 1e-8);
}

// The multigrid routine's arrays grow in a solve whose coarse operators need more room than the
// first lengths give (a matrix whose mass outweighs its stiffness): the work AMG makes is that
// solve's, so that the solves after it, each factorizing the matrix anew as a step after an
// assembly does, grow nothing and solve the system.
TEST(SolverWork, AMGsWorkHoldsTheArraysItsSolvesGrowTo) {
  const amgtest::SimplexGrid grid = amgtest::triangles(40, 20, 64, 32);
  std::vector<int> number(grid.x.size());
  for (std::size_t i = 0; i < number.size(); ++i)
    number[i] = int(i) + 1;
  const amgtest::Problem p = amgtest::fromRows(amgtest::assemble(grid, 1.0, 0.1, number));
  MatSparse_double A = amgtest::sparse(p);
  A.setSpaceDim(2);
  Vec_double x(p.n), b(p.n);
  for (int i = 1; i <= p.n; ++i)
    b(i) = std::cos(0.37 * i) - 0.2;
  double bn = 0;
  for (int i = 1; i <= p.n; ++i)
    bn += b(i) * b(i);
  LinEqSystemStd sys(A, x, b);
  AMG solver;
  ReportCapture cap;
  {
    qvtest::CaptureProcessStdout routine;
    solver.makeWork(sys);
    EXPECT_NE(routine.text().find("TOO SMALL"), std::string::npos) << "the case grows";
  }
  for (int solve = 1; solve <= 2; ++solve) {
    qvtest::CaptureProcessStdout routine;
    x.fill(0.0);
    EXPECT_TRUE(solver.solve(sys)) << solve;
    EXPECT_EQ(routine.text().find("TOO SMALL"), std::string::npos) << solve;
    Vec_double r(p.n);
    A.prod(x, r);
    double rn = 0;
    for (int i = 1; i <= p.n; ++i)
      rn += (r(i) - b(i)) * (r(i) - b(i));
    EXPECT_LT(std::sqrt(rn), 1e-8 * std::sqrt(bn)) << solve;
  }
  EXPECT_TRUE(cap.reports().empty()) << cap.last().text;
}

// SOR with its previous iterate in view.
class SORInView : public SOR {
public:
  using SOR::SOR;
  const Vec_double& previous() const { return prev_x->getVec(1); }
};

// The previous iterate of a sweep with a stopping test is kept for the test, so the set-up
// writes it with the rest of what the solves work in (as a run's set-up does, under
// touch_new_arrays); SOR without a stopping test sweeps in place, and the previous iterate it
// makes for its figures stays unwritten. An iterate of the large array storage.
TEST(SolverWork, AMonitoredSweepsPreviousIterateIsWrittenByMakeWork) {
  const int n = 600000;
  const std::size_t bytes = std::size_t(n) * sizeof(double);
  ASSERT_GE(bytes, qv::large_array_bytes);
  Handle_SparseDS pattern(new SparseDS(n, n)); // the identity: no sweep needs more here
  for (int i = 1; i <= n + 1; ++i)
    pattern->irow(i) = i;
  for (int i = 1; i <= n; ++i)
    pattern->jcol(i) = i;
  Handle_Matrix_double A(new MatSparse_double(*pattern, false));
  A->fill(1.0);
  Vec_double x(n), b(n);
  x.fill(0.0);
  b.fill(1.0);
  for (const bool monitored : {true, false}) {
    SCOPED_TRACE(monitored ? "monitored" : "not monitored");
    LinEqSystemStd sys(*A, x, b);
    LinEqSolver_prm p;
    p.default_criterion = false;
    p.relaxation = 1.0;
    SORInView sor(p);
    if (monitored)
      sor.attach(*new CMRelTrueResidual(1e-8, ORIGINAL_RES, l2, 100));
    qv::touch_new_arrays = true;
    sor.makeWork(sys);
    qv::touch_new_arrays = false;
    const std::size_t absent = qvtest::pagesNotResident(sor.previous().getPtr0(), bytes);
    if (monitored) {
      EXPECT_EQ(absent, 0u);
    }
#if !QV_ADDRESS_CHECKED
    if (!monitored) {
      const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
      EXPECT_EQ(absent, (bytes + page - 1) / page);
    }
#endif
  }
}

} // namespace
