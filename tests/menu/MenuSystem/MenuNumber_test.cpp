// The numbers of the menu's items: an answer is read whole, as one whole number for an item of
// validity "I", as one real number for one of validity "R"; getNumber, the check of the answers
// (checkNumbers, every alternative of a multiple answer) and the command-line options read it
// the same way.
#include "menu/MenuSystem/MenuNumber.h"

#include <gtest/gtest.h>

#include <string>

#include "MenuTestUtil.h"
#include "bt/ReportCapture.h"
#include "bt/TextScan.h"
#include "menu/MenuSystem/MenuSystem.h"

using menutest::CommandLine;
using menutest::TempDir;

namespace {

class MenuNumberTest : public ::testing::Test {
protected:
  void SetUp() override {
    nomenudump = 1;
    menu.init("Test", "TEST");
    for (MenuField* f : {menu.addItem(1, "max iterations", "maxit", "", "300", "I[1:1000000]1"),
                         menu.addItem(1, "tolerance", "tol", "", "1.0e-4", "R[0:100]1")})
      f->readAsNumber();
    menu.addItem(1, "word", "word", "", "3x", "S"); // not read as a number
  }
  TempDir tmp;
  CommandLine cl{{"prog"}};
  menutest::MenuOut out;
  MenuSystem menu;
};

// "the answer "<answer>" of "<item>" is refused: it must be <kind>, found <found>"
std::string numberRefusal(const char* answer, const char* item, bool whole,
                          const std::string& found) {
  return std::string("the answer \"") + answer + "\" of \"" + item + "\" is refused: it must be " +
         (whole ? "a whole number" : "a number") + ", found " + found;
}

} // namespace

TEST_F(MenuNumberTest, AnAnswerIsOneNumberOfTheItemsKind) {
  const struct {
    const char* answer;
    bool whole;        // the integer item, else the real one
    double value;      // when taken
    const char* found; // null: taken
  } cases[] = {
      // Well-formed, and the forms the docs, the cases and the print functions write.
      {"300", true, 300, nullptr},
      {" 300 ", true, 300, nullptr},
      {"+1", true, 1, nullptr},
      {"-1", true, -1, nullptr},
      {"1e-4", false, 1e-4, nullptr},
      {"1.0e-4", false, 1e-4, nullptr},
      {"1.0", false, 1, nullptr},
      {"1.", false, 1, nullptr},
      {".5", false, 0.5, nullptr},
      {"+1", false, 1, nullptr},
      {"-1", false, -1, nullptr},
      {"300", false, 300, nullptr},
      {"1E-3", false, 1e-3, nullptr},
      {"1e-400", false, 0, nullptr}, // an underflow is the nearest value
      {"-1e-999", false, 0, nullptr},
      {"2147483647", true, 2147483647, nullptr}, // the borders of the types
      {"-2147483648", true, -2147483648.0, nullptr},
      {"1e308", false, 1e308, nullptr},
      // Malformed: a letter for a digit, a decimal comma, two numbers, text after the number.
      {"3OO", true, 0, "\"3OO\""},
      {"2O0", true, 0, "\"2O0\""},
      {"l", true, 0, "\"l\""},
      {"1x", true, 0, "\"1x\""},
      {"1.5", true, 0, "\"1.5\""},
      {"1e3", true, 0, "\"1e3\""},
      {"3 00", true, 0, "\"00\" after 3"},
      {"1,5", false, 0, "\",5\" after 1"},
      {"1,0e-3", false, 0, "\",0e-3\" after 1"},
      {"1.0e-3 5", false, 0, "\"5\" after 1.0e-3"},
      {"1.0e-3x", false, 0, "\"1.0e-3x\""},
      {"l.5", false, 0, "\"l.5\""},
      {"nan", false, 0, "\"nan\""},
      {"inf", false, 0, "\"inf\""},
      {"1e999", false, 0, "\"1e999\", beyond the range of a number"},
      {"-1e999", false, 0, "\"-1e999\", beyond the range of a number"},
      {"1e309", false, 0, "\"1e309\", beyond the range of a number"},
      {"1e999x", false, 0, "\"1e999x\""},
      {"1e+", false, 0, "\"1e+\""},
      {"99999999999", true, 0, "\"99999999999\", beyond the range of a whole number"},
      {"-99999999999", true, 0, "\"-99999999999\", beyond the range of a whole number"},
      {"2147483648", true, 0, "\"2147483648\", beyond the range of a whole number"},
      {"-2147483649", true, 0, "\"-2147483649\", beyond the range of a whole number"},
      {"99999999999.5", true, 0, "\"99999999999.5\""},
      {"", true, 0, "nothing"},
      {" ", false, 0, "nothing"},
      {"- 1", true, 0, "\"-\""},
      {"\xE2\x88\x92"
       "1",
       false, 0, "\"<U+2212>1\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.whole ? "whole: " : "real: ") + c.answer);
    const char* item = c.whole ? "max iterations" : "tolerance";
    menu.set(item, c.answer);
    int whole = 7;
    double real = 7;
    ReportCapture cap;
    const bool taken = c.whole ? menu.getNumber(item, whole) : menu.getNumber(item, real);
    const int checked = menu.checkNumbers("Check", "in the check: ");
    if (!c.found) {
      EXPECT_TRUE(taken);
      EXPECT_EQ(c.whole ? double(whole) : real, c.value);
      EXPECT_EQ(checked, 0);
      EXPECT_TRUE(cap.empty());
      continue;
    }
    // Refused, the value as it was, by the reader of the run and by the check of the answers.
    EXPECT_FALSE(taken);
    EXPECT_EQ(c.whole ? double(whole) : real, 7.0);
    EXPECT_EQ(checked, 1);
    const std::string shown = text_scan::shown(c.answer);
    const std::string text = numberRefusal(shown.c_str(), item, c.whole, c.found);
    ASSERT_EQ(cap.reports().size(), 2u);
    EXPECT_EQ(cap.reports()[0].kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.reports()[0].location, "MenuSystem::getNumber");
    EXPECT_EQ(cap.reports()[0].text, text);
    EXPECT_EQ(cap.reports()[1].location, "Check");
    EXPECT_EQ(cap.reports()[1].text, "in the check: " + text);
    menu.set(item, c.whole ? "300" : "1.0e-4");
  }
}

// The check reads every alternative of a multiple answer, and the items not read as numbers not
// at all; an item is reported once.
TEST_F(MenuNumberTest, TheCheckReadsEveryAlternative) {
  menutest::feed(menu, "set max iterations = {300 & 3OO & 2O0}\nset tolerance = {1e-4 & 1e-5}\n");
  ReportCapture cap;
  EXPECT_EQ(menu.checkNumbers("Check", ""), 1);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "alternative 2 of 3 of a multiple answer: " +
                                 numberRefusal("3OO", "max iterations", true, "\"3OO\""));
}

// A number option of the command line is read whole too: a value refused gives the default.
TEST(MenuNumber, CommandLineOptions) {
  TempDir tmp;
  CommandLine cl{{"prog", "--n", "3O", "--x", "0.5", "--y", "1,5"}};
  nomenudump = 1;
  MenuSystem menu;
  ReportCapture cap;
  int n = 0;
  double x = 0, y = 0;
  EXPECT_TRUE(menu.initFromCommandLineArg("--n", n, 3));
  EXPECT_TRUE(menu.initFromCommandLineArg("--x", x, 1.0));
  EXPECT_TRUE(menu.initFromCommandLineArg("--y", y, 2.0));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(x, 0.5);
  EXPECT_EQ(y, 2.0);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].location, "MenuSystem::initFromCommandLineArg");
  EXPECT_EQ(cap.reports()[0].text, numberRefusal("3O", "--n", true, "\"3O\""));
  EXPECT_EQ(cap.reports()[1].text, numberRefusal("1,5", "--y", false, "\",5\" after 1"));
}
