// Dense one-based matrices: storage and accounting, borrowing, checks, value operations, rows
// and columns, transposition.
#include "bt/ReportCapture.h"
#include "templates/MatSimple.h"

#include <gtest/gtest.h>

#include "bt/Is.h"
#include "bt/Os.h"
#include "templates/VecSimple.h"

#include "TestSupport.h"
#include <fstream>
#include <sstream>
#include <string>

namespace {
// The value spells out its own place, so (2,3) holds 23 and a misplaced entry shows at once. This
// is unambiguous for up to nine columns.
MatSimple_double numbered(int m, int n) {
  MatSimple_double A(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      A(i, j) = 10 * i + j;
  return A;
}
} // namespace

TEST(MatSimple, StorageSizesAndCounters) {
  ReportCapture cap;
  {
    MatSimplest_double empty;
    EXPECT_FALSE(empty.ok());
    EXPECT_EQ(empty.rows(), 0);
    EXPECT_EQ(empty.columns(), 0);
  }
  // A matrix without rows is not ok but still remembers its column count, and unlike a negative
  // size it is not reported.
  MatSimplest_int flat(0, 5);
  EXPECT_FALSE(flat.ok());
  EXPECT_EQ(flat.rows(), 0);
  EXPECT_EQ(flat.columns(), 5);
  EXPECT_TRUE(cap.empty());
  MatSimplest_double negative(-1, 2);
  EXPECT_EQ(cap.last().location, "MatSimplest(double)::allocate");
  EXPECT_EQ(cap.last().text, "m=-1, n=2");
  EXPECT_FALSE(negative.ok());

  // The counters are static members shared by all matrices of the class, so the test compares
  // changes from these starting values and not absolute numbers.
  const long long bytes = MatSimplest_double::nbytes, arrays = MatSimplest_double::narrays;
  const long long freed = MatSimplest_double::nbytes_dealloc;
  {
    MatSimplest_double A(3, 4);
    EXPECT_TRUE(A.ok());
    // 3 * 4 doubles of 8 bytes make 96.
    EXPECT_EQ(MatSimplest_double::nbytes, bytes + 96);
    EXPECT_EQ(MatSimplest_double::narrays, arrays + 1);
    // redim returns whether the shape changed. For the same shape it returns false and the stored
    // values stay, as entry (2,3) shows.
    EXPECT_FALSE(A.redim(3, 4));
    A(2, 3) = 7;
    EXPECT_FALSE(A.redim(3, 4));
    EXPECT_EQ(A(2, 3), 7);
    // A new shape gives up the old block, so its 96 bytes are added to the released count at once
    // and not only at destruction.
    EXPECT_TRUE(A.redim(2, 2));
    EXPECT_EQ(MatSimplest_double::nbytes_dealloc, freed + 96);
    // The block is the matrix row by row: getVec views it from any base.
    for (int k = 0; k < 4; ++k)
      A.getData()[k] = k;
    // The block holds 0, 1, 2, 3 row by row, so the second row starts with 2.
    EXPECT_EQ(A(2, 1), 2);
    // The argument of getVec is the subscript of the first entry: from base 0 the last of four
    // entries is [3], from base 1 the first entry is [1].
    EXPECT_EQ(A.getVec(0)[3], A(2, 2));
    EXPECT_EQ(A.getVec(1)[1], A(1, 1));
    EXPECT_EQ(A.getVecSize(), 4);
    EXPECT_EQ(A[2][2], 3);
  }
  // Leaving the scope releases the 2x2 matrix as well, 4 * 8 = 32 bytes.
  EXPECT_EQ(MatSimplest_double::nbytes_dealloc, freed + 96 + 32);
  // The two counts agree only while no other double matrix is alive, so a static one elsewhere in
  // the program would break this line.
  EXPECT_EQ(MatSimplest_double::narrays_dealloc, MatSimplest_double::narrays);
}

TEST(MatSimple, BorrowingWarnsOnReleaseAndNeverFrees) {
  ReportCapture cap;
  // data[0] is a filler, because both the table and its rows are indexed from 1.
  double data[7] = {0, 1, 2, 3, 4, 5, 6};      // data[1..6]
  // rows[1] = data puts entry (1,1) at data[1]; rows[2] = data + 3 puts (2,1) at data[4], which is
  // 4.
  double* rows[3] = {nullptr, data, data + 3}; // one-based table of one-based rows
  {
    MatSimplest_double B(rows, 2, 3, 1);
    EXPECT_TRUE(B.ok());
    EXPECT_EQ(B(2, 1), 4);
    B(1, 2) = 20;
    EXPECT_TRUE(cap.empty());
  }
  // The write through B went into the caller's array, and that array outlives B.
  EXPECT_EQ(data[2], 20);
  // The warning is issued when B is destroyed, so it can only be looked for after the inner scope
  // has ended.
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "MatSimplest(Type)::deallocate");
  EXPECT_EQ(cap.last().text, "Borrowed array, this functionality is not well tested");

  MatSimplest_double C;
  // Only one-based row tables can be borrowed; base 0 ends in an exception.
  EXPECT_THROW(C.borrow(rows, 2, 3, 0), QvException);
  EXPECT_EQ(cap.last().text, "base=0 is not impl. (base=1 is ok)");
}

TEST(MatSimple, IndexAndSizeChecks) {
  ReportCapture cap;
  MatSimple_double A(2, 3), B(3, 2);
  EXPECT_TRUE(A.indexOk(2, 3));
  EXPECT_TRUE(cap.empty());
  EXPECT_FALSE(A.indexOk(0, 1, "here"));
  // A caller's text is appended to the location with a comma; the call further down, without a
  // text, leaves the location bare.
  EXPECT_EQ(cap.last().location, "matrix (type double) index check: here,");
  EXPECT_EQ(cap.last().text, "Index (0,1) out of bounds in matrix (1:2,1:3)\n");
  MatSimple_int I(1, 1);
  EXPECT_FALSE(I.indexOk(1, 2));
  EXPECT_EQ(cap.last().location, "matrix (type int) index check ");
  // Both matrices have six entries, but compatibility asks for equal rows and equal columns.
  EXPECT_FALSE(A.compatible(B));
  EXPECT_EQ(cap.last().location, "MatSimplest(Type)::compatible");
  EXPECT_EQ(cap.last().text, "incompatible sizes, this is 2x3, X is 3x2");
}

TEST(MatSimple, FillCopyAndAssignment) {
  // Covers square matrices of order 2 to 5 and the same row counts with three columns.
  for (int m : {2, 3, 4, 5})
    for (int n : {m, 3}) {
      MatSimple_double A(m, n);
      A.fill(2.5);
      for (int i = 1; i <= m; ++i)
        for (int j = 1; j <= n; ++j)
          ASSERT_EQ(A(i, j), 2.5) << m << "x" << n;
    }
  MatSimple_double A = numbered(2, 3);
  MatSimple_double copy(A);
  // Writing to the copy must leave A at 11, which proves that the copy has its own storage.
  copy(1, 1) = -1;
  EXPECT_EQ(A(1, 1), 11);
  EXPECT_EQ(copy(2, 3), 23);
  MatSimple_double other(5, 5);
  // Assignment takes over the shape too: the 5x5 target becomes 2x3.
  other = A;
  EXPECT_EQ(other.rows(), 2);
  EXPECT_EQ(other(2, 2), 22);
  other = 0.0;
  EXPECT_EQ(other(2, 2), 0);
  MatSimple_double empty;
  empty.fill(1.0); // nothing to fill
  // Assigning an empty matrix empties the target instead of leaving its old entries in place.
  other = empty;
  EXPECT_FALSE(other.ok());
}

TEST(MatSimple, RowsColumnsSwapsAndTransposition) {
  ReportCapture cap;
  MatSimple_double A = numbered(2, 3);
  VecSimple_double v(5);
  v(5) = 99;
  A.getRow(2, v);
  EXPECT_EQ(v.size(), 5); // a longer vector keeps its length and its tail
  EXPECT_EQ(v(3), 23);
  EXPECT_EQ(v(5), 99);
  VecSimple_double shortv(1);
  // A vector that is too short is resized to the row count, here from 1 to 2, and receives 13 and
  // 23.
  A.getColumn(3, shortv);
  ASSERT_EQ(shortv.size(), 2);
  EXPECT_EQ(shortv(2), 23);
  // Rows count from 1, so 3 is just past the end of a two-row matrix, as column 0 below is just
  // before the start.
  A.getRow(3, v);
  EXPECT_EQ(cap.last().location, "MatSimple(Type)::getRow");
  EXPECT_EQ(cap.last().text, "Can not get row no. 3, out of bounds !");
  A.getColumn(0, v);
  EXPECT_EQ(cap.last().text, "Can not get column no. 0, out of bounds !");

  A.swapRows(1, 2);
  EXPECT_EQ(A(1, 3), 23);
  EXPECT_EQ(A(2, 1), 11);

  MatSimple_double S = numbered(3, 3);
  // A square matrix is transposed in place: (1,3) and (3,1) exchange 13 and 31 and the diagonal
  // stays.
  S.transpose();
  EXPECT_EQ(S(1, 3), 31);
  EXPECT_EQ(S(3, 1), 13);
  EXPECT_EQ(S(2, 2), 22);
  cap.clear();
  // A is 2x3, so transposing is refused with a report. Entry (1,2) is 22 and not 12 because the
  // rows were swapped above.
  A.transpose();
  EXPECT_EQ(cap.last().location, "MatSimple::transpose");
  EXPECT_EQ(A(1, 2), 22); // unchanged
}

TEST(MatSimple, RowsAndColumnsAsPointVectors) {
  ReportCapture cap;
  MatSimple_double A = numbered(2, 3);
  Ptv0ddouble v;
  // An empty vector is sized to the three columns, while a longer one, as below, keeps its length
  // and its tail.
  getRow(2, v, A);
  ASSERT_EQ(v.n, 3);
  EXPECT_EQ(v(3), 23);
  Ptv0ddouble longer(5);
  longer(5) = 7;
  getColumn(1, longer, A);
  EXPECT_EQ(longer.n, 5);
  EXPECT_EQ(longer(2), 21);
  EXPECT_EQ(longer(5), 7);

  // A shorter vector overwrites only the leading entries of the row, without a report; (1,3) keeps
  // 13.
  putRow(1, Ptv0ddouble(-1.0, -2.0), A);
  EXPECT_EQ(A(1, 1), -1);
  EXPECT_EQ(A(1, 2), -2);
  EXPECT_EQ(A(1, 3), 13);
  EXPECT_TRUE(cap.empty());
  Ptv0ddouble four(4);
  four.fill(5.0);
  // Four values do not fit three columns. The error is reported, yet the three that fit are
  // stored, so (2,3) is 5.
  putRow(2, four, A);
  EXPECT_EQ(cap.last().location, "putRow");
  EXPECT_EQ(cap.last().text, "Too small matrix (has 3 columns, should have 4)");
  EXPECT_EQ(A(2, 3), 5);
  // The same holds for columns: 8 and 9 are stored, and 10 has no row to go to.
  putColumn(2, Ptv0ddouble(8.0, 9.0, 10.0), A);
  EXPECT_EQ(cap.last().location, "putColumn");
  EXPECT_EQ(cap.last().text, "Too small matrix (has 2 rows, should have 3)");
  EXPECT_EQ(A(2, 2), 9);
}

// ---------------------------------------------------------------- the matrix format

namespace {
using qvtest::printed;
std::string matFixture(const char* name) {
  return qvtest::fixture("templates/data", name);
}
// Counts up from the first value row by row. Using ++ lets the same helper serve char, where 'a'
// gives a, b, c, d.
template <class T> MatSimple<T> filled(int m, int n, T first) {
  MatSimple<T> A(m, n);
  T x = first;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      A(i, j) = x++;
  return A;
}
// The shapes are compared first, so the loops never index B outside its own size. Entries must be
// exactly equal.
template <class T> bool same(const MatSimple<T>& A, const MatSimple<T>& B) {
  if (A.rows() != B.rows() || A.columns() != B.columns())
    return false;
  for (int i = 1; i <= A.rows(); ++i)
    for (int j = 1; j <= A.columns(); ++j)
      if (!(A(i, j) == B(i, j)))
        return false;
  return true;
}
} // namespace

TEST(MatSimpleFormat, AsciiTextsByteForByte) {
  const MatSimple_double A = filled(2, 3, 1.0);
  EXPECT_EQ(printed(A, nullptr, 3), "1  2  3  \n4  5  6  \n\n");
  EXPECT_EQ(qvtest::streamed(A), "1  2  3  \n4  5  6  \n\n");
  EXPECT_EQ(printed(A, "A", 3), matFixture("MatSimple_2x3_labelled.txt"));
  EXPECT_EQ(printed(A, nullptr, 2), matFixture("MatSimple_2x3_perline2.txt"));
  EXPECT_EQ(printed(filled(10, 2, 0.5), "B", 3), matFixture("MatSimple_10x2_labelled.txt"));

  ReportCapture cap;
  // A matrix that is not ok writes nothing at all, not even its label, and reports instead.
  EXPECT_EQ(printed(MatSimple_double(), "A", 3), "");
  EXPECT_EQ(cap.last().location, "MatSimple(Type)::print");
  EXPECT_EQ(cap.last().text, "Cannot print un-ok object!");
}

TEST(MatSimpleFormat, AsciiRoundTripsWithAndWithoutLabels) {
  // A null label, a real one and an empty one are separate cases, since a null pointer and an
  // empty string need not be printed alike.
  for (const char* label : {(const char*)nullptr, "M", ""}) {
    const MatSimple_double D = filled(3, 4, -1.25);
    const MatSimple_int I = filled(2, 5, -3);
    const MatSimple_char C = filled(2, 2, 'a');
    // Three matrices of different types share one stream, so each scan has to stop exactly where
    // the next matrix begins.
    Os os(String(""));
    D.print(os, label, 3);
    I.print(os, label, 2);
    C.print(os, label, 3);
    Is is(os.getString());
    // The targets already have the right shape, because text printed without a label carries no
    // sizes.
    MatSimple_double d(3, 4);
    MatSimple_int i(2, 5);
    MatSimple_char c(2, 2);
    d.scan(is);
    i.scan(is);
    c.scan(is);
    EXPECT_TRUE(same(d, D)) << (label ? label : "no label");
    EXPECT_TRUE(same(i, I));
    EXPECT_TRUE(same(c, C));
  }
  // A header resizes the matrix.
  Is is(String(printed(filled(3, 4, 1.0), "big", 3).c_str()));
  MatSimple_double small(2, 2);
  is >> small;
  EXPECT_EQ(small.rows(), 3);
  EXPECT_EQ(small.columns(), 4);
  EXPECT_EQ(small(3, 4), 12);
  // The shape decides, not the number of entries.
  Is same_count(String(printed(filled(3, 4, 1.0), "big", 3).c_str()));
  // 4x3 also holds twelve entries, so comparing counts alone would keep the wrong shape. After
  // reading, rows have four entries and (2,1) is the fifth value.
  MatSimple_double turned(4, 3);
  same_count >> turned;
  EXPECT_EQ(turned.rows(), 3);
  EXPECT_EQ(turned.columns(), 4);
  EXPECT_EQ(turned(2, 1), 5);
}

TEST(MatSimpleFormat, BinaryRoundTripsWithAndWithoutLabels) {
  for (const char* label : {(const char*)nullptr, "M"}) {
    const MatSimple_double D = filled(3, 4, 0.1);
    const MatSimple_int I = filled(2, 5, -3);
    const MatSimple_char C = filled(2, 2, 'x');
    std::stringstream bytes;
    Os os(static_cast<std::ostream&>(bytes));
    os->setFormat(BINARY);
    D.print(os, label, 3);
    I.print(os, label, 3);
    C.print(os, label, 3);
    EXPECT_EQ(os->getFormat(), BINARY);
    if (!label) {
      // Each unlabelled record has 9 bytes in front: a one-byte mark and two 4-byte ints. The
      // values take 12 * 8 = 96, 10 * 4 = 40 and 4 * 1 = 4 bytes.
      EXPECT_EQ(bytes.str().size(), 3 * 9 + 96 + 40 + 4u);
    }
    Is is(static_cast<std::istream&>(bytes));
    // With a label the wrong row count 1 must be corrected from the header; without one the shape
    // has to be right beforehand.
    MatSimple_double d(label ? 1 : 3, 4);
    MatSimple_int i(2, 5);
    MatSimple_char c(2, 2);
    d.scan(is);
    i.scan(is);
    c.scan(is);
    EXPECT_EQ(is->getFormat(), BINARY);
    EXPECT_TRUE(same(d, D));
    EXPECT_TRUE(same(i, I));
    EXPECT_TRUE(same(c, C));
  }
}

TEST(MatSimpleFormat, BinaryCountMismatchReadsOnlyTheRecord) {
  ReportCapture cap;
  std::stringstream bytes;
  Os os(static_cast<std::ostream&>(bytes));
  os->setFormat(BINARY);
  filled(2, 2, 1.0).print(os, nullptr, 3); // 4 values
  // The number after each record is a marker: reading it back correctly shows that scan consumed
  // the whole record and nothing more.
  os << 77;
  filled(3, 3, 10.0).print(os, nullptr, 3); // 9 values
  os << 88;
  Is is(static_cast<std::istream&>(bytes));

  MatSimple_double big(3, 3);
  big.fill(-1.0);
  // Four values arrive for nine entries. They fill the block from its start, (1,1), (1,2), (1,3),
  // (2,1), and the shape is kept.
  big.scan(is);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "MatSimple::scan");
  EXPECT_EQ(cap.last().text, "expected 9 numbers, found 4, cannot redim!");
  EXPECT_EQ(big.rows(), 3);
  EXPECT_EQ(big(1, 1), 1);
  EXPECT_EQ(big(2, 1), 4);  // the fourth value, in block order
  EXPECT_EQ(big(2, 2), -1); // beyond the record: untouched
  int marker = 0;
  is >> marker;
  EXPECT_EQ(marker, 77);

  MatSimple_double small(2, 2);
  // The record holds 10 to 18. The first four fill the matrix, ending with 13, and the other five
  // must be read past to reach the marker.
  small.scan(is);
  EXPECT_EQ(cap.last().text, "expected 4 numbers, found 9, cannot redim!");
  EXPECT_EQ(small(2, 2), 13);
  is >> marker;
  EXPECT_EQ(marker, 88); // the rest of the record was skipped
}

TEST(MatSimpleFormat, ReportsOfBadInput) {
  ReportCapture cap;
  // The x directly after the dollar sign is where the reader expects entries to begin.
  Is labelled(String("\n[1x2]  A $x (1,1)=1  (1,2)=2\n"));
  MatSimple_double A(1, 2);
  A.scan(labelled);
  EXPECT_EQ(cap.last().location, "MatSimple::scan");
  // rfind with start position 0 can match only at the beginning, so this tests a prefix and leaves
  // the rest of the message open.
  EXPECT_EQ(cap.last().text.rfind(
                "something is wrong with the ascii file format, read the\ncharacter \"x\"", 0),
            0u);

  std::stringstream bytes;
  Os os(static_cast<std::ostream&>(bytes));
  os->setFormat(BINARY);
  // The record is written by hand in the order mark, number of entries, size of an entry, entries.
  // Size 4 does not match a double, so the value 5 is skipped and 66 comes next.
  os << '@' << 1 << 4 << 5 << 66; // one int entry of size 4, then 66
  Is is(static_cast<std::istream&>(bytes));
  MatSimple_double one(1, 1);
  one(1, 1) = -1;
  one.scan(is);
  EXPECT_EQ(cap.last().text, "expected sizeof=8, found 4");
  EXPECT_EQ(one(1, 1), -1); // the entry of another size is not taken
  int next = 0;
  is >> next;
  EXPECT_EQ(next, 66);
}

TEST(MatSimple, ReportLinesForLargeBlocks) {
  std::string text;
  {
    qvtest::CaptureStdout captured;
    qvtest::SetForScope<int> loud(verbose, 1);
    // The threshold is a static member of the double class only, which is why the int matrix stays
    // silent.
    qvtest::SetForScope<double> threshold(MatSimplest_double::report_ifgt, 0.5);
    { MatSimple_double A(500, 250); } // 1.0 Mb
    { MatSimple_int I(10, 10); }      // its own class: no line
    // 500 * 250 * 8 bytes are 1.0 Mb, above the 0.5 threshold. The matrices sit in their own
    // braces, so the release line is already printed when the text is fetched.
    text = captured.text();
  }
  EXPECT_EQ(text, "  Memory report:   allocated   1.0 Mb matrix - now 1 (=   1.0 Mb) matrices\n"
                  "\n  Memory report: deallocated   1.0 Mb matrix - now 0 (=   0.0 Mb) matrices\n");
}

// A large size in a header allocates only when the data holds all the entries; otherwise the
// matrix stays as it was.
TEST(MatSimple, LargeHeaderSizesNeedTheirEntries) {
  ReportCapture cap;
  MatSimple_double A(2, 2);
  A = 1.0;
  // 46340 * 46340 = 2147395600 is just below the largest 32-bit int, so the product itself does
  // not overflow. The text has no entries, hence the count of 0 in the report.
  A.scan(Is(String("[46340x46340]x A $")));
  EXPECT_EQ(A.rows(), 2);
  EXPECT_EQ(A(2, 2), 1.0);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "the data ends after 0 of 2147395600 entries");
  cap.clear();
  std::string text = "[300x300]x B $\n";
  // Writes 90000 plain numbers without index labels. They are taken row by row, so (1,2) is 2 and
  // the last one is 90000 % 1000 = 0.
  for (int k = 1; k <= 300 * 300; ++k)
    text += std::to_string(k % 1000) + " ";
  A.scan(Is(String(text.c_str())));
  EXPECT_TRUE(cap.empty());
  ASSERT_EQ(A.rows(), 300);
  EXPECT_EQ(A(1, 2), 2.0);
  EXPECT_EQ(A(300, 300), double(90000 % 1000));
}

// A matrix without columns may have as many rows as an int holds: reading and printing it walk
// no row counter past that limit (they used to loop for ever).
TEST(MatSimple, RowCountAtTheIntLimitWithoutColumns) {
  MatSimple_double A;
  A.scan(Is(String("[2147483647x0]  A $  \n")));
  EXPECT_EQ(A.rows(), 2147483647);
  EXPECT_EQ(A.columns(), 0);
  // No columns means no entries, so no block is allocated despite the huge row count.
  EXPECT_EQ(A.getData(), nullptr);
  ReportCapture cap;
  qvtest::printed(A, "A", 3);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "Cannot print un-ok object!");
}
