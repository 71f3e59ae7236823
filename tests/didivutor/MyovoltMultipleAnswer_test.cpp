// The Myovolt program given a multiple answer that would expand into more than an answer may
// (100000 alternatives of a 25 KB text: 2 GB): the answer is refused at once with one message
// saying how much it would take, and the run stops with status 1 before anything is written,
// well inside an address space of 1 GB, with that message as its only report.
// Multiple answers whose values or set-up a later realization refuses stop the run before the first
// realization runs, and so do names the files of any realization cannot take; a stop in a later
// realization's work says which one stopped, and the earlier realizations' files stand whole. Class
// names of alternatives are read without the blanks around them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MyovoltProcess.h"
#include "TestSupport.h"
#include "bt/AddressChecked.h"

TEST(MyovoltMultipleAnswer, AnAnswerExpandingPastTheBoundStopsTheRunWithItsMessage) {
  // 100 x 1000 alternatives of 20000 letters and more: 2000679000 bytes in all.
  const std::string answer =
      qvtest::alternatives("a", 100) + qvtest::alternatives("b", 1000) + std::string(20000, 'x');
  qvtest::ScratchDir dir{"qvmyovoltmultiple"};
#if QV_ADDRESS_CHECKED
  const unsigned long long addressBytes = 0; // the sanitizer's shadow memory needs more
#else
  const unsigned long long addressBytes = 1ull << 30;
#endif
  const qvtest::ProcessRun run = qvtest::runProcess(
      std::string(QV_BINARY_DIR) + "/Myovolt",
      {"--iscl", "--time_parameters", "dt=0.1 t in [0,0.2]", "--gridfile", answer, "--nomenudump"},
      "/dev/null", dir.path.string(), dir.path.string(), 120, addressBytes);
  EXPECT_EQ(run.signal, 0) << run.out;
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const std::string refusal =
      "the multiple answer \"" + answer.substr(0, 60) + "...\" (25282 characters) would expand " +
      "into 100000 alternatives of 2000679000 bytes in all, more than the 32000000 bytes an " +
      "answer may expand into; it is kept as one answer";
  EXPECT_EQ(qvtest::occurrences(run.out, refusal), 1) << run.out;
  // The refusal is an answer error: the run stops before its work, with no second report.
  EXPECT_EQ(qvtest::occurrences(run.out, "The menu answers had 1 error (reported above); the run "
                                         "is stopped before its work."),
            1)
      << run.out;
  EXPECT_EQ(qvtest::occurrences(run.out, "is illegal since it contains"), 0) << run.out;
  EXPECT_EQ(qvtest::occurrences(run.out, ">>>>>"), 1) << run.out;
  for (const char* f :
       {".DIDIVUTION.field", ".DIDIVUTION.grid", ".DIDIVUTION.simres", "points.track", "lineplots"})
    EXPECT_FALSE(std::filesystem::exists(dir.path / f)) << f;
}

namespace {

qvtest::ProcessRun runAnswers(const qvtest::ScratchDir& dir, const std::string& answers,
                              std::vector<std::string> args = {}) {
  qvtest::writeFile(dir.file("case.i"), answers);
  args.insert(args.begin(), "--nomenudump");
  return qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", args, dir.file("case.i"),
                            dir.path.string(), dir.path.string());
}

// The dataset of the first realization of a multiple loop.
const char* const firstDataset[] = {".DIDIVUTION_m01.simres", ".DIDIVUTION_m01.field",
                                    ".DIDIVUTION_m01.grid", ".DIDIVUTION_m01.field_ix",
                                    ".DIDIVUTION_m01.grid_ix"};

} // namespace

TEST(MyovoltMultipleAnswer, AValueRefusedInALaterRealizationStopsTheRunBeforeTheFirstOne) {
  // k varies fastest: realizations 2 and 5 have k = -1, realizations 4 to 6 theta = 3. Every
  // refusal is reported with its realization, and the run stops before the first one runs.
  qvtest::ScratchDir dir{"qvmyovoltrealizations"};
  const qvtest::ProcessRun run =
      runAnswers(dir, "set time parameters = dt=0.1 t in [0,0.2]\n"
                      "set diffusion coefficient = {1&-1&2}\nset theta = {1&3}\n");
  EXPECT_EQ(run.signal, 0) << run.out;
  EXPECT_EQ(run.exitCode, 1) << run.out;
  const std::string k =
      "of 6 of the multiple answers: the diffusion coefficient \"-1\" is refused: "
      "it must be a finite number k >= 0";
  const std::string theta = "of 6 of the multiple answers: theta \"3\" is refused: the theta rule "
                            "takes a number in [0,1]";
  for (const std::string& refusal :
       {"realization no. 2 " + k, "realization no. 4 " + theta, "realization no. 5 " + k,
        "realization no. 5 " + theta, "realization no. 6 " + theta})
    EXPECT_EQ(qvtest::occurrences(run.out, "in " + refusal), 1) << refusal << "\n" << run.out;
  EXPECT_EQ(qvtest::occurrences(run.out, ">>>>>"), 5) << run.out;
  EXPECT_EQ(qvtest::occurrences(run.out, "The menu answers had 5 errors (reported above); the run "
                                         "is stopped before its work."),
            1)
      << run.out;
  EXPECT_EQ(run.out.find("t=0"), std::string::npos) << run.out;
  const std::vector<std::string> err = qvtest::lines(run.err);
  ASSERT_FALSE(err.empty());
  EXPECT_EQ(err.back().rfind("Myovolt: stopped by the error at Myovolt::scan: in realization no. "
                             "2 " +
                                 k,
                             0),
            0u)
      << err.back();
  for (const char* f : firstDataset)
    EXPECT_FALSE(std::filesystem::exists(dir.path / f)) << f;
  // A refused run writes nothing: no results, no log and no file list.
  for (const char* f : {"points.track", "lineplots", "DIDIVUTION.qv", "DIDIVUTION.files"})
    EXPECT_FALSE(std::filesystem::exists(dir.path / f)) << f;
}

TEST(MyovoltMultipleAnswer, ACellModelValueRefusedInALaterRealizationStopsTheRunBeforeTheFirstOne) {
  // The cell model's answers are checked in every realization too: the second one's k value is
  // refused, with its realization, before the first realization runs; nothing is written. So is
  // a curve along a line, which Myovolt does not draw, asked for by the second alternative.
  const struct {
    const char* label;
    std::string answers;
    std::vector<std::string> args;
    std::string refusal; // the location and text of the one report
  } cases[] = {
      {"a cell model's value",
       "set time parameters = dt=0.1 t in [0,0.1]\nsub FitzHugh\nset k value = {0.0000416 & "
       "abc}\nok\n",
       {"--cmt", "FitzHugh"},
       "FitzHugh::scan: in realization no. 2 of 2 of the multiple answers: the answer \"abc\" of "
       "\"k value\" is refused: it must be a finite number in [-100000, 100000]"},
      {"a curve line",
       "set time parameters = dt=0.1 t in [0,0.1]\nsub SaveSimRes\nset line1: start = {NONE & "
       "(0,0)}\nok\n",
       {},
       "Myovolt::scan: in realization no. 2 of 2 of the multiple answers: the answer \"(0,0)\" of "
       "\"line1: start\" is refused: Myovolt draws no curve along a line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    qvtest::ScratchDir dir{"qvmyovoltcellrealizations"};
    const qvtest::ProcessRun run = runAnswers(dir, c.answers, c.args);
    EXPECT_EQ(run.signal, 0) << run.out;
    EXPECT_EQ(run.exitCode, 1) << run.out;
    const std::string refusal = c.refusal.substr(c.refusal.find(": ") + 2);
    EXPECT_EQ(qvtest::occurrences(run.out, refusal), 1) << run.out;
    EXPECT_EQ(qvtest::occurrences(run.out, ">>>>>"), 1) << run.out;
    EXPECT_EQ(qvtest::occurrences(run.out, "The menu answers had 1 error (reported above); the "
                                           "run is stopped before its work."),
              1)
        << run.out;
    const std::vector<std::string> err = qvtest::lines(run.err);
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(err.back().rfind("Myovolt: stopped by the error at " + c.refusal, 0), 0u)
        << err.back();
    for (const char* f : firstDataset)
      EXPECT_FALSE(std::filesystem::exists(dir.path / f)) << f;
    for (const char* f :
         {"DIDIVUTION_m01.dat", "points.track", "lineplots", "DIDIVUTION.qv", "DIDIVUTION.files"})
      EXPECT_FALSE(std::filesystem::exists(dir.path / f)) << f;
  }
}

TEST(MyovoltMultipleAnswer, AStopInALaterRealizationSaysWhichAndLeavesTheEarlierFilesWhole) {
  // SSOR cannot read the residual the default monitor asks for: found in the set-up of the second
  // realization, which is made before the first one runs, so that nothing is written. A stop in
  // the second realization's work (its cell model meeting a potential that is not finite) says
  // which realization stopped, on standard error too, and the first one's dataset and .ml file
  // are the ones a run that goes on writes, byte for byte. (A folder in the place of one of its
  // files stops the run before anything: see the test below.)
  const std::string answers =
      "set time parameters = dt=0.1 t in [0,0.2]\n"
      "sub LinEqAdmFE\nsub LinEqSolver_prm\nset basic method = {ConjGrad&%s}\n"
      "ok\nok\n";
  const auto with = [&](const std::string& second) {
    std::string text = answers;
    return text.replace(text.find("%s"), 2, second);
  };
  qvtest::ScratchDir good{"qvmyovoltrealizationgood"}, stopped{"qvmyovoltrealizationstop"};
  const qvtest::ProcessRun goodRun = runAnswers(good, with("BiCGStab"));
  ASSERT_EQ(goodRun.exitCode, 0) << goodRun.out << goodRun.err;
  // The file list names the files of every realization (the first one's line is given while the
  // answers are read, before the list is written).
  const std::string list = qvtest::readFile(good.path / "DIDIVUTION.files");
  for (const char* line : {"*DIDIVUTION_m01* - files generated in run no. 1 in a multiple "
                           "MenuSystem loop\n",
                           "*DIDIVUTION_m02* - files generated in run no. 2 in a multiple loop\n"})
    EXPECT_EQ(qvtest::occurrences(list, line), 1) << line << list;
  const std::string report = " (full report on standard output, the file " +
                             std::filesystem::canonical(stopped.path).string() + "/stdout.txt)";
  {
    SCOPED_TRACE("SSOR in the second realization");
    const qvtest::ProcessRun run = runAnswers(stopped, with("SSOR"));
    EXPECT_EQ(run.signal, 0) << run.out;
    EXPECT_EQ(run.exitCode, 1) << run.out;
    const std::string setUp = "in the set-up of realization no. 2 of 2 of the multiple answers, "
                              "made before anything of the run is written";
    EXPECT_EQ(qvtest::occurrences(
                  run.out, "the linear solver SSOR cannot solve the systems with these answers "
                           "(reported above); the run is stopped before its work (" +
                               setUp + ")"),
              1)
        << run.out;
    EXPECT_EQ(qvtest::occurrences(run.out, ">>>>>"), 2) << run.out;
    EXPECT_EQ(qvtest::lastLine(run.err),
              "Myovolt: stopped by the error at CMRelResidual::canConnect: Can not connect to "
              "residual data, use another convergence monitor (based on true residual?) (" +
                  setUp + ")" + report)
        << run.err;
    EXPECT_EQ(qvtest::folderContents(stopped.path, {"stdout.txt", "stderr.txt", "case.i"}),
              (std::map<std::string, std::string>{}));
  }
  {
    // Theta 0 with a step beyond its stability bound in the second realization: its cell model
    // meets a potential that is not finite in its work.
    SCOPED_TRACE("a cell model that fails in the second realization's work");
    const std::string cells =
        "set gridfile = P=PreproBox | d=2 [0,10]x[0,5] | d=2 e=ElmT3n2D div=[8,4] "
        "grading=[1,1]\nset time parameters = dt=0.3 t in [0,3]\nset theta = {1 & %s}\n";
    const auto withTheta = [&](const std::string& second) {
      std::string text = cells;
      return text.replace(text.find("%s"), 2, second);
    };
    qvtest::ScratchDir goes{"qvmyovoltrealizationgoes"}, fails{"qvmyovoltrealizationfails"};
    ASSERT_EQ(runAnswers(goes, withTheta("0.5")).exitCode, 0);
    const qvtest::ProcessRun run = runAnswers(fails, withTheta("0"));
    EXPECT_EQ(run.signal, 0) << run.out;
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_EQ(qvtest::lastLine(run.err),
              "Myovolt: stopped by the error at ODE::timeLoopA: the time step dt=0.3 exceeds "
              "0.109, the bound under which the diffusion step of theta=0 is stable on the finest "
              "grid, and the potential grows from node to node beyond what the cell model can "
              "step: a step under the bound keeps it stable, or theta=0.5 or more, which has no "
              "bound; the cell model's integration stops: the error estimate is not a finite "
              "number even at the minimum step 1e-13 (in realization no. 2 of 2 of the "
              "multiple answers; the files of realization no. 1 stand; after the warning that the "
              "time step dt=0.3 exceeds 0.109, the stability bound of theta=0 on the finest "
              "grid) (the report goes on for 1 more line; full report on standard output, the "
              "file " +
                  std::filesystem::canonical(fails.path).string() + "/stdout.txt)")
        << run.err;
    for (const char* f : firstDataset) {
      const std::string kept = qvtest::readFile(fails.path / f);
      EXPECT_FALSE(kept.empty()) << f;
      EXPECT_EQ(kept, qvtest::readFile(goes.path / f)) << f;
    }
    EXPECT_EQ(qvtest::readFile(fails.path / "DIDIVUTION_m01.ml"),
              qvtest::readFile(goes.path / "DIDIVUTION_m01.ml"));
    EXPECT_FALSE(std::filesystem::exists(fails.path / "DIDIVUTION_m02.ml"));
  }
}

TEST(MyovoltMultipleAnswer, ANameAFileOfAnyRealizationCannotTakeStopsTheRunBeforeAnything) {
  // A folder named as a file of a realization (its .ml, its dataset, its .dat) in the case
  // directory, or in the present folder of a plain run: the run stops before anything, naming
  // the file and its realization, and every folder stays as it was (an earlier run's files in
  // the case directory too). A file standard output goes to that a realization writes is
  // refused the same way.
  const std::string multiple = "set time parameters = dt=0.1 t in [0,0.2]\nset theta = {1 & 0.5}\n";
  const struct {
    const char* name;
    bool caseDir;     // with --casedir run1, after an earlier run of the case there
    bool standardOut; // standard output goes to the entry (a file), not a folder
    int realization;
  } cases[] = {
      {"s_m01.ml", true, false, 1},  {".s_m02.simres", true, false, 2},
      {"s_m02.dat", true, false, 2}, {"s_m02.dat", false, false, 2},
      {"s_m02.ml", true, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.caseDir ? " in the case directory" : " in a plain run") +
                 (c.standardOut ? ", standard output" : ", a folder"));
    qvtest::ScratchDir dir{"qvmyovoltrealizationnames"};
    const std::filesystem::path where = c.caseDir ? dir.path / "run1" : dir.path;
    const std::vector<std::string> args = {"--casename", "s", "--casedir", "run1"};
    std::vector<std::string> used = {"--casename", "s"};
    if (c.caseDir) {
      used = args;
      ASSERT_EQ(runAnswers(dir, "set time parameters = dt=0.1 t in [0,0.2]\n", args).exitCode, 0);
    }
    std::string stdoutPath;
    if (c.standardOut)
      stdoutPath = (where / c.name).string();
    else
      std::filesystem::create_directory(where / c.name);
    const std::set<std::string> skip = {"stdout.txt", "stderr.txt", "case.i",
                                        (where / c.name).lexically_relative(dir.path).string()};
    const qvtest::FolderContents before = qvtest::folderContents(dir.path, skip);
    qvtest::writeFile(dir.file("case.i"), multiple);
    const qvtest::ProcessRun run =
        qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", used, dir.file("case.i"),
                           dir.path.string(), dir.path.string(), 300, 0, stdoutPath);
    EXPECT_EQ(run.signal, 0) << run;
    EXPECT_EQ(run.exitCode, 1) << run;
    const std::string why = c.standardOut ? "standard output goes to it, a file this run writes: "
                                            "send it to another file"
                                          : "Is a directory";
    const std::string report =
        c.standardOut
            ? "standard output, the file " + std::filesystem::canonical(where / c.name).string()
            : "standard output, the file " + std::filesystem::canonical(dir.path).string() +
                  "/stdout.txt";
    EXPECT_EQ(qvtest::lastLine(run.err),
              "Myovolt: stopped by the error at Myovolt: could not write \"" + std::string(c.name) +
                  "\", a file of realization no. " + std::to_string(c.realization) +
                  " of 2 of the multiple answers (" + why +
                  "); the run is stopped (full report on " + report + ")")
        << run.err;
    EXPECT_EQ(std::filesystem::is_directory(where / c.name), !c.standardOut);
    EXPECT_EQ(qvtest::folderChanges(before, qvtest::folderContents(dir.path, skip)), "");
  }
}

TEST(MyovoltMultipleAnswer, NamesOfAlternativesAreReadWithoutTheirBlanks) {
  // "{ConjGrad & BiCGStab}" gives "ConjGrad" and "BiCGStab": each realization solves with its
  // solver (list and time answers with blanks inside run as well). A misspelt alternative is
  // refused with the answers, before the first realization runs: nothing of the run's work is
  // written.
  struct Case {
    const char* answer;
    const char* stop; // the error the last line of standard error names (empty: the run goes on)
  };
  for (const Case& c :
       {Case{"{ConjGrad & BiCGStab}", ""},
        Case{"{ ConjGrad & BiCGStb }",
             "LinEqSolver_prm::create: Classname \"BiCGStb\" is not in LinEqSolver hierarchy. "
             "Alternative 2 of 2 of the answer of \"basic method\" must be one of the legal names "
             "GaussElim, Jacobi, SOR, SSOR, ConjGrad, Symmlq, CGS, BiCGStab, TFQMR, MinRes, "
             "GMRES, Orthomin, AMG, SymMinRes, MLIter."}}) {
    SCOPED_TRACE(c.answer);
    qvtest::ScratchDir dir{"qvmyovoltalternatives"};
    const qvtest::ProcessRun run =
        runAnswers(dir, std::string("set time parameters = dt=0.1 t in [ 0 , 0.2 ] \n"
                                    "sub MGtools\nset sweeps = [ 1 , 1 ] \n"
                                    "sub GridCollector\nset refinement = [2, 2]\nok\nok\n"
                                    "sub LinEqAdmFE\nsub LinEqSolver_prm\nset basic method = ") +
                            c.answer + "\nok\nok\n");
    EXPECT_EQ(run.signal, 0) << run.out;
    const bool goesOn = std::string(c.stop).empty();
    EXPECT_EQ(run.exitCode, goesOn ? 0 : 1) << run.out << run.err;
    const std::vector<std::string> made = {".DIDIVUTION_m01.simres", ".DIDIVUTION_m02.simres",
                                           "DIDIVUTION_m01.dat",     "DIDIVUTION_m02.dat",
                                           "points.track",           "lineplots"};
    for (const std::string& f : made)
      EXPECT_EQ(std::filesystem::exists(dir.path / f), goesOn) << f;
    if (goesOn) {
      // the solver statistics of each realization
      const std::size_t second = run.out.find("***** Multiple loop realization no. 2");
      ASSERT_NE(second, std::string::npos) << run.out;
      EXPECT_LT(run.out.find("\nConjGrad, n=25"), second) << run.out;
      EXPECT_GT(run.out.find("\nBiCGStab, n=25"), second) << run.out;
      EXPECT_EQ(run.out.find(">>>>>"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(qvtest::occurrences(run.out, ">>>>>"), 1) << run.out;
      const std::vector<std::string> err = qvtest::lines(run.err);
      ASSERT_FALSE(err.empty());
      EXPECT_EQ(err.back().rfind(std::string("Myovolt: stopped by the error at ") + c.stop, 0), 0u)
          << err.back();
    }
  }
}

TEST(MyovoltMultipleAnswer, LaterRealizationsReadTheInputsTheFirstFoundFromTheStartFolder) {
  // A relative input name names the same file in every realization: the one the first found
  // from the folder the run started in, whatever the case folder (a Triangle region, a stimulus
  // file, a grid file; DIR new, nested or absolute). Each run ends with status 0 and the files
  // of both realizations, and leaves the start folder as it was.
  namespace fs = std::filesystem;
  qvtest::ScratchDir dir{"qvmyovoltlaterinputs"};
  qvtest::writeFile(dir.file("sq.poly"), "4 2 0 1\n1 0 0 1\n2 1 0 1\n3 1 1 1\n4 0 1 1\n4 1\n1 1 2 "
                                         "1\n2 2 3 1\n3 3 4 1\n4 4 1 1\n0\n");
  qvtest::writeFile(dir.file("stim.txt"), "1\n0 0.5 0.5 0.25 1.5 0 0.2\n");
  qvtest::writeFile(dir.file("g.grid"), qvtest::fixture("fem/data", "grid_two_triangles.txt"));
  const std::string time = "set time parameters = dt=0.1 t in [0,0.2]\n";
  const std::string triangle =
      "set gridfile = P=PreproTriangle | filename=sq | partition=-pa0.1 e=ElmT3n2D\n"
      "set theta = {1 & 0.5}\n";
  const std::string stimulus = "set gridfile = g.grid\nsub Cells\nset Cells ICfile = {0 & "
                               "FILE=stim.txt}\nok\n";
  const std::string grid = "set gridfile = {g.grid&g.grid}\n";
  const std::string absolute = (fs::canonical(dir.path) / "abs" / "run1").string();
  const struct {
    const char* trace;
    const std::string& answers;
    std::string folder;
    const char* model; // a model that takes the stimulus where the case has one
  } cases[] = {
      {"a Triangle region, run1", triangle, "run1", "Beeler"},
      {"a Triangle region, runs/r1", triangle, "runs/r1", "Beeler"},
      {"a stimulus file, runs/r1", stimulus, "runs/r1", "Winslow"},
      {"a stimulus file, absolute", stimulus, absolute, "Winslow"},
      {"a grid file, runs/r1", grid, "runs/r1", "Beeler"},
  };
  fs::create_directories(dir.path / "runs");
  fs::create_directories(dir.path / "abs");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trace);
    const qvtest::ProcessRun run =
        runAnswers(dir, time + c.answers, {"--cmt", c.model, "--casedir", c.folder});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    const fs::path out =
        fs::path(c.folder).is_absolute() ? fs::path(c.folder) : dir.path / c.folder;
    for (const char* f : {".DIDIVUTION_m01.grid", ".DIDIVUTION_m02.grid", ".DIDIVUTION_m02.field"})
      EXPECT_TRUE(fs::exists(out / f)) << f;
    EXPECT_EQ(qvtest::occurrences(run.out, "trying the parent directory"), 0) << run.out;
    fs::remove_all(out);
  }
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path))
    names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"abs", "case.i", "g.grid", "runs", "sq.poly",
                                          "stderr.txt", "stdout.txt", "stim.txt"}));
}

TEST(MyovoltMultipleAnswer, FileNamesOfAlternativesAreReadWithoutTheirBlanks) {
  // "{two.grid & two.grid}": each realization reads the grid file; the blanks round an
  // alternative are no part of its name.
  qvtest::ScratchDir dir{"qvmyovoltgridalternatives"};
  qvtest::writeFile(dir.file("two.grid"), qvtest::fixture("fem/data", "grid_two_triangles.txt"));
  const qvtest::ProcessRun run =
      runAnswers(dir, "set gridfile = {two.grid & two.grid}\n"
                      "set time parameters = dt=0.1 t in [0,0.1]\n"
                      "sub MGtools\nsub GridCollector\nset no of grid levels = 1\nok\nok\n");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find(">>>>>"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir.path / ".DIDIVUTION_m02.simres"));
}
