// Band matrix kernels on a million rows: the triangular solve with LU factors and the SOR sweep,
// plain and transposed, through the matrix interface, against the STREAM triad measured in the
// same program and a plain banded product loop as the reference of what one pass over the band
// costs. Bytes counted: the stored band once, x read and written once, b read once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "StreamTriad.h"
#include "la/FactStrategy.h"
#include "la/MatBand.h"
#include "la/Vec.h"

namespace {

constexpr int rows = 1000000;

// A diagonally dominant band matrix of bandwidth b in nonsymmetric storage.
MatBand_double bandMatrix(int b) {
  MatBand_double A(rows, b);
  const int w = A.getStoredWidth();
  for (int i = 1; i <= rows; ++i)
    for (int k = 1; k <= w; ++k)
      A(i, k) = k == b ? 2.0 * b : -0.5 - 1e-3 * ((i + k) % 7);
  return A;
}

double passBytes(int w) {
  return double(rows) * (w + 3) * sizeof(double);
}

template <class F> void timed(benchmark::State& state, int w, F&& kernel) {
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    kernel();
    benchmark::ClobberMemory();
  }
  const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  qvbench::bandwidthCounters(state, passBytes(w), sec);
}

void BM_BandSolve(benchmark::State& state) {
  MatBand_double A = bandMatrix(int(state.range(0)));
  FactStrategy s;
  A.factorize(s);
  Vec_double b(rows), x(rows);
  b.fill(1.0);
  timed(state, A.getStoredWidth(), [&] { A.forwBack(b, x); });
}

void BM_BandSOR(benchmark::State& state) {
  const MatBand_double A = bandMatrix(int(state.range(0)));
  Vec_double b(rows), x(rows);
  b.fill(1.0);
  x.fill(0.0);
  const TransposeMode t = state.range(1) ? TRANSPOSED : NOT_TRANSPOSED;
  timed(state, A.getStoredWidth(), [&] { A.SOR1it(x, x, b, 1.2, t); });
}

// Reference: a plain row-by-row banded product on the same storage, written inline.
void BM_PlainBandProduct(benchmark::State& state) {
  const int b = int(state.range(0));
  const MatBand_double A = bandMatrix(b);
  const int w = A.getStoredWidth();
  std::vector<double> x(rows + 2 * b, 1.0), y(rows);
  const double* a = &A(1, 1);
  timed(state, w, [&] {
    for (int i = 0; i < rows; ++i) {
      const double* row = a + std::size_t(i) * w;
      const double* xi = x.data() + i; // x padded so that the corner slots read zeros' partners
      double s = 0.0;
      for (int k = 0; k < w; ++k)
        s += row[k] * xi[k];
      y[std::size_t(i)] = s;
    }
    benchmark::DoNotOptimize(y.data());
  });
}

} // namespace

BENCHMARK(BM_BandSolve)->Arg(2)->Arg(5)->Arg(17)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BandSOR)
    ->ArgsProduct({{2, 5, 17}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PlainBandProduct)
    ->Arg(2)
    ->Arg(5)
    ->Arg(17)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
