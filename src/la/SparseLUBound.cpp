#include "la/SparseLUBound.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "la/AMDrenumber.h"
#include "la/SparseDS.h"
#include "la/SparseKernels.h"

namespace {
// The words the solver's workspace takes with nl entries strictly below and nu strictly above
// the diagonal of the factors, as factLU reserves it: a first guess from the pattern, doubled
// while the symbolic factorization does not fit it, then enlarged to what the numeric one needs
// (integers il, iu, jl, ju two to a double; then L, D, U, a row and a scratch vector).
double reservedWords(double n, double nnz, double nl, double nu) {
  const double need = std::floor((2 * n + 3 + nl + nu) / 2) + nl + nu + 3 * n;
  double size = 5 * n + 2 * nnz + 3;
  for (;;) {
    const double jlmax = std::floor((2 * size - 4 * n - 3) / 2);
    const double jumax = 2 * size - 4 * n - 3 - jlmax;
    if (nl <= jlmax && nu <= jumax)
      break;
    size *= 2;
  }
  return std::max(size, need);
}

// The entries strictly below the diagonal of the Cholesky factor of p + p^T with node j at
// place pos[j - 1] (one-based places), counted until the workspace they take passes limit.
double choleskyBelow(const SparseDS& p, const int* pos, double limit) {
  const int n = p.getNoRows(), nnz = p.getNoNonzeroes();
  const int* ia = p.getIrowPtr0(); // one-based row starts
  const int* ja = p.getJcolPtr0();
  // The lower part of p + p^T in the new order, one list per row (0-based places).
  std::vector<int> start(std::size_t(n) + 1, 0), adj;
  for (int i = 1; i <= n; ++i)
    for (int k = ia[i - 1]; k < ia[i]; ++k) {
      const int a = pos[i - 1] - 1, b = pos[ja[k - 1] - 1] - 1;
      if (a != b)
        ++start[std::size_t(std::max(a, b)) + 1];
    }
  for (int r = 0; r < n; ++r)
    start[std::size_t(r) + 1] += start[std::size_t(r)];
  adj.resize(std::size_t(start[std::size_t(n)]));
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int i = 1; i <= n; ++i)
    for (int k = ia[i - 1]; k < ia[i]; ++k) {
      const int a = pos[i - 1] - 1, b = pos[ja[k - 1] - 1] - 1;
      if (a != b)
        adj[std::size_t(fill[std::size_t(std::max(a, b))]++)] = std::min(a, b);
    }
  // The elimination tree (ancestors path-compressed), then each row of L as its row subtree:
  // the walks up from the row's entries to the first node already marked for this row.
  std::vector<int> parent(std::size_t(n), -1), ancestor(std::size_t(n), -1);
  for (int r = 0; r < n; ++r)
    for (int k = start[std::size_t(r)]; k < start[std::size_t(r) + 1]; ++k)
      for (int i = adj[std::size_t(k)]; i != -1 && i < r;) {
        const int next = ancestor[std::size_t(i)];
        ancestor[std::size_t(i)] = r;
        if (next == -1)
          parent[std::size_t(i)] = r;
        i = next;
      }
  std::vector<int>& mark = ancestor; // reused: the row last counted at each node
  std::fill(mark.begin(), mark.end(), -1);
  double below = 0;
  for (int r = 0; r < n; ++r) {
    mark[std::size_t(r)] = r;
    for (int k = start[std::size_t(r)]; k < start[std::size_t(r) + 1]; ++k)
      for (int i = adj[std::size_t(k)]; mark[std::size_t(i)] != r; i = parent[std::size_t(i)]) {
        mark[std::size_t(i)] = r;
        ++below;
      }
    if (reservedWords(n, nnz, below, below) > limit)
      break;
  }
  return below;
}

// Whether every row holds its diagonal, its columns rise, and (i,j) is in p exactly when (j,i) is.
bool symmetricWithDiagonal(const SparseDS& p) {
  const int n = p.getNoRows();
  const int* ia = p.getIrowPtr0();
  const int* ja = p.getJcolPtr0();
  bool diagonal = true;
  for (int i = 1; i <= n && diagonal; ++i) {
    diagonal = false;
    for (int k = ia[i - 1]; k < ia[i]; ++k) {
      const int j = ja[k - 1];
      if ((k > ia[i - 1] && j <= ja[k - 2]) || j < 1 || j > n)
        return false;
      if (j == i)
        diagonal = true;
      else if (qv::csr::find(ja, ia[j - 1], ia[j], i) == 0)
        return false;
    }
  }
  return diagonal;
}
} // namespace

double sparseLUWords(const SparseDS& p, int algorithm, double limit) {
  const int n = p.getNoRows(), nnz = p.getNoNonzeroes();
  if (n <= 0 || nnz <= 0 || !p.getIrowPtr0() || !p.getJcolPtr0())
    return reservedWords(n, nnz, 0, 0);
  VecSimplest_int order, position;
  int sweeps = 0; // factLU warns of them
  AMDrenumber(order, position, p, algorithm, &sweeps);
  const double below = choleskyBelow(p, position.getPtr0(), limit);
  return reservedWords(n, nnz, below, below);
}

double symmetricLUWords(const SparseDS& p, const int* position) {
  const int n = p.getNoRows(), nnz = p.getNoNonzeroes();
  if (n <= 0 || nnz <= 0 || !p.getIrowPtr0() || !p.getJcolPtr0() || p.getNoColumns() != n ||
      !symmetricWithDiagonal(p))
    return -1;
  const double below = choleskyBelow(p, position, HUGE_VAL);
  return reservedWords(n, nnz, below, below);
}
