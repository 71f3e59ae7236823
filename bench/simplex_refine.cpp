// Refinement of a triangle level: uniform refinement (every triangle into four) up to 10^6
// child elements, and random marks with closure by newest-vertex bisection; of a tetrahedron
// level: regular division of every tetrahedron into eight up to 10^6 children. Child elements
// per second should stay flat as the grid grows: the neighbour search, the marking and the
// subdivision are linear, with no search per element.
#include <benchmark/benchmark.h>

#include <random>

#include "fem/GridFE.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"

namespace {

// The unit square in n by n cells of two triangles each, inner nodes moved a little.
void square(GridFE& g, int n) {
  simplextest::triangles(g, n, n, 0.2, 5);
}

// Each iteration refines a fresh level (neighbours, renumbering, marking and subdivision are
// timed; making the level from the grid is not).
template <class Refine> void run(benchmark::State& state, Refine refine, int nsd = 2) {
  GridFE g;
  if (nsd == 2)
    square(g, static_cast<int>(state.range(0)));
  else
    simplextest::tetrahedra(g, static_cast<int>(state.range(0)), 0.15, 5);
  long children = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Handle_MLGridFEAdT level(new MLGridFEAdT(g));
    state.ResumeTiming();
    Handle_MLGridFEAdT child(refine(*level));
    children = child->getNoElms();
    benchmark::DoNotOptimize(children);
    state.PauseTiming();
    child.detach();
    level.detach();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * children);
  state.SetComplexityN(children);
  state.counters["child_elements"] = static_cast<double>(children);
}

void BM_UniformRefine2D(benchmark::State& state) {
  run(state, [](MLGridFEAdT& l) { return l.refineUniformly(3, false); });
}
// 2 n^2 coarse triangles: n = 354 gives 10^6 children.
BENCHMARK(BM_UniformRefine2D)
    ->Arg(44)
    ->Arg(88)
    ->Arg(177)
    ->Arg(354)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_RandomMarkRefine2D(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  VecSimple_int flags(2 * n * n);
  std::mt19937 rng(3);
  for (int e = 1; e <= flags.size(); ++e)
    flags(e) = rng() % 5 == 0;
  run(state, [&flags](MLGridFEAdT& l) { return l.refine(flags, 1); });
}
BENCHMARK(BM_RandomMarkRefine2D)
    ->Arg(88)
    ->Arg(177)
    ->Arg(354)
    ->Arg(708)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_UniformRefine3D(benchmark::State& state) {
  run(
      state, [](MLGridFEAdT& l) { return l.refineUniformly(6, true); }, 3);
}
// 6 n^3 coarse tetrahedra: n = 28 gives 1.05 10^6 children.
BENCHMARK(BM_UniformRefine3D)
    ->Arg(7)
    ->Arg(14)
    ->Arg(28)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
