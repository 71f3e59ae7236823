// Builders of sparse test matrices (from dense arrays, lattice Laplacians) and dense reference
// arithmetic for the sparse factorization and relaxation tests; random ones are in
// RandomBuilders.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "la/MatSparse.h"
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

// The same Laplacian built straight into sparse storage (for lattices too large for a dense
// array).
inline MatSparse_double laplace2dSparse(int k) {
  const int n = k * k;
  VecSimple<VecSimple_int> cols(n);
  for (int r = 0; r < n; ++r) {
    const int x = r % k, y = r / k;
    std::vector<int> c;
    if (y > 0)
      c.push_back(r - k);
    if (x > 0)
      c.push_back(r - 1);
    c.push_back(r);
    if (x < k - 1)
      c.push_back(r + 1);
    if (y < k - 1)
      c.push_back(r + k);
    cols(r + 1).redim(int(c.size()));
    for (std::size_t j = 0; j < c.size(); ++j)
      cols(r + 1)(int(j) + 1) = c[j] + 1;
  }
  MatSparse_double a(*new SparseDS(cols), false);
  for (int r = 0; r < n; ++r)
    for (int j = 1; j <= cols(r + 1).size(); ++j)
      a(r + 1, cols(r + 1)(j)) = cols(r + 1)(j) == r + 1 ? 4.0 : -1.0;
  return a;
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
