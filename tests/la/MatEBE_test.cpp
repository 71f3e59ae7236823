/*
 * Checks a matrix stored as one small block per element, never summed into a global matrix. A
 * product gathers the contributions of the blocks through the index lists given to assemble, so
 * assembly has to come before any product. The tests cover products, Jacobi steps, block access
 * and the reports and fallback values of refused calls.
 */
#include <gtest/gtest.h>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/Mat.h"
#include "la/MatEBE.h"
#include "la/Vec.h"

namespace {

// Two elements of the 1-D Laplacian on three nodes.
MatEBEdouble laplacian() {
  // The last flag says that the elements share one type; prod refuses a matrix built with false.
  MatEBEdouble A(3, 3, 2, 2, 2, true);
  Mat_double k(2, 2);
  k(1, 1) = 1;
  k(1, 2) = -1;
  k(2, 1) = -1;
  k(2, 2) = 1;
  VecSimple_int m1(2), m2(2);
  m1(1) = 1;
  m1(2) = 2;
  m2(1) = 2;
  m2(2) = 3;
  // Both elements touch node 2, so the equivalent global matrix is {{1,-1,0},{-1,2,-1},{0,-1,1}}.
  A.assemble(k, m1, m1, 1);
  A.assemble(k, m2, m2, 2);
  return A;
}

Vec_double vec3(double a, double b, double c) {
  Vec_double v(3);
  v(1) = a;
  v(2) = b;
  v(3) = c;
  return v;
}

TEST(MatEBE, LaplacianProductsAndJacobi) {
  MatEBEdouble A = laplacian();
  Vec_double x = vec3(1, 2, 3), y(3);
  A.prod(x, y);
  EXPECT_EQ(y(1), -1);
  EXPECT_EQ(y(2), 0);
  EXPECT_EQ(y(3), 1);
  // The final true adds to y instead of overwriting it. The matrix is symmetric, so the same
  // product is added again and -1 becomes -2.
  A.prod(x, y, TRANSPOSED, true);
  EXPECT_EQ(y(1), -2);
  EXPECT_EQ(y(3), 2);
  EXPECT_EQ(A.getWork(MATVEC_WORK), 8);
  Vec_double b = vec3(1, 2, 1), z(3);
  // Divides by the summed diagonal (1,2,1), not by the diagonal of one block.
  A.Jacobisolve(z, b, NOT_TRANSPOSED);
  EXPECT_EQ(z(1), 1);
  EXPECT_EQ(z(2), 1);
  EXPECT_EQ(z(3), 1);
  // One Jacobi step from (1,2,3) with b = 0: D^-1 (b - (A - D) y) = (2, 2, 2).
  Vec_double zero(3), next(3);
  zero.fill(0.0);
  A.Jacobi1it(next, x, zero, NOT_TRANSPOSED);
  EXPECT_EQ(next(1), 2);
  EXPECT_EQ(next(2), 2);
  EXPECT_EQ(next(3), 2);
  // The step with one vector as input and output is refused and leaves it alone.
  ReportCapture cap;
  A.Jacobi1it(x, x, zero, NOT_TRANSPOSED);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "MatEBE(Type)::Jacobi1it");
  EXPECT_EQ(cap.last().text, "input and output vector cannot be the same vector");
  EXPECT_EQ(x(1), 1);
  EXPECT_EQ(x(2), 2);
  EXPECT_EQ(x(3), 3);
}

TEST(MatEBE, MixedTypesRefusedAndElm) {
  MatEBEdouble A(3, 3, 2, 2, 2, false);
  Vec_double x = vec3(1, 2, 3), y = vec3(5, 5, 5);
  ReportCapture cap;
  // y starts at 5 to show that a refused product still clears it.
  A.prod(x, y);
  EXPECT_EQ(y(2), 0);
  EXPECT_EQ(A.getWork(MATVEC_WORK), 0);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(
      cap.last().text,
      "The function is not implemented for problems where the\nelements are of different types");
  cap.clear();
  EXPECT_EQ(A.elm(1, 1), -99999);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  cap.clear();
  EXPECT_EQ(A.det(), -99999);
  EXPECT_EQ(cap.last().text, "not implemented");
  // Two blocks of four doubles at 8 bytes, in units of 1048576 bytes.
  EXPECT_EQ(A.getStorage(), 8.0 * 8 / 1048576);
}

TEST(MatEBE, UnassembledElementsAreRefused) {
  MatEBEdouble A(3, 3, 2, 2, 2, true);
  // Filling sets values but no index lists, so prod still refuses.
  A.fill(1.0);
  Vec_double x = vec3(1, 2, 3), y(3);
  ReportCapture cap;
  A.prod(x, y);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(y(1), 0);
}

TEST(MatEBE, AssignmentAndSmallerBlocks) {
  MatEBEdouble A = laplacian();
  Mat_double one(1, 1);
  one(1, 1) = 7;
  VecSimple_int m(1);
  m(1) = 3;
  // Assembly replaces the entry: it was 1 and becomes 7, not 8.
  A.assemble(one, m, m, 2);
  EXPECT_EQ(A(2, 1, 1), 7);
  EXPECT_EQ(A(2, 2, 2), 1); // the rest of the block keeps its values
  MatEBEdouble B(1, 1, 1, 3, 4, true), C;
  C = B;
  EXPECT_EQ(C.getMaxNoElmEqs(), 3);
  EXPECT_EQ(C.getMaxNoElmDof(), 4);
}

} // namespace
