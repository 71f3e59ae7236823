// The bound on what a multiple answer expands into: near the bound an answer keeps all its
// alternatives, past it (by count or by bytes) the answer is refused with one report and kept as
// one text, before any alternative is built.
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/MenuAnswer.h"
#include "templates/VecSimplest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestUtil.h"

using menutest::TempDir;

namespace {

// 100 x 1000 alternatives followed by n letters x: 100000 alternatives of
// 290 * 1000 + 3890 * 100 + 100000 n bytes (the words a0..a99 have 290 letters, b0..b999 3890).
std::string grid(int n) {
  return qvtest::alternatives("a", 100) + qvtest::alternatives("b", 1000) + std::string(n, 'x');
}
double gridBytes(int n) {
  return 679000.0 + 100000.0 * n;
}

// The 100000 numbers 1..100000 followed by n letters y: 488895 + 100000 n bytes (9 numbers of one
// digit, 90 of two, 900 of three, 9000 of four, 90000 of five, one of six).
std::string range(int n) {
  return "{1:100000,1}" + std::string(n, 'y');
}
double rangeBytes(int n) {
  return 488895.0 + 100000.0 * n;
}

std::string refusedForBytes(const std::string& text, const char* count, const char* bytes) {
  return "the multiple answer \"" + text.substr(0, 60) + "...\" (" + std::to_string(text.size()) +
         " characters) would expand into " + count + " alternatives of " + bytes +
         " bytes in all, more than the 32000000 bytes an answer may expand into; it is kept as "
         "one answer";
}

struct BoundCase {
  const char* label;
  std::string text;
  int count;          // alternatives kept (1 when refused)
  double bytes;       // their bytes together, when kept
  std::string report; // the one error of a refused answer
  int warnings = 0;   // the number set's warning that it grows past the size it was made with
};

} // namespace

TEST(MenuAnswerBound, AnswersNearAndPastTheBound) {
  TempDir tmp;
  const std::string tooMany = "{1:200000,1}";
  const BoundCase cases[] = {
      {"100000 alternatives just under 32e6 bytes", grid(313), 100000, gridBytes(313), ""},
      {"one letter more", grid(314), 1, 0, refusedForBytes(grid(314), "100000", "32079000")},
      {"13 KB answer", grid(8000), 1, 0, refusedForBytes(grid(8000), "100000", "800679000")},
      {"25 KB answer", grid(20000), 1, 0, refusedForBytes(grid(20000), "100000", "2000679000")},
      {"numbers just under the bound", range(315), 100000, rangeBytes(315), "", 1},
      {"numbers past the bound", range(316), 1, 0,
       refusedForBytes(range(316), "100000", "32088895"), 1},
      {"two alternatives of 16e6 bytes", "{a&b}" + std::string(15999999, 'z'), 2, 32e6, ""},
      {"two alternatives one byte longer", "{a&b}" + std::string(16000000, 'z'), 1, 0,
       refusedForBytes("{a&b}" + std::string(16000000, 'z'), "2", "32000002")},
      // (counted from the range: no set grows for its numbers, and none warns)
      {"one group of too many numbers", tooMany, 1, 0,
       "the multiple answer \"{1:200000,1}\" gives more than 100000 alternatives; it is kept as "
       "one answer"},
  };
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.label);
    ReportCapture cap;
    MenuAnswer a("item");
    a = c.text.c_str();
    ASSERT_EQ(a.getNoAnswers(), c.count);
    EXPECT_EQ(static_cast<int>(cap.count(ReportCapture::WARNING)), c.warnings);
    if (c.report.empty()) {
      EXPECT_EQ(cap.reports().size(), static_cast<std::size_t>(c.warnings));
      double bytes = 0;
      for (int i = 1; i <= a.getNoAnswers(); ++i)
        bytes += static_cast<double>(a.getAnswer(i).size());
      EXPECT_EQ(bytes, c.bytes);
    } else {
      ASSERT_EQ(cap.reports().size(), static_cast<std::size_t>(c.warnings) + 1);
      EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
      EXPECT_EQ(cap.last().location, "MenuAnswer::expand");
      EXPECT_EQ(cap.last().text, c.report);
      EXPECT_EQ(std::string(a.get().c_str()), c.text);
    }
  }
}

// The alternatives near the bound are those of the odometer, the last group varying fastest, and
// the static expansion gives the same list.
TEST(MenuAnswerBound, AlternativesNearTheBoundInOrder) {
  TempDir tmp;
  const std::string text = grid(313), tail(313, 'x');
  MenuAnswer a("item");
  a = text.c_str();
  ASSERT_EQ(a.getNoAnswers(), 100000);
  EXPECT_EQ(std::string(a.getAnswer(1).c_str()), "a0b0" + tail);
  EXPECT_EQ(std::string(a.getAnswer(1000).c_str()), "a0b999" + tail);
  EXPECT_EQ(std::string(a.getAnswer(1001).c_str()), "a1b0" + tail);
  EXPECT_EQ(std::string(a.getAnswer(56789).c_str()), "a56b788" + tail);
  EXPECT_EQ(std::string(a.getAnswer(100000).c_str()), "a99b999" + tail);
  const std::vector<std::string> all = MenuAnswer::expand(text);
  ASSERT_EQ(all.size(), 100000u);
  for (int i : {1, 2, 999, 1000, 1001, 56789, 99999, 100000})
    EXPECT_EQ(all[i - 1], std::string(a.getAnswer(i).c_str())) << i;
}

// The same text assigned again (the command line is applied more than once) is not expanded
// and reported again; another text is.
TEST(MenuAnswerBound, TheSameRefusedTextAssignedAgainIsReportedOnce) {
  TempDir tmp;
  const std::string big = grid(400);
  ReportCapture cap;
  MenuAnswer a("item");
  a = big.c_str();
  a = big.c_str();
  EXPECT_EQ(cap.reports().size(), 1u);
  a = "{x&y}";
  EXPECT_EQ(a.getNoAnswers(), 2);
  a = big.c_str();
  EXPECT_EQ(a.getNoAnswers(), 1);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.last().text, refusedForBytes(big, "100000", "40679000"));
}

// Groups without alternatives are kept as they stand, and reported in one report per answer.
TEST(MenuAnswerBound, EmptyGroupsOfAnAnswerAreReportedTogether) {
  TempDir tmp;
  ReportCapture cap;
  MenuAnswer a("item");
  a = "n={}{a&b}{ & }{}";
  EXPECT_EQ(a.getNoAnswers(), 2);
  EXPECT_STREQ(a.getAnswer(1).c_str(), "n={}a{ & }{}");
  EXPECT_STREQ(a.getAnswer(2).c_str(), "n={}b{ & }{}");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "the multiple answer \"{}\" in \"n={}{a&b}{ & }{}\" and 2 more brace "
                             "groups hold no alternatives; they are kept as they stand");
}

// The alternatives of the groups are counted, a range from the range, and the count bounded
// before the numbers of a group are made: exactly at the bound an answer keeps them all, one
// more alternative in any group refuses it.
TEST(MenuAnswerBound, GroupsAreCountedBeforeTheirNumbersAreMade) {
  TempDir tmp;
  const std::string refused = " gives more than 100000 alternatives; it is kept as one answer";
  const struct {
    const char* text;
    int count; // 1: refused
  } cases[] = {
      {"{1:1000,1}{1:100,1}", 100000},    {"{1:1000,1}{1:101,1}", 1},
      {"{1:1000,1}{1:100,1}{a}", 100000}, {"{1:1000,1}{1:100,1}{a&b}", 1},
      {"{1:50000,1}{a&b}", 100000},       {"{1:50000,1}{a&b&c}", 1},
      {"{a&b}x{1:50000,1}{c}", 100000},   {"{a&b}x{1:50000,1 & 7}", 1},
      {"{a&b}{7 & 1:50000,1}", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    MenuAnswer a("item");
    a = c.text;
    EXPECT_EQ(a.getNoAnswers(), c.count);
    if (c.count > 1) {
      EXPECT_EQ(cap.count(ReportCapture::ERROR), 0u);
    } else {
      ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
      EXPECT_EQ(cap.last().text, "the multiple answer \"" + std::string(c.text) + "\"" + refused);
    }
  }
}

// 300 groups of 100000 numbers each (3.3 KB): the first group's numbers are made, the second is
// refused from its range, and no group after it is read (the unreadable last group would be
// reported). Only the first group's set stored its numbers.
TEST(MenuAnswerBound, AnAnswerOfManyLargeGroupsIsRefusedAtTheFirstThatPassesTheBound) {
  TempDir tmp;
  std::string text;
  for (int i = 0; i < 300; ++i)
    text += "{0:99999,1}";
  text += "{1:}";
  const long long before = VecSimplest_double::nbytes;
  ReportCapture cap;
  MenuAnswer a("item");
  a = text.c_str();
  const long long bytes = VecSimplest_double::nbytes - before;
  EXPECT_EQ(a.getNoAnswers(), 1);
  EXPECT_EQ(std::string(a.get().c_str()), text);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u); // the first group's set grows
  EXPECT_EQ(cap.last().location, "MenuAnswer::expand");
  EXPECT_EQ(cap.last().text, "the multiple answer \"" + text.substr(0, 60) +
                                 "...\" gives more than 100000 alternatives; it is kept as one "
                                 "answer");
  EXPECT_LE(bytes, 8 * 100000 + 64);
}
