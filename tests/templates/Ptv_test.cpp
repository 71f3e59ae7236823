// Point vectors: storage (inline, heap, views), filling, comparisons, arithmetic.
#include "templates/Ptv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "PtvMake.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "templates/VecSimple.h"

// Exercises the point-vector classes with small values whose results can be worked out by hand. A
// test that expects complaints opens a ReportCapture before the calls that make them; last() reads
// the newest report, so the order of calls in such a test matters. Components count from 1, while
// the raw arrays behind views count from 0. Since == compares only the common part, lengths are
// checked separately through n.
TEST(Ptv, InlineUpToThreeComponentsHeapAbove) {
  Ptv0ddouble d;
  EXPECT_EQ(d.n, 0);
  EXPECT_TRUE(d.usesInlineStorage());
  EXPECT_FALSE(d.ok());
  Ptv0ddouble three(3), four(4);
  EXPECT_TRUE(three.usesInlineStorage());
  EXPECT_FALSE(four.usesInlineStorage());
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(four(i), 0.0);
  EXPECT_TRUE(three.ok());
  EXPECT_TRUE(four.ok());

  three.deallocate(); // inline: nothing at all, the length stays
  EXPECT_EQ(three.n, 3);
  four.deallocate();
  EXPECT_EQ(four.n, 0);
  EXPECT_TRUE(four.usesInlineStorage());

  Ptv0ddouble p(1.0, 2.0), q(1.0, 2.0, 3.0);
  EXPECT_EQ(p.n, 2);
  EXPECT_EQ(q(3), 3.0);
  EXPECT_TRUE(q.usesInlineStorage());

  // Integer literals are components, also a leading 0 (not a null array).
  const Ptv0ddouble z(0, 5, 0);
  ASSERT_EQ(z.n, 3);
  EXPECT_EQ(z(2), 5.0);
  EXPECT_EQ(Ptv0dint(0, 5, 0)(2), 5);
}

TEST(Ptv, CopiesOwnTheirComponentsAndRedimKeepsOrZeroes) {
  double a[5] = {1, 2, 3, 4, 5};
  Ptv0ddouble view(a, 5, false);
  EXPECT_FALSE(view.ownsComponents());
  view(2) = 20;
  EXPECT_EQ(a[1], 20);
  Ptv0ddouble copy(view);
  EXPECT_TRUE(copy.ownsComponents());
  // The copy has storage of its own: writing copy(1) leaves a[0] at 1, while copy(2) is the 20
  // that went into the array through the view.
  copy(1) = -1;
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(copy(2), 20);

  Ptv0ddouble v = vec({1, 2, 3});
  // redim returns whether the length changed. An unchanged length keeps the components, but going
  // from 3 to 5 zeroes the old three along with the new two.
  EXPECT_FALSE(v.redim(3));
  EXPECT_EQ(v(2), 2);
  EXPECT_TRUE(v.redim(5));
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(v(i), 0);
  EXPECT_TRUE(v.redim(2));
  EXPECT_TRUE(v.usesInlineStorage());

  Ptv0ddouble owned(a, 2, true);
  a[0] = 99;
  EXPECT_EQ(owned(1), 1);
}

TEST(Ptv, AViewTakesItsLengthOnlyWhileItHasNone) {
  ReportCapture cap;
  double a[3] = {0, 0, 0};
  Ptv0ddouble view(a, 1, false);
  view.redim(a, 0, false); // same array, now of length 0
  // The view is still attached to a but has no length, so the assignment gives it length 2 and
  // writes 7 and 8 into the array itself.
  view = vec({7, 8});
  EXPECT_EQ(view.n, 2);
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[1], 8);
  EXPECT_TRUE(cap.empty());

  Ptv0ddouble three(a, 3, false);
  three = vec({5, 6});
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "Ptv(Type)::redim(int)");
  EXPECT_EQ(cap.last().text, "*this uses external storage, cannot change size 3 to 2");
  EXPECT_EQ(three.n, 3);
  EXPECT_EQ(a[2], 0); // nothing beyond the source's two components is touched

  // A view given a capacity refuses a longer length than fits.
  Ptv0ddouble capped;
  // The array has room for three, but the capacity of 2 passed here decides, so the assignment of
  // three components leaves the length at 0.
  capped.view(a, 0, 2);
  capped = vec({1, 2, 3});
  EXPECT_EQ(capped.n, 0);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
}

TEST(Ptv, ReportsOfIndexChecksAndFillAndFatalLengths) {
  ReportCapture cap;
  Ptv0ddouble empty;
  EXPECT_FALSE(empty.indexOk(1));
  EXPECT_EQ(cap.last().location, "Ptv(double) index check");
  EXPECT_EQ(cap.last().text.rfind("This Ptv is not declared with a length", 0), 0u);
  Ptv0dint iv(2);
  EXPECT_TRUE(iv.indexOk(2));
  EXPECT_FALSE(iv.indexOk(3));
  EXPECT_EQ(cap.last().location, "Ptv(int) index check");
  EXPECT_EQ(cap.last().text, "index i=3 out of range [1:2]");

  Ptv0ddouble v(3);
  const double a[2] = {4, 5};
  // A length mismatch is reported but does not cancel the fill: the two supplied components
  // arrive, and v(3) keeps the zero from construction.
  v.fill(a, 2);
  EXPECT_EQ(cap.last().location, "Ptv(Type)::fill(Type a[],int n)");
  EXPECT_EQ(cap.last().text, "This Ptv has length 3, while the supplied array a has\nlength 2.");
  EXPECT_EQ(v(1), 4);
  EXPECT_EQ(v(2), 5);
  EXPECT_EQ(v(3), 0);
  // The location for a null array differs from the one above only by the blank after the comma, so
  // the two strings must not be merged.
  v.fill(nullptr, 0);
  EXPECT_EQ(cap.last().location, "Ptv(Type)::fill(Type a[], int n)");

  cap.clear();
  EXPECT_THROW(Ptv0ddouble bad(-1), QvException);
  ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
  EXPECT_EQ(cap.last().location, "Ptv(Type)::allocate(int n)");
  EXPECT_EQ(cap.last().text, "illegal length n=-1 <0");
}

TEST(Ptv, ComparisonsOverTheCommonPart) {
  EXPECT_TRUE(vec({1, 2}) == vec({1, 2, 7}));
  EXPECT_TRUE(vec({1, 1}).lt(vec({1.5, 1.5}), 0.1));
  // One failing pair decides: 1 lies below 1.05 by only 0.05, less than the tolerance 0.1,
  // although the pair 1 and 2 would pass.
  EXPECT_FALSE(vec({1, 1}).lt(vec({1.05, 2}), 0.1));
  EXPECT_TRUE(vec({1, 1}).gt(vec({1, 1}), 0)); // the le test fails for every pair
  EXPECT_FALSE(ivec({1, 1}).gt(ivec({1, 1})));
  EXPECT_TRUE(ivec({1, 1}).ge(ivec({1, 1})));
  EXPECT_TRUE(vec({1, 2}).eq(vec({1 + 1e-8, 2}), 1e-6));
  EXPECT_FALSE(vec({1, 2}).eq(vec({1.1, 2}), 1e-6));
  EXPECT_TRUE(vec({1, 2}).le(vec({1, 2}), 1e-6));
  EXPECT_TRUE(Ptv0ddouble().eq(vec({3})));
  EXPECT_TRUE(lt(vec({1, 2}), vec({2, 3}), 0.0));
  EXPECT_FALSE(le(ivec({3}), ivec({2}), 0.0));
}

TEST(Ptv, Arithmetic) {
  const Ptv0ddouble x = vec({1, 2, 3}), y = vec({4, 5, 6});
  EXPECT_TRUE((x + y) == vec({5, 7, 9}));
  EXPECT_TRUE((y - x) == vec({3, 3, 3}));
  EXPECT_TRUE((x * 2.0) == vec({2, 4, 6}));
  EXPECT_TRUE((x / 2.0) == vec({0.5, 1, 1.5}));
  EXPECT_TRUE((x + 1.0) == vec({2, 3, 4}));
  EXPECT_TRUE((x - 1.0) == vec({0, 1, 2}));
  EXPECT_DOUBLE_EQ(x.inner(y), 32);
  EXPECT_DOUBLE_EQ(x.sum(), 6);
  EXPECT_DOUBLE_EQ(x.sqr(), 14);
  EXPECT_DOUBLE_EQ(x.distance2(y), 27);
  Ptv0ddouble z(3);
  z.add(2.0, x, -1.0, y);
  EXPECT_TRUE(z == vec({-2, -1, 0}));
  z.add(x, y);
  EXPECT_TRUE(z == vec({5, 7, 9}));
  // From here z accumulates: {5,7,9} plus x is {6,9,12}, minus y is {2,4,6}, and halving gives x
  // again.
  z.add(x);
  z.add(-1.0, y);
  EXPECT_TRUE(z == vec({2, 4, 6}));
  z.mult(0.5);
  EXPECT_TRUE(z == x);
  z.fillMin(vec({0, 5, 3}));
  EXPECT_TRUE(z == vec({0, 2, 3}));
  z.fillMax(vec({1, 1, 9}));
  EXPECT_TRUE(z == vec({1, 2, 9}));
  EXPECT_TRUE((ivec({7, -7}) / 2) == ivec({3, -3})); // integer division truncates
  EXPECT_EQ(ivec({1, 2}).inner(ivec({3, 4})), 11);
  const Ptv0ddouble big = vec({1, 2, 3, 4, 5});
  EXPECT_TRUE((big + big) == vec({2, 4, 6, 8, 10}));
  EXPECT_DOUBLE_EQ(Ptv0ddouble().norm(), 0);
}

TEST(Ptv, VectorProductAndMismatchedLengths) {
  ReportCapture cap;
  Ptv0ddouble r;
  // Two-component operands are taken to lie in a plane, so the product 1*1 - 0*0 = 1 lands in the
  // third component and r grows from length 0 to 3.
  r.prod(vec({1, 0}), vec({0, 1}));
  EXPECT_EQ(r.n, 3);
  EXPECT_TRUE(r == vec({0, 0, 1}));
  r.prod(vec({1, 0, 0}), vec({0, 1, 0}));
  EXPECT_TRUE(r == vec({0, 0, 1}));
  r.prod(vec({2}), vec({3}));
  EXPECT_EQ(r.n, 1);
  EXPECT_EQ(r(1), 6);
  EXPECT_TRUE(cap.empty());
  r.prod(vec({1, 2, 3, 4}), vec({1, 2, 3, 4}));
  EXPECT_EQ(cap.last().text, "Invalid vector dimension n=4 must be in [1,3]");
  EXPECT_EQ(r.n, 1);

  const Ptv0ddouble s = vec({1, 2}) + vec({1, 2, 3});
  EXPECT_EQ(cap.last().location, "Ptv::operator+");
  EXPECT_EQ(cap.last().text, "this(n=2) and X(n=3) are not compatible");
  EXPECT_TRUE(s == vec({2, 4}));
  Ptv0ddouble t(2);
  t.add(vec({1}), vec({1, 2, 3}));
  EXPECT_EQ(cap.last().text, "this(n=2), X(n=1) and Y(n=3) are not compatible");
}

TEST(Ptv, FixedLengthClasses) {
  ReportCapture cap;
  Ptv2ddouble p(1.0, 2.0);
  EXPECT_EQ(Ptv2ddouble::n, 2);
  EXPECT_EQ(p(2), 2.0);
  EXPECT_TRUE(p.ok());
  Ptv3dint q(ivec({1, 2, 3}));
  EXPECT_EQ(q(3), 3);
  EXPECT_TRUE(cap.empty());
  Ptv1ddouble wrong(1.0, 2.0);
  EXPECT_EQ(cap.last().location, "Ptv(x,y) constructor");
  EXPECT_EQ(cap.last().text, "compiled for n=1, used for n=2");
  Ptv2dint conv(ivec({1, 2, 3}));
  EXPECT_EQ(cap.last().location, "Ptv2d::Ptv2d");
  EXPECT_EQ(cap.last().text, "Illegal conversion from Ptv, argument length is 3,");
  EXPECT_TRUE(lt(Ptv2dint(ivec({1, 2})), Ptv2dint(ivec({2, 3}))));
}

TEST(Ptv, ExchangeWithVecSimple) {
  ReportCapture cap;
  VecSimple_double w(4);
  for (int i = 1; i <= 4; ++i)
    w(i) = 10 * i;
  Ptv0ddouble p;
  p = w;
  EXPECT_EQ(p.n, 4);
  EXPECT_EQ(p(4), 40);
  Ptv0ddouble three(3);
  // Unlike the assignment above, fill keeps the vector's own length: it takes the first three of
  // the four entries and reports the mismatch.
  three.fill(w);
  EXPECT_EQ(cap.last().location, "Ptv(Type)::fill");
  EXPECT_EQ(cap.last().text, "incompatible lengths, 4, assumed 3");
  EXPECT_EQ(three(3), 30);
  VecSimple_double out(2);
  setEqual(out, vec({1, 2}));
  EXPECT_EQ(out(2), 2);
  setEqual(out, vec({5, 6, 7}));
  EXPECT_EQ(cap.last().location, "Ptv::setEqual");
  EXPECT_EQ(cap.last().text, "incompatible lengths, 2 and 3");
  EXPECT_EQ(out(2), 6);
  Ptv3ddouble fixed;
  fixed = out;
  EXPECT_EQ(fixed(1), 5);
  EXPECT_EQ(fixed(3), 0);
  EXPECT_STREQ(typeName<Ptv0dint>(), "Ptv_int");
  EXPECT_STREQ(typeName<VecSimple<Ptv0ddouble>>(), "VecSimple_Ptv_double");
}

TEST(Ptv, Norms) {
  const Ptv0ddouble v = vec({3, -4});
  EXPECT_DOUBLE_EQ(v.norm(l1), 7);
  // L1 and L2 average over the length: (3+4)/2 = 3.5 and sqrt((9+16)/2) = sqrt(12.5), where l1 and
  // l2 give 7 and 5.
  EXPECT_DOUBLE_EQ(v.norm(L1), 3.5);
  EXPECT_DOUBLE_EQ(v.norm(l2), 5);
  EXPECT_DOUBLE_EQ(v.norm(L2), std::sqrt(12.5));
  EXPECT_DOUBLE_EQ(v.norm(Linf), 4);
  EXPECT_DOUBLE_EQ(vec({-2}).norm(L1), 2);
  EXPECT_DOUBLE_EQ(Ptv0ddouble().norm(L2), 0);
  EXPECT_DOUBLE_EQ(Ptv0ddouble().norm(Linf), 0);
  EXPECT_DOUBLE_EQ(ivec({3, -4}).norm(), 5);
}

TEST(Ptv, TextForms) {
  EXPECT_EQ(qvtest::streamed(vec({1, 2.5, -3})), "1 2.5 -3 ");
  EXPECT_EQ(qvtest::streamed(ivec({4, 5})), "4 5 ");
  EXPECT_STREQ(ivec({4, 5}).printAsIndex().c_str(), "(4,5)");
  EXPECT_STREQ(Ptv0dint().printAsIndex().c_str(), "()");
  EXPECT_STREQ(Ptv2ddouble(1.0, 2.0).printAsIndex().c_str(), "(1,2)");
  EXPECT_EQ(qvtest::written([](Os& os) { vec({1, 2, 3}).printAsIndex(os); }), "(1,2,3)");

  for (const char* input : {"(1.5, -2,3)", "1.5 -2 3", "( 1.5, -2, 3 )"}) {
    Is is{String(input)};
    // The length is set beforehand, so the input holds components only; parentheses, commas and
    // blanks are accepted around them in these three mixes.
    Ptv0ddouble v(3);
    is >> v;
    EXPECT_TRUE(v == vec({1.5, -2, 3})) << input;
  }
  ReportCapture cap;
  // The first 3 serves as the length because v has none, which costs the warning. The last group
  // stays in the stream for the fixed-length vector, which needs no length.
  Is is{String("3 (1,2,3) (7,8)")};
  Ptv0dint v;
  is >> v;
  EXPECT_TRUE(v == ivec({1, 2, 3}));
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "Ptv(Type)::scan");
  EXPECT_EQ(cap.last().text, "n=0, must read dimension first, not good programming!");
  Ptv2dint fixed;
  is >> fixed;
  EXPECT_EQ(fixed(2), 8);

  std::stringstream bytes;
  Os binary(static_cast<std::ostream&>(bytes));
  // The index form is text even on a binary stream: the call reports the mode, writes the
  // characters anyway and leaves the format BINARY afterwards.
  binary->setFormat(BINARY);
  ivec({4, 5}).printAsIndex(binary);
  EXPECT_EQ(cap.last().location, "VecSimple(Type)::printAsIndex");
  EXPECT_EQ(cap.last().text, "Os is in BINARY mode");
  EXPECT_EQ(bytes.str(), "(4,5)");
  EXPECT_EQ(binary->getFormat(), BINARY);
}

TEST(Ptv, VectorsOfPointVectorsRoundTripInBothFormats) {
  VecSimple<Ptv0ddouble> points(4);
  for (int i = 1; i <= 4; ++i) {
    // Length 5 puts the last point on the heap while the others stay inline, so one round trip
    // covers both kinds of storage.
    points(i).redim(i == 4 ? 5 : 3);
    for (int k = 1; k <= points(i).n; ++k)
      points(i)(k) = 0.1 * i - 0.37 * k + 32.0 / (i * k + 1);
  }
  points(2)(1) = 1.0 + std::ldexp(1.0, -44); // bytes that look like blanks and parentheses
  for (Format_type format : {ASCII, BINARY}) {
    std::stringstream bytes;
    Os os(static_cast<std::ostream&>(bytes));
    // Seventeen significant digits bring a double back exactly from text, which the == below
    // relies on; the binary form needs no such format.
    if (format == ASCII)
      os->setRealFormat("%.17g");
    os->setFormat(format);
    points.print(os, "P", 3);
    Is is(static_cast<std::istream&>(bytes));
    VecSimple<Ptv0ddouble> back(4);
    // Lengths are set before scanning, as a vector without one would take its first number for the
    // length.
    for (int i = 1; i <= 4; ++i)
      back(i).redim(points(i).n);
    back.scan(is);
    for (int i = 1; i <= 4; ++i)
      EXPECT_TRUE(back(i) == points(i)) << "format " << format << " entry " << i;
  }
}

// A length read from the data allocates only for the components that arrive.
TEST(Ptv, ScannedLengthTakesWhatArrives) {
  ReportCapture cap;
  // The length claimed is the largest 32-bit int, yet v ends with length 2, the number of
  // components that arrived.
  Is is{String("2147483647 1 2")};
  Ptv0dint v;
  is >> v;
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v(2), 2);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "Ptv(Type)::scan");
  EXPECT_EQ(cap.last().text, "the data ends after 2 of 2147483647 components");
  cap.clear();
  // Reading also ends at an entry that is no number: the x stops it after two components, with the
  // same report as a real end of input.
  Is text{String("2000000000 (1, 2, x)")};
  Ptv0dint w;
  text >> w;
  EXPECT_EQ(w.n, 2);
  EXPECT_EQ(cap.last().text, "the data ends after 2 of 2000000000 components");
}
