// Sparse matrix-vector product on Poisson matrices (2-D 5-point, 3-D 7-point) against a STREAM
// triad measured in the same program. Reports the product's effective memory bandwidth (bytes that
// must cross the memory bus at least once per product) and its fraction of the triad bandwidth.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "PoissonCsr.h"
#include "StreamTriad.h"
#include "la/MatSparse.h"
#include "la/SparseKernels.h"
#include "la/Vec.h"

namespace {

using qvbench::triadBandwidth;

using qvbench::Csr;
using qvbench::poisson;

// Bytes one product must move: values and columns, row starts, x once, y written once.
double prodBytes(const Csr& m) {
  const double nnz = double(m.jcol.size());
  return nnz * (sizeof(double) + sizeof(int)) + (m.n + 1.0) * sizeof(int) +
         2.0 * m.n * sizeof(double);
}

void BM_StreamTriad(benchmark::State& state) {
  const std::size_t n = std::size_t(1) << 24;
  std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 2.0);
  for (auto _ : state) {
    double* __restrict pa = a.data();
    const double* __restrict pb = b.data();
    const double* __restrict pc = c.data();
    for (std::size_t i = 0; i < n; ++i)
      pa[i] = pb[i] + 3.0 * pc[i];
    benchmark::ClobberMemory();
  }
  state.counters["bandwidth"] =
      benchmark::Counter(24.0 * double(n) * double(state.iterations()), benchmark::Counter::kIsRate,
                         benchmark::Counter::kIs1024);
}

void runProd(benchmark::State& state, int dim) {
  const Csr m = poisson(int(state.range(0)), dim);
  std::vector<double> x(m.n), y(m.n);
  for (int i = 0; i < m.n; ++i)
    x[i] = 1.0 + 1e-3 * (i % 17);
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    qv::csr::prod(m.n, m.irow.data(), m.jcol.data(), m.a.data(), x.data(), y.data(), false);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double bytes = prodBytes(m) * double(state.iterations());
  state.counters["rows"] = m.n;
  state.counters["bandwidth"] =
      benchmark::Counter(bytes, benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
  state.counters["triad_fraction"] = bytes / sec / triadBandwidth();
}

// The same product through the matrix interface: one virtual call per product, the kernel inside.
void runMatSparse(benchmark::State& state, int dim) {
  const Csr m = poisson(int(state.range(0)), dim);
  Handle_Matrix_double a(qvbench::toMatSparse(m));
  Vec_double x(m.n), y(m.n);
  for (int i = 1; i <= m.n; ++i)
    x(i) = 1.0 + 1e-3 * (i % 17);
  const Matrix_double& A = *a;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    A.prod(x, y, NOT_TRANSPOSED, false);
    benchmark::DoNotOptimize(y.getPtr0());
    benchmark::ClobberMemory();
  }
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double bytes = prodBytes(m) * double(state.iterations());
  state.counters["rows"] = m.n;
  state.counters["bandwidth"] =
      benchmark::Counter(bytes, benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
  state.counters["triad_fraction"] = bytes / sec / triadBandwidth();
}

void BM_Prod2D5pt(benchmark::State& state) {
  runProd(state, 2);
}
void BM_Prod3D7pt(benchmark::State& state) {
  runProd(state, 3);
}
void BM_MatSparse2D5pt(benchmark::State& state) {
  runMatSparse(state, 2);
}
void BM_MatSparse3D7pt(benchmark::State& state) {
  runMatSparse(state, 3);
}

} // namespace

BENCHMARK(BM_StreamTriad)->Unit(benchmark::kMillisecond)->UseRealTime();
// 10^4, 10^5, 10^6 rows.
BENCHMARK(BM_Prod2D5pt)
    ->Arg(100)
    ->Arg(317)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_Prod3D7pt)->Arg(22)->Arg(47)->Arg(100)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_MatSparse2D5pt)
    ->Arg(100)
    ->Arg(317)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK(BM_MatSparse3D7pt)
    ->Arg(22)
    ->Arg(47)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
