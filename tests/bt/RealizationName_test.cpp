// The names of a case's realizations: two digits for the first, from the second on as many
// digits as the count has (at least two), and the realization a name is, of a count or of any.
#include "bt/RealizationName.h"

#include <gtest/gtest.h>

#include <string>

TEST(RealizationName, TheWidthOfTheNumberIsTheCountsFromTheSecondOn) {
  // Around every power of ten a count's digits change: the width of 100 is three digits, that of
  // 99 two.
  const struct {
    long count;
    long k;
    const char* name;
  } cases[] = {
      {2, 1, "s_m01"},         {2, 2, "s_m02"},      {9, 2, "s_m02"},         {9, 9, "s_m09"},
      {10, 1, "s_m01"},        {10, 2, "s_m02"},     {10, 10, "s_m10"},       {11, 2, "s_m02"},
      {99, 2, "s_m02"},        {99, 99, "s_m99"},    {100, 1, "s_m01"},       {100, 2, "s_m002"},
      {100, 10, "s_m010"},     {100, 100, "s_m100"}, {101, 2, "s_m002"},      {999, 2, "s_m002"},
      {999, 999, "s_m999"},    {1000, 1, "s_m01"},   {1000, 2, "s_m0002"},    {1000, 99, "s_m0099"},
      {1000, 1000, "s_m1000"}, {1001, 2, "s_m0002"}, {1001, 1001, "s_m1001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("realization " + std::to_string(c.k) + " of " + std::to_string(c.count));
    EXPECT_EQ(realizationName("s", c.k, c.count), c.name);
    EXPECT_EQ(realizationNumber(c.name, "s", c.count), c.k);
    // (of any count: the name is that realization's)
    EXPECT_EQ(realizationNumber(c.name, "s", 0), c.k);
  }
}

TEST(RealizationName, ANameIsTheRealizationOfTheNumberOnlyAsTheLoopSpellsIt) {
  // count 0: of any number of realizations
  const struct {
    const char* name;
    long count;
    long k; // 0: no realization's
  } cases[] = {
      {"s_m01", 0, 1},
      {"s_m001", 0, 0},
      {"s_m1", 0, 0},
      {"s_m5", 0, 0},
      {"s_m05", 0, 5},
      {"s_m005", 0, 5},
      {"s_m00", 0, 0},
      {"s_m", 0, 0},
      {"s_m1x", 0, 0},
      {"t_m01", 0, 0},
      {"s", 0, 0},
      {"s_m02x", 0, 0},
      {"s_mm01", 0, 0},
      {"s_m-2", 0, 0},
      {"s_m+2", 0, 0},
      {"s_m 2", 0, 0},
      {"s_m02", 100, 0},
      {"s_m002", 99, 0},
      {"s_m100", 99, 0},
      {"s_m0002", 999, 0},
      {"s_m02", 1, 0},
      {"s_m01", -1, 0},
      {"s_m9999999999999999999", 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(realizationNumber(c.name, "s", c.count), c.k) << c.name << " of " << c.count;
}
