// The box terms of the grids' text commands: the forms taken and those refused with their reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "gen/BoxTerms.h"

namespace {
// The terms as "<ind>[B]:[a,b]x[c,d];..." for comparison.
std::string listed(const std::vector<BoxTerm>& terms) {
  // Each term ends in a semicolon, so an empty list gives an empty string. Ten significant digits
  // keep a bound such as 0.5000005 distinct from 0.5, which the default six could not show in
  // full, and spellings such as 1e-1 and -.5 come out as 0.1 and -0.5.
  std::string s;
  for (const BoxTerm& t : terms) {
    s += std::to_string(t.ind) + (t.restricted ? "B" : "") + ":";
    for (size_t i = 0; i < t.box.size(); ++i)
      s += (i > 0 ? "x[" : "[") +
           std::string(aform("%.10g,%.10g", t.box[i].lower, t.box[i].upper).c_str()) + "]";
    s += ";";
  }
  return s;
}
} // namespace

TEST(BoxTerms, TextsAreReadWhole) {
  const struct {
    // True for the form with a count n followed by b<indicator>= terms, false for the single box
    // after a material number. It also selects the wording of the expected report.
    bool counted;
    const char* text;
    // Exactly one of taken and problem is set in each row. An empty taken text still means
    // success: n=0 is read and yields no terms.
    const char* taken;   // the terms read, or null
    const char* problem; // the refusal's reason, or null
  } cases[] = {
      // The programs' own fixed texts and the forms of the docs and tests.
      {true, "n=2 b1=[1,1]x[0,0.5] b2=[1,1]x[0.5,1]", "1:[1,1]x[0,0.5];2:[1,1]x[0.5,1];", nullptr},
      {true, "n=3 b1=[1,1]x[0,0.25] b2=[1,1]x[0.25,0.75] b3=[1,1]x[0.75,1]",
       "1:[1,1]x[0,0.25];2:[1,1]x[0.25,0.75];3:[1,1]x[0.75,1];", nullptr},
      {true, "n=1 b2=B[0,0]x[0,1]", "2B:[0,0]x[0,1];", nullptr},
      {true, "n=1 b1= B[0,1]x[0.5,0.5000005]", "1:[0,1]x[0.5,0.5000005];", nullptr},
      {true, " n = 1  b2 = [ 0 , 1e-1 ] x [ -.5 , 1. ] \n", "2:[0,0.1]x[-0.5,1];", nullptr},
      {true, "n=0", "", nullptr},
      {false, "m=3 [0.5,1]x[0,0.5]", "3:[0.5,1]x[0,0.5];", nullptr},
      {false, "material=3 [0.5,1] x [0,0.5] ", "3:[0.5,1]x[0,0.5];", nullptr},
      // Refused: what used to be skipped over or read by halves.
      {true, "n=2 b1=[1,1]x[0,0.5]", nullptr,
       "expected 'b' to begin term 2, b<indicator>=, found the end of the text"},
      {true, "n=1 b1=[1,1]x[0,0.5] b2=[1,1]x[0.5,1]", nullptr,
       "\"b2=[1,1]x[0.5,1]\" follows the last term, where the text ends"},
      {true, "n=1, b1=[0,1]x[0,1]", nullptr,
       "expected 'b' to begin term 1, b<indicator>=, found \", b1=[0,1]x[0,1]\""},
      {true, "n=1 b1=[0,1]x[0,1O]", nullptr,
       "number 2 of the bounds of interval 2 of term 1 is \"1O\", not a number"},
      {true, "n=1 b1=[0,1]x[0,1] junk", nullptr,
       "\"junk\" follows the last term, where the text ends"},
      {true, "n=1 b1=[0,1][0,1]", nullptr,
       "expected 'x' between intervals 1 and 2 of term 1, found \"[0,1]\""},
      {true, "n=1 b1=[0,1]x[0,1]x[0,1]", nullptr,
       "\"x[0,1]\" follows the last term, where the text ends"},
      {true, "n=1 b1=[0,1]x[0]", nullptr,
       "the bounds of interval 2 of term 1 hold 1 number, not 2"},
      {true, "n=1 b1=[0 1]x[0,1]", nullptr,
       "expected ',' after number 1 of the bounds of interval 1 of term 1, found \"1]x[0,1]\""},
      {true, "n=1 b1=C[0,1]x[0,1]", nullptr,
       "expected '[' to open the bounds of interval 1 of term 1, found \"C[0,1]x[0,1]\""},
      {true, "n=1 b1[0,1]x[0,1]", nullptr,
       "expected '=' after b1 of term 1, found \"[0,1]x[0,1]\""},
      {true, "n=1.5 b1=[0,1]x[0,1]", nullptr,
       "the number of terms n is \"1.5\", not a whole number"},
      {true, "n=-1", nullptr, "the number of terms n is -1"},
      {true, "b1=[0,1]x[0,1]", nullptr, "the number of terms n is missing, found \"[0,1]x[0,1]\""},
      {true, "n=1 bx=[0,1]x[0,1]", nullptr, "the indicator of term 1 is \"x\", not a whole number"},
      {false, "m=3 [0.5,1]x[0,0.5] m=4 [0,1]x[0,1]", nullptr,
       "\"m=4 [0,1]x[0,1]\" follows the box, where the text ends"},
      {false, "m=3 domain [0.5,1]x[0,0.5]", nullptr,
       "expected '[' to open the bounds of interval 1, found \"domain [0.5,1]x[0,0.5]\""},
      {false, "m=3x [0.5,1]x[0,0.5]", nullptr, "the material m is \"3x\", not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The capture and the term list are made anew for each row, so a report or term from one text
    // cannot count towards the next.
    ReportCapture cap;
    std::vector<BoxTerm> terms;
    const bool read = readBoxTerms(Is(c.text), 2, 4, c.counted, "here", terms);
    // The test is on the pointer, not on the text's length, so the n=0 row with its empty string
    // takes the success branch.
    if (c.taken) {
      EXPECT_TRUE(read);
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_EQ(listed(terms), c.taken);
      continue;
    }
    EXPECT_FALSE(read);
    // Exactly one report is required before its text is looked at. A failure here leaves the whole
    // test, so the rows after it are not tried.
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "here");
    // The full message is the form's prefix, the input quoted unaltered, the row's reason and the
    // form's ending. For n=-1 that gives: the indicator text "n=-1": the number of terms n is -1;
    // no indicator is changed.
    EXPECT_EQ(cap.last().text,
              std::string(c.counted ? "the indicator text \"" : "the material text \"") + c.text +
                  "\": " + c.problem +
                  (c.counted ? "; no indicator is changed" : "; no material is changed"));
  }
}

TEST(BoxTerms, AnIndicatorOutsideTheTableIsFatal) {
  // With 4 passed as the limit, 5 lies just above the range and 0 just below it. Both texts are
  // otherwise well formed, so only the indicator can cause the failure.
  for (const char* text : {"n=1 b5=[0,1]x[0,1]", "n=1 b0=[0,1]x[0,1]"}) {
    SCOPED_TRACE(text);
    ReportCapture cap;
    std::vector<BoxTerm> terms;
    // Unlike a malformed text, which returns false, this case throws, and the capture must still
    // hold one report of the fatal kind.
    EXPECT_THROW(readBoxTerms(Is(text), 2, 4, true, "here", terms), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  }
}

// A point is in a term's box when each of its coordinates lies within the interval of its
// direction (up to the comparison tolerance); a point of fewer coordinates than the box has
// directions is in none.
TEST(BoxTerms, APointIsInABoxOfItsOwnDimension) {
  BoxTerm t;
  t.box = {Interval_double(0, 1), Interval_double(0, 1)};
  // The second coordinate sits exactly on the upper bound, so the ends of an interval count as
  // inside.
  EXPECT_TRUE(t.contains(Ptv0ddouble(0.5, 1.0)));
  EXPECT_FALSE(t.contains(Ptv0ddouble(0.5, 1.5)));
  Ptv0ddouble x(1);
  // The value 0.5 lies within the first interval, so the false result can only come from the
  // missing second coordinate.
  x(1) = 0.5;
  EXPECT_FALSE(t.contains(x));
}
