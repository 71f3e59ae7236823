/*
 * Checks the sparsity pattern SparseDS, which keeps 1-based compressed rows: row i owns the places
 * irow(i) to irow(i+1)-1 of jcol, so a pattern of n rows has n+1 row starts. The cases build a
 * pattern from column lists through lists() or write irow and jcol directly, then compare the
 * arrays through irowOf() and jcolOf() or ask idx() for single places. Where a report is expected,
 * a ReportCapture is opened before the failing call, so that its count and text can be compared.
 */
#include <gtest/gtest.h>

#include "LaTestUtil.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/SparseDS.h"

namespace {

using latest::readFile;

std::vector<int> irowOf(const SparseDS& p) {
  std::vector<int> v;
  for (int i = 1; i <= p.getNoRows() + 1; ++i)
    v.push_back(p.irow(i));
  return v;
}

// The caller gives n, which must not exceed the places allocated for jcol.
std::vector<int> jcolOf(const SparseDS& p, int n) {
  std::vector<int> v;
  for (int k = 1; k <= n; ++k)
    v.push_back(p.jcol(k));
  return v;
}

// Shifts 0-based vectors to the 1-based lists the constructor takes; an empty inner vector becomes
// a list of length 0, an empty row.
VecSimple<VecSimple_int> lists(const std::vector<std::vector<int>>& rows) {
  VecSimple<VecSimple_int> l(int(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    l(int(i) + 1).redim(int(rows[i].size()));
    for (std::size_t k = 0; k < rows[i].size(); ++k)
      l(int(i) + 1)(int(k) + 1) = rows[i][k];
  }
  return l;
}

TEST(SparseDS, EndInitCompletesUnsetRowStarts) {
  SparseDS p(4, 2);
  const int given[] = {1, 0, 3, 0, 0};
  for (int i = 1; i <= 5; ++i)
    p.irow(i) = given[i - 1];
  // A 0 marks a row start as unset. irow(2) takes the following start, 3, not the preceding 1, so
  // row 1 keeps places 1 and 2 and rows 2 to 4 become empty.
  p.endInit();
  EXPECT_EQ(irowOf(p), (std::vector<int>{1, 3, 3, 3, 3}));
  EXPECT_EQ(p.getNoNonzeroes(), 2);
}

TEST(SparseDS, FillSortsAndDropsRepeatedColumns) {
  SparseDS p(lists({{3, 1, 3}, {2}}));
  // {3, 1, 3} shrinks to {1, 3}, so row 2 starts at place 3 rather than 4.
  EXPECT_EQ(irowOf(p), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(jcolOf(p, 3), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(p.getNoNonzeroes(), 3);
  // The capacity still counts the lists as given, 3 + 1 = 4, although only 3 entries remain.
  EXPECT_EQ(p.maxNonZeroes(), 4);
  EXPECT_FALSE(p.consistent()); // two lists make two columns; column 3 lies outside
}

TEST(SparseDS, LookupsAndDiagonalCache) {
  // rows {1,3}, {}, {1,2,3}
  SparseDS p(3, 5);
  const int ir[] = {1, 3, 3, 6};
  const int jc[] = {1, 3, 1, 2, 3};
  for (int i = 1; i <= 4; ++i)
    p.irow(i) = ir[i - 1];
  for (int k = 1; k <= 5; ++k)
    p.jcol(k) = jc[k - 1];
  EXPECT_EQ(p.idx(2, 1), 0);
  EXPECT_EQ(p.idx(2, 2), 0);
  // Row 3 owns places 3 to 5 and column 2 is its second entry, hence 4.
  EXPECT_EQ(p.idx(3, 2), 4);
  EXPECT_EQ(p.idx(1, 2), 0);
  EXPECT_EQ(p.idx(4, 1), 0);         // row outside the pattern
  EXPECT_FALSE(p.computeDiagonal()); // row 2 lacks its diagonal
  // The false result above only tells that a diagonal entry is missing; the cache is valid all the
  // same.
  EXPECT_TRUE(p.diagonalComputed());
  EXPECT_EQ(p.idx(3, 3), 5);
  p.diag(3) = 0; // a valid cache answers even with 0
  EXPECT_EQ(p.idx(3, 3), 0);
  p.removeDiagonalInfo();
  EXPECT_EQ(p.idx(3, 3), 5);
  EXPECT_FALSE(p.consistent()); // empty row 2
}

// The relaxation checks skip their search for a row without a diagonal entry while the cache is
// complete; a cache entry written from outside makes it incomplete again.
TEST(SparseDS, CompleteDiagonalCache) {
  SparseDS p(lists({{1, 2}, {1, 2, 3}, {3}}));
  EXPECT_FALSE(p.diagonalComplete());
  EXPECT_TRUE(p.computeDiagonal());
  EXPECT_TRUE(p.diagonalComplete());
  // 0 is the cache's mark for a row without a diagonal entry, so writing it makes the cache
  // incomplete until computeDiagonal() searches again.
  p.diag(2) = 0;
  EXPECT_FALSE(p.diagonalComplete());
  EXPECT_TRUE(p.computeDiagonal());
  p.removeDiagonalInfo();
  EXPECT_FALSE(p.diagonalComplete());
  SparseDS q(lists({{1, 2}, {1}}));
  EXPECT_FALSE(q.computeDiagonal());
  EXPECT_FALSE(q.diagonalComplete());
}

TEST(SparseDS, RedimReportsChangeButAlwaysZeroesRowStarts) {
  SparseDS p(lists({{1, 2}, {2}}));
  // The lists gave room for 3 entries, so asking for 5 is a change; the same request repeated
  // below is not, yet it still wipes the 7.
  EXPECT_TRUE(p.redim(2, 2, 5));
  p.irow(1) = 7;
  EXPECT_FALSE(p.redim(2, 2, 5));
  EXPECT_EQ(irowOf(p), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(p.redimIrow(3));
  EXPECT_FALSE(p.redimIrow(3));
}

TEST(SparseDS, UnionEqualityAndContainment) {
  SparseDS a(lists({{1, 3}, {2}, {3}}));
  SparseDS b(lists({{2, 3}, {1, 2}, {}}));
  SparseDS u;
  u.createUnion(a, b);
  // Row by row the union is {1,2,3}, {1,2} and {3}, which gives the starts 1, 1+3, 4+2 and 6+1.
  EXPECT_EQ(irowOf(u), (std::vector<int>{1, 4, 6, 7}));
  EXPECT_EQ(jcolOf(u, 6), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  EXPECT_TRUE(a.containedIn(u));
  EXPECT_FALSE(u.containedIn(a));
  // Only the order within the first list differs from a, and filling sorts it away.
  SparseDS a2(lists({{3, 1}, {2}, {3}}));
  EXPECT_TRUE(a == a2);
  EXPECT_FALSE(a == b);

  ReportCapture cap;
  SparseDS c(lists({{1}}));
  SparseDS w;
  w.createUnion(a, c);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "SparseDS:: createUnion");
  EXPECT_EQ(cap.last().text, "The two matrices must have the same dimensions!");
}

TEST(SparseDS, FillJcolChecksTheCount) {
  SparseDS p;
  p.redimIrow(2, 3);
  p.irow(1) = 1;
  p.irow(2) = 2;
  p.irow(3) = 4;
  VecSimple_int cols(3);
  cols(1) = 2;
  cols(2) = 1;
  cols(3) = 3;
  EXPECT_TRUE(p.fillJcol(cols, 3));
  EXPECT_TRUE(p.consistent());
  EXPECT_EQ(p.idx(2, 3), 3);

  ItemType_int list;
  for (int c : {3, 1, 2})
    list.append(c);
  p.endInit();
  // False does not mean the columns were refused: the next check finds the new column 3 of row 1.
  EXPECT_FALSE(p.fillJcol(list));
  EXPECT_EQ(p.idx(1, 3), 1);

  ReportCapture cap;
  VecSimple_int shortCols(1);
  shortCols(1) = 1;
  p.fillJcol(shortCols, 3); // never reads past the given array
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text,
            "irow and jcol are not consistent. Computation of sparsity pattern\nor usage of class "
            "SparseDS redimIrow/fillJcol is wrong.\nnrows=2 irow(nrows+1)-1=3 size(jcol_vector)=1 "
            "nonzeroes=3");
}

TEST(SparseDS, PrintScanRoundTrip) {
  SparseDS p(lists({{1, 2}, {1, 2, 3}, {3}}));
  Is is(qvtest::printed(p, "A", 3).c_str());
  SparseDS q;
  q.scan(is);
  EXPECT_TRUE(p == q);
  EXPECT_TRUE(q.consistent());
}

TEST(SparseDS, ScanOfCorruptedPatternIsReportedAndEmptied) {
  SparseDS p(lists({{1, 2}, {2}}));
  std::string text = qvtest::printed(p, "A", 3);
  // Put a column far outside the matrix.
  const std::size_t at = text.rfind('2');
  // Column 99 cannot belong to a pattern of two columns.
  text.replace(at, 1, "99");
  ReportCapture cap;
  Is is(String(text.c_str()));
  SparseDS q;
  q.scan(is);
  EXPECT_GE(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(q.getNoRows(), 0);
  EXPECT_EQ(q.idx(1, 1), 0);
}

TEST(SparseDS, PrintPatternCellWidth) {
  struct Case {
    // Up to 36 columns take two characters each, more take one. For 36 the X is at 3+71 and the
    // bar at 3+72; for 40 they are at 3+39 and 3+40, yet both lines have 78 characters. For 75 the
    // bar is the last of 79.
    int ncols;
    std::size_t rowLength;
  } cases[] = {{36, 3 + 75}, {40, 3 + 75}, {75, 3 + 76}};
  for (const auto& c : cases) {
    SparseDS p(1, c.ncols, 1);
    p.irow(1) = 1;
    p.irow(2) = 2;
    p.jcol(1) = c.ncols;
    std::istringstream lines(qvtest::written([&](Os& os) { p.printPattern(os); }));
    std::string line;
    while (std::getline(lines, line) && line.rfind(" 1|", 0) != 0) {
    }
    // An ASSERT, because the indexing below needs a line of this length.
    ASSERT_EQ(line.size(), c.rowLength) << c.ncols;
    const std::size_t x = c.ncols <= 36 ? 3 + 2 * c.ncols - 1 : 3 + c.ncols - 1;
    EXPECT_EQ(line[x], 'X') << c.ncols;
    EXPECT_EQ(line[3 + (c.ncols <= 36 ? 2 * c.ncols : c.ncols)], '|') << c.ncols;
  }
}

TEST(SparseDS, PrintPatternGolden) {
  SparseDS p(lists({{1, 2}, {1, 2, 3}, {2, 3}}));
  EXPECT_EQ(qvtest::written([&](Os& os) { p.printPattern(os); }),
            readFile(std::string(QV_TEST_DATA_DIR) + "/la/data/pattern3.txt"));

  ReportCapture cap;
  SparseDS empty;
  const std::string text = qvtest::written([&](Os& os) { empty.printPattern(os); });
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "The object it is empty, print is skipped...");
  EXPECT_EQ(text, "");
}

TEST(SparseDS, CopyIsRefused) {
  ReportCapture cap;
  SparseDS p(lists({{1}}));
  // The inner braces let a declaration stand as the macro's statement.
  EXPECT_THROW({ SparseDS q(p); }, QvException);
  ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
  EXPECT_EQ(cap.last().location, "SparseDS::copy-constructor");
}

} // namespace
