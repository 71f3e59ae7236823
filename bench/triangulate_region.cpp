// The triangulator of the mesher stand-ins (tools/mesh) meshing to an area limit, as `triangle
// -pa<limit>` does: the unit square and a slanted triangle, whose segments join points of many
// binary digits, from 10^5 to 10^6 triangles. Reported: the time per triangle (it should stay
// about flat as the mesh grows: the refinement's queue costs a logarithm per split) and the
// heap's peak per triangle during one meshing. The structured mesh of the square with as many
// triangles (two per cell of a grid, with neighbours), the least a mesh of that size costs,
// runs beside it.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "Triangulate.h"

namespace {

// The region of range(0) (0: the unit square, 1: the triangle (0,0), (1,0), (0.1,0.3)) meshed
// with range(1) triangles' worth of area limit.
void BM_TriangulateToAreaLimit(benchmark::State& state) {
  qvmesh::Region region;
  double area = 1;
  if (state.range(0) == 0) {
    region.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    region.loops = {{0, 1, 2, 3}};
  } else {
    region.points = {{0, 0}, {1, 0}, {0.1, 0.3}};
    region.loops = {{0, 1, 2}};
    area = 0.15;
  }
  const double limit = area / static_cast<double>(state.range(1));
  double triangles = 0, peak = 0;
  for (auto _ : state) {
    qvmesh::Triangulation mesh;
    std::string message;
    const long held = qvbench::heapPeakFrom();
    if (qvmesh::triangulate(region, 1, mesh, message, limit) != 0) {
      state.SkipWithError(message.c_str());
      return;
    }
    peak = static_cast<double>(qvbench::heapPeak.load() - held);
    triangles = static_cast<double>(mesh.triangles.size());
    benchmark::DoNotOptimize(mesh.triangles.data());
  }
  state.counters["triangles"] = triangles;
  state.counters["time_per_triangle"] = benchmark::Counter(
      triangles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["heap_peak_MiB"] = peak / (1 << 20);
  state.counters["heap_bytes_per_triangle"] = peak / triangles;
  state.SetLabel(state.range(0) == 0 ? "square" : "slanted triangle");
}
BENCHMARK(BM_TriangulateToAreaLimit)
    ->ArgsProduct({{0, 1}, {100000, 300000, 1000000}})
    ->Unit(benchmark::kMillisecond);

// The structured mesh of the unit square in n by n cells of two triangles each, with the points,
// the triangles and their neighbours the triangulator gives: the least such a mesh costs.
void BM_StructuredSquare(benchmark::State& state) {
  const int n = static_cast<int>(std::lround(std::sqrt(state.range(0) / 2.0)));
  double triangles = 0;
  for (auto _ : state) {
    qvmesh::Triangulation mesh;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        mesh.points.push_back({static_cast<double>(i) / n, static_cast<double>(j) / n});
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int a = j * (n + 1) + i, t = 2 * (j * n + i);
        mesh.triangles.push_back({a, a + 1, a + n + 2});
        mesh.triangles.push_back({a, a + n + 2, a + n + 1});
        // Across: below, the other half, the cell to the left.
        mesh.neighbours.push_back({j > 0 ? t - 2 * n + 1 : -1, i + 1 < n ? t + 3 : -1, t + 1});
        mesh.neighbours.push_back({t, j + 1 < n ? t + 2 * n : -1, i > 0 ? t - 2 : -1});
      }
    triangles = static_cast<double>(mesh.triangles.size());
    benchmark::DoNotOptimize(mesh.neighbours.data());
  }
  state.counters["triangles"] = triangles;
  state.counters["time_per_triangle"] = benchmark::Counter(
      triangles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StructuredSquare)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
