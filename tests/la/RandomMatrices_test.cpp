// Products and the dense LU solve on seeded random matrices of several sizes, checked against
// sums formed here (products) and against the residual bound of a backward-stable solve.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "LaTestUtil.h"
#include "RandomBuilders.h"
#include "la/FactStrategy.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Vec.h"

namespace {

const int sizes[] = {1, 7, 64, 65, 300};
constexpr double eps = std::numeric_limits<double>::epsilon();

// A random n x m matrix with about `perRow` nonzeroes per row (every entry when perRow >= m),
// the diagonal always stored; entries uniform in [-1, 1], plus `shift` on the diagonal.
Mat_double randomRows(int n, int m, int perRow, double shift, qvtest::RandomEngine& gen) {
  std::uniform_int_distribution<int> column(1, m);
  Mat_double a(n, m);
  a.fill(0.0);
  for (int i = 1; i <= n; ++i) {
    for (int k = 0; k < std::min(perRow, m); ++k)
      a(i, perRow >= m ? k + 1 : column(gen)) = qvtest::uniform(gen);
    if (i <= m)
      a(i, i) = qvtest::uniform(gen) + shift;
  }
  return a;
}

// y = y0 + op(A) x checked entrywise against the sum formed here, within the rounding bound
// 2 (terms) eps sum |a| |x|.
void expectProduct(const Matrix_double& a, const Mat_double& ref, TransposeMode t, bool add,
                   qvtest::RandomEngine& gen) {
  const bool tr = t != NOT_TRANSPOSED;
  const int rows = tr ? ref.columns() : ref.rows(), cols = tr ? ref.rows() : ref.columns();
  const Vec_double x = qvtest::randomVec(cols, gen);
  const Vec_double y0 = qvtest::randomVec(rows, gen);
  Vec_double y(y0);
  a.prod(x, y, t, add);
  for (int i = 1; i <= rows; ++i) {
    long double sum = add ? y0(i) : 0.0L, scale = add ? std::fabs(y0(i)) : 0.0;
    for (int j = 1; j <= cols; ++j) {
      const double aij = tr ? ref(j, i) : ref(i, j);
      sum += static_cast<long double>(aij) * x(j);
      scale += std::fabs(aij * x(j));
    }
    ASSERT_NEAR(y(i), double(sum), 2.0 * (cols + 1) * eps * double(scale) + 1e-300)
        << a.getInfo() << " row " << i << " of " << rows << (tr ? " transposed" : "")
        << (add ? " added" : "");
  }
}

TEST(RandomMatrices, ProductsOfDenseAndSparseMatchTheSums) {
  for (int n : sizes) {
    qvtest::RandomEngine gen(1000u + unsigned(n));
    const int m = n + n / 2 + 1; // rectangular
    for (int perRow : {3, m}) {
      const Mat_double dense = randomRows(n, m, perRow, 0.0, gen);
      const MatSparse_double sparse(dense, 0.0);
      ASSERT_TRUE(sparse.pattern().consistent());
      for (TransposeMode t : {NOT_TRANSPOSED, TRANSPOSED})
        for (bool add : {false, true}) {
          expectProduct(dense, dense, t, add, gen);
          expectProduct(sparse, dense, t, add, gen);
        }
    }
  }
}

double normInf(const Mat_double& a) {
  double best = 0;
  for (int i = 1; i <= a.rows(); ++i) {
    double s = 0;
    for (int j = 1; j <= a.columns(); ++j)
      s += std::fabs(a(i, j));
    best = std::max(best, s);
  }
  return best;
}

double normInf(const Vec_double& x) {
  double best = 0;
  for (int i = 1; i <= x.size(); ++i)
    best = std::max(best, std::fabs(x(i)));
  return best;
}

// LU without pivoting on diagonally dominant random matrices: |A x - b| <= c n eps |A| |x|.
TEST(RandomMatrices, DenseLuSolveMeetsTheResidualBound) {
  for (int n : sizes) {
    qvtest::RandomEngine gen(2000u + unsigned(n));
    const Mat_double a = randomRows(n, n, n, double(n), gen);
    Mat_double lu(a);
    const Vec_double b = qvtest::randomVec(n, gen);
    FactStrategy s;
    ASSERT_TRUE(lu.factorize(s)) << n;
    Vec_double x(n), rhs(b);
    lu.forwBack(rhs, x);
    Vec_double r(n);
    a.prod(x, r);
    r.add(r, '-', b);
    EXPECT_LE(normInf(r), 10.0 * n * eps * normInf(a) * normInf(x)) << "n = " << n;
  }
}

} // namespace
