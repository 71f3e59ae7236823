/*
 * Checks how a linear constraint is worked into a matrix and its right-hand side, by rows
 * (rowManip) or by columns (colManip). Dense and sparse copies of one small matrix go through the
 * same calls and must agree with each other and with hand-worked entries. The remaining tests
 * cover a sparse pattern that must not grow, and constraints that are malformed, have a nonzero
 * right-hand side or name unknowns outside the system. Refused calls must leave both matrix and
 * vector as they were.
 */
#include <gtest/gtest.h>

#include "LaTestUtil.h"

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/LinEqConstraint.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Vec.h"

namespace {

using latest::constraint;
// A 4 x 4 matrix with every entry stored, once dense and once sparse.
const double A0[4][4] = {{4, -1, 0.5, 0}, {-1, 4, -1, 0.25}, {0.5, -1, 4, -1}, {0, 0.25, -1, 4}};

Mat_double denseA() {
  Mat_double a(4, 4);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 4; ++j)
      a(i, j) = A0[i - 1][j - 1];
  return a;
}

TEST(ConstraintElimination, DenseAndSparseAgree) {
  // x3 = 0.5 x2 + 0.5 x4, written as x3 - 0.5 x2 - 0.5 x4 = r
  struct Case {
    double r;
    bool row;
  } cases[] = {{0.0, false}, {0.0, true}, {2.0, true}};
  for (const auto& cs : cases) {
    LinEqConstraint c = constraint(3, {3, 2, 4}, {1.0, -0.5, -0.5}, cs.r);
    Mat_double d = denseA();
    // The negative threshold keeps the zeros at (1,4) and (4,1) as stored entries, so the sparse
    // matrix has room for whatever the dense one receives. With the threshold 0.0, used in the
    // next test, zeros are dropped.
    MatSparse_double s(d, -1.0);
    Vec_double bd(4), bs(4);
    for (int i = 1; i <= 4; ++i)
      bd(i) = bs(i) = i;
    VecSimple_int done(4);
    done.fill(0);
    if (cs.row) {
      d.rowManip(c, bd, done);
      s.rowManip(c, bs, done);
    } else {
      d.colManip(c, bd, done);
      s.colManip(c, bs, done);
    }
    for (int i = 1; i <= 4; ++i) {
      EXPECT_DOUBLE_EQ(bd(i), bs(i)) << i;
      for (int j = 1; j <= 4; ++j)
        EXPECT_DOUBLE_EQ(d(i, j), s(i, j)) << i << "," << j;
    }
    // By rows, row 3 is replaced by the constraint itself, and its old content goes to the rows of
    // the other unknowns, weighted by 0.5: d(2,1) = -1 + 0.25 = -0.75 and b(2) = 2 + 1.5 = 3.5.
    if (cs.row) {
      EXPECT_EQ(bd(3), cs.r);
      EXPECT_EQ(d(3, 1), 0.0);
      EXPECT_EQ(d(3, 2), -0.5);
      EXPECT_EQ(d(3, 3), 1.0);
      // Row 2 gained half of the old row 3.
      EXPECT_DOUBLE_EQ(d(2, 1), -1.0 + 0.5 * 0.5);
      EXPECT_DOUBLE_EQ(bd(2), 2.0 + 0.5 * 3.0);
    } else {
      // By columns, column 3 is emptied into columns 2 and 4: the 0.5 at (1,3) adds 0.25 to each
      // of (1,2) and (1,4).
      EXPECT_EQ(d(1, 3), 0.0);
      EXPECT_DOUBLE_EQ(d(1, 2), -1.0 + 0.5 * 0.5);
      EXPECT_DOUBLE_EQ(d(1, 4), 0.0 + 0.5 * 0.5);
    }
  }
}

TEST(ConstraintElimination, SparseVisitsStoredPositionsOnly) {
  // Tridiagonal sparse matrix: (1,3) is not stored and is never created.
  Mat_double d = denseA();
  d(1, 4) = d(4, 1) = 0.0;
  d(1, 3) = d(3, 1) = 0.0;
  MatSparse_double s(d, 0.0);
  const int nnz = s.getNoNonzeroes();
  // With x2 = x3, column 2 moves into column 3. The share of (1,2) has no stored place at (1,3),
  // yet (1,2) must still become zero.
  LinEqConstraint c = constraint(2, {2, 3}, {1.0, -1.0}, 0.0);
  Vec_double b(4);
  b.fill(1.0);
  VecSimple_int done(4);
  done.fill(0);
  s.colManip(c, b, done);
  EXPECT_EQ(s.getNoNonzeroes(), nnz);
  EXPECT_EQ(s.idx(1, 3), 0);
  EXPECT_EQ(s(1, 2), 0.0);
}

TEST(ConstraintElimination, RowManipWithoutTheUnknownChangesNothing) {
  // The dependent unknown 3 is missing from the constraint's own list, so there is no coefficient
  // to solve for it.
  LinEqConstraint c = constraint(3, {2, 4}, {1.0, 1.0}, 0.0);
  Mat_double d = denseA();
  MatSparse_double s(d, -1.0);
  Vec_double b(4);
  b.fill(1.0);
  VecSimple_int done(4);
  done.fill(0);
  ReportCapture cap;
  d.rowManip(c, b, done);
  s.rowManip(c, b, done);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(b(i), 1.0);
    for (int j = 1; j <= 4; ++j) {
      EXPECT_EQ(d(i, j), A0[i - 1][j - 1]);
      EXPECT_EQ(s(i, j), A0[i - 1][j - 1]);
    }
  }
  // colManip calls such a constraint a fatal error.
  EXPECT_THROW(s.colManip(c, b, done), QvException);
  EXPECT_EQ(cap.last().text, "Not correct form in constraint equation");
  EXPECT_EQ(cap.last().location, "MatSparse::colManip");
}

TEST(ConstraintElimination, NonzeroRightHandSideIsReported) {
  LinEqConstraint c = constraint(3, {3, 2}, {1.0, -1.0}, 1.0);
  Mat_double d = denseA();
  Vec_double b(4);
  b.fill(0.0);
  VecSimple_int done(4);
  ReportCapture cap;
  // The report does not stop the elimination: b(1) still becomes 0 + (-1) * 1 * 0.5 = -0.5.
  d.colManip(c, b, done);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "LaplaceExa::colManip");
  EXPECT_EQ(cap.last().text, "rhs_value in constraint not eq. zero. Not properly tested!");
  // b(i) += s*r*A(i,3) with s = -1
  EXPECT_DOUBLE_EQ(b(1), -0.5);
}

} // namespace

namespace {

TEST(ConstraintElimination, UnknownsOutsideTheMatrixChangeNothing) {
  // In turn: a coupled unknown beyond the 4 columns, a dependent unknown beyond them, and a vector
  // too short for unknown 3. Each call must report once and return without throwing.
  struct Case {
    LinEqConstraint c;
    int blen;
  } cases[] = {
      {latest::constraint(3, {3, 9}, {1.0, -1.0}, 0.0), 4},
      {latest::constraint(7, {7, 1}, {1.0, -1.0}, 0.0), 4},
      {latest::constraint(3, {3, 2}, {1.0, -1.0}, 0.0), 2},
  };
  for (auto& cs : cases) {
    Mat_double d = denseA();
    MatSparse_double s(d, -1.0);
    Vec_double b(cs.blen);
    b.fill(1.0);
    VecSimple_int done(4);
    done.fill(0);
    ReportCapture cap;
    d.rowManip(cs.c, b, done);
    s.colManip(cs.c, b, done);
    EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
    for (int i = 1; i <= b.size(); ++i)
      EXPECT_EQ(b(i), 1.0);
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) {
        EXPECT_EQ(d(i, j), A0[i - 1][j - 1]);
        EXPECT_EQ(s(i, j), A0[i - 1][j - 1]);
      }
  }
}

} // namespace
