#include "templates/SetOfNo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"

namespace {

template <class T> std::vector<T> members(const SetOfNo<T>& s) {
  std::vector<T> v;
  for (int i = 1; i <= s.getNoMembers(); ++i)
    v.push_back(s(i));
  return v;
}

template <class T>
std::vector<T> scanned(const char* text, char start = '\0', char sep = ' ', char end = ';') {
  SetOfNo<T> s;
  s.scan(Is(String(text)), start, sep, end);
  return members(s);
}

// Members equal up to rounding (ranges add their step again and again).
::testing::AssertionResult sameMembers(const std::vector<double>& got,
                                       const std::vector<double>& want) {
  bool same = got.size() == want.size();
  for (std::size_t i = 0; same && i < got.size(); ++i)
    same = std::abs(got[i] - want[i]) < 1e-12;
  if (same)
    return ::testing::AssertionSuccess();
  std::string text;
  for (double x : got)
    text += std::to_string(x) + " ";
  return ::testing::AssertionFailure() << "members: " << text;
}

using qvtest::printed;

TEST(SetOfNo, ScanNumbersAndRanges) {
  using V = std::vector<double>;
  EXPECT_TRUE(
      sameMembers(scanned<double>("0 0.5 [1:2,0.25] 3;"), V{0, 0.5, 1, 1.25, 1.5, 1.75, 2, 3}));
  EXPECT_TRUE(sameMembers(scanned<double>("[0:0.3,0.1];"), V{0, 0.1, 0.2, 0.3}));
  EXPECT_TRUE(sameMembers(scanned<double>("[0:1,0.3];"), V{0, 0.3, 0.6, 0.9}));
  EXPECT_EQ(scanned<double>("[0 0.5 1]", '[', ' ', ']'), (V{0, 0.5, 1}));
  EXPECT_EQ(scanned<double>("1,2\n,3;", '\0', ','), (V{1, 2, 3}));
  EXPECT_EQ(scanned<double>("[5:1,-1];"), V{});
  EXPECT_EQ(scanned<double>(";"), V{});
  EXPECT_EQ(scanned<double>("-1e1 +2 .5;"), (V{-10, 2, 0.5}));
  const V tenth = scanned<double>("[0:1,0.1];");
  ASSERT_EQ(tenth.size(), 11u);
  EXPECT_NEAR(tenth.back(), 1.0, 1e-12);
  using I = std::vector<int>;
  EXPECT_EQ(scanned<int>("[1:10,3];"), (I{1, 4, 7, 10}));
  EXPECT_EQ(scanned<int>("[5:1,1];"), I{});
  EXPECT_EQ(scanned<int>("4 [1:3,1] 4;"), (I{4, 1, 2, 3, 4})); // duplicates stay
  EXPECT_EQ(scanned<int>("1 2"), (I{1, 2}));                   // input ends between members
}

TEST(SetOfNo, IllegalCharactersAreReportedAndSkipped) {
  ReportCapture cap;
  EXPECT_EQ(scanned<double>("1\t2;"), (std::vector<double>{1, 2}));
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "SetOfNo(Type)::scan");
  EXPECT_EQ(cap.last().text, "Illegal character: '\t'");
  EXPECT_EQ(scanned<int>("1\n2;", '\0', ' ', ';'), (std::vector<int>{1, 2})); // newline: skipped
  EXPECT_EQ(scanned<int>("1\n2\n", '\0', ' ', '\n'), (std::vector<int>{1}));
  EXPECT_EQ(scanned<int>(" \n2;", '\0', ',', ';'), (std::vector<int>{2}));
  EXPECT_EQ(cap.last().text, "Illegal character: ' '");
}

// Ranges that never end and input that ends inside a range stop the reading, reported.
TEST(SetOfNo, RangesWithoutEndStopTheReading) {
  struct Case {
    const char* text;
    std::vector<double> members;
    const char* message;
  } cases[] = {
      {"1 [0:1,0] 5;",
       {1},
       "the range [0:1,0] never reaches its upper bound (step 0); reading of the set stopped"},
      {"[0:1,-0.5] 5;",
       {},
       "the range [0:1,-0.5] never reaches its upper bound (step of the wrong sign); reading of "
       "the set stopped"},
      {"[1:1,-1];",
       {},
       "the range [1:1,-1] never reaches its upper bound (step of the wrong sign); reading of the "
       "set stopped"},
      {"2 [0:1", {2}, "incomplete range [a:b,step]; reading of the set stopped"},
      {"[0:1,0.5", {}, "incomplete range [a:b,step]; reading of the set stopped"},
      {"[a:1,0.5];", {}, "incomplete range [a:b,step]; reading of the set stopped"},
      {"3 x 4;", {3}, "Next item is not a number (a double); reading of the set stopped"},
      {"3 - 4;", {3}, "Next item is not a number (a double); reading of the set stopped"},
      {"3 1e;", {3}, "Next item is not a number (a double); reading of the set stopped"},
      // Ranges too long to hold, or whose step is lost in rounding, are refused whole.
      {"[1:1e9,1];",
       {},
       "the range [1:1e+09,1] gives more than 1000000 members; reading of the set stopped"},
      {"[0:1e20,1e6];",
       {},
       "the range [0:1e+20,1e+06] gives more than 1000000 members; reading of the set stopped"},
      {"[0:1e300,1e280];",
       {},
       "the step 1e+280 of the range [0:1e+300,1e+280] does not change the value; reading of the "
       "set stopped"},
      {"2 [1e17:2e17,1] 3;",
       {2},
       "the step 1 of the range [1e+17:2e+17,1] does not change the value; reading of the set "
       "stopped"},
  };
  for (const auto& c : cases) {
    ReportCapture cap;
    EXPECT_EQ(scanned<double>(c.text), c.members) << c.text;
    ASSERT_FALSE(cap.empty()) << c.text;
    EXPECT_EQ(cap.last().location, "SetOfNo(double)::scan") << c.text;
    EXPECT_EQ(cap.last().text, c.message) << c.text;
  }
  ReportCapture cap;
  EXPECT_EQ(scanned<int>("[1:5,0];"), std::vector<int>{});
  EXPECT_EQ(cap.last().location, "SetOfNo(int)::scan");
  EXPECT_EQ(scanned<int>("[1:5,-2];"), std::vector<int>{});
  EXPECT_EQ(scanned<int>("[5:1,-2];"), std::vector<int>{});
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
}

TEST(SetOfNo, BigRangeWarnsAboutTheSize) {
  ReportCapture cap;
  SetOfNo_int s(10);
  s.scan(Is(String("[1:30,1];")), '\0', ' ', ';');
  EXPECT_EQ(s.getNoMembers(), 30);
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "SetOfNo(int)::scan");
  EXPECT_NE(cap.last().text.find("This set has internal size 10. However, the\nset to be read in "
                                 "scan will lead to size 29."),
            std::string::npos);
}

TEST(SetOfNo, GrowsByItsInitialSize) {
  SetOfNo_double s;
  EXPECT_EQ(s.getInternalSize(), 100);
  for (int i = 1; i < 100; ++i)
    s.add(i);
  s.mark(3);
  EXPECT_TRUE(s.newMember());  // the 100th
  EXPECT_FALSE(s.newMember()); // the 101st: growth
  EXPECT_EQ(s.getInternalSize(), 200);
  EXPECT_EQ(s.getNoReallocs(), 1);
  EXPECT_EQ(s(99), 99);
  EXPECT_TRUE(s.marked(3));
  EXPECT_FALSE(s.marked(4));
}

TEST(SetOfNo, ThirtyFirstGrowthWarnsAndPrints) {
  ReportCapture cap;
  std::string out;
  SetOfNo_int s(1);
  {
    qvtest::CaptureStdout captured;
    for (int i = 1; i <= 31; ++i)
      s.add(i); // 30 growths
    EXPECT_EQ(s.getNoReallocs(), 30);
    EXPECT_TRUE(cap.empty());
    s.add(32);
    out = captured.text();
  }
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().location, "SetOfNo(int)::allocateNewChunk");
  EXPECT_EQ(cap.last().text,
            "This set, of initial size=1 (default is 100, set by the constructor\n"
            "without arguments), has been extended (reallocated) 30 times\n"
            "to its present size=32. Such reallocations are inefficient, and it is\n"
            "recommended to locate the declaration of this set (to help with this,\n"
            "the set entries are printed below), and use the constructor with an\n"
            "argument equal to 32.");
  EXPECT_EQ(out.substr(0, 15), "\n1 2 3 4 5 6 \n7");
}

TEST(SetOfNo, WithinAndMarks) {
  SetOfNo_double s;
  s.add(1);
  s.add(2);
  s.add(2);
  int i = -1;
  EXPECT_TRUE(s.within(2, 0, i));
  EXPECT_EQ(i, 2);
  EXPECT_FALSE(s.within(2.5, 0.4, i));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(s.within(2.5, 0.5));
  EXPECT_FALSE(s.withinUnmarked(2, 0));
  EXPECT_TRUE(s.withinUnmarked(2.05, 0.1, i));
  EXPECT_EQ(i, 2);
  EXPECT_TRUE(s.withinUnmarked(2.05, 0.1, i));
  EXPECT_EQ(i, 3);
  EXPECT_FALSE(s.withinUnmarked(2.05, 0.1, i));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(s == 1.0);
  EXPECT_FALSE(s == 1.5);
  EXPECT_EQ(printed(s, 6, true), "1 ");
  s.reset();
  s.add(7);
  EXPECT_EQ(s.getNoMembers(), 1);
  EXPECT_EQ(s(1), 7);
  EXPECT_FALSE(s.marked(2));
}

TEST(SetOfNo, IndexErrors) {
  SetOfNo_int s;
  s.add(5);
  ReportCapture cap;
  s.mark(2);
  EXPECT_FALSE(s.marked(2));
  EXPECT_EQ(cap.last().location, "SetOfNo(Type)::mark");
  EXPECT_EQ(cap.last().text, "index 2 is outside set limit (=1)");
  EXPECT_TRUE(s.indexOk(1));
  EXPECT_FALSE(s.indexOk(0));
  EXPECT_EQ(cap.last().location, "SetOfNo(int)::indexOk");
  EXPECT_EQ(cap.last().text, "index 0 is out of bounds [1:1]");
}

TEST(SetOfNo, Print) {
  SetOfNo_double s;
  EXPECT_EQ(printed(s, 6, false), "Set is empty\n");
  for (int i = 1; i <= 3; ++i)
    s.add(i);
  EXPECT_EQ(printed(s, 6, false), "1 2 3 ");
  for (int i = 4; i <= 9; ++i)
    s.add(i);
  s.mark(2);
  EXPECT_EQ(printed(s, 6, false), "\n1 2 3 4 5 6 \n7 8 9 ");
  EXPECT_EQ(printed(s, 2, true), "\n1 \n3 4 \n5 6 \n7 8 \n9 ");
  EXPECT_EQ(printed(s, 0, false), "\n1 2 3 4 5 6 7 8 9 ");
  EXPECT_EQ(qvtest::streamed(s), "\n1 2 3 4 5 6 \n7 8 9 ");
}

TEST(SetOfNo, Convert2Vector) {
  SetOfNo_double s;
  VecSimple_double v(2);
  v.fill(4);
  EXPECT_FALSE(s.convert2vector(v));
  EXPECT_EQ(v.size(), 2);
  EXPECT_EQ(v(2), 4);
  s.add(1);
  s.add(2);
  s.add(3);
  EXPECT_TRUE(s.convert2vector(v));
  ASSERT_EQ(v.size(), 3);
  EXPECT_EQ(v(3), 3);
  Ptv0ddouble p;
  EXPECT_TRUE(s.convert2vector(p));
  ASSERT_EQ(p.n, 3);
  EXPECT_EQ(p(2), 2);
  SetOfNo_int t;
  Is in(String("3 4;"));
  in >> t;
  Ptv0dint q;
  EXPECT_TRUE(t.convert2vector(q));
  EXPECT_EQ(q(1), 3);
}

} // namespace
