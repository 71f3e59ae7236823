/*
 * Checks the storage side of the sparse matrix: products, writes through the pattern, assembly of
 * element matrices, construction and sharing of patterns, arithmetic, and the printed and Matlab
 * text forms. Most tests start from a small dense literal, turn it into a sparse matrix with a
 * threshold and compare values worked out by hand. Rows, columns and stored positions count from
 * 1, and a position of 0 means the entry is not stored. A ReportCapture collects the messages
 * issued while it is in scope, so it is created just before the calls whose reports are checked.
 * The text tests print or save a matrix, or supply altered text, and read it into an empty one.
 */
#include <gtest/gtest.h>

#include "LaTestUtil.h"
#include "SparseTestUtil.h"

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Matrix_prm.h"
#include "la/Vec.h"

namespace {

Vec_double vec(const std::vector<double>& v) {
  return latest::vec<Vec_double>(v);
}
std::vector<double> values(const Vec_double& x) {
  return latest::values(x);
}
Mat_double dense(const std::vector<std::vector<double>>& r) {
  return latest::dense<Mat_double>(r);
}

// 3 x 4:  [1 0 2 0; 0 0 0 0; 3 4 0 5], threshold 0 keeps the nonzeroes only (rectangular)
MatSparse_double sample() {
  // Row 2 holds no entries, so the loops over rows also meet an empty one. In row order the stored
  // positions 1 to 5 hold the values 1 to 5, which makes later checks by position easy to read.
  return MatSparse_double(dense({{1, 0, 2, 0}, {0, 0, 0, 0}, {3, 4, 0, 5}}), 0.0);
}

TEST(MatSparse, ProductsMatchTheDenseMatrix) {
  const MatSparse_double a = sample();
  EXPECT_EQ(a.getNoNonzeroes(), 5);
  Vec_double x = vec({1, 10, 100, 1000}), y(3);
  a.prod(x, y, NOT_TRANSPOSED, false);
  // Row 1 gives 1*1 + 2*100 = 201 and row 3 gives 3*1 + 4*10 + 5*1000 = 5043; the empty row must
  // still write its 0.
  EXPECT_EQ(values(y), (std::vector<double>{201, 0, 5043}));
  // With the last argument true the product is added to y, so repeating the call doubles every
  // entry.
  a.prod(x, y, NOT_TRANSPOSED, true);
  EXPECT_EQ(values(y), (std::vector<double>{402, 0, 10086}));
  Vec_double xt = vec({1, 10, 100}), yt(4);
  for (TransposeMode t : {TRANSPOSED, CONJ_TRANSPOSED}) {
    a.prod(xt, yt, t, false);
    // Column 1 gives 1*1 + 3*100 = 301. yt is not cleared between the two modes, so the second
    // pass also shows that false overwrites the old result.
    EXPECT_EQ(values(yt), (std::vector<double>{301, 400, 2, 500}));
  }
  EXPECT_EQ(a.getWork(MATVEC_WORK), 5);
}

TEST(MatSparse, ProductWithItselfUsesAScratchCopy) {
  MatSparse_double a(dense({{2, 1}, {1, 3}}), -1.0);
  Vec_double x = vec({1, 2});
  ReportCapture cap;
  // The misuse is reported but the product is still right: 2*1 + 1*2 = 4 and 1*1 + 3*2 = 7.
  // Writing straight into x would use the new 4 in row 2 and give 4 + 6 = 10.
  a.prod(x, x, NOT_TRANSPOSED, false);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "x identical to y, a scratch array is needed!");
  EXPECT_EQ(values(x), (std::vector<double>{4, 7}));
}

// The cases break one size at a time: x too short, y too short, and an x that would fit A but not
// its transpose. The marker -7 shows that y is not even cleared before the refusal.
TEST(MatSparse, SizeMismatchLeavesTheOutputAlone) {
  const MatSparse_double a = sample();
  struct Case {
    int xlen, ylen;
    TransposeMode t;
    const char* text;
  } cases[] = {
      {3, 3, NOT_TRANSPOSED, "Incompatible sizes: y (3) = A (3 x 4) * x (3)"},
      {4, 2, NOT_TRANSPOSED, "Incompatible sizes: y (2) = A (3 x 4) * x (4)"},
      {4, 4, TRANSPOSED, "Incompatible sizes: y (4) = A^T (4 x 3) * x (4)"},
  };
  for (const auto& c : cases) {
    ReportCapture cap;
    Vec_double x(c.xlen), y(c.ylen);
    x.fill(1.0);
    y.fill(-7.0);
    a.prod(x, y, c.t, false);
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
    EXPECT_EQ(cap.last().text, c.text);
    for (int i = 1; i <= y.size(); ++i)
      EXPECT_EQ(y(i), -7.0);
  }
}

TEST(MatSparse, EntriesOutsideThePatternAreNeverWritten) {
  MatSparse_double a = sample();
  ReportCapture cap;
  a.elm(2, 2) = 99.0;
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().text, "index (2,2) outside sparsity pattern");
  // The 99 assigned above went to no stored value, so reading the entry again gives 0.
  EXPECT_EQ(a.elm(2, 2), 0.0);
  a(1, 2) = 5.0;
  EXPECT_EQ(cap.last().text, "index (1,2), not in sparsity pattern");
  Mat_double e = dense({{10, 20}, {30, 40}});
  VecSimple_int r(2), c(2);
  r(1) = 1;
  r(2) = 3;
  c(1) = 1;
  c(2) = 2; // (1,2) is not stored
  // Element row 2 goes to matrix row 3 through r. The entry 20 is aimed at (1,2) and skipped,
  // while the others are added: 1 + 10, 3 + 30 and 4 + 40.
  a.assemble(e, r, c, 0);
  std::vector<double> v;
  for (int k = 1; k <= a.size(); ++k)
    v.push_back(a(k));
  EXPECT_EQ(v, (std::vector<double>{11, 2, 33, 44, 5}));
}

TEST(MatSparse, ElementMatricesAddExactlyAsEntryByEntry) {
  // A random pattern (half the entries and the diagonal); element matrices of 1 to 20 rows and
  // columns, with repeated rows and columns, entries outside the pattern and rows outside the
  // matrix. Reference: every entry added on its own at the position the search finds.
  std::mt19937 rng(3);
  const int n = 40;
  std::bernoulli_distribution on(0.5);
  sptest::Dense d(size_t(n), std::vector<double>(size_t(n), 0.0));
  for (auto& row : d)
    for (double& x : row)
      x = on(rng) ? 1.0 : 0.0;
  MatSparse_double a = sptest::fromDense(d);
  // Only the pattern is wanted. Clearing the values makes the matrix start from the same zeros as
  // ref.
  a.fill(0.0);
  std::vector<double> ref(size_t(a.size()), 0.0);
  std::uniform_int_distribution<int> index(1, n + 2); // n + 1, n + 2: outside the matrix
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int er = 1; er <= 20; ++er) {
    // 7 and 20 have no common factor, so as er runs from 1 to 20 the column count takes each value
    // from 1 to 20 once: er = 1 gives 8, er = 20 gives 1.
    const int ec = 1 + (7 * er) % 20;
    Mat_double e(er, ec);
    VecSimple_int r(er), c(ec);
    for (int i = 1; i <= er; ++i)
      r(i) = index(rng);
    // Columns are cut back to n, so only rows can lie outside the matrix. Column n is drawn for
    // three index values and therefore repeats more often.
    for (int j = 1; j <= ec; ++j)
      c(j) = std::min(index(rng), n);
    for (int i = 1; i <= er; ++i)
      for (int j = 1; j <= ec; ++j)
        e(i, j) = value(rng);
    std::vector<std::string> expected;
    // The loop goes row by row, which fixes both the order of the additions and the order of the
    // expected messages; assemble has to keep the same order.
    for (int i = 1; i <= er; ++i)
      for (int j = 1; j <= ec; ++j) {
        const int k = a.idx(r(i), c(j));
        if (k == 0)
          expected.push_back(aform("index (%d,%d), not in sparsity pattern", r(i), c(j)).c_str());
        else
          ref[size_t(k - 1)] += e(i, j);
      }
    ReportCapture cap;
    a.assemble(e, r, c, 0);
    std::vector<std::string> texts;
    for (const auto& rep : cap.reports())
      texts.push_back(rep.text);
    EXPECT_EQ(texts, expected) << er << " x " << ec;
  }
  // Repeated rows and columns add several numbers to one position, and floating-point sums depend
  // on their order, so exact equality also pins the order of the additions.
  for (int k = 1; k <= a.size(); ++k)
    EXPECT_EQ(a(k), ref[size_t(k - 1)]) << "position " << k; // bit for bit
}

TEST(MatSparse, OffsetConstructor) {
  VecSimple_int off(3);
  off(1) = -1;
  off(2) = 0;
  off(3) = 1;
  MatSparse_double a(3, off, false);
  const SparseDS& p = a.pattern();
  // The diagonals at -1, 0 and 1 of a 3 x 3 matrix hold 2 + 3 + 2 = 7 entries; the parts of a
  // diagonal beyond the matrix are cut off.
  EXPECT_EQ(p.maxNonZeroes(), 7);
  std::vector<std::vector<int>> rows;
  for (int i = 1; i <= 3; ++i) {
    rows.emplace_back();
    // Row i owns the positions from irow(i) up to, but not including, irow(i + 1), so the row
    // starts need one entry more than there are rows.
    for (int k = p.irow(i); k < p.irow(i + 1); ++k)
      rows.back().push_back(p.jcol(k));
  }
  EXPECT_EQ(rows, (std::vector<std::vector<int>>{{1, 2}, {1, 2, 3}, {2, 3}}));

  VecSimple_int wide(1);
  wide(1) = 5; // an offset beyond the matrix adds nothing
  MatSparse_double b(3, wide, false);
  EXPECT_EQ(b.getNoNonzeroes(), 0);
  Vec_double x = vec({1, 2, 3}), y = vec({5, 5, 5});
  // With nothing stored, adding the product must leave y as it was, while the overwriting call
  // below must still set y to zero.
  b.prod(x, y, NOT_TRANSPOSED, true);
  EXPECT_EQ(values(y), (std::vector<double>{5, 5, 5}));
  b.prod(x, y, TRANSPOSED, false);
  EXPECT_EQ(values(y), (std::vector<double>{0, 0, 0}));
}

TEST(MatSparse, SparsifyKeepsTheStructureSymmetric) {
  MatSparse_double a(dense({{1, 0}, {5, 2}}), 0.0);
  EXPECT_EQ(a.getNoNonzeroes(), 4);
  // The zero at (1,2) is stored because its mirror entry (2,1) is nonzero. The value alone could
  // not show that, so the position is checked as well.
  EXPECT_NE(a.idx(1, 2), 0);
  EXPECT_EQ(a(1, 2), 0.0);
  EXPECT_EQ(a(2, 1), 5.0);
}

TEST(MatSparse, CompressPatternKeepsTheDiagonal) {
  MatSparse_double a(dense({{0.1, 0.2}, {0.7, 3}}), -1.0);
  MatSparse_double b;
  b = a; // shares the pattern
  // The threshold drops 0.2 and keeps 0.7 and 3; the 0.1 stays only because it lies on the
  // diagonal. Unlike the construction above, this does not keep the structure symmetric.
  a.compressPattern(0.5);
  EXPECT_EQ(a.getNoNonzeroes(), 3);
  EXPECT_NE(a.idx(1, 1), 0);
  EXPECT_EQ(a.idx(1, 2), 0);
  EXPECT_EQ(a(1, 1), 0.1);
  EXPECT_EQ(a(2, 1), 0.7);
  EXPECT_EQ(b.getNoNonzeroes(), 4); // the other matrix keeps the old pattern
}

TEST(MatSparse, PatternSharing) {
  SparseDS* p = new SparseDS(2, 3);
  // Row starts 1, 3, 4 give row 1 the positions 1 and 2 and row 2 the position 3, that is, the
  // entries (1,1), (1,2) and (2,2).
  p->irow(1) = 1;
  p->irow(2) = 3;
  p->irow(3) = 4;
  p->jcol(1) = 1;
  p->jcol(2) = 2;
  p->jcol(3) = 2;
  Matrix_prm_double prm;
  prm.storage = "MatSparse";
  prm.sparse_adrs.rebind(p);
  Handle_Matrix_double a(prm.create()), b(prm.create());
  MatSparse_double* sa = a->cast2MatSparse_double();
  MatSparse_double* sb = b->cast2MatSparse_double();
  ASSERT_TRUE(sa && sb);
  // Addresses are compared, not contents: both matrices must refer to the very pattern held in
  // prm, and so must the one made by makeItSimilar.
  EXPECT_EQ(&sa->pattern(), p);
  EXPECT_EQ(&sb->pattern(), p);
  Handle_Matrix_double c;
  EXPECT_TRUE(sa->makeItSimilar(c));
  EXPECT_EQ(&c->cast2MatSparse_double()->pattern(), p);
  // Resizing b must attach a new pattern rather than resize the shared one, or a would change with
  // it.
  sb->redim(3, 3, 2, false); // a new pattern for b only
  EXPECT_NE(&sb->pattern(), p);
  EXPECT_EQ(&sa->pattern(), p);

  ReportCapture cap;
  Matrix_prm_double none;
  none.storage = "MatSparse";
  MatSparse_double d(none);
  ASSERT_GE(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "No sparsity pattern in Matrix_prm object, cannot redim");
}

TEST(MatSparse, Arithmetic) {
  MatSparse_double a(dense({{1, 2}, {0, 3}}), 0.0), b(a), c(a);
  b.mult(2.0);
  c.add(a, '*', b); // any operator but '+' subtracts
  // b is twice a, so at (1,2) the result is 2 - 4 = -2; the '*' does not multiply.
  EXPECT_EQ(c(1, 2), -2.0);
  c.add(a, '+', b);
  EXPECT_EQ(c(2, 2), 9.0);
  c.add(2.0, a, -1.0, b);
  EXPECT_EQ(c(1, 1), 0.0);
  c.fill(1.0);
  c.add(b, 2);
  // The integer acts as a power taken entry by entry: b holds 4 at (1,2), and 1 + 4^2 = 17.
  EXPECT_EQ(c(1, 2), 17.0);

  ReportCapture cap;
  MatSparse_double other(dense({{1, 0}, {0, 4}}), 0.0);
  c.fill(7.0);
  // other stores only the diagonal, so its positions do not line up with those of a. The 7s show
  // that c is left alone when an operand does not fit.
  c.add(a, other);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_EQ(cap.reports()[0].text, "incompatible sparsity pattern for second MatSparse argument");
  EXPECT_EQ(c(1, 1), 7.0);
}

TEST(MatSparse, WorkCountersHoldTheLastOperation) {
  MatSparse_double a(dense({{1, 2}, {0, 3}}), 0.0);
  Vec_double x = vec({1, 1}), y(2);
  a.prod(x, y);
  a.prod(x, y);
  // The count is 4 for three nonzero values, because the zero at (2,1) is stored to mirror (1,2).
  // After two products it is still 4, not 8.
  EXPECT_EQ(a.getWork(MATVEC_WORK), 4);
  ReportCapture cap;
  // This kind of work is not counted for sparse matrices: asking for it is reported and gives 0.
  EXPECT_EQ(a.getWork(SVD_WORK), 0);
  EXPECT_EQ(cap.last().text, "wrong work type = 5");
  a.reset();
  EXPECT_EQ(a.getWork(MATVEC_WORK), 0);
}

// What the diagonal n x n matrix with entries 1..n prints.
std::string diagonalPrinted(int n) {
  MatSparse_double a(n, n, false);
  SparseDS& p = a.pattern();
  for (int i = 1; i <= n; ++i) {
    p.irow(i) = i;
    p.jcol(i) = i;
    a(i) = i;
  }
  // The extra row start closes the last row; without it the end of row n would be undefined. Here
  // row i holds the single position i.
  p.irow(n + 1) = n + 1;
  return qvtest::printed(a, "A", 3);
}

TEST(MatSparse, PrintFormAtTheSizeLimit) {
  ReportCapture cap;
  // The two sizes lie on either side of the limit: 800 rows are printed entry by entry with their
  // indices, 801 rows in another form without them.
  const std::string small = diagonalPrinted(800), large = diagonalPrinted(801);
  EXPECT_NE(small.find(" (800,800)= 8.00000e+02"), std::string::npos);
  EXPECT_EQ(large.find("(801,801)="), std::string::npos);
  EXPECT_NE(small.find("\n[800]  A $ \n"), std::string::npos);
  EXPECT_TRUE(cap.empty());
}

TEST(MatSparse, PrintScanRoundTripAndText) {
  MatSparse_double a(dense({{1, 0, 2}, {0, 0.5, 0}}), 0.0);
  Is is(qvtest::printed(a, "B", 3).c_str());
  MatSparse_double b;
  b.scan(is);
  ASSERT_EQ(b.getNoNonzeroes(), 3);
  // The operator compares the contents of two separate patterns, since b built its own while
  // scanning.
  EXPECT_TRUE(b.pattern() == a.pattern());
  EXPECT_EQ(b(1, 3), 2.0);
  EXPECT_EQ(b(2, 2), 0.5);
}

} // namespace

namespace {

using latest::readFile;

TEST(MatSparse, IndexedPrintGolden) {
  // 2 x 6 with 6 stored positions: a line break after position 5 and at each row end.
  MatSparse_double a(dense({{1, 0, 2, 3, 4, 5}, {0, -1, 0, 0, 0, 0}}), 0.0);
  EXPECT_EQ(qvtest::printed(a, "M", 3),
            readFile(std::string(QV_TEST_DATA_DIR) + "/la/data/matsparse_print.txt"));
}

TEST(MatSparse, MatlabSaveListsThePattern) {
  qvtest::ScratchDir dir;
  const std::string file = dir.file("matsparse_save.m");
  MatSparse_double a(dense({{1, 0}, {0, 2.5}}), 0.0);
  a.save(file.c_str(), "S");
  EXPECT_EQ(readFile(file), "datatype = 'real';\n\nnrows = 2; ncolumns = 2; \nnentries = 2; \n\n"
                            "S = spalloc(nrows,ncolumns,nentries);\n\n% Data: \n\n"
                            "S(1,1) =            1;\nS(2,2) =          2.5;\n");
  MatSparse_double b;
  // b starts without a pattern, so its sizes and entries all come from the file.
  b.load(file.c_str(), "S");
  EXPECT_TRUE(b.pattern() == a.pattern());
  EXPECT_EQ(b(2, 2), 2.5);
  std::remove(file.c_str());
  ReportCapture cap;
  MatSparse_double none;
  none.save(file.c_str(), "S");
  EXPECT_EQ(cap.last().text, "No sparsity pattern attached, cannot save Matlab file");
}

} // namespace

#include "bt/initQuvera.h"

namespace {

TEST(MatSparse, LaterRevisionTracesScanAndWritesTheSizeLineInAscii) {
  MatSparse_double a(dense({{1, 0}, {0, 2}}), 0.0);
  const std::string text = qvtest::printed(a, "A", 3);
  // The text above was printed before the switch, so only the scan runs under the later revision.
  // The pointer lets that setting end at reset(), ahead of the checks.
  auto later = std::make_unique<qvtest::LaterRevisionForScope>(true);
  ReportCapture cap;
  Is is(text.c_str());
  MatSparse_double b;
  std::string out;
  {
    qvtest::CaptureStdout captured;
    b.scan(is);
    out = captured.text();
  }
  later.reset();
  EXPECT_EQ(b(2, 2), 2.0);
  // Only the text around the bracket is compared, so what stands inside it may change without
  // breaking the test.
  EXPECT_NE(out.find("DBP MatSparse_io.cpp["), std::string::npos);
  EXPECT_NE(out.find("]: Scan addresses\n"), std::string::npos);
  EXPECT_NE(out.find("]: Scan completed\n"), std::string::npos);
  EXPECT_TRUE(cap.empty());
}

} // namespace

namespace {

TEST(MatSparse, ScanTakesSizesFromTheRecordsNotTheSizeLine) {
  MatSparse_double a(dense({{1, 0}, {0, 2}}), 0.0);
  std::string text = qvtest::printed(a, "A", 3);
  // Only the first line is replaced, and the records after it still describe 2 entries. Storage
  // sized from the false count would be asked to hold two thousand million entries.
  text.replace(0, text.find('\n'), "2 2 2000000000 0"); // a corrupted size line
  ReportCapture cap;
  Is is(String(text.c_str()));
  MatSparse_double b;
  b.scan(is);
  EXPECT_TRUE(cap.empty());
  EXPECT_EQ(b.getNoNonzeroes(), 2);
  EXPECT_EQ(b(2, 2), 2.0);
}

} // namespace

// Patterns whose row starts disagree with the entry count are refused before anything reads or
// writes past the values: the matrix is left empty and consistent.
TEST(MatSparse, ScanRefusesPatternsThatDisagreeWithTheirCount) {
  const char* const inputs[] = {
      // row starts give 2 entries, the pattern and the values 1
      "2 2 1 0\n2 2 1\n[3] p_irow $ (1)=1 (2)=2 (3)=3\n[2] p_jcol $ (1)=1 (2)=2\n[1] v $ (1)=5\n",
      // a row count at the integer limit
      "2147483647 1 0 0\n2147483647 1 0\n[1] p_irow $ (1)=1\n[1] p_jcol $ (1)=1\n[1] v $ (1)=5\n",
      // row starts beyond the stored columns
      "1 1 1 0\n1 1 1\n[2] p_irow $ (1)=1 (2)=3\n[1] p_jcol $ (1)=1\n[1] v $ (1)=5\n",
  };
  for (const char* text : inputs) {
    ReportCapture cap;
    MatSparse_double b;
    b.scan(Is(String(text)));
    EXPECT_GE(cap.count(ReportCapture::ERROR), 1u) << text;
    // The first report must come from the reading of the pattern itself, before the values are
    // reached.
    EXPECT_EQ(cap.reports()[0].location, "SparseDS::scan") << text;
    EXPECT_EQ(b.getNoNonzeroes(), 0) << text;
    // The printed text is not compared; the call shows that the matrix left behind by the refused
    // scan can still be walked through.
    qvtest::printed(b, "p", 3);
  }
}

// Matlab-form loads: entries in any order and repeated positions give the pattern in row order,
// each position once, with the last value read; sizes no matrix can have are refused.
TEST(MatSparse, MatlabLoadOfUnorderedRepeatedAndNegativeForms) {
  qvtest::ScratchDir dir;
  const std::string head = "datatype = 'real';\n\nnrows = 2; ncolumns = 2; \nnentries = 4; \n\n"
                           "A = spalloc(nrows,ncolumns,nentries);\n\n% Data: \n\n";
  // Row 2 comes before row 1, and (2,2) is given twice, first as 5 and then as 22. The four
  // records therefore leave three stored entries.
  qvtest::writeFile("unordered.m",
                    head + "A(2,1) = 21;\nA(1,1) = 11;\nA(2,2) = 5;\nA(2,2) = 22;\n");
  MatSparse_double a;
  a.load("unordered.m", "A");
  EXPECT_TRUE(a.pattern().consistent());
  EXPECT_EQ(a.getNoNonzeroes(), 3);
  EXPECT_EQ(a(1, 1), 11.0);
  EXPECT_EQ(a(2, 1), 21.0);
  EXPECT_EQ(a(2, 2), 22.0);

  qvtest::writeFile("negative.m", "datatype = 'real';\n\nnrows = -1; ncolumns = -1; \nnentries = "
                                  "1; \n\nA = spalloc(nrows,ncolumns,nentries);\n\n% Data: \n\n"
                                  "A(1,1) = 1;\n");
  ReportCapture cap;
  MatSparse_double b;
  b.load("negative.m", "A");
  // One report covers all the bad sizes, and b keeps its zero rows.
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Inconsistent file: nrows = -1, ncolumns = -1, nentries = 1");
  EXPECT_EQ(b.getNoRows(), 0);
}

// A product of a vector with itself names that first, also when the sizes cannot fit (the
// matrix is not square): one report, the vector unchanged.
TEST(MatSparse, ProductWithItselfIsReportedBeforeTheSizes) {
  const std::vector<std::vector<double>> rect = {{1, 2, 3}, {4, 5, 6}};
  Mat_double d = dense(rect);
  MatSparse_double s(d, 0.0);
  // The dense and the sparse matrix are run through their common base class and must answer with
  // the same message. The product needs 3 entries in and gives 2, so x could not hold the result,
  // and unlike the square case no product is computed.
  for (Matrix_double* a : {static_cast<Matrix_double*>(&d), static_cast<Matrix_double*>(&s)}) {
    Vec_double x = vec({1, 2, 3});
    ReportCapture cap;
    a->prod(x, x, NOT_TRANSPOSED, false);
    ASSERT_EQ(cap.reports().size(), 1u) << a->getInfo();
    EXPECT_EQ(cap.last().text, "x identical to y, a scratch array is needed!");
    EXPECT_EQ(values(x), (std::vector<double>{1, 2, 3}));
  }
}
