/*
 * Checks VecSimple from copying and assignment through filling, appending and growing to the ascii
 * and binary forms that print writes and scan reads back. Entries are numbered from 1, so vec and
 * entries convert between such vectors and standard containers, and most comparisons go through
 * them. Binary round trips pass through files in a scratch directory, and damaged files are put
 * together byte by byte. Where a complaint is expected, a ReportCapture is declared before the
 * operation and its reports are compared afterwards. The exceptions switch is global, so the test
 * that sets it has to reset it before later cases that count on reports returning.
 */
#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "templates/VecSimple.h"
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestSupport.h"
#include "templates/VecSimple.templates.h"

namespace {

// The counter is raised before each use, so the first listed value lands in entry 1. An empty list
// gives a vector of length 0.
template <class T> VecSimple<T> vec(std::initializer_list<T> values) {
  VecSimple<T> v(int(values.size()));
  int i = 0;
  for (const T& x : values)
    v(++i) = x;
  return v;
}

// Copies the entries out so that one comparison covers both the length and the values: entry 1
// becomes element 0, and a vector of length 0 gives an empty result.
template <class T> std::vector<T> entries(const VecSimple<T>& v) {
  std::vector<T> out;
  for (int i = 1; i <= v.size(); ++i)
    out.push_back(v(i));
  return out;
}

using qvtest::printed;
using qvtest::written;

// A scratch directory that is removed with its files.
struct TempDir : qvtest::ScratchDir {
  TempDir() : qvtest::ScratchDir("qvvec", false) {}
};

using qvtest::writeFile;
// Gives the bytes of x as they lie in memory, in the machine's own order. That suits plain numbers
// only; for a class that holds a pointer it would copy the pointer and not the data.
template <class T> std::string raw(const T& x) {
  return std::string(reinterpret_cast<const char*>(&x), sizeof(T));
}

} // namespace

TEST(VecSimple, CopiesOwnTheirEntriesAndAssignmentKeepsOrDropsStorage) {
  double a[3] = {1, 2, 3};
  // The last argument is the base index: with 0, entry 1 is a[0].
  VecSimple_double borrowing(a, 3, 0);
  VecSimple_double copy(borrowing);
  EXPECT_TRUE(copy.ownsEntries());
  // The write goes to the copy's own storage, so a[0] must still be 1 although the source of the
  // copy borrows a.
  copy(1) = 10;
  EXPECT_EQ(a[0], 1.0);

  // Same length: the values go into the caller's array.
  borrowing = vec<double>({7, 8, 9});
  EXPECT_FALSE(borrowing.ownsEntries());
  EXPECT_EQ(a[2], 9.0);
  // Another length: the borrowed array is dropped, not written, not freed.
  borrowing = vec<double>({4, 5});
  EXPECT_TRUE(borrowing.ownsEntries());
  EXPECT_EQ(entries(borrowing), (std::vector<double>{4, 5}));
  // a[0] still has the 7 from the assignment of equal length; a 4 here would mean that the dropped
  // array had been written.
  EXPECT_EQ(a[0], 7.0);

  const VecSimple_double& same = borrowing; // self-assignment, unflagged by the compiler
  borrowing = same;
  EXPECT_EQ(entries(borrowing), (std::vector<double>{4, 5}));
  // The moved-from vector is read on purpose: it must be left with length 0 while its entries turn
  // up in the new one.
  VecSimple_double moved(std::move(borrowing));
  EXPECT_EQ(borrowing.size(), 0);
  EXPECT_EQ(entries(moved), (std::vector<double>{4, 5}));

  VecSimple_String s(2);
  // Assigning a single String sets each entry, which is why t(2) reads "ab" below without having
  // been set by itself.
  s = String("ab");
  VecSimple_String t(s);
  t(1) = "c";
  EXPECT_STREQ(s(1).c_str(), "ab");
  EXPECT_STREQ(t(2).c_str(), "ab");
}

TEST(VecSimple, FillSetsEveryEntryWhateverTheLength) {
  // Length 0 is included: fill and the scalar assignment then have nothing to set and must leave
  // the vector empty.
  for (int n : {0, 1, 2, 3, 4, 5, 9}) {
    VecSimple_int v(n);
    v.fill(6);
    EXPECT_EQ(entries(v), std::vector<int>(n, 6)) << n;
    v = 2;
    EXPECT_EQ(entries(v), std::vector<int>(n, 2)) << n;
  }
}

TEST(VecSimple, AppendAndGrow) {
  VecSimple_int v = vec<int>({1, 2, 3});
  // The argument is the vector itself, so its three old entries must still be readable while the
  // vector doubles to six.
  v.append(v);
  EXPECT_EQ(entries(v), (std::vector<int>{1, 2, 3, 1, 2, 3}));
  // The address is kept to show that appending an empty vector does not reallocate.
  const int* storage = v.getPtr1();
  v.append(VecSimple_int());
  EXPECT_EQ(v.getPtr1(), storage);
  v.append(vec<int>({9}));
  EXPECT_EQ(entries(v), (std::vector<int>{1, 2, 3, 1, 2, 3, 9}));

  struct Case {
    std::vector<int> before;
    int n;
    // What grow returns: false where the length is already n, as for {1, 2} with n = 2, and true
    // in the cases where the length changes, shrinking included.
    bool result;
    // Only these entries are compared. Growing {1, 2, 3} to 5 says nothing about the values of
    // entries 4 and 5.
    std::vector<int> kept; // the first entries after growing
    int size;
  } cases[] = {
      {{1, 2, 3, 4, 5}, 3, true, {1, 2, 3}, 3},
      {{1, 2, 3}, 5, true, {1, 2, 3}, 5},
      {{1, 2, 3}, 0, true, {}, 0},
      {{}, 4, true, {}, 4},
      {{1, 2}, 2, false, {1, 2}, 2},
  };
  for (const Case& c : cases) {
    VecSimple_int w(int(c.before.size()));
    for (int i = 1; i <= w.size(); ++i)
      w(i) = c.before[i - 1];
    EXPECT_EQ(w.grow(c.n), c.result);
    // A wrong length must end the test here, because the loop below indexes up to the number of
    // kept entries.
    ASSERT_EQ(w.size(), c.size);
    for (int i = 1; i <= int(c.kept.size()); ++i)
      EXPECT_EQ(w(i), c.kept[i - 1]);
  }

  int a[4] = {1, 2, 3, 4};
  VecSimple_int borrowing(a, 4, 0);
  // Shrinking a borrowed vector from 4 to 2 moves the kept entries into storage of its own, so the
  // write of 100 below cannot reach a[0].
  EXPECT_TRUE(borrowing.grow(2));
  EXPECT_TRUE(borrowing.ownsEntries());
  borrowing(1) = 100;
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(entries(borrowing), (std::vector<int>{100, 2}));
}

TEST(VecSimple, PrintFormsInAscii) {
  const VecSimple_double x = vec<double>({1.5, 2, -3});
  // The last argument is the number of entries per line: three entries at 2 per line give one full
  // line and a line with the third.
  EXPECT_EQ(printed(x, "x", 2), "\n[3]  x $  \n  (1)=1.5    (2)=2  \n  (3)=-3  \n");
  EXPECT_EQ(qvtest::streamed(x), "1.5  2  -3  ");
  EXPECT_EQ(written([&](Os& os) { x.printAsIndex(os); }), "(1.5,2,-3)");
  EXPECT_EQ(written([&](Os& os) { VecSimple_double().printAsIndex(os); }), "()");

  VecSimple_int seven(7), six(6);
  for (int i = 1; i <= 7; ++i)
    seven(i) = i;
  for (int i = 1; i <= 6; ++i)
    six(i) = i;
  EXPECT_EQ(printed(seven, "", 3),
            "\n[7]   $  \n  (1)=1    (2)=2    (3)=3  \n  (4)=4    (5)=5    (6)=6  \n  (7)=7  \n");
  // The first 12 characters are the header, from the leading line break through "[6]  v $  " to
  // its own line break. Six entries fill both lines of three, and the text then ends with an extra
  // line break that the seven entries above do not get.
  EXPECT_EQ(printed(six, "v", 3).substr(12),
            "  (1)=1    (2)=2    (3)=3  \n  (4)=4    (5)=5    (6)=6  \n\n");

  // Labels are padded to the digits of the length: with 150 entries the first is written "(  1)=",
  // with 9 there is no padding.
  struct {
    int n;
    const char* first;
    const char* last;
  } widths[] = {{9, "(1)=", "(9)="}, {12, "( 1)=", "(12)="}, {150, "(  1)=", "(150)="}};
  for (const auto& w : widths) {
    VecSimple_int v(w.n);
    v = 0;
    const std::string text = printed(v, "w", 5);
    EXPECT_NE(text.find(w.first), std::string::npos) << w.n;
    EXPECT_NE(text.find(w.last), std::string::npos) << w.n;
  }
}

TEST(VecSimple, PrintOfAnEmptyVectorReportsAndWritesNothing) {
  ReportCapture cap;
  EXPECT_EQ(printed(VecSimple_double(), "e", 3), "");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "VecSimple(double)::print");
  EXPECT_EQ(cap.last().text, "Cannot print un-ok object!");
}

TEST(VecSimple, AsciiRoundTrips) {
  const VecSimple_double x = vec<double>({1.5, 2, -3, 1e-7, 4});
  // An empty name still gives a header with the length, while a null name gives none.
  for (const char* name : {"x", "", static_cast<const char*>(nullptr)}) {
    const std::string text = printed(x, name, 2);
    // The vector starts at length 0 where the header can size it, and at 5, the number of entries
    // written, where there is no header.
    VecSimple_double y(name ? 0 : 5); // without a header the caller sizes the vector
    Is is{String(text.c_str())};
    y.scan(is);
    EXPECT_EQ(entries(y), entries(x)) << text;
  }
  const VecSimple_String s = vec<String>({"alpha", "b", "gamma"});
  VecSimple_String t;
  Is is{String(printed(s, "words", 2).c_str())};
  is >> t;
  ASSERT_EQ(t.size(), 3);
  EXPECT_STREQ(t(3).c_str(), "gamma");
}

TEST(VecSimple, BinaryRoundTripsThroughFiles) {
  TempDir dir;
  const VecSimple_double x = vec<double>({1.5, 2, -3});
  const VecSimple_int k = vec<int>({7, -8});
  // The blank and the line break are entries here. Reading that skips white space would lose them,
  // so they show that binary characters are taken as they are.
  const VecSimple_char c = vec<char>({' ', 'q', '\n'});
  for (const char* name : {"bin", static_cast<const char*>(nullptr)}) {
    const std::string file = dir.file(name ? "named.bin" : "bare.bin");
    {
      // The inner scope destroys os before the same file is opened for reading below.
      Os os(String("FILE=") + file.c_str());
      os->setFormat(BINARY);
      x.print(os, name, 3);
      k.print(os, name, 3);
      c.print(os, name, 3);
      EXPECT_EQ(os->getFormat(), BINARY);
    }
    Is is(String("FILE=") + file.c_str());
    VecSimple_double y;
    // j and d already have the lengths stored in the file. Without a header only y, of length 0,
    // disagrees with its count, which gives the single warning expected below.
    VecSimple_int j(2);
    VecSimple_char d(3);
    ReportCapture cap; // without a header the vector of doubles is resized with a warning
    is >> y >> j >> d;
    EXPECT_EQ(entries(y), entries(x));
    EXPECT_EQ(entries(j), entries(k));
    EXPECT_EQ(entries(d), entries(c));
    EXPECT_EQ(cap.count(ReportCapture::WARNING), name ? 0u : 1u);
    // Nothing here sets the format of is, so the reading itself must have recognised the binary
    // data.
    EXPECT_EQ(is->getFormat(), BINARY);
  }
}

TEST(VecSimple, NestedVectorsCarryTheirLengthsOnlyInBinary) {
  TempDir dir;
  VecSimple<VecSimple_int> nested(2);
  nested(1) = vec<int>({1, 2, 3});
  nested(2) = vec<int>({4});
  EXPECT_STREQ(typeName<VecSimple_int>(), "VecSimple_int");
  // In ascii the inner vectors are written as bare entries, "1  2  3" and "4", with no count, so
  // their lengths could not be recovered from this text.
  EXPECT_EQ(printed(nested, "n", 3), "\n[2]  n $  \n  (1)=1  2  3      (2)=4    \n");
  const std::string file = dir.file("nested.bin");
  {
    Os os(String("FILE=") + file.c_str());
    os->setFormat(BINARY);
    nested.print(os, "n", 3);
  }
  ReportCapture cap;
  VecSimple<VecSimple_int> back;
  Is is(String("FILE=") + file.c_str());
  back.scan(is);
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(entries(back(1)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(entries(back(2)), (std::vector<int>{4}));
  // The outer length comes from the header without a warning. The two inner vectors start at
  // length 0 and find 3 and 1 numbers, so each of them is resized with a warning.
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 2u);
  EXPECT_EQ(cap.reports()[0].text, "expected 0 numbers, found 3, will redim automatically...");
}

TEST(VecSimple, ScanHeaderVariants) {
  struct Case {
    const char* text;
    // Matters only where the text has no header: length 3 reads three numbers and length 0 reads
    // none. With a header its count wins, so 7 becomes 2 in the second case.
    int sizeBefore;
    std::vector<int> expected;
  } cases[] = {
      {"\n[3]t name $  \n  (1)=4  (2)=5  (3)=6\n", 0, {4, 5, 6}}, // "t" reads as labelled
      {"[2]  a $  \n  (0)=4  (1)=5\n", 7, {4, 5}},                // numbered from the first label
      {"[3]  a $  \n  ( 1, -2)=4  (2,-2)=5\n  (1,-1)=6\n", 0, {4, 5, 6}}, // multi-indices
      {"[2]u a $ 8 9", 0, {8, 9}},     // unlabelled after the header
      {"  11 12 13", 3, {11, 12, 13}}, // no header: present length
      {"   \n 11 12", 0, {}},          // length 0 reads nothing
  };
  for (const Case& c : cases) {
    ReportCapture cap;
    VecSimple_int v(c.sizeBefore);
    Is is{String(c.text)};
    v.scan(is);
    EXPECT_EQ(entries(v), c.expected) << c.text;
    EXPECT_TRUE(cap.empty()) << c.text;
  }
  ReportCapture cap;
  VecSimple_int v;
  Is is{String("[1]  a $x=3")};
  v.scan(is);
  // More reports may follow the first one, so only a lower bound is asked for and the text is
  // checked on reports()[0].
  ASSERT_GE(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.reports()[0].location, "VecSimple::scan");
  EXPECT_EQ(cap.reports()[0].text,
            "something is wrong with the ascii file format, read the              \ncharacter "
            "\"x\" after $, expected white space (a common              \nerror is to write text "
            "in between arrays - scan expects              \na new vector at its present "
            "position!)");
}

TEST(VecSimple, BinaryCountAndSizeMismatches) {
  TempDir dir;
  for (int size : {8, 4}) {
    const std::string file = dir.file(size == 8 ? "five.bin" : "size4.bin");
    // Builds the binary form by hand: the mark "@", the number of entries, the size of one entry,
    // then the entries. With size 4 only the announced size is wrong, as the data are still 8-byte
    // doubles, and they are expected to be read in full after the error.
    std::string bytes = "@" + raw(5) + raw(size);
    for (double d : {1.0, 2.0, 3.0, 4.0, 5.0})
      bytes += raw(d);
    writeFile(file, bytes);
    ReportCapture cap;
    VecSimple_double v(3);
    Is is(String("FILE=") + file.c_str());
    v.scan(is);
    EXPECT_EQ(entries(v), (std::vector<double>{1, 2, 3, 4, 5}));
    ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
    EXPECT_EQ(cap.reports()[0].text, "expected 3 numbers, found 5, will redim automatically...");
    if (size == 4) {
      ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
      EXPECT_EQ(cap.last().text, "expected sizeof=8, found 4");
    }
  }
}

TEST(VecSimple, CorruptedLengthsGiveAClearErrorNotACrash) {
  TempDir dir;
  const std::string file = dir.file("huge.bin");
  // Announces 2000000000 entries but holds two. Allocating on the strength of that count would
  // take 16 GB of doubles, so the vector has to grow with the data actually found.
  writeFile(file, "@" + raw(2000000000) + raw(8) + raw(1.5) + raw(2.5));
  {
    ReportCapture cap;
    VecSimple_double v;
    Is is(String("FILE=") + file.c_str());
    v.scan(is);
    ASSERT_FALSE(cap.empty());
    EXPECT_EQ(cap.last().location, "VecSimple::scan");
    EXPECT_EQ(cap.last().text, "the data ends after 2 of 2000000000 entries");
    EXPECT_LE(v.size(), 1 << 16); // nothing near the announced length was allocated
    EXPECT_EQ(v(2), 2.5);
  }
  {
    // With this switch on, a report throws and does not return, so the scan is left in the middle
    // of its work.
    exceptions = 1; // the exception mode stops at the first report
    VecSimple_double v(2);
    Is is{String("[-1] v $ ")};
    EXPECT_THROW(v.scan(is), QvException);
    exceptions = 0;
    // The illegal length must be refused before the vector is touched: it keeps its 2 entries even
    // though the scan was left by an exception.
    EXPECT_EQ(v.size(), 2);
  }
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"[-4]  v $  \n  (1)=1", "illegal vector length -4 in the data"},
      {"[2000000000]  v $  \n  (1)=1  (2)=2", "the data ends after 2 of 2000000000 entries"},
      {"[3]  v $  \n  (1)=1", "the data ends after 1 of 3 entries"},
  };
  for (const Case& c : cases) {
    ReportCapture cap;
    VecSimple_double v;
    Is is{String(c.text)};
    v.scan(is);
    ASSERT_FALSE(cap.empty()) << c.text;
    EXPECT_EQ(cap.last().location, "VecSimple::scan");
    EXPECT_EQ(cap.last().text, c.message);
    // The bound is 65536 entries, far below the announced 2000000000.
    EXPECT_LE(v.size(), 1 << 16);
  }
}

// An entry that cannot be read takes nothing from the input; the reading stops there with a
// report instead of going on to the announced length (of numbers or of nested vectors).
TEST(VecSimple, AnEntryThatReadsNothingEndsTheReading) {
  {
    ReportCapture cap;
    VecSimple_double v;
    // The first two entries are read, "abc" fails as the third, and the 4 and 5 behind it are not
    // reached.
    v.scan(Is(String("[5]x v $ 1 2 abc 4 5")));
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
    EXPECT_EQ(cap.last().text, "entry 3 of 5 cannot be read; the reading stops");
    EXPECT_EQ(v(2), 2.0);
  }
  {
    ReportCapture cap;
    VecSimple_VecSimple_int w;
    // With "zzz" no inner vector can take anything from the input, so a loop that ignored this
    // would run through all 1000000000 announced entries.
    w.scan(Is(String("[1000000000]x w $ zzz")));
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
    EXPECT_EQ(cap.last().location, "VecSimple::scan");
    EXPECT_EQ(cap.last().text, "entry 1 of 1000000000 cannot be read; the reading stops");
    EXPECT_LE(w.size(), 1 << 16);
  }
}

// A labelled entry is read whole: its label is the entry's number counted from the first label
// (or a multi-index), and its value runs up to a blank or the line's end. A damaged one stops the
// reading with a report naming it; the entries before it are kept.
TEST(VecSimple, ADamagedLabelledEntryEndsTheReading) {
  const struct {
    const char* text;
    // The number of entries in front of the damaged one. Entry 1 is checked in each case, entry 2
    // only where this is 2.
    std::size_t kept;
    const char* report;
  } cases[] = {
      {"[3]  v $  \n  (1)=1.5  (2)=-9.5x5695e+01  (3)=3\n", 1,
       "entry 2 of 3 is damaged: its value is followed by \"x\" where a blank or the line's end "
       "is expected; the reading stops"},
      {"[3]  v $  \n  (1)=1.5  (2)=2,5  (3)=3\n", 1,
       "entry 2 of 3 is damaged: its value is followed by \",\" where a blank or the line's end "
       "is expected; the reading stops"},
      {"[3]  v $  \n  (1)=1.5  (3)=2  (4)=3\n", 1,
       "entry 2 of 3 is damaged: its label reads \"(3)=\" where \"(2)=\" is expected; the "
       "reading stops"},
      {"[3]  v $  \n  (1)=1.5  (2)=2  (x)=3\n", 2,
       "entry 3 of 3 is damaged: its label reads \"(x\" where a label such as \"(3)=\" is "
       "expected; the reading stops"},
      {"[3]  v $  \n  (1)=1.5  (2)=2  3\n", 2,
       "entry 3 of 3 is damaged: its label reads \"3\" where a label such as \"(3)=\" is "
       "expected; the reading stops"},
      {"[3]  v $  \n  (1)=1.5  (2)2  (3)=3\n", 1,
       "entry 2 of 3 is damaged: its label reads \"(2)2\" where a label such as \"(2)=\" is "
       "expected; the reading stops"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    VecSimple_double v;
    v.scan(Is(String(c.text)));
    // Exactly one report: the damage must not set off further complaints about the entries behind
    // it.
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "VecSimple::scan");
    EXPECT_EQ(cap.last().text, c.report);
    EXPECT_EQ(v(1), 1.5);
    if (c.kept == 2) {
      EXPECT_EQ(v(2), 2.0);
    }
  }
}

// A long entry that the 4 bytes of the binary form cannot hold is reported, not wrapped.
TEST(VecSimple, BinaryLongsOutsideFourBytesAreReported) {
  std::ostringstream bytes;
  // The cast picks the constructor that takes a general output stream.
  Os os(static_cast<std::ostream&>(bytes));
  os->setFormat(BINARY);
  VecSimple_long v(2);
  v(1) = 1;
  // The largest signed value in 4 bytes is 2147483647, so 5000000000 cannot be stored, while the 1
  // before it can.
  v(2) = 5000000000L;
  ReportCapture cap;
  v.print(os);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text,
            "the value 5000000000 does not fit into the 4 bytes of a long in the binary format");
}

TEST(VecSimple, ScanFromFileCountsTheEntries) {
  TempDir dir;
  const std::string file = dir.file("bare.txt");
  writeFile(file, "1 2 3\n4\n");
  // The file holds four numbers on two lines. The starting lengths lie below, at and above that
  // count, and none of them may influence the result.
  for (int before : {0, 2, 4, 9}) {
    VecSimple_double v(before);
    v.scanFromFile(file.c_str());
    EXPECT_EQ(entries(v), (std::vector<double>{1, 2, 3, 4})) << before;
  }
  const std::string empty = dir.file("empty.txt");
  writeFile(empty, "");
  VecSimple_double v(3);
  v.scanFromFile(empty.c_str());
  // An empty file is not an error that keeps the old contents: the length goes from 3 to 0.
  EXPECT_EQ(v.size(), 0);
}

// An entry that cannot be read (outside the entry type, an overflow to inf, not a number) is
// reported and leaves the vector as it was, also when the reporter returns.
TEST(VecSimple, ScanFromFileRefusesUnreadableEntries) {
  TempDir dir;
  const std::string file = dir.file("bad.txt");
  const struct {
    const char* text;
    // Selects which vector reads the file, since what is readable depends on the entry type. As an
    // int, 4294967297 is 2^32 + 1 and would wrap to 1; as a double it would be fine, but 1e400 is
    // beyond the largest double.
    bool integers;
    // Number of the entry named in the report. For "7 8 9.5" read as integers it is 4: the 9 is
    // accepted as entry 3 and the rest, ".5", fails as the next one.
    int entry;
  } cases[] = {
      {"4294967297 1e400 -5", true, 1},
      {"1 1e400 -5", false, 2},
      {"1 2 x 4", false, 3},
      {"7 8 9.5", true, 4},
  };
  for (const auto& c : cases) {
    writeFile(file, c.text);
    ReportCapture cap;
    // Both vectors start as {3, 1}, a length and contents that no case would produce, so any
    // partial result would show.
    VecSimple_int vi = vec<int>({3, 1});
    VecSimple_double vd = vec<double>({3, 1});
    if (c.integers)
      vi.scanFromFile(file.c_str());
    else
      vd.scanFromFile(file.c_str());
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u) << c.text;
    EXPECT_EQ(cap.last().text, "cannot read entry " + std::to_string(c.entry) + " of the file \"" +
                                   file + "\"; the vector is not changed");
    EXPECT_EQ(entries(vi), (std::vector<int>{3, 1})) << c.text;
    EXPECT_EQ(entries(vd), (std::vector<double>{3, 1})) << c.text;
  }
}

TEST(VecSimple, PrintAsIndexOnABinaryStreamWarnsAndWritesAscii) {
  ReportCapture cap;
  const VecSimple_int v = vec<int>({3, 1});
  const std::string text = written([&](Os& os) {
    os->setFormat(BINARY);
    v.printAsIndex(os);
    // The index form is written in ascii, but the stream must be back in binary mode when the call
    // returns.
    EXPECT_EQ(os->getFormat(), BINARY);
  });
  EXPECT_EQ(text, "(3,1)");
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "VecSimple(Type)::printAsIndex");
  EXPECT_EQ(cap.last().text, "Os is in BINARY mode");
}

// Declared outside the unnamed namespace, so its type name carries no namespace prefix in the
// strings expected below.
struct VsTestAnswer {};
TEST(VecSimple, ElementTypeNamesCompose) {
  EXPECT_STREQ(typeName<double>(), "double");
  EXPECT_STREQ(typeName<String>(), "String");
  EXPECT_STREQ(typeName<VsTestAnswer*>(), "VsTestAnswerPtr");
  EXPECT_STREQ(typeName<Handle<VsTestAnswer>>(), "Handle_VsTestAnswer");
  EXPECT_STREQ(typeName<VecSimple_VecSimple_double>(), "VecSimple_VecSimple_double");
  ReportCapture cap;
  // An empty vector refuses to print, and the location of that report shows the composed type name
  // in use.
  VecSimple<VsTestAnswer*>().print(s_o, "p", 1);
  EXPECT_EQ(cap.last().location, "VecSimple(VsTestAnswerPtr)::print");
}
