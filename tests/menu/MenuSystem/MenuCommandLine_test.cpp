// Answers and options given on the program's command line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MenuTestUtil.h"
#include "bt/ReportCapture.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuSystem.h"

using menutest::CommandLine;
using menutest::hasReport;
using menutest::TempDir;

namespace {

void defineSolverItems(MenuSystem& m) {
  m.addItem(1, "theta", "theta", "theta rule", "0.5", "R[0:1]1", '.', 't', nullptr);
  m.addSubMenu(1, "solver", "solver", "solver settings", '.');
  m.addItem(2, "method", "method", "the method", "CG", "S", '.', '.', nullptr);
  m.addItem(2, "max iterations", "max_iter", "limit", "100", "I1", '.', '.', nullptr);
}

struct ArgCase {
  std::vector<std::string> args;
  const char* theta;
  const char* method;
  bool fatal;
  const char* fatalText;
  const char* error = nullptr; // an error reported (the answer is not used)
};

} // namespace

TEST(MenuCommandLine, AnswersFromOptions) {
  const ArgCase cases[] = {
      {{"prog", "--theta", "0.25"}, "0.25", "CG", false, ""},
      {{"prog", "+theta", "0.75"}, "0.75", "CG", false, ""},
      {{"prog", "-t", "1"}, "1", "CG", false, ""},
      {{"prog", "--casename", "heat", "--method", "GMRES", "-x", "y"}, "0.5", "GMRES", false, ""},
      {{"prog", "-other", "1", "--max_iter", "7"}, "0.5", "CG", false, ""},
      {{"prog", "--theta", "--method"}, "--method", "CG", false, ""}, // the value is taken as is
      // An empty value is refused as an empty answer of a case file is.
      {{"prog", "--theta", "", "--method", "GMRES"},
       "0.5",
       "GMRES",
       false,
       "",
       "the command-line option \"--theta\" is given an empty value, and the value of \"theta\" "
       "cannot be empty; it is not used"},
      {{"prog", "-t", " "},
       "0.5",
       "CG",
       false,
       "",
       "the command-line option \"-t\" is given an empty value, and the value of \"theta\" "
       "cannot be empty; it is not used"},
      {{"prog", "-theta", "0.5"},
       "",
       "",
       true,
       "You gave the command line option \"-theta\", but according to the menu,\n"
       "it should read \"--theta\"."},
      {{"prog", "--method"},
       "",
       "",
       true,
       "Missing next argument of command line arg. \"--method\""},
  };
  for (const ArgCase& c : cases) {
    TempDir tmp;
    nomenudump = 1;
    ReportCapture cap;
    MenuSystem m;
    defineSolverItems(m);
    CommandLine cl(c.args);
    if (c.fatal) {
      EXPECT_THROW(m.getMenuListsPtr()->promptCommandLine(), QvException) << c.args[1];
      EXPECT_TRUE(
          hasReport(cap, ReportCapture::FATAL, "MenuLists::promptCommandLine", c.fatalText));
      continue;
    }
    m.getMenuListsPtr()->promptCommandLine();
    EXPECT_STREQ(m.get("theta").c_str(), c.theta) << c.args[1];
    EXPECT_STREQ(m.get("method").c_str(), c.method) << c.args[1];
    if (!c.error) {
      EXPECT_TRUE(cap.empty()) << c.args[1];
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u) << c.args[1];
    EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "MenuLists::promptCommandLine", c.error));
  }
}

TEST(MenuCommandLine, InputFilesAndCommandLineSource) {
  TempDir tmp;
  nomenudump = 1;
  ReportCapture cap;
  menutest::writeFile("case.i", "set theta = 0.1\nsub solver\nset method = SOR\nok\nok\n");
  menutest::writeFile("more.i", "sub solver\nset max iterations = 12\nok\n");
  // Files are read first, then the answers on the command line win.
  CommandLine cl({"prog", "--iscl", "-D", "case.i", "--logfile", "more.i", "--theta", "0.9"});
  MenuSystem m;
  m.init("Test", "TEST");
  defineSolverItems(m);
  m.prompt(); // the command-line source reads no console input
  EXPECT_STREQ(m.get("theta").c_str(), "0.9");
  EXPECT_STREQ(m.get("method").c_str(), "SOR");
  EXPECT_STREQ(m.get("max iterations").c_str(), "12");
  EXPECT_EQ(m.getMenuListsPtr()->getInputSource(), IS_COMMAND_LINE);
  EXPECT_TRUE(cap.empty());

  CommandLine bad({"prog", "--logfile"});
  EXPECT_THROW(m.getMenuListsPtr()->promptCommandLine(), QvException);
}

TEST(MenuCommandLine, InputSourceOptions) {
  struct SourceCase {
    std::vector<std::string> args;
    InputSource source;
  };
  const SourceCase cases[] = {
      {{"prog"}, IS_STREAM},
      {{"prog", "--isq"}, IS_QUESTIONS},
      {{"prog", "+isq", "--iss"}, IS_STREAM},
      {{"prog", "+iscl"}, IS_COMMAND_LINE},
      {{"prog", "--GUI"}, IS_TCLTK},
      {{"prog", "+btmfc"}, IS_MFC},
      {{"prog", "--isg"}, IS_GRAPHICS},
  };
  for (const SourceCase& c : cases) {
    MenuLists l;
    CommandLine cl(c.args);
    l.initCommandLine();
    EXPECT_EQ(l.getInputSource(), c.source);
  }
}

TEST(MenuCommandLine, OptionsReadDirectly) {
  TempDir tmp;
  nomenudump = 1;
  ReportCapture cap;
  CommandLine cl({"prog", "--cmt", "LuoRudy", "--dt", "0.5", "--n", "12", "--flag", "true",
                  "--weird", "is not found", "--last"});
  MenuSystem m;
  String cmt, weird, last;
  double dt = 0;
  int n = 0;
  bool flag = false;
  EXPECT_TRUE(m.initFromCommandLineArg("--cmt", cmt, "Beeler"));
  EXPECT_STREQ(cmt.c_str(), "LuoRudy");
  EXPECT_TRUE(m.initFromCommandLineArg("--dt", dt, 1.0, "time step"));
  EXPECT_DOUBLE_EQ(dt, 0.5);
  EXPECT_TRUE(m.initFromCommandLineArg("--n", n, 3));
  EXPECT_EQ(n, 12);
  EXPECT_TRUE(m.initFromCommandLineArg("--flag", flag, false));
  EXPECT_TRUE(flag);
  EXPECT_FALSE(m.initFromCommandLineArg("--weird", weird, "w"));
  EXPECT_STREQ(weird.c_str(), "w");
  EXPECT_FALSE(m.initFromCommandLineArg("--last", last, "L")); // no value follows it
  EXPECT_STREQ(last.c_str(), "L");
  EXPECT_STREQ(getCommandLineArg("--absent").c_str(),
               "getCommandLineArg: option \"--absent\" was not found");
  std::ostringstream dump;
  m.dumpMenuTree(dump);
  EXPECT_EQ(dump.str(),
            "\n initFromCommandLineArg:@.@.@.@--cmt@.@option --cmt@S@Beeler@0 \n"
            "\n initFromCommandLineArg:@.@.@.@--dt@.@time step@R1@1@0 \n"
            "\n initFromCommandLineArg:@.@.@.@--n@.@option --n@I1@3@0 \n"
            "\n initFromCommandLineArg:@.@.@.@--flag@.@option --flag@S/true/false@false@0 \n"
            "\n initFromCommandLineArg:@.@.@.@--weird@.@option --weird@S@w@0 \n"
            "\n initFromCommandLineArg:@.@.@.@--last@.@option --last@S@L@0 \n");
}

TEST(MenuCommandLine, LaterRevisionOptions) {
  struct LaterCase {
    std::vector<std::string> args;
    InputSource source;
    const char* fatal;
  };
  const LaterCase cases[] = {
      {{"prog", "--batch"}, IS_COMMAND_LINE, ""},
      {{"prog", "--noprompt"}, IS_COMMAND_LINE, ""},
      {{"prog", "--batch", "--menufile"}, IS_STREAM, ""},
      {{"prog", "--prompt"}, IS_STREAM, ""},
      {{"prog", "-iscl"},
       IS_STREAM,
       "Found the reserved option -iscl, but you probably mean --iscl?"},
      {{"prog", "-GUI"}, IS_STREAM, "Found the reserved option -GUI, but you probably mean --GUI?"},
      {{"prog", "+btmfc"}, IS_STREAM, "The old option +btmfc is no longer supported, use --GUI"},
  };
  auto later = std::make_unique<qvtest::LaterRevisionForScope>(true);
  for (const LaterCase& c : cases) {
    ReportCapture cap;
    MenuLists l;
    CommandLine cl(c.args);
    if (*c.fatal) {
      EXPECT_THROW(l.initCommandLine(), QvException);
      EXPECT_TRUE(hasReport(cap, ReportCapture::FATAL, "MenuList::initCommandLine", c.fatal));
    } else {
      l.initCommandLine();
      EXPECT_EQ(l.getInputSource(), c.source) << c.args[1];
    }
  }
  later.reset();
  MenuLists l;
  CommandLine cl({"prog", "--batch", "-GUI"});
  l.initCommandLine();
  EXPECT_EQ(l.getInputSource(), IS_STREAM);
}

namespace {

// A batch run never goes on with default answers: a missing input file given on the command
// line ends the run, while the file command only reports it.
TEST(MenuCommandLine, MissingDefaultFileIsFatal) {
  TempDir tmp;
  nomenudump = 1;
  for (const char* option : {"-D", "--Default", "+Default"}) {
    CommandLine cl({"prog", "--iscl", option, "missing.i"});
    MenuSystem m;
    m.init("Test", "TEST");
    defineSolverItems(m);
    ReportCapture cap;
    EXPECT_THROW(m.getMenuListsPtr()->promptCommandLine(), QvException) << option;
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().location, "Is::createFileOrStringIs");
    EXPECT_EQ(cap.last().text, "could not open file \"missing.i\", maybe it does not exist\nin "
                               "the current directory?\n");
  }
  CommandLine cl({"prog"});
  MenuSystem m;
  m.init("Test", "TEST");
  defineSolverItems(m);
  ReportCapture cap;
  m.getMenuListsPtr()->file("missing.i");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().text, "could not open the input file \"missing.i\"");
}

} // namespace

TEST(MenuCommandLine, OptionsThatNothingReadsAreRefused) {
  // Known: start-up's options (also in their "+" form), the input sources, answer files, the
  // items' own options and keys, options read so far or later in a run, and their values (a
  // negative number among them). Anything else stops the run with one fatal error that names
  // every unknown option, and so does an option that takes a value given without one (the last
  // word, or followed by another option, which its reader would take), and a word that is
  // neither an option nor the value of one (a case file is not read from the command line).
  struct Case {
    std::vector<std::string> args;
    const char* unknown; // empty: accepted
  };
  const std::vector<Case> cases = {
      {{"prog",
        "--casename",
        "heat",
        "--theta",
        "0.3",
        "--max_iter",
        "5",
        "-t",
        "1",
        "--iscl",
        "-D",
        "case.i",
        "--nomenudump",
        "+nographics",
        "--saveinput",
        "x",
        "--FEM::optimize",
        "true",
        "--tolerance",
        "-1e-3",
        "-sparsity_pattern_algorithm",
        "list"},
       ""},
      {{"prog", "--casenme", "s"}, "option \"--casenme\" is"},
      {{"prog", "--theta", "0.5", "--thta", "1", "+bogus"}, "options \"--thta\", \"+bogus\" are"},
      {{"prog", "-q"}, "option \"-q\" is"},
      // (only an option that takes a value is advised to write it as the next word)
      {{"prog", "--nounix=1"}, "option \"--nounix=1\" is"},
      {{"prog", "--theta"}, "option \"--theta\" is given without its value"},
      {{"prog", "--casename", "--theta", "0.5"},
       "option \"--casename\" is given without its value"},
      {{"prog", "--bogus", "--casename"},
       "option \"--bogus\" is not known, and the command-line option \"--casename\" is given "
       "without its value"},
      {{"prog", "--verbose", "--casedir"},
       "options \"--verbose\", \"--casedir\" are given without their value"},
      {{"prog", "--theta", "0.5", "case.i", "-1"},
       "words \"case.i\", \"-1\" are no options (the answers are read from standard input: < "
       "case.i)"},
      {{"prog", "case.i", "--casenme", "s"},
       "option \"--casenme\" is not known, and the command-line word \"case.i\" is no option "
       "(the answers are read from standard input: < case.i)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    TempDir tmp;
    nomenudump = 1;
    ReportCapture cap;
    CommandLine cl(c.args);
    MenuSystem m;
    m.init("Test", "TEST");
    defineSolverItems(m);
    if (*c.unknown == '\0') {
      m.refuseUnknownOptions();
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      continue;
    }
    EXPECT_THROW(m.refuseUnknownOptions(), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    const std::string problem =
        std::string(c.unknown) +
        (std::string(c.unknown).find(" value") == std::string::npos &&
                 std::string(c.unknown).find(" no option") == std::string::npos
             ? " not known"
             : "");
    EXPECT_TRUE(hasReport(cap, ReportCapture::FATAL, "MenuSystem::refuseUnknownOptions",
                          "the command-line " + problem +
                              "; the run is stopped before its work.\nThe options "
                              "are: --casename, --casedir, "));
  }
}

TEST(MenuCommandLine, AProgramOptionIsNotGivenTheNextOptionWordAsItsValue) {
  // "--cmt --nomenudump": the program's own option keeps its default, and the check of the
  // command line names it as given without its value; a signed number is a value.
  TempDir tmp;
  nomenudump = 1;
  ReportCapture cap;
  CommandLine cl({"prog", "--cmt", "--nomenudump", "--shift", "-1.5"});
  MenuSystem m;
  m.init("Test", "TEST");
  String model;
  EXPECT_FALSE(m.initFromCommandLineArg("--cmt", model, "Beeler"));
  EXPECT_EQ(std::string(model.c_str()), "Beeler");
  double shift = 0;
  EXPECT_TRUE(m.initFromCommandLineArg("--shift", shift, 0.0));
  EXPECT_EQ(shift, -1.5);
  defineSolverItems(m);
  EXPECT_THROW(m.refuseUnknownOptions(), QvException);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::FATAL, "MenuSystem::refuseUnknownOptions",
                        "the command-line option \"--cmt\" is given without its value"));
}

TEST(MenuCommandLine, AnswerErrorsOfACaseFileStopTheRun) {
  // Errors since the given count stop the run when the answers were not typed at a terminal
  // (where reports are captured, the stop throws); without errors nothing happens.
  TempDir tmp;
  nomenudump = 1;
  menutest::MenuOut out;
  ReportCapture cap;
  CommandLine cl({"prog", "--iscl", "--theta", "0.2"});
  MenuSystem m;
  m.init("Test", "TEST");
  defineSolverItems(m);
  const int before = errorCount();
  m.prompt();
  EXPECT_FALSE(m.answersTypedAtTerminal());
  m.stopOnAnswerErrors(before);
  errorFP("test", "an answer error");
  EXPECT_THROW(m.stopOnAnswerErrors(before), QvException);
  EXPECT_EQ(out.text(), "\nThe menu answers had 1 error (reported above); the run is stopped "
                        "before its work.\n");
  // Counted by the caller: answer errors and refused values (reported by it) together.
  out.clear();
  m.stopOnAnswerErrors(0, 0);
  EXPECT_THROW(m.stopOnAnswerErrors(1, 2), QvException);
  EXPECT_EQ(out.text(), "\nThe menu answers had 3 errors (reported above); the run is stopped "
                        "before its work.\n");
}

// An option that several items share answers none of them: which one the user means is not
// known. The run stops with one report that names every such option with its items and their
// submenus. An option of one item still answers it; items that share their name as well as
// their option are one item to the program (it reads the first the name finds), and that one
// takes the answer. "-." (the key of items without one) names no item.
TEST(MenuCommandLine, OptionSharedByItemsIsRefused) {
  const auto defineShared = [](MenuSystem& m) {
    m.addItem(1, "gridfile", "gridfile", "the grid", "a.grid", "S", '.', '.', nullptr);
    m.addSubMenu(1, "solver", "solver", "solver settings", '.');
    m.addItem(2, "max iterations", "maxit", "limit", "300", "I1", '.', 'm', nullptr);
    m.addItem(2, "relaxation", "relax", "factor", "1.0", "R1", '.', '.', nullptr);
    m.addSubMenu(1, "smoother", "smoother", "smoother settings", '.');
    m.addItem(2, "smoother max iterations", "maxit", "limit", "1", "I1", '.', 'm', nullptr);
    m.addSubMenu(2, "grid", "grid", "the smoother's grid", '.');
    m.addItem(3, "gridfile", "gridfile", "the grid", "b.grid", "S", '.', '.', nullptr);
  };
  const std::string maxit =
      "the command-line option \"%s\" is the option of 2 items: \"max iterations\" (in sub "
      "solver) and \"smoother max iterations\" (in sub smoother); it does not tell which one it "
      "answers. Give the answer in a case (--Default FILE, or standard input) as \"set NAME = "
      "ANSWER\" in the item's submenu";
  const auto refused = [&](const char* word) {
    std::string t = maxit;
    return t.replace(t.find("%s"), 2, word);
  };
  const struct {
    std::vector<std::string> args;
    const char* relaxation;
    const char* gridfile; // the one the name finds
    std::string refusal;  // empty: taken
  } cases[] = {
      {{"prog", "--relax", "1.5"}, "1.5", "a.grid", ""},
      {{"prog", "--gridfile", "c.grid", "-.", "x"}, "1.0", "c.grid", ""},
      {{"prog", "--maxit", "1", "--relax", "1.5"}, "", "", refused("--maxit")},
      {{"prog", "-m", "1"}, "", "", refused("-m")},
      {{"prog", "+maxit", "1", "--relax", "1.5", "-m", "2"},
       "",
       "",
       refused("+maxit") + ";\n" + refused("-m")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    TempDir tmp;
    nomenudump = 1;
    ReportCapture cap;
    MenuSystem m;
    defineShared(m);
    CommandLine cl(c.args);
    if (c.refusal.empty()) {
      m.getMenuListsPtr()->promptCommandLine();
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_STREQ(m.get("relaxation").c_str(), c.relaxation);
      EXPECT_STREQ(m.get("gridfile").c_str(), c.gridfile);
      m.promptStream(Is(String("sub smoother\nsub grid\nset gridfile = d.grid\n")));
      EXPECT_STREQ(m.get("gridfile").c_str(), c.gridfile); // the other item of the name is apart
      continue;
    }
    EXPECT_THROW(m.getMenuListsPtr()->promptCommandLine(), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().location, "MenuLists::promptCommandLine");
    EXPECT_EQ(cap.last().text, c.refusal + "; the run is stopped before its work");
    EXPECT_STREQ(m.get("max iterations").c_str(), "300");
    EXPECT_STREQ(m.get("smoother max iterations").c_str(), "1");
  }
}
