/*
 * Checks how an answer text with brace groups expands into alternatives, and how several such
 * answers combine into the runs of a multiple loop. A text is assigned to an answer and read back
 * alternative by alternative, counted from 1, while a capture collects the reports made on the
 * way. A text that cannot be expanded is either kept whole as the one answer or refused, with the
 * earlier answer left in place. For a loop, the answers are appended to a table, which must be
 * prepared before its combinations are counted; realizing run k then selects the current
 * alternative in the answers themselves.
 */
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/MenuAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestUtil.h"
#include "bt/StringList.h"

using menutest::TempDir;

namespace {

// Copies the alternatives, numbered from 1, into a vector, so that number, order and texts are
// compared in one step.
std::vector<std::string> alternatives(const MenuAnswer& a) {
  std::vector<std::string> v;
  for (int i = 1; i <= a.getNoAnswers(); ++i)
    v.push_back(a.getAnswer(i).c_str());
  return v;
}

struct ExpansionCase {
  const char* text;
  std::vector<std::string> expected;
  int errors; // reports expected while expanding
};

} // namespace

// With several groups the last varies fastest. Blanks around an alternative are dropped, those
// inside it stay, and duplicates are kept. Plain numbers are rewritten, 1e3 as 1000 and 0.10 as
// 0.1, but one signed number makes the group text, so 1e-3 next to -1 stays as typed. The range
// 0:1,0.25 steps from 0 to 1 with both ends included. A range that gives no value loses its
// braces; a group with nothing in it keeps them.
TEST(MenuAnswer, ExpansionTable) {
  TempDir tmp;
  const ExpansionCase cases[] = {
      {"plain text", {"plain text"}, 0},
      {"dt={0.1 & 0.2} T={1 & 2}", {"dt=0.1 T=1", "dt=0.1 T=2", "dt=0.2 T=1", "dt=0.2 T=2"}, 0},
      {"{0:1,0.25}", {"0", "0.25", "0.5", "0.75", "1"}, 0},
      {"{0.1}", {"0.1"}, 0},
      {"{a & b}", {"a", "b"}, 0},
      {"{good.grid & good.grid}", {"good.grid", "good.grid"}, 0},
      {"{1e3 & 0.10}", {"1000", "0.1"}, 0},
      {"{-1 & 1e-3}", {"-1", "1e-3"}, 0},
      {"x={ a b & c }y", {"x=a by", "x=cy"}, 0},
      {"x{a&b}y{1&2}", {"xay1", "xay2", "xby1", "xby2"}, 0},
      {"[0,1]{u&v}", {"[0,1]u", "[0,1]v"}, 0},
      // Ranges that never end, and groups without alternatives, are reported and kept.
      {"{0:1,0}", {"0:1,0"}, 2},       // the set's report, then that no value came
      {"{0:1,-0.5}", {"0:1,-0.5"}, 0}, // a sign makes it a text
      {"{1:0,0.5}", {"1:0,0.5"}, 1},
      {"{0:1}", {"0:1"}, 2},
      {"n={}", {"n={}"}, 1},
      {"{ & }", {"{ & }"}, 1},
  };
  for (const ExpansionCase& c : cases) {
    // A new capture for each case, so the count starts at zero.
    ReportCapture cap;
    MenuAnswer a("item");
    a = c.text;
    EXPECT_EQ(alternatives(a), c.expected) << c.text;
    EXPECT_EQ(static_cast<int>(cap.count(ReportCapture::ERROR)), c.errors) << c.text;
    EXPECT_EQ(a.getCurrentIndex(), 1);
    // The text is kept as typed, braces included, next to the alternatives made from it.
    EXPECT_EQ(std::string(a.getText().c_str()), c.text);
  }
}

// A multiple answer that holds an empty alternative, or a brace group that is not closed, is
// refused (one report) and not used: the answer stays as it was.
TEST(MenuAnswer, EmptyAlternativesAndOpenBracesAreRefused) {
  TempDir tmp;
  // Here only some alternatives of a group are empty, or a brace stays open. A group in which all
  // are empty, such as "{ & }", is not refused but kept as text. A trailing & counts as opening
  // one more alternative: in "{1&2&}" the third is the empty one.
  const struct {
    const char* text;
    const char* report;
  } cases[] = {
      {"{1 & }", "the multiple answer \"{1 & }\" of \"item\" holds an empty alternative "
                 "(alternative 2 of the group \"{1 & }\"), and an answer cannot be empty; it is "
                 "not used"},
      {"{ & 0.5}", "the multiple answer \"{ & 0.5}\" of \"item\" holds an empty alternative "
                   "(alternative 1 of the group \"{ & 0.5}\"), and an answer cannot be empty; it "
                   "is not used"},
      {"{a&&b}", "the multiple answer \"{a&&b}\" of \"item\" holds an empty alternative "
                 "(alternative 2 of the group \"{a&&b}\"), and an answer cannot be empty; it is "
                 "not used"},
      {"x{a&b}y{1&2&}", "the multiple answer \"x{a&b}y{1&2&}\" of \"item\" holds an empty "
                        "alternative (alternative 3 of the group \"{1&2&}\"), and an answer "
                        "cannot be empty; it is not used"},
      {"{1 & 0.5", "the multiple answer \"{1 & 0.5\" of \"item\" opens a brace group '{' that "
                   "no '}' closes; it is not used"},
      {"{a", "the multiple answer \"{a\" of \"item\" opens a brace group '{' that no '}' "
             "closes; it is not used"},
      {"x={a & b}{c", "the multiple answer \"x={a & b}{c\" of \"item\" opens a brace group '{' "
                      "that no '}' closes; it is not used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MenuAnswer a("item");
    // The answer starts with two alternatives and the second one current, so the checks after the
    // refusal can tell that list, text and index are all unchanged. The capture comes later, so
    // that it holds the report of the refused text alone.
    a = "{p & q}";
    a.setCurrentAnswer(2);
    ReportCapture cap;
    EXPECT_FALSE(a.assign(c.text));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "MenuAnswer::expand");
    EXPECT_EQ(cap.last().text, c.report);
    EXPECT_EQ(alternatives(a), (std::vector<std::string>{"p", "q"}));
    EXPECT_STREQ(a.getText().c_str(), "{p & q}");
    EXPECT_EQ(a.getCurrentIndex(), 2);
  }
}

// Assigning an answer can change the global casename. A single answer leaves it as it is; a
// multiple one adds _m01 for the first run, unless the name already carries a run number.
TEST(MenuAnswer, MultipleAnswerNamesTheFirstRun) {
  TempDir tmp;
  MenuAnswer a("dt");
  a = "0.1";
  EXPECT_STREQ(casename.c_str(), "DIDIVUTION");
  a = "{0.1 & 0.2}";
  EXPECT_STREQ(casename.c_str(), "DIDIVUTION_m01");
  casename = "DIDIVUTION_m07"; // inside a loop the name is left alone
  a = "{1 & 2}";
  EXPECT_STREQ(casename.c_str(), "DIDIVUTION_m07");
}

TEST(MenuAnswer, CurrentAnswerAndPrint) {
  TempDir tmp;
  ReportCapture cap;
  MenuAnswer a("x");
  a = "{a&b&c}";
  a.setCurrentAnswer(2);
  EXPECT_STREQ(a.get().c_str(), "b");
  // Valid indices are 1 to 3. An index outside is reported and the current one stays at 2, as the
  // mark in the printed list shows.
  a.setCurrentAnswer(4);
  EXPECT_TRUE(menutest::hasReport(cap, ReportCapture::ERROR, "MenuAnswer::setCurrentAnswer",
                                  "illegal index =4 in list(1:3)"));
  EXPECT_EQ(a.getCurrentIndex(), 2);
  std::ostringstream os;
  a.print(os);
  EXPECT_EQ(os.str(),
            "MenuAnswer(1) = \"a\"\nMenuAnswer(2) = \"b\" <--- current!\nMenuAnswer(3) = \"c\"\n");
  a = "{a&b&c}"; // assigning again resets the current alternative
  EXPECT_EQ(a.getCurrentIndex(), 1);
}

// Between items the first appended varies fastest, the reverse of the groups within one answer.
// With 2 and 3 alternatives, run k takes number (k - 1) % 2 + 1 of P and (k - 1) / 2 + 1 of Q: run
// 4 gives p2 and q2.
TEST(MenuAnswerTable, FirstVariedItemChangesFastest) {
  TempDir tmp;
  MenuAnswer p("P"), q("Q");
  p = "{p1&p2}";
  q = "{q1&q2&q3}";
  MenuAnswerTable t;
  t.append(p);
  t.append(q);
  t.destroyListAndPrepareLoop();
  ASSERT_EQ(t.getNoCombinations(), 6);
  const char* expected[6][2] = {{"p1", "q1"}, {"p2", "q1"}, {"p1", "q2"},
                                {"p2", "q2"}, {"p1", "q3"}, {"p2", "q3"}};
  for (int k = 1; k <= 6; ++k) {
    // The table selects the alternatives in p and q themselves, so both have to live as long as
    // the table is used.
    t.realizeAnswers(k);
    EXPECT_STREQ(p.get().c_str(), expected[k - 1][0]) << k;
    EXPECT_STREQ(q.get().c_str(), expected[k - 1][1]) << k;
  }
  t.realizeAnswers(4);
  t.makeMultipleLoopPrmFile("run.ml", 4);
  EXPECT_EQ(menutest::readFile("run.ml"), "The parameters below were varied in a multiple loop.\n"
                                          "Their values in run no. 4 were:\n\n"
                                          "P                               : p2\n"
                                          "Q                               : q2\n");
  // After a reset the count is 0 until the loop is prepared again. An empty table then counts as
  // one combination, the single ordinary run, and no parameter file is written for it.
  t.reset();
  EXPECT_EQ(t.getNoCombinations(), 0);
  t.destroyListAndPrepareLoop();
  EXPECT_EQ(t.getNoCombinations(), 1);
  t.makeMultipleLoopPrmFile("none.ml", 1);
  EXPECT_FALSE(std::filesystem::exists("none.ml"));
}

TEST(MenuAnswerTable, HeadingsResultsAndReporter) {
  TempDir tmp;
  // Writes each call into one string with its own mark, so a single comparison checks the calls,
  // their order and their texts.
  struct Recorder : MultipleReporter {
    void heading(const String& t) override { log += "H:" + std::string(t.c_str()) + "|"; }
    void subHeading(const String& t) override { log += "S:" + std::string(t.c_str()) + "|"; }
    void beginList() override { log += "["; }
    void listEntry(const String& t) override { log += std::string(t.c_str()) + ";"; }
    void endList() override { log += "]"; }
    std::string log;
  };
  MenuAnswerTable t;
  Recorder none;
  // With no varied items nothing is written at all, not even a heading.
  t.destroyListAndPrepareLoop();
  t.writeExtendedResults(none, 0);
  EXPECT_EQ(none.log, "");

  MenuAnswer p("P"), q("Q");
  p = "{1&2}";
  q = "{x&y&z}";
  t.append(p);
  t.append(q);
  t.destroyListAndPrepareLoop();
  // Run 6 is the last of 2 x 3: the second alternative of P and the third of Q.
  t.realizeAnswers(6);
  StringList heads, values;
  t.collectCommands(heads);
  t.collectCurrentAnswers(values);
  ASSERT_EQ(heads.size(), 2);
  EXPECT_STREQ(heads(1).c_str(), "ML: P");
  EXPECT_STREQ(heads(2).c_str(), "ML: Q");
  EXPECT_STREQ(values(1).c_str(), "2");
  EXPECT_STREQ(values(2).c_str(), "z");
  Recorder rec;
  t.writeExtendedResults(rec, 1);
  EXPECT_EQ(rec.log, "S:Menu items that have been varied in the multiple loop|[P  : 2;Q  : z;]");
}

namespace {
// "{w0&w1&...}" with n words.
std::string words(int n) {
  std::string s = "{";
  for (int i = 0; i < n; ++i)
    s += (i ? "&w" : "w") + std::to_string(i);
  return s + "}";
}
} // namespace

// Groups that together give more alternatives than an answer may hold are refused before any is
// built: the answer stays one text.
TEST(MenuAnswer, GroupsMultiplyingBeyondTheLimitAreKeptWhole) {
  TempDir tmp;
  // Two of these groups alone give 500 x 500 = 250000 alternatives, already past the limit of
  // 100000.
  const std::string text = words(500) + words(500) + words(500); // 1.25e8 alternatives
  ReportCapture cap;
  MenuAnswer a("item");
  a = text.c_str();
  EXPECT_EQ(a.getNoAnswers(), 1);
  EXPECT_EQ(std::string(a.get().c_str()), text);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "MenuAnswer::expand");
  EXPECT_NE(cap.last().text.find("gives more than 100000 alternatives"), std::string::npos);
}

// The count of combinations over several items is taken in 64 bits: 300^4 (past the int range,
// 8.1e9) is refused with a report and the loop runs the first combination only.
TEST(MenuAnswerTable, CombinationsBeyondTheLimitRunOnce) {
  TempDir tmp;
  MenuAnswer a("A"), b("B"), c("C"), d("D");
  MenuAnswerTable t;
  // Each answer has only 300 alternatives, well within the limit for one answer; it is their
  // product that is too large.
  for (MenuAnswer* m : {&a, &b, &c, &d}) {
    *m = words(300).c_str();
    t.append(*m);
  }
  // Set up after the assignments, so that the one report counted below is the table's.
  ReportCapture cap;
  t.destroyListAndPrepareLoop();
  EXPECT_EQ(t.getNoCombinations(), 1);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text,
            "the multiple answers give more than 1000000 combinations; only the first is kept");
  t.realizeAnswers(1);
  EXPECT_STREQ(d.get().c_str(), "w0");
}

// The numbers of a brace group are read as a set of numbers: its values, its reports.
TEST(MenuAnswer, NumbersOfAGroupAreReadAsASet) {
  TempDir tmp;
  // A group may mix ranges and single numbers: 0:0.2,0.1 gives three values and the 7 follows
  // them. A comma belongs only to a range, as its step, so in "{1,2}" the values end after 1. A
  // range running from 1 up to 0 gives none and stays as text.
  const struct {
    const char* text;
    std::vector<std::string> expected;
    std::size_t errors;
  } cases[] = {
      {"{1 & 2}", {"1", "2"}, 0},
      {"{1,2}", {"1"}, 1}, // the set stops at the comma, reported
      {"{0:0.2,0.1 & 7}", {"0", "0.1", "0.2", "7"}, 0},
      {"{1:0,0.5}", {"1:0,0.5"}, 1}, // a range that gives no value
  };
  for (const auto& c : cases) {
    ReportCapture cap;
    MenuAnswer a("item");
    a = c.text;
    EXPECT_EQ(alternatives(a), c.expected) << c.text;
    EXPECT_EQ(cap.count(ReportCapture::ERROR), c.errors) << c.text;
  }
}
