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

#include "AmgRoutine.h"
#include "HyprePcg.h"

namespace {

struct Case {
  int k, dim;
};
const Case cases[] = {{100, 2}, {316, 2}, {1000, 2}, {22, 3}, {46, 3}, {100, 3}};

// The Laplacian with the right-hand side 1.
struct Poisson : qvbench::AmgRoutine {
  Poisson(int k, int d)
      : AmgRoutine(qvbench::poisson(k, d), d,
                   std::vector<double>(std::size_t(d == 3 ? k * k * k : k * k), 1.0)) {}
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
  qvbench::HyprePcg h(p.n, p.ia0.data(), p.ja0.data(), p.a0.data(), p.f0.data());
  int iterations = 0;
  for (auto _ : state) {
    double setup = 0, solve = 0;
    iterations = h.solve(1e-8, c.dim == 2 ? 0.25 : 0.5, setup, solve);
    state.SetIterationTime(setup + solve);
  }
  label(state, c, p.n);
  state.counters["iterations"] = iterations;
}
BENCHMARK(BM_HyprePcg)->DenseRange(0, 5)->UseManualTime()->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_AmgSetup)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmgVCycle)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmgSolve)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

} // namespace
