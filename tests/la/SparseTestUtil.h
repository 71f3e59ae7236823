// Builders of sparse test matrices (from dense arrays, lattice Laplacians) and dense reference
// arithmetic for the sparse factorization and relaxation tests; random ones are in
// RandomBuilders.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "la/MatSparse.h"
#include "la/SparseDS.h"
#include "la/Vec.h"

namespace sptest {

using Dense = std::vector<std::vector<double>>;

// The sparse matrix holding the nonzeroes of a dense square array (and the diagonal).
inline MatSparse_double fromDense(const Dense& d) {
  const int n = int(d.size());
  std::vector<VecSimple_int> rows;
  VecSimple<VecSimple_int> cols(n);
  for (int i = 0; i < n; ++i) {
    int c = 0;
    for (int j = 0; j < n; ++j)
      if (d[i][j] != 0.0 || i == j)
        ++c;
    cols(i + 1).redim(c);
    c = 0;
    for (int j = 0; j < n; ++j)
      if (d[i][j] != 0.0 || i == j)
        cols(i + 1)(++c) = j + 1;
  }
  SparseDS* p = new SparseDS(cols);
  MatSparse_double a(*p, false);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      if (a.idx(i + 1, j + 1))
        a(i + 1, j + 1) = d[i][j];
  return a;
}

// 2-D 5-point Laplacian on a k x k lattice (natural order) as a dense array.
inline Dense laplace2d(int k) {
  const int n = k * k;
  Dense d(n, std::vector<double>(n, 0.0));
  for (int y = 0; y < k; ++y)
    for (int x = 0; x < k; ++x) {
      const int r = y * k + x;
      d[r][r] = 4.0;
      if (x > 0)
        d[r][r - 1] = -1.0;
      if (x < k - 1)
        d[r][r + 1] = -1.0;
      if (y > 0)
        d[r][r - k] = -1.0;
      if (y < k - 1)
        d[r][r + k] = -1.0;
    }
  return d;
}

// The 5-point Laplacian on an m x m lattice (n = m^2 unknowns) built straight into compressed
// rows (for lattices too large for a dense array); oneSided drops the right neighbour of every
// row, a structure that is not symmetric.
inline MatSparse_double* poisson2d(int m, bool oneSided = false) {
  const int n = m * m;
  VecSimple<VecSimple_int> cols(n);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j) {
      std::vector<int> c;
      const int k = i * m + j + 1;
      if (i > 0)
        c.push_back(k - m);
      if (j > 0)
        c.push_back(k - 1);
      c.push_back(k);
      if (j < m - 1 && !oneSided)
        c.push_back(k + 1);
      if (i < m - 1)
        c.push_back(k + m);
      cols(k).redim(int(c.size()));
      for (std::size_t q = 0; q < c.size(); ++q)
        cols(k)(int(q) + 1) = c[q];
    }
  Handle_SparseDS pat(new SparseDS(cols));
  auto* A = new MatSparse_double(*pat, false);
  for (int k = 1; k <= n; ++k)
    for (int q = pat->irow(k); q < pat->irow(k + 1); ++q)
      (*A)(q) = pat->jcol(q) == k ? 4.0 : -1.0;
  return A;
}

inline Dense transposed(const Dense& d) {
  Dense t = d;
  for (std::size_t i = 0; i < d.size(); ++i)
    for (std::size_t j = 0; j < d.size(); ++j)
      t[i][j] = d[j][i];
  return t;
}

inline std::vector<double> mul(const Dense& d, const std::vector<double>& x) {
  std::vector<double> y(d.size(), 0.0);
  for (std::size_t i = 0; i < d.size(); ++i)
    for (std::size_t j = 0; j < d.size(); ++j)
      y[i] += d[i][j] * x[j];
  return y;
}

inline std::vector<double> toStd(const Vec_double& v) {
  return std::vector<double>(v.getPtr0(), v.getPtr0() + v.size());
}

inline double normInf(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v)
    m = std::max(m, std::fabs(x));
  return m;
}

inline double normInf(const Dense& d) {
  double m = 0.0;
  for (const auto& r : d) {
    double s = 0.0;
    for (double x : r)
      s += std::fabs(x);
    m = std::max(m, s);
  }
  return m;
}

// ||A x - b||_inf relative to ||A|| ||x|| (the backward error of a solve).
inline double backwardError(const Dense& d, const Vec_double& x, const Vec_double& b) {
  const std::vector<double> ax = mul(d, toStd(x));
  double r = 0.0;
  for (std::size_t i = 0; i < ax.size(); ++i)
    r = std::max(r, std::fabs(ax[i] - b(int(i) + 1)));
  return r / (normInf(d) * normInf(toStd(x)));
}

} // namespace sptest
