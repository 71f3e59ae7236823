/*
 * Checks that intervals print as [lower,upper], read back with blanks and negative numbers, and
 * test membership with closed ends.
 */
#include "templates/Interval.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "bt/Is.h"
#include "bt/Os.h"

namespace {

TEST(Interval, PrintAndReadBack) {
  Interval_double a(0, 1);
  EXPECT_EQ(qvtest::streamed(a), "[0,1]");
  Interval_double b;
  EXPECT_EQ(b.lower, 0);
  EXPECT_EQ(b.upper, 0);
  Is in(String("  [ -2.5 , 4 ] rest"));
  in >> b;
  EXPECT_EQ(b.lower, -2.5);
  EXPECT_EQ(b.upper, 4);
  Interval_int c;
  Is in2(String("[3,7]"));
  in2 >> c;
  EXPECT_EQ(c.lower, 3);
  EXPECT_EQ(c.upper, 7);
  Interval_int d(c);
  EXPECT_EQ(d.upper, 7);
}

TEST(Interval, Membership) {
  const Interval_double a(0, 1);
  // The tolerance widens both ends: 1.05 is inside because it is at most 1 + 0.1, while -0.2 lies
  // below 0 - 0.1.
  struct Case {
    double x, tol;
    bool in;
  } cases[] = {{1.05, 0.1, true},  {1.05, 0, false},   {1, 0, true},  {0, 0, true},
               {-0.05, 0.1, true}, {-0.2, 0.1, false}, {0.5, 0, true}};
  for (const auto& c : cases)
    EXPECT_EQ(a.in(c.x, c.tol), c.in) << c.x << " " << c.tol;
  EXPECT_TRUE(a.ok());
  // An interval whose ends coincide is not ok.
  EXPECT_FALSE(Interval_double(1, 1).ok());
  const Interval_int b(1, 3);
  EXPECT_FALSE(b.in(4, 5)); // the int interval ignores the tolerance
  EXPECT_TRUE(b.in(3, 0));
}

} // namespace
