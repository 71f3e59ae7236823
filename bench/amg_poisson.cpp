// Algebraic multigrid on 2-D 5-point and 3-D 7-point Poisson matrices from 10^4 to 10^6
// unknowns: setup time, time per V-cycle, convergence factor per cycle, operator and grid
// complexity, and setup plus solve to the relative residual 1e-8; side by side with hypre's
// BoomerAMG as the preconditioner of CG on the same matrix to the same residual (when built with
// it). Messages of the routine go to the file fort.99 of the working directory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "PoissonCsr.h"
#include "la/MatSparse.h"
#include "la/amg/Amg1r5.h"
#include "la/amg/AmgModule.h"

#ifdef QV_HAVE_HYPRE
#include <HYPRE.h>
#include <HYPRE_krylov.h>
#include <HYPRE_parcsr_ls.h>
#include <mpi.h>
#endif

namespace {

struct Case {
  int k, dim;
};
const Case cases[] = {{100, 2}, {316, 2}, {1000, 2}, {22, 3}, {46, 3}, {100, 3}};

// The Laplacian in compressed rows, diagonal first, with the routine's array lengths.
struct Poisson {
  int n = 0, dim = 2;
  std::vector<double> a0, f0;
  std::vector<int> ia0, ja0;
  std::vector<double> a, u, f;
  std::vector<int> ia, ja, ig;
  int nda = 0, ndia = 0, ndja = 0, ndu = 0, ndf = 0, ndig = 0;

  Poisson(int k, int d) : dim(d) {
    qvbench::Csr m = qvbench::poisson(k, d);
    n = m.n;
    ia0 = std::move(m.irow);
    ja0 = std::move(m.jcol);
    a0 = std::move(m.a);
    MatSparse_double::ReorderRowsDiag(n, ia0.data(), ja0.data(), a0.data());
    f0.assign(std::size_t(n), 1.0);
    const int s = d == 3 ? 2 : 1, nnz = int(a0.size());
    nda = ndja = s * (5 * n + 3 * nnz);
    ndia = int(2.2 * s * n) + 1;
    ndu = ndf = int(2.2 * s * n);
    ndig = n + int((d == 3 ? 11.8 : 5.4) * n);
    a.resize(std::size_t(nda));
    ja.resize(std::size_t(ndja));
    ia.resize(std::size_t(ndia));
    u.resize(std::size_t(ndu));
    f.resize(std::size_t(ndf));
    ig.resize(std::size_t(ndig));
  }
  void load() {
    std::copy(a0.begin(), a0.end(), a.begin());
    std::copy(ja0.begin(), ja0.end(), ja.begin());
    std::copy(ia0.begin(), ia0.end(), ia.begin());
    std::copy(f0.begin(), f0.end(), f.begin());
    std::fill(u.begin(), u.begin() + n, 0.0);
  }
  // iswtch 4: setup and cycles, 2: cycles from U; ncyc as the routine reads it.
  int call(int iswtch, int ncyc, double eps, int iverb = 10) {
    int matrix = 12, iunits = 11299, levelx = 25, istart = 11, iadapt = 27, nreldn = 1131;
    int nsolco = 110, nrelup = 1131, nwt = 2, ntrunc = 0, ierror = 0;
    double ecg1 = 0.0, ecg2 = dim == 2 ? 0.25 : 0.125, ewt2 = 0.35;
    amg1r5_(a.data(), ia.data(), ja.data(), u.data(), f.data(), ig.data(), &nda, &ndia, &ndja, &ndu,
            &ndf, &ndig, &n, &matrix, &iswtch, &iverb, &iunits, &levelx, &istart, &ncyc, &eps,
            &iadapt, &nreldn, &nsolco, &nrelup, &ecg1, &ecg2, &ewt2, &nwt, &ntrunc, &ierror);
    return ierror;
  }
  double complexityA() const {
    const auto& st = qv::amg::state();
    double all = 0.0;
    for (int l = 1; l <= st.levels; ++l)
      all += ig[std::size_t(st.iminw[l] - 1)] - ia[std::size_t(st.imin[l] - 1)];
    return all / double(a0.size());
  }
};

void label(benchmark::State& state, const Case& c, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%dD n=%d", c.dim, n);
  state.SetLabel(buf);
}

void BM_AmgSetup(benchmark::State& state) {
  const Case c = cases[state.range(0)];
  Poisson p(c.k, c.dim);
  for (auto _ : state) {
    state.PauseTiming();
    p.load();
    state.ResumeTiming();
    p.call(4, 1010, 0.0); // setup, no cycle
  }
  label(state, c, p.n);
  state.counters["levels"] = qv::amg::state().levels;
  state.counters["A_complexity"] = p.complexityA();
  state.counters["O_complexity"] = double(qv::amg::state().imax[qv::amg::state().levels]) / p.n;
}

// One V-cycle; the convergence factor per cycle over ten cycles from a zero start.
void BM_AmgVCycle(benchmark::State& state) {
  const Case c = cases[state.range(0)];
  Poisson p(c.k, c.dim);
  p.load();
  p.call(4, 10110, 0.0, 11);
  const auto& st = qv::amg::state();
  const double factor = std::pow(st.res / st.res0, 1.0 / st.ncyc0);
  for (auto _ : state)
    p.call(2, 10101, 0.0);
  label(state, c, p.n);
  state.counters["conv_factor"] = factor;
}

// Setup plus cycles until ||f - A u|| < 1e-8 ||f|| from u = 0.
void BM_AmgSolve(benchmark::State& state) {
  const Case c = cases[state.range(0)];
  Poisson p(c.k, c.dim);
  const double eps = 1e-8 * std::sqrt(double(p.n));
  for (auto _ : state) {
    state.PauseTiming();
    p.load();
    state.ResumeTiming();
    p.call(4, 10299, eps);
  }
  label(state, c, p.n);
  state.counters["cycles"] = qv::amg::state().ncyc0;
}

#ifdef QV_HAVE_HYPRE
// BoomerAMG (one V-cycle, symmetric Gauss-Seidel) as the preconditioner of CG on the same matrix
// to the same relative residual; setup and solve timed together.
void BM_HyprePcg(benchmark::State& state) {
  const Case c = cases[state.range(0)];
  Poisson p(c.k, c.dim);
  HYPRE_IJMatrix A;
  HYPRE_IJMatrixCreate(MPI_COMM_WORLD, 0, p.n - 1, 0, p.n - 1, &A);
  HYPRE_IJMatrixSetObjectType(A, HYPRE_PARCSR);
  HYPRE_IJMatrixInitialize(A);
  std::vector<int> cols;
  std::vector<double> vals;
  for (int i = 0; i < p.n; ++i) {
    int nc = p.ia0[std::size_t(i) + 1] - p.ia0[std::size_t(i)], row = i;
    cols.clear();
    vals.clear();
    for (int q = p.ia0[std::size_t(i)] - 1; q < p.ia0[std::size_t(i) + 1] - 1; ++q) {
      cols.push_back(p.ja0[std::size_t(q)] - 1);
      vals.push_back(p.a0[std::size_t(q)]);
    }
    HYPRE_IJMatrixSetValues(A, 1, &nc, &row, cols.data(), vals.data());
  }
  HYPRE_IJMatrixAssemble(A);
  HYPRE_ParCSRMatrix parA;
  HYPRE_IJMatrixGetObject(A, reinterpret_cast<void**>(&parA));
  HYPRE_IJVector b, x;
  std::vector<int> rows(std::size_t(p.n));
  for (int i = 0; i < p.n; ++i)
    rows[std::size_t(i)] = i;
  std::vector<double> zero(std::size_t(p.n), 0.0);
  for (HYPRE_IJVector* v : {&b, &x}) {
    HYPRE_IJVectorCreate(MPI_COMM_WORLD, 0, p.n - 1, v);
    HYPRE_IJVectorSetObjectType(*v, HYPRE_PARCSR);
    HYPRE_IJVectorInitialize(*v);
  }
  HYPRE_IJVectorSetValues(b, p.n, rows.data(), p.f0.data());
  HYPRE_IJVectorAssemble(b);
  HYPRE_ParVector parb, parx;
  HYPRE_IJVectorGetObject(b, reinterpret_cast<void**>(&parb));
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    HYPRE_IJVectorSetValues(x, p.n, rows.data(), zero.data());
    HYPRE_IJVectorAssemble(x);
    HYPRE_IJVectorGetObject(x, reinterpret_cast<void**>(&parx));
    HYPRE_Solver solver, precond;
    HYPRE_ParCSRPCGCreate(MPI_COMM_WORLD, &solver);
    HYPRE_PCGSetMaxIter(solver, 200);
    HYPRE_PCGSetTol(solver, 1e-8);
    HYPRE_PCGSetTwoNorm(solver, 1);
    HYPRE_BoomerAMGCreate(&precond);
    HYPRE_BoomerAMGSetPrintLevel(precond, 0);
    HYPRE_BoomerAMGSetRelaxType(precond, 6);
    HYPRE_BoomerAMGSetNumSweeps(precond, 1);
    HYPRE_BoomerAMGSetStrongThreshold(precond, c.dim == 2 ? 0.25 : 0.5);
    HYPRE_BoomerAMGSetTol(precond, 0.0);
    HYPRE_BoomerAMGSetMaxIter(precond, 1);
    HYPRE_PCGSetPrecond(solver, reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSolve),
                        reinterpret_cast<HYPRE_PtrToSolverFcn>(HYPRE_BoomerAMGSetup), precond);
    state.ResumeTiming();
    HYPRE_ParCSRPCGSetup(solver, parA, parb, parx);
    HYPRE_ParCSRPCGSolve(solver, parA, parb, parx);
    state.PauseTiming();
    HYPRE_PCGGetNumIterations(solver, &iterations);
    HYPRE_BoomerAMGDestroy(precond);
    HYPRE_ParCSRPCGDestroy(solver);
    state.ResumeTiming();
  }
  label(state, c, p.n);
  state.counters["iterations"] = iterations;
  HYPRE_IJVectorDestroy(b);
  HYPRE_IJVectorDestroy(x);
  HYPRE_IJMatrixDestroy(A);
}
BENCHMARK(BM_HyprePcg)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

struct MpiSession {
  MpiSession() {
    int argc = 0;
    char** argv = nullptr;
    MPI_Init(&argc, &argv);
    HYPRE_Init();
  }
  ~MpiSession() {
    HYPRE_Finalize();
    MPI_Finalize();
  }
} mpiSession;
#endif

BENCHMARK(BM_AmgSetup)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmgVCycle)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmgSolve)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
