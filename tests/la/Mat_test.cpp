/*
 * Checks the dense matrix: saving to and loading from a Matlab script, products and work counters,
 * index sets, LU state, creation from parameters, and printing and scanning. Most expected values
 * come from a small 2 x 3 matrix whose entries encode their own position, so a swapped index shows
 * at once. Files are also loaded into a sparse matrix to check that both storages read the same
 * format. Calls that should be refused run under a ReportCapture made beforehand.
 */
#include <gtest/gtest.h>

#include "LaTestUtil.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Matrix_prm.h"
#include "la/Vec.h"

namespace {

using latest::readFile;

// Entry (i, j) is 10 i + j + 0.5, for example 23.5 at (2, 3). The half is exact in binary and
// short in decimal, so values can be compared exactly after a trip through text.
Mat_double m23() {
  Mat_double a(2, 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      a(i, j) = 10 * i + j + 0.5;
  return a;
}

TEST(Mat, MatlabSaveTextAndRoundTrip) {
  qvtest::ScratchDir dir;
  const std::string file = dir.file("mat_save.m");
  m23().save(file.c_str(), "A");
  // The whole text is compared with a reference file, so a change in spacing or number format
  // fails here too.
  EXPECT_EQ(readFile(file), readFile(std::string(QV_TEST_DATA_DIR) + "/la/data/mat23.m"));
  Mat_double b;
  b.load(file.c_str(), "A");
  ASSERT_EQ(b.rows(), 2);
  ASSERT_EQ(b.columns(), 3);
  EXPECT_EQ(b(2, 3), 23.5);

  // The same file read into a sparse matrix gives a full pattern with the same values.
  MatSparse_double s;
  s.load(file.c_str(), "A");
  EXPECT_EQ(s.getNoNonzeroes(), 6);
  EXPECT_EQ(s(1, 2), 12.5);
  std::remove(file.c_str());
}

TEST(Mat, InconsistentMatlabScriptIsReportedAndNotRead) {
  qvtest::ScratchDir dir;
  const std::string file = dir.file("mat_bad.m");
  // The script declares two entries for a 1 x 1 matrix, which has room for one.
  std::ofstream(file) << "datatype = 'real';\n\nnrows = 1; ncolumns = 1; \nnentries = 2; \n\n"
                         "A = spalloc(nrows,ncolumns,nentries);\n\n% Data: \n\n"
                         "A(1,1) = 2;\nA(2,1) = 3;\n";
  ReportCapture cap;
  // b starts with known content: keeping its 2 x 3 size and the value 21.5 shows that a refused
  // load leaves the target untouched.
  Mat_double b = m23();
  b.load(file.c_str(), "A");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.reports()[0].text, "Inconsistent file: nrows = 1, ncolumns = 1, nentries = 2");
  ASSERT_EQ(b.rows(), 2);
  ASSERT_EQ(b.columns(), 3);
  EXPECT_EQ(b(2, 1), 21.5);
  std::remove(file.c_str());
}

// A dense size far beyond what a file lists (a large size line, or one entry far outside it)
// goes into a sparse matrix as the entries the file holds. (The dense storage of these sizes is
// refused where the memory cannot hold it: MatlabLoadStorages_test.)
TEST(Mat, MatlabLoadOfAHugeSizeFromOneEntryIntoASparseMatrix) {
  qvtest::ScratchDir dir;
  // The first case gets its size from the size line, the second from an entry outside the declared
  // 1 x 1. Both must give 46340 rows with one stored entry and no report.
  const std::pair<const char*, const char*> cases[] = {
      {"nrows = 46340; ncolumns = 46340;", "A(1,1) = 1;"},
      {"nrows = 1; ncolumns = 1;", "A(46340,46340) = 1;"},
  };
  for (const auto& [sizes, entry] : cases) {
    qvtest::writeFile("big.m", latest::matlabScript(sizes, entry));
    MatSparse_double s;
    ReportCapture cap;
    s.load("big.m", "A");
    EXPECT_TRUE(cap.reports().empty()) << sizes;
    EXPECT_EQ(s.getNoNonzeroes(), 1) << sizes;
    EXPECT_EQ(s.getNoRows(), 46340) << sizes;
  }
}

TEST(Mat, ProductsAndCounters) {
  Mat_double a = m23();
  Vec_double x(2), y(3);
  x(1) = 1;
  x(2) = -1;
  y.fill(1.0);
  // The last argument adds to y instead of overwriting it: y(1) = 1 + 1 * 11.5 - 1 * 21.5 = -9.
  // The work is one multiplication per entry, 2 * 3 = 6.
  a.prod(x, y, TRANSPOSED, true);
  EXPECT_EQ(y(1), 1.0 + 11.5 - 21.5);
  EXPECT_EQ(a.getWork(MATVEC_WORK), 6);
  Mat_double c;
  // The empty c takes its size from the product of a with its transpose, 2 x 2. Entry (1, 2) is
  // row 1 times row 2 of a, and the work is 2 * 3 * 2 = 12.
  c.prod(a, a, NOT_TRANSPOSED, TRANSPOSED);
  EXPECT_EQ(c.rows(), 2);
  EXPECT_EQ(c.getWork(PROD_WORK), 2 * 3 * 2);
  EXPECT_DOUBLE_EQ(c(1, 2), 11.5 * 21.5 + 12.5 * 22.5 + 13.5 * 23.5);
  ReportCapture cap;
  a.prod(x, x);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u); // sizes do not fit: nothing computed
}

TEST(Mat, IndexSetAndConversion) {
  Mat_double a(2, 2);
  VecSimple_int r, c;
  a.getIndexSet(r, c);
  ASSERT_EQ(r.size(), 4);
  // The index set runs row by row, so the third pair of a 2 x 2 matrix is (2, 1).
  EXPECT_EQ(r(3), 2);
  EXPECT_EQ(c(3), 1);
  VecSimple_int ri(1), ci(1);
  ri(1) = 3;
  ci(1) = 1;
  // The given sizes act as lower bounds: the pair (3, 1) raises the rows from 2 to 3, while the
  // columns stay at 2.
  a.redim(ri, ci, 2, 2);
  EXPECT_EQ(a.rows(), 3);
  EXPECT_EQ(a.columns(), 2);

  Mat_double d = m23();
  FactStrategy s;
  Mat_double sq(2, 2);
  sq(1, 1) = 4;
  sq(1, 2) = 1;
  sq(2, 1) = 2;
  sq(2, 2) = 3;
  // Elimination gives the factor 2 / 4 = 0.5 and the second pivot 3 - 0.5 * 1 = 2.5. Forward
  // substitution turns (6, 7) into (6, 4), and back substitution yields 4 / 2.5 = 1.6 and (6 -
  // 1.6) / 4 = 1.1.
  EXPECT_TRUE(sq.factorize(s)); // LU without pivoting by default
  EXPECT_TRUE(sq.factorized());
  Mat_double conv;
  // The conversion must carry the factorization state along with the values; otherwise the copied
  // factors would pass for an ordinary matrix.
  conv.convertFrom(sq);
  FactType ft;
  PivotType pt;
  EXPECT_TRUE(conv.factorized(ft, pt));
  EXPECT_EQ(ft, LU_FACT);
  Vec_double b(2), x(2);
  b(1) = 6;
  b(2) = 7;
  sq.forwBack(b, x);
  EXPECT_DOUBLE_EQ(x(1), 1.1);
  EXPECT_DOUBLE_EQ(x(2), 1.6);
  // This clears the state alone, so entry (2, 1) still holds the factor 0.5 and not the original
  // 2.
  sq.resetFact();
  EXPECT_FALSE(sq.factorized());
  EXPECT_EQ(sq(2, 1), 0.5); // the factors stay
}

TEST(Mat, SymmetricStorageRequestIsRefused) {
  Matrix_prm_double p;
  p.storage = "Mat";
  p.nrows = 2;
  p.ncolumns = 2;
  p.symm_storage = true;
  ReportCapture cap;
  Handle_Matrix_double h(p.create());
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_FALSE(h->symmetricStorage());
  EXPECT_TRUE(h->pivotingAllowed());
  EXPECT_EQ(h->getNoRows(), 2);
  // This second storage name must also lead to the dense class.
  p.storage = "MatDense";
  Handle_Matrix_double h2(p.create());
  EXPECT_STREQ(h2->getInfo(), "Mat_double");
  // An assembly asks again for the size its matrix has: that says nothing new; each new size
  // (rows or columns) is said once.
  const struct {
    int rows, columns;
    std::size_t warnings;
  } redims[] = {{2, 2, 0}, {3, 2, 1}, {3, 2, 0}, {3, 3, 1}, {3, 3, 0}};
  // The first row expects no warning because create() already gave it for 2 x 2. The matrix must
  // take the requested size whether or not a warning is given.
  for (const auto& r : redims) {
    SCOPED_TRACE(std::to_string(r.rows) + " x " + std::to_string(r.columns));
    p.nrows = r.rows;
    p.ncolumns = r.columns;
    ReportCapture again;
    h->redim(p);
    ASSERT_EQ(again.reports().size(), r.warnings);
    if (r.warnings) {
      EXPECT_EQ(again.last().text, "Symmetric storage format not implemented yet, request ignored");
    }
    EXPECT_EQ(h->getNoRows(), r.rows);
    EXPECT_EQ(h->getNoColumns(), r.columns);
  }
}

} // namespace

#include "bt/Is.h"
#include "bt/Os.h"

namespace {

TEST(Mat, PrintScanRoundTrip) {
  Mat_double a = m23();
  Is is(qvtest::printed(a, "A", 3).c_str());
  Mat_double b;
  b.scan(is);
  ASSERT_EQ(b.rows(), 2);
  ASSERT_EQ(b.columns(), 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      EXPECT_EQ(b(i, j), a(i, j));
  ReportCapture cap;
  // Despite its name the matrix is 2 x 3, which is what makes the in-place transpose report.
  Mat_double sq(2, 3);
  sq.transpose();
  EXPECT_EQ(cap.last().text, "Current implementation works only for square matrices");
}

} // namespace

namespace {

TEST(Mat, PowersStateAndTransposeMode) {
  Mat_double a(1, 2), b(1, 2);
  a.fill(1.0);
  b(1, 1) = 2.0;
  b(1, 2) = -1.0;
  // The second argument is a power applied to each entry of b before adding: 1 + 2 * 2 = 5, and 1
  // + 1 = 2 for the entry -1. With power 5 the sign survives, so 2 - 1 = 1.
  a.add(b, 2);
  EXPECT_EQ(a(1, 1), 5.0);
  a.add(b, 5);
  EXPECT_EQ(a(1, 1), 5.0 + 32.0);
  EXPECT_EQ(a(1, 2), 2.0 - 1.0);

  Mat_double sq(2, 2), c(2, 2);
  sq.fill(1.0);
  FactStrategy s;
  c.fill(1.0);
  c(1, 1) = c(2, 2) = 2.0;
  c.factorize(s);
  ASSERT_TRUE(c.factorized());
  // Writing a product into a factorized matrix must clear the LU state and the factorization work;
  // otherwise a later solve would take the product for factors.
  c.prod(sq, sq);
  EXPECT_FALSE(c.factorized());
  EXPECT_EQ(c.getWork(PROD_WORK), 8);
  EXPECT_EQ(c.getWork(FACTORIZE_WORK), 0);

  // The return value tells whether to transpose, and f receives the function to apply to each
  // entry. Starting from null shows that the call sets it even when nothing is transposed.
  double (*f)(const double&) = nullptr;
  EXPECT_FALSE(select_tpmode(NOT_TRANSPOSED, f));
  EXPECT_EQ(f, &identity);
  EXPECT_TRUE(select_tpmode(CONJ_TRANSPOSED, f));
  EXPECT_EQ(f, &conjugate);
  EXPECT_TRUE(select_tpmode(TRANSPOSED, f));
  EXPECT_EQ(f, &identity);
}

} // namespace
