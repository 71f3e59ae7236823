// Conjugate gradients on Poisson matrices (2-D 5-point, 3-D 7-point, 10^4 to 10^6 rows): the
// library's ConjGrad through the linear-system framework, without and with the Jacobi
// preconditioner, a raw CG loop on the same compressed rows, and Eigen's ConjugateGradient
// (identity and diagonal preconditioners) on the same matrix. Each run makes a fixed number of
// iterations (the tolerance is never met); reported: time per iteration, the bytes an iteration
// must move, its fraction of the triad bandwidth measured in this program, and the time over
// the bytes bound ("over_bound", 1 = moving only the bytes it must at triad speed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "PoissonCsr.h"
#include "datastruct/LinEqSystemPrec.h"
#include "la/MatSparse.h"
#include "la/SparseKernels.h"
#include "la/Vec.h"
#include "linsol/alg/ConjGrad.h"
#include "linsol/gen/ResidualMonitors.h"
#include "linsol/prec/Precond_prm.h"

#ifdef QV_HAVE_EIGEN
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/Sparse>
#endif

namespace {

constexpr int cg_steps = 40;

using qvbench::Csr;
using qvbench::poisson;
using qvbench::toMatSparse;

// Bytes one unpreconditioned CG iteration must move: the matrix product (values, columns, row
// starts, p read, q written), two inner products (p.q, r.r) and the residual norm of the stopping
// test (r read), and the updates x += a p, r -= a q, p = r + b p (read 2, write 1 each). With
// Jacobi: z = D^-1 r (inverse diagonal and r read, z written), and r.z reads two vectors where
// r.r read one.
double iterationBytes(const Csr& m, bool jacobi) {
  const double nnz = double(m.jcol.size()), n = m.n;
  const double prod = nnz * 12.0 + (n + 1) * 4.0 + 2 * n * 8.0;
  return prod + (2 + 1 + 1) * n * 8.0 + 3 * 3 * n * 8.0 + (jacobi ? (3 + 1) * n * 8.0 : 0.0);
}

double triadBandwidth() {
  static double best = 0.0;
  if (best > 0.0)
    return best;
  const std::size_t n = std::size_t(1) << 24;
  std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 2.0);
  for (int rep = 0; rep < 6; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    double* __restrict pa = a.data();
    const double* __restrict pb = b.data();
    const double* __restrict pc = c.data();
    for (std::size_t i = 0; i < n; ++i)
      pa[i] = pb[i] + 3.0 * pc[i];
    const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(pa[n / 2]);
    best = std::max(best, 24.0 * double(n) / sec);
  }
  return best;
}

void report(benchmark::State& state, const Csr& m, double sec, long long iterations,
            bool jacobi = false) {
  const double per = sec / double(iterations);
  const double bytes = iterationBytes(m, jacobi);
  state.counters["rows"] = m.n;
  state.counters["us_per_iteration"] = per * 1e6;
  state.counters["bytes_per_row"] = bytes / m.n;
  state.counters["triad_fraction"] = bytes / per / triadBandwidth();
  state.counters["over_bound"] = per * triadBandwidth() / bytes;
}

void runQuvera(benchmark::State& state, int dim, bool jacobi) {
  const Csr m = poisson(int(state.range(0)), dim);
  Handle_Matrix_double A(toMatSparse(m));
  Vec_double x(m.n), b(m.n);
  for (int i = 1; i <= m.n; ++i)
    b(i) = 1.0 + 1e-3 * (i % 17);
  Precond_prm jac; // outlives the system's preconditioner, which shares it
  jac.preconditioner = "PrecJacobi";
  LinEqSystemStd plain(*A, x, b);
  LinEqSystemPrec prec(*A, x, b);
  if (jacobi)
    prec.attachOnA(jac);
  LinEqSystem& sys = jacobi ? static_cast<LinEqSystem&>(prec) : plain;
  Handle_LinEqSolver_prm prm(new LinEqSolver_prm());
  prm->solver_classname = "ConjGrad";
  prm->default_criterion = false;
  prm->max_iterations = cg_steps;
  prm->startvector = ZERO_START;
  Handle_LinEqSolver cg(prm->create());
  cg->cast2IterativeSolver()->attach(*new CMRelResidual(1e-300, ORIGINAL_RES, l2, 100));
  cg->solve(sys); // sizes the work vectors once; later solves reuse them
  double sec = 0.0;
  long long its = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    cg->solve(sys);
    sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    its += cg->cast2IterativeSolver()->getItCount();
    benchmark::DoNotOptimize(x.getPtr0());
  }
  report(state, m, sec, its, jacobi);
}

// The same iteration written directly on the arrays (the framework's overhead is the difference).
void runRaw(benchmark::State& state, int dim) {
  const Csr m = poisson(int(state.range(0)), dim);
  const int n = m.n;
  std::vector<double> x(n), b(n), r(n), p(n), q(n);
  for (int i = 0; i < n; ++i)
    b[i] = 1.0 + 1e-3 * ((i + 1) % 17);
  double sec = 0.0;
  long long its = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::fill(x.begin(), x.end(), 0.0);
    r = b;
    p = r;
    double rho = 0.0;
    for (int i = 0; i < n; ++i)
      rho += r[i] * r[i];
    const double base = std::sqrt(rho);
    for (int k = 0; k < cg_steps; ++k) {
      double rr = 0.0;
      for (int i = 0; i < n; ++i)
        rr += r[i] * r[i];
      if (std::sqrt(rr) / base <= 1e-300)
        break;
      qv::csr::prod(n, m.irow.data(), m.jcol.data(), m.a.data(), p.data(), q.data(), false);
      double pq = 0.0;
      for (int i = 0; i < n; ++i)
        pq += p[i] * q[i];
      const double alpha = rho / pq;
      for (int i = 0; i < n; ++i)
        x[i] += alpha * p[i];
      for (int i = 0; i < n; ++i)
        r[i] -= alpha * q[i];
      double rn = 0.0;
      for (int i = 0; i < n; ++i)
        rn += r[i] * r[i];
      const double beta = rn / rho;
      rho = rn;
      for (int i = 0; i < n; ++i)
        p[i] = r[i] + beta * p[i];
      ++its;
    }
    sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(x.data());
  }
  report(state, m, sec, its);
}

#ifdef QV_HAVE_EIGEN
template <class Preconditioner> void runEigen(benchmark::State& state, int dim, bool jacobi) {
  const Csr m = poisson(int(state.range(0)), dim);
  std::vector<Eigen::Triplet<double>> t;
  t.reserve(m.a.size());
  for (int i = 0; i < m.n; ++i)
    for (int k = m.irow[i] - 1; k < m.irow[i + 1] - 1; ++k)
      t.emplace_back(i, m.jcol[k] - 1, m.a[k]);
  Eigen::SparseMatrix<double, Eigen::RowMajor> A(m.n, m.n);
  A.setFromTriplets(t.begin(), t.end());
  Eigen::VectorXd b(m.n), x(m.n);
  for (int i = 0; i < m.n; ++i)
    b[i] = 1.0 + 1e-3 * ((i + 1) % 17);
  Eigen::ConjugateGradient<Eigen::SparseMatrix<double, Eigen::RowMajor>,
                           Eigen::Lower | Eigen::Upper, Preconditioner>
      cg;
  cg.setMaxIterations(cg_steps);
  cg.setTolerance(1e-300);
  cg.compute(A);
  double sec = 0.0;
  long long its = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    x = cg.solve(b);
    sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    its += cg.iterations();
    benchmark::DoNotOptimize(x.data());
  }
  report(state, m, sec, its, jacobi);
}
void BM_EigenCG2D(benchmark::State& s) {
  runEigen<Eigen::IdentityPreconditioner>(s, 2, false);
}
void BM_EigenCG3D(benchmark::State& s) {
  runEigen<Eigen::IdentityPreconditioner>(s, 3, false);
}
void BM_EigenCGJacobi2D(benchmark::State& s) {
  runEigen<Eigen::DiagonalPreconditioner<double>>(s, 2, true);
}
void BM_EigenCGJacobi3D(benchmark::State& s) {
  runEigen<Eigen::DiagonalPreconditioner<double>>(s, 3, true);
}
#endif

void BM_ConjGrad2D(benchmark::State& s) {
  runQuvera(s, 2, false);
}
void BM_ConjGrad3D(benchmark::State& s) {
  runQuvera(s, 3, false);
}
void BM_ConjGradJacobi2D(benchmark::State& s) {
  runQuvera(s, 2, true);
}
void BM_ConjGradJacobi3D(benchmark::State& s) {
  runQuvera(s, 3, true);
}
void BM_RawCG2D(benchmark::State& s) {
  runRaw(s, 2);
}
void BM_RawCG3D(benchmark::State& s) {
  runRaw(s, 3);
}

} // namespace

// 10^4, 10^5 and 10^6 rows.
BENCHMARK(BM_ConjGrad2D)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCG2D)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConjGrad3D)->Arg(22)->Arg(47)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConjGradJacobi2D)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConjGradJacobi3D)->Arg(22)->Arg(47)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCG3D)->Arg(22)->Arg(47)->Arg(100)->Unit(benchmark::kMillisecond);
#ifdef QV_HAVE_EIGEN
BENCHMARK(BM_EigenCG2D)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenCG3D)->Arg(22)->Arg(47)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenCGJacobi2D)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EigenCGJacobi3D)->Arg(22)->Arg(47)->Arg(100)->Unit(benchmark::kMillisecond);
#endif
