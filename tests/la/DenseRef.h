// A plain dense reference for the matrix-layer tests: entries in nested std::vectors, products and
// relaxation steps written straight from their formulas.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "la/Matrix.h"
#include "la/Vec.h"

namespace denseref {

using Vector = std::vector<double>; // zero-based
// Row-major storage that starts out as zeros. operator() takes one-based indices like the matrix
// classes, while direct access to a is zero-based; neither checks its range.
struct Dense {
  int n = 0, m = 0;
  std::vector<Vector> a; // a[i][j], zero-based
  Dense() = default;
  Dense(int rows, int cols) : n(rows), m(cols), a(std::size_t(rows), Vector(std::size_t(cols))) {}
  double& operator()(int i, int j) { return a[std::size_t(i - 1)][std::size_t(j - 1)]; }
  double operator()(int i, int j) const { return a[std::size_t(i - 1)][std::size_t(j - 1)]; }
  Dense transposed() const {
    Dense t(m, n);
    for (int i = 1; i <= n; ++i)
      for (int j = 1; j <= m; ++j)
        t(j, i) = (*this)(i, j);
    return t;
  }
};

// Every stored position of a matrix, read through the interface only.
inline Dense fromMatrix(Matrix_double& A) {
  // Positions missing from the index set keep the zero from the constructor, so elm is never asked
  // for an entry outside the stored pattern.
  Dense d(A.getNoRows(), A.getNoColumns());
  VecSimple_int r, c;
  A.getIndexSet(r, c);
  for (int k = 1; k <= r.size(); ++k)
    d(r(k), c(k)) = A.elm(r(k), c(k));
  return d;
}

inline Vector prod(const Dense& a, const Vector& x) {
  Vector y(std::size_t(a.n), 0.0);
  // Through the rows' arrays: the tests compile unoptimized, and this product is their reference.
  const double* xp = x.data();
  for (int i = 0; i < a.n; ++i) {
    const double* row = a.a[std::size_t(i)].data();
    double s = 0.0;
    for (int j = 0; j < a.m; ++j)
      s += row[j] * xp[j];
    y[std::size_t(i)] = s;
  }
  return y;
}

inline double normInf(const Vector& x) {
  double s = 0.0;
  for (double v : x)
    s = std::max(s, std::fabs(v));
  return s;
}

// The largest row sum of absolute values, which is the matrix norm that goes with the vector norm
// above.
inline double normInf(const Dense& a) {
  double s = 0.0;
  for (const Vector& r : a.a) {
    double t = 0.0;
    for (double v : r)
      t += std::fabs(v);
    s = std::max(s, t);
  }
  return s;
}

// The loop follows the length of x, so y must be at least as long.
inline double diffInf(const Vector& x, const Vector& y) {
  double s = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i)
    s = std::max(s, std::fabs(x[i] - y[i]));
  return s;
}

// The relaxation steps, one-based formulas on zero-based storage.
enum Kernel { JACOBI1IT, JACOBISOLVE, SOR1IT, SORSOLVE, SSOR1IT, SSORSOLVE };

// Returns the result of one step and leaves xold untouched. Diagonal entries must be nonzero. The
// Jacobi kernels ignore w, and the three SOLVE kernels ignore the values in xold.
inline Vector relax(Kernel k, const Dense& a, const Vector& xold, const Vector& b, double w) {
  const int n = a.n;
  // Zero-based, unlike Dense::operator().
  auto A = [&](int i, int j) { return a.a[std::size_t(i)][std::size_t(j)]; };
  Vector x = xold;
  // The relaxed new value of unknown i: lower supplies the unknowns before i, upper those after
  // it, and prev the old value weighted by 1 - w.
  auto sweep = [&](int i, const Vector& lower, const Vector& upper, const Vector& prev) {
    double s = b[std::size_t(i)];
    for (int j = 0; j < i; ++j)
      s -= A(i, j) * lower[std::size_t(j)];
    for (int j = i + 1; j < n; ++j)
      s -= A(i, j) * upper[std::size_t(j)];
    return (1.0 - w) * prev[std::size_t(i)] + w * s / A(i, i);
  };
  switch (k) {
  case JACOBI1IT:
    for (int i = 0; i < n; ++i) {
      double s = b[std::size_t(i)];
      for (int j = 0; j < n; ++j)
        if (j != i)
          s -= A(i, j) * xold[std::size_t(j)];
      x[std::size_t(i)] = s / A(i, i);
    }
    return x;
  case JACOBISOLVE:
    for (int i = 0; i < n; ++i)
      x[std::size_t(i)] = b[std::size_t(i)] / A(i, i);
    return x;
  case SOR1IT:
    // x is passed by reference, so the unknowns before i are already the new ones. For rows (2,1)
    // and (1,2), b = (2,4), xold = 0 and w = 1 this gives x = (1, 1.5).
    for (int i = 0; i < n; ++i)
      x[std::size_t(i)] = sweep(i, x, xold, xold);
    return x;
  case SSOR1IT:
    for (int i = 0; i < n; ++i)
      x[std::size_t(i)] = sweep(i, x, xold, xold);
    // The backward sweep starts from the forward result, so x serves for all three arguments.
    for (int i = n - 1; i >= 0; --i)
      x[std::size_t(i)] = sweep(i, x, x, x);
    return x;
  case SORSOLVE:
  case SSORSOLVE:
    // Forward substitution with D + wL, where D is the diagonal and L the part below it.
    for (int i = 0; i < n; ++i) {
      double s = b[std::size_t(i)];
      for (int j = 0; j < i; ++j)
        s -= w * A(i, j) * x[std::size_t(j)];
      x[std::size_t(i)] = s / A(i, i);
    }
    if (k == SORSOLVE)
      return x;
    // SSORSOLVE goes on by multiplying with D and substituting backward with D + wU, U being the
    // part above the diagonal. In the example above, (1, 1.5) becomes (2, 3) and then (0.25, 1.5).
    for (int i = 0; i < n; ++i)
      x[std::size_t(i)] *= A(i, i);
    for (int i = n - 1; i >= 0; --i) {
      double s = x[std::size_t(i)];
      for (int j = i + 1; j < n; ++j)
        s -= w * A(i, j) * x[std::size_t(j)];
      x[std::size_t(i)] = s / A(i, i);
    }
    return x;
  }
  // Reached only for a value outside the enumerators; the result is then a copy of xold.
  return x;
}

inline Vec_double toVec(const Vector& v) {
  Vec_double x(int(v.size()));
  for (std::size_t i = 0; i < v.size(); ++i)
    x(int(i) + 1) = v[i];
  return x;
}

inline Vector fromVec(const Vec_double& x) {
  Vector v(std::size_t(x.size()));
  for (int i = 1; i <= x.size(); ++i)
    v[std::size_t(i - 1)] = x(i);
  return v;
}

} // namespace denseref
