// Poisson matrices of the benchmarks: the lattice Laplacian (2-D 5-point, 3-D 7-point) with k
// points per direction in natural ordering, as one-based compressed rows and as a MatSparse.
#pragma once

#include <vector>

#include "la/MatSparse.h"
#include "la/SparseDS.h"

namespace qvbench {

struct Csr {
  int n = 0;
  std::vector<int> irow, jcol; // one-based row starts and columns
  std::vector<double> a;
};

inline Csr poisson(int k, int dim) {
  Csr m;
  const long n = dim == 2 ? long(k) * k : long(k) * k * k;
  m.n = int(n);
  m.irow.reserve(n + 1);
  m.jcol.reserve(n * (2 * dim + 1));
  m.a.reserve(n * (2 * dim + 1));
  m.irow.push_back(1);
  const long stride[3] = {1, k, long(k) * k};
  for (long r = 0; r < n; ++r) {
    const long c[3] = {r % k, (r / k) % k, dim == 3 ? r / (long(k) * k) : 0};
    auto put = [&](long col, double v) {
      m.jcol.push_back(int(col + 1));
      m.a.push_back(v);
    };
    for (int d = dim - 1; d >= 0; --d)
      if (c[d] > 0)
        put(r - stride[d], -1.0);
    put(r, 2.0 * dim);
    for (int d = 0; d < dim; ++d)
      if (c[d] < k - 1)
        put(r + stride[d], -1.0);
    m.irow.push_back(int(m.jcol.size()) + 1);
  }
  return m;
}

// The same matrix as a new MatSparse_double.
inline MatSparse_double* toMatSparse(const Csr& m) {
  auto* a = new MatSparse_double(m.n, m.n, int(m.jcol.size()), false);
  SparseDS& p = a->pattern();
  for (int i = 1; i <= m.n + 1; ++i)
    p.irow(i) = m.irow[std::size_t(i - 1)];
  for (int k = 1; k <= int(m.jcol.size()); ++k) {
    p.jcol(k) = m.jcol[std::size_t(k - 1)];
    (*a)(k) = m.a[std::size_t(k - 1)];
  }
  p.endInit();
  return a;
}

} // namespace qvbench
