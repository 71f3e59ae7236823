#include "templates/SetOfNo.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/AddressChecked.h"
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

// A character that begins no member stops the reading, reported: nothing is passed over to find
// the next member.
TEST(SetOfNo, IllegalCharactersStopTheReading) {
  const struct {
    const char* text;
    char separator;
    std::vector<double> members;
    const char* message;
  } cases[] = {
      {"1\t2;", ' ', {1}, "Illegal character: '\t'; reading of the set stopped"},
      {" \n2;", ',', {}, "Illegal character: ' '; reading of the set stopped"},
      {"3 x 4;", ' ', {3}, "Illegal character: 'x'; reading of the set stopped"},
      {"0.1,0.2;", ' ', {0.1}, "Illegal character: ','; reading of the set stopped"},
      {"[0:0.2,0.1]x 3;", ' ', {0, 0.1, 0.2}, "Illegal character: 'x'; reading of the set stopped"},
      // a character outside ASCII by its code, a byte that begins none by its value
      {"[0:0.2,0.1]\xc2\xa0;",
       ' ',
       {0, 0.1, 0.2},
       "Illegal character: '<U+00A0>'; reading of the set stopped"},
      {"\xe2\x88\x92"
       "1;",
       ' ',
       {},
       "Illegal character: '<U+2212>'; reading of the set stopped"},
      {"1 \xa0;", ' ', {1}, "Illegal character: '<0xA0>'; reading of the set stopped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    EXPECT_TRUE(sameMembers(scanned<double>(c.text, '\0', c.separator), c.members));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "SetOfNo(Type)::scan");
    EXPECT_EQ(cap.last().text, c.message);
  }
  ReportCapture cap;
  EXPECT_EQ(scanned<int>("1\n2;", '\0', ' ', ';'), (std::vector<int>{1, 2})); // newline: a blank
  EXPECT_EQ(scanned<int>("1\n2\n", '\0', ' ', '\n'), (std::vector<int>{1}));
  EXPECT_TRUE(cap.empty());
}

// Each number and each range is read whole: a number ends where its syntax ends, and a range's
// numbers stand between its own delimiters (blanks allowed); what is read before the fault stays.
TEST(SetOfNo, NumbersAndRangesAreReadWhole) {
  const struct {
    const char* text;
    std::vector<double> members;
    const char* message;
  } cases[] = {
      {"[0:0,2,0.1];", {}, "incomplete range [a:b,step]; reading of the set stopped"},
      {"[0:3O,5];", {}, "incomplete range [a:b,step]; reading of the set stopped"},
      {"[0:0.2,0.1x];", {}, "incomplete range [a:b,step]; reading of the set stopped"},
      {"[0:0.2;0.1];", {}, "incomplete range [a:b,step]; reading of the set stopped"},
      {"[0:0.2,0.1 5];", {}, "incomplete range [a:b,step]; reading of the set stopped"},
      {"1 0.1O;", {1}, "Next item \"0.1O\" is not a number (a double); reading of the set stopped"},
      {"0.10.2;",
       {},
       "Next item \"0.10.2\" is not a number (a double); reading of the set stopped"},
      {"1 -;", {1}, "Next item \"-\" is not a number (a double); reading of the set stopped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    EXPECT_TRUE(sameMembers(scanned<double>(c.text), c.members));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "SetOfNo(double)::scan");
    EXPECT_EQ(cap.last().text, c.message);
  }
  ReportCapture cap;
  EXPECT_EQ(scanned<int>("2.5;"), std::vector<int>{});
  EXPECT_EQ(cap.last().text,
            "Next item \"2.5\" is not a number (a int); reading of the set stopped");
  cap.clear();
  // the kept forms: blanks inside a range, exponents, signs, a point alone, a newline
  EXPECT_TRUE(sameMembers(scanned<double>("[ 0 : 0.2 , 0.1 ] 1e-1 +2 .5\n-1.;"),
                          {0, 0.1, 0.2, 0.1, 2, 0.5, -1}));
  EXPECT_TRUE(cap.empty());
}

// A whole text: the ';' that ends the set is optional, and only blanks may follow it.
TEST(SetOfNo, ScanTextTakesTheTextWhole) {
  const struct {
    const char* text;
    bool read;
    std::vector<double> members;
    const char* message; // or null
  } cases[] = {
      {"0.1 0.2", true, {0.1, 0.2}, nullptr},
      {"0.1 0.2; \n", true, {0.1, 0.2}, nullptr},
      {"[0:0.2,0.1]", true, {0, 0.1, 0.2}, nullptr},
      {"", true, {}, nullptr},
      {"0.1 0.2; junk",
       false,
       {0.1, 0.2},
       "\"junk\" follows the ';' that ends the set; reading of the set stopped"},
      {"0.1;;",
       false,
       {0.1},
       "\";\" follows the ';' that ends the set; reading of the set stopped"},
      {"0.1; \xe2\x88\x92"
       "1",
       false,
       {0.1},
       "\"<U+2212>1\" follows the ';' that ends the set; reading of the set stopped"},
      // up to 24 characters of the line, a character of UTF-8 whole
      {"0.1; \xc2\xa0"
       "123456789012345678901234567\nx",
       false,
       {0.1},
       "\"<U+00A0>12345678901234567890123\" follows the ';' that ends the set; reading of the "
       "set stopped"},
      {"0.1x",
       false,
       {},
       "Next item \"0.1x\" is not a number (a double); reading of the set stopped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    SetOfNo_double s(4);
    EXPECT_EQ(s.scanText(c.text), c.read);
    EXPECT_TRUE(sameMembers(members(s), c.members));
    if (!c.message) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, c.message);
  }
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
      {"3 - 4;", {3}, "Next item \"-\" is not a number (a double); reading of the set stopped"},
      {"3 1e;", {3}, "Next item \"1e\" is not a number (a double); reading of the set stopped"},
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

// Members added one by one: the set doubles its room, so that it grows 17 times for 100000
// members and allocates about twice their storage (growing by its initial size, it copied
// 5e9 entries).
TEST(SetOfNo, GrowsByDoublingItsRoom) {
  ReportCapture cap;
  SetOfNo_int s(1);
  const long long before = VecSimplest_int::nbytes;
  for (int i = 1; i <= 100000; ++i)
    ASSERT_TRUE(s.add(i));
  const long long bytes = VecSimplest_int::nbytes - before;
  EXPECT_TRUE(cap.empty());
  EXPECT_EQ(s.getNoReallocs(), 17);
  EXPECT_EQ(s.getInternalSize(), 131072);
  // values and marks: 2 * 4 * (2 + 4 + ... + 131072) bytes
  EXPECT_EQ(bytes, 8LL * (2 * 131072 - 2));
  long long sum = 0;
  for (int i = 1; i <= s.getNoMembers(); ++i)
    sum += s(i) == i ? 1 : 0;
  EXPECT_EQ(sum, 100000);
}

// A text of more members than a set read from text may hold: 60 ranges of a million members
// (780 characters) give the first million, one report, and no storage for the rest.
TEST(SetOfNo, ATextOfTooManyMembersIsRefusedAtTheBound) {
  std::string text;
  for (int i = 0; i < 60; ++i)
    text += "[0:999999,1] ";
  text += ";";
  ReportCapture cap;
  SetOfNo_double s(1000);
  const long long before = VecSimplest_double::nbytes;
  s.scan(Is(String(text.c_str())), '\0', ' ', ';');
  const long long bytes = VecSimplest_double::nbytes - before;
  EXPECT_EQ(s.getNoMembers(), SetOfNo_double::maxScanMembers);
  EXPECT_EQ(s(1), 0);
  EXPECT_EQ(s(1000000), 999999);
  EXPECT_LE(bytes, 8LL * 1000000);
  ASSERT_EQ(cap.reports().size(), 2u); // the size warning of the first range, and the refusal
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().location, "SetOfNo(double)::scan");
  EXPECT_EQ(cap.last().text,
            "the set would hold more than 1000000 members; reading of the set stopped");
  // single numbers past the bound as well
  ReportCapture more;
  SetOfNo_int t;
  t.scan(Is(String("[1:1000000,1] 7;")), '\0', ' ', ';');
  EXPECT_EQ(t.getNoMembers(), 1000000);
  EXPECT_EQ(more.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(more.last().text,
            "the set would hold more than 1000000 members; reading of the set stopped");
}

// The bound of scanAtMost is exact, costs no report, and leaves none of the number or range
// that passes it.
TEST(SetOfNo, ScanAtMostStopsAtTheBoundWithoutAReport) {
  const struct {
    const char* text;
    int bound;
    bool within;
    std::vector<double> members;
  } cases[] = {
      {"[1:4,1] 5;", 5, true, {1, 2, 3, 4, 5}},
      {"[1:4,1] 5;", 4, false, {1, 2, 3, 4}},
      {"[1:4,1] 5;", 3, false, {}},
      // the range gives 4 members, its end met within a tenth of the step
      {"1 2 [0:0.3,0.1];", 6, true, {1, 2, 0, 0.1, 0.2, 0.3}},
      {"1 2 [0:0.3,0.1];", 5, false, {1, 2}},
      {"[5:1,1] 3;", 1, true, {3}},
      {"3;", 0, false, {}},
      {";", 0, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at most " + std::to_string(c.bound));
    ReportCapture cap;
    SetOfNo_double s(10);
    EXPECT_EQ(s.scanAtMost(Is(String(c.text)), '\0', ' ', ';', c.bound), c.within);
    EXPECT_TRUE(sameMembers(members(s), c.members));
    EXPECT_TRUE(cap.empty());
  }
  // the other faults of the text are reported as by scan
  ReportCapture cap;
  SetOfNo_double s(10);
  EXPECT_TRUE(s.scanAtMost(Is(String("1 1e;")), '\0', ' ', ';', 5));
  EXPECT_EQ(members(s), std::vector<double>{1});
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text,
            "Next item \"1e\" is not a number (a double); reading of the set stopped");
}

// Storage that cannot be had, under an address-space limit of 4 MB more than the process
// holds, is a report, never a signal: the set keeps its members and takes no more, whether a
// range asks for room for a million members or members are added one by one. Run in a child
// process, which reports back through a pipe. (The sanitizers' shadow memory does not run under
// an address-space limit.)
TEST(SetOfNo, StorageThatCannotBeHadIsAReport) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  const qvtest::ChildOutcome child = qvtest::inChild([] {
    std::string out;
    {
      SetOfNo_double s(1);
      qvtest::limitAddressSpace(qvtest::mappedBytes() + (4 << 20));
      // The set's own reports, first lines; the allocations' reports are counted.
      ReportCapture cap;
      const auto reports = [&] {
        int allocations = 0;
        for (const ReportCapture::Report& r : cap.reports())
          if (r.location.rfind("SetOfNo", 0) == 0)
            out += r.location + ": " + r.text.substr(0, r.text.find('\n')) + "\n";
          else
            allocations += r.location.rfind("VecSimplest", 0) == 0 ? 1 : 100;
        out += (allocations >= 1 && allocations <= 2 ? "reported" : "not reported") +
               std::string("\n");
        cap.clear();
      };
      s.scan(Is(String("[1:999999,1];")), '\0', ' ', ';');
      out += std::to_string(s.getNoMembers()) + " members\n";
      reports();
      int added = 0;
      while (added < (1 << 24) && s.add(added + 1))
        ++added;
      bool kept = s.getNoMembers() == added && s.getInternalSize() == added;
      for (int i = 1; kept && i <= added; ++i)
        kept = s(i) == i;
      out += std::to_string(added) + (kept ? " kept\n" : " changed\n");
      reports();
    }
    return out;
  });
  const std::string& out = child.out;
  ASSERT_TRUE(child.exited) << "the child ended by signal " << child.status << "\n" << out;
  EXPECT_EQ(child.status, 0);
  const std::vector<std::string> lines = qvtest::lines(out);
  ASSERT_EQ(lines.size(), 7u) << out;
  EXPECT_EQ(lines[0], "0 members");
  EXPECT_EQ(lines[1], "SetOfNo(double)::scan: This set has internal size 1. However, the");
  EXPECT_EQ(lines[2], "SetOfNo(double)::growTo: there is not memory enough for 1000000 members; "
                      "the set keeps its 0 members and its room for 1");
  EXPECT_EQ(lines[3], "reported");
  // the room doubled from 1 as far as the 4 MB let it: 12 bytes a member
  const long long n = std::stoll(lines[4]);
  EXPECT_TRUE(n >= 4096 && n <= (1 << 19) && (n & (n - 1)) == 0) << out;
  EXPECT_EQ(lines[4], std::to_string(n) + " kept");
  EXPECT_EQ(lines[5], "SetOfNo(double)::growTo: there is not memory enough for " +
                          std::to_string(2 * n) + " members; the set keeps its " +
                          std::to_string(n) + " members and its room for " + std::to_string(n));
  EXPECT_EQ(lines[6], "reported");
#endif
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
