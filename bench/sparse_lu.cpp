// Reordered sparse LU on 2-D 5-point and 3-D 7-point Poisson matrices up to 10^5 unknowns:
// ordering time and fill nnz(L+U) of each minimum-degree variant, factor and solve time of the
// sparse matrix's LU, side by side with the AMD ordering of SuiteSparse (when built with it) on the
// same matrices; the peer's permutation is measured through the same symbolic factorization.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/AMDrenumber.h"
#include "la/FactStrategy.h"
#include "la/MatSparse.h"
#include "la/SparseDS.h"
#include "la/Vec.h"
#include "la/YaleSolver.h"

#ifdef QV_HAVE_SUITESPARSE_AMD
#include <amd.h>
#endif

namespace {

// Lattice Laplacian pattern and values (k points per direction, dim 2 or 3), natural order.
MatSparse_double* poisson(int k, int dim) {
  const int n = dim == 2 ? k * k : k * k * k;
  VecSimple<VecSimple_int> cols(n);
  const int stride[3] = {1, k, k * k};
  for (int r = 0; r < n; ++r) {
    const int c[3] = {r % k, (r / k) % k, dim == 3 ? r / (k * k) : 0};
    std::vector<int> row;
    for (int d = dim - 1; d >= 0; --d)
      if (c[d] > 0)
        row.push_back(r - stride[d] + 1);
    row.push_back(r + 1);
    for (int d = 0; d < dim; ++d)
      if (c[d] < k - 1)
        row.push_back(r + stride[d] + 1);
    cols(r + 1).redim(int(row.size()));
    for (std::size_t q = 0; q < row.size(); ++q)
      cols(r + 1)(int(q) + 1) = row[q];
  }
  SparseDS* pattern = new SparseDS(cols);
  auto* a = new MatSparse_double(*pattern, false);
  for (int i = 1; i <= n; ++i)
    for (int q = a->pattern().irow(i); q < a->pattern().irow(i + 1); ++q)
      (*a)(q) = a->pattern().jcol(q) == i ? 2.0 * dim : -1.0;
  return a;
}

// nnz(L+U) (diagonal included) of the symbolic factorization in a symmetric order.
long fill(MatSparse_double& a, const std::vector<int>& order) {
  int n = a.getNoRows();
  std::vector<int> perm(order), inv(n);
  for (int k = 0; k < n; ++k)
    inv[perm[k] - 1] = k + 1;
  for (int nsp = 20 * n + 4 * a.getNoNonzeroes();; nsp *= 2) {
    std::vector<double> work(nsp);
    int esp = 0, path = 5, flag = 0;
    double dummy = 0.0;
    ndrv_(&n, perm.data(), perm.data(), inv.data(), a.pattern().getIrowPtr0(),
          a.pattern().getJcolPtr0(), a.startOfAlloc(), &dummy, &dummy, &nsp,
          reinterpret_cast<int*>(work.data()), work.data(), &esp, &path, &flag);
    if (flag == 0) {
      const int* w = reinterpret_cast<const int*>(work.data());
      return long(w[n] - 1) + long(w[2 * n + 1] - 1) + n;
    }
  }
}

struct Case {
  int k, dim;
};
const Case cases[] = {{100, 2}, {316, 2}, {22, 3}, {46, 3}};

// Ordering of one variant (algorithm 1..6) or of the peer (algorithm 0 when available).
void BM_Ordering(benchmark::State& state) {
  const Case c = cases[state.range(0)];
  const int alg = int(state.range(1));
  MatSparse_double* a = poisson(c.k, c.dim);
  const int n = a->getNoRows();
  std::vector<int> order(n);
  ReportCapture quiet; // list compactions are reported as warnings
  for (auto _ : state) {
    if (alg > 0) {
      VecSimplest_int o, p;
      AMDrenumber(o, p, a->pattern(), alg);
      for (int i = 0; i < n; ++i)
        order[i] = o(i + 1);
    } else {
#ifdef QV_HAVE_SUITESPARSE_AMD
      const int* ia = a->pattern().getIrowPtr0();
      std::vector<int> ap(n + 1), ai(a->getNoNonzeroes()), perm(n);
      for (int i = 0; i <= n; ++i)
        ap[i] = ia[i] - 1;
      for (int q = 0; q < a->getNoNonzeroes(); ++q)
        ai[q] = a->pattern().getJcolPtr0()[q] - 1;
      amd_order(n, ap.data(), ai.data(), perm.data(), nullptr, nullptr);
      for (int i = 0; i < n; ++i)
        order[i] = perm[i] + 1;
#else
      state.SkipWithError("built without SuiteSparse AMD");
      break;
#endif
    }
  }
  state.counters["n"] = n;
  state.counters["fill_nnzLU"] = double(fill(*a, order));
  delete a;
}

void orderingArgs(benchmark::internal::Benchmark* b) {
  for (int c = 0; c < 4; ++c)
    for (int alg = 0; alg <= 6; ++alg)
      b->Args({c, alg});
}
BENCHMARK(BM_Ordering)->Apply(orderingArgs)->Unit(benchmark::kMillisecond);

// Numeric refactorization and solve of the sparse matrix's LU with the default ordering.
void BM_FactorSolve(benchmark::State& state) {
  const Case c = cases[state.range(0)];
  MatSparse_double* a = poisson(c.k, c.dim);
  a->setAMDalgorithm(int(state.range(1)));
  const int n = a->getNoRows();
  FactStrategy fs;
  fs.fact_tp = LU_FACT;
  Os saved = s_o;
  s_o.rebind(String(""));
  ReportCapture quiet;
  a->factorize(fs); // ordering and symbolic factorization, kept for the refactorizations
  Vec_double b(n), x(n);
  b.fill(1.0);
  double solveSeconds = 0.0;
  for (auto _ : state) {
    a->reset();
    a->factorize(fs);
    const auto t0 = std::chrono::steady_clock::now();
    a->forwBack(b, x);
    solveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  s_o = saved;
  state.counters["n"] = n;
  state.counters["solve_ms"] = 1e3 * solveSeconds / double(state.iterations());
  delete a;
}
BENCHMARK(BM_FactorSolve)->ArgsProduct({{0, 1, 2, 3}, {1, 3}})->Unit(benchmark::kMillisecond);

} // namespace
