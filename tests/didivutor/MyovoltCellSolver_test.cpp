// Myovolt run with the answers of the cell model's ODE driver and the element answers that the
// set-up refuses with a remedy: a solver name the library does not have (every model, from the
// case file or the command line), the tolerance and first step, a refinement quadratic boxes
// cannot take, and the quadratic triangles under the quadrature order their refusal names.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "MyovoltProcess.h"
#include "TestSupport.h"

using qvtest::ProcessRun;

namespace {

// A run of Myovolt with the answers and the options in the folder "run" of scratch (made
// empty), standard output and error kept beside it.
ProcessRun runIn(const qvtest::ScratchDir& scratch, const std::string& answers,
                 const std::vector<std::string>& options, unsigned seconds = 120) {
  const std::filesystem::path run = scratch.path / "run";
  std::filesystem::create_directories(run);
  qvtest::writeFile(scratch.file("case.i"), answers);
  std::vector<std::string> args{"--nomenudump"};
  args.insert(args.end(), options.begin(), options.end());
  return qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", args, scratch.file("case.i"),
                            run.string(), scratch.path.string(), seconds);
}

// A run stopped by an answer error: status 1, the closing line given, nothing made in its folder.
void expectStoppedBeforeItsWork(const qvtest::ScratchDir& scratch, const ProcessRun& run,
                                const std::string& closing) {
  EXPECT_EQ(run.signal, 0) << run;
  EXPECT_EQ(run.exitCode, 1) << run;
  EXPECT_EQ(qvtest::lastLine(run.err), "Myovolt: stopped by the error at " + closing +
                                           " (full report on standard output, the file " +
                                           scratch.file("stdout.txt") + ")")
      << run;
  EXPECT_TRUE(qvtest::folderContents(scratch.path / "run").empty()) << run;
}

// The times at which the three columns of points.track first rise above -20 mV (linear between
// the rows).
std::vector<double> activationTimes(const std::string& track) {
  std::vector<double> at(3, -1), before(4, 0);
  std::istringstream rows(track);
  std::vector<double> row(4);
  bool first = true;
  while (rows >> row[0] >> row[1] >> row[2] >> row[3]) {
    for (int i = 1; i <= 3; ++i)
      if (!first && at[i - 1] < 0 && row[i] > -20)
        at[i - 1] = before[0] + (row[0] - before[0]) * (-20 - before[i]) / (row[i] - before[i]);
    before = row;
    first = false;
  }
  return at;
}

const char* const legalSolvers = "Euler1, Euler2, RungeKutta23, RungeKutta4, RungeKuttaF45, "
                                 "RungeKuttaCK45, RungeKuttaDP45, AdamsMoulton4";

} // namespace

// Every cell model, its solver misspelt in its submenu or on the command line: an answer error
// (no crash), the closing line naming the item and the legal names, nothing made.
TEST(MyovoltCellSolver, AnUnknownSolverNameStopsTheRunAsAnAnswerError) {
  const std::string closing = std::string("createODEsolver: Cannot make object of class Foo. The "
                                          "answer of \"solver\" must be one of the legal names ") +
                              legalSolvers + ".";
  struct Model {
    const char *name, *submenu;
  };
  for (const Model& m :
       {Model{"Beeler", "Beeler"}, Model{"FitzHugh", "FitzHugh"}, Model{"LuoRudy", "LuoRudy"},
        Model{"Winslow", "Winslow"}, Model{"Winslow_opt", "Winslow"}, Model{"Cubic", "Cubic"}}) {
    qvtest::ScratchDir scratch("qvcellsolver", false);
    const ProcessRun run = runIn(
        scratch, std::string("sub ") + m.submenu + "\nset solver = Foo\nok\n", {"--cmt", m.name});
    SCOPED_TRACE(m.name);
    expectStoppedBeforeItsWork(scratch, run, closing);
  }
  qvtest::ScratchDir scratch("qvcellsolver", false);
  expectStoppedBeforeItsWork(scratch, runIn(scratch, "", {"--cmt", "Beeler", "--OdeSolver", "Foo"}),
                             closing);
}

// The tolerance of the cell integration is the answer's: a loose one moves the potential of the
// track, and one that is not a positive number (or not a number whole) stops the run.
TEST(MyovoltCellSolver, TheToleranceAnswerIsUsedOrRefused) {
  const std::string answers = "set time parameters = dt=0.1 t in [0,1]\n";
  std::string tracks[2];
  const char* tolerances[2] = {"1e-1", "1e-9"};
  for (int k = 0; k < 2; ++k) {
    qvtest::ScratchDir scratch("qvcelltol", false);
    const ProcessRun run = runIn(scratch, answers, {"--cmt", "Beeler", "--tol", tolerances[k]});
    ASSERT_EQ(run.exitCode, 0) << run;
    tracks[k] = qvtest::readFile(scratch.path / "run" / "points.track");
    ASSERT_FALSE(tracks[k].empty());
  }
  EXPECT_NE(tracks[0], tracks[1]);
  for (const char* tolerance : {"0", "-1", "1e-6x"}) {
    qvtest::ScratchDir scratch("qvcelltol", false);
    const ProcessRun run = runIn(scratch, answers, {"--cmt", "Beeler", "--tol", tolerance});
    SCOPED_TRACE(tolerance);
    expectStoppedBeforeItsWork(scratch, run,
                               std::string("ODE::scan: the answer \"") + tolerance +
                                   "\" of \"tolerance\" is refused: it is not a positive " +
                                   (std::string(tolerance) == "1e-6x" ? "finite " : "") + "number");
  }
}

// A solver that stops names what carries the run on: each other solver tried on the step at
// every node. On the slab's coarse grid RungeKutta4 stops in the second step at a node whose
// step Euler2 takes; Euler2 stops at other nodes of that step (and the whole run at its first
// step), so it is not named.
TEST(MyovoltCellSolver, TheAdviceAfterAStopNamesOnlySolversThatTakeTheStepAtEveryNode) {
  qvtest::ScratchDir scratch("qvcelladvice", false);
  const ProcessRun run = runIn(
      scratch,
      "set gridfile = P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[32,16] "
      "grading=[1,1]\nset time parameters = dt=0.1 t in [0,0.2]\n"
      "sub SaveSimRes\nset time points for plot = NONE\nok\nsub Cells\nset Cells ICfile = 0\nok\n",
      {"--cmt", "Beeler", "--OdeSolver", "RungeKutta4"});
  EXPECT_EQ(run.exitCode, 1) << run;
  const std::string last = qvtest::lastLine(run.err);
  EXPECT_EQ(last.rfind("Myovolt: stopped by the error at ODE::timeLoopA: the solver RungeKutta4 "
                       "took 10000 steps from t=0.1 without reaching t=0.2 (",
                       0),
            0u)
      << run;
  EXPECT_NE(last.find("the model is too stiff for RungeKutta4 at a step the run can afford: the "
                      "step from t=0.1 to 0.2 was tried again with each other solver, under the "
                      "same bound and from the minimum step, at every node: the answer \"solver\" "
                      "may name RungeKutta23, RungeKuttaF45, "
                      "RungeKuttaCK45, RungeKuttaDP45 or AdamsMoulton4, which take it at the "
                      "tolerance 0.001; Euler1 and Euler2 do not; the run is stopped"),
            std::string::npos)
      << run;
}

// Quadratic boxes under the refinement [2,2], which leaves them whole: refused in the set-up,
// with the refinement they need, in one whole closing line; [4,4] runs.
TEST(MyovoltCellSolver, ARefinementQuadraticBoxesCannotTakeStopsTheRunWithTheOneTheyNeed) {
  const auto answers = [](const char* refinement) {
    return std::string("set time parameters = dt=0.1 t in [0,0.2]\n"
                       "set gridfile = P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB9n2D div=[4,4] "
                       "grading=[1,1]\n"
                       "sub MGtools\nsub GridCollector\nset no of grid levels = 2\n"
                       "set refinement = ") +
           refinement + "\nok\nok\n";
  };
  qvtest::ScratchDir scratch("qvquadbox", false);
  expectStoppedBeforeItsWork(
      scratch, runIn(scratch, answers("[2,2]"), {}),
      "GridCollector::scan: the refinement [2,2] cannot refine the elements ElmB9n2D of the grid: "
      "with 3 nodes along each direction an element is cut into refinement/2 elements a "
      "direction, so the refinement must be a multiple of 2 and at least 4 (\"set refinement = "
      "[4,4]\" cuts each into two a direction); the answers \"refinement\" and \"gridfile\"");
  qvtest::ScratchDir good("qvquadbox", false);
  const ProcessRun run = runIn(good, answers("[4,4]"), {});
  EXPECT_EQ(run.exitCode, 0) << run;
  EXPECT_NE(run.out.find("Grid: 2:\t No of nodes: 81,\tno of ElmB9n2D elements: 16"),
            std::string::npos)
      << run;
}

// The quadratic triangles' refusal names the quadrature order that gives them mass; under it
// they run, and the wave reaches the track points when it reaches them on linear triangles of
// the same nodes (within half a time step).
TEST(MyovoltCellSolver, QuadraticTrianglesRunUnderTheOrderTheirRefusalNames) {
  const auto answers = [](const char* element, const char* order) {
    return std::string("set gridfile = P=PreproBox | d=2 [0,3]x[0,6] | d=2 e=") + element +
           " div=[20,40] grading=[1,1]\n"
           "set time parameters = dt=0.1 t in [0,4.5]\n"
           "sub ElmItgRules\nset relative quadrature order = " +
           order + "\nok\nsub Cells\nset Cells ICfile = 0\nok\n";
  };
  {
    qvtest::ScratchDir scratch("qvt6", false);
    const ProcessRun run = runIn(scratch, answers("ElmT6n2D", "0"), {"--cmt", "Beeler"});
    EXPECT_EQ(run.exitCode, 1) << run;
    EXPECT_NE(run.err.find("(ElmT3n2D on a grid refined once more in place of ElmT6n2D), and "
                           "these ElmT6n2D under a rule of a higher order: \"set relative "
                           "quadrature order = 1\" in \"sub ElmItgRules\" gives their mass "
                           "positive definite; the run is stopped"),
              std::string::npos)
        << run;
    EXPECT_TRUE(qvtest::folderContents(scratch.path / "run").empty()) << run;
  }
  std::vector<double> times[2];
  const char* elements[2] = {"ElmT6n2D", "ElmT3n2D"};
  for (int k = 0; k < 2; ++k) {
    qvtest::ScratchDir scratch("qvt6", false);
    const ProcessRun run = runIn(scratch, answers(elements[k], "1"), {"--cmt", "Beeler"});
    ASSERT_EQ(run.exitCode, 0) << run;
    times[k] = activationTimes(qvtest::readFile(scratch.path / "run" / "points.track"));
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_GT(times[1][i], 0) << i;
    EXPECT_NEAR(times[0][i], times[1][i], 0.05) << i;
  }
}
