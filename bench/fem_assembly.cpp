// Assembly of the P1 Laplacian on triangle grids of the unit square and tetrahedron grids of the
// unit cube, 10^4 to 10^6 elements: the sparsity pattern built from the numbering, the system
// set-up (pattern, matrix and vector sized and zeroed), and the element loop (element matrix,
// essential conditions, addition into the sparse matrix), as time per element and per nonzero.
// With Eigen installed, the same element matrices go through Eigen's triplet-to-CSR assembly.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bt/RunSettings.h"
#include "fem/DegFreeFE.h"
#include "fem/ElmMatVec.h"
#include "fem/GridFE.h"
#include "fem/LinEqAdmFE.h"
#include "fem/SimplexGridUtil.h"
#include "la/MatSparse.h"
#include "la/Matrix_prm.h"
#include "la/SparseDS.h"

#ifdef QV_HAVE_EIGEN
#include <Eigen/Sparse>
#endif

namespace {

// The pattern builders read their option from the run's command line: a one-word line, no
// menu dump.
char program_name[] = "fem_assembly";
char* program_argv[] = {program_name, nullptr};
const bool command_line = [] {
  cl_argc = 1;
  cl_argv = program_argv;
  nomenudump = 1;
  return true;
}();

// The P1 Laplacian's element matrix: K = |T| G G^T with G the gradients of the barycentric
// coordinates (d + 1 vertices in d dimensions).
void p1Laplace(const GridFE& g, int e, double* K) {
  const int d = g.getNoSpaceDim(), nv = d + 1;
  double x[4][3];
  for (int a = 0; a < nv; ++a)
    for (int c = 0; c < d; ++c)
      x[a][c] = g.getCoor(g.loc2glob(e, a + 1), c + 1);
  double J[3][3], inv[3][3], det;
  for (int r = 0; r < d; ++r)
    for (int c = 0; c < d; ++c)
      J[r][c] = x[c + 1][r] - x[0][r]; // column c: edge from vertex 0 to vertex c+1
  double grad[4][3];
  if (d == 2) {
    det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    inv[0][0] = J[1][1] / det;
    inv[0][1] = -J[0][1] / det;
    inv[1][0] = -J[1][0] / det;
    inv[1][1] = J[0][0] / det;
  } else {
    det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
          J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
          J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) {
        const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
        inv[r][c] = (J[r1][c1] * J[r2][c2] - J[r1][c2] * J[r2][c1]) / det;
      }
  }
  // Barycentric gradients: rows of inv for vertices 1..d, minus their sum for vertex 0.
  for (int c = 0; c < d; ++c) {
    grad[0][c] = 0;
    for (int a = 1; a < nv; ++a) {
      grad[a][c] = inv[a - 1][c];
      grad[0][c] -= grad[a][c];
    }
  }
  const double vol = std::fabs(det) / (d == 2 ? 2.0 : 6.0);
  for (int a = 0; a < nv; ++a)
    for (int b = 0; b < nv; ++b) {
      double s = 0;
      for (int c = 0; c < d; ++c)
        s += grad[a][c] * grad[b][c];
      K[a * nv + b] = vol * s;
    }
}

// Grid side for about `elements` elements.
int sideFor(int dim, long elements) {
  return dim == 2 ? int(std::lround(std::sqrt(elements / 2.0)))
                  : int(std::lround(std::cbrt(elements / 6.0)));
}

void makeGrid(GridFE& g, int dim, long elements) {
  if (dim == 2)
    simplextest::triangles(g, sideFor(2, elements), sideFor(2, elements));
  else
    simplextest::tetrahedra(g, sideFor(3, elements));
}

void BM_SparsityPattern(benchmark::State& state, int dim) {
  GridFE g;
  makeGrid(g, dim, state.range(0));
  DegFreeFE dof(g, 1);
  SparseDS ds;
  makeSparsityPatternGeneral(ds, dof); // first touch of the memory outside the timing
  double sec = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    makeSparsityPatternGeneral(ds, dof);
    benchmark::DoNotOptimize(ds.getJcolPtr0());
    sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double it = double(state.iterations());
  state.counters["elements"] = g.getNoElms();
  state.counters["nonzeros"] = ds.getNoNonzeroes();
  state.counters["ns_per_nonzero"] = 1e9 * sec / it / ds.getNoNonzeroes();
}

// One assembly as a simulator's step does it: set-up of the system from the numbering, then the
// element loop. The counters split the two.
void BM_Assembly(benchmark::State& state, int dim) {
  GridFE g;
  makeGrid(g, dim, state.range(0));
  DegFreeFE dof(g, 1);
  LinEqAdmFE adm(INTERNAL_STORAGE);
  adm.getMatrixPrm().storage = "MatSparse";
  ElmMatVec em;
  const int nel = g.getNoElms();
  adm.initAssemble(dof, true, true); // the first set-up builds the pattern and the system
  double setup = 0, loop = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    adm.initAssemble(dof, true, true);
    em.attach(dof);
    const auto t1 = std::chrono::steady_clock::now();
    for (int e = 1; e <= nel; ++e) {
      em.refill(e);
      p1Laplace(g, e, em.A.getData());
      em.enforceEssBC();
      adm.assemble(em);
    }
    const auto t2 = std::chrono::steady_clock::now();
    setup += std::chrono::duration<double>(t1 - t0).count();
    loop += std::chrono::duration<double>(t2 - t1).count();
  }
  const double it = double(state.iterations());
  const double nnz = adm.Al().getMatSparse(1, 1).getNoNonzeroes();
  state.counters["elements"] = nel;
  state.counters["nonzeros"] = nnz;
  state.counters["setup_ms"] = 1e3 * setup / it;
  state.counters["loop_ns_per_elm"] = 1e9 * loop / it / nel;
  state.counters["total_ns_per_elm"] = 1e9 * (setup + loop) / it / nel;
  state.counters["total_ns_per_nonzero"] = 1e9 * (setup + loop) / it / nnz;
}

#ifdef QV_HAVE_EIGEN
// The same element matrices through Eigen's triplets and setFromTriplets (pattern and values in
// one go, as Eigen users assemble).
void BM_EigenTriplets(benchmark::State& state, int dim) {
  GridFE g;
  makeGrid(g, dim, state.range(0));
  const int nel = g.getNoElms(), nv = dim + 1, n = g.getNoNodes();
  std::vector<Eigen::Triplet<double>> trip;
  Eigen::SparseMatrix<double, Eigen::RowMajor> A(n, n);
  double K[16];
  double sec = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    trip.clear();
    trip.reserve(size_t(nel) * size_t(nv * nv));
    for (int e = 1; e <= nel; ++e) {
      p1Laplace(g, e, K);
      for (int a = 0; a < nv; ++a)
        for (int b = 0; b < nv; ++b)
          trip.emplace_back(g.loc2glob(e, a + 1) - 1, g.loc2glob(e, b + 1) - 1, K[a * nv + b]);
    }
    A.setFromTriplets(trip.begin(), trip.end());
    benchmark::DoNotOptimize(A.valuePtr());
    sec += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  const double it = double(state.iterations());
  state.counters["elements"] = nel;
  state.counters["nonzeros"] = double(A.nonZeros());
  state.counters["total_ns_per_elm"] = 1e9 * sec / it / nel;
  state.counters["total_ns_per_nonzero"] = 1e9 * sec / it / double(A.nonZeros());
}
BENCHMARK_CAPTURE(BM_EigenTriplets, triangles, 2)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EigenTriplets, tetrahedra, 3)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_CAPTURE(BM_SparsityPattern, triangles, 2)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SparsityPattern, tetrahedra, 3)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Assembly, triangles, 2)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Assembly, tetrahedra, 3)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond);
