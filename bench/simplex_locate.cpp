// Point location through a simplex hierarchy: 10^5 random points located on the finest of five
// levels by a scan of the coarsest level and a descent through the children, beside a scan of
// every element of the finest level on a small hierarchy. Time per point should hardly grow with
// the finest level's size for the descent, and grow linearly with it for the scan.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "fem/GridFE.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"

namespace {

constexpr int noPoints = 100000;

std::vector<Ptv0ddouble> randomPoints(int nsd, int count) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<Ptv0ddouble> p(static_cast<size_t>(count), Ptv0ddouble(nsd));
  for (auto& x : p)
    for (int d = 1; d <= nsd; ++d)
      x(d) = u(rng);
  return p;
}

// Five levels over a coarse grid of n cells per side (triangles in 2-D, tetrahedra in 3-D).
struct Hierarchy {
  std::vector<Handle_MLGridFEAdT> levels;
  Hierarchy(int nsd, int n) {
    GridFE g;
    if (nsd == 2)
      simplextest::triangles(g, n, n, 0.2, 5);
    else
      simplextest::tetrahedra(g, n, 0.15, 5);
    levels.emplace_back(new MLGridFEAdT(g));
    for (int l = 2; l <= 5; ++l)
      levels.emplace_back(levels.back()->refineUniformly(nsd == 2 ? 3 : 6, true));
  }
  MLGridFEAdT& finest() { return *levels.back(); }
};

void locate(benchmark::State& state, int nsd, bool descent) {
  Hierarchy h(nsd, static_cast<int>(state.range(0)));
  MLGridFEAdT& fine = h.finest();
  const int count = descent ? noPoints : 1000;
  const std::vector<Ptv0ddouble> points = randomPoints(nsd, count);
  long found = 0;
  for (auto _ : state) {
    for (const Ptv0ddouble& x : points) {
      int e = 0;
      found += descent ? fine.findElm(x, 5, e) : fine.simpleSearch(x, e);
      benchmark::DoNotOptimize(e);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["finest_elements"] = fine.getNoElms();
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_Descent2D(benchmark::State& state) {
  locate(state, 2, true);
}
void BM_Scan2D(benchmark::State& state) {
  locate(state, 2, false);
}
void BM_Descent3D(benchmark::State& state) {
  locate(state, 3, true);
}
// Coarse triangle grids of 2 n^2 elements: 256 n^2 on the finest level.
BENCHMARK(BM_Descent2D)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scan2D)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
// Coarse tetrahedron grids of 6 n^3 elements: 24576 n^3 on the finest level.
BENCHMARK(BM_Descent3D)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
