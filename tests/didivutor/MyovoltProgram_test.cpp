// The Myovolt program as a user runs it, answers from a case file on standard input: hostile
// menu values end the run with one message and exit status 1 before anything is written (never a
// hang), an error in the answers is not answered from the case file and ends the run with status
// 1, an output that cannot be written stops the run with one message naming it, and standard
// output is the same from run to run (times go to standard error) and starts with the banners.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FullDevice.h"
#include "MyovoltProcess.h"
#include "TestSupport.h"
#include "bt/AddressChecked.h"
#include "bt/RunLock.h"

namespace {

using qvtest::lastLine;
using qvtest::occurrences;
using qvtest::ProcessRun;

// Runs the program in the scratch directory on the answers of the case text; with dir given,
// in that directory (the case file and the output files stay in the scratch directory).
// The default initial states of the Winslow model with state 10 (network-SR calcium) and
// state 8 (potassium) as given.
std::string winslowStates(const std::string& state10, const std::string& state8) {
  return "2.4676e-4 0.99869 0.99887 0.6935 1.4589e-4 3.742e-5 1 " + state8 + " 8.464e-5 " +
         state10 +
         " 0.2616 0.4929 6.027e-4 2.882e-9 0.5065 0.99802 1.9544e-6 0 0 0 1.9734e-3 0 0 0 0 0 "
         "0.7959 5.5443e-3 136.64e-3 1.315e-4 -35";
}

// With menuTree, the run may write ".menutree" (else --nomenudump comes first: a test may end
// the command line with an option that lacks its value); past seconds the run is stopped.
ProcessRun runCase(const qvtest::ScratchDir& scratch, const std::string& answers,
                   const std::vector<std::string>& args = {}, const std::string& dir = "",
                   bool menuTree = false, unsigned seconds = 300) {
  qvtest::writeFile(scratch.file("case.i"), answers);
  std::vector<std::string> all;
  if (!menuTree)
    all.push_back("--nomenudump");
  all.insert(all.end(), args.begin(), args.end());
  return qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", all, scratch.file("case.i"),
                            dir.empty() ? scratch.path.string() : dir, scratch.path.string(),
                            seconds);
}

// The text of a case file of the test data.
std::string dataCase(const char* name) {
  return qvtest::fixture("didivutor/data", name);
}

// Nothing of the run's results exists in the directory.
void expectNothingWritten(const std::filesystem::path& dir) {
  for (const char* f :
       {".DIDIVUTION.field", ".DIDIVUTION.grid", ".DIDIVUTION.simres", "points.track", "lineplots"})
    EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
}

// The program the user runs (0: the test's own user). The build folder may lie where only its
// owner can enter (a clone in root's home): another user runs a copy of the program in
// programDir, a folder of its own.
std::string programFor(unsigned user, const qvtest::ScratchDir& programDir) {
  const std::string program = std::string(QV_BINARY_DIR) + "/Myovolt";
  if (user == 0)
    return program;
  const std::filesystem::path copy = programDir.path / "Myovolt";
  std::filesystem::copy_file(program, copy);
  std::filesystem::permissions(programDir.path, std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  std::filesystem::permissions(
      copy, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
      std::filesystem::perm_options::add);
  return copy.string();
}

} // namespace

TEST(MyovoltProgram, HostileMenuValuesEndWithOneMessage) {
  struct Case {
    const char* label;
    std::string answers;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"dt=0", "set time parameters = dt=0 t in [0,1]\n",
       "the time parameters \"dt=0 t in [0,1]\" are refused: a run needs a time step dt > 0 and "
       "an interval t in [start,stop]"},
      {"dt=-0.1", "set time parameters = dt=-0.1 t in [0,1]\n",
       "the time parameters \"dt=-0.1 t in [0,1]\" are refused: the time step dt=-0.1 is not a "
       "positive number"},
      {"dt=abc", "set time parameters = dt=abc t in [0,1]\n",
       "the time parameters \"dt=abc t in [0,1]\" are refused: the time step dt is \"abc\", not a "
       "number"},
      {"reversed interval", "set time parameters = dt=0.1 t in [1,0]\n",
       "the time parameters \"dt=0.1 t in [1,0]\" are refused: the time interval [1,0] is "
       "reversed; it must be [start,stop] with start < stop"},
      {"reversed second interval", "set time parameters = dt=[0.1 0.1] t in [0 1 0.5]\n",
       "the time interval [1,0.5] is reversed"},
      {"dt=1e-300", "set time parameters = dt=1e-300 t in [0,1]\n",
       "the time parameters \"dt=1e-300 t in [0,1]\" are refused: they give 1e+300 time steps, "
       "more than the 2147483646 the step counter holds"},
      {"a step below the resolution of the times",
       "set time parameters = dt=1 t in [1e17,1.00000000000001e17]\n",
       "the time step 1 is too short to advance the time at 1e+17"},
      {"diffusion abc", dataCase("diffusion-abc.i"),
       "the diffusion coefficient \"abc\" is refused: it must be a finite number k >= 0"},
      {"diffusion nan", dataCase("diffusion-nan.i"),
       "the diffusion coefficient \"nan\" is refused: it must be a finite number k >= 0"},
      {"diffusion -1", "set diffusion coefficient = -1\n",
       "the diffusion coefficient \"-1\" is refused: it must be a finite number k >= 0"},
      {"diffusion inf", "set diffusion coefficient = inf\n",
       "the diffusion coefficient \"inf\" is refused: it must be a finite number k >= 0"},
      {"diffusion 1e308", "set diffusion coefficient = 1e308\n",
       "the diffusion coefficient \"1e308\" is refused: times the length 1 of the time interval "
       "it exceeds 1e+150"},
      {"theta 1e308", dataCase("theta-huge.i"),
       "theta \"1e308\" is refused: the theta rule takes a number in [0,1]"},
      {"theta nan", "set theta = nan\n",
       "theta \"nan\" is refused: the theta rule takes a number in [0,1]"},
      {"theta abc", "set theta = 0.5abc\n",
       "theta \"0.5abc\" is refused: the theta rule takes a number in [0,1]"},
      // The numbers of the solvers' items are read whole (3OO ran every solve to 3 iterations).
      {"max iterations 3OO",
       "sub LinEqAdmFE\nsub LinEqSolver_prm\nset max iterations = 3OO\nok\nok\n",
       "the answer \"3OO\" of \"max iterations\" is refused: it must be a whole number, found "
       "\"3OO\""},
      {"smoother relaxation parameter 1,5",
       "sub MGtools\nsub smoother LinEqSolver_prm\nset smoother relaxation parameter = 1,5\n"
       "ok\nok\n",
       "the answer \"1,5\" of \"smoother relaxation parameter\" is refused: it must be a number, "
       "found \",5\" after 1"},
      // An empty alternative of a multiple answer is refused as an empty answer is.
      {"theta {1 & }", "set theta = {1 & }\n",
       "the multiple answer \"{1 & }\" of \"theta\" holds an empty alternative (alternative 2 of "
       "the group \"{1 & }\"), and an answer cannot be empty; it is not used"},
  };
  // Each run ends at its refusal, in a fraction of a second (about 0.2 s in the checking tree):
  // one that lets a value through and runs on is stopped at its own time limit and fails here,
  // long before the test's.
  const unsigned seconds = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    qvtest::ScratchDir dir{"qvmyovolthostile"};
    const ProcessRun run = runCase(dir, c.answers, {}, "", false, seconds);
    EXPECT_EQ(run.signal, 0) << run;
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(occurrences(run.out, ">>>>>"), 1) << run.out;
    EXPECT_EQ(occurrences(run.out, c.message), 1) << run.out;
    EXPECT_EQ(run.out.find("An exception has been thrown"), std::string::npos) << run.out;
    expectNothingWritten(dir.path);
  }
}

TEST(MyovoltProgram, NoGridLevelsIsRefusedWithoutAHang) {
  // "no of grid levels = 0" is refused by the grid collector; the run must end there with a
  // non-zero status, not index the empty list of levels.
  qvtest::ScratchDir dir{"qvmyovoltlevels"};
  const ProcessRun run = runCase(dir, dataCase("grid-levels-0.i"));
  EXPECT_EQ(run.signal, 0) << run.out;
  EXPECT_NE(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("[1,30]"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("An exception has been thrown"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "points.track"));
}

// Arrays that do not fit in the memory the process may have: one message naming what was being
// made, the grid's size when it is known and what to change, exit status 1, the same reason in
// the last line on standard error (after the failed allocation's own report, where one was
// given), no time step and no dataset started. (The sanitizers' shadow memory does not run under
// an address-space limit.)
TEST(MyovoltProgram, AFailedAllocationStopsTheRunWithOneMessage) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  struct Case {
    const char* label;
    std::string answers;
    const char* made;         // what the message says was being made, and of what size
    unsigned long long limit; // the address-space limit
  };
  const std::string steps = "set time parameters = dt=0.1 t in [0,0.3]\n";
  // Solved and smoothed as the slab case is: the set-up prices the factors of levels solved by
  // Gaussian elimination, and would refuse these hierarchies before anything is made.
  const std::string smoother =
      "sub MGtools\nsub smoother LinEqSolver_prm\nset smoother basic method = SSOR\nok\nok\n";
  const std::string change = "; the run is stopped (fewer grid levels or a coarser grid need "
                             "less: the answers \"no of grid levels\" and \"gridfile\")";
  const std::vector<Case> cases = {
      // (in compressed rows: the set-up refuses the default band of 128 GB before any allocation)
      {"a grid too large",
       "set gridfile = P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D "
       "div=[2000,2000] grading=[1,1]\n" +
           steps +
           "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSparse\nok\nsub "
           "LinEqSolver_prm\nset basic method = ConjGrad\nok\nok\n" +
           smoother,
       "the cell states for a finest grid of 4004001 nodes on 1 levels", 1ull << 30},
      // The slab case on seven levels in compressed rows (2100225 nodes) in 700 MB.
      {"seven levels of the slab",
       "set gridfile = P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[32,16] "
       "grading=[1,1]\n" +
           steps +
           "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSparse\nok\nsub "
           "LinEqSolver_prm\nset basic method = ConjGrad\nok\nsub Precond_prm\nset "
           "preconditioning type = PrecML\nok\nok\n" +
           smoother +
           "sub MGtools\nsub GridCollector\nset no of grid levels = 7\nset refinement = "
           "[2,2]\nok\nok\n",
       "the grid hierarchy, its systems and the multigrid solver for a finest grid of 2100225 "
       "nodes on 7 levels",
       700000ull << 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    qvtest::ScratchDir dir{"qvmyovoltmemory"};
    qvtest::writeFile(dir.file("case.i"), c.answers);
    const ProcessRun run =
        qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", {"--nomenudump"},
                           dir.file("case.i"), dir.path.string(), dir.path.string(), 120, c.limit);
    EXPECT_EQ(run.signal, 0) << run.out;
    EXPECT_EQ(run.exitCode, 1) << run.out;
    const std::string message =
        std::string("there is not memory enough to make ") + c.made + change;
    EXPECT_EQ(occurrences(run.out, "there is not memory enough to make "), 1) << run.out;
    EXPECT_EQ(occurrences(run.out, message), 1) << run.out;
    // the allocation's report, where one was given, and the stop
    EXPECT_LE(occurrences(run.out, ">>>>> Handling"), 2) << run.out;
    EXPECT_EQ(run.out.find("t=0"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("An exception has been thrown"), std::string::npos) << run.out;
    const std::vector<std::string> err = qvtest::lines(run.err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back().rfind("Myovolt: stopped by the error at Myovolt::scan: " + message +
                                   " (full report on ",
                               0),
              0u)
        << err.back();
    expectNothingWritten(dir.path);
  }
#endif
}

TEST(MyovoltProgram, AnAnswerErrorTakesNoAnswerAndStopsTheRunBeforeItsWork) {
  // A typo in a sub line of a case file: the error's continue prompt must not read the next line
  // of the case file, and the run stops after the menu is read, with status 1, before its first
  // step and before anything of its results is written.
  qvtest::ScratchDir dir{"qvmyovolttypo"};
  const ProcessRun run = runCase(dir, "sub SaveSimREs\n"
                                      "set time parameters = dt=0.1 t in [0,0.3]\n"
                                      "ok\n");
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(occurrences(run.out, "submenu \"SaveSimREs\" was not found"), 1) << run.out;
  EXPECT_EQ(run.out.find("Hit <CR>"), std::string::npos) << run.out;
  EXPECT_EQ(occurrences(run.out, "The menu answers had 1 error (reported above); the run is "
                                 "stopped before its work."),
            1)
      << run.out;
  EXPECT_EQ(run.out.find("t=0"), std::string::npos) << run.out;
  EXPECT_EQ(occurrences(run.out, ">>>>>"), 1) << run.out;
  expectNothingWritten(dir.path);
}

namespace {
// The answers of the solver submenu: the solver's lines, no preconditioner and, when given, the
// convergence monitor of the menu.
std::string solver(const std::string& lines, const std::string& monitor = "") {
  std::string text = "sub LinEqAdmFE\nsub LinEqSolver_prm\n" + lines +
                     "ok\nsub Precond_prm\nset preconditioning type = PrecNone\nok\n";
  if (!monitor.empty())
    text += "sub ConvMonitorList_prm\nsub Define ConvMonitor #1\n"
            "set #1: convergence monitor name = " +
            monitor + "\nok\nok\n";
  return text + "ok\n";
}

// The text n times over.
std::string repeated(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i)
    all += text;
  return all;
}
} // namespace

// The long tables of this file, each in three parts.
using MyovoltProgramTables = qvtest::TableParts;
INSTANTIATE_TEST_SUITE_P(MyovoltProgram, MyovoltProgramTables, qvtest::tableParts(3));

TEST_P(MyovoltProgramTables,
       ARunThatFailsStopsBeforeItTouchesAnEarlierRunAndSaysWhyOnStandardError) {
  // A folder with an earlier good run of the same case name: every failing input below ends
  // with status 1 and says on standard error, in its last line, which error stopped it and where
  // the full report went; the earlier dataset, points.track and lineplots stay byte for byte, and
  // nothing is written, made or removed in the folder (the case folder run1 included).
  struct Case {
    const char* label;
    std::string answers;
    std::vector<std::string> args;
    std::string stop;  // the location and first line the last line of standard error names
    bool error = true; // the run was stopped by an error (else stop says how it ended)
    int errors = 0;    // when not 0: the reports, one for each error, and the line counting them
    bool menuTree = false; // run without --nomenudump
    bool named = false;    // stop is only a part of the error's first line
  };
  const std::string good = "set time parameters = dt=0.1 t in [0,0.3]\n";
  // A run in the case folder run1 (which holds an earlier run) that stops before its first
  // result: the folder stays as it was, and nothing is written beside it either (".menutree"
  // included). With named, the last line of standard error names the stop by that part.
  const auto inCaseFolder = [](const char* label, const std::string& answers,
                               const std::string& stop, bool named = false,
                               const char* folder = "run1") {
    return Case{label, answers, {"--casename", "s", "--casedir", folder}, stop, true, 0,
                true,  named};
  };
  // A box grid answer (geometry | partition) that is refused, named by that part of its report.
  const auto box = [&good](const char* label, const std::string& box, const std::string& stop) {
    return Case{
        label, good + "set gridfile = P=PreproBox | " + box + "\n", {}, stop, true, 0, false, true};
  };
  // Quadratic triangles under theta, in a case folder: refused in the set-up.
  const auto quadraticTriangles = [&good](const char* label, const char* theta) {
    return Case{label,
                good + "set theta = " + theta +
                    "\nset gridfile = P=PreproBox | d=2 [0,4]x[0,2] | d=2 e=ElmT6n2D div=[4,2] "
                    "grading=[1,1]\n",
                {"--casename", "s", "--casedir", "run1"},
                std::string("Myovolt::scan: the elements ElmT6n2D of the finest grid are refused "
                            "(theta=") +
                    theta +
                    "): the mass matrix of element 1, integrated by the rule of the assembly, is "
                    "not positive definite, so the diffusion step does not carry the potential "
                    "the cell model gives a node (at any theta a run stops in the cell model, or "
                    "runs at some time steps only); Myovolt takes elements whose mass is positive "
                    "definite: those of linear basis functions and ElmB3n1D, ElmB9n2D, ElmB27n3D "
                    "(ElmT3n2D on a grid refined once more in place of ElmT6n2D), and these "
                    "ElmT6n2D under a rule of a higher order: \"set relative quadrature order = "
                    "1\" in \"sub ElmItgRules\" gives their mass positive definite; the run is "
                    "stopped",
                true,
                0,
                true,
                true};
  };
  // The answers of a submenu of the linear system's administrator.
  const auto linEqAdm = [](const std::string& submenu, const std::string& lines) {
    return "sub LinEqAdmFE\nsub " + submenu + "\n" + lines + "ok\nok\n";
  };
  const std::string noResidual = "CMRelResidual::canConnect: Can not connect to residual data, "
                                 "use another convergence monitor (based on true residual?)";
  const std::string laterSetUp = "(in the set-up of realization no. 2 of 2 of the multiple "
                                 "answers, made before anything of the run is written)";
  const std::vector<Case> cases = {
      {"a misspelt submenu",
       "sub GridColector\nset no of grid levels = 2\nok\n" + good,
       {},
       "MenuLists::promptStream: submenu \"GridColector\" was not found"},
      {"an item no menu has",
       good + "set thta = 0.5\n",
       {},
       "MenuLists::promptStream: the answer \"set thta = 0.5\" names an item that no menu has; "
       "it is not used"},
      {"a bad plot time",
       good + "sub SaveSimRes\nset time points for plot = [0:1;xx]\nok\n",
       {},
       "SaveSimRes::scan: the answer \"[0:1;xx]\" of \"time points for plot\" cannot be read: "
       "incomplete range [a:b,step]; reading of the set stopped"},
      {"a negative time step",
       "set time parameters = dt=-0.1 t in [0,1]\n",
       {},
       "Myovolt::scan: the time parameters \"dt=-0.1 t in [0,1]\" are refused: the time step "
       "dt=-0.1 is not a positive number"},
      {"the present folder as case folder",
       good,
       {"--casedir", "."},
       "--casedir: the case directory \".\" is refused: it is the "
       "present directory or one of its ancestors, and start-up empties the case directory; the "
       "run is stopped"},
      {"a misspelt option",
       good,
       {"--casenme", "s"},
       "MenuSystem::refuseUnknownOptions: the command-line option \"--casenme\" is not known; "
       "the run is stopped before its work."},
      {"an option joined to its value",
       good,
       {"--casedir=run1"},
       "MenuSystem::refuseUnknownOptions: the command-line option \"--casedir=run1\" is not known "
       "(write \"--casedir run1\": an option's value is the word after it); the run is stopped "
       "before its work."},
      {"a negative diffusion coefficient",
       good + "set diffusion coefficient = -1\n",
       {},
       "Myovolt::scan: the diffusion coefficient \"-1\" is refused: it must be a finite number "
       "k >= 0"},
      // (a case file or a pipe holds no reply to quit's question)
      {"quit in a piped case",
       "help theta\nquit\ny\n",
       {},
       "MenuLists::quit: \"quit\" at line 2 of answers that are not typed at a terminal (a case "
       "file or a pipe) is an answer error; the run is stopped before its work",
       true,
       0,
       true},
      // Every answer error and every refused value is reported before the run stops (it stopped
      // at the first, and a value error after an answer error was never reported).
      {"an item no menu has, a bad plot time and refused values",
       good + "set thta = 0.5\nsub SaveSimRes\nset time points for plot = [0:1;xx]\nok\n"
              "set theta = 2\nset diffusion coefficient = -1\n",
       {},
       "MenuLists::promptStream: the answer \"set thta = 0.5\" names an item that no menu has; "
       "it is not used",
       true,
       4},
      {"three refused values",
       "set time parameters = dt=-0.1 t in [0,1]\nset theta = nan\nset diffusion coefficient = "
       "inf\n",
       {},
       "Myovolt::scan: the time parameters \"dt=-0.1 t in [0,1]\" are refused: the time step "
       "dt=-0.1 is not a positive number",
       true,
       3},
      {"a case name option without its value",
       good,
       {"--casename"},
       "init_arr1 (called from initQuvera): --casename is given, but no string for the casename"},
      // (an option word is never taken as the value of the option before it)
      {"options without their values",
       good,
       {"--verbose", "--tolerance"},
       "init_arr1 (called from initQuvera): command line option --verbose is given, but no value "
       "(int, 0=off) (the next word, \"--tolerance\", is an option)"},
      {"the cell model option without its value",
       good,
       {"--cmt"},
       "MenuSystem::refuseUnknownOptions: the command-line option \"--cmt\" is given without its "
       "value; the run is stopped before its work."},
      // Solver set-ups that cannot work are found in the set-up (they failed at the first solve,
      // after the new run had replaced the earlier run's first dataset record and line plots).
      {"multigrid iteration with the monitor of the published residual",
       good + solver("set basic method = MLIter\n"),
       {},
       noResidual},
      {"SSOR with the monitor of the published residual",
       good + solver("set basic method = SSOR\n"),
       {},
       noResidual},
      {"Jacobi with the monitor of the published absolute residual",
       good + solver("set basic method = Jacobi\n", "CMAbsResidual"),
       {},
       "CMAbsResidual::canConnect: Can not connect to residual data, use another convergence "
       "monitor (based on true residual?)"},
      {"AMG on a band matrix",
       good + "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatBand\nok\n" +
           "sub LinEqSolver_prm\nset basic method = AMG\nok\nok\n",
       {},
       "AMG::canSolve: Factorization strategy AMG_FACT is not implemented for this matrix format"},
      {"an incomplete factorization of a band matrix",
       good + "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatBand\nok\n" +
           "sub LinEqSolver_prm\nset basic method = ConjGrad\nok\n" +
           "sub Precond_prm\nset preconditioning type = PrecRILU\nok\nok\n",
       {},
       "MatBand(Type)::factorize: Factorization strategy RILU_FACT is not implemented for this "
       "matrix format"},
      // Start-up: the options are checked before anything is written, and a case folder is
      // emptied only when the options and answers have passed their checks.
      {"a case file named on the command line",
       "",
       {"case.i"},
       "MenuSystem::refuseUnknownOptions: the command-line word \"case.i\" is no option (the "
       "answers are read from standard input: < case.i); the run is stopped before its work."},
      {"a case name option followed by another option",
       good,
       {"--casename", "--cmt", "Beeler"},
       "init_arr1 (called from initQuvera): --casename is given, but no string for the casename "
       "(the next word, \"--cmt\", is an option)"},
      {"an empty case name",
       good,
       {"--casename", ""},
       "init_arr1 (called from initQuvera): the casename given with --casename is empty; the run's "
       "files would have no name"},
      {"a case name with a line break",
       good,
       {"--casename", "a\nb"},
       "init_arr1 (called from initQuvera): the casename given with --casename holds control "
       "characters; it is not used"},
      {"a tolerance that is no number",
       good,
       {"--tolerance", "abc"},
       "init_arr1 (called from initQuvera): the value \"abc\" of --tolerance is refused: it must "
       "be a finite number >= 0"},
      {"an allocation report size nan",
       good,
       {"--allocreport", "nan"},
       "init_arr1 (called from initQuvera): the value \"nan\" of --allocreport is refused: it must "
       "be a finite number >= 0 (megabytes)"},
      {"a refused value in the exception mode",
       good + "set theta = 2\n",
       {"--exceptions", "USER"},
       "Myovolt::scan: theta \"2\" is refused: the theta rule takes a number in [0,1]"},
      {"a refused value with a case folder",
       good + "set theta = 2\n",
       {"--casename", "s", "--casedir", "run1"},
       "Myovolt::scan: theta \"2\" is refused: the theta rule takes a number in [0,1]"},
      {"a refused cell-model value with a case folder",
       good + "sub Beeler\nset gNa = abc\nok\n",
       {"--casename", "s", "--casedir", "run1"},
       "Beeler::scan: the answer \"abc\" of \"gNa\" is refused: it must be a finite number in "
       "[-100000, 100000]"},
      {"a misspelt option with a case folder",
       good,
       {"--casename", "s", "--casedir", "run1", "--casenme", "x"},
       "MenuSystem::refuseUnknownOptions: the command-line option \"--casenme\" is not known; the "
       "run is stopped before its work."},
      {"a case folder option followed by another option",
       good,
       {"--casename", "s", "--casedir", "--nographics"},
       "init_arr1 (called from initQuvera): --casedir is given, but no string for the directory "
       "(the next word, \"--nographics\", is an option)"},
      // Names chosen from lists and the grid and smoothing lists are checked with the other
      // answers (each was found only in the set-up, after the case folder was emptied): every
      // one is reported once, with the item and its legal names.
      {"names and lists typed wrong, with a case folder",
       good + "sub SaveSimRes\nset field storage format = ASCI\nok\n" +
           "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSprse\n" +
           "set symmetric storage = maybe\nok\n" +
           "sub LinEqSolver_prm\nset basic method = ConjGrd\nok\n" +
           "sub Precond_prm\nset preconditioning type = PrecMLL\nok\n" +
           "sub ConvMonitorList_prm\nsub Define ConvMonitor #1\n" +
           "set #1: convergence monitor name = CMRelResidul\n" +
           "set #1: residual type = ORIGNAL_RES\nok\nok\nok\n" +
           "sub MGtools\nsub MLSolver_prm\nset multilevel method = Multigridd\nok\n" +
           "set sweeps = [1,b]\nsub GridCollector\nset refinement = [2,x]\nok\nok\n",
       {"--casename", "s", "--casedir", "run1"},
       "Myovolt::scan: \"ASCI\" is not a legal name. The answer of \"field storage format\" must "
       "be one of the legal names ASCII, BINARY.",
       true,
       10,
       true},
      // Cell-model values the model cannot use are refused when its answers are read (they
      // passed, and the run replaced the earlier dataset before its first cell step failed,
      // or that step never ended); so is a stimulus amplitude no model can follow.
      {"a cell-model parameter that is not a number",
       good + "sub Beeler\nset gNa = abc\nok\n",
       {},
       "Beeler::scan: the answer \"abc\" of \"gNa\" is refused: it must be a finite number in "
       "[-100000, 100000]"},
      {"a cell-model parameter that is not finite",
       good + "sub Beeler\nset gNa = nan\nok\n",
       {},
       "Beeler::scan: the answer \"nan\" of \"gNa\" is refused: it must be a finite number in "
       "[-100000, 100000]"},
      {"a negative concentration",
       good + "sub LuoRudy\nset Initial conditions = -40.0 -1e5 145.0 16.065e-3 8.6 1.73 0.0 "
              "1.0 1.0 0.0 0.0 1.0\nok\n",
       {"--cmt", "LuoRudy"},
       "LuoRudy::scan: the answer \"Initial conditions\" gives state 2 the value -100000, "
       "outside (0, 55500] where a concentration lies; the cell model cannot start from it"},
      {"a network-SR calcium of 1e5 mM",
       good + "sub Winslow\nset Initial conditions = " + winslowStates("1e5", "0.2620") + "\nok\n",
       {"--cmt", "Winslow"},
       "Winslow::scan: the answer \"Initial conditions\" gives state 10 the value 100000, "
       "outside [0, 55500] where a concentration lies; the cell model cannot start from it"},
      {"a carriage return inside an initial state and a refused concentration",
       good + "sub Winslow\nset Initial conditions = " + winslowStates("0.2620", "15\r.48") +
           "\nset External K = -4\nok\n",
       {"--cmt", "Winslow_opt"},
       "Winslow_opt::scan: the answer \"Initial conditions\" holds more than the 31 numbers of "
       "the states; the cell model cannot start from it",
       true,
       2},
      // (the model's own SDIRK solver integrates every node: the answer would have no effect)
      {"a cell solver the Winslow model does not use",
       good,
       {"--cmt", "Winslow", "--OdeSolver", "Euler1"},
       "Winslow::scan: the answer \"Euler1\" of \"solver\" is refused: the item \"SDIRKsolver\" "
       "(1, the default) integrates every node with the model's own SDIRK solver at the "
       "tolerance 1e-05, which takes no \"solver\", \"tolerance\" or \"dt\" (the default "
       "RungeKuttaCK45 goes with none); \"set SDIRKsolver = 0\" makes them count"},
      {"a stimulus amplitude of -1e308",
       good + "sub Cells\nset Cells ICfile = 1 0 0 0 5 -1e308 0 1\nok\n",
       {"--cmt", "Winslow"},
       "StimulusRegions::scan: in the answer \"1 0 0 0 5 -1e308 0 1\" of \"Cells ICfile\": region "
       "1 has the stimulus amplitude -1e+308, outside [-1000, 1000]; no region is applied"},
      // Answers whose numbers would take more memory and time than they are worth are refused
      // from their counts (the first number set or brace group past its bound stops the
      // reading).
      {"plot times of 60 million members",
       good + "sub SaveSimRes\nset time points for plot = " + repeated("[0:999999,1] ", 60) +
           "\nok\n",
       {},
       "SaveSimRes::scan: the answer \"" + repeated("[0:999999,1] ", 4) +
           "[0:99999...\" of \"time points for plot\" cannot be read: the set would hold more "
           "than 1000000 members; reading of the set stopped"},
      {"a case line of 800 groups of 100000 numbers",
       good + "set gridfile = " + repeated("{0:99999,1}", 800) + "\n",
       {},
       "MenuAnswer::expand: the multiple answer \"" + repeated("{0:99999,1}", 5) +
           "{0:99...\" gives more than 100000 alternatives; it is kept as one answer"},
      // A matrix storage that cannot hold the grid's element matrices is found in the set-up
      // (each element was refused at the first assembly, and the solver broke down after the
      // new run had replaced the earlier run's first dataset record and line plots).
      {"a tridiagonal matrix on a 2-D grid",
       "set gridfile = P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[16,8] "
       "grading=[1,1]\nset time parameters = dt=0.1 t in [0,1]\nset diffusion coefficient = 1\n"
       "set theta = 1\nsub SaveSimRes\nset time points for plot = [0:1,0.5]\nok\n"
       "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatTri\nok\n"
       "sub LinEqSolver_prm\nset basic method = ConjGrad\nok\n"
       "sub Precond_prm\nset preconditioning type = PrecNone\nok\nok\n"
       "sub MGtools\nset sweeps = [1,1]\nsub smoother LinEqSolver_prm\n"
       "set smoother basic method = SSOR\nset smoother max iterations = 1\nok\n"
       "sub GridCollector\nset no of grid levels = 2\nset refinement = [2,2]\nok\nok\n"
       "sub Cells\nset Cells ICfile = 0\nok\n",
       {},
       "MatTri::assemble: The element matrices must be of size 2!"},
      // Answer lines the menu does not use: an item of another level (also from a file read by
      // the file command), a cut "set" line, "sub" without a name, an "ok" too many.
      {"an item of another menu level",
       good + "sub SaveSimRes\nset theta = 0.5\nok\n",
       {},
       "MenuLists::promptStream: the answer \"set theta = 0.5\" is read in sub SaveSimRes, but "
       "the item \"theta\" is in the top level; it is not used"},
      {"an item of another menu level in a file read by the file command",
       "file theta.i\n" + good,
       {},
       "MenuLists::promptStream: the answer \"set theta = 0.5\" is read in sub SaveSimRes, but "
       "the item \"theta\" is in the top level; it is not used"},
      {"a set line without its answer",
       good + "sub Cells\nset Cells ICfil\n",
       {},
       "MenuLists::promptStream: the answer \"set Cells ICfil\" has no \"=\" between the item "
       "and its answer; it is not used"},
      // An empty answer would keep the item's value unseen (the slab case ran on one level).
      {"an empty answer of the grid levels",
       good + "sub MGtools\nsub GridCollector\nset no of grid levels =\nok\nok\n",
       {},
       "MenuLists::promptStream: the answer \"set no of grid levels =\" gives no value, and the "
       "value of \"no of grid levels\" cannot be empty; it is not used"},
      {"an empty answer of the time parameters",
       good + "set time parameters =   \n",
       {},
       "MenuLists::promptStream: the answer \"set time parameters =\" gives no value, and the "
       "value of \"time parameters\" cannot be empty; it is not used"},
      {"sub without a name",
       good + "sub\nset theta = 0.5\n",
       {},
       "MenuLists::promptStream: the line \"sub\" names no submenu; it ends the level it is read "
       "in (the top level)",
       true,
       2},
      // With a case folder, everything the set-up refuses and every value refused in a later
      // realization of a multiple answer stops the run before the folder is emptied; a folder
      // that cannot be made stops it with the system's reason.
      inCaseFolder("a misspelt solver in a case folder",
                   good + linEqAdm("LinEqSolver_prm", "set basic method = ConjGrd\n"), "ConjGrd",
                   true),
      inCaseFolder("a misspelt matrix storage in a case folder",
                   good + linEqAdm("Matrix_prm", "set matrix type = MatSprse\n"), "MatSprse", true),
      inCaseFolder("a misspelt preconditioner in a case folder",
                   good + "sub LinEqAdmFE\nsub LinEqSolver_prm\nset basic method = ConjGrad\nok\n"
                          "sub Precond_prm\nset preconditioning type = PrecMLL\nok\nok\n",
                   "PrecMLL", true),
      inCaseFolder("a misspelt residual type in a case folder",
                   good + linEqAdm("ConvMonitorList_prm",
                                   "sub Define ConvMonitor #1\n"
                                   "set #1: residual type = ORIGNAL_RES\nok\n"),
                   "ORIGNAL_RES", true),
      {"a misspelt residual type by its key option in a case folder",
       good,
       {"-r", "beeler", "--casename", "s", "--casedir", "run1"},
       "beeler",
       true,
       0,
       true,
       true},
      inCaseFolder("a misspelt storage format in a case folder",
                   good + "sub SaveSimRes\nset field storage format = ASCI\nok\n", "ASCI", true),
      inCaseFolder("a grid file that is a device in a case folder",
                   good + "set gridfile = /dev/zero\n",
                   "the grid file \"/dev/zero\" is refused: it is a device; a grid is read from a "
                   "regular file",
                   true),
      inCaseFolder("a refinement that cannot be read in a case folder",
                   good + "sub MGtools\nsub GridCollector\nset refinement = [2,x]\nok\nok\n",
                   "[2,x]", true),
      inCaseFolder("a tridiagonal matrix on a 2-D grid in a case folder",
                   good + linEqAdm("Matrix_prm", "set matrix type = MatTri\n"), "MatTri", true),
      inCaseFolder("a refused stimulus in a case folder",
                   good + "sub Cells\nset Cells ICfile = 1 0 0 0 5 -1e308 0 1\nok\n",
                   "StimulusRegions::scan: in the answer \"1 0 0 0 5 -1e308 0 1\" of \"Cells "
                   "ICfile\": region 1 has the stimulus amplitude -1e+308, outside [-1000, 1000]; "
                   "no region is applied"),
      inCaseFolder("a theta refused in the second realization in a case folder",
                   good + "set theta = {1 & 2}\n",
                   "Myovolt::scan: in realization no. 2 of 2 of the multiple answers: theta \"2\" "
                   "is refused: the theta rule takes a number in [0,1]"),
      inCaseFolder("a diffusion coefficient refused in the second realization in a case folder",
                   good + "set diffusion coefficient = {1 & -1}\n",
                   "Myovolt::scan: in realization no. 2 of 2 of the multiple answers: the "
                   "diffusion coefficient",
                   true),
      inCaseFolder("more combinations of multiple answers than a run takes in a case folder",
                   good + "set theta = {0:1,0.001}\nset diffusion coefficient = {1:2,0.001}\n",
                   "MenuAnswerTable::destroyListAndPrepareLoop: the multiple answers give more "
                   "than 1000000 combinations; only the first is kept"),
      // Set-up stops of a later realization are found with those of the first, before the
      // folder is emptied; the closing line says which realization stopped.
      inCaseFolder("a tridiagonal matrix in the second realization in a case folder",
                   good + linEqAdm("Matrix_prm", "set matrix type = {MatSparse & MatTri}\n"),
                   laterSetUp, true),
      inCaseFolder("a stimulus file that is not there in the second realization in a case folder",
                   good + "sub Cells\nset Cells ICfile = {0 & FILE=nofile.txt}\nok\n",
                   "in realization no. 2 of 2 of the multiple answers: in the file \"nofile.txt\" "
                   "of \"Cells ICfile\": could not open file \"nofile.txt\"",
                   true),
      inCaseFolder("Jacobi with the published residual in the second realization in a case folder",
                   good + solver("set basic method = {ConjGrad & Jacobi}\n"), laterSetUp, true),
      // Every file the run makes is found to be possible where it goes before the folder is
      // emptied (the case name in a folder that is not there, or behind a link the emptying
      // removes).
      {"a case name in a folder that is not there in a case folder",
       good,
       {"--casename", "nodir/s", "--casedir", "run1"},
       "/run1/nodir takes no new files: No such file or directory); the run is stopped",
       true,
       0,
       true,
       true},
      {"a case name through a link of the case folder that goes",
       good,
       {"--casename", "errors/s", "--casedir", "run1"},
       "/run1/errors is not there: the case directory \"run1\" is emptied before the run writes "
       "into it); the run is stopped",
       true,
       0,
       true,
       true},
      // A link under a name of the run's dataset (to a file or to nothing) is no run's: the run
      // neither removes it nor writes through it, and stops before anything.
      {"a link of the user's under a dataset name",
       good,
       {"--casename", "lnk"},
       "Myovolt: could not write \".lnk.field\" (it is a link, which no run makes there and the "
       "run neither removes nor writes through: remove or rename it, or give the run another "
       "case name); the run is stopped"},
      {"a dangling link under a dataset name",
       good,
       {"--casename", "dangling"},
       "Myovolt: could not write \".dangling.simres\" (it is a link, which no run makes there "
       "and the run neither removes nor writes through: remove or rename it, or give the run "
       "another case name); the run is stopped"},
      // A case folder where an input of the run is a run's file is refused, as the present
      // folder is.
      {"the --Default case in the case folder",
       "",
       {"--casename", "s", "--casedir", "run1", "--iscl", "--Default", "run1/s.unix"},
       "--casedir: the case directory \"run1\" is refused: it holds \"run1/s.unix\", the "
       "case file of --Default, and start-up empties the case directory; the run is stopped",
       true,
       0,
       true},
      inCaseFolder("a file of the file command in the case folder",
                   "file run1/s.makegraphics\n" + good,
                   "--casedir: the case directory \"run1\" is refused: it holds "
                   "\"run1/s.makegraphics\", a file the file command reads, and start-up empties "
                   "the case directory; the run is stopped"),
      inCaseFolder("a stimulus file in the case folder",
                   good + "sub Cells\nset Cells ICfile = FILE=run1/s.ml\nok\n",
                   "--casedir: the case directory \"run1\" is refused: it holds "
                   "\"run1/s.ml\", the stimulus file of \"Cells ICfile\", and start-up "
                   "empties the case directory; the run is stopped"),
      inCaseFolder("a grid file in the case folder", good + "set gridfile = run1/.s.grid\n",
                   "--casedir: the case directory \"run1\" is refused: it holds "
                   "\"run1/.s.grid\", the grid file of the run, and start-up empties the case "
                   "directory; the run is stopped"),
      // Every file the stream layer opens for an answer ("FILE=") is an input too.
      inCaseFolder("a box geometry read from a file in the case folder",
                   good + "set gridfile = P=PreproBox | FILE=run1/.s.nonlinconv | d=2 e=ElmT3n2D "
                          "div=[4,4] grading=[1,1]\n",
                   "--casedir: the case directory \"run1\" is refused: it holds "
                   "\"run1/.s.nonlinconv\", a file an answer reads, and start-up empties the case "
                   "directory; the run is stopped"),
      inCaseFolder("time parameters read from a file in the case folder",
                   "set time parameters = FILE=run1/s.dat\n",
                   "--casedir: the case directory \"run1\" is refused: it holds "
                   "\"run1/s.dat\", a file an answer reads, and start-up empties the case "
                   "directory; the run is stopped"),
      // A case folder named through a folder that is not there is the folder it will be once
      // that one is made ("x/.." is the present folder, which holds the earlier run).
      inCaseFolder("a case folder through a folder not there, back to the present one", good,
                   "--casedir: the case directory \"x/..\" is refused: it is the present "
                   "directory or one of its ancestors, and start-up empties the case directory; "
                   "the run is stopped",
                   false, "x/.."),
      inCaseFolder("a case folder through the case folder and a folder not there", good,
                   "--casedir: the case directory \"run1/x/../..\" is refused: it is the present "
                   "directory or one of its ancestors, and start-up empties the case directory; "
                   "the run is stopped",
                   false, "run1/x/../.."),
      inCaseFolder("a case folder inside a file", good,
                   "--casedir: could not create or enter the case "
                   "directory \"afile/run\" (Not a directory); the run is stopped",
                   false, "afile/run"),
      // Boxes whose interval is reversed or empty give elements of det J <= 0 everywhere: they
      // are refused with the answers (the run reported every element at every assembly, replaced
      // the earlier run's files and ran every step).
      box("a reversed 1-D box", "d=1 [40,0] | d=1 e=ElmB2n1D div=[8] grading=[1]",
          "the interval [40,0] of direction 1 of the box is reversed"),
      box("an empty 1-D box", "d=1 [0,0] | d=1 e=ElmB2n1D div=[8] grading=[1]",
          "the interval [0,0] of direction 1 of the box is empty"),
      box("a reversed 2-D box", "d=2 [0,40]x[20,0] | d=2 e=ElmT3n2D div=[16,8] grading=[1,1]",
          "the interval [20,0] of direction 2 of the box is reversed"),
      box("an empty 2-D box", "d=2 [0,0]x[0,20] | d=2 e=ElmT3n2D div=[16,8] grading=[1,1]",
          "the interval [0,0] of direction 1 of the box is empty"),
      box("a reversed 3-D box",
          "d=3 [0,1]x[0,1]x[1,0] | d=3 e=ElmT4n3D div=[2,2,2] grading=[1,1,1]",
          "the interval [1,0] of direction 3 of the box is reversed"),
      box("an empty 3-D box", "d=3 [0,1]x[2,2]x[0,1] | d=3 e=ElmT4n3D div=[2,2,2] grading=[1,1,1]",
          "the interval [2,2] of direction 2 of the box is empty"),
      // Quadratic triangles: the mass of an element under its rule is not positive definite, and
      // the diffusion step does not carry a node's potential at any theta: below 0.5 no step
      // keeps the explicit part stable (the run ground on for minutes); theta 0.5 stopped in the
      // cell model after a step of 0.01 or 0.1, theta 1 after a step of 0.01.
      quadraticTriangles("quadratic triangles with theta 0.25 in a case folder", "0.25"),
      quadraticTriangles("quadratic triangles with theta 0.5 in a case folder", "0.5"),
      quadraticTriangles("quadratic triangles with theta 1 in a case folder", "1"),
      // A 1-D grid is the radius of a disc: below x=0 the weight of its integrals is negative.
      inCaseFolder("a 1-D box on negative x in a case folder",
                   good + "set gridfile = P=PreproBox | d=1 [-8,0] | d=1 e=ElmB2n1D div=[32] "
                          "grading=[1]\n",
                   "Myovolt::scan: the 1-D grid is refused: node 1 of element 1 lies at x=-8; a "
                   "1-D grid is the radius of a disc, and the weight of the diffusion's integrals "
                   "is the coordinate x, which must be positive (the mass of an element reaching "
                   "below x=0 is not positive definite): place the grid in x >= 0; the run is "
                   "stopped",
                   true),
      inCaseFolder("a 1-D box reaching below x=0 with theta 0.25 in a case folder",
                   good + "set theta = 0.25\nset gridfile = P=PreproBox | d=1 [-1,8] | d=1 "
                          "e=ElmB2n1D div=[36] grading=[1]\n",
                   "Myovolt::scan: the 1-D grid is refused: node 1 of element 1 lies at x=-1; ",
                   true),
      inCaseFolder("a reversed box in a case folder",
                   good + "set gridfile = P=PreproBox | d=2 [0,40]x[20,0] | d=2 e=ElmT3n2D "
                          "div=[16,8] grading=[1,1]\n",
                   "the interval [20,0] of direction 2 of the box is reversed", true),
      // Stimulus files whose numbers do not fit their count or the grid, and a list answer with
      // a number too many, are answer errors (the regions were read shifted, or in part).
      {"a stimulus file with a region too many",
       good + "sub Cells\nset Cells ICfile = FILE=plus.ICstim\nok\n",
       {},
       "StimulusRegions::scan: in the file \"plus.ICstim\" of \"Cells ICfile\": numbers follow "
       "region 1, the last of the 1 the count declares (a region too many, or a count too small); "
       "no region is applied"},
      {"a stimulus file of a 2-D grid on a 1-D grid",
       good + "set gridfile = P=PreproBox | d=1 [0,40] | d=1 e=ElmB2n1D div=[8] grading=[1]\n" +
           "sub Cells\nset Cells ICfile = FILE=wide.ICstim\nok\n",
       {},
       "StimulusRegions::scan: in the file \"wide.ICstim\" of \"Cells ICfile\": regions 1 to 2 "
       "hold 7 numbers each, those of a region on a 2-D grid; on this 1-D grid a region is 6 "
       "numbers (type, 1 coordinate, bound and 3 values); no region is applied"},
      // List, time and stimulus answers read in part, or whose regions could not act as
      // written, are answer errors naming the answer or the file (the rest was dropped).
      {"a refinement [2x,2]",
       good + "sub MGtools\nsub GridCollector\nset refinement = [2x,2]\nok\nok\n",
       {},
       "GridCollector::scan: The answer \"[2x,2]\" of \"refinement\" is not a list [n1,n2,...] of "
       "whole numbers: number 1 is followed by \"x,2]\""},
      {"a refinement [4junk,4]",
       good + "sub MGtools\nsub GridCollector\nset refinement = [4junk,4]\nok\nok\n",
       {},
       "GridCollector::scan: The answer \"[4junk,4]\" of \"refinement\" is not a list [n1,n2,...] "
       "of whole numbers: number 1 is followed by \"junk,4]\""},
      {"a refinement [2.5,2]",
       good + "sub MGtools\nsub GridCollector\nset refinement = [2.5,2]\nok\nok\n",
       {},
       "GridCollector::scan: The answer \"[2.5,2]\" of \"refinement\" is not a list [n1,n2,...] "
       "of whole numbers: number 1 is followed by \".5,2]\""},
      {"sweeps [1x,1]",
       good + "sub MGtools\nset sweeps = [1x,1]\nok\n",
       {},
       "MGtools::scan: The answer \"[1x,1]\" of \"sweeps\" is not of the form [nu,mu]: \"x,1]\" "
       "follows nu"},
      {"sweeps 2[1,1]",
       good + "sub MGtools\nset sweeps = 2[1,1]\nok\n",
       {},
       "MGtools::scan: The answer \"2[1,1]\" of \"sweeps\" is not of the form [nu,mu]: \"2\" "
       "comes before the '['"},
      {"time series points after n=0",
       good + "sub SaveSimRes\nset time series points = d=2 n=0 7\nok\n",
       {},
       "SaveSimRes::scan: the answer \"d=2 n=0 7\" of \"time series points\" cannot be read: the "
       "points text \"d=2 n=0 7\": \"7\" follows n=0, where the text ends; the points are not "
       "changed"},
      // The numbers of the solvers' and the quadrature's items are read whole.
      {"a convergence tolerance of two numbers",
       good + linEqAdm("ConvMonitorList_prm", "sub Define ConvMonitor #1\n"
                                              "set #1: convergence tolerance = 1.0e-3 5\nok\n"),
       {},
       "Myovolt::scan: the answer \"1.0e-3 5\" of \"#1: convergence tolerance\" is refused: it "
       "must be a number, found \"5\" after 1.0e-3"},
      {"a relative quadrature order l",
       good + "sub ElmItgRules\nset relative quadrature order = l\nok\n",
       {},
       "Myovolt::scan: the answer \"l\" of \"relative quadrature order\" is refused: it must be a "
       "whole number, found \"l\""},
      {"smoother max iterations 1O in the second realization",
       good + "sub MGtools\nsub smoother LinEqSolver_prm\nset smoother max iterations = {1 & 1O}\n"
              "ok\nok\n",
       {},
       "Myovolt::scan: alternative 2 of 2 of a multiple answer: the answer \"1O\" of \"smoother "
       "max iterations\" is refused: it must be a whole number, found \"1O\""},
      {"degrees of freedom per node 1x",
       good + "sub MGtools\nset degrees of freedom per node = 1x\nok\n",
       {},
       "MenuSystem::getNumber: the answer \"1x\" of \"degrees of freedom per node\" is refused: it "
       "must be a whole number, found \"1x\""},
      {"theta whose brace is not closed",
       good + "set theta = {1 & 0.5\n",
       {},
       "MenuAnswer::expand: the multiple answer \"{1 & 0.5\" of \"theta\" opens a brace group "
       "'{' that no '}' closes; it is not used"},
      // An empty value of an option is refused as an empty answer is (it ran on the default).
      {"an empty theta option",
       good,
       {"--theta", ""},
       "MenuLists::promptCommandLine: the command-line option \"--theta\" is given an empty "
       "value, and the value of \"theta\" cannot be empty; it is not used"},
      {"an empty grid levels option",
       good,
       {"--no_of_grid_levels", ""},
       "MenuLists::promptCommandLine: the command-line option \"--no_of_grid_levels\" is given an "
       "empty value, and the value of \"no of grid levels\" cannot be empty; it is not used"},
      {"sweeps [1,1] 7",
       good + "sub MGtools\nset sweeps = [1,1] 7\nok\n",
       {},
       "MGtools::scan: The answer \"[1,1] 7\" of \"sweeps\" is not of the form [nu,mu]: \" 7\" "
       "follows the ']'"},
      {"time parameters with a word after them",
       "set time parameters = dt=0.1 t in [0,0.3] junk\n",
       {},
       "Myovolt::scan: the time parameters \"dt=0.1 t in [0,0.3] junk\" are refused: \"junk\" "
       "follows the time parameters, which end with their interval and at most 1 last step "
       "length (the form is dt=STEP t in [START,STOP] LAST)"},
      {"time parameters with a second interval",
       "set time parameters = dt=0.1 t in [0,2] t in [0,3]\n",
       {},
       "Myovolt::scan: the time parameters \"dt=0.1 t in [0,2] t in [0,3]\" are refused: \"t in "
       "[0,3]\" follows the time parameters, which end with their interval and at most 1 last "
       "step length (the form is dt=STEP t in [START,STOP] LAST)"},
      {"time parameters read from a file with a word after them",
       "set time parameters = FILE=tpjunk.txt\n",
       {},
       "Myovolt::scan: the time parameters \"FILE=tpjunk.txt\" are refused: \"junk\" "
       "follows the time parameters, which end with their interval and at most 1 last step "
       "length (the form is dt=STEP t in [START,STOP] LAST)"},
      {"time parameters read from a file that goes on past any time parameters",
       "set time parameters = FILE=tplong.txt\n",
       {},
       "Myovolt::scan: the time parameters \"FILE=tplong.txt\" are refused: the file goes on "
       "past 65536 bytes, further than any time parameters"},
      {"stimulus regions for a model that takes no stimulus",
       good + "sub Cells\nset Cells ICfile = FILE=disc.ICstim\nok\n",
       {},
       "Cells::checkAnswers: in the file \"disc.ICstim\" of \"Cells ICfile\": the regions would "
       "stimulate nothing: the model Beeler takes no stimulus (the regions move the potential of "
       "Winslow and Winslow_opt only); \"set Cells ICfile = 0\" gives no regions"},
      // Myovolt draws no curves along lines and no time series at chosen points: answers asking
      // for them are refused (they ran and made nothing), naming what Myovolt writes instead.
      {"a curve line, which Myovolt does not draw",
       good + "sub SaveSimRes\nset line1: start = (0,0)\nset line1: stop = (40,0)\nok\n",
       {},
       "Myovolt::scan: the answer \"(0,0)\" of \"line1: start\" is refused: Myovolt draws no "
       "curve along a line (its curves are points.track, the potential at three points after "
       "every step, and lineplots, along five rays from the origin); \"set line1: start = NONE\" "
       "asks for none",
       true,
       2},
      {"a resolution of a curve line",
       good + "sub SaveSimRes\nset line3: resolution = 61\nok\n",
       {},
       "Myovolt::scan: the answer \"61\" of \"line3: resolution\" is refused: Myovolt draws no "
       "curve along a line (its curves are points.track, the potential at three points after "
       "every step, and lineplots, along five rays from the origin); the default 31 goes with no "
       "line"},
      {"time series points",
       good + "sub SaveSimRes\nset time series points = d=2 n=1 (20,10)\nok\n",
       {},
       "Myovolt::scan: the answer \"d=2 n=1 (20,10)\" of \"time series points\" is refused: "
       "Myovolt writes no time series at points of the answers (its time series are "
       "points.track, the potential at three points after every step); \"set time series "
       "points = d=2 n=0\" asks for none"},
      {"a stimulus that starts after its end",
       good + "sub Cells\nset Cells ICfile = 1 0 20 10 1.5 -80 2 1\nok\n",
       {"--cmt", "Winslow"},
       "StimulusRegions::scan: in the answer \"1 0 20 10 1.5 -80 2 1\" of \"Cells ICfile\": region "
       "1 starts its stimulus at 2, after its end 1; no region is applied"},
      {"a ball of negative radius",
       good + "sub Cells\nset Cells ICfile = 1 0 20 10 -1.5 -80 0 1\nok\n",
       {"--cmt", "Winslow"},
       "StimulusRegions::scan: in the answer \"1 0 20 10 -1.5 -80 0 1\" of \"Cells ICfile\": "
       "region 1 is a ball of radius -1.5, which holds no point; a radius must be positive; no "
       "region is applied"},
      {"a half-space of coordinate 1.5",
       good + "sub Cells\nset Cells ICfile = 1 1.5 0 0 0.5 -80 0 1\nok\n",
       {"--cmt", "Winslow"},
       "StimulusRegions::scan: in the answer \"1 1.5 0 0 0.5 -80 0 1\" of \"Cells ICfile\": "
       "region 1 is the half-space of coordinate 1.5, not a whole number in 1..2; no region is "
       "applied"},
      {"a count of 1.5 regions",
       good + "sub Cells\nset Cells ICfile = 1.5 0 20 10 1.5 -80 0 1\nok\n",
       {"--cmt", "Winslow"},
       "StimulusRegions::scan: in the answer \"1.5 0 20 10 1.5 -80 0 1\" of \"Cells ICfile\": the "
       "number of regions is 1.5; it must be a whole number in 0..10000"},
      {"a stimulus end time inf",
       good + "sub Cells\nset Cells ICfile = FILE=inf.ICstim\nok\n",
       {"--cmt", "Winslow"},
       "StimulusRegions::scan: in the file \"inf.ICstim\" of \"Cells ICfile\": number 7 of region "
       "1 "
       "(of 1) is not a finite number; no region is applied"},
      // Closing lines end at a whole thought, never inside a quoted name.
      {"a stimulus file whose name holds \". S\"",
       good + "sub Cells\nset Cells ICfile = FILE=no. Such file\nok\n",
       {"--cmt", "Winslow"},
       "Is::createFileOrStringIs: in the file \"no. Such file\" of \"Cells ICfile\": could not "
       "open file \"no. Such file\", maybe it does not exist"},
      {"the menu of a graphical interface",
       good,
       {"--GUI"},
       "MenuSystem::prompt: The Tcl/Tk menu is disabled because the do2 library is not compiled "
       "with Make GUIMENU=tcl"},
      {"sweeps of three numbers",
       good + "sub MGtools\nset sweeps = [1,1,1]\nok\n",
       {},
       "MGtools::scan: The answer \"[1,1,1]\" of \"sweeps\" holds more than the two numbers of "
       "[nu,mu]"},
      {"an ok too many",
       good + "ok\nset theta = 0.5\nsub SaveSimRes\nset time points for plot = [0:0.3,0.1]\nok\n",
       {},
       "MenuLists::refuseUnreadLines: the reading of the menu's answers ended at line 2 "
       "(\"ok\"), but 3 lines after it are not read (the first at line 3: \"set theta = 0.5\")"},
  };
  qvtest::ScratchDir dir{"qvmyovoltearlier"};
  // The file the file command of a case above reads.
  qvtest::writeFile(dir.file("theta.i"), "sub SaveSimRes\nset theta = 0.5\nok\n");
  // The stimulus files of the cases above.
  qvtest::writeFile(dir.file("plus.ICstim"), "1\n0 0 0 1 -80 0 1\n1 0 0 0.5 -80 5 6\n");
  qvtest::writeFile(dir.file("wide.ICstim"), "2\n0 20 10 1.5 -80 0 1\n1 0 0 0.5 -80 5 6\n");
  qvtest::writeFile(dir.file("disc.ICstim"), "1\n0 20 15 1.5 -80 0 1\n");
  qvtest::writeFile(dir.file("tpjunk.txt"), "dt=0.1 t in [0,0.3] junk\n");
  qvtest::writeFile(dir.file("tplong.txt"), "dt=0.1 t in [0,0.3]" + std::string(70000, '\n'));
  qvtest::writeFile(dir.file("inf.ICstim"), "1\n0 20 15 1.5 -80 0 inf\n");
  const ProcessRun first = runCase(dir, good);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  // an earlier run in the case folder run1, and a folder named as an option
  ASSERT_EQ(runCase(dir, good, {"--casename", "s", "--casedir", "run1"}).exitCode, 0);
  ASSERT_TRUE(std::filesystem::exists(dir.path / "run1" / "points.track"));
  // inputs of the cases above inside the case folder
  // (named as the earlier run's files, which go)
  qvtest::writeFile(dir.path / "run1" / "s.unix", good);
  qvtest::writeFile(dir.path / "run1" / "s.makegraphics", "set theta = 0.5\n");
  qvtest::writeFile(dir.path / "run1" / "s.ml", "0\n");
  qvtest::writeFile(dir.path / "run1" / ".s.nonlinconv", "d=2 [0,1]x[0,1]\n");
  qvtest::writeFile(dir.path / "run1" / "s.dat", "dt=0.1 t in [0,0.3]\n");
  std::filesystem::create_directory_symlink("../--nographics", dir.path / "run1" / "errors");
  qvtest::writeFile(dir.path / "--nographics" / "keep.txt", "keep");
  qvtest::writeFile(dir.path / "afile", "a file, not a folder");
  // links of the user's under dataset names
  qvtest::writeFile(dir.path / "mine.txt", "a file of the user's");
  std::filesystem::create_symlink("mine.txt", dir.path / ".lnk.field");
  std::filesystem::create_symlink("nowhere", dir.path / ".dangling.simres");
  const std::set<std::string> ownFiles = {"stdout.txt", "stderr.txt", "case.i"};
  const std::vector<std::string> kept = {
      ".DIDIVUTION.simres",  ".DIDIVUTION.field", ".DIDIVUTION.grid", ".DIDIVUTION.field_ix",
      ".DIDIVUTION.grid_ix", "points.track",      "lineplots"};
  std::vector<std::string> before;
  for (const std::string& f : kept) {
    before.push_back(qvtest::readFile(dir.path / f));
    ASSERT_FALSE(before.back().empty()) << f;
  }
  const std::string report = " (full report on standard output, the file " +
                             std::filesystem::canonical(dir.path).string() + "/stdout.txt)";
  for (std::size_t row = 0; row < cases.size(); ++row) {
    if (!GetParam().holds(row))
      continue;
    const Case& c = cases[row];
    SCOPED_TRACE(c.label);
    const auto folderBefore = qvtest::folderContents(dir.path, ownFiles);
    const ProcessRun run = runCase(dir, c.answers, c.args, "", c.menuTree);
    EXPECT_EQ(run.signal, 0) << run;
    const auto folderAfter = qvtest::folderContents(dir.path, ownFiles);
    // a refused run writes nothing: no file of the folder is written, made or removed (the case
    // folder run1 and the folder named as an option among them)
    EXPECT_EQ(qvtest::folderChanges(folderBefore, folderAfter), "");
    EXPECT_EQ(run.exitCode, 1) << run;
    const std::string last = lastLine(run.err);
    if (c.named) {
      const std::string start = "Myovolt: stopped by the error at ";
      EXPECT_EQ(last.rfind(start, 0), 0u) << run;
      EXPECT_NE(last.find(c.stop, start.size()), std::string::npos) << run;
      EXPECT_TRUE(last.size() > report.size() &&
                  last.compare(last.size() - report.size(), report.size(), report) == 0)
          << run;
    } else {
      EXPECT_EQ(last, std::string("Myovolt: ") + (c.error ? "stopped by the error at " : "") +
                          c.stop + report)
          << run;
    }
    // (a line of the time loop; a report may quote an answer "dt=0.1 ...")
    EXPECT_EQ(run.out.find("\nt=0"), std::string::npos) << "the run went on: " << run;
    if (c.errors > 0) {
      EXPECT_EQ(occurrences(run.out, ">>>>>"), c.errors) << run;
      EXPECT_EQ(occurrences(run.out, "The menu answers had " + std::to_string(c.errors) +
                                         " errors (reported above); the run is stopped before "
                                         "its work."),
                1)
          << run;
    }
    for (std::size_t i = 0; i < kept.size(); ++i)
      EXPECT_TRUE(qvtest::sameBytes(qvtest::readFile(dir.path / kept[i]), before[i])) << kept[i];
    EXPECT_FALSE(std::filesystem::exists(dir.path / ".s.simres"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path / ".lnk.field") &&
                std::filesystem::is_symlink(dir.path / ".dangling.simres"));
  }
}

TEST(MyovoltProgram, AStandardOutputThatCannotBeWrittenIsNotNamedAsWhereTheReportWent) {
  // Closed, or a device that refuses every write: the first failed write stops the run's status
  // at 1, and the closing line says the full report is lost (it named standard output, or with
  // standard output closed the first file the run opened, as where the report went).
  const struct {
    const char* to;
    const char* why;
  } cases[] = {{"-", "standard output was closed: the full report is lost"},
               {"/dev/full", "standard output could not be written: the full report is lost"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    qvtest::ScratchDir dir{"qvmyovoltnostdout"};
    qvtest::writeFile(dir.file("case.i"), "set time parameters = dt=0.1 t in [0,0.1]\n");
    const ProcessRun run =
        qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", {"--nomenudump"},
                           dir.file("case.i"), dir.path.string(), dir.path.string(), 300, 0, c.to);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(lastLine(run.err), std::string("Myovolt: stopped by the error at Os::operator<<: "
                                             "Could not write a String \"***\" on [Os_ostream] (") +
                                     c.why + ")")
        << run.err;
    // no file of the run took the place of standard output
    EXPECT_EQ(qvtest::readFile(dir.path / "DIDIVUTION.dat").find("Quvera"), std::string::npos);
  }
}

TEST(MyovoltProgram, AnswersThatAreNotErrors) {
  // k = 0 (cells without coupling) runs; a bare file name as the stimulus answer is read as the
  // text of the regions, as before, and standard error says how to read the file.
  qvtest::ScratchDir dir{"qvmyovoltfine"};
  qvtest::writeFile(dir.file("stim.txt"), "1\n0 0 0 1 -80 0 1\n");
  const ProcessRun run = runCase(dir, "set time parameters = dt=0.1 t in [0,0.2]\n"
                                      "set diffusion coefficient = 0\n"
                                      "sub Cells\nset Cells ICfile = stim.txt\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(occurrences(run.out, ">>>>>"), 0) << run.out;
  EXPECT_EQ(occurrences(run.err, "Myovolt: the answer \"stim.txt\" of \"Cells ICfile\" was read "
                                 "as the text of the stimulus regions, not as a file name; "
                                 "FILE=stim.txt reads the file\n"),
            1)
      << run.err;
  EXPECT_EQ(qvtest::lines(qvtest::readFile(dir.file("points.track"))).size(), 2u);
  // Time parameters read from a file with many blank lines after them: the file is read whole
  // below the size past which it is refused.
  qvtest::writeFile(dir.file("tp.txt"), "dt=0.1 t in [0,0.2]" + std::string(60000, '\n'));
  const ProcessRun fromFile = runCase(dir, "set time parameters = FILE=tp.txt\n");
  EXPECT_EQ(fromFile.exitCode, 0) << fromFile.out << fromFile.err;
}

TEST(MyovoltProgram, SolverSetUpsThatWorkStillRun) {
  // What the set-up asks the solver and its monitors must not refuse a set-up that works: every
  // one of these runs its three steps to convergence with no report.
  // (the multigrid answers of the slab case, on two levels)
  const std::string slabMultigrid =
      "sub MGtools\nset sweeps = [1,1]\nsub smoother LinEqSolver_prm\n"
      "set smoother basic method = SSOR\nset smoother max iterations = 1\nok\n"
      "sub GridCollector\nset no of grid levels = 2\nok\nok\n";
  const struct {
    const char* label;
    std::string answers;
  } cases[] = {
      {"multigrid iteration on the true residual",
       solver("set basic method = MLIter\n", "CMRelTrueResidual") + slabMultigrid},
      {"SSOR on the true residual",
       solver("set basic method = SSOR\nset max iterations = 2000\n", "CMRelTrueResidual")},
      {"AMG on a sparse matrix", "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSparse\nok\n"
                                 "sub LinEqSolver_prm\nset basic method = AMG\nok\nok\n"},
      {"conjugate gradients with an incomplete factorization of a sparse matrix",
       "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSparse\nok\n"
       "sub LinEqSolver_prm\nset basic method = ConjGrad\nok\n"
       "sub Precond_prm\nset preconditioning type = PrecRILU\nok\nok\n"},
      {"conjugate gradients with a multigrid preconditioner",
       "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSparse\nok\n"
       "sub LinEqSolver_prm\nset basic method = ConjGrad\nok\n"
       "sub Precond_prm\nset preconditioning type = PrecML\nok\nok\n" +
           slabMultigrid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qvtest::ScratchDir dir{"qvmyovoltsolvers"};
    const ProcessRun run = runCase(dir, "set time parameters = dt=0.1 t in [0,0.3]\n" + c.answers);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(occurrences(run.out, ">>>>>"), 0) << run.out;
    EXPECT_EQ(occurrences(run.out, "not converged"), 0) << run.out;
    EXPECT_EQ(qvtest::lines(qvtest::readFile(dir.file("points.track"))).size(), 3u);
  }
}

// A solver that fails at its step (a solution that is not finite) stops the run there with one
// message naming the step and the solver:
// MyovoltTimeLoop.ASolutionThatIsNotFiniteStopsTheRunAtItsStep (no menu answers give such a solve:
// the set-up refuses the set-ups that would fail, e.g. the incomplete factorization of a band
// matrix above, and the values that would overflow).

TEST(MyovoltProgram, ASolverThatOnlyRunsOutOfIterationsIsNamedOnceAndTheRunGoesOn) {
  qvtest::ScratchDir dir{"qvmyovoltiterations"};
  const ProcessRun run =
      runCase(dir, "set time parameters = dt=0.1 t in [0,0.3]\n"
                   "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSparse\n"
                   "ok\nsub LinEqSolver_prm\nset basic method = ConjGrad\n"
                   "set max iterations = 1\nok\nsub Precond_prm\n"
                   "set preconditioning type = PrecNone\nok\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(occurrences(run.out, "solver not converged in   1 iterations"), 3) << run.out;
  EXPECT_EQ(occurrences(run.err, "without convergence"), 1) << run.err;
  EXPECT_EQ(occurrences(run.err, "Myovolt: in time step 1 (t=0 to 0.1) the linear solver "
                                 "ConjGrad reached its limit of 1 iterations without convergence; "
                                 "the run goes on (later solves that do not converge are not "
                                 "named here)\n"),
            1)
      << run.err;
  EXPECT_EQ(qvtest::lines(qvtest::readFile(dir.file("points.track"))).size(), 3u);
}

// A cell model that meets a state that is not finite stops the run; the closing line names its
// report and the event before it that may have caused it. Additive multigrid as the iteration,
// with an undamped Jacobi smoother, does not converge: its solution grows so far that the cell
// model fails in the next cell step (the solve that did not converge is named, where and when).
// Theta 0 with a step 2.75 times the stability bound of the explicit diffusion step: the set-up
// warns once (the set-up of the first realization is made twice, and the second realization's
// warning would say the same), and the closing line names the warning.
TEST(MyovoltProgram, AStopInTheCellModelNamesTheEventBeforeItThatMayHaveCausedIt) {
  const struct {
    const char* label;
    std::string answers;
    std::string warning; // the one warning of the run (or empty)
    std::string stop;    // the first line of the stop
    std::string event;   // what the closing line names in parentheses
    std::string note;    // the line of the warning on standard error (or empty)
  } cases[] = {
      {"a solve without convergence",
       "set gridfile = P=PreproBox | d=2 [0,8]x[0,4] | d=2 e=ElmT3n2D div=[8,4] "
       "grading=[1,1]\nset time parameters = dt=0.1 t in [0,0.3]\n"
       "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSparse\nok\n"
       "sub LinEqSolver_prm\nset basic method = MLIter\nok\n"
       "sub Precond_prm\nset preconditioning type = PrecNone\nok\n"
       "sub ConvMonitorList_prm\nsub Define ConvMonitor #1\n"
       "set #1: convergence monitor name = CMRelTrueResidual\nok\nok\nok\n"
       "sub MGtools\nsub MLSolver_prm\nset multilevel method = AddMultigrid\nok\n"
       "sub smoother LinEqSolver_prm\nset smoother basic method = Jacobi\n"
       "set smoother max iterations = 1\nok\n"
       "sub GridCollector\nset no of grid levels = 2\nset refinement = [2,2]\nok\nok\n",
       "", "the error estimate is not a finite number even at the minimum step 1e-13",
       "after the diffusion solve of time step 1, t=0 to 0.1, on grid level 2 of 2 did not "
       "converge: the linear solver MLIter reached its limit of 300 iterations",
       ""},
      // (the bound 2 h^2 / 28.72 of the grid's patches of 4 x 4 squares halved into right
      // triangles, legs h = 1.25; its elements alone give 2 h^2 / 36 = 0.0868)
      {"a step beyond the stability bound of theta 0",
       "set gridfile = P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[32,16] "
       "grading=[1,1]\nset time parameters = dt=0.3 t in [0,3]\nset theta = 0\n"
       "set diffusion coefficient = {1 & 1.0}\nsub SaveSimRes\n"
       "set time points for plot = NONE\nok\n",
       "Myovolt::scan reports: (warning no. 1)\nthe time step dt=0.3 exceeds 0.109, the bound "
       "under which the diffusion step of theta=0 is stable on the finest grid (level 1 of 1, "
       "diffusion coefficient 1): beyond it the potential may oscillate from node to node and "
       "grow without bound; a step under the bound keeps it stable, or theta=0.5 or more, which "
       "has no bound\n",
       // (the stop says first that the step lies beyond the bound, not the cell model's fault)
       "the time step dt=0.3 exceeds 0.109, the bound under which the diffusion step of theta=0 "
       "is stable on the finest grid, and the potential grows from node to node beyond what the "
       "cell model can step: a step under the bound keeps it stable, or theta=0.5 or more, which "
       "has no bound; the cell model's integration stops: the error estimate is not a finite "
       "number even at the minimum step 1e-13",
       "in realization no. 1 of 2 of the multiple answers; after the warning that the time step "
       "dt=0.3 exceeds 0.109, the stability bound of theta=0 on the finest grid",
       "Myovolt: the time step dt=0.3 exceeds 0.109, the bound under which the diffusion step "
       "of theta=0 is stable on the finest grid (level 1 of 1, diffusion coefficient 1): beyond "
       "it the potential may oscillate from node to node and grow without bound; a step under "
       "the bound keeps it stable, or theta=0.5 or more, which has no bound\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qvtest::ScratchDir dir{"qvmyovoltcellstop"};
    const ProcessRun run = runCase(dir, c.answers);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(occurrences(run.out, ">>>>>"), c.warning.empty() ? 1 : 2) << run.out;
    if (!c.warning.empty()) {
      EXPECT_EQ(occurrences(run.out, c.warning), 1) << run.out;
    }
    // (a user who keeps standard output in a file sees the warning too)
    EXPECT_EQ(occurrences(run.err, "Myovolt: the time step"), c.note.empty() ? 0 : 1) << run.err;
    if (!c.note.empty()) {
      EXPECT_EQ(occurrences(run.err, c.note), 1) << run.err;
    }
    EXPECT_EQ(lastLine(run.err),
              "Myovolt: stopped by the error at ODE::timeLoopA: " + c.stop + " (" + c.event +
                  ") (the report goes on for 1 more line; full report on standard output, the "
                  "file " +
                  std::filesystem::canonical(dir.path).string() + "/stdout.txt)")
        << run.err;
  }
}

TEST(MyovoltProgram, AStimulusFileThatCannotBeReadStopsTheRunBeforeItsFirstStep) {
  // The regions of the answer "ICfile" excite the tissue: a run without them computes nothing
  // of use, so a region file that fails its checks (or is not there) ends the run before its
  // first step, and the report names the file. On a box grid (its dimension is in the answer)
  // the file is read with the other answers: an answer error. A grid file's dimension is known
  // once the grid is read: the set-up then stops the run, before anything is written as well.
  struct Case {
    const char* label;
    const char* regions;   // the file's text (null: no file)
    const char* message;   // the reader's report
    std::string grid = ""; // the answer line of "gridfile" (empty: the default box)
  };
  const std::string cable =
      "set gridfile = P=PreproBox | d=1 [0,40] | d=1 e=ElmB2n1D div=[8] grading=[1]\n";
  const std::string twoRegions2D = "2\n0 20 10 1.5 -80 0 1\n1 0 0 0.5 -80 5 6\n";
  for (const Case& c :
       {Case{"a short record", "2\n1 2 3\n", "number 4 of region 1 (of 2) cannot be read"},
        Case{"a word", "one region\n", "the region file does not begin with the number of regions"},
        Case{"a half-space beyond the grid's dimension", "1\n3 0 0 10 1 2 3\n",
             "region 1 is the half-space of coordinate 3, outside 1..2"},
        Case{"no file", nullptr, "could not open file \"bad.ICstim\", maybe it does not exist"},
        Case{"a region too many", "1\n0 20 10 1.5 -80 0 1\n1 0 0 0.5 -80 5 6\n",
             "numbers follow region 1, the last of the 1 the count declares (a region too many, "
             "or a count too small); no region is applied"},
        Case{"the regions of a 2-D grid on a 1-D grid", twoRegions2D.c_str(),
             "regions 1 to 2 hold 7 numbers each, those of a region on a 2-D grid; on this 1-D "
             "grid a region is 6 numbers (type, 1 coordinate, bound and 3 values); no region is "
             "applied",
             cable},
        Case{"a region too many on a grid read from a file",
             "1\n0 20 10 1.5 -80 0 1\n1 0 0 0.5 -80 5 6\n",
             "numbers follow region 1, the last of the 1 the count declares",
             "set gridfile = two.grid\n"}}) {
    SCOPED_TRACE(c.label);
    qvtest::ScratchDir dir{"qvmyovoltregions"};
    if (c.regions)
      qvtest::writeFile(dir.file("bad.ICstim"), c.regions);
    qvtest::writeFile(dir.file("two.grid"), qvtest::fixture("fem/data", "grid_two_triangles.txt"));
    const bool answerError = c.grid.find("two.grid") == std::string::npos;
    const ProcessRun run =
        runCase(dir, c.grid + "set time parameters = dt=0.1 t in [0,0.3]\n"
                              "sub Cells\nset Cells ICfile = FILE=bad.ICstim\nok\n");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(occurrences(run.out, ">>>>>"), answerError ? 1 : 2) << run.out;
    const std::string named =
        std::string("in the file \"bad.ICstim\" of \"Cells ICfile\": ") + c.message;
    EXPECT_EQ(occurrences(run.out, named), 1) << run.out;
    EXPECT_NE(run.err.find(named), std::string::npos) << run.err;
    EXPECT_EQ(occurrences(run.out, answerError
                                       ? "The menu answers had 1 error (reported above); the run "
                                         "is stopped before its work."
                                       : "the stimulus regions of the answer \"ICfile\" could not "
                                         "be read (reported above); the run is stopped"),
              1)
        << run.out;
    EXPECT_EQ(run.out.find("t=0"), std::string::npos) << "the run went on:\n" << run.out;
    expectNothingWritten(dir.path);
  }
}

TEST(MyovoltProgram, AnElementOfANonPositiveJacobianStopsTheRunInItsSetUpWithOneReport) {
  // A grid file with a triangle numbered clockwise (det J < 0) or flat (det J = 0): the set-up
  // stops the run with one report naming the element, its level and its nodes, before anything
  // is written: a case folder holding an earlier run stays as it was.
  const struct {
    const char* label;
    const char* line; // a line of the two-triangle grid file
    const char* replaced;
    const char* element;
  } cases[] = {
      {"clockwise", " 1  ElmT3n2D  1        1  2  4", " 1  ElmT3n2D  1        1  4  2",
       "element 1 of the grid on level 1 has det J=-1 at a point of its integration, not "
       "positive: the element is inverted or flat (its nodes 1 (0,0), 4 (1,1), 2 (1,0))"},
      {"flat", "  4  ( 1.00000e+00, 1.00000e+00)", "  4  ( 2.00000e+00, 0.00000e+00)",
       "element 1 of the grid on level 1 has det J=0 at a point of its integration, not "
       "positive: the element is inverted or flat (its nodes 1 (0,0), 2 (1,0), 4 (2,0))"},
  };
  const std::string answers = "set gridfile = bad.grid\n"
                              "set time parameters = dt=0.1 t in [0,0.3]\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qvtest::ScratchDir dir{"qvmyovoltjacobian"};
    std::string grid = qvtest::fixture("fem/data", "grid_two_triangles.txt");
    qvtest::writeFile(dir.file("bad.grid"), grid);
    ASSERT_EQ(runCase(dir, answers, {"--casedir", "run1"}).exitCode, 0);
    const auto before = qvtest::folderContents(dir.path / "run1");
    ASSERT_TRUE(before.count("points.track"));
    const std::size_t at = grid.find(c.line);
    ASSERT_NE(at, std::string::npos);
    grid.replace(at, std::string(c.line).size(), c.replaced);
    qvtest::writeFile(dir.file("bad.grid"), grid);
    const ProcessRun run = runCase(dir, answers, {"--casedir", "run1"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(occurrences(run.out, ">>>>>"), 1) << run.out;
    const std::string message =
        std::string(c.element) + ", and no system can be assembled on it; the run is stopped";
    EXPECT_EQ(occurrences(run.out, message), 1) << run.out;
    EXPECT_EQ(lastLine(run.err).rfind("Myovolt: stopped by the error at Myovolt::scan: " + message +
                                          " (full report on ",
                                      0),
              0u)
        << run.err;
    EXPECT_EQ(run.out.find("hit <CR>"), std::string::npos) << run.out;
    EXPECT_EQ(qvtest::folderContents(dir.path / "run1"), before);
  }
}

TEST(MyovoltProgram, AFailedWriteStopsTheRunWithOneMessage) {
  // Each output in turn cannot be written: /dev/full mounted on the file (every write fails
  // with "No space left on device"; a link would be replaced, not written through) or a folder in
  // the place of the file. The first failed write ends the run with one message naming the file,
  // also the dataset file that a record did not reach. (lineplots and the log are written through
  // a temporary of a fresh name: their failed writes are RunFiles's test and the full-device
  // test of the log.)
  struct Case {
    const char* name;  // the name that cannot be written
    bool folder;       // a folder, else /dev/full mounted on the file
    const char* named; // the file the message names
    const char* why;
  };
  for (const Case& c :
       {Case{".DIDIVUTION.grid", true, ".DIDIVUTION.grid", "Is a directory"},
        Case{".DIDIVUTION.grid", false, ".DIDIVUTION.grid", "No space left on device"},
        Case{".DIDIVUTION.field_ix", false, ".DIDIVUTION.field_ix", "No space left on device"},
        Case{".DIDIVUTION.simres", false, ".DIDIVUTION.simres", "No space left on device"},
        Case{"points.track", false, "points.track", "No space left on device"}}) {
    SCOPED_TRACE(c.name);
    qvtest::ScratchDir dir{"qvmyovoltfull"};
    const std::filesystem::path file = dir.path / c.name;
    if (c.folder)
      std::filesystem::create_directory(file);
    else
      qvtest::writeFile(file, "");
    const std::string message =
        std::string("could not write \"") + c.named + "\" (" + c.why + "); the run is stopped";
    // How the run ended: its status, the reports, the message and whether it went on.
    const qvtest::ChildOutcome outcome = qvtest::inChild([&]() -> std::string {
      if (!c.folder) {
        if (const std::string why = qvtest::ownMountNamespace(); !why.empty())
          return "skip: " + why;
        if (mount("/dev/full", file.c_str(), nullptr, MS_BIND, nullptr) != 0)
          return std::string("skip: no bind mount (") + std::strerror(errno) + ")";
      }
      const ProcessRun run = runCase(dir, "set time parameters = dt=0.1 t in [0,0.3]\n");
      return "signal " + std::to_string(run.signal) + ", status " + std::to_string(run.exitCode) +
             ", reports " + std::to_string(occurrences(run.out, ">>>>>")) + ", messages " +
             std::to_string(occurrences(run.out, message)) +
             (run.out.find("t=0.1") == std::string::npos ? "" : ", the run went on");
    });
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.status;
    if (outcome.out.rfind("skip: ", 0) == 0) {
      std::cout << "[ SKIPPED  ] " << c.name << ": " << outcome.out.substr(6) << "\n";
      continue;
    }
    EXPECT_EQ(outcome.out, "signal 0, status 1, reports 1, messages 1") << message;
  }
}

TEST(MyovoltProgram, AFolderThatCannotBeWrittenStopsTheRunWithOneMessage) {
  // Root writes into any folder of a disk: the pseudo file system /sys then serves as the folder
  // nobody can write. The case file and the outputs of the test stay in the scratch folder.
  qvtest::ScratchDir scratch{"qvmyovoltro"};
  std::filesystem::path folder = "/sys";
  if (getuid() != 0) {
    folder = scratch.path / "readonly";
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_exec);
  }
  const ProcessRun run =
      runCase(scratch, "set time parameters = dt=0.1 t in [0,0.3]\n", {}, folder.string());
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(occurrences(run.out, ">>>>>"), 1) << run.out;
  EXPECT_EQ(occurrences(run.out, "could not write \"DIDIVUTION.files\" in the folder " +
                                     folder.string() + " ("),
            1)
      << run.out;
  EXPECT_EQ(run.out.find("t=0"), std::string::npos) << "the run went on:\n" << run.out;
}

TEST(MyovoltProgram, AnOutputThatCannotBeReplacedStopsTheRunBeforeItsFirstResult) {
  // Beside an earlier good run: a folder that takes no new files (the file list and lineplots are
  // replaced through a temporary file in it) while the earlier files can be written, a folder
  // in the place of lineplots, or a file of the earlier dataset that the run, which removes the
  // dataset as it starts, may not remove (another user's, in a folder with the sticky bit: the
  // case needs root). The run stops before its first result with one message naming the first
  // such file (and the folder), and the earlier dataset, points.track and file list stay byte for
  // byte.
  const std::string good = "set time parameters = dt=0.1 t in [0,0.3]\n";
  enum Form { folderTakesNoFiles, lineplotsAFolder, aDatasetFileStays };
  for (const Form form : {folderTakesNoFiles, lineplotsAFolder, aDatasetFileStays}) {
    SCOPED_TRACE(form == folderTakesNoFiles ? "a folder that takes no new files"
                 : form == lineplotsAFolder ? "lineplots a folder"
                                            : "another user's dataset file in a sticky folder");
    if (form == aDatasetFileStays && getuid() != 0) {
      std::cout << "[ SKIPPED  ] another user's dataset file in a sticky folder: not run as "
                   "root\n";
      continue;
    }
    qvtest::ScratchDir scratch{"qvmyovoltreplace"};
    const std::filesystem::path run = scratch.path / "run";
    std::filesystem::create_directory(run);
    // Root may write into any folder: the program then runs as the user nobody, owning run (or,
    // in the sticky folder, the files it makes there).
    const unsigned user = getuid() == 0 && form != lineplotsAFolder ? 65534 : 0;
    std::filesystem::permissions(scratch.path, std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    if (form == aDatasetFileStays)
      std::filesystem::permissions(run, std::filesystem::perms::all |
                                            std::filesystem::perms::sticky_bit);
    else if (user != 0 && chown(run.c_str(), user, user) != 0)
      GTEST_SKIP() << "the folder cannot be given to the user nobody";
    qvtest::writeFile(scratch.file("case.i"), good);
    std::filesystem::permissions(scratch.file("case.i"), std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    qvtest::ScratchDir programDir{"qvmyovoltprogram", false};
    const std::string program = programFor(user, programDir);
    const auto runIn = [&] {
      return qvtest::runProcess(program, {"--nomenudump"}, scratch.file("case.i"), run.string(),
                                scratch.path.string(), 300, 0, "", user);
    };
    ASSERT_EQ(runIn().exitCode, 0);
    // The file list is replaced through a temporary too, and is the first file the run makes.
    std::string stop = "Myovolt: could not write \"lineplots\" (Is a directory)";
    if (form == folderTakesNoFiles) {
      std::filesystem::permissions(run,
                                   std::filesystem::perms::owner_write |
                                       std::filesystem::perms::group_write |
                                       std::filesystem::perms::others_write,
                                   std::filesystem::perm_options::remove);
      const std::string folder = std::filesystem::canonical(run).string();
      stop = "init_arr1 (called from initQuvera): could not write \"DIDIVUTION.files\" in the "
             "folder " +
             folder + " (it is written through a temporary file, and the folder " + folder +
             " takes no new files: Permission denied)";
    } else if (form == lineplotsAFolder) {
      std::filesystem::remove(run / "lineplots");
      std::filesystem::create_directory(run / "lineplots");
    } else {
      // (the user may still write it: only its removal is refused)
      const std::filesystem::path grid = run / ".DIDIVUTION.grid_ix";
      ASSERT_EQ(chown(grid.c_str(), 0, 0), 0);
      std::filesystem::permissions(grid, std::filesystem::perms::others_write,
                                   std::filesystem::perm_options::add);
      stop = "Myovolt: could not write \".DIDIVUTION.grid_ix\" (the earlier file of this name, "
             "which the run removes as it starts, cannot be removed: Operation not permitted)";
    }
    const auto before = qvtest::folderContents(run);
    const ProcessRun failed = runIn();
    std::filesystem::permissions(run, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(failed.signal, 0);
    EXPECT_EQ(failed.exitCode, 1) << failed.out;
    EXPECT_EQ(occurrences(failed.out, ">>>>>"), 1) << failed.out;
    EXPECT_EQ(lastLine(failed.err)
                  .rfind("Myovolt: stopped by the error at " + stop +
                             "; the run is stopped (full report on ",
                         0),
              0u)
        << failed.err;
    EXPECT_EQ(failed.out.find("t=0"), std::string::npos) << "the run went on:\n" << failed.out;
    const auto after = qvtest::folderContents(run);
    for (const char* f :
         {".DIDIVUTION.simres", ".DIDIVUTION.field", ".DIDIVUTION.grid", ".DIDIVUTION.field_ix",
          ".DIDIVUTION.grid_ix", "points.track", "DIDIVUTION.files"}) {
      ASSERT_EQ(before.count(f), 1u) << f;
      ASSERT_EQ(after.count(f), 1u) << f;
      EXPECT_TRUE(qvtest::sameBytes(after.at(f), before.at(f))) << f;
    }
  }
}

TEST(MyovoltProgram, ACaseFolderIsEmptiedWholeOrNotAtAll) {
  // "--casedir DIR" removes the earlier runs' files of DIR and keeps DIR and every other entry.
  // As a plain user (root runs the program as the user nobody): a folder with a run's file the
  // user cannot remove (another user's, in a sticky folder), or a folder the user cannot write,
  // stays byte for byte, and the run stops with the system's reason; a folder whose parent the
  // user cannot write is emptied, and the run goes on. A folder where the file standard input
  // reads from is a run's file is refused; one of the user's own there stays. A set-up that
  // exchanges files with an outside mesher leaves nothing beside DIR.
  namespace fs = std::filesystem;
  const std::string good = "set time parameters = dt=0.1 t in [0,0.3]\n";
  const unsigned user = getuid() == 0 ? 65534 : 0;
  qvtest::ScratchDir programDir{"qvmyovoltprogram", false};
  const std::string program = programFor(user, programDir);
  // A scratch folder the user can enter, with the case file.
  const auto scratchFor = [&](const std::string& answers) {
    auto scratch = std::make_unique<qvtest::ScratchDir>("qvmyovoltcasedir");
    fs::permissions(scratch->path, fs::perms::others_exec, fs::perm_options::add);
    qvtest::writeFile(scratch->file("case.i"), answers);
    return scratch;
  };
  const auto runAs = [&](unsigned who, const qvtest::ScratchDir& scratch, const char* folder,
                         const std::string& input = "") {
    return qvtest::runProcess(who != 0 ? program : std::string(QV_BINARY_DIR) + "/Myovolt",
                              {"--nomenudump", "--casename", "s", "--casedir", folder},
                              input.empty() ? scratch.file("case.i") : input, scratch.path.string(),
                              scratch.path.string(), 300, 0, "", who);
  };
  const auto giveTo = [&](const fs::path& top) {
    if (user == 0)
      return;
    ASSERT_EQ(lchown(top.c_str(), user, user), 0);
    for (const auto& e : fs::recursive_directory_iterator(top))
      ASSERT_EQ(lchown(e.path().c_str(), user, user), 0) << e.path();
  };
  const auto report = [](const qvtest::ScratchDir& scratch) {
    return " (full report on standard output, the file " + fs::canonical(scratch.path).string() +
           "/stdout.txt)";
  };
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec;
  // An entry the user cannot remove, or a folder the user cannot write (planted after a good
  // run): the folder stays whole.
  const struct {
    const char* trace;
    bool onlyForAnotherUser; // the test runs as root and the program as nobody
    std::function<void(const fs::path& run1)> plant;
    const char* stop; // where and why the run stops
  } blocked[] = {
      {"a folder the user cannot write", false,
       [&](const fs::path& run1) {
         qvtest::writeFile(run1 / "notes.txt", "kept notes");
         giveTo(run1);
         fs::permissions(run1, readOnly);
       },
       "init_arr1 (called from initQuvera): could not write \"s.files\" in the folder run1 "
       "(Permission denied)"},
      {"a run's file of another user in a sticky folder", true,
       [&](const fs::path& run1) {
         qvtest::writeFile(run1 / "notes.txt", "kept notes");
         fs::permissions(run1, fs::perms::all | fs::perms::sticky_bit);
       },
       "--casedir: could not empty the case directory \"run1\" (\"run1/.s.field\" cannot be "
       "removed: Operation not permitted)"},
  };
  for (const auto& b : blocked) {
    if (b.onlyForAnotherUser && user == 0)
      continue;
    SCOPED_TRACE(b.trace);
    const auto scratch = scratchFor(good);
    const fs::path run1 = scratch->path / "run1";
    ASSERT_EQ(runAs(0, *scratch, "run1").exitCode, 0);
    b.plant(run1);
    const auto before = qvtest::folderContents(run1);
    const ProcessRun run = runAs(user, *scratch, "run1");
    fs::permissions(run1, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(lastLine(run.err), std::string("Myovolt: stopped by the error at ") + b.stop +
                                     "; the run is stopped" + report(*scratch))
        << run.err;
    EXPECT_EQ(qvtest::folderContents(run1), before);
    EXPECT_TRUE(before.count(".s.grid"));
  }
  if (user != 0) {
    SCOPED_TRACE("a sticky folder of the user's own holding another user's run file");
    // The owner of a sticky folder may remove every entry of it: the run goes ahead.
    const auto scratch = scratchFor(good);
    const fs::path run1 = scratch->path / "run1";
    ASSERT_EQ(runAs(0, *scratch, "run1").exitCode, 0);
    giveTo(run1);
    qvtest::writeFile(run1 / "errors", "a file of root's");
    fs::permissions(run1, fs::perms::all | fs::perms::sticky_bit);
    const ProcessRun run = runAs(user, *scratch, "run1");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_FALSE(fs::exists(run1 / "errors"));
    EXPECT_FALSE(qvtest::readFile(run1 / "points.track").empty());
  }
  {
    SCOPED_TRACE("a parent the user cannot write");
    const auto scratch = scratchFor(good);
    const fs::path shared = scratch->path / "shared", run1 = shared / "run1";
    fs::create_directories(run1);
    qvtest::writeFile(run1 / "old.txt", "an earlier file");
    qvtest::writeFile(run1 / ".menutree", "an earlier run's menu tree");
    giveTo(run1);
    fs::permissions(shared, readOnly);
    const ProcessRun run = runAs(user, *scratch, "shared/run1");
    fs::permissions(shared, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(qvtest::readFile(run1 / "old.txt"), "an earlier file");
    EXPECT_FALSE(fs::exists(run1 / ".menutree"));
    EXPECT_TRUE(fs::exists(run1 / ".s.grid"));
    EXPECT_FALSE(qvtest::readFile(run1 / "points.track").empty());
  }
  {
    SCOPED_TRACE("standard input reading from a run's file in the case folder");
    const auto scratch = scratchFor(good);
    const fs::path run1 = scratch->path / "run1";
    ASSERT_EQ(runAs(0, *scratch, "run1").exitCode, 0);
    qvtest::writeFile(run1 / "s.unix", good);
    const auto before = qvtest::folderContents(run1);
    const ProcessRun run = runAs(0, *scratch, "run1", (run1 / "s.unix").string());
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(lastLine(run.err),
              "Myovolt: stopped by the error at --casedir: the case directory \"run1\" is "
              "refused: it holds \"run1/s.unix\", the file standard input reads from (" +
                  fs::canonical(run1 / "s.unix").string() +
                  "), and start-up empties the case directory; the run is stopped" +
                  report(*scratch))
        << run.err;
    EXPECT_EQ(qvtest::folderContents(run1), before);
    // The case file of the user's own there stays, and is read.
    qvtest::writeFile(run1 / "case.i", good);
    fs::remove(run1 / "s.unix");
    const ProcessRun own = runAs(0, *scratch, "run1", (run1 / "case.i").string());
    EXPECT_EQ(own.exitCode, 0) << own.out << own.err;
    EXPECT_EQ(qvtest::readFile(run1 / "case.i"), good);
  }
  {
    SCOPED_TRACE("standard output and standard error written into the case folder");
    // "2>&1 | tee run1/log.txt": the shell starts tee, which makes its file, before the run
    // empties run1: the file stays, and tee writes the run's whole text into it.
    const auto scratch = scratchFor(good);
    const fs::path run1 = scratch->path / "run1";
    fs::create_directory(run1);
    qvtest::writeFile(run1 / ".menutree", "an earlier run's menu tree");
    qvtest::writeFile(run1 / "old.txt", "an earlier file");
    const ProcessRun teed = qvtest::runProcess(
        "/bin/sh",
        {"-c", "\"$0\" --nomenudump --casename s --casedir run1 2>&1 | tee run1/log.txt",
         std::string(QV_BINARY_DIR) + "/Myovolt"},
        scratch->file("case.i"), scratch->path.string(), scratch->path.string());
    EXPECT_EQ(teed.exitCode, 0) << teed.out << teed.err;
    EXPECT_FALSE(fs::exists(run1 / ".menutree"));
    EXPECT_EQ(qvtest::readFile(run1 / "old.txt"), "an earlier file");
    EXPECT_FALSE(qvtest::readFile(run1 / "points.track").empty());
    const std::string log = qvtest::readFile(run1 / "log.txt");
    EXPECT_EQ(log, teed.out);
    EXPECT_NE(log.find("------"), std::string::npos) << log; // the banner, before the emptying
    // the steps and the summary, after it
    EXPECT_NE(log.find("\nstep 3  t=0.3 of 0.3  "), std::string::npos) << log;
    EXPECT_NE(log.find("\nCPU seconds: "), std::string::npos) << log;
    // A shell opens "> run1/stdout.txt 2> run1/stderr.txt" before the run starts: the emptying
    // leaves those two files (and tee's file of the run before, no run's file either), and the
    // run writes on into them to its end.
    const ProcessRun run =
        qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt",
                           {"--nomenudump", "--casename", "s", "--casedir", "run1"},
                           scratch->file("case.i"), scratch->path.string(), run1.string());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(qvtest::readFile(run1 / "old.txt"), "an earlier file");
    EXPECT_EQ(qvtest::readFile(run1 / "log.txt"), log);
    EXPECT_FALSE(qvtest::readFile(run1 / "points.track").empty());
    EXPECT_EQ(run.out.rfind("------", 0), 0u) << run.out; // the banner, before the emptying
    // the steps and the summary, after it
    EXPECT_EQ(run.err.rfind("step 3  t=0.3 of 0.3  ", 0), 0u) << run.err;
    EXPECT_EQ(lastLine(run.err).rfind("CPU seconds: ", 0), 0u) << run.err;
  }
  {
    SCOPED_TRACE("a grid made by the Triangle preprocessor");
    const auto scratch = scratchFor(
        good + "set gridfile = P=PreproTriangle | filename=sq | partition=-pqa0.05 e=ElmT3n2D\n");
    qvtest::writeFile(scratch->file("sq.poly"),
                      "4 2 0 1\n1 0 0 1\n2 1 0 1\n3 1 1 1\n4 0 1 1\n4 1\n1 1 2 1\n2 2 3 1\n"
                      "3 3 4 1\n4 4 1 1\n0\n");
    const ProcessRun run = runAs(0, *scratch, "run1");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch->path))
      names.insert(e.path().filename().string());
    EXPECT_EQ(names,
              (std::set<std::string>{"case.i", "run1", "sq.poly", "stderr.txt", "stdout.txt"}));
    EXPECT_TRUE(fs::exists(scratch->path / "run1" / ".s.grid"));
  }
}

TEST(MyovoltProgram, TheMenuTreeAndTheFileListAreWrittenWholeOrReportedWithTheEarlierFileKept) {
  // Under a file-size limit (as a shell's "ulimit -f" sets it, with its signal not ignored by the
  // caller) the file that cannot be written whole is named with the system's reason, the status
  // is 1 and the earlier file stays byte for byte. A link to a full device in the place of either
  // is replaced by the complete file (never written through), as the run's other whole files.
  namespace fs = std::filesystem;
  const std::string oneD =
      "set gridfile = P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[8] grading=[1]\n"
      "set time parameters = dt=0.1 t in [0,0.3]\n";
  const struct {
    const char* file;
    unsigned long long limit;
    const char* stop;
  } limits[] = {
      {".menutree", 8192,
       "MenuSystem::finishRun: could not write \".menutree\" (File too large); the earlier file "
       "stays"},
      {"DIDIVUTION.files", 64,
       "init_arr1 (called from initQuvera): could not write \"DIDIVUTION.files\" in the folder "
       "%s (File too large); the run is stopped"},
  };
  for (const auto& c : limits) {
    SCOPED_TRACE(c.file);
    qvtest::ScratchDir dir{"qvmyovoltlimit"};
    ASSERT_EQ(runCase(dir, oneD, {}, "", true).exitCode, 0);
    const std::string before = qvtest::readFile(dir.path / c.file);
    ASSERT_GT(before.size(), 0u);
    // (a writer that never gives up is stopped by the time limit, and named so)
    const ProcessRun run =
        qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", {}, dir.file("case.i"),
                           dir.path.string(), dir.path.string(), 30, 0, "/dev/null", 0, c.limit);
    ASSERT_NE(run.signal, SIGALRM) << "the run did not end within 30 s";
    EXPECT_EQ(run.signal, 0) << "ended by a signal (SIGXFSZ: the program did not ignore it)";
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::string stop = c.stop;
    if (const std::size_t at = stop.find("%s"); at != std::string::npos)
      stop.replace(at, 2, fs::canonical(dir.path).string());
    EXPECT_EQ(lastLine(run.err),
              "Myovolt: stopped by the error at " + stop + " (full report on standard output)")
        << run.err;
    EXPECT_TRUE(qvtest::sameBytes(qvtest::readFile(dir.path / c.file), before));
  }
  for (const char* file : {".menutree", "DIDIVUTION.files"}) {
    SCOPED_TRACE(std::string(file) + " a link to /dev/full");
    qvtest::ScratchDir dir{"qvmyovoltfull"};
    fs::create_symlink("/dev/full", dir.path / file);
    const ProcessRun run = runCase(dir, oneD, {}, "", true, 30);
    ASSERT_NE(run.signal, SIGALRM) << "the run did not end within 30 s";
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path / file)));
    EXPECT_GT(qvtest::readFile(dir.path / file).size(), 100u);
  }
}

// The run of the case file in base/case.i in the folder base/run, on a tmpfs of its own of bytes
// (in a forked child): the files of base/earlier are copied into it first, and then, with fill,
// the rest of the device is filled. What the folder holds after the run (the filler left out)
// is copied to base/after; standard output and standard error are in base. The child says
// "<exit status> <signal>", or "skip: <why>" when no tmpfs can be made.
qvtest::ChildOutcome runOnTmpfs(const qvtest::ScratchDir& base, std::size_t bytes, bool fill) {
  namespace fs = std::filesystem;
  const fs::path run = base.path / "run";
  fs::create_directory(run);
  return qvtest::onTmpfs(run.string(), bytes, [&]() -> std::string {
    fs::copy(base.path / "earlier", run, fs::copy_options::recursive);
    if (fill && !qvtest::fillDevice((run / "filler").string()))
      return "the device could not be filled";
    const ProcessRun r = qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", {},
                                            base.file("case.i"), run.string(), base.path.string());
    fs::remove(run / "filler");
    fs::copy(run, base.path / "after", fs::copy_options::recursive);
    return std::to_string(r.exitCode) + " " + std::to_string(r.signal);
  });
}

// The pages of 4 KiB a file takes on a tmpfs.
std::size_t pagesOf(const std::filesystem::path& file) {
  return (std::filesystem::file_size(file) + 4095) / 4096;
}

TEST(MyovoltProgram, ARunOnAFullDeviceNamesTheFileItCouldNotWriteAndKeepsTheEarlierFiles) {
  // The run's folder on a device that is genuinely full: the file list, the first file the run
  // writes, cannot be written, the run stops with status 1 naming it with the system's reason, and
  // the earlier run's files stay byte for byte, no temporary left. On a device with room for all
  // but the menu tree (written last, while the earlier tree is still there), the run stops naming
  // ".menutree" and the earlier tree stays. The device then has room for the earlier files and
  // half the tree's pages: the run's other files are written one by one beside the earlier ones
  // and each takes fewer pages than that, and they take the same pages from run to run (the log
  // differs by a few bytes of date and host), so the room decides the same way every time.
  namespace fs = std::filesystem;
  const std::string oneD =
      "set gridfile = P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[8] grading=[1]\n"
      "set time parameters = dt=0.1 t in [0,0.3]\n";
  for (const bool full : {true, false}) {
    SCOPED_TRACE(full ? "full device" : "no room for the menu tree");
    qvtest::ScratchDir base{"qvmyovoltdevice", false};
    fs::create_directory(base.path / "earlier");
    ASSERT_EQ(runCase(base, oneD, {}, (base.path / "earlier").string(), true).exitCode, 0);
    std::size_t earlierPages = 0, largestOther = 0;
    for (const auto& e : fs::recursive_directory_iterator(base.path / "earlier"))
      if (e.is_regular_file()) {
        earlierPages += pagesOf(e.path());
        if (e.path().filename() != ".menutree")
          largestOther = std::max(largestOther, pagesOf(e.path()));
      }
    const std::size_t treePages = pagesOf(base.path / "earlier" / ".menutree");
    ASSERT_LT(largestOther, treePages / 2) << "the tree is too small to tell the room apart";
    const std::size_t pages = full ? earlierPages : earlierPages + treePages / 2;
    const qvtest::ChildOutcome outcome = runOnTmpfs(base, pages * 4096, full);
    if (qvtest::tmpfsRefused(outcome))
      GTEST_SKIP() << "no full device can be made here: " << outcome.out.substr(6);
    ASSERT_TRUE(outcome.exited) << "the child ended by signal " << outcome.status;
    const std::string err = qvtest::readFile(base.path / "stderr.txt");
    const std::string out = qvtest::readFile(base.path / "stdout.txt");
    EXPECT_EQ(outcome.out, "1 0") << out << err;
    EXPECT_EQ(occurrences(out, ">>>>>"), 1) << out;
    const std::string stop =
        full ? "init_arr1 (called from initQuvera): could not write \"DIDIVUTION.files\" in the "
               "folder " +
                   fs::canonical(base.path / "run").string() +
                   " (No space left on device); the run is stopped"
             : "MenuSystem::finishRun: could not write \".menutree\" (No space left on device); "
               "the earlier file stays";
    EXPECT_EQ(lastLine(err), "Myovolt: stopped by the error at " + stop +
                                 " (full report on standard output, the file " +
                                 fs::canonical(base.path / "stdout.txt").string() + ")")
        << err;
    const auto earlier = qvtest::folderContents(base.path / "earlier");
    const auto after = qvtest::folderContents(base.path / "after");
    if (full) {
      EXPECT_EQ(qvtest::folderChanges(earlier, after), "");
    } else {
      ASSERT_EQ(earlier.count(".menutree"), 1u);
      ASSERT_EQ(after.count(".menutree"), 1u);
      EXPECT_TRUE(qvtest::sameBytes(after.at(".menutree"), earlier.at(".menutree")));
      std::set<std::string> namesBefore, namesAfter;
      for (const auto& [name, bytes] : earlier)
        namesBefore.insert(name);
      for (const auto& [name, bytes] : after)
        namesAfter.insert(name);
      EXPECT_EQ(namesAfter, namesBefore);
    }
  }
}

TEST(MyovoltProgram, ALogThatCannotBeWrittenStopsTheRunAndIsNotListed) {
  // On a device with room for the file list alone (one page, and one for the entry of the run
  // lock), the log's first write fails: the run stops with status 1 naming the log and the
  // system's reason, and the file list does not list the log.
  namespace fs = std::filesystem;
  qvtest::ScratchDir base{"qvmyovoltlog", false};
  qvtest::writeFile(base.file("case.i"),
                    "set gridfile = P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[8] grading=[1]\n"
                    "set time parameters = dt=0.1 t in [0,0.2]\n");
  const fs::path run = base.path / "run";
  fs::create_directory(run);
  const qvtest::ChildOutcome outcome =
      qvtest::onTmpfs(run.string(), 64 * 4096, [&]() -> std::string {
        const fs::path filler = run / "filler";
        if (!qvtest::fillDevice(filler.string()))
          return "the device could not be filled";
        fs::resize_file(filler, fs::file_size(filler) - 2 * 4096);
        const ProcessRun r =
            qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", {"--nomenudump"},
                               base.file("case.i"), run.string(), base.path.string(), 30);
        std::string names;
        for (const auto& e : fs::directory_iterator(run))
          names += " " + e.path().filename().string();
        if (fs::exists(run / "DIDIVUTION.files"))
          fs::copy_file(run / "DIDIVUTION.files", base.path / "list");
        return std::to_string(r.exitCode) + " " + std::to_string(r.signal) + names;
      });
  if (qvtest::tmpfsRefused(outcome))
    GTEST_SKIP() << "no full device can be made here: " << outcome.out.substr(6);
  ASSERT_TRUE(outcome.exited) << "the child ended by signal " << outcome.status;
  EXPECT_EQ(outcome.out.substr(0, 4), "1 0 ") << outcome.out;
  const std::string err = qvtest::readFile(base.path / "stderr.txt");
  EXPECT_EQ(lastLine(err), "Myovolt: stopped by the error at init_arr1 (called from initQuvera): "
                           "could not write \"DIDIVUTION.qv\" (No space left on device); the run "
                           "is stopped (full report on standard output, the file " +
                               fs::canonical(base.path / "stdout.txt").string() + ")")
      << err;
  const std::string list = qvtest::readFile(base.path / "list");
  EXPECT_NE(list.find("DIDIVUTION.files - this file"), std::string::npos) << list;
  EXPECT_EQ(list.find("DIDIVUTION.qv"), std::string::npos) << list;
}

TEST(MyovoltProgram, StandardOutputIsTheSameFromRunToRun) {
  // Two runs of a short case: the progress lines and the CPU summary, which hold times, go to
  // standard error; standard output, every time step's "t=" line included, is byte for byte the
  // same.
  const std::string answers = "set time parameters = dt=0.1 t in [0,0.5]\n"
                              "sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = MatSparse\nok\n"
                              "sub LinEqSolver_prm\nset basic method = ConjGrad\nok\nok\n";
  std::string outputs[2];
  for (std::string& out : outputs) {
    qvtest::ScratchDir dir{"qvmyovoltsame"};
    const ProcessRun run = runCase(dir, answers);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("CPU seconds: cells "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("step 5  t=0.5 of 0.5  iterations "), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("CPU seconds"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("time left"), std::string::npos) << run.out;
    for (const char* step : {"t=0  solver converged in", "t=0.4  solver converged in"})
      EXPECT_EQ(occurrences(run.out, step), 1) << step << "\n" << run.out;
    out = run.out;
  }
  EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(MyovoltProgram, StartUpBannersOfARunThatIsNotTemporary) {
  // The program starts the library and the multigrid toolbox as a run that is not temporary:
  // standard output starts with the library's banner, and the toolbox's banner follows, every
  // line 80 characters wide with its text centred between the frames.
  qvtest::ScratchDir dir{"qvmyovoltbanner"};
  const ProcessRun run = runCase(dir, "set time parameters = dt=0.1 t in [0,0.1]\n");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::string dashes(80, '-');
  const auto blanks = [](std::size_t n) { return std::string(n, ' '); };
  const std::string library = dashes + "\n***" + blanks(26) + "Quvera Version 3.7.00" + blanks(27) +
                              "***\n" + dashes + "\n";
  const std::string toolbox =
      dashes + "\n***" + blanks(17) + "Quvera Multigrid Toolbox Version 1.1.00" + blanks(18) +
      "***\n" + "+++" + blanks(23) + "(for Quvera Version 3.7.00)" + blanks(24) + "+++\n" + "+++" +
      blanks(74) + "+++\n" + dashes + "\n" + blanks(80) + "\n";
  EXPECT_EQ(run.out.rfind(library, 0), 0u) << run.out;
  const std::size_t at = run.out.find(toolbox);
  ASSERT_NE(at, std::string::npos) << run.out;
  EXPECT_GE(at, library.size());
  EXPECT_EQ(occurrences(run.out, "Quvera Multigrid Toolbox"), 1) << run.out;
  for (const std::string& line : qvtest::lines(toolbox))
    EXPECT_EQ(line.size(), 80u) << line;
}

// Two start-up refusals make one report of two lines, the first ending inside the list: the
// closing line gives that line whole and says how much more the full report holds.
TEST(MyovoltProgram, TheClosingLineOfTwoRefusalsIsWhole) {
  qvtest::ScratchDir dir{"qvmyovoltclosing"};
  const ProcessRun run = runCase(dir, "", {"--iscl", "--maxit", "1", "--SOR_relaxation", "1.5"});
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_EQ(lastLine(run.err),
            "Myovolt: stopped by the error at MenuLists::promptCommandLine: the command-line "
            "option \"--maxit\" is the option of 3 items: \"max iterations\" (in sub LinEqAdmFE > "
            "sub LinEqSolver_prm), \"smoother max iterations\" (in sub MGtools > sub smoother "
            "LinEqSolver_prm) and \"coarse grid max iterations\" (in sub MGtools > sub coarse grid "
            "LinEqSolver_prm); it does not tell which one it answers. Give the answer in a case "
            "(--Default FILE, or standard input) as \"set NAME = ANSWER\" in the item's submenu "
            "(the report goes on for 1 more line; full report on standard output, the file " +
                std::filesystem::canonical(dir.path).string() + "/stdout.txt)");
  EXPECT_NE(run.out.find("the command-line option \"--SOR_relaxation\" is the option of 3 items"),
            std::string::npos)
      << run.out;
}

namespace {

// A short run on a 1-D box: the case folder tests' case.
const std::string shortOneD =
    "set gridfile = P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[8] grading=[1]\n"
    "set time parameters = dt=0.1 t in [0,0.2]\n";

} // namespace

TEST_P(MyovoltProgramTables, EverySpellingOfTheCaseFolderRunsAsRun1Does) {
  // The case folder is known by the file system, not by its spelling: each spelling a user types
  // (tab completion adds the slash) runs as "run1" does, new, empty and holding an earlier run
  // (with a file of the user's, which stays): status 0, the same names in the folder, nothing
  // beside.
  namespace fs = std::filesystem;
  const std::string& oneD = shortOneD;
  qvtest::ScratchDir dir{"qvmyovoltspelling"};
  const std::string absolute = (fs::canonical(dir.path) / "run1").string();
  const struct {
    std::string spelling;
    const char* folder; // where the files go, in the scratch folder
  } spellings[] = {{"run1", "run1"},       {"run1/", "run1"},        {"./run1", "run1"},
                   {"./run1/", "run1"},    {"run1//", "run1"},       {"a/../run1", "run1"},
                   {absolute, "run1"},     {absolute + "/", "run1"}, {"runs/r1", "runs/r1"},
                   {"runs/r1/", "runs/r1"}};
  fs::create_directory(dir.path / "a");
  fs::create_directory(dir.path / "runs");
  ASSERT_EQ(runCase(dir, oneD, {"--casedir", "run1"}).exitCode, 0);
  std::set<std::string> expected;
  for (const auto& e : fs::directory_iterator(dir.path / "run1"))
    expected.insert(e.path().filename().string());
  ASSERT_TRUE(expected.count("points.track"));
  for (std::size_t row = 0; row < std::size(spellings); ++row) {
    if (!GetParam().holds(row))
      continue;
    const auto& s = spellings[row];
    for (const char* state : {"new", "empty", "earlier"}) {
      SCOPED_TRACE(s.spelling + ", " + state);
      const fs::path folder = dir.path / s.folder;
      fs::remove_all(dir.path / "run1");
      fs::remove_all(dir.path / "runs" / "r1");
      if (std::string(state) != "new")
        fs::create_directory(folder);
      if (std::string(state) == "earlier") {
        ASSERT_EQ(runCase(dir, oneD, {"--casedir", s.folder}).exitCode, 0);
        qvtest::writeFile(folder / "old.txt", "an earlier file");
      }
      const ProcessRun run = runCase(dir, oneD, {"--casedir", s.spelling});
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
      std::set<std::string> names;
      for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
      if (std::string(state) == "earlier")
        names.erase("old.txt");
      EXPECT_EQ(names, expected);
      std::set<std::string> beside;
      for (const auto& e : fs::directory_iterator(dir.path))
        beside.insert(e.path().filename().string());
      EXPECT_EQ(beside, (std::set<std::string>{"a", "case.i", "runs", "stderr.txt", "stdout.txt",
                                               std::string(s.folder) == "run1" ? "run1" : "runs"}));
    }
  }
  // A link to a folder acts as that folder, as "cd" goes: the folder is emptied and written,
  // the link stays (the row after the spellings).
  if (!GetParam().holds(std::size(spellings)))
    return;
  fs::create_directory_symlink("run1", dir.path / "lnk");
  for (const char* spelling : {"lnk", "lnk/"}) {
    SCOPED_TRACE(spelling);
    ASSERT_EQ(runCase(dir, oneD, {"--casedir", "run1"}).exitCode, 0);
    qvtest::writeFile(dir.path / "run1" / "old.txt", "an earlier file");
    const ProcessRun run = runCase(dir, oneD, {"--casedir", spelling});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.path / "lnk"));
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path / "run1"))
      names.insert(e.path().filename().string());
    EXPECT_EQ(names.erase("old.txt"), 1u);
    EXPECT_EQ(names, expected);
  }
}

TEST(MyovoltProgram, ARerunKeepsEveryEntryNoRunMade) {
  // "--casedir DIR" over a folder where runs were made removes their files and nothing else:
  // the user's files and folders beside a plain run's files or a conversion's, a link of the
  // user's the case name is written through, a folder an input is named through, the file a
  // reader further down a pipe writes. A rerun over a run of multiple answers removes every
  // realization's files.
  namespace fs = std::filesystem;
  const std::string& oneD = shortOneD;
  qvtest::ScratchDir dir{"qvmyovoltrerun"};
  const fs::path work = dir.path / "work", run1 = dir.path / "run1";
  const auto names = [](const fs::path& folder) {
    const std::vector<std::string> all = qvtest::namesIn(folder);
    return std::set<std::string>(all.begin(), all.end());
  };
  const std::set<std::string> oneRun = {".s.field",   ".s.field_ix", ".s.grid",
                                        ".s.grid_ix", ".s.simres",   "points.track",
                                        "s.dat",      "s.files",     "s.qv"};
  const auto with = [](std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
  };
  {
    SCOPED_TRACE("a working folder a plain run and a conversion were made in");
    fs::create_directories(work / "thesis");
    qvtest::writeFile(work / "notes.txt", "my notes");
    qvtest::writeFile(work / "thesis" / "ch1.tex", "chapter");
    ASSERT_EQ(runCase(dir, oneD, {"--casename", "first"}, work.string()).exitCode, 0);
    const ProcessRun plot =
        qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Plotsmith",
                           {"-f", "first", "-n", "v", "-s", "-a", "-out", "fig"}, "/dev/null",
                           work.string(), dir.path.string());
    ASSERT_EQ(plot.exitCode, 0) << plot.out << plot.err;
    std::set<std::string> user;
    for (const std::string& n : names(work))
      if (n.rfind("fig", 0) == 0)
        user.insert(n);
    ASSERT_FALSE(user.empty());
    ASSERT_TRUE(names(work).count(".tmp.files"));
    user.insert({"notes.txt", "thesis"});
    const ProcessRun run = runCase(dir, oneD, {"--casename", "s", "--casedir", "work"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(names(work), with(oneRun, user));
    EXPECT_EQ(qvtest::readFile(work / "thesis" / "ch1.tex"), "chapter");
  }
  {
    SCOPED_TRACE("a rerun over a run of multiple answers");
    ASSERT_EQ(
        runCase(dir, oneD + "set theta = {1 & 0.5}\n", {"--casename", "s", "--casedir", "run1"})
            .exitCode,
        0);
    ASSERT_TRUE(names(run1).count("s_m02.ml"));
    qvtest::writeFile(run1 / "notes.txt", "my notes");
    const ProcessRun run = runCase(dir, oneD, {"--casename", "s", "--casedir", "run1"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(names(run1), with(oneRun, {"notes.txt"}));
  }
  {
    // The earlier dataset of the case goes as the rerun starts, also when it stores no field:
    // no dataset of an earlier run is left under the case name. A link in the place of one of
    // its files is no run's: the run stops before anything, and the link, the file it names and
    // the earlier files stay.
    SCOPED_TRACE("a rerun of the case in its folder that stores no field");
    const fs::path plain = dir.path / "plain";
    fs::create_directory(plain);
    ASSERT_EQ(runCase(dir, oneD, {"--casename", "s"}, plain.string()).exitCode, 0);
    ASSERT_EQ(names(plain), oneRun);
    const std::string noField = oneD + "sub SaveSimRes\nset time points for plot = NONE\nok\n";
    fs::rename(plain / ".s.grid_ix", dir.file("mine.txt"));
    fs::create_symlink("../mine.txt", plain / ".s.grid_ix");
    const auto before = qvtest::folderContents(plain);
    const ProcessRun refused = runCase(dir, noField, {"--casename", "s"}, plain.string());
    EXPECT_EQ(refused.exitCode, 1) << refused.out << refused.err;
    EXPECT_EQ(
        lastLine(refused.err)
            .rfind(
                "Myovolt: stopped by the error at Myovolt: could not write \".s.grid_ix\" (it is "
                "a link, which no run makes there and the run neither removes nor writes "
                "through: remove or rename it, or give the run another case name); the run is "
                "stopped (full report on ",
                0),
        0u)
        << refused.err;
    EXPECT_EQ(qvtest::folderChanges(before, qvtest::folderContents(plain)), "");
    EXPECT_TRUE(fs::is_symlink(plain / ".s.grid_ix"));
    fs::rename(dir.file("mine.txt"), plain / ".s.grid_ix");
    const ProcessRun run = runCase(dir, noField, {"--casename", "s"}, plain.string());
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(names(plain), (std::set<std::string>{"points.track", "s.dat", "s.files", "s.qv"}));
  }
  {
    SCOPED_TRACE("a case name written through a link of the user's in the case folder");
    fs::create_directory(dir.path / "out2");
    fs::create_directory_symlink("../out2", run1 / "o");
    const ProcessRun run = runCase(dir, oneD, {"--casename", "o/s", "--casedir", "run1"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(names(run1), (std::set<std::string>{"notes.txt", "o", "points.track"}));
    EXPECT_TRUE(fs::exists(dir.path / "out2" / "s.files"));
    EXPECT_TRUE(fs::exists(dir.path / "out2" / ".s.simres"));
  }
  {
    SCOPED_TRACE("an input named through a folder of the case folder and back");
    ASSERT_EQ(runCase(dir, oneD, {"--casename", "s", "--casedir", "run1"}).exitCode, 0);
    fs::create_directory(run1 / "sub");
    fs::copy_file(run1 / ".s.grid", dir.path / "g.grid");
    const ProcessRun run =
        runCase(dir,
                "set gridfile = {run1/sub/../../g.grid & run1/sub/../../g.grid}\n"
                "set time parameters = dt=0.1 t in [0,0.2]\n",
                {"--casename", "s", "--casedir", "run1"});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(names(run1).count("sub"));
    EXPECT_TRUE(names(run1).count(".s_m02.simres"));
  }
  {
    SCOPED_TRACE("a reader further down the pipe writing into the case folder");
    qvtest::writeFile(dir.file("case.i"), oneD);
    const ProcessRun teed = qvtest::runProcess(
        "/bin/sh",
        {"-c",
         "\"$0\" --nomenudump --casename s --casedir run1 2>&1 | grep -v Warning | tee "
         "run1/log.txt",
         std::string(QV_BINARY_DIR) + "/Myovolt"},
        dir.file("case.i"), dir.path.string(), dir.path.string());
    EXPECT_EQ(teed.exitCode, 0) << teed.out << teed.err;
    EXPECT_EQ(qvtest::readFile(run1 / "log.txt"), teed.out);
    EXPECT_NE(teed.out.find("\nCPU seconds: "), std::string::npos) << teed.out;
  }
}

TEST(MyovoltProgram, AMountPointOrAnImmutableEntryLeavesTheCaseFolderWhole) {
  // Entries no permission check finds unremovable: a run's file with a file of the same device
  // bound on it, an immutable or append-only run's file or case folder. Each is found before the
  // first removal: the run stops with status 1 naming it, the case folder stays byte for byte and
  // the files outside it stay. A folder bound on one in the case folder stays, and the run goes
  // on. The mounts are made in a mount namespace of a child's own (skipped where none can be
  // made), the flags where the file system and the user may set them (else skipped).
  namespace fs = std::filesystem;
  const std::string& oneD = shortOneD;
  const std::string busy = "\" cannot be removed: Device or resource busy (it is a mount point)";
  const std::string flagged = " cannot be removed: Operation not permitted (it is immutable or "
                              "append-only)";
  const struct {
    const char* trace;
    const char* entry;  // in run1 (empty: run1): made before the earlier run's folder is looked at
    bool folder;        // the entry is a folder (else a file)
    const char* source; // the folder or file outside mounted on it (null: none)
    int flags;          // the flags set on it (0: none)
    std::string why;    // empty: the run goes on
  } cases[] = {
      {"a bind mount of a folder", "shared", true, "outside", 0, ""},
      {"a bind mount of a file", "errors", false, "outside.txt", 0, "\"run1/errors" + busy},
      {"an immutable file", "DIDIVUTION.ml", false, nullptr, FS_IMMUTABLE_FL,
       "\"run1/DIDIVUTION.ml\"" + flagged},
      {"an append-only file", "lineplots", false, nullptr, FS_APPEND_FL,
       "\"run1/lineplots\"" + flagged},
      {"an append-only case folder", "", true, nullptr, FS_APPEND_FL,
       "the entries of \"run1\"" + flagged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    qvtest::ScratchDir dir{"qvmyovoltmount"};
    ASSERT_EQ(runCase(dir, oneD, {"--casedir", "run1"}).exitCode, 0);
    const fs::path run1 = dir.path / "run1", entry = run1 / c.entry;
    if (c.folder)
      fs::create_directories(entry);
    else
      qvtest::writeFile(entry, "an entry of the case folder");
    fs::create_directory(dir.path / "outside");
    qvtest::writeFile(dir.path / "outside" / "keep.txt", "results of another project");
    qvtest::writeFile(dir.path / "outside.txt", "a file of another project");
    const auto before = qvtest::folderContents(run1);
    const auto outsideBefore = qvtest::folderContents(dir.path / "outside");
    const qvtest::ChildOutcome outcome = qvtest::inChild([&]() -> std::string {
      if (c.source) {
        if (const std::string why = qvtest::ownMountNamespace(); !why.empty())
          return "skip: " + why;
        if (mount((dir.path / c.source).c_str(), entry.c_str(), nullptr, MS_BIND, nullptr) != 0)
          return std::string("skip: no bind mount (") + std::strerror(errno) + ")";
      }
      if (c.flags)
        if (const std::string why = qvtest::changeFileFlags(entry, c.flags, 0); !why.empty())
          return "skip: the flags cannot be set here (" + why + ")";
      const ProcessRun run = runCase(dir, oneD, {"--casedir", "run1"});
      if (c.flags)
        qvtest::changeFileFlags(entry, 0, c.flags);
      return std::to_string(run.exitCode) + "\n" + lastLine(run.err);
    });
    if (c.flags)
      qvtest::changeFileFlags(entry, 0, c.flags);
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.status;
    if (outcome.out.rfind("skip: ", 0) == 0) {
      std::cout << "[ SKIPPED  ] " << c.trace << ": " << outcome.out.substr(6) << "\n";
      continue;
    }
    if (c.why.empty()) {
      EXPECT_EQ(outcome.out.rfind("0\n", 0), 0u) << outcome.out;
      EXPECT_TRUE(fs::exists(run1 / c.entry));
    } else {
      EXPECT_EQ(outcome.out, "1\nMyovolt: stopped by the error at --casedir: could not empty the "
                             "case directory \"run1\" (" +
                                 c.why +
                                 "); the run is stopped (full report on standard output, the "
                                 "file " +
                                 fs::canonical(dir.path).string() + "/stdout.txt)");
      auto after = qvtest::folderContents(run1);
      // (in an append-only folder the refused run's lock file cannot go)
      if (c.entry[0] == '\0')
        after.erase(".runlock");
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(qvtest::folderContents(dir.path / "outside"), outsideBefore);
    EXPECT_EQ(qvtest::readFile(dir.path / "outside.txt"), "a file of another project");
  }
}

namespace {

// A run of the program that reads its answers from a pipe the test holds: it waits at its first
// answer until the test writes them and closes the pipe (finish). Its standard output and
// standard error go to the files out and err.
class HeldRun {
public:
  HeldRun(const std::vector<std::string>& args, const std::filesystem::path& dir,
          const std::filesystem::path& out, const std::filesystem::path& err) {
    int fds[2];
    // (no other child of the test keeps the pipe open)
    if (pipe2(fds, O_CLOEXEC) != 0)
      return;
    pid = fork();
    if (pid == 0) {
      const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0 || chdir(dir.c_str()) != 0)
        _exit(126);
      dup2(fds[0], 0);
      dup2(o, 1);
      dup2(e, 2);
      close(fds[0]);
      close(fds[1]);
      const std::string program = std::string(QV_BINARY_DIR) + "/Myovolt";
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      alarm(300);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(fds[0]);
    answers = fds[1];
  }
  ~HeldRun() {
    if (answers >= 0)
      close(answers);
    if (pid > 0 && !ended)
      waitpid(pid, nullptr, 0);
  }
  // Whether the run holds the lock of folder (the whole folder, or a case's entry recorded: its
  // register let go; fixedNames: the fixed names, the last a run takes): checked (with the
  // system's lock query) until it does, or the run has ended, or a minute has passed (a run that
  // never takes the lock fails the test instead of waiting for its answers for ever).
  bool holdsTheLockOf(const std::filesystem::path& folder, bool fixedNames = false) {
    const std::string file = (folder / ".runlock").string();
    for (int check = 0; check < 60000; ++check) {
      const int fd = open(file.c_str(), O_RDONLY);
      if (fd >= 0) {
        // (the folder at byte 0, the register at byte 1, the cases' entries from byte 256 on)
        const auto heldBy = [&](short type, off_t start, off_t length) {
          struct flock query {};
          query.l_type = type;
          query.l_whence = SEEK_SET;
          query.l_start = start;
          query.l_len = length;
          return fcntl(fd, F_GETLK, &query) == 0 && query.l_type != F_UNLCK && query.l_pid == pid;
        };
        const bool held = fixedNames ? heldBy(F_WRLCK, 2, 1)
                                     : heldBy(F_RDLCK, 0, 1) ||
                                           (heldBy(F_WRLCK, 256, 0) && !heldBy(F_WRLCK, 1, 1));
        close(fd);
        if (held)
          return true;
      }
      if (waitpid(pid, &status, WNOHANG) != 0) {
        ended = true;
        return false;
      }
      usleep(1000); // (the run is starting: the lock is asked for again)
    }
    return false;
  }
  // Writes the answers, closes the pipe and waits for the run's end; its exit status.
  int finish(const std::string& text) {
    const bool sent = write(answers, text.data(), text.size()) == ssize_t(text.size());
    close(answers);
    answers = -1;
    if (!ended)
      waitpid(pid, &status, 0);
    ended = true;
    return sent && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  pid_t pid = -1;

private:
  int answers = -1;
  int status = 0;
  bool ended = false;
};

} // namespace

TEST(MyovoltProgram, ASecondRunThatWouldWriteTheFilesOfARunningOneIsRefusedAtOnce) {
  // Two runs that write one case's files, by any spelling of its name or its folder, or a run
  // that would empty a folder another writes in: the first, held at its answers, holds the lock
  // of the folder its files go to; the second stops at start-up, before it reads an answer,
  // naming the option that placed its files, the case or folder and the first run's process,
  // and touches nothing (an earlier run's points.track keeps its lines). So does a run of any
  // case that would write the fixed names (points.track, ...) in the folder where the first
  // writes them. Another case name whose files go in the same folder, with its fixed names in a
  // folder of its own, runs beside it. The first then ends as a run alone does: its dataset
  // holds its own records only, and the lock's file is gone.
  namespace fs = std::filesystem;
  const std::string& oneD = shortOneD;
  const std::string sameCase = "--casename: another run (process %d) writes the files of the case "
                               "\"s\" in the folder %s; the run is stopped";
  const std::string fixedNames =
      "--casedir: another run (process %d) writes points.track, lineplots and .menutree in the "
      "folder %s; the run is stopped (to run cases side by side, give each run a folder of its "
      "own with --casedir)";
  const struct {
    const char* trace;
    std::vector<std::string> first, second;
    const char* folder;   // the folder the first writes its files in (below work)
    const char* dataset;  // the first's case files there
    const char* secondIn; // the folder the second starts in (below work)
    std::string refusal;
    const char* refusedIn = nullptr; // the folder the refusal names (below work; null: folder)
  } cases[] = {
      {"one case name in one folder",
       {"--casename", "s"},
       {"--casename", "s"},
       ".",
       "s",
       ".",
       sameCase},
      {"one case by two spellings",
       {"--casename", "s"},
       {"--casename", "./s"},
       ".",
       "s",
       ".",
       sameCase},
      {"one case from the folder above",
       {"--casename", "sub/s"},
       {"--casename", "s"},
       "sub",
       "s",
       "sub",
       sameCase},
      {"one case beside two case folders",
       {"--casedir", "run1", "--casename", "../s"},
       {"--casedir", "run2", "--casename", "../s"},
       ".",
       "s",
       ".",
       sameCase},
      // (the case folder is run2, which is not there: the case is beside it)
      {"one case beside a case folder named through a folder not there",
       {"--casedir", "run1", "--casename", "../s"},
       {"--casedir", "run2/x/..", "--casename", "../s"},
       ".",
       "s",
       ".",
       sameCase},
      {"one case folder",
       {"--casename", "s", "--casedir", "run1"},
       {"--casename", "t", "--casedir", "./run1/"},
       "run1",
       "s",
       ".",
       "--casedir: another run (process %d) writes in the case directory \"./run1/\"; the run is "
       "stopped"},
      // (refused before a folder on the way is made)
      {"one case folder named through a folder not there",
       {"--casename", "s", "--casedir", "run1"},
       {"--casename", "t", "--casedir", "run1/x/.."},
       "run1",
       "s",
       ".",
       "--casedir: another run (process %d) writes in the case directory \"run1/x/..\"; the run "
       "is stopped"},
      {"a case folder a run writes in",
       {"--casename", "run1/t"},
       {"--casename", "s", "--casedir", "run1"},
       "run1",
       "t",
       ".",
       "--casedir: another run (process %d) writes in the case directory \"run1\"; the run is "
       "stopped"},
      {"a case in a folder a run empties",
       {"--casename", "s", "--casedir", "run1"},
       {"--casename", "run1/t"},
       "run1",
       "s",
       ".",
       "--casename: another run (process %d) empties the folder %s as its case directory and "
       "writes in it; the run is stopped"},
      {"two case names in one folder",
       {"--casename", "a"},
       {"--casename", "b"},
       ".",
       "a",
       ".",
       fixedNames},
      {"a case beside the folder of a run's fixed names",
       {"--casename", "sub/s"},
       {"--casename", "sub/t"},
       "sub",
       "s",
       ".",
       fixedNames,
       "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    qvtest::ScratchDir dir{"qvmyovolttworuns"};
    const fs::path work = dir.path / "work", folder = work / c.folder;
    fs::create_directories(folder);
    fs::create_directories(work / c.secondIn);
    qvtest::writeFile(folder / ".menutree", "an earlier run's menu tree");
    qvtest::writeFile(work / "points.track", "0.1 -1 -2 -3\n");
    std::vector<std::string> first = {"--nomenudump"};
    first.insert(first.end(), c.first.begin(), c.first.end());
    HeldRun held(first, work, dir.path / "held.out", dir.path / "held.err");
    ASSERT_TRUE(held.holdsTheLockOf(folder)) << qvtest::readFile(dir.path / "held.err");
    const bool caseDir = std::find(c.first.begin(), c.first.end(), "--casedir") != c.first.end();
    ASSERT_TRUE(caseDir || held.holdsTheLockOf(work, true));
    // (a run refused at the fixed names has recorded its case in a free entry of the lock's file)
    const std::set<std::string> skip = c.refusal == fixedNames
                                           ? std::set<std::string>{".runlock", "sub/.runlock"}
                                           : std::set<std::string>{};
    const auto before = qvtest::folderContents(work, skip);
    const ProcessRun second = runCase(dir, oneD, c.second, (work / c.secondIn).string());
    EXPECT_EQ(second.exitCode, 1) << second.out;
    EXPECT_EQ(
        lastLine(second.err),
        "Myovolt: stopped by the error at " +
            std::string(
                aform(c.refusal.c_str(), int(held.pid),
                      fs::canonical(c.refusedIn ? work / c.refusedIn : folder).string().c_str())
                    .c_str()) +
            " (full report on standard output, the file " + fs::canonical(dir.path).string() +
            "/stdout.txt)");
    EXPECT_EQ(qvtest::folderContents(work, skip), before);
    if (std::string(c.folder) == ".") {
      const ProcessRun other =
          runCase(dir, oneD, {"--casedir", "other", "--casename", "../t"}, work.string());
      EXPECT_EQ(other.exitCode, 0) << other.out << other.err;
      EXPECT_TRUE(fs::exists(work / ".t.simres"));
      EXPECT_EQ(qvtest::readFile(work / "points.track"), "0.1 -1 -2 -3\n");
    }
    EXPECT_EQ(held.finish(oneD), 0) << qvtest::readFile(dir.path / "held.err");
    const std::string records =
        qvtest::readFile(folder / ("." + std::string(c.dataset) + ".field_ix"));
    EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 3) << records; // t = 0, 0.1, 0.2
    EXPECT_FALSE(fs::exists(folder / ".runlock"));
    EXPECT_FALSE(fs::exists(work / ".runlock"));
  }
}

TEST(MyovoltProgram, ACaseNamedAsARealizationOfARunningCaseMeetsItWhicheverStartsFirst) {
  // A run of multiple answers writes the files of its realizations under NAME_mNN, which a case
  // of that name whose files go in the same folder would write too, also where the two runs'
  // fixed names go to folders of their own. A run of s_m01, held at its answers, stops a run of
  // s with two realizations once its answers are read, before its case directory is emptied or
  // anything is written; a run of s_m01 meets at start-up a run of s that holds its
  // realizations' names (held by a process that records them as such a run does).
  namespace fs = std::filesystem;
  const std::string& oneD = shortOneD;
  qvtest::ScratchDir dir{"qvmyovoltrealizationname"};
  const fs::path work = dir.path / "work";
  fs::create_directories(work / "run2");
  qvtest::writeFile(work / "run2" / "points.track", "0.1 -1 -2 -3\n");
  const auto stopped = [&](const std::string& why) {
    return "Myovolt: stopped by the error at --casename: " + why +
           "; the run is stopped (full report on standard output, the file " +
           fs::canonical(dir.path).string() + "/stdout.txt)";
  };
  {
    SCOPED_TRACE("the case named as a realization first");
    HeldRun held({"--nomenudump", "--casedir", "run1", "--casename", "../s_m01"}, work,
                 dir.path / "held.out", dir.path / "held.err");
    ASSERT_TRUE(held.holdsTheLockOf(work)) << qvtest::readFile(dir.path / "held.err");
    // (the refused run has recorded its case s in a free entry of the lock's file)
    const auto before = qvtest::folderContents(work, {".runlock"});
    const ProcessRun second = runCase(dir, oneD + "set theta = {1 & 1}\n",
                                      {"--casedir", "run2", "--casename", "../s"}, work.string());
    EXPECT_EQ(second.exitCode, 1) << second.out;
    EXPECT_EQ(lastLine(second.err),
              stopped("another run (process " + std::to_string(held.pid) +
                      ") writes the files of the case \"s_m01\" in the folder " +
                      fs::canonical(work).string() + ", the name of a realization of this run"));
    EXPECT_EQ(qvtest::folderContents(work, {".runlock"}), before);
    EXPECT_EQ(held.finish(oneD), 0) << qvtest::readFile(dir.path / "held.err");
    EXPECT_TRUE(fs::exists(work / ".s_m01.simres"));
    EXPECT_FALSE(fs::exists(work / ".runlock"));
  }
  {
    SCOPED_TRACE("the case of multiple answers first");
    qvtest::HeldInChild holder([&] {
      const int folder = open(work.c_str(), O_RDONLY | O_DIRECTORY);
      runlock::Outcome out;
      return runlock::take(folder, "s", false, out) &&
             runlock::takeRealizations(folder, "s", 2, out);
    });
    ASSERT_TRUE(holder.held);
    const auto before = qvtest::folderContents(work);
    const ProcessRun second =
        runCase(dir, oneD, {"--casedir", "run2", "--casename", "../s_m01"}, work.string());
    EXPECT_EQ(second.exitCode, 1) << second.out;
    EXPECT_EQ(lastLine(second.err),
              stopped("another run (process " + std::to_string(holder.pid) +
                      ") writes the files of the case \"s_m01\" in the folder " +
                      fs::canonical(work).string() + " (as a realization of the case \"s\")"));
    EXPECT_EQ(qvtest::folderContents(work), before);
  }
}

TEST(MyovoltProgram, RunsWithFoldersOfTheirOwnGoOnSideBySideAndPlotsmithReadsBesideARun) {
  // Runs whose fixed names go to folders of their own (--casedir) and whose cases differ go on
  // side by side, also with their case files in one folder (--casename ../a, ../c); a run in
  // the folder itself goes on beside them, and Plotsmith converts a dataset there while these
  // runs are held (it takes no lock, and keeps none out). Each points.track holds its own
  // run's lines.
  namespace fs = std::filesystem;
  const std::string& oneD = shortOneD;
  qvtest::ScratchDir dir{"qvmyovoltsidebyside"};
  const fs::path work = dir.path / "work";
  fs::create_directories(work);
  ASSERT_EQ(runCase(dir, oneD, {"--casename", "b"}, work.string()).exitCode, 0);
  HeldRun a({"--nomenudump", "--casedir", "run1", "--casename", "../a"}, work, dir.path / "a.out",
            dir.path / "a.err");
  ASSERT_TRUE(a.holdsTheLockOf(work)) << qvtest::readFile(dir.path / "a.err");
  HeldRun d({"--nomenudump", "--casename", "d"}, work, dir.path / "d.out", dir.path / "d.err");
  ASSERT_TRUE(d.holdsTheLockOf(work, true)) << qvtest::readFile(dir.path / "d.err");
  const ProcessRun c =
      runCase(dir, oneD, {"--casedir", "run2", "--casename", "../c"}, work.string());
  EXPECT_EQ(c.exitCode, 0) << c.out << c.err;
  const ProcessRun plot = qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Plotsmith",
                                             {"-f", "b", "-n", "v", "-s", "-a", "-out", "fig"},
                                             "/dev/null", work.string(), dir.path.string());
  EXPECT_EQ(plot.exitCode, 0) << plot.out << plot.err;
  EXPECT_EQ(d.finish(oneD), 0) << qvtest::readFile(dir.path / "d.err");
  EXPECT_EQ(a.finish(oneD), 0) << qvtest::readFile(dir.path / "a.err");
  const auto lines = [](const fs::path& file) {
    const std::string text = qvtest::readFile(file);
    return std::count(text.begin(), text.end(), '\n');
  };
  EXPECT_EQ(lines(work / "points.track"), 4); // b's and d's two steps
  EXPECT_EQ(lines(work / "run1" / "points.track"), 2);
  EXPECT_EQ(lines(work / "run2" / "points.track"), 2);
  for (const char* dataset : {".a.simres", ".b.simres", ".c.simres", ".d.simres"})
    EXPECT_TRUE(fs::exists(work / dataset)) << dataset;
  EXPECT_FALSE(fs::exists(work / ".runlock"));
}
