// Search of menu nodes by name, hot key and command-line option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestUtil.h"
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/MenuOptionItems.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/MenuText.h"

using menutest::TempDir;

namespace {

// Top level: "time step", "theta" {k}, "tolerance", submenus "grid" (with "grid file",
// "tolerance") and "results" (with "result file", sub "deep" with "deep item").
void defineMain(MenuSystem& m) {
  m.addItem(1, "time step", "dt", "help", "0.1", "R1", '.', '.', nullptr);
  m.addItem(1, "theta", "theta", "help", "0.5", "R[0:1]1", 'k', 't', nullptr);
  m.addItem(1, "tolerance", "tol", "help", "1e-6", "R1", '.', '.', nullptr);
  m.addSubMenu(1, "grid", "grid", "grid menu", 'g');
  m.addItem(2, "grid file", "gridfile", "help", "box.grid", "S", '.', '.', nullptr);
  m.addItem(2, "tolerance", "gtol", "help", "1e-3", "R1", '.', '.', nullptr);
  m.addSubMenu(1, "results", "results", "results menu", '.');
  m.addItem(2, "result file", "resfile", "help", "res", "S", '.', 'r', nullptr);
  m.addSubMenu(2, "deep", "deep", "deep menu", '.');
  m.addItem(3, "deep item", "deep", "help", "1", "I1", '.', '.', nullptr);
}

// Top level: "kappa", "theta" {k}, "time step", "step size".
void defineAmbiguous(MenuSystem& m) {
  m.addItem(1, "kappa", "kappa", "help", "1", "R1", '.', '.', nullptr);
  m.addItem(1, "theta", "theta", "help", "0.5", "R1", 'k', '.', nullptr);
  m.addItem(1, "time step", "dt", "help", "0.1", "R1", '.', '.', nullptr);
  m.addItem(1, "step size", "ds", "help", "0.2", "R1", '.', '.', nullptr);
}

struct SearchCase {
  void (*define)(MenuSystem&);
  const char* cmd;
  char key;
  bool descend;
  const char* found;   // name of the node found, "" for none
  const char* warning; // location of the expected warning, "" for none
  const char* printed; // text expected on standard output
};

// Top level: "RILU relaxation parameter", "(S)SOR relaxation parameter", submenu "solver" with
// "relaxation parameter": a complete name that is also part of longer names elsewhere.
void defineNested(MenuSystem& m) {
  m.addItem(1, "RILU relaxation parameter", "relax_RILU", "help", "0.0", "R1", '.', '.', nullptr);
  m.addItem(1, "(S)SOR relaxation parameter", "relax_SSOR", "help", "1.0", "R1", '.', '.', nullptr);
  m.addSubMenu(1, "solver", "solver", "solver menu", '.');
  m.addItem(2, "relaxation parameter", "relax", "help", "1.2", "R1", '.', '.', nullptr);
}

} // namespace

TEST(MenuSearch, ByNameAndHotKey) {
  const SearchCase cases[] = {
      {defineMain, "time step", '\0', false, "time step", "", ""},
      {defineMain, "step", '\0', false, "time step", "MenuItemBase::getItemPtr", ""},
      {defineMain, "k", 'k', false, "theta", "", ""},
      {defineMain, "tolerance", '\0', true, "tolerance", "", ""}, // the level before sublevels
      {defineMain, "grid file", '\0', false, "", "", ""},         // not without descending
      {defineMain, "grid file", '\0', true, "grid file", "", ""},
      {defineMain, "file", '\0', true, "result file", "MenuItemBase::getItemPtr", ""},
      {defineMain, "deep item", '\0', true, "deep item", "", ""},
      {defineMain, "results", '\0', true, "results", "", ""}, // a submenu matches itself
      {defineMain, "g", 'g', false, "grid", "", ""},
      {defineMain, "nothing", '\0', true, "", "", ""},
      {defineAmbiguous, "step", '\0', false, "", "MenuItemBase::ambigousCommand",
       "Ambigous command :\"time step\""},
      {defineAmbiguous, "k", 'k', false, "", "MenuItemBase::ambigousCommand",
       "Ambigous command :\"kappa\""},
      {defineAmbiguous, "step size", '\0', false, "step size", "", ""},
      // a complete name wins over longer names that contain it, without a report
      {defineNested, "relaxation parameter", '\0', true, "relaxation parameter", "", ""},
      {defineNested, "relaxation", '\0', true, "", "MenuItemBase::ambigousCommand",
       "Ambigous command :\"RILU relaxation parameter\""},
  };
  for (const SearchCase& c : cases) {
    TempDir tmp;
    nomenudump = 1;
    menutest::MenuOut out;
    ReportCapture cap;
    MenuSystem m;
    c.define(m);
    MenuItemBase* n = m.getMenuListsPtr()->getItemPtr(String(c.cmd), c.key, c.descend);
    EXPECT_EQ(std::string(n ? n->getName().c_str() : ""), c.found) << c.cmd;
    if (*c.warning)
      EXPECT_TRUE(menutest::hasReport(cap, ReportCapture::WARNING, c.warning)) << c.cmd;
    else
      EXPECT_EQ(cap.count(ReportCapture::WARNING), 0u) << c.cmd;
    EXPECT_EQ(out.text(), c.printed) << c.cmd;
  }
}

// The items a command-line option names, by command or by key, at any depth, with the level each
// is in; "." is the key of items without one.
TEST(MenuSearch, ByCommandLineOption) {
  struct OptionCase {
    const char* option;
    char key;
    const char* found; // "" for none
    const char* level;
  };
  const OptionCase cases[] = {
      {"theta", '\0', "theta", "the top level"},
      {"gridfile", '\0', "grid file", "sub grid"},
      {"deep", '\0', "deep item", "sub results > sub deep"},
      {"t", 't', "theta", "the top level"},
      {"x", 'r', "result file", "sub results"},
      {"grid", '\0', "", ""},
      {"the", '\0', "", ""}, // options match exactly
      {"x", '.', "", ""},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.key ? std::string("-") + c.key : std::string("--") + c.option);
    TempDir tmp;
    nomenudump = 1;
    ReportCapture cap;
    MenuSystem m;
    defineMain(m);
    const std::vector<OptionItem> found = optionItems(m.getFirstItem(), c.option, c.key);
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    if (!*c.found) {
      EXPECT_TRUE(found.empty());
      continue;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(std::string(found[0].item->getName().c_str()), c.found);
    EXPECT_EQ(menutext::levelText(found[0].path), c.level);
  }
}

TEST(MenuSearch, EmptySubmenuIsWarnedAbout) {
  TempDir tmp;
  nomenudump = 1;
  ReportCapture cap;
  MenuSystem m;
  m.addItem(1, "a", "a", "help", "1", "I1", '.', '.', nullptr);
  m.addSubMenu(1, "empty", "empty", "nothing here", '.');
  EXPECT_EQ(m.getMenuListsPtr()->getItemPtr(String("zzz"), '\0', true), nullptr);
  ASSERT_TRUE(menutest::hasReport(cap, ReportCapture::WARNING, "MenuSub::getItemPtr",
                                  "Submenu \"empty\" is empty. This may be confusing when using"
                                  "                    \nthe menu."));
  // The search of a command-line option passes it over silently.
  cap.clear();
  EXPECT_TRUE(optionItems(m.getFirstItem(), "zzz", '\0').empty());
  EXPECT_TRUE(cap.empty()) << cap.last().text;
}
