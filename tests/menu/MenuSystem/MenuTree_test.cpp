// The ".menutree" dump written at the end of a run and the answer tool started from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MenuTestUtil.h"
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/MenuSystem.h"

using menutest::CommandLine;
using menutest::readFile;
using menutest::TempDir;

namespace {

std::string fixture(const char* name) {
  return qvtest::fixture("menu/MenuSystem/data", name);
}

// Used both for the run that saves its answers and for the one that reads them back, so the two
// trees agree. A change here also changes the dump that is compared with the stored fixture text.
void define(MenuSystem& m) {
  m.addItem(1, "grid file", "gridfile", "the grid", "box.grid", "S", 'g', '.', nullptr);
  m.addItem(1, "theta", "theta", "theta rule", "0.5", "R[0:1]1", '.', 't', nullptr);
  int level = 2;
  MenuSystem::makeSubMenuHeader(m, "linear solver settings", "LinEqSolver_prm", level, 's');
  m.addItem(level, "basic method", "method", "Krylov method", "ConjGrad",
            "S/ConjGrad/GMRES/BiCGStab/", '.', '.', nullptr);
  m.addItem(level, "max iterations", "maxit", "limit", "300", "I[0:1000]1", '.', '.', nullptr);
  int deeper = level + 1;
  MenuSystem::makeSubMenuHeader(m, "stopping criteria", "ConvMonitor", deeper, '.');
  m.addItem(deeper, "tolerance", "tol", "residual limit", "1e-6", "R1", '.', '.', nullptr);
  // Back at level 1 after the nested submenus. The default contains an equals sign, blanks and a
  // comma, which must survive saving and reading back.
  m.addItem(1, "time parameters", "dt", "time stepping", "dt=0.1 t in [0,1]", "S", '.', '.',
            nullptr);
}

// Adds the tools directory in front of PATH while it lives.
class ToolsOnPath {
public:
  // getenv returns null when PATH is not set, and a std::string must not be built from null. The
  // old value is copied because setenv may invalidate the pointer.
  ToolsOnPath() : old_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", (std::string(QV_TOOLS_DIR) + ":" + old_).c_str(), 1);
  }
  ~ToolsOnPath() { setenv("PATH", old_.c_str(), 1); }

private:
  std::string old_;
};

} // namespace

TEST(MenuTree, DumpRecordsAndAnswerScribe) {
  TempDir tmp;
  ToolsOnPath path;
  menutest::MenuOut out;
  ReportCapture cap;
  {
    CommandLine cl({"prog", "--iss", "--saveinput", "saved.i", "--theta", "0.7"});
    // The hot key s opens LinEqSolver_prm. The three "ok" lines leave ConvMonitor, then
    // LinEqSolver_prm, then the top level, which ends the dialogue.
    std::istringstream console("sub s\nsub ConvMonitor\nset tolerance = 1e-8\nok\nok\nok\n");
    menutext::setIn(&console);
    MenuSystem m;
    m.init("Test program", "Tester");
    define(m);
    m.prompt();
    menutext::setIn(nullptr);
    String cmt;
    m.initFromCommandLineArg("--cmt", cmt, "Beeler", "cell model", "S/Beeler/LuoRudy/");
  } // the end of the run writes ".menutree" and starts the answer tool
  EXPECT_EQ(readFile(".menutree"), fixture("menutree.txt"));
  EXPECT_EQ(readFile("saved.i"), fixture("saved.i"));
  EXPECT_TRUE(cap.empty());

  // The saved answers read back give the same tree.
  CommandLine cl({"prog"});
  // Set after the first dump has been checked, so that the second menu neither writes a dump nor
  // starts the tool.
  nomenudump = 1;
  MenuSystem again;
  again.init("Test program", "Tester");
  define(again);
  menutest::feed(again, "file saved.i\n");
  EXPECT_STREQ(again.get("theta").c_str(), "0.7");
  EXPECT_STREQ(again.get("tolerance").c_str(), "1e-8");
  EXPECT_STREQ(again.get("time parameters").c_str(), "dt=0.1 t in [0,1]");
}

TEST(MenuTree, NoDumpWhenSwitchedOffOrEmptyAndDeferredAnswerTool) {
  TempDir tmp;
  // Dumping is switched on here, but a menu with no items and no init leaves no file.
  ReportCapture cap;
  { MenuSystem empty; }
  EXPECT_FALSE(std::filesystem::exists(".menutree"));
  {
    nomenudump = 1;
    CommandLine cl({"prog"});
    MenuSystem m;
    m.init("Test program", "Tester");
    define(m);
  }
  EXPECT_FALSE(std::filesystem::exists(".menutree"));
  nomenudump = 0;
  // With nounix set, the command for the answer tool is written to a file named after the case and
  // is not run.
  nounix = 1;
  {
    CommandLine cl({"prog", "--saveinput", "it's.i"});
    MenuSystem m;
    m.init("Test program", "Tester");
  }
  // The menu has no items, but init looks up the --saveinput option, and that lookup alone makes
  // one record. It shows the default NoSave, not the name given.
  EXPECT_EQ(readFile(".menutree"),
            "\n initFromCommandLineArg:@.@.@.@--saveinput@.@name of file in which menu settings "
            "are saved@S@NoSave@0 \n");
  // The name is quoted for the shell: the quote in "it's.i" closes the quoted text, follows as an
  // escaped quote, and the text is opened again.
  EXPECT_EQ(readFile("DIDIVUTION.unix"), "AnswerScribe > 'it'\\''s.i'\n\n");
  EXPECT_FALSE(std::filesystem::exists("it's.i"));
}
