/*
 * Checks that linear constraints can be worked into a system Ax = b without changing its size. The
 * modified system is solved densely and compared with an independent solution of the smaller
 * system in the free unknowns. An empty constraint list must leave the entries as they were.
 */
#include <gtest/gtest.h>

#include "bt/Errors.h"
#include "datastruct/constraintModification.h"
#include "la/LaTestUtil.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "linsol/alg/SolverTestUtil.h"

namespace {

// Symmetric and strictly diagonally dominant with a positive diagonal, hence positive definite;
// the reduced 2 x 2 matrix is then too, and its determinant below cannot be zero.
const double A0[4][4] = {{4, -1, 0.5, 0}, {-1, 4, -1, 0.25}, {0.5, -1, 4, -1}, {0, 0.25, -1, 4}};

TEST(constraintModification, ConstraintsInListOrderGiveTheReducedSystem) {
  // x3 = (x2 + x4)/2, then x2 = x1: the free unknowns are x1 and x4, x = P y with
  // P = [1 0; 1 0; 1/2 1/2; 0 1]. The modified system's solution must be P y with
  // (P^T A P) y = P^T b.
  Mat_double A(4, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      A(i, j) = A0[i - 1][j - 1];
  // The modification works in place on A and b, so the reference solution needs copies taken
  // beforehand.
  const Mat_double original(A);
  Vec_double b(4);
  for (int i = 1; i <= 4; ++i)
    b(i) = i;
  const Vec_double b0(b);
  VecSimple_LinEqConstraint c(2);
  // Eliminating x3 brings in x2, which the second constraint then replaces by x1. In the opposite
  // order x2 would come back after its own elimination.
  c(1) = latest::constraint(3, {3, 2, 4}, {1.0, -0.5, -0.5}, 0.0);
  c(2) = latest::constraint(2, {2, 1}, {1.0, -1.0}, 0.0);
  VecSimple_int essbc(4);
  essbc.fill(0);
  constraintModification(c, b, essbc, A);
  const auto x = soltest::denseSolve(A, b);

  const double P[4][2] = {{1, 0}, {1, 0}, {0.5, 0.5}, {0, 1}};
  double R[2][2] = {}, r[2] = {};
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < 4; ++i) {
      r[p] += P[i][p] * b0(i + 1);
      for (int j = 0; j < 4; ++j)
        for (int q = 0; q < 2; ++q)
          R[p][q] += P[i][p] * original(i + 1, j + 1) * P[j][q];
    }
  }
  const double det = R[0][0] * R[1][1] - R[0][1] * R[1][0];
  const double y1 = (r[0] * R[1][1] - R[0][1] * r[1]) / det;
  const double y2 = (R[0][0] * r[1] - R[1][0] * r[0]) / det;
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(x[std::size_t(i)], P[i][0] * y1 + P[i][1] * y2, 1e-12) << i;
}

TEST(constraintModification, EmptyListLeavesTheSystem) {
  Mat_double A(2, 2);
  A.fill(1.0);
  Vec_double b(2);
  b.fill(3.0);
  VecSimple_LinEqConstraint none;
  VecSimple_int essbc(2);
  essbc.fill(0);
  constraintModification(none, b, essbc, A);
  EXPECT_EQ(A(1, 2), 1.0);
  EXPECT_EQ(b(2), 3.0);
}

} // namespace
