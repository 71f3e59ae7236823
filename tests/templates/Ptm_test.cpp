// Small matrices: shapes within nine entries, the row view and the column-count rule,
// arithmetic, products and comparisons.
#include "bt/ReportCapture.h"
#include "templates/Ptm.h"

#include <gtest/gtest.h>

#include "PtvMake.h"
#include "TestSupport.h"
#include "bt/Os.h"

namespace {
// fill gets a bare pointer without a length, so the list must hold m * n values, given row by row.
Ptm_double mat(int m, int n, std::initializer_list<double> c) {
  Ptm_double A;
  A.redim(m, n);
  A.fill(std::data(c));
  return A;
}
} // namespace

TEST(Ptm, ShapesWithinNineEntries) {
  ReportCapture cap;
  Ptm_double A;
  EXPECT_FALSE(A.ok());
  A.redim(3, 3);
  EXPECT_TRUE(A.ok());
  // Zero rows are an accepted size and are not reported; the matrix is merely not ok.
  A.redim(0, 3);
  EXPECT_FALSE(A.ok());
  EXPECT_TRUE(cap.empty());
  A.redim(2, 5); // ten entries: refused
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "Ptm(Type)::redim");
  // A refused size does not keep the earlier shape but leaves the matrix at 0x0.
  EXPECT_EQ(A.num_rows, 0);
  EXPECT_EQ(A.num_cols, 0);
  EXPECT_FALSE(A.ok());
  A.redim(vec({1, 2, 3, 4, 5}), vec({1, 2, 3, 4, 5}));
  EXPECT_FALSE(A.ok());
}

TEST(Ptm, ColumnCountFromTheFirstRowAndRowViews) {
  ReportCapture cap;
  Ptm_double A;
  // Only the row count is given here. The first row assigned sets the column count, and the second
  // must then have the same length.
  A.redim(2);
  A(1) = vec({1, 2, 3});
  A(2) = vec({4, 5, 6});
  EXPECT_EQ(A.num_cols, 3);
  EXPECT_TRUE(A.ok());
  EXPECT_EQ(A(2, 1), 4);
  // The trace also works on a 2x3 matrix and stops at the shorter side: 1 + 5 = 6.
  EXPECT_EQ(A.trace(), 6);
  EXPECT_TRUE(cap.empty());

  // A(i) returns a view onto the matrix entries, so writing through the reference changes the
  // matrix itself.
  Ptv0ddouble& row2 = A(2);
  row2(3) = 60;
  EXPECT_EQ(A(2, 3), 60);

  // The length error does not stop the assignment: 7 and 8 replace the first two entries and the
  // third keeps its 3.
  A(1) = vec({7, 8}); // another length: the view's external-storage error, columns stay
  EXPECT_EQ(cap.last().location, "Ptv(Type)::redim(int)");
  EXPECT_EQ(cap.last().text, "*this uses external storage, cannot change size 3 to 2");
  EXPECT_EQ(A.num_cols, 3);
  EXPECT_EQ(A(1, 1), 7);
  EXPECT_EQ(A(1, 3), 3);

  // The first row may not take more columns than fit the nine entries for every row.
  Ptm_double B;
  B.redim(3);
  // Three rows of four columns would need 12 entries, so the column count stays 0.
  B(1) = vec({1, 2, 3, 4});
  EXPECT_EQ(B.num_cols, 0);
  // A row outside the nine entries is reported and row 1 is given instead.
  Ptm_double C = mat(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(C(4)(1), 1);
  EXPECT_EQ(cap.last().location, "Ptm(Type)::getRow");
}

TEST(Ptm, CopiesHaveTheirOwnRowView) {
  Ptm_double A = mat(2, 2, {1, 2, 3, 4});
  // Points the row view of A at its second row before copying. If the copy took that view over as
  // it is, B(2)(1) = 30 would write into A.
  A(2);
  Ptm_double B(A);
  B(2)(1) = 30;
  EXPECT_EQ(A(2, 1), 3);
  EXPECT_EQ(B(2, 1), 30);
  Ptm_double C;
  C = B;
  EXPECT_EQ(C(2)(1), 30);
  EXPECT_EQ(C.num_cols, 2);
}

TEST(Ptm, ValuesArithmeticAndSymmetry) {
  ReportCapture cap;
  Ptm_double A;
  A.redim(3, 3);
  // On a square matrix a scalar goes to the diagonal with zeros elsewhere; on the 2x3 matrix below
  // it fills each entry.
  A = 2.0;
  EXPECT_TRUE(A == mat(3, 3, {2, 0, 0, 0, 2, 0, 0, 0, 2}));
  A.redim(2, 3);
  A = 2.0;
  EXPECT_TRUE(A == mat(2, 3, {2, 2, 2, 2, 2, 2}));
  A = 0.0;
  EXPECT_TRUE(A == mat(2, 3, {0, 0, 0, 0, 0, 0}));

  Ptm_double S = mat(2, 2, {1, 2, 4, 3});
  // Each off-diagonal pair is replaced by its mean, (2 + 4) / 2 = 3.
  S.symmetric();
  EXPECT_TRUE(S == mat(2, 2, {1, 3, 3, 3}));
  Ptm_double T = mat(2, 2, {1, 2, 3, 4});
  T.transpose();
  EXPECT_TRUE(T == mat(2, 2, {1, 3, 2, 4}));
  // Step by step from 1 3 / 2 4: adding gives 2 4 / 3 5, subtracting 2 4 / 3 4, adding the scaled
  // matrix 4 4 / 3 4, and doubling 8 8 / 6 8.
  T.add(mat(2, 2, {1, 1, 1, 1}));
  T.sub(mat(2, 2, {0, 0, 0, 1}));
  T.add(2.0, mat(2, 2, {1, 0, 0, 0}));
  T.mult(2.0);
  EXPECT_TRUE(T == mat(2, 2, {8, 8, 6, 8}));
  EXPECT_TRUE(cap.empty());
  Ptm_double R = mat(2, 3, {1, 2, 3, 4, 5, 6});
  // Neither transpose nor symmetric accepts a non-square matrix; both report it and leave the
  // entries alone.
  R.transpose();
  EXPECT_EQ(cap.last().location, "Ptm(Type)::transpose");
  R.symmetric();
  EXPECT_EQ(cap.last().text, "*this(2x3) is not a square matrix");
  EXPECT_TRUE(R == mat(2, 3, {1, 2, 3, 4, 5, 6}));
}

TEST(Ptm, Products) {
  ReportCapture cap;
  Ptm_double I = mat(2, 2, {1, 0, 0, 1});
  EXPECT_EQ(I.prod(vec({1, 2}), vec({1, 2})), 5);
  Ptm_double A = mat(2, 3, {1, 2, 3, 4, 5, 6});
  // A times (1,0,1) is (4,10), and its product with (1,1) is 14.
  EXPECT_EQ(A.prod(vec({1, 1}), vec({1, 0, 1})), 14);
  Ptv0ddouble y = A * vec({1, 1, 1});
  EXPECT_TRUE(y == vec({6, 15}));
  EXPECT_EQ(y.n, 2);
  // With true the product is added to y: (6,15) + (1,4) = (7,19).
  A.prod(y, vec({1, 0, 0}), true);
  EXPECT_TRUE(y == vec({7, 19}));
  Ptm_double B = mat(3, 3, {2, 0, 0, 0, 3, 0, 0, 0, 4});
  Ptv0ddouble x = vec({1, 1, 1});
  // The one-argument form replaces x by the product, so the matrix must be square for the length
  // to stay the same.
  B.prod(x);
  EXPECT_TRUE(x == vec({2, 3, 4}));
  // The inner product multiplies entry by entry: 4 + 9 + 16 = 29.
  EXPECT_EQ(B.inner(), 29);
  EXPECT_EQ(B.inner(B), 29);
  EXPECT_EQ(B.prod(vec({1, 1, 1}), vec({1, 1, 1})), 9);
  EXPECT_TRUE(cap.empty());

  Ptm_double P = mat(2, 2, {1, 2, 3, 4});
  Ptm_double R;
  // The empty result is sized to 2x3 first. Entry (1,1) is 1 * 1 + 2 * 4 = 9; the next call with
  // true adds the same product again and doubles it.
  P.prod(R, A, false);
  EXPECT_EQ(R.num_rows, 2);
  EXPECT_EQ(R.num_cols, 3);
  EXPECT_TRUE(R == mat(2, 3, {9, 12, 15, 19, 26, 33}));
  P.prod(R, A, true);
  EXPECT_TRUE(R == mat(2, 3, {18, 24, 30, 38, 52, 66}));
  EXPECT_TRUE((P * A) == mat(2, 3, {9, 12, 15, 19, 26, 33}));
  EXPECT_TRUE(cap.empty());

  Ptv0ddouble two = vec({1, 2});
  A.prod(two);
  EXPECT_EQ(cap.last().location, "Ptm::prod(Ptv&) const");
  EXPECT_EQ(cap.last().text, "*this(2x3) and X(2) are not compatible");
  EXPECT_TRUE(two == vec({1, 2}));
  // Sizes that do not fit give 0 along with the report, so the value alone does not reveal the
  // error.
  EXPECT_EQ(A.prod(vec({1}), vec({1})), 0);
  EXPECT_EQ(cap.last().text, "Incompatible sizes: x(1) * this(2x3) * y(1)");
  A.prod(R, P, false);
  EXPECT_EQ(cap.last().location, "Ptm(Type)::operator*");
  EXPECT_EQ(cap.last().text, "*this(2x3) and T(2x2) are not compatible");
  EXPECT_EQ(A.dot(2, std::data({1.0, 2.0, 3.0, 4.0}), 2, std::data({1.0, 1.0}), 0), 4);
}

TEST(Ptm, ComparisonsPadWithZeros) {
  Ptm_double small = mat(2, 2, {1, 2, 3, 4});
  Ptm_double big = mat(3, 3, {1, 2, 0, 3, 4, 0, 0, 0, 0});
  EXPECT_TRUE(small == big);
  EXPECT_TRUE(big == small);
  // Entries outside the smaller matrix count as zero, so a single nonzero one there makes the two
  // unequal.
  big(3, 3) = 1;
  EXPECT_FALSE(small == big);
  EXPECT_TRUE(small != big);
  // A difference of 1e-9 passes eq, which has a tolerance, but not the exact ==.
  Ptm_double near = mat(2, 2, {1 + 1e-9, 2, 3, 4});
  EXPECT_TRUE(small.eq(near));
  EXPECT_FALSE(small.neq(near));
  EXPECT_FALSE(small == near);
}

TEST(Ptm, PrintLinesRowsUpUnderTheLabel) {
  Ptm_double A = mat(2, 2, {1, 2, 3, 4});
  // Later rows are indented by the width of the label so that the columns line up.
  EXPECT_EQ(qvtest::printed(A, "A"), "A  1 2\n   3 4\n");
  EXPECT_EQ(qvtest::printed(A), " 1 2\n 3 4\n");
}
