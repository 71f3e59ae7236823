// Dense one-based matrices: storage and accounting, borrowing, checks, value operations, rows
// and columns, transposition.
#include "templates/MatSimple.h"

#include <gtest/gtest.h>

#include "templates/VecSimple.h"

namespace {
MatSimple_double numbered(int m, int n) {
  MatSimple_double A(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) A(i, j) = 10 * i + j;
  return A;
}
}  // namespace

TEST(MatSimple, StorageSizesAndCounters) {
  ReportCapture cap;
  {
    MatSimplest_double empty;
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(empty.rows(), 0);
    EXPECT_EQ(empty.columns(), 0);
  }
  MatSimplest_int flat(0, 5);
  EXPECT_FALSE(flat.ok());
  EXPECT_EQ(flat.rows(), 0);
  EXPECT_EQ(flat.columns(), 5);
  EXPECT_TRUE(cap.empty());
  MatSimplest_double negative(-1, 2);
  EXPECT_EQ(cap.last().location, "MatSimplest(double)::allocate");
  EXPECT_EQ(cap.last().text, "m=-1, n=2");
  EXPECT_FALSE(negative.ok());

  const long long bytes = MatSimplest_double::nbytes, arrays = MatSimplest_double::narrays;
  const long long freed = MatSimplest_double::nbytes_dealloc;
  {
    MatSimplest_double A(3, 4);
    EXPECT_TRUE(A.ok());
    EXPECT_EQ(MatSimplest_double::nbytes, bytes + 96);
    EXPECT_EQ(MatSimplest_double::narrays, arrays + 1);
    EXPECT_FALSE(A.redim(3, 4));
    A(2, 3) = 7;
    EXPECT_FALSE(A.redim(3, 4));
    EXPECT_EQ(A(2, 3), 7);
    EXPECT_TRUE(A.redim(2, 2));
    EXPECT_EQ(MatSimplest_double::nbytes_dealloc, freed + 96);
    // The block is the matrix row by row: getVec views it from any base.
    for (int k = 0; k < 4; ++k) A.getData()[k] = k;
    EXPECT_EQ(A(2, 1), 2);
    EXPECT_EQ(A.getVec(0)[3], A(2, 2));
    EXPECT_EQ(A.getVec(1)[1], A(1, 1));
    EXPECT_EQ(A.getVecSize(), 4);
    EXPECT_EQ(A[2][2], 3);
  }
  EXPECT_EQ(MatSimplest_double::nbytes_dealloc, freed + 96 + 32);
  EXPECT_EQ(MatSimplest_double::narrays_dealloc, MatSimplest_double::narrays);
}

TEST(MatSimple, BorrowingWarnsOnReleaseAndNeverFrees) {
  ReportCapture cap;
  double data[7] = {0, 1, 2, 3, 4, 5, 6};          // data[1..6]
  double* rows[3] = {nullptr, data, data + 3};  // one-based table of one-based rows
  {
    MatSimplest_double B(rows, 2, 3, 1);
    EXPECT_TRUE(B.ok());
    EXPECT_EQ(B(2, 1), 4);
    B(1, 2) = 20;
    EXPECT_TRUE(cap.empty());
  }
  EXPECT_EQ(data[2], 20);
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "MatSimplest(Type)::deallocate");
  EXPECT_EQ(cap.last().text, "Borrowed array, this functionality is not well tested");

  MatSimplest_double C;
  EXPECT_THROW(C.borrow(rows, 2, 3, 0), QvException);
  EXPECT_EQ(cap.last().text, "base=0 is not impl. (base=1 is ok)");
}

TEST(MatSimple, IndexAndSizeChecks) {
  ReportCapture cap;
  MatSimple_double A(2, 3), B(3, 2);
  EXPECT_TRUE(A.indexOk(2, 3));
  EXPECT_TRUE(cap.empty());
  EXPECT_FALSE(A.indexOk(0, 1, "here"));
  EXPECT_EQ(cap.last().location, "matrix (type double) index check: here,");
  EXPECT_EQ(cap.last().text, "Index (0,1) out of bounds in matrix (1:2,1:3)\n");
  MatSimple_int I(1, 1);
  EXPECT_FALSE(I.indexOk(1, 2));
  EXPECT_EQ(cap.last().location, "matrix (type int) index check ");
  EXPECT_FALSE(A.compatible(B));
  EXPECT_EQ(cap.last().location, "MatSimplest(Type)::compatible");
  EXPECT_EQ(cap.last().text, "incompatible sizes, this is 2x3, X is 3x2");
}

TEST(MatSimple, FillCopyAndAssignment) {
  for (int m : {2, 3, 4, 5})
    for (int n : {m, 3}) {
      MatSimple_double A(m, n);
      A.fill(2.5);
      for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j) ASSERT_EQ(A(i, j), 2.5) << m << "x" << n;
    }
  MatSimple_double A = numbered(2, 3);
  MatSimple_double copy(A);
  copy(1, 1) = -1;
  EXPECT_EQ(A(1, 1), 11);
  EXPECT_EQ(copy(2, 3), 23);
  MatSimple_double other(5, 5);
  other = A;
  EXPECT_EQ(other.rows(), 2);
  EXPECT_EQ(other(2, 2), 22);
  other = 0.0;
  EXPECT_EQ(other(2, 2), 0);
  MatSimple_double empty;
  empty.fill(1.0);  // nothing to fill
  other = empty;
  EXPECT_FALSE(other.ok());
}

TEST(MatSimple, RowsColumnsSwapsAndTransposition) {
  ReportCapture cap;
  MatSimple_double A = numbered(2, 3);
  VecSimple_double v(5);
  v(5) = 99;
  A.getRow(2, v);
  EXPECT_EQ(v.size(), 5);  // a longer vector keeps its length and its tail
  EXPECT_EQ(v(3), 23);
  EXPECT_EQ(v(5), 99);
  VecSimple_double shortv(1);
  A.getColumn(3, shortv);
  ASSERT_EQ(shortv.size(), 2);
  EXPECT_EQ(shortv(2), 23);
  A.getRow(3, v);
  EXPECT_EQ(cap.last().location, "MatSimple(Type)::getRow");
  EXPECT_EQ(cap.last().text, "Can not get row no. 3, out of bounds !");
  A.getColumn(0, v);
  EXPECT_EQ(cap.last().text, "Can not get column no. 0, out of bounds !");

  A.swapRows(1, 2);
  EXPECT_EQ(A(1, 3), 23);
  EXPECT_EQ(A(2, 1), 11);

  MatSimple_double S = numbered(3, 3);
  S.transpose();
  EXPECT_EQ(S(1, 3), 31);
  EXPECT_EQ(S(3, 1), 13);
  EXPECT_EQ(S(2, 2), 22);
  cap.clear();
  A.transpose();
  EXPECT_EQ(cap.last().location, "MatSimple::transpose");
  EXPECT_EQ(A(1, 2), 22);  // unchanged
}

TEST(MatSimple, RowsAndColumnsAsPointVectors) {
  ReportCapture cap;
  MatSimple_double A = numbered(2, 3);
  Ptv0ddouble v;
  getRow(2, v, A);
  ASSERT_EQ(v.n, 3);
  EXPECT_EQ(v(3), 23);
  Ptv0ddouble longer(5);
  longer(5) = 7;
  getColumn(1, longer, A);
  EXPECT_EQ(longer.n, 5);
  EXPECT_EQ(longer(2), 21);
  EXPECT_EQ(longer(5), 7);

  putRow(1, Ptv0ddouble(-1.0, -2.0), A);
  EXPECT_EQ(A(1, 1), -1);
  EXPECT_EQ(A(1, 2), -2);
  EXPECT_EQ(A(1, 3), 13);
  EXPECT_TRUE(cap.empty());
  Ptv0ddouble four(4);
  four.fill(5.0);
  putRow(2, four, A);
  EXPECT_EQ(cap.last().location, "putRow");
  EXPECT_EQ(cap.last().text, "Too small matrix (has 3 columns, should have 4)");
  EXPECT_EQ(A(2, 3), 5);
  putColumn(2, Ptv0ddouble(8.0, 9.0, 10.0), A);
  EXPECT_EQ(cap.last().location, "putColumn");
  EXPECT_EQ(cap.last().text, "Too small matrix (has 2 rows, should have 3)");
  EXPECT_EQ(A(2, 2), 9);
}
