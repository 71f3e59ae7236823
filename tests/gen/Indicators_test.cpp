/*
 * Checks a table that holds an on/off mark for each pair of item and indicator, both counted from
 * 1. Marks go in one at a time or as a decimal code for a whole item, and are read back with on(),
 * with getCode() and in print. Refused input is watched through ReportCapture, which collects the
 * reports; some refusals also throw QvException, others only report and let the test go on.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "gen/Indicators.h"

namespace {

TEST(Indicators, RedimAndNames) {
  Indicators t;
  t.redim(3, 2);
  EXPECT_EQ(t.getName(1), String("boind1"));
  EXPECT_EQ(t.getName(2), String("boind2"));
  EXPECT_EQ(t.getName(3), String("Bo.ind. 3 out of range"));
  EXPECT_FALSE(t.on(1, 1));
  t.putName("inlet", 1);
  // The indicator count stays 2, so the name given to indicator 1 survives; the redim to 3
  // indicators below brings the default names back.
  t.redim(5, 2);
  EXPECT_EQ(t.getName(1), String("inlet"));
  t.redim(5, 3);
  EXPECT_EQ(t.getName(1), String("boind1"));
  EXPECT_TRUE(t.ok());
  t.set(2, 3);
  t.grow(2);
  EXPECT_TRUE(t.on(2, 3));
  EXPECT_FALSE(t.on(2, 5));
  EXPECT_EQ(t.getName(5), String("boind5"));
  EXPECT_FALSE(t.on(2, 0));
  EXPECT_FALSE(t.on(2, 6));
}

TEST(Indicators, CodesRoundTripForEverySubset) {
  for (int nind = 1; nind <= 9; ++nind) {
    Indicators t;
    t.redim(1, nind);
    for (int mask = 0; mask < (1 << nind); ++mask) {
      // The code is a leading 2, then one digit per indicator from the first to the last: with
      // nind = 3 and mask = 5 it grows 2, 21, 210, 2101. The 2 keeps zeros at the front countable.
      long code = 2;
      for (int j = 1; j <= nind; ++j)
        code = 10 * code + ((mask >> (j - 1)) & 1);
      t.setCode(1, code);
      for (int j = 1; j <= nind; ++j)
        ASSERT_EQ(t.on(1, j), ((mask >> (j - 1)) & 1) == 1) << code;
      ASSERT_EQ(t.getCode(1), code);
    }
  }
  // Wider tables use the 64-bit code.
  Indicators w;
  w.redim(1, 12);
  w.set(1, 1);
  w.set(1, 12);
  EXPECT_EQ(w.getCode(1), 2100000000001L);
  w.setCode(1, 2010000000000L);
  EXPECT_TRUE(w.on(1, 2));
  EXPECT_FALSE(w.on(1, 1));
  Indicators huge;
  // 19 indicators need a 20-digit code, more than a 64-bit integer holds, so getCode reports an
  // error and gives 0.
  huge.redim(1, 19);
  ReportCapture cap;
  EXPECT_EQ(huge.getCode(1), 0);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
}

TEST(Indicators, CodeCases) {
  Indicators t;
  t.redim(2, 3);
  EXPECT_EQ(t.getCode(1), 2000);
  t.set(1, 1);
  t.set(1, 3);
  EXPECT_EQ(t.getCode(1), 2101);
  // A number that is an indicator's own, here 3 and then 1, switches that one on and leaves the
  // others; a full code such as 2010 replaces all three marks.
  t.setCode(2, 3);
  t.setCode(2, 1);
  EXPECT_TRUE(t.on(2, 3));
  EXPECT_TRUE(t.on(2, 1));
  t.setCode(2, 2010);
  EXPECT_FALSE(t.on(2, 1));
  EXPECT_TRUE(t.on(2, 2));
  EXPECT_FALSE(t.on(2, 3));
  ReportCapture cap;
  EXPECT_THROW(t.setCode(2, 210), QvException);
  EXPECT_EQ(cap.last().text, "Wrong code=210, should have 4 digits");
  cap.clear();
  t.setCode(2, 2120);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Wrong code=2120, digit 2 must 0 or 1");
  // Digits are counted after the leading 2. Digit 1 took effect although digit 2 was refused:
  // indicator 1 was off under 2010 and is on now.
  EXPECT_TRUE(t.on(2, 1));
}

TEST(Indicators, IntersectionAndDigits) {
  EXPECT_EQ(Indicators::intersectionCode(21001, 21100), 21000);
  EXPECT_EQ(Indicators::intersectionCode(3, 3), 3);
  ReportCapture cap;
  EXPECT_THROW(Indicators::intersectionCode(3, 2100), QvException);
  EXPECT_THROW(Indicators::intersectionCode(2100, 21000), QvException);
  EXPECT_EQ(cap.last().text, "the codes have different length - illegal!");
  VecSimple_int d;
  Indicators::splitDigits(2101, d);
  ASSERT_EQ(d.size(), 4);
  EXPECT_EQ(d(1), 2);
  EXPECT_EQ(d(2), 1);
  EXPECT_EQ(d(3), 0);
  EXPECT_EQ(d(4), 1);
  Indicators::splitDigits(0, d);
  EXPECT_EQ(d.size(), 0);
}

TEST(Indicators, Redefine) {
  Indicators t;
  t.redim(8, 2);
  t.set(4, 1);
  t.set(7, 2);
  // Each new indicator lists the old ones it is made from: a is on where old 1 or old 2 was, so at
  // items 4 and 7, and b, with an empty list, is on nowhere.
  t.redefine(Is("n=2 names= a b 1=(1 2) 2=()"));
  EXPECT_EQ(t.getNoIndicators(), 2);
  EXPECT_EQ(t.getName(1), String("a"));
  EXPECT_EQ(t.getName(2), String("b"));
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(t.on(i, 1), i == 4 || i == 7);
    EXPECT_FALSE(t.on(i, 2));
  }
  Indicators u;
  u.redim(3, 2);
  ReportCapture cap;
  EXPECT_THROW(u.redefine(Is("n=1 names= a 1=(3)")), QvException);
  EXPECT_EQ(cap.last().text, "wrong map, invalid old ind. 3 .");
  EXPECT_THROW(u.redefine(Is("n=0 names=")), QvException);
  // A count the text does not back with names changes nothing.
  cap.clear();
  u.redefine(Is("n=2000000000 names= a b"));
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(u.getNoIndicators(), 2);
}

TEST(Indicators, Print) {
  Indicators t;
  t.redim(7, 2);
  for (int i = 1; i <= 7; ++i)
    t.set(i, 1);
  EXPECT_EQ(qvtest::printed(t),
            "\nBI: \"boind1\" at item(s) 1 2 3 4 5 \n    6 7 \nBI: \"boind2\" at item(s) none\n\n");
}

TEST(Indicators, OkReports) {
  Indicators t;
  ReportCapture cap;
  EXPECT_FALSE(t.ok());
  EXPECT_EQ(cap.reports()[0].text, "indicators is not ok.");
}

} // namespace

TEST(Indicators, PackedMarksAcrossWordBoundaries) {
  Indicators ind;
  ind.redim(3, 70);
  // 64 and 65 lie on either side of the end of a 64-bit word. The mark on item 3 shows whether
  // neighbouring items disturb each other.
  const int on[] = {1, 64, 65, 70};
  for (int k : on)
    ind.set(2, k);
  ind.set(3, 64);
  for (int k = 1; k <= 70; ++k) {
    const bool expected = k == 1 || k == 64 || k == 65 || k == 70;
    EXPECT_EQ(ind.on(2, k), expected) << k;
    EXPECT_FALSE(ind.on(1, k));
    EXPECT_EQ(ind.on(3, k), k == 64);
  }
  ind.clear(2, 64);
  EXPECT_FALSE(ind.on(2, 64));
  EXPECT_TRUE(ind.on(2, 65));
  ind.grow(60);
  EXPECT_EQ(ind.getNoIndicators(), 130);
  EXPECT_TRUE(ind.on(2, 70));
  EXPECT_TRUE(ind.on(3, 64));
  EXPECT_FALSE(ind.on(2, 129));
  ind.set(1, 130);
  EXPECT_TRUE(ind.on(1, 130));
  Indicators copy(ind);
  EXPECT_TRUE(copy.on(1, 130));
  EXPECT_TRUE(copy.on(2, 65));
  EXPECT_FALSE(copy.on(2, 64));
}
