// The accessors that sit inside assembly loops: point-vector arithmetic of length 3, small-matrix
// products, dense one-based matrix access against a raw array, and the sorts against std::sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "templates/MatSimple.h"
#include "templates/Ptm.h"
#include "templates/Ptv.h"
#include "templates/VecSort.h"

namespace {

// A gradient-like update per quadrature point: x += a * g, then a dot product.
void BM_PtvAxpyDot3(benchmark::State& state) {
  Ptv0ddouble x(0.1, 0.2, 0.3), g(1.0, -1.0, 0.5);
  double s = 0;
  for (auto _ : state) {
    for (int q = 0; q < 1000; ++q) {
      // x is never reset, so every pass works on new values. x.g starts at 0.1 - 0.2 + 0.15 = 0.05
      // and grows by 1e-3 * 2.25 per pass, making the first term added to s 0.05225.
      x.add(1e-3, g);
      s += x.inner(g);
    }
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PtvAxpyDot3);

void BM_PtmQuadraticForm3(benchmark::State& state) {
  Ptm_double A;
  A.redim(3, 3);
  A = 2.0;
  // Both mirrored entries are set so that A stays symmetric.
  A(1, 2) = A(2, 1) = 0.5;
  const Ptv0ddouble x(1.0, 2.0, 3.0);
  double s = 0;
  for (auto _ : state) {
    for (int q = 0; q < 1000; ++q)
      s += A.prod(x, x);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PtmQuadraticForm3);

// Sum of a 200 x 200 matrix through operator()(i, j) and through a plain array.
void BM_MatSimpleAccess(benchmark::State& state) {
  const int m = 200;
  MatSimple_double A(m, m);
  A.fill(1.0);
  for (auto _ : state) {
    // s starts afresh in each iteration, and DoNotOptimize below keeps the compiler from dropping
    // the otherwise unused sum.
    double s = 0;
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j)
        s += A(i, j);
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * m * m);
}
BENCHMARK(BM_MatSimpleAccess);

void BM_RawArrayAccess(benchmark::State& state) {
  const int m = 200;
  std::vector<double> a(m * m, 1.0);
  for (auto _ : state) {
    double s = 0;
    // Same row-by-row order as the one-based loop above: entry (i + 1, j + 1) there is a[i * m +
    // j] here, ending at 199 * 200 + 199 = 39999.
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        s += a[i * m + j];
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * m * m);
}
BENCHMARK(BM_RawArrayAccess);

std::vector<int> randomInts(int n) {
  // The fixed seed gives all three sorts identical input for a given n. Values lie in 0..99999, so
  // repeats are to be expected at n = 100000.
  std::mt19937 gen(1);
  std::vector<int> v(n);
  for (int& x : v)
    x = int(gen() % 100000);
  return v;
}

void BM_VecSortQuicksort(benchmark::State& state) {
  const std::vector<int> data = randomInts(int(state.range(0)));
  VecSort_int v(int(data.size()));
  for (auto _ : state) {
    // Restores the unsorted order; without it every iteration after the first would sort sorted
    // data. The copy is timed, but equally so in all three sort benchmarks.
    std::copy(data.begin(), data.end(), v.getPtr0());
    v.quicksort();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VecSortQuicksort)->Arg(1000)->Arg(100000);

void BM_VecSortHeapsort(benchmark::State& state) {
  const std::vector<int> data = randomInts(int(state.range(0)));
  VecSort_int v(int(data.size()));
  for (auto _ : state) {
    // v was sized from data, so the copy fits and no allocation is timed.
    std::copy(data.begin(), data.end(), v.getPtr0());
    v.heapsort();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VecSortHeapsort)->Arg(1000)->Arg(100000);

void BM_StdSort(benchmark::State& state) {
  const std::vector<int> data = randomInts(int(state.range(0)));
  std::vector<int> v(data.size());
  for (auto _ : state) {
    // Keeps the same copy inside the timing, so that the rates compare directly with the two
    // VecSort runs.
    std::copy(data.begin(), data.end(), v.begin());
    std::sort(v.begin(), v.end());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdSort)->Arg(1000)->Arg(100000);

} // namespace
