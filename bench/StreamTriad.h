// The STREAM triad a = b + s*c measured in the benchmark program itself, as the memory bandwidth
// that memory-bound kernels are compared with.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace qvbench {

// Best of several sweeps over arrays far larger than the caches, in bytes/s counted the STREAM way
// (24 bytes per index).
inline double triadBandwidth() {
  static double best = 0.0;
  if (best > 0.0)
    return best;
  const std::size_t n = std::size_t(1) << 24;
  std::vector<double> a(n, 0.0), b(n, 1.0), c(n, 2.0);
  const double s = 3.0;
  for (int rep = 0; rep < 8; ++rep) {
    auto t0 = std::chrono::steady_clock::now();
    double* __restrict pa = a.data();
    const double* __restrict pb = b.data();
    const double* __restrict pc = c.data();
    for (std::size_t i = 0; i < n; ++i)
      pa[i] = pb[i] + s * pc[i];
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(pa[n / 2]);
    const double sec = std::chrono::duration<double>(t1 - t0).count();
    best = std::max(best, 24.0 * double(n) / sec);
  }
  return best;
}

// Rate and triad fraction counters of a kernel that moved `bytes` per iteration.
inline void bandwidthCounters(benchmark::State& state, double bytesPerIteration, double seconds) {
  const double bytes = bytesPerIteration * double(state.iterations());
  state.counters["bandwidth"] =
      benchmark::Counter(bytes, benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
  state.counters["triad_fraction"] = bytes / seconds / triadBandwidth();
}

} // namespace qvbench
