/*
 * Checks an array type that takes one, two, three or more indices by looking at where its entries
 * lie and at the reports it issues. Positions are worked out from addresses relative to the first
 * entry, so index arithmetic can be tested without storing values. Reports go to a ReportCapture
 * that lives in the test, and last() is compared right after the call that caused the report,
 * since a later report would replace it.
 */
#include "templates/ArrayGenSimplest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"

namespace {

// Running position of an entry, from its address.
template <class A, class... I> long pos(A& a, I... i) {
  // The difference of two addresses in one block, plus 1, is the one-based running position. It
  // relies on the entries being contiguous. The argument pack accepts either separate ints or a
  // single Ptv0dint.
  return &a(i...) - &a.singleIndex1(1) + 1;
}

TEST(ArrayGenSimplest, PositionsOfTwoIndices) {
  ArrayGenSimplest_double a(2, 3);
  EXPECT_EQ(a.size(), 6);
  EXPECT_EQ(a.getNoIndices(), 2);
  // The first index runs fastest, so p = i + (j - 1) * 2 for two rows: (1,2) gives 1 + 2 = 3 and
  // (2,3) gives 2 + 4 = 6.
  struct Case {
    int i, j;
    long p;
  } cases[] = {{1, 1, 1}, {2, 1, 2}, {1, 2, 3}, {2, 3, 6}};
  for (const auto& c : cases)
    EXPECT_EQ(pos(a, c.i, c.j), c.p) << c.i << "," << c.j;
  // A new base renames the indices but moves no entry: with base 0 the first entry is (0,0) and
  // the last is (1,2).
  a.setBase(0, 0);
  EXPECT_EQ(pos(a, 0, 0), 1);
  EXPECT_EQ(pos(a, 1, 2), 6);
  int m1 = 0, m2 = 0;
  // The largest index is base + length - 1, here 0 + 2 - 1 = 1 and 0 + 3 - 1 = 2.
  a.getMaxI(m1, m2);
  EXPECT_EQ(m1, 1);
  EXPECT_EQ(m2, 2);
  ArrayGenSimplest_double b(2, 3);
  b.setBase(Ptv0dint(0, 0));
  EXPECT_EQ(pos(b, 0, 0), 1);
  EXPECT_EQ(pos(b, 1, 2), 6);
  EXPECT_TRUE(a.compatible(b, true));
  Ptv0dint idx(1, 2);
  EXPECT_EQ(pos(b, idx), 6);
  // The result is 5, one less than the running position 6 of the same entry.
  EXPECT_EQ(b.elmNo(idx, 0), 1 + 2 * 2);
}

TEST(ArrayGenSimplest, ThreeIndicesAndBases) {
  ArrayGenSimplest_int a(2, 3, 4);
  // Position is i + (j - 1) * 2 + (k - 1) * 6, so (2,3,4) gives 2 + 4 + 18 = 24 and a step in k
  // skips a whole 2x3 layer.
  EXPECT_EQ(pos(a, 2, 3, 4), 24);
  EXPECT_EQ(pos(a, 1, 1, 1), 1);
  EXPECT_EQ(pos(a, 1, 1, 2), 7);
  // The valid ranges become -1..0, 0..2 and 5..8; their upper ends are what getMaxI must return
  // below.
  a.setBase(-1, 0, 5);
  EXPECT_EQ(pos(a, -1, 0, 5), 1);
  EXPECT_EQ(pos(a, 0, 2, 8), 24);
  int b1, b2, b3;
  a.getBase(b1, b2, b3);
  EXPECT_EQ(b1 * 100 + b2 * 10 + b3, -100 + 0 + 5);
  Ptv0dint m;
  {
    ReportCapture cap; // an argument of another length is reported, then sized
    a.getMaxI(m);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "arg.dimension (=0) incompatible with internal dim.(=3)");
  }
  ASSERT_EQ(m.n, 3);
  EXPECT_EQ(m(1), 0);
  EXPECT_EQ(m(2), 2);
  EXPECT_EQ(m(3), 8);
  // Any number of indices through Ptv: four indices with bases.
  Ptv0dint n(4), base(4), at(4);
  for (int k = 1; k <= 4; ++k) {
    // Index k has k + 1 values starting at -k, so its largest value is base + k, which is 0 for
    // each index. The lengths 2, 3, 4, 5 give 120 entries, the position expected for that corner.
    n(k) = k + 1;
    base(k) = -k;
    at(k) = base(k) + k; // the largest value of each index
  }
  ArrayGenSimplest_int g(n);
  EXPECT_EQ(g.size(), 2 * 3 * 4 * 5);
  g.setBase(base);
  Ptv0dint first(base);
  EXPECT_EQ(pos(g, first), 1);
  EXPECT_EQ(pos(g, at), 120);
  Ptv0dint gotBase;
  g.getBase(gotBase);
  EXPECT_TRUE(gotBase == base);
}

TEST(ArrayGenSimplest, RedimKeepsOrRenewsStorage) {
  ArrayGenSimplest_double a(2, 3);
  for (int p = 1; p <= 6; ++p)
    a.singleIndex1(p) = p;
  a.setBase(5, 5);
  const double* before = &a.singleIndex1(1);
  // 3x2 needs the same six entries as 2x3, so the block stays where it is and the values 1 to 6
  // survive. Position 4 is now (1,2), because a column holds three entries.
  a.redim(3, 2);
  EXPECT_EQ(&a.singleIndex1(1), before);
  EXPECT_EQ(a(3, 1), 3); // bases back at 1, entries in running order
  EXPECT_EQ(a(1, 2), 4);
  a.redim(6);
  EXPECT_EQ(a(6), 6);
  a.redim(2, 2);
  EXPECT_EQ(a.size(), 4);
  // init changes the lengths but not the four stored entries, so a 4x5 index could point past the
  // block. The test therefore only reads the lengths back.
  a.init(4, 5);
  EXPECT_EQ(a.size(), 4); // layout only
  int l1, l2;
  a.getDim(l1, l2);
  EXPECT_EQ(l1, 4);
  EXPECT_EQ(l2, 5);
  // An empty length vector is a product of no factors, which is 1, so the array ends up with one
  // entry rather than none.
  a.redim(Ptv0dint());
  EXPECT_EQ(a.size(), 1);
  EXPECT_EQ(ArrayGenSimplest_double::totalLength(Ptv0dint()), 1);
}

TEST(ArrayGenSimplest, LayoutQueriesReportMissingIndices) {
  ReportCapture cap;
  ArrayGenSimplest_double a;
  EXPECT_EQ(a.getNoIndices(), 0);
  // A default-constructed array has no indices, so there is nothing to give a base to and the call
  // is reported.
  a.setBase(1);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "ArrayGenSimplest(Type)::setBase(int)");
  EXPECT_EQ(cap.last().text, "ndim=0 which indicates that the object is not initialized.\n"
                             "Call a redim function before setBase (a fake call like redim(1)\n"
                             "is sufficient).");
  ArrayGenSimplest_double b(2, 3);
  Ptv0dint n(3);
  // The vector of length 3 is reported first and then resized to the two indices of the array, so
  // the caller still gets the right lengths.
  b.getDim(n);
  EXPECT_EQ(cap.last().location, "ArrayGenSimplest(Type):getDim(Ptv(int)&)");
  EXPECT_EQ(cap.last().text, "arg.dimension (=3) incompatible with internal dim.(=2)");
  ASSERT_EQ(n.n, 2);
  EXPECT_EQ(n(1), 2);
  EXPECT_EQ(n(2), 3);
  int x = -7;
  // The same variable is passed three times: if any of the three outputs were written, x would no
  // longer be -7.
  b.getDim(x, x, x);
  EXPECT_EQ(cap.last().location, "ArrayGenSimplest(Type)::getDim(int,int,int)");
  EXPECT_EQ(cap.last().text, "ndim=2 is too small!");
  EXPECT_EQ(x, -7);
  b.setBase(1, 2, 3);
  EXPECT_EQ(cap.last().location, "ArrayGenSimplest(Type)::setBase(int,int,int)");
  EXPECT_EQ(cap.last().text, "ndim=2 which indicates that the object is not initialized\n"
                             "(ndim=0) or initialized for a different set of indices.");
  b.setBase(Ptv0dint(3));
  EXPECT_EQ(cap.last().text, "ndim=2 which indicates that this object and the index is\nnot "
                             "compatible. The index has length 3.");
  b.getDim(x);
  EXPECT_EQ(x, 2);
}

TEST(ArrayGenSimplest, IndexChecks) {
  ArrayGenSimplest_double a(2, 3);
  // Valid indices are now i in 0..1 and j in 1..3, while the running index stays in 1..6 whatever
  // the bases are. The three calls below all name the last entry.
  a.setBase(0, 1);
  ReportCapture cap;
  a.indexOk(1, 3, "A");
  a.indexOk1(6, "A");
  a.indexOk(Ptv0dint(1, 3), "A");
  EXPECT_TRUE(cap.empty());
  struct Case {
    // The lambdas wrap different overloads in one callable type and refer to the array a, so they
    // see its bases as set above.
    std::function<void()> call;
    const char* location;
    const char* text;
  } cases[] = {
      {[&] { a.indexOk1(7, "chk"); }, "ArrayGenSimplest(double)::indexOk1  chk",
       "invalid single index i=7, should be in [1,6]\n"},
      {[&] { a.indexOk(1, "chk"); }, "ArrayGenSimplest(double), array index check  chk",
       "array declared for 2 indices, now accessed by single index\n(operator()(int)). Use the "
       "singleIndex1 function"},
      {[&] { a.indexOk(2, 1, "chk"); }, "ArrayGenSimplest(double), array index check  chk",
       "invalid indices i=2, j=1, should be in i:(0:1), j:(1:3)\n"},
      {[&] { a.indexOk(0, 1, 1, "chk"); }, "ArrayGenSimplest(double), array index check  chk",
       "array declared for 2 indices, now accessed by (i,j,k)-index."},
      {[&] { a.indexOk(Ptv0dint(0, 4), "chk"); },
       "ArrayGenSimplest(double), array index check (Ptv index) chk",
       "index(2) = 4 is out of bounds (1:3)"},
      {[&] { a.indexOk(Ptv0dint(0, 1, 1), "chk"); },
       "ArrayGenSimplest(double), array index check (Ptv index) chk",
       "argument index(1:3) is incompatible with declared dimension (2)"},
  };
  for (const auto& c : cases) {
    // Without clearing, the count of one error below would include the reports of earlier cases.
    cap.clear();
    c.call();
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u) << c.text;
    EXPECT_EQ(cap.last().location, c.location);
    EXPECT_EQ(cap.last().text, c.text);
  }
  ArrayGenSimplest_double t(2, 2, 2);
  cap.clear();
  // i and j are both out of range, yet the int form issues one text that names all three indices
  // and their ranges.
  t.indexOk(3, 0, 1, "x");
  EXPECT_EQ(cap.last().text,
            "invalid indices i=3, j=0, k=1, should be in\ni:(1:2), j:(1:2), k:(1:2)\n");
  ArrayGenSimplest_double o(4);
  o.indexOk(5, "x");
  EXPECT_EQ(cap.last().text, "invalid index i=5, should be in (1:4)\n");
  cap.clear();
  // The vector form checks component by component: -1 is below 0 and 0 is below 1, which makes two
  // reports.
  a.indexOk(Ptv0dint(-1, 0), "chk");
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u); // each offending component
}

TEST(ArrayGenSimplest, Compatible) {
  ArrayGenSimplest_double a(2, 3), b(3, 2), c(2, 3);
  ReportCapture cap;
  EXPECT_FALSE(a.compatible(b, false));
  // Equal lengths are not enough; different bases alone make two arrays incompatible.
  c.setBase(0, 0);
  EXPECT_FALSE(a.compatible(c, false));
  EXPECT_TRUE(cap.empty()); // neither asked nor verbose
  std::string out;
  {
    // The sizes go to standard output and not into the report, so both channels are captured. The
    // text is fetched before the capture object goes out of scope.
    qvtest::CaptureStdout captured;
    EXPECT_FALSE(a.compatible(b, true));
    out = captured.text();
  }
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "ArrayGenSimplest(double)::compatible");
  EXPECT_EQ(cap.last().text, "Incompatible lengths in each dimension");
  EXPECT_EQ(out, "this array: (2,3) argument-array: (3,2)\n");
  ArrayGenSimplest_double d(5);
  cap.clear();
  {
    qvtest::CaptureStdout quiet;
    EXPECT_FALSE(a.compatible(d, true));
  }
  // The first report is the one compared, so further reports after the totals would not disturb
  // this check.
  EXPECT_EQ(cap.reports()[0].text, "Incompatible total lengths, 6 vs. 5");
}

TEST(ArrayGenSimplest, CopyAndAssignmentEndTheRun) {
  ArrayGenSimplest_int a(2);
  ReportCapture cap;
  // The copy must raise QvException after its fatal report; FAIL() is reached only if the
  // constructor returns normally.
  try {
    ArrayGenSimplest_int b(a);
    FAIL();
  } catch (const QvException&) {
  }
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().location, "ArrayGenSimplest(int): copy-constructor");
  EXPECT_EQ(cap.last().text, "No copy constructor can be available for this class               \n"
                             "since operator= is not required for class int. Use               \n"
                             "class ArrayGenSimple instead.");
  ArrayGenSimplest_int c;
  EXPECT_THROW(c = a, QvException);
  EXPECT_EQ(cap.last().location, "ArrayGenSimplest(int)::operator=");
  // Only the first 55 characters are compared, up to and including the blank after "class".
  EXPECT_EQ(cap.last().text.substr(0, 55),
            "No assignment operator can be available for this class ");
}

} // namespace
