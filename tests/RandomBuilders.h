// Seeded random matrices and vectors for the tests, from one convention: a std::mt19937 engine
// seeded by the test, every value uniform in [-1, 1], matrices drawn row by row. A builder given
// an engine continues its stream; one given a seed starts its own. The dense builders fill any
// matrix type built as M(rows, cols) with one-based entries a(i, j) (Mat_double, a dense
// reference).
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "la/Matrix.h"
#include "la/Vec.h"

namespace qvtest {

using RandomEngine = std::mt19937;
using DenseRows = std::vector<std::vector<double>>; // zero-based rows of a square array

// One value uniform in [-1, 1].
inline double uniform(RandomEngine& g) {
  return std::uniform_real_distribution<double>(-1.0, 1.0)(g);
}

// n values, zero-based.
inline std::vector<double> randomValues(int n, RandomEngine& g) {
  std::vector<double> v(static_cast<std::size_t>(n));
  for (double& x : v)
    x = uniform(g);
  return v;
}
inline std::vector<double> randomValues(int n, unsigned seed) {
  RandomEngine g(seed);
  return randomValues(n, g);
}

// A vector of n values.
inline Vec_double randomVec(int n, RandomEngine& g) {
  Vec_double v(n);
  for (int i = 1; i <= n; ++i)
    v(i) = uniform(g);
  return v;
}
inline Vec_double randomVec(int n, unsigned seed) {
  RandomEngine g(seed);
  return randomVec(n, g);
}

// A rows x cols matrix of values.
template <class M> M randomMatrix(int rows, int cols, RandomEngine& g) {
  M a(rows, cols);
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j)
      a(i, j) = uniform(g);
  return a;
}

// B + shift I with B an n x n randomMatrix: nonsymmetric, diagonally dominant when shift >= n.
template <class M> M randomShifted(int n, double shift, RandomEngine& g) {
  M a = randomMatrix<M>(n, n, g);
  for (int i = 1; i <= n; ++i)
    a(i, i) += shift;
  return a;
}

// A symmetric n x n matrix: the lower triangle drawn row by row and mirrored.
template <class M> M randomSymmetric(int n, RandomEngine& g) {
  M a(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= i; ++j)
      a(i, j) = a(j, i) = uniform(g);
  return a;
}

// B^T B + shift I with B an n x n randomMatrix: symmetric positive definite for shift > 0.
template <class M> M randomSPD(int n, double shift, RandomEngine& g) {
  const M b = randomMatrix<M>(n, n, g);
  M a(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      double s = i == j ? shift : 0.0;
      for (int k = 1; k <= n; ++k)
        s += b(k, i) * b(k, j);
      a(i, j) = s;
    }
  return a;
}

// Values at the stored positions of A that keep(i, j) accepts, in the order getIndexSet lists
// them; every other entry is zero.
template <class Keep> void fillStoredRandom(Matrix_double& A, RandomEngine& g, Keep keep) {
  VecSimple_int r, c;
  A.getIndexSet(r, c);
  A.fill(0.0);
  for (int k = 1; k <= r.size(); ++k)
    if (keep(r(k), c(k)))
      A.elm(r(k), c(k)) = uniform(g);
}
inline void fillStoredRandom(Matrix_double& A, RandomEngine& g) {
  fillStoredRandom(A, g, [](int, int) { return true; });
}

// Puts 1 + sum over j != i of (|a_ij| + |a_ji|) on the diagonal of a square matrix whose diagonal
// is stored: dominant by rows and by columns.
inline void makeDiagonallyDominant(Matrix_double& A) {
  const int n = A.getNoRows();
  DenseRows d(std::size_t(n), std::vector<double>(std::size_t(n), 0.0));
  VecSimple_int r, c;
  A.getIndexSet(r, c);
  for (int k = 1; k <= r.size(); ++k)
    d[std::size_t(r(k) - 1)][std::size_t(c(k) - 1)] = A.elm(r(k), c(k));
  for (int i = 0; i < n; ++i) {
    double s = 1.0;
    for (int j = 0; j < n; ++j)
      s += j != i ? std::fabs(d[std::size_t(i)][std::size_t(j)]) +
                        std::fabs(d[std::size_t(j)][std::size_t(i)])
                  : 0.0;
    A.elm(i + 1, i + 1) = s;
  }
}

// A random sparse n x n pattern, structurally symmetric with about perRow off-diagonal entries
// per row and unsymmetric values, as a dense array; diagonally dominant (no pivoting needed)
// with a random diagonal sign, or a zero diagonal when dominance is 0.
inline DenseRows randomSparse(int n, unsigned seed, int perRow = 3, double dominance = 1.0) {
  RandomEngine g(seed);
  std::uniform_int_distribution<int> col(0, n - 1);
  DenseRows d(std::size_t(n), std::vector<double>(std::size_t(n), 0.0));
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < perRow / 2 + 1; ++k) {
      const int j = col(g);
      if (j == i)
        continue;
      d[std::size_t(i)][std::size_t(j)] = uniform(g);
      d[std::size_t(j)][std::size_t(i)] = uniform(g);
    }
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j)
      if (j != i)
        s += std::fabs(d[std::size_t(i)][std::size_t(j)]);
    d[std::size_t(i)][std::size_t(i)] = dominance * (s + 1.0) * (uniform(g) < 0 ? -1.0 : 1.0);
  }
  return d;
}

} // namespace qvtest
