// Geometric multigrid on Poisson's equation: the toolbox MGtools on linear triangles (2-D, a
// coarse grid of 4 x 4 boxes, each level halving every edge: up to 1.05e6 unknowns) or
// tetrahedra (3-D, 2 x 2 x 2 boxes, each level bisecting every tetrahedron twice: up to 5.4e5
// unknowns) on 3 to 9 levels, from zero to the relative residual 1e-8, Gaussian elimination on
// the coarsest level. Two ways of using it: as the solver (MLIter), V cycles with one
// over-relaxed Gauss-Seidel sweep (SOR, relaxation 1.15: one cycle fewer than relaxation 1 on
// triangles, up to four fewer on tetrahedra) before and after, stopping on the recomputed
// residual b - Ax; and as the preconditioner of CG (PrecML), a symmetric V cycle with one SSOR
// sweep (relaxation 1) before and after, stopping on CG's own residual as BoomerAMG-PCG below
// does. Reported apart: the grid hierarchy, the setup (numberings, projections, matrices,
// assembly on every level) and the solve, with iterations, solve time per unknown, the relative
// residual b - Ax reached (computed after the timing) and the page faults of the solve. Beside
// it, on the finest matrix of the same hierarchy to the same residual: the library's algebraic
// multigrid routine and (when built with hypre) BoomerAMG-preconditioned CG. The tests'
// simulator brings the tests' helpers, which name their fixture folder.
#define QV_TEST_DATA_DIR ""
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <sys/resource.h>
#include <utility>
#include <vector>

#include "AmgRoutine.h"
#include "HyprePcg.h"
#include "PoissonCsr.h"
#include "la/MatSparse.h"
#include "la/SparseDS.h"
#include "la/Vec.h"
#include "multilevel/initQvMultilevel.h"
#include "multilevel/udc/PoissonMG.h"

namespace {

using clock_type = std::chrono::steady_clock;
double since(clock_type::time_point t0) {
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Page faults of this process so far (first touches of fresh memory: costly on large runs).
long pageFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt + u.ru_majflt;
}

// best := t when t is faster (a first time always is).
void keepFastest(double& best, double t) {
  best = best == 0 || t < best ? t : best;
}

mltest::PoissonMGOptions options(const benchmark::State& state) {
  static bool started = false;
  if (!started) {
    init_multilevel(0, nullptr, true);
    started = true;
  }
  mltest::PoissonMGOptions o;
  o.levels = int(state.range(0));
  o.dim = int(state.range(1));
  o.cells = o.dim == 3 ? 2 : 4;
  o.tol = 1e-8;
  return o;
}

// variant 0: MLIter with over-relaxed Gauss-Seidel sweeps; 1: ConjGrad preconditioned by PrecML
// with SSOR sweeps (a symmetric cycle), stopping on CG's residual.
void configure(mltest::PoissonMGOptions& o, bool cg) {
  o.solver = cg ? "ConjGrad" : "MLIter";
  o.prec = cg ? "PrecML" : "PrecNone";
  o.smoother = cg ? "SSOR" : "SOR";
  o.relaxation = cg ? "1.0" : "1.15";
  o.monitor = cg ? "CMRelResidual" : "CMRelTrueResidual";
}

// |b - Ax| / |b| of the finest system.
double relativeResidual(mltest::PoissonMG& p) {
  const MatSparse_double& A = *p.lineq.A().cast2MatSparse_double();
  const Vec_double& b = *p.lineq.b().cast2Vec_double();
  Vec_double r(b.size());
  A.residual(p.u, b, r);
  return r.norm(l2) / b.norm(l2);
}

// range(2): the variant of configure().
void BM_Multigrid(benchmark::State& state) {
  mltest::PoissonMGOptions o = options(state);
  const bool cg = state.range(2) == 1;
  configure(o, cg);
  double grids = 0, setup = 0, solve = 0, residual = 0;
  long solveFaults = 0;
  int iterations = 0, unknowns = 0;
  bool converged = true;
  for (auto _ : state) {
    auto t0 = clock_type::now();
    mltest::PoissonMG p(o, false);
    p.record = false;
    grids = since(t0);
    t0 = clock_type::now();
    p.initStructure();
    p.mg->makeSystemMl(false);
    setup = since(t0);
    t0 = clock_type::now();
    const long faults = pageFaults();
    converged = p.lineq.solve(true) && converged;
    solve = since(t0);
    solveFaults = pageFaults() - faults;
    state.SetIterationTime(solve);
    iterations = p.iterations();
    unknowns = p.u.size();
    residual = relativeResidual(p);
  }
  state.SetLabel(cg ? "CG+PrecML" : "MLIter");
  state.counters["unknowns"] = unknowns;
  state.counters["iterations"] = iterations;
  state.counters["converged"] = converged;
  state.counters["grids_s"] = grids;
  state.counters["setup_s"] = setup;
  state.counters["solve_s"] = solve;
  state.counters["solve_us_per_kunknown"] = 1e9 * solve / unknowns;
  state.counters["rel_residual"] = residual;
  state.counters["solve_page_faults"] = double(solveFaults);
}

// The solve alone, repeated on one assembled hierarchy (the first solve is not timed: it
// factorizes the coarsest matrix): each repetition starts from zero. Reports the fastest
// repetition (a shared machine only ever slows a run down), as the time of one solve and of
// one cycle (MLIter) or one preconditioned iteration (CG+PrecML).
void BM_MultigridSolve(benchmark::State& state) {
  mltest::PoissonMGOptions o = options(state);
  const bool cg = state.range(2) == 1;
  configure(o, cg);
  mltest::PoissonMG p(o);
  p.record = false;
  p.mg->makeSystemMl(false);
  bool converged = p.lineq.solve(true);
  int iterations = 0;
  double fastest = 0;
  for (auto _ : state) {
    p.u.fill(0.0);
    const auto t0 = clock_type::now();
    converged = p.lineq.solve(true) && converged;
    const double solve = since(t0);
    state.SetIterationTime(solve);
    keepFastest(fastest, solve);
    iterations = p.iterations();
  }
  state.SetLabel(cg ? "CG+PrecML" : "MLIter");
  state.counters["unknowns"] = p.u.size();
  state.counters["iterations"] = iterations;
  state.counters["converged"] = converged;
  state.counters["solve_s"] = fastest;
  state.counters["ms_per_iteration"] = 1e3 * fastest / iterations;
  state.counters["rel_residual"] = relativeResidual(p);
}

// The finest matrix and right-hand side of the hierarchy, one-based compressed rows.
qvbench::Csr finestMatrix(const mltest::PoissonMGOptions& o, std::vector<double>& b) {
  mltest::PoissonMG p(o);
  p.record = false;
  p.mg->makeSystemMl(false);
  const MatSparse_double& A = *p.lineq.A().cast2MatSparse_double();
  const SparseDS& s = A.pattern();
  qvbench::Csr m;
  m.n = A.getNoRows();
  m.irow.assign(s.getIrowPtr0(), s.getIrowPtr0() + m.n + 1);
  m.jcol.assign(s.getJcolPtr0(), s.getJcolPtr0() + s.getNoNonzeroes());
  m.a.resize(std::size_t(s.getNoNonzeroes()));
  for (int k = 1; k <= s.getNoNonzeroes(); ++k)
    m.a[std::size_t(k - 1)] = A(k);
  const Vec_double& bv = *p.lineq.b().cast2Vec_double();
  b.resize(std::size_t(m.n));
  for (int i = 1; i <= m.n; ++i)
    b[std::size_t(i - 1)] = bv(i);
  return m;
}

double norm2(const std::vector<double>& v) {
  double s = 0;
  for (double x : v)
    s += x * x;
  return std::sqrt(s);
}

// The peers run setup and solve three times; the fastest setup and solve are reported, as the
// repeated multigrid solves report theirs.

// The library's algebraic multigrid routine: setup, then cycles to the same residual.
void BM_LibraryAmg(benchmark::State& state) {
  const mltest::PoissonMGOptions o = options(state);
  std::vector<double> b;
  qvbench::Csr m = finestMatrix(o, b); // fills b: before b is copied into the routine
  qvbench::AmgRoutine r(std::move(m), o.dim, b);
  const double eps = 1e-8 * norm2(b);
  double setup = 0, solve = 0;
  for (auto _ : state) {
    r.load();
    auto t0 = clock_type::now();
    r.call(4, 1010, 0.0);
    const double s = since(t0);
    t0 = clock_type::now();
    r.call(2, 10299, eps);
    const double t = since(t0);
    state.SetIterationTime(s + t);
    keepFastest(setup, s);
    keepFastest(solve, t);
  }
  state.SetLabel("AMG1R5");
  state.counters["unknowns"] = r.n;
  state.counters["cycles"] = qv::amg::state().ncyc0;
  state.counters["rel_residual"] = r.residual() / norm2(b);
  state.counters["setup_s"] = setup;
  state.counters["solve_s"] = solve;
}

#ifdef QV_HAVE_HYPRE
void BM_HyprePcg(benchmark::State& state) {
  const mltest::PoissonMGOptions o = options(state);
  std::vector<double> b;
  const qvbench::Csr m = finestMatrix(o, b);
  qvbench::HyprePcg h(m.n, m.irow.data(), m.jcol.data(), m.a.data(), b.data());
  double setup = 0, solve = 0;
  int iterations = 0;
  for (auto _ : state) {
    double s = 0, t = 0;
    iterations = h.solve(1e-8, o.dim == 2 ? 0.25 : 0.5, s, t);
    state.SetIterationTime(s + t);
    keepFastest(setup, s);
    keepFastest(solve, t);
  }
  state.SetLabel("BoomerAMG-PCG");
  state.counters["unknowns"] = m.n;
  state.counters["iterations"] = iterations;
  state.counters["setup_s"] = setup;
  state.counters["solve_s"] = solve;
}
#endif

// {levels, dim, variant}.
void multigridCases(benchmark::internal::Benchmark* b) {
  for (int dim : {2, 3})
    for (int variant : {0, 1})
      for (int levels = 3; levels <= 9; ++levels)
        b->Args({levels, dim, variant});
}
// The finest levels of each dimension for the peers.
void peerCases(benchmark::internal::Benchmark* b) {
  for (int levels : {7, 8, 9})
    b->Args({levels, 2});
  for (int levels : {7, 8, 9})
    b->Args({levels, 3});
}

BENCHMARK(BM_Multigrid)
    ->Apply(multigridCases)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultigridSolve)
    ->Apply(multigridCases)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryAmg)
    ->Apply(peerCases)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
#ifdef QV_HAVE_HYPRE
BENCHMARK(BM_HyprePcg)
    ->Apply(peerCases)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace
