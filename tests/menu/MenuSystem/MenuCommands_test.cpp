// The command language of a menu level: dispatch, files, comments, the log.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <streambuf>
#include <string>

#include "MenuTestUtil.h"
#include "bt/AddressChecked.h"
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/MenuSystem.h"

using menutest::feed;
using menutest::hasReport;
using menutest::readFile;
using menutest::TempDir;
using menutest::writeFile;

namespace {

class MenuCommands : public ::testing::Test {
protected:
  void SetUp() override {
    nomenudump = 1;
    menu.addItem(1, "alpha", "alpha", "first item", "1", "R1", 'a', '.', nullptr);
    menu.addItem(1, "beta", "beta", "second item", "2", "S/two/three/", '.', '.', nullptr);
    menu.addItem(1, "gamma", "gamma", "third item", "3", "I1", '.', '.', nullptr);
    menu.addSubMenu(1, "solver", "solver", "solver settings", 's');
    menu.addItem(2, "method", "method", "the method", "CG", "S", '.', '.', nullptr);
    menu.addSubMenu(1, "output", "output", "output settings", '.');
    menu.addItem(2, "format", "format", "the format", "ascii", "S", '.', '.', nullptr);
  }
  std::string get(const char* name) { return menu.get(name).c_str(); }

  TempDir tmp;
  menutest::MenuOut out;
  ReportCapture cap;
  MenuSystem menu;
};

} // namespace

TEST_F(MenuCommands, HelpForms) {
  feed(menu, "help\n");
  const std::string help = out.text();
  EXPECT_EQ(help, qvtest::fixture("menu/MenuSystem/data", "help.txt"));
  for (const char* w : {"h", "he", "hel", "?"}) {
    out.clear();
    feed(menu, std::string(w) + "\n");
    EXPECT_EQ(out.text(), help) << w;
  }
  out.clear();
  feed(menu, "helpme\n"); // no command: in a file, an answer error
  EXPECT_EQ(out.text(), "");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "the line \"helpme\" is no command of the menu"));
  cap.clear();
  feed(menu, "help alpha\n");
  EXPECT_EQ(out.text(), "\n menu item:           alpha"
                        "\n example:             set alpha = 1"
                        "\n command line option: alpha"
                        "\n hot key:             set a"
                        "\n description:         first item"
                        "\n valid answer:        real number");
  out.clear();
  feed(menu, "help beta\nhelp solver\n");
  EXPECT_EQ(out.text(), "\n menu item:           beta"
                        "\n example:             set beta = 2"
                        "\n command line option: beta"
                        "\n description:         second item"
                        "\n valid answer:        String, alternatives: /two/three/\n"
                        "\n command:       sub solver"
                        "\n hot key:       sub s"
                        "\n info:          solver settings");
  feed(menu, "help nosuch\n");
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "MenuLists::help",
                        "Command \"nosuch\" was not found"));
}

TEST_F(MenuCommands, SetCommentsHotKeysAndEnd) {
  feed(menu, "set alpha = 7 ! a comment after the answer\n"
             "! a whole line of comment\n"
             "set a = 8\n"
             "set beta=three\n"
             "unknownword whatever\n"
             "set nosuch = 1\n"
             "x\n"
             "set gamma = 99\n");
  EXPECT_EQ(get("alpha"), "8");
  EXPECT_EQ(get("beta"), "three");
  EXPECT_EQ(get("gamma"), "3"); // after "x" nothing more is read
  // In a file a word that is no command, an item that no menu has and the lines left after the
  // end are answer errors.
  ASSERT_EQ(cap.reports().size(), 3u);
  EXPECT_TRUE(
      hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                "the line \"unknownword whatever\" is no command of the menu (set, sub, ok, "
                "file, help, log, continue, quit); it is not used"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "the answer \"set nosuch = 1\" names an item that no menu has; it is not "
                        "used"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::refuseUnreadLines",
                        "the reading of the menu's answers ended at line 7 (\"x\"), but a line "
                        "after it is not read (line 8: \"set gamma = 99\")"));
}

TEST_F(MenuCommands, AnswersOfAFileThatTheirLevelDoesNotHaveAreErrors) {
  // An item or a submenu that the level does not have is an error, at every level of the file:
  // one of another level names where it is.
  writeFile("answers.i", "sub solver\n"
                         "  set alpha = 99\n"
                         "  set methd = GMRES\n"
                         "  sub nosub\n"
                         "ok\n"
                         "set format = binary\n"
                         "sub outptu\n");
  feed(menu, "file answers.i\n");
  ASSERT_EQ(cap.reports().size(), 5u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "the answer \"set alpha = 99\" is read in sub solver, but the item "
                        "\"alpha\" is in the top level; it is not used"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "the answer \"set format = binary\" is read in the top level, but the item "
                        "\"format\" is in sub output; it is not used"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "the answer \"set methd = GMRES\" names an item that no menu has"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "submenu \"nosub\" was not found"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "submenu \"outptu\" was not found"));
  EXPECT_EQ(get("alpha"), "1");
  EXPECT_EQ(get("format"), "ascii");
}

// Typed at a terminal, "set" without "=" gives the item its default answer (the last one given);
// from a file it is an answer error and changes nothing.
TEST_F(MenuCommands, SetWithoutEqualsGivesTheDefaultWhenTyped) {
  std::istringstream typed("set alpha = 5\nset alpha = {1 & 2}\nset alpha\nok\n");
  MenuStreamInput console(typed, true);
  menu.promptStream(console);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "MenuLists::promptStream",
                        "Expected '=' in the command, cannot find answer"));
  MenuItemBase* alpha = menu.getMenuListsPtr()->getItemPtr(String("alpha"), '\0', false);
  EXPECT_STREQ(alpha->getDefaultAnswer().c_str(), "{1 & 2}");
  cap.clear();
  feed(menu, "set alpha = 6\nset alpha\n");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "the answer \"set alpha\" has no \"=\" between the item and its answer; it "
                        "is not used"));
  EXPECT_EQ(get("alpha"), "6");
}

TEST_F(MenuCommands, ContinueEndsOnlyTopDialogues) {
  writeFile("cmds.i",
            "set alpha = 10\n"
            "continue\n" // the file's own level is not a top dialogue: goes on
            "set beta = 20\n"
            "sub solver\n"
            "set method = GMRES\n"
            "continue\n" // ends the submenu's dialogue
            "set gamma = 30\n"
            "ok\n"
            "set alpha = 40\n");
  feed(menu, "file cmds.i\nset beta = 50\nc\nset gamma = 60\n");
  EXPECT_EQ(get("alpha"), "10");
  EXPECT_EQ(get("beta"), "50");
  EXPECT_EQ(get("gamma"), "30");
  EXPECT_EQ(get("method"), "GMRES");
  // The answers after the end of the file's reading and of the dialogue are not used: errors.
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::refuseUnreadLines",
                        "the reading of the input file \"cmds.i\" ended at line 8 (\"ok\"), but a "
                        "line after it is not read (line 9: \"set alpha = 40\")"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::refuseUnreadLines",
                        "the reading of the menu's answers ended at line 3 (\"c\"), but a line "
                        "after it is not read (line 4: \"set gamma = 60\")"));
}

TEST_F(MenuCommands, NestedSubmenusInFiles) {
  writeFile("nested.i",
            "sub solver\n"
            "  set method = BiCGStab\n"
            "  set alpha = 99\n" // not on this level: not used, an error
            "ok\n"
            "sub output\n"
            "  set format = binary\n"
            "ok\n"
            "set alpha = 3.5\n"
            "ok\n");
  feed(menu, "f nested.i\nok\n");
  EXPECT_EQ(get("method"), "BiCGStab");
  EXPECT_EQ(get("format"), "binary");
  EXPECT_EQ(get("alpha"), "3.5");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "the answer \"set alpha = 99\" is read in sub solver"));
}

TEST_F(MenuCommands, EndOfInputEndsEveryOpenLevel) {
  feed(menu, "sub solver\nset method = Jacobi\n"); // no "ok" at all
  EXPECT_EQ(get("method"), "Jacobi");
  feed(menu, "sub s\nset method = SOR\nok\nset alpha = 4\n");
  EXPECT_EQ(get("method"), "SOR");
  EXPECT_EQ(get("alpha"), "4");
}

TEST_F(MenuCommands, SubWithoutNameEndsTheLevel) {
  std::istringstream typed("sub\nset alpha = 77\n");
  MenuStreamInput console(typed, true);
  menu.promptStream(console);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "MenuLists::promptStream",
                        "You wrote \"sub\", but where is the submenu name?"));
  EXPECT_EQ(get("alpha"), "1");
  // From a file: an error, and so are the lines left after it.
  cap.clear();
  feed(menu, "sub\nset alpha = 77\n");
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "the line \"sub\" names no submenu; it ends the level it is read in (the "
                        "top level)"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::refuseUnreadLines",
                        "the reading of the menu's answers ended at line 1 (\"sub\"), but a line "
                        "after it is not read (line 2: \"set alpha = 77\")"));
  EXPECT_EQ(get("alpha"), "1");
}

// Answers from a file or a pipe: every line that is not used is one answer error, and the answers
// the reading does use are still taken; typed at a terminal, the same lines keep the dialogue's
// quiet or its warnings.
TEST_F(MenuCommands, LinesThatAreNotUsedAreAnswerErrors) {
  writeFile("other.i", "sub output\nset method = GMRES\nok\n");
  // (an item whose value is empty: an empty answer leaves it so)
  menu.addItem(1, "remark", "remark", "a remark", "", "S", '.', '.', nullptr);
  const struct {
    const char* label;
    std::string commands;
    const char* location;
    std::string error;     // empty: no report
    bool typedToo = false; // the same error when typed (a line of a file; a line not read)
  } cases[] = {
      {"an item of the level above", "sub solver\nset alpha = 5\nok\nset gamma = 4\n",
       "MenuLists::promptStream",
       "the answer \"set alpha = 5\" is read in sub solver, but the item \"alpha\" is in the top "
       "level; it is not used"},
      {"an item of a submenu", "set method = GMRES\nset gamma = 4\n", "MenuLists::promptStream",
       "the answer \"set method = GMRES\" is read in the top level, but the item \"method\" is in "
       "sub solver; it is not used"},
      {"an item of another submenu, by the file command", "file other.i\nset gamma = 4\n",
       "MenuLists::promptStream",
       "the answer \"set method = GMRES\" is read in sub output, but the item \"method\" is in "
       "sub solver; it is not used",
       true},
      {"a submenu of the level above", "sub output\nsub solver\nok\nset gamma = 4\n",
       "MenuLists::promptStream",
       "submenu \"solver\" was not found in sub output (it is in the top level)"},
      {"a cut line", "set gamma = 4\nset beta thr\n", "MenuLists::promptStream",
       "the answer \"set beta thr\" has no \"=\" between the item and its answer; it is not used"},
      {"set alone", "set gamma = 4\nset\n", "MenuLists::promptStream",
       "the answer \"set\" has no \"=\" between the item and its answer; it is not used"},
      {"no item name", "set gamma = 4\nset = 2\n", "MenuLists::promptStream",
       "the answer \"set = 2\" names an item that no menu has; it is not used"},
      {"a word cut short", "se alpha = 5\nset gamma = 4\n", "MenuLists::promptStream",
       "the line \"se alpha = 5\" is no command of the menu (set, sub, ok, file, help, log, "
       "continue, quit); it is not used"},
      {"file without a name", "file\nset gamma = 4\n", "MenuLists::promptStream",
       "the line \"file\" names no input file; nothing is read"},
      {"an ok too many", "set gamma = 4\nok\n\n! the rest\nset alpha = 5\nsub solver\nok\n",
       "MenuLists::refuseUnreadLines",
       "the reading of the menu's answers ended at line 2 (\"ok\"), but 2 lines after it are not "
       "read (the first at line 5: \"set alpha = 5\")"},
      {"a NUL character", std::string("set gamma = 4\nset alpha = 5\0 6\n", 31),
       "MenuInput::getline", "line 2 holds a NUL character (at column 14); it is skipped", true},
      {"an empty answer", "set gamma = 4\nset alpha =\n", "MenuLists::promptStream",
       "the answer \"set alpha =\" gives no value, and the value of \"alpha\" cannot be empty; "
       "it is not used"},
      {"an empty answer to an item whose value is empty", "set gamma = 4\nset remark =\n", "", ""},
      // So is an empty alternative of a multiple answer, and one whose brace is not closed.
      {"an empty alternative", "set gamma = 4\nset alpha = {5 & }\n", "MenuAnswer::expand",
       "the multiple answer \"{5 & }\" of \"alpha\" holds an empty alternative (alternative 2 of "
       "the group \"{5 & }\"), and an answer cannot be empty; it is not used",
       true},
      {"an empty first alternative", "set gamma = 4\nset alpha = { & 5}\n", "MenuAnswer::expand",
       "the multiple answer \"{ & 5}\" of \"alpha\" holds an empty alternative (alternative 1 of "
       "the group \"{ & 5}\"), and an answer cannot be empty; it is not used",
       true},
      {"a brace not closed", "set gamma = 4\nset alpha = {5 & 6\n", "MenuAnswer::expand",
       "the multiple answer \"{5 & 6\" of \"alpha\" opens a brace group '{' that no '}' closes; "
       "it is not used",
       true},
      {"a byte-order mark before the first line", "\xEF\xBB\xBFset gamma = 4\n", "", ""},
      {"a byte-order mark after the first line", "set gamma = 4\n\xEF\xBB\xBFok\n",
       "MenuLists::promptStream",
       "the line \"<U+FEFF>ok\" is no command of the menu (set, sub, ok, file, help, log, "
       "continue, quit); it is not used"},
      {"a minus sign outside ASCII", "set gamma = 4\n\xe2\x88\x92 set alpha = 5\n",
       "MenuLists::promptStream",
       "the line \"<U+2212> set alpha = 5\" is no command of the menu (set, sub, ok, file, help, "
       "log, continue, quit); it is not used"},
      {"only ends, comments and blank lines after the end",
       "set gamma = 4\nok\n\n! the rest\nok \nx\ncontinue\n", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const bool typed : {false, true}) {
      cap.clear();
      menu.set("alpha", "1");
      menu.set("gamma", "3");
      menu.set("method", "CG");
      std::istringstream is(c.commands);
      MenuStreamInput in(is, typed);
      menu.promptStream(in);
      if (typed && !c.typedToo) { // the interactive dialogue's own reports only
        for (const auto& r : cap.reports())
          EXPECT_TRUE(r.kind == ReportCapture::WARNING ||
                      r.text == "submenu \"solver\" was not found")
              << r.text;
        continue;
      }
      EXPECT_EQ(get("alpha"), "1");
      EXPECT_EQ(get("method"), "CG");
      EXPECT_EQ(get("gamma"), "4"); // the answers read are taken
      if (c.error.empty()) {
        EXPECT_TRUE(cap.empty());
        continue;
      }
      ASSERT_EQ(cap.reports().size(), 1u);
      EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
      EXPECT_EQ(cap.last().location, c.location);
      EXPECT_EQ(cap.last().text, c.error);
    }
  }
}

TEST_F(MenuCommands, InteractiveDialogueReportsUnknownNames) {
  std::istringstream is("set nosuch = 1\nsub nosub\nset alpha = 2\nok\n");
  MenuStreamInput console(is, true);
  menu.getMenuListsPtr()->setDescription("Test menu", "TEST");
  menu.promptStream(console);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "MenuLists::promptStream",
                        "Command \"nosuch\" (given as input to the program) was not found."));
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptStream",
                        "submenu \"nosub\" was not found"));
  EXPECT_EQ(out.text(), "\nTEST > \nTEST > \nTEST > \nTEST > \n\n");
  EXPECT_EQ(get("alpha"), "2");
}

TEST_F(MenuCommands, LogRecordsTheCommands) {
  feed(menu, "log my.log\n"
             "set alpha = 6\n"
             "sub solver\n"
             "set method = CG ! comment\n"
             "ok\n"
             "lo\n");
  EXPECT_EQ(out.text(), "\n write all commands to logfile: \"my.log\"\n logfile closed. ");
  EXPECT_EQ(readFile("my.log"), "\nset alpha = 6\nsub solver\nset method = CG\nok \nok\n");
  // The log reads back as an input file.
  feed(menu, "set alpha = 0\nfile my.log\n");
  EXPECT_EQ(get("alpha"), "6");
  out.clear();
  feed(menu, "l\nset beta = x\nl\n");
  EXPECT_EQ(readFile("logfile.txt"), "\nset beta = x\nok\n");
  // A log that cannot be written is reported when it is closed.
  ReportCapture cap;
  feed(menu, "log /dev/full\nset beta = y\nlog\n");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::log",
                        "could not write the log file \"/dev/full\" whole"));
}

// A file that includes itself, directly or through another file, is read once.
TEST_F(MenuCommands, FileIncludingItselfIsNotReadAgain) {
  writeFile("self.i", "set gamma = 5\nfile self.i\nset alpha = 7\n");
  writeFile("a.i", "file b.i\nset beta = three\n");
  writeFile("b.i", "set gamma = 8\nfile a.i\n");
  const struct {
    const char* commands;
    const char* gamma;
    const char* again;
  } cases[] = {{"file self.i\n", "5", "self.i"}, {"file a.i\n", "8", "a.i"}};
  for (const auto& c : cases) {
    cap.clear();
    feed(menu, c.commands);
    EXPECT_EQ(get("gamma"), c.gamma);
    ASSERT_EQ(cap.reports().size(), 1u) << c.commands;
    EXPECT_EQ(cap.last().location, "MenuLists::file");
    EXPECT_EQ(cap.last().text, std::string("the input file \"") + c.again +
                                   "\" is already being read; not read again");
  }
  EXPECT_EQ(get("alpha"), "7");
  EXPECT_EQ(get("beta"), "three");
}

// A line is read up to the longest command line (8998 characters, and a carriage return before
// the line break) and no further: a longer one is reported, and the input it is in is not read
// on (its tail never runs as a command of its own, and an input without an end is not read
// forever); an input file ends there, and the input that named it goes on. Typed at a terminal,
// only the long line is dropped.
TEST_F(MenuCommands, LineLongerThanTheLongestEndsTheReading) {
  menu.addItem(1, "label", "label", "a text", "none", "S", '.', '.', nullptr);
  const auto line = [](std::size_t length) {
    return "set label = " + std::string(length - 12, 'x');
  };
  const std::string longest = line(MenuInput::maxLineLength);
  const std::string tooLong = line(MenuInput::maxLineLength + 1);
  writeFile("long.i", "set alpha = 5\n" + tooLong + "\nset alpha = 6\n");
  const struct {
    const char* label;
    std::string commands;
    bool typed;
    const char* labelAnswer; // null: the longest line's answer
    const char* alpha;
    const char* gamma;
    std::string error; // empty: no report
  } cases[] = {
      {"the longest line", longest + "\nset gamma = 4\n", false, nullptr, "1", "4", ""},
      {"the longest line and a carriage return", longest + "\r\nset gamma = 4\n", false, nullptr,
       "1", "4", ""},
      {"one character more", tooLong + "\nset gamma = 4\n", false, "none", "1", "3",
       "line 1 is longer than 8998 characters; it and the rest of the input are not read"},
      {"a line without an end", "set gamma = 4\n" + tooLong + tooLong, false, "none", "1", "4",
       "line 2 is longer than 8998 characters; it and the rest of the input are not read"},
      {"in an input file", "file long.i\nset gamma = 4\n", false, "none", "5", "4",
       "line 2 is longer than 8998 characters; it and the rest of the input are not read"},
      {"typed", tooLong + tooLong + "\nset gamma = 4\n", true, "none", "1", "4",
       "line 1 is longer than 8998 characters; it is not used (type it again shorter)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    cap.clear();
    menu.set("label", "none");
    menu.set("alpha", "1");
    menu.set("gamma", "3");
    std::istringstream is(c.commands);
    MenuStreamInput in(is, c.typed);
    menu.promptStream(in);
    EXPECT_EQ(get("label"), c.labelAnswer ? c.labelAnswer : longest.substr(12));
    EXPECT_EQ(get("alpha"), c.alpha);
    EXPECT_EQ(get("gamma"), c.gamma);
    if (c.error.empty()) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u) << cap.last().text;
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "MenuInput::getline");
    EXPECT_EQ(cap.last().text, c.error);
  }
}

namespace {
// An input that never ends: the same character (a letter, or NUL as /dev/zero gives) again and
// again, without a line break; counts what it gave.
class Endless : public std::streambuf {
public:
  explicit Endless(char c) { block_.fill(c); }
  std::size_t given = 0;

protected:
  int_type underflow() override {
    given += block_.size();
    setg(block_.data(), block_.data(), block_.data() + block_.size());
    return traits_type::to_int_type(block_[0]);
  }

private:
  std::array<char, 4096> block_{};
};
} // namespace

// An endless input is refused at its first line, in bounded memory: run in a child process with
// an address-space limit a little above what it holds. (The sanitizers' shadow memory does not
// run under an address-space limit.)
TEST_F(MenuCommands, EndlessInputIsRefusedInBoundedMemory) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  for (const char c : {'x', '\0'}) {
    const qvtest::ChildOutcome child = qvtest::inChild([&] {
      qvtest::limitAddressSpace(qvtest::mappedBytes() + (16 << 20));
      Endless endless(c);
      std::istream is(&endless);
      MenuStreamInput in(is, false);
      menu.promptStream(in);
      std::string out;
      for (const auto& r : cap.reports())
        out += r.location + ": " + r.text + "\n";
      return out + "given " + std::to_string(endless.given) + "\n";
    });
    ASSERT_TRUE(child.exited) << "the child ended by signal " << child.status;
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.out, "MenuInput::getline: line 1 is longer than 8998 characters; it and the "
                         "rest of the input are not read\ngiven 12288\n");
  }
#endif
}

// "quit" in answers from a file or a pipe is an answer error that stops the run before its work
// (where reports are captured, the stop throws); nothing after it is read. At a terminal it asks,
// and only a reply beginning with "y" ends the program.
TEST_F(MenuCommands, QuitInAFileOrPipeIsAnAnswerError) {
  writeFile("q.i", "set gamma = 4\nquit\nset alpha = 5\n");
  const struct {
    const char* label;
    std::string commands;
    const char* gamma;
    int line;
  } cases[] = {
      {"the last line", "set gamma = 4\nquit\n", "4", 2},
      {"before more answers", "quit\nset gamma = 4\n", "3", 1},
      {"a reply after it", "set gamma = 4\nq\ny\n", "4", 2},
      {"in an input file", "file q.i\nset alpha = 6\n", "4", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    cap.clear();
    out.clear();
    menu.set("alpha", "1");
    menu.set("gamma", "3");
    std::istringstream is(c.commands);
    MenuStreamInput in(is, false);
    EXPECT_THROW(menu.promptStream(in), QvException);
    EXPECT_EQ(get("gamma"), c.gamma);
    EXPECT_EQ(get("alpha"), "1");
    EXPECT_EQ(out.text(), "");
    ASSERT_EQ(cap.reports().size(), 1u) << cap.last().text;
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "MenuLists::quit");
    EXPECT_EQ(cap.last().text, "\"quit\" at line " + std::to_string(c.line) +
                                   " of answers that are not typed at a terminal (a case file "
                                   "or a pipe) is an answer error; the run is stopped before its "
                                   "work");
  }
  // At a terminal (a stream given as the console stands for one).
  const std::string question =
      "\n\n WARNING - all data will be deleted \n really want to exit program ? (y/n) ";
  cap.clear();
  out.clear();
  std::istringstream no("quit\nn\nset gamma = 4\nq\n\nok\n");
  MenuStreamInput console(no, true);
  menu.getMenuListsPtr()->setDescription("Test menu", "TEST");
  menu.promptStream(console);
  EXPECT_TRUE(cap.empty()) << cap.last().text;
  EXPECT_EQ(get("gamma"), "4");
  EXPECT_EQ(out.text(), "\nTEST > " + question + "\nTEST > \nTEST > " + question + "\nTEST > \n\n");
  const qvtest::ChildOutcome child = qvtest::inChild([&] {
    std::istringstream yes("set gamma = 5\nquit\nyes\nset gamma = 6\n");
    MenuStreamInput typed(yes, true);
    menu.promptStream(typed);
    return std::string("not ended");
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 1);
  EXPECT_EQ(child.out, "");
}

// The forms on the library's streams do what the standard-stream forms do.
TEST_F(MenuCommands, LibraryStreamForms) {
  menu.promptStream(Is(String("set alpha = 4.5\nsub solver\nset method = SOR\nok\n")));
  EXPECT_EQ(get("alpha"), "4.5");
  EXPECT_EQ(get("method"), "SOR");
  MenuLists& top = *menu.getMenuListsPtr();
  top.promptStream(Is(String("set gamma = 9\n")), false);
  EXPECT_EQ(get("gamma"), "9");
  EXPECT_FALSE(MenuLists::check_Is_cin(Is(String("x"))));
  EXPECT_TRUE(MenuLists::check_Is_cin(s_i));
  std::ostringstream direct;
  top.printCommandList(direct, true);
  EXPECT_EQ(qvtest::written([&](Os& os) { top.printCommandList(os, true); }), direct.str());
  MenuItemBase* alpha = top.getItemPtr(String("alpha"), '\0', false);
  ASSERT_NE(alpha, nullptr);
  std::ostringstream help, awk;
  alpha->helpCommand(help);
  alpha->print4awk(awk);
  EXPECT_EQ(qvtest::written([&](Os& os) { alpha->helpCommand(os); }), help.str());
  EXPECT_EQ(qvtest::written([&](Os& os) { alpha->print4awk(os); }), awk.str());
}
