// The diagonal and tridiagonal formats: their factorizations, solves, element access, assembly and
// creation by storage name.
#include <gtest/gtest.h>

#include <cmath>

#include "LaTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/Mat.h"
#include "la/MatDiag.h"
#include "la/MatTri.h"
#include "la/Matrix_prm.h"

namespace {

using latest::values;
using latest::vec;

// Builds the 3x3 matrix with 2 on the diagonal and -1 beside it. Its determinant is 4 and it maps
// (1,1,1) to (1,0,1), which the tests below rely on.
MatTri_double example() {
  MatTri_double A(3);
  for (int i = 1; i <= 3; ++i)
    A.a(i) = 2.0;
  for (int i = 1; i <= 2; ++i)
    A.b(i) = A.c(i) = -1.0;
  return A;
}

TEST(MatTri, ThomasSolveDeterminantAndInverse) {
  MatTri_double A = example();
  EXPECT_TRUE(A.factLU());
  EXPECT_EQ(A.getWork(FACTORIZE_WORK), 4);
  // x is passed in without a size, so the solve has to dimension it, and rhs must come back
  // unchanged.
  Vec_double rhs = vec<Vec_double>({1, 0, 1}), x;
  A.forwBackLU(rhs, x);
  EXPECT_EQ(values(rhs), (std::vector<double>{1, 0, 1}));
  for (double v : values(x))
    EXPECT_NEAR(v, 1.0, 1e-15);
  EXPECT_EQ(A.getWork(FORWBACK_WORK), 6);
  // The determinant comes from the elimination pivots: 2 * 3/2 * 4/3 = 4.
  EXPECT_DOUBLE_EQ(A.det(), 4.0);
  Mat_double B;
  A.inverse(B);
  const double expect[3][3] = {{0.75, 0.5, 0.25}, {0.5, 1.0, 0.5}, {0.25, 0.5, 0.75}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      EXPECT_NEAR(B(i, j), expect[i - 1][j - 1], 1e-15);
  // 18 equals three solves at 6 each, one for each column of the inverse.
  EXPECT_EQ(A.getWork(INVERSE_WORK), 18);

  // RILU is the exact LU for this pattern and solves without a report.
  MatTri_double R = example();
  FactStrategy s;
  s.fact_tp = RILU_FACT;
  ReportCapture none;
  EXPECT_TRUE(R.factorize(s));
  Vec_double y;
  R.forwBack(rhs, y);
  // Compared exactly, not within a tolerance, so both routes must give identical values.
  EXPECT_EQ(values(y), values(x));
  EXPECT_TRUE(none.empty());
}

TEST(MatTri, CholeskyAndItsSolve) {
  MatTri_double A = example();
  FactStrategy s;
  s.fact_tp = CHOL_FACT;
  EXPECT_TRUE(A.factorize(s));
  EXPECT_DOUBLE_EQ(A.a(1), std::sqrt(2.0));
  EXPECT_EQ(A.b(1), 0.0);
  EXPECT_EQ(A.b(2), 0.0);
  Vec_double rhs = vec<Vec_double>({1, 0, 1}), x(3);
  A.forwBack(rhs, x);
  for (double v : values(x))
    EXPECT_NEAR(v, 1.0, 1e-15);
  EXPECT_EQ(A.getWork(FORWBACK_WORK), 10);
  MatTri_double N = example();
  // Elimination leaves 0.1 - 1/2 = -0.4 as the second pivot, so the breakdown is reported for row
  // 2 and thrown.
  N.a(2) = 0.1;
  ReportCapture cap;
  EXPECT_THROW(N.factChol(false), QvException);
  EXPECT_EQ(cap.last().text, "negative entry on diagonal in row 2");
}

TEST(MatTri, AccessAssemblyAndIndexSet) {
  MatTri_double A = example();
  {
    ReportCapture cap;
    // A write outside the band is reported and has no effect: the read below still gives 0 and
    // adds the second report.
    A.elm(1, 3) = 5.0;
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "index (1,3) outside band");
    EXPECT_EQ(A.elm(1, 3), 0.0);
    EXPECT_EQ(cap.reports().size(), 2u);
  }
  // The second index of this access is an offset from the diagonal, not a column. Comparing
  // addresses proves both forms reach the same storage.
  EXPECT_EQ(&A(2, -1), &A.c(1));
  MatTri_double B(5);
  B.fill(0.0);
  Mat_double e = latest::dense<Mat_double>({{1, -1}, {-1, 1}});
  VecSimple_int rows(2);
  // Local rows 1 and 2 of the element go to global rows 3 and 4.
  rows(1) = 3;
  rows(2) = 4;
  B.assemble(e, rows, rows, 0);
  EXPECT_EQ(B.a(3), 1.0);
  EXPECT_EQ(B.a(4), 1.0);
  EXPECT_EQ(B.b(3), -1.0);
  EXPECT_EQ(B.c(3), -1.0);
  VecSimple_int r, c;
  A.getIndexSet(r, c);
  // Order n has 3n - 2 stored entries: 7 for n = 3, and 1 for the order 1 matrix below, which
  // reuses r and c and so makes them shrink.
  EXPECT_EQ(r.size(), 7);
  EXPECT_EQ(c(7), 3);
  MatTri_double one(1);
  one.getIndexSet(r, c);
  ASSERT_EQ(r.size(), 1);
  EXPECT_EQ(r(1), 1);
  EXPECT_EQ(c(1), 1);
  EXPECT_EQ(one.getNoNonzeroes(), 1);
}

TEST(MatDiag, FactorizationsSolvesAndDeterminant) {
  MatDiag_double D(2);
  D(1) = 4.0;
  D(2) = 9.0;
  FactStrategy s;
  s.fact_tp = RILU_FACT;
  {
    // Works on a copy, because factorizing overwrites the entries and D is needed unfactored
    // below.
    MatDiag_double R = D;
    ReportCapture none;
    EXPECT_TRUE(R.factorize(s));
    Vec_double b = vec<Vec_double>({8, 18}), x;
    R.forwBack(b, x);
    EXPECT_EQ(values(x), (std::vector<double>{2, 2}));
    EXPECT_TRUE(none.empty());
  }
  EXPECT_TRUE(D.factChol(true));
  EXPECT_EQ(D(1), 2.0);
  Vec_double b = vec<Vec_double>({8, 18}), x(2);
  // The factor holds the roots 2 and 3, so the solve divides by each twice: 8/2/2 = 2 and 18/3/3 =
  // 2.
  D.forwBackChol(b, x);
  EXPECT_EQ(values(x), (std::vector<double>{2, 2}));
  // D now holds roots, yet the determinant and inverse refer to the matrix before factorization: 4
  // * 9 = 36.
  EXPECT_EQ(D.det(), 36.0);
  EXPECT_EQ(D.getWork(DET_WORK), 3);
  Mat_double inv;
  D.inverse(inv);
  EXPECT_EQ(inv(2, 2), 1.0 / 9.0);
  EXPECT_EQ(inv(1, 2), 0.0);

  MatDiag_double N(2);
  N(1) = 4.0;
  N(2) = -1.0;
  ReportCapture cap;
  // Breakdown here returns false instead of throwing. Row 1 is already replaced by its root and
  // row 2 is untouched, so the contents are mixed afterwards.
  EXPECT_FALSE(N.factChol(true));
  EXPECT_EQ(cap.last().text, "Breakdown in row 2, entry=-1.000000e+00 < 0");
  EXPECT_EQ(N(1), 2.0);
  EXPECT_EQ(N(2), -1.0);
  EXPECT_FALSE(N.factorized());
}

TEST(MatDiag, ArithmeticAssemblyAndAccess) {
  MatDiag_double B(2), C(2), A(2);
  B.fill(5.0);
  C.fill(2.0);
  A.add(B, '*', C);
  EXPECT_EQ(A(1), 3.0);
  MatDiag_double E(8);
  E.fill(0.0);
  Mat_double e = latest::dense<Mat_double>({{1, 2}, {3, 4}});
  VecSimple_int rows(2);
  rows(1) = 5;
  rows(2) = 7;
  // A full element matrix is lumped by row sums: 1 + 2 = 3 goes to row 5 and 3 + 4 = 7 to row 7.
  E.assemble(e, rows, rows, 0);
  EXPECT_EQ(E(5), 3.0);
  EXPECT_EQ(E(7), 7.0);
  ReportCapture cap;
  E(2, 3) = 1.0;
  EXPECT_EQ(cap.last().text, "index (2,3) outside diagonal");
  EXPECT_EQ(E(2, 3), 0.0);
}

TEST(MatDiagTri, CreatedByStorageName) {
  Matrix_prm_double p;
  p.nrows = p.ncolumns = 4;
  for (const char* name : {"MatDiag", "MatTri"}) {
    p.storage = name;
    Handle_Matrix_double h(p.create());
    EXPECT_EQ(std::string(h->getInfo()), std::string(name) + "_double");
    EXPECT_EQ(h->getNoRows(), 4);
    // createEmpty keeps the storage format but ignores the 4 rows set in p.
    Handle_Matrix_double e(p.createEmpty());
    EXPECT_EQ(e->getNoRows(), 0);
  }
}

} // namespace
