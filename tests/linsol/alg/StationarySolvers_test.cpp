// The stationary iterations as solvers on the 2-D Poisson matrix (sparse and dense storage):
// each meets its residual test, against a known solution, at the rate the theory gives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "SolverTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqSystemStd.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/ResidualMonitors.h"
#include "linsol/gen/SequenceMonitors.h"

using namespace soltest;

namespace {

struct Outcome {
  bool ok;
  int iterations;
  double error; // max |x - xref|
};

// Solves A x = A xref from zero with the named solver to a relative residual of 1e-10, or to
// the stopping test given.
Outcome solveWith(Matrix_double& A, const char* name, double omega, ConvMonitor* stop = nullptr) {
  const int n = A.getNoRows();
  Handle_Vector_double ref(randomVec(n, 11));
  const Vec_double& xref = static_cast<const Vec_double&>(*ref);
  Vec_double b(n), x(n);
  A.prod(xref, b);
  LinEqSystemStd sys(A, x, b);
  LinEqSolver_prm p;
  p.solver_classname = name;
  p.relaxation = omega;
  p.startvector = ZERO_START;
  p.default_criterion = false;
  p.max_iterations = 5000;
  Handle_LinEqSolver s(p.create());
  IterativeSolver& it = *s->cast2IterativeSolver();
  it.attach(stop ? *stop : *new CMRelTrueResidual(1e-10, ORIGINAL_RES, l2, 100));
  Outcome r{s->solve(sys), it.getItCount(), 0.0};
  for (int i = 1; i <= n; ++i)
    r.error = std::max(r.error, std::fabs(x(i) - xref(i)));
  return r;
}

TEST(StationarySolvers, SORAndSSORSolvePoisson) {
  const int m = 12;
  // SOR at omega = 1 (Gauss-Seidel) converges twice as fast as Jacobi on this matrix (rho_GS =
  // rho_J^2), so it needs about half the steps (a little less from the start); SOR at the optimal
  // omega = 2 / (1 + sin(pi h)) far fewer; SSOR fewer than Gauss-Seidel.
  const double wopt = 2.0 / (1.0 + std::sin(M_PI / (m + 1)));
  for (bool sparse : {true, false}) {
    SCOPED_TRACE(sparse ? "sparse" : "dense");
    Handle_Matrix_double S(poisson2d(m));
    Handle_Matrix_double D(new Mat_double(dense(*S)));
    Matrix_double& A = sparse ? *S : *D;
    ReportCapture cap;
    const Outcome jac = solveWith(A, "Jacobi", 1.0);
    const Outcome gs = solveWith(A, "SOR", 1.0);
    const Outcome sor = solveWith(A, "SOR", wopt);
    const Outcome ssor = solveWith(A, "SSOR", 1.5);
    EXPECT_TRUE(cap.empty());
    for (const Outcome& r : {jac, gs, sor, ssor}) {
      EXPECT_TRUE(r.ok);
      EXPECT_LT(r.error, 1e-8);
    }
    const double ratio = double(gs.iterations) / jac.iterations;
    EXPECT_GT(ratio, 0.4);
    EXPECT_LT(ratio, 0.55);
    EXPECT_LT(sor.iterations * 5, gs.iterations);
    EXPECT_LT(ssor.iterations, gs.iterations);
  }
}

// A stopping test on the change of the iterate reads the previous iterate that the sweeps keep
// for it (SOR and SSOR, which sweep in place, keep it only for a stopping test): each stops near
// the solution, well before its iteration limit.
TEST(StationarySolvers, TheChangeOfTheIterateStopsTheSweeps) {
  Handle_Matrix_double A(poisson2d(12));
  for (const char* name : {"Jacobi", "SOR", "SSOR"}) {
    SCOPED_TRACE(name);
    const Outcome r = solveWith(*A, name, 1.0, new CMRelSeqSolution(1e-12, l2, 100));
    EXPECT_TRUE(r.ok);
    EXPECT_LT(r.iterations, 2000);
    EXPECT_LT(r.error, 1e-8);
  }
}

// Without a stopping test SOR and SSOR sweep in place, with one they keep the previous iterate
// for it: the iterates are the same (Jacobi keeps its copy either way).
TEST(StationarySolvers, SweepsWithoutAStoppingTestGiveTheSameIterates) {
  Handle_Matrix_double S(poisson2d(9));
  Handle_Matrix_double D(new Mat_double(dense(*S)));
  const int n = S->getNoRows();
  Handle_Vector_double b(randomVec(n, 5)), start(randomVec(n, 9));
  for (Matrix_double* A : {S.getPtr(), D.getPtr()})
    for (const char* name : {"Jacobi", "SOR", "SSOR"})
      for (StartVectorMode mode : {USER_START, ZERO_START}) {
        SCOPED_TRACE(std::string(name) + (A == S.getPtr() ? " sparse" : " dense") +
                     (mode == ZERO_START ? " zero start" : " user start"));
        Vec_double x[2] = {Vec_double(n), Vec_double(n)};
        for (int monitored = 0; monitored < 2; ++monitored) {
          x[monitored] = static_cast<const Vec_double&>(*start);
          LinEqSystemStd sys(*A, x[monitored], *b);
          LinEqSolver_prm p;
          p.solver_classname = name;
          p.relaxation = 1.2;
          p.startvector = mode;
          p.default_criterion = false;
          p.max_iterations = 3;
          Handle_LinEqSolver s(p.create());
          IterativeSolver& it = *s->cast2IterativeSolver();
          if (monitored)
            it.attach(*new CMRelTrueResidual(1e-300, ORIGINAL_RES, l2, 100));
          EXPECT_FALSE(s->solve(sys));
          EXPECT_EQ(it.getItCount(), 3);
        }
        for (int i = 1; i <= n; ++i)
          ASSERT_EQ(x[0](i), x[1](i)) << "entry " << i;
      }
}

} // namespace
