// The menu tree as a whole: levels, prefixes, the answers list, get/set, disabling,
// validity strings, callbacks and the question-and-answer mode.
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/MenuSystem.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MenuTestUtil.h"
#include "menu/MenuSystem/PromptBase.h"

using menutest::CommandLine;
using menutest::hasReport;
using menutest::TempDir;

namespace {

// The members are built in the order written and destroyed in reverse, so the menu goes first,
// while the temporary directory, the captured output and the report capture still exist. Keep menu
// as the last member.
class MenuSystemTest : public ::testing::Test {
protected:
  void SetUp() override {
    // TempDir's constructor sets nomenudump to 0, so the value 1 has to be set here, after the
    // members are built. With 1 no ".menutree" is written when the menu is destroyed.
    nomenudump = 1;
    menu.init("Test", "TEST");
  }
  TempDir tmp;
  CommandLine cl{{"prog"}};
  menutest::MenuOut out;
  ReportCapture cap;
  MenuSystem menu;
};

// Keeps the answer the menu hands over, so a test can see what reached the callback. The returned
// text turns up in the menu's output.
struct Echo : MenuCallBack {
  const char* action(const String& answer) override {
    last = answer.c_str();
    return "done";
  }
  std::string last;
};

} // namespace

// With the prefix "left", the item "size" is stored as "left size", and get("size") finds it as a
// complete name, without a warning.
TEST_F(MenuSystemTest, CommandPrefix) {
  menu.setCommandPrefix("left");
  menu.addItem(1, "size", "left_size", "help", "3", "I1", '.', '.', nullptr);
  EXPECT_STREQ(menu.getCommandPrefix().c_str(), "left");
  EXPECT_STREQ(menu.getFirstItem()->getName().c_str(), "left size");
  EXPECT_STREQ(menu.get("size").c_str(), "3");
  EXPECT_TRUE(cap.empty());
  menu.unsetCommandPrefix();
  // Without the prefix, "size" is just a part of "left size". The search still finds the item but
  // warns about the partial match.
  EXPECT_STREQ(menu.get("size").c_str(), "3");
  EXPECT_TRUE(
      hasReport(cap, ReportCapture::WARNING, "MenuItemBase::getItemPtr",
                "Your command \"size\" on file matches the defined command \"left size\"."));
  // The prefix is set again so that the forced answer and the lookup after it are both made under
  // "left".
  menu.setCommandPrefix("left");
  menu.forceAnswer("size=7");
  EXPECT_STREQ(menu.get("size").c_str(), "7");
}

TEST_F(MenuSystemTest, AnswersListOverridesTheTree) {
  // This short form of addItem takes no command, and the item's name "n" then serves as its
  // command.
  menu.addItem(1, "n", "Number of points", "10");
  EXPECT_STREQ(static_cast<MenuField*>(menu.getFirstItem())->getCommand().c_str(), "n");
  menu.addItem(1, "grid size", "the size", "4");
  menu.forceAnswer("grid size = 8");
  EXPECT_STREQ(menu.get("grid size").c_str(), "8");
  menu.set("grid size", "16");
  EXPECT_STREQ(menu.get("grid size").c_str(), "16");
  // The list counts from 1. Its first entry holds the new value, written without the blanks that
  // the forced answer had round the equals sign.
  EXPECT_STREQ(menu.answers(1).c_str(), "grid size=16");
  EXPECT_STREQ(menu.getMenuListsPtr()->get("grid size", true).c_str(), "4"); // tree untouched
  menu.set("n", "20");
  EXPECT_STREQ(menu.get("n").c_str(), "20");

  // A multiple answer in the answers list gives an error report and no exception, unlike the one
  // given through set further down.
  menu.forceAnswer("n = {1 & 2}");
  menu.get("n");
  EXPECT_TRUE(
      hasReport(cap, ReportCapture::ERROR, "MenuSystem::get", "in the MenuSystem::answers"));
  // Earlier answers are removed before each new case, so that they cannot be found in place of the
  // one under test.
  menu.answers.remove();
  // An entry of the list has the form "name = answer". With the dialogue's leading "set" it makes
  // get throw.
  menu.forceAnswer("set n = 3");
  EXPECT_THROW(menu.get("n"), QvException);
  menu.answers.remove();
  menu.set("n", "{1 & 2}");
  EXPECT_THROW(menu.get("n"), QvException); // a multiple answer outside multipleLoop
  EXPECT_THROW(menu.get("nonexistent"), QvException);
  EXPECT_THROW(menu.set("nonexistent", "1"), QvException);
}

TEST_F(MenuSystemTest, LevelsAndHeaders) {
  // No submenu is open yet, so there is nowhere to put an item of level 3: addItem warns and
  // returns null.
  EXPECT_EQ(menu.addItem(3, "early", "early", "help", "1", "S", '.', '.', nullptr), nullptr);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "MenuSystem::addItem",
                        "Could not add item \"early\" to Menu"));
  // The level given to a header is that of the items inside the new submenu: 2 for A, then 3 for B
  // inside A. It is passed as a variable because makeSubMenuHeader may change it.
  int level = 2;
  MenuSystem::makeSubMenuHeader(menu, "first", "A", level, 'a');
  menu.addItem(level, "in A", "inA", "help", "1", "S", '.', '.', nullptr);
  int l3 = 3;
  MenuSystem::makeSubMenuHeader(menu, "second", "B", l3, '.');
  menu.addItem(l3, "in B", "inB", "help", "2", "S", '.', '.', nullptr);
  int l12 = 12;
  MenuSystem::makeSubMenuHeader(menu, "too deep", "C", l12, '.');
  EXPECT_EQ(l12, 4);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "MenuSystem::makeSubMenuHeader",
                        "Menu level=12 is not recommended, it will be adjusted\nto level 4"));
  // l12 now holds 4, the adjusted level, so the item lands in C. With the literal 12 it would not
  // match the submenu just opened.
  menu.addItem(l12, "in C", "inC", "help", "3", "S", '.', '.', nullptr);
  MenuItemBase* c = menu.getMenuListsPtr()->getItemPtr(String("C"), '\0', true);
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->cast2MenuSub(), nullptr);
  EXPECT_STREQ(c->cast2MenuSub()->getFirstItem()->getName().c_str(), "in C");
  // C opened inside B, the current submenu of level 3.
  MenuItemBase* b = menu.getMenuListsPtr()->getItemPtr(String("B"), '\0', true);
  // "in B" was added to B before C was opened, so C comes second in B's list.
  EXPECT_EQ(b->cast2MenuSub()->getFirstItem()->getNextItem(), c);
  // addSubMenu does not adjust a level that is too deep, as makeSubMenuHeader does; it warns and
  // returns false.
  EXPECT_FALSE(menu.addSubMenu(9, "deep", "deep", "help", '.'));
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "MenuSystem::addSubMenu",
                        "Could not add submenu \"deep\" to Menu"));
  cap.clear();
  // A blank in the command-line option is reported as an error, yet the item is still added, hence
  // the non-null result.
  EXPECT_NE(menu.addItem(1, "with blank", "with blank", "help", "1", "S", '.', '.', nullptr),
            nullptr);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuSystem::addItem",
                        "The command line option given, \"with blank\", contains blank(s)."));
  EXPECT_TRUE(menu.levelCheck(1));
  EXPECT_FALSE(menu.levelCheck(11));

  // init is not called on this menu, and makeSubMenuHeader throws for such a menu.
  MenuSystem uninitialised;
  int two = 2;
  EXPECT_THROW(MenuSystem::makeSubMenuHeader(uninitialised, "h", "X", two, '.'), QvException);
}

// The disable count of B follows changes in the condition, not the number of calls to set. Going
// from yes to no gives 1, back to yes gives 0, and no twice in a row gives 1 again, not 2. A count
// that grew on the repeat would not come back to 0 with a single yes.
TEST_F(MenuSystemTest, DisableIfEqualKeepsCounts) {
  menu.addItem(1, "A", "A", "help", "yes", "S", '.', '.', nullptr);
  menu.addItem(1, "B", "B", "help", "1", "S", '.', '.', nullptr);
  MenuItemBase* b = menu.getMenuListsPtr()->getItemPtr(String("B"), '\0', true);
  EXPECT_TRUE(menu.disableIfEqual("A", "no", "B"));
  menu.set("A", "no");
  EXPECT_EQ(b->getDisableCount(), 1);
  menu.set("A", "yes");
  EXPECT_EQ(b->getDisableCount(), 0);
  menu.set("A", "no");
  menu.set("A", "no");
  EXPECT_EQ(b->getDisableCount(), 1);
  // An unknown name, whether of the tested item or of the one to disable, gives false and an error
  // report that names it.
  EXPECT_FALSE(menu.disableIfEqual("Z", "no", "B"));
  EXPECT_TRUE(
      hasReport(cap, ReportCapture::ERROR, "MenuSystem::disableIfEqual", "Item Z does not exist"));
  EXPECT_FALSE(menu.disableIfEqual("A", "no", "Y"));
  EXPECT_TRUE(
      hasReport(cap, ReportCapture::ERROR, "MenuSystem::disableIfEqual", "Item Y does not exist"));
}

TEST_F(MenuSystemTest, ValidityCallbacksAndValidationStrings) {
  Echo echo;
  menu.addItem(1, "count", "count", "help", "1", "I1", '.', '.', &echo);
  menu.addItem(1, "odd", "odd", "help", "x", "Xfoo", '.', '.', nullptr);
  menutest::feed(menu, "set count = not a number\n");
  EXPECT_TRUE(cap.empty()); // only the first letter is checked, and I accepts anything
  EXPECT_EQ(echo.last, "not a number");
  EXPECT_EQ(out.text(), "MenuCallBack.action returned \"done\"\n");
  menutest::feed(menu, "set odd = y\n");
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuField:: validityCheck",
                        "wrong validity string \"Xfoo\" for menu item \"odd\"."));
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "MenuField:: validityCheck",
                        "answer \"y\" is not valid"));
  // A failed validity check does not reject the answer: "y" is stored all the same.
  EXPECT_STREQ(menu.get("odd").c_str(), "y");
  cap.clear();
  // A multiple answer stands for several values, so there is no single one to pass to the
  // callback; an error is reported instead.
  menutest::feed(menu, "set count = {1 & 2}\n");
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuField::issueCallback",
                        "Multiple answer string =\"{1 & 2}\", cannot perform callback"));

  // The null pointer marks the end of the array. Each name is followed by a slash, so the result
  // also ends with one.
  const char* names[] = {"GAUSS_POINTS", "NODAL_POINTS", nullptr};
  EXPECT_STREQ(validationString(names).c_str(), "S/GAUSS_POINTS/NODAL_POINTS/");
  StringList l;
  l.append("a");
  l.append("b");
  EXPECT_STREQ(validationString(l).c_str(), "S/a/b/");
}

TEST_F(MenuSystemTest, QuestionAndAnswerMode) {
  menu.addItem(1, "alpha", "alpha", "help", "1", "R1", '.', '.', nullptr);
  menu.addSubMenu(1, "sub", "sub", "help", '.');
  menu.addItem(2, "beta", "beta", "help", "b", "S", '.', '.', nullptr);
  // The input source must be chosen before prompt(), which then asks for the items one by one,
  // going down into submenus. An empty line keeps the default, and blanks around a reply are cut
  // off.
  menu.getMenuListsPtr()->setInputSource(IS_QUESTIONS);
  std::istringstream console("\n  two words \n");
  menutext::setIn(&console);
  menu.prompt();
  // The stream is a local variable, so the menu is detached from it as soon as the dialogue is
  // over.
  menutext::setIn(nullptr);
  EXPECT_EQ(out.text(), "\nmenu input> alpha (R1)  [1] : \n answer is \"\" (read default answer)\n"
                        "\nmenu input> beta (S)  [b] : \n answer is \"two words\"");
  EXPECT_STREQ(menu.get("alpha").c_str(), "1");
  EXPECT_STREQ(menu.get("beta").c_str(), "two words");
  // A reply longer than the longest command line is not taken (typed, it is dropped whole and
  // the next line answers).
  out.clear();
  // The first line is one character too long. It is dropped with a report, "2" then answers alpha
  // and "c" answers beta.
  std::istringstream longReply(std::string(MenuInput::maxLineLength + 1, '7') + "\n2\nc\n");
  menutext::setIn(&longReply);
  menu.prompt();
  menutext::setIn(nullptr);
  EXPECT_STREQ(menu.get("alpha").c_str(), "2");
  EXPECT_STREQ(menu.get("beta").c_str(), "c");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text,
            "line 1 is longer than 8998 characters; it is not used (type it again shorter)");
}

// Items defined before forget() drop out of the dialogue, so "set old = 5" has no effect and help
// does not list the item. get can still read its value.
TEST_F(MenuSystemTest, ForgetLimitsTheDialogue) {
  menu.addItem(1, "old", "old", "help", "1", "S", '.', '.', nullptr);
  menu.forget();
  menu.addItem(1, "new", "new", "help", "2", "S", '.', '.', nullptr);
  menutest::feed(menu, "set old = 5\nset new = 6\nhelp\n");
  EXPECT_STREQ(menu.get("old").c_str(), "1"); // not active any more
  EXPECT_STREQ(menu.get("new").c_str(), "6");
  EXPECT_EQ(out.text().find("set old"), std::string::npos);
}

TEST_F(MenuSystemTest, TraverseMenuAnswers) {
  menu.addItem(1, "a", "a", "help", "1", "S", '.', '.', nullptr);
  menu.addSubMenu(1, "sub", "sub", "help", '.');
  menu.addItem(2, "b", "b", "help", "{2 & 3}", "S", '.', '.', nullptr);
  menu.addItem(1, "c", "c", "help", "4", "S", '.', '.', nullptr);
  StringList lines;
  int size = 0;
  PromptBase::traverseMenuAnswers(menu.getFirstItem(), lines, size);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_STREQ(lines(1).c_str(), "c = 4"); // lines come out in reverse order
  EXPECT_STREQ(lines(2).c_str(), "b = {2 & 3}");
  EXPECT_STREQ(lines(3).c_str(), "a = 1");
  // The size is the sum of the line lengths: 5 for "a = 1", 11 for "b = {2 & 3}" and 5 for "c =
  // 4". The submenu itself adds neither a line nor characters.
  EXPECT_EQ(size, 5 + 11 + 5);
}
