// Locating points in an unstructured triangle grid: the lattice cover (one cell's elements per
// point) against a pass over all elements, for growing grids; and the cost of building the
// cover, which grows linearly with the number of elements.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bt/Errors.h"
#include "fem/GridFE.h"
#include "fem/NeighborFE.h"
#include "fem/SimplexGridUtil.h"

namespace {

// The unit square cut into n by n cells of two triangles each, inner nodes moved a little.
void triangles(GridFE& g, int n) {
  simplextest::triangles(g, n, n, 0.2, 5);
}

std::vector<Ptv0ddouble> points(int count) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Ptv0ddouble> p(static_cast<size_t>(count), Ptv0ddouble(2));
  for (auto& x : p) {
    x(1) = u(rng);
    x(2) = u(rng);
  }
  return p;
}

void search(benchmark::State& state, bool smart) {
  GridFE g;
  triangles(g, static_cast<int>(state.range(0)));
  const std::vector<Ptv0ddouble> p = points(256);
  const bool saved = GridFE::smart_pt_search;
  GridFE::smart_pt_search = smart;
  int e = 0;
  Ptv0ddouble loc;
  size_t k = 0;
  g.findElmAndLocPt(p[0], e, loc); // builds the cover outside the timing
  for (auto _ : state) {
    g.findElmAndLocPt(p[k++ % p.size()], e, loc);
    benchmark::DoNotOptimize(e);
  }
  GridFE::smart_pt_search = saved;
  state.counters["elements"] = g.getNoElms();
}

void BM_CoverSearch(benchmark::State& state) {
  search(state, true);
}
void BM_LinearScan(benchmark::State& state) {
  search(state, false);
}
BENCHMARK(BM_CoverSearch)->RangeMultiplier(4)->Range(8, 512);
BENCHMARK(BM_LinearScan)->RangeMultiplier(4)->Range(8, 128);

// Building the cover: the time per element stays flat as the grid grows.
void BM_BuildCover(benchmark::State& state) {
  GridFE g;
  triangles(g, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    g.additionalInfo().forceInit();
    g.additionalInfo().provideCoverAndConnection(g);
  }
  state.SetItemsProcessed(state.iterations() * g.getNoElms());
}
BENCHMARK(BM_BuildCover)->RangeMultiplier(4)->Range(8, 512);

// Building the neighbour tables: likewise linear in the grid size. A rebuild of the grid's
// tables reuses their storage; a first build (a new table object each time) also pays for
// touching new memory, which is what a run sees once per grid. Half a second at least, so that
// the large grids are measured over more than one (first) build too.
void BM_BuildNeighbours(benchmark::State& state) {
  GridFE g;
  triangles(g, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    g.additionalInfo().forceInit();
    g.additionalInfo().initNeighbor(g);
  }
  state.SetItemsProcessed(state.iterations() * g.getNoElms());
}
BENCHMARK(BM_BuildNeighbours)->RangeMultiplier(4)->Range(8, 512)->MinTime(0.5);

void BM_FirstNeighbourBuild(benchmark::State& state) {
  GridFE g;
  triangles(g, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    NeighborFE tables;
    tables.init(g);
    benchmark::DoNotOptimize(tables.e2e().getPtr());
  }
  state.SetItemsProcessed(state.iterations() * g.getNoElms());
}
BENCHMARK(BM_FirstNeighbourBuild)->RangeMultiplier(4)->Range(8, 512)->MinTime(0.5);

} // namespace
