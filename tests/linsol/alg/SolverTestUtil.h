// Matrices with known properties for the solver tests: the 2-D Poisson matrix, seeded random
// SPD matrices, and a dense reference solve.
#pragma once

#include <vector>

#include "RandomBuilders.h"
#include "datastruct/DsTestUtil.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/SparseDS.h"
#include "la/SparseTestUtil.h"

namespace soltest {

// The 5-point Laplacian on an m x m grid (n = m^2 unknowns), compressed rows.
using sptest::poisson2d;

// B^T B + n I with B uniform in [-1, 1], seeded.
inline Mat_double* randomSPD(int n, unsigned seed) {
  qvtest::RandomEngine g(seed);
  const Mat_double a = qvtest::randomSPD<Mat_double>(n, n, g);
  return new Mat_double(a);
}

// A vector of n values uniform in [-1, 1], seeded.
inline Vec_double* randomVec(int n, unsigned seed) {
  const Vec_double v = qvtest::randomVec(n, seed);
  return new Vec_double(v);
}

// Dense copy of any matrix (through its product with the unit vectors).
inline Mat_double dense(const Matrix_double& A) {
  const int n = A.getNoRows();
  Mat_double D(n, n);
  Vec_double e(n), col(n);
  for (int j = 1; j <= n; ++j) {
    e.fill(0.0);
    e(j) = 1.0;
    A.prod(e, col);
    for (int i = 1; i <= n; ++i)
      D(i, j) = col(i);
  }
  return D;
}

// x = A^{-1} b by Gaussian elimination with partial pivoting on a copy (the reference).
inline std::vector<double> denseSolve(const Matrix_double& A, const Vec_double& b) {
  Mat_double M = dense(A);
  const int n = M.rows();
  // The rows (one-based) through their arrays: the tests compile unoptimized.
  double* const* R = M.getPtr1();
  std::vector<double> x(n + 1);
  for (int i = 1; i <= n; ++i)
    x[i] = b(i);
  for (int k = 1; k <= n; ++k) {
    int p = k;
    for (int i = k + 1; i <= n; ++i)
      if (std::abs(R[i][k]) > std::abs(R[p][k]))
        p = i;
    for (int j = 1; j <= n; ++j)
      std::swap(R[k][j], R[p][j]);
    std::swap(x[k], x[p]);
    for (int i = k + 1; i <= n; ++i) {
      const double l = R[i][k] / R[k][k];
      double* ri = R[i];
      const double* rk = R[k];
      for (int j = k; j <= n; ++j)
        ri[j] -= l * rk[j];
      x[i] -= l * x[k];
    }
  }
  for (int i = n; i >= 1; --i) {
    for (int j = i + 1; j <= n; ++j)
      x[i] -= R[i][j] * x[j];
    x[i] /= R[i][i];
  }
  return std::vector<double>(x.begin() + 1, x.end());
}

} // namespace soltest
