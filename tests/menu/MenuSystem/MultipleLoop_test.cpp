// A small didivution case driven through MenuSystem::multipleLoop.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "MenuTestUtil.h"
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "menu/MenuSystem/SimCase.h"

using menutest::CommandLine;
using menutest::readFile;
using menutest::TempDir;

namespace {

// u' = -lambda u, u(0) = 1, by the explicit Euler method up to T with step dt; the time
// parameters come as one answer "dt=... T=...".
class Decay : public SimCase {
public:
  // attach must come first, since scan gets the menu through getMenuSystem, which throws when none
  // is attached. The items must be defined before prompt can take answers for them, and scan reads
  // the result last.
  void adm(MenuSystem& menu) override {
    attach(menu);
    define(menu);
    menu.prompt();
    scan();
  }
  void define(MenuSystem& menu) {
    menu.addItem(1, "time parameters", "time", "dt and T", "dt=0.1 T=1", "S", '.', '.', nullptr);
    menu.addItem(1, "lambda", "lambda", "decay rate", "1", "R1", '.', '.', nullptr);
    int level = 2;
    MenuSystem::makeSubMenuHeader(menu, "output settings", "output", level, '.');
    menu.addItem(level, "label", "label", "run label", "none", "S", '.', '.', nullptr);
  }
  void scan() {
    MenuSystem& m = getMenuSystem();
    std::string t = m.get("time parameters").c_str();
    // The answer must keep the order and spelling "dt=... T=...". sscanf stops at the first
    // mismatch and leaves the remaining variables as they were.
    std::sscanf(t.c_str(), "dt=%lf T=%lf", &dt, &T);
    lambda = std::atof(m.get("lambda").c_str());
    label = m.get("label").c_str();
    ++scans;
  }
  void solveProblem() override {
    double u = 1;
    // T / dt is rounded because the quotient may fall just below a whole number, and cutting it
    // off would lose a step. For T=1 and dt=0.1 this gives 10 steps.
    for (int n = 0; n < static_cast<int>(std::lround(T / dt)); ++n)
      u -= dt * lambda * u;
    // casename is global and changes from run to run, so its text is copied into the record at
    // once.
    runs.push_back({casename.c_str(), getMultipleLoopIndex(), dt, T, lambda, label, u});
  }
  void openReport() override { ++opened; }
  void resultReport() override { ++reported; }
  void closeReport() override { ++closed; }

  // What one call of solveProblem saw and computed. The fields are filled by position in
  // solveProblem, so their order must match the list there.
  struct Run {
    std::string name;
    int index;
    double dt, T, lambda;
    std::string label;
    double u;
  };
  std::vector<Run> runs;
  double dt = 0, T = 0, lambda = 0;
  std::string label;
  int scans = 0, opened = 0, reported = 0, closed = 0;
};

} // namespace

// The time parameters hold two groups of two values, and lambda and label have two values each, so
// there are 2*2*2*2 = 16 runs.
TEST(MultipleLoop, ExpandsAnswersIntoRunsFromTheConsole) {
  TempDir tmp;
  menutest::MenuOut out;
  ReportCapture cap;
  CommandLine cl({"prog"});
  std::istringstream console("set time parameters = dt={0.1 & 0.2} T={1 & 2}\n"
                             "set lambda = {1 & 2}\n"
                             "sub output\nset label = {a & b}\nok\n"
                             "ok\n");
  menutext::setIn(&console);
  MenuSystem menu;
  menu.init("Decay test", "decay");
  Decay sim;
  menu.multipleLoop(sim);
  menutext::setIn(nullptr);

  ASSERT_EQ(sim.runs.size(), 16u);
  EXPECT_EQ(menu.getMultipleLoopLimit(), 16);
  EXPECT_FALSE(menu.insideMultipleLoop());
  // The first varied item changes fastest; within one answer the last group does.
  const double dts[] = {0.1, 0.1, 0.2, 0.2};
  const double Ts[] = {1, 2, 1, 2};
  // For k=7, k-1 is 6. 6 % 4 = 2 picks dt=0.2 and T=1, 6 / 4 % 2 = 1 gives lambda 2, and 6 / 8 = 0
  // gives label "a". The file of run no. 7 below lists the same values.
  for (int k = 1; k <= 16; ++k) {
    const Decay::Run& r = sim.runs[k - 1];
    EXPECT_EQ(r.index, k);
    EXPECT_DOUBLE_EQ(r.dt, dts[(k - 1) % 4]) << k;
    EXPECT_DOUBLE_EQ(r.T, Ts[(k - 1) % 4]) << k;
    EXPECT_DOUBLE_EQ(r.lambda, (k - 1) / 4 % 2 == 0 ? 1 : 2) << k;
    EXPECT_EQ(r.label, (k - 1) / 8 == 0 ? "a" : "b") << k;
    EXPECT_EQ(r.name, (k < 10 ? "DIDIVUTION_m0" : "DIDIVUTION_m") + std::to_string(k));
    // Each Euler step multiplies u by 1 - dt*lambda, so after T/dt steps from u=1 the result is
    // that factor to the power T/dt. In run 1 this is 0.9 to the power 10.
    EXPECT_NEAR(r.u, std::pow(1 - r.dt * r.lambda, r.T / r.dt), 1e-12);
  }
  // scan is called from adm, so 16 scans mean that adm ran once for each run, defining the items
  // again each time. The report is opened and closed once around them all.
  EXPECT_EQ(sim.scans, 16);
  EXPECT_EQ(sim.opened, 1);
  EXPECT_EQ(sim.reported, 16);
  EXPECT_EQ(sim.closed, 1);
  // The loop does not restore the case name; it keeps that of the last run.
  EXPECT_STREQ(casename.c_str(), "DIDIVUTION_m16");

  EXPECT_EQ(readFile("DIDIVUTION_m01.ml"), "The parameters below were varied in a multiple loop.\n"
                                           "Their values in run no. 1 were:\n\n"
                                           "time parameters                 : dt=0.1 T=1\n"
                                           "lambda                          : 1\n"
                                           "label                           : a\n");
  EXPECT_EQ(readFile("DIDIVUTION_m07.ml"), "The parameters below were varied in a multiple loop.\n"
                                           "Their values in run no. 7 were:\n\n"
                                           "time parameters                 : dt=0.2 T=1\n"
                                           "lambda                          : 2\n"
                                           "label                           : a\n");
  const std::string text = out.text();
  EXPECT_NE(text.find("\n ***** Running a multiple loop with 16 realizations *****\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n ***** Multiple loop realization no. 2\n"), std::string::npos);
  // The first run is not announced. The line end belongs to the search text, since "realization
  // no. 1" alone would also match numbers 10 to 16.
  EXPECT_EQ(text.find("realization no. 1\n"), std::string::npos);
  const std::string log = readFile("DIDIVUTION.qv");
  EXPECT_NE(log.find("\n** multipleLoop: finished combination 1 out of 16\n"), std::string::npos);
  EXPECT_NE(log.find("\n** multipleLoop: finished combination 16 out of 16\n"), std::string::npos);
  EXPECT_NE(readFile("DIDIVUTION.files")
                .find("*DIDIVUTION_m03* - files generated in run no. 3 in a multiple loop\n\n"),
            std::string::npos);
  EXPECT_TRUE(cap.empty());
}

// The first run is "_m01" whatever the total. Later numbers are padded to the digits of the total,
// but at least to two: run 2 is "_m02" out of 12 and "_m002" out of 150.
TEST(MultipleLoop, RunNamesFor12And150Runs) {
  struct NamingCase {
    const char* stem;
    const char* answer;
    int runs;
    std::vector<std::pair<int, std::string>> names;
  };
  const NamingCase cases[] = {
      {"heat", "{1:12,1}", 12, {{1, "_m01"}, {2, "_m02"}, {9, "_m09"}, {12, "_m12"}}},
      {"heat", "{1:150,1}", 150, {{1, "_m01"}, {2, "_m002"}, {99, "_m099"}, {150, "_m150"}}},
      {"heat", "{1 & 2 & 3}", 3, {{1, "_m01"}, {2, "_m02"}, {3, "_m03"}}},
      {"odd%s%d", "{1 & 2}", 2, {{1, "_m01"}, {2, "_m02"}}}, // a case name is no format
  };
  for (const NamingCase& c : cases) {
    TempDir tmp;
    menutest::MenuOut out;
    ReportCapture cap;
    // These names must be set after TempDir is built, because its constructor resets them, and
    // before the loop derives the run names from them.
    casename = c.stem;
    casename_orig = c.stem;
    logfile_name = (std::string(c.stem) + ".qv").c_str();
    CommandLine cl({"prog", "--iscl", "--lambda", c.answer});
    MenuSystem menu;
    menu.init("Decay test", "decay");
    Decay sim;
    menu.multipleLoop(sim);
    ASSERT_EQ(static_cast<int>(sim.runs.size()), c.runs) << c.answer;
    for (const auto& [run, suffix] : c.names) {
      EXPECT_EQ(sim.runs[run - 1].name, c.stem + suffix) << c.answer;
      // The answers are chosen so that the value of lambda equals the run number: {1:12,1} runs
      // from 1 to 12 in steps of 1. A run out of order would show up here.
      EXPECT_DOUBLE_EQ(sim.runs[run - 1].lambda, run) << c.answer;
      EXPECT_TRUE(std::filesystem::exists(c.stem + suffix + ".ml")) << suffix;
    }
    // The list of the realizations' names that a case checks its files by before it writes any.
    const std::vector<String> names = menu.realizationCaseNames();
    ASSERT_EQ(static_cast<int>(names.size()), c.runs) << c.answer;
    for (int k = 1; k <= c.runs; ++k)
      EXPECT_EQ(std::string(names[k - 1].c_str()), std::string(sim.runs[k - 1].name.c_str())) << k;
  }
}

// A single value leaves one run under the plain case name, with no "_m01" suffix and no ".ml"
// file, and the list of names holds just that name.
TEST(MultipleLoop, SingleRunAndNoReport) {
  TempDir tmp;
  menutest::MenuOut out;
  ReportCapture cap;
  // Set after TempDir, whose constructor puts noreport back to 0.
  noreport = 1;
  CommandLine cl({"prog", "--iscl", "--lambda", "3"});
  MenuSystem menu;
  menu.init("Decay test", "decay");
  Decay sim;
  menu.multipleLoop(sim);
  ASSERT_EQ(sim.runs.size(), 1u);
  EXPECT_EQ(sim.runs[0].name, "DIDIVUTION");
  ASSERT_EQ(menu.realizationCaseNames().size(), 1u);
  EXPECT_STREQ(menu.realizationCaseNames()[0].c_str(), "DIDIVUTION");
  // The counters start at 0 and can only grow, so a sum of 0 shows that none of the three report
  // operations was called.
  EXPECT_EQ(sim.opened + sim.reported + sim.closed, 0);
  EXPECT_EQ(out.text(),
            "\n>>> MenuSystem::multipleLoop: call to openReport is avoided due to --noreport\n\n"
            "\n>>> MenuSystem::multipleLoop: call to resultReport is avoided due to --noreport\n\n"
            "\n>>> MenuSystem::multipleLoop: call to closeReport is avoided due to --noreport\n\n");
  EXPECT_FALSE(std::filesystem::exists("DIDIVUTION.ml"));
  EXPECT_EQ(sim.getMultipleLoopLimit(), 1);
}

TEST(MultipleLoop, ForgetWithoutNewItemsIsReported) {
  // Forgets the items after they have been answered and adds no new ones. The search for multiple
  // answers then has nothing to look through, so the loop reports an error and {1&2} gives one run
  // instead of two.
  struct Forgetful : Decay {
    void adm(MenuSystem& menu) override {
      attach(menu);
      define(menu);
      menu.prompt();
      scan();
      menu.forget();
    }
  };
  TempDir tmp;
  menutest::MenuOut out;
  ReportCapture cap;
  CommandLine cl({"prog", "--iscl", "--lambda", "{1&2}"});
  MenuSystem menu;
  menu.init("Decay test", "decay");
  Forgetful sim;
  menu.multipleLoop(sim);
  EXPECT_TRUE(menutest::hasReport(cap, ReportCapture::ERROR, "MenuLists::search4multipleAnswers",
                                  "You are using MenuSystem::multipleLoop and have erased the"));
  EXPECT_EQ(sim.runs.size(), 1u);
}

TEST(SimCase, BaseOperationsAndAccessors) {
  TempDir tmp;
  ReportCapture cap;
  MenuSystem menu; // outlives the case that holds it
  SimCase base;
  // With no menu attached, the loop limit and index come back as -99999, with an error report for
  // the limit, while getMenuSystem throws.
  EXPECT_EQ(base.getMultipleLoopLimit(), -99999);
  EXPECT_TRUE(menutest::hasReport(cap, ReportCapture::ERROR, "SimCase::getMultipleLoopLimit"));
  EXPECT_EQ(base.getMultipleLoopIndex(), -99999);
  EXPECT_THROW(base.getMenuSystem(), QvException);
  // The base versions of adm, solveProblem and resultReport throw, so a case that is run through
  // them has to override them.
  EXPECT_THROW(base.adm(menu), QvException);
  EXPECT_THROW(base.solveProblem(), QvException);
  EXPECT_THROW(base.resultReport(), QvException);
  // attach keeps hold of the caller's menu itself, not a copy, as the comparison of addresses
  // shows.
  base.attach(menu);
  EXPECT_EQ(&base.getMenuSystem(), &menu);
}
