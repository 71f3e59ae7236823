// Finite-element field evaluation in the integration-point loop of assembly: valueFEM and
// derivativeFEM at every point of every element of a 10^6-triangle grid, with and without the
// element cache of FEM::optimize. Reports the cost per point and the allocations per point
// (none are expected).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "fem/FEM.h"
#include "fem/FieldFE.h"
#include "fem/FiniteElement.h"

namespace {

// nx x ny cells of the unit rectangle, each split into two triangles, interior nodes moved.
GridFE* triangleGrid(int nx, int ny) {
  GridFE* g = new GridFE();
  g->redim(2, (nx + 1) * (ny + 1), 2 * nx * ny, 3, 0, 3, true);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int k = j * (nx + 1) + i + 1;
      const bool inner = i > 0 && i < nx && j > 0 && j < ny;
      g->putCoor((i + (inner ? 0.2 * std::sin(k) : 0)) / nx, k, 1);
      g->putCoor((j + (inner ? 0.2 * std::cos(k) : 0)) / ny, k, 2);
    }
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1, b = a + 1, c = a + nx + 1, d = c + 1;
      const int t[2][3] = {{a, b, d}, {a, d, c}};
      for (const auto& tri : t) {
        ++e;
        for (int q = 0; q < 3; ++q)
          g->putLoc2Glob(tri[q], e, q + 1);
      }
    }
  g->setElmType(String("ElmT3n2D"));
  return g;
}

struct Setup {
  Handle_GridFE grid;
  Handle_FieldFE u;
  Handle_FiniteElement fe;
  Handle<ElmItgRules> rules;
  Setup() : grid(triangleGrid(1000, 500)) {
    u.rebind(new FieldFE(grid.getRef(), "u"));
    for (int n = 1; n <= u->getNoValues(); ++n)
      u->valuePoint(n) = std::sin(0.001 * n);
    fe.rebind(new FiniteElement(grid.getRef(), true));
    rules.rebind(new ElmItgRules(GAUSS_POINTS, 0));
  }
  ~Setup() {
    fe.detach();
    u.detach();
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

void sweep(benchmark::State& state, bool optimize) {
  Setup& s = setup();
  FEM::optimize = optimize;
  FieldFE& u = s.u.getRef();
  FiniteElement& fe = s.fe.getRef();
  const int nel = s.grid->getNoElms();
  Ptv0ddouble grad(2);
  long points = 0, allocated = 0;
  double sum = 0;
  for (auto _ : state) {
    const long before = qvbench::allocations.load(std::memory_order_relaxed);
    for (int e = 1; e <= nel; ++e) {
      fe.refill(e, s.rules.getRef());
      fe.initNumItg();
      while (fe.moreItgPoints()) {
        fe.update4nextItgPt();
        sum += u.valueFEM(fe) * fe.detJxW();
        u.derivativeFEM(grad, fe);
        sum += grad(1) + grad(2);
        ++points;
      }
    }
    allocated += qvbench::allocations.load(std::memory_order_relaxed) - before;
  }
  benchmark::DoNotOptimize(sum);
  FEM::optimize = false;
  state.SetItemsProcessed(points);
  // Seconds per point (shown with its SI prefix, n for nanoseconds).
  state.counters["s_per_point"] = benchmark::Counter(
      static_cast<double>(points), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_point"] =
      static_cast<double>(allocated) / static_cast<double>(points > 0 ? points : 1);
}

} // namespace

BENCHMARK_CAPTURE(sweep, cache_off, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sweep, cache_on, true)->Unit(benchmark::kMillisecond);
