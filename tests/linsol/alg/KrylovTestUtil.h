// Builders for the Krylov solver tests: solvers made by the registry with one stopping test,
// seeded nonsymmetric and symmetric indefinite matrices, and residual/error measures.
#pragma once

#include <cmath>

#include "RandomBuilders.h"
#include "SolverTestUtil.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/gen/ResidualMonitors.h"

namespace krytest {

// One solver of the table: its class name and the settings of its name form.
struct Method {
  const char* classname;
  int nsearch;
  bool restart;
  const char* label;
};

// The solver named by m with max_iterations maxit and, when tol > 0, one relative residual
// test on the true residual (every method keeps its own r differently).
struct SolverRun {
  Handle_LinEqSolver_prm prm{new LinEqSolver_prm()};
  Handle_LinEqSolver solver;
  // The stopping test's history grows by chunk entries.
  SolverRun(const Method& m, double tol, int maxit = 2000, StartVectorMode start = ZERO_START,
            int chunk = 100) {
    prm->solver_classname = m.classname;
    prm->nsearchvec = m.nsearch;
    prm->restart = m.restart;
    prm->default_criterion = false;
    prm->max_iterations = maxit;
    prm->startvector = start;
    solver.rebind(prm->create());
    if (tol > 0)
      it().attach(*new CMRelTrueResidual(tol, ORIGINAL_RES, l2, chunk));
  }
  IterativeSolver& it() { return *solver->cast2IterativeSolver(); }
};

// n I + B with B uniform in [-1, 1]: nonsymmetric, well conditioned, positive definite field of
// values for the sizes used here.
inline Mat_double* randomNonsymmetric(int n, unsigned seed) {
  qvtest::RandomEngine g(seed);
  const Mat_double a = qvtest::randomShifted<Mat_double>(n, 2.0 * std::sqrt(double(n)) + 1.0, g);
  return new Mat_double(a);
}

// Symmetric with eigenvalues of both signs: (B + B^T)/2 plus a diagonal of alternating sign.
inline Mat_double* randomIndefinite(int n, unsigned seed) {
  qvtest::RandomEngine g(seed);
  const Mat_double a = qvtest::randomSymmetric<Mat_double>(n, g);
  auto* A = new Mat_double(a);
  for (int i = 1; i <= n; ++i)
    (*A)(i, i) += (i % 2 ? 1.0 : -1.0) * (2.0 * std::sqrt(double(n)) + 1.0);
  return A;
}

// The cyclic shift e_i -> e_(i+1): restarted GMRES with fewer than n vectors makes no progress
// on it from b = e_1.
inline Mat_double* cyclicShift(int n) {
  auto* A = new Mat_double(n, n);
  A->fill(0.0);
  for (int i = 1; i <= n; ++i)
    (*A)(i % n + 1, i) = 1.0;
  return A;
}

inline double trueResidual(const Matrix_double& A, const Vec_double& x, const Vec_double& b) {
  Vec_double r(b.size());
  A.prod(x, r);
  r.add(b, '-', r);
  return r.norm(l2);
}

inline double maxError(const Vec_double& x, const std::vector<double>& ref) {
  double err = 0.0, nrm = 0.0;
  for (int i = 1; i <= x.size(); ++i) {
    err = std::max(err, std::abs(x(i) - ref[std::size_t(i - 1)]));
    nrm = std::max(nrm, std::abs(ref[std::size_t(i - 1)]));
  }
  return err / nrm;
}

inline bool finite(const Vec_double& x) {
  for (int i = 1; i <= x.size(); ++i)
    if (!std::isfinite(x(i)))
      return false;
  return true;
}

} // namespace krytest
