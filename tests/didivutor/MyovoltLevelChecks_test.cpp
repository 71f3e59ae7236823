// Myovolt on every matrix storage and for many steps: a run of more time steps than the limit of
// 1000 warnings ends with status 0 and gives each of its warnings once, and a storage that cannot
// serve the grid levels, their numbering or the solvers, or that the machine cannot hold, is
// refused in the set-up, before the case folder of an earlier run is touched.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MyovoltProcess.h"
#include "TestSupport.h"
#include "bt/AddressChecked.h"
#include "bt/Format.h"

namespace {

using qvtest::lastLine;
using qvtest::occurrences;
using qvtest::ProcessRun;

const char* const line40 = "P=PreproBox | d=1 [0,20] | d=1 e=ElmB2n1D div=[40] grading=[1]";
const char* const line4 = "P=PreproBox | d=1 [0,20] | d=1 e=ElmB2n1D div=[4] grading=[1]";
const char* const slab = "P=PreproBox | d=2 [0,4]x[0,2] | d=2 e=ElmB4n2D div=[4,2] grading=[1,1]";
const char* const cube =
    "P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmB8n3D div=[2,2,2] grading=[1,1,1]";

// The answers of a run: grid, steps of 0.005, grid levels, storage, basic method, preconditioner
// and the smoother's basic method ("" for the default; further smoother answers may follow it on
// lines of their own), answers of the top menu given before the others, and time parameters in
// place of the steps (null: none).
struct Answers {
  const char* grid;
  int steps;
  int levels;
  const char* storage;
  const char* basic;
  const char* prec;
  const char* smoother;
  const char* top = "";
  const char* time = nullptr;
};

std::string caseText(const Answers& a) {
  std::string t = a.top;
  t += aform("set gridfile = %s\n", a.grid).c_str();
  if (a.time)
    t += aform("set time parameters = %s\n", a.time).c_str();
  else
    t += aform("set time parameters = dt=0.005 t in [0,%g]\n", a.steps * 0.005).c_str();
  t += aform("sub LinEqAdmFE\nsub Matrix_prm\nset matrix type = %s\nok\nsub LinEqSolver_prm\nset "
             "basic method = %s\nok\nsub Precond_prm\nset preconditioning type = %s\nok\nok\n",
             a.storage, a.basic, a.prec)
           .c_str();
  t += "sub MGtools\n";
  if (*a.smoother)
    t += aform("sub smoother LinEqSolver_prm\nset smoother basic method = %s\nok\n", a.smoother)
             .c_str();
  t += aform("sub GridCollector\nset no of grid levels = %d\nok\nok\n", a.levels).c_str();
  return t;
}

// Runs the answers in the scratch directory with the given options (before --casename c).
ProcessRun runAnswers(const qvtest::ScratchDir& scratch, const Answers& a,
                      std::vector<std::string> args) {
  qvtest::writeFile(scratch.file("case.i"), caseText(a));
  args.insert(args.begin(), "--nomenudump");
  args.insert(args.end(), {"--casename", "c"});
  return qvtest::runProcess(std::string(QV_BINARY_DIR) + "/Myovolt", args, scratch.file("case.i"),
                            scratch.path.string(), scratch.path.string());
}

// The case folder of an earlier run, made anew: its menu tree and a file of its own.
void makeEarlierRun(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  qvtest::writeFile(folder / ".menutree", "an earlier run's menu tree\n");
  qvtest::writeFile(folder / "earlier.txt", "an earlier run\n");
}

// A run stopped by an error in its set-up: status 1, the closing line, and the earlier run's
// folder of makeEarlierRun as it was.
void expectStoppedBeforeTheFolder(const ProcessRun& r, const std::filesystem::path& folder,
                                  const std::string& what) {
  EXPECT_EQ(r.exitCode, 1) << what;
  EXPECT_EQ(lastLine(r.err).rfind("Myovolt: stopped by the error at ", 0), 0u)
      << what << ": " << lastLine(r.err);
  EXPECT_EQ(qvtest::namesIn(folder), (std::vector<std::string>{".menutree", "earlier.txt"}))
      << what << ": " << lastLine(r.err);
  EXPECT_EQ(qvtest::readFile(folder / ".menutree"), "an earlier run's menu tree\n") << what;
}

} // namespace

// The default storage (band, Gaussian elimination) on two levels of a line: the band of the
// finest matrix is wider than the matrix, which is said once, not at each of the 1500 steps; the
// matrix of the first step is factorized once and its factors solve every step.
TEST(MyovoltLevelChecks, BandWarningOnceInALongRun) {
  qvtest::ScratchDir scratch("qv_levels_");
  const ProcessRun r =
      runAnswers(scratch, {line40, 1500, 2, "MatBand", "GaussElim", "PrecNone", ""}, {});
  EXPECT_EQ(r.exitCode, 0) << lastLine(r.err);
  EXPECT_NE(lastLine(r.err).find("(1500 solves, 1 matrix assemblies)"), std::string::npos)
      << lastLine(r.err);
  EXPECT_EQ(occurrences(r.out, "WARNING:"), 1);
  EXPECT_EQ(occurrences(r.out, "The bandwith (241) is larger than the matrix size (161)!"), 1);
}

// The long tables of this file, each in four parts.
using MyovoltLevelTables = qvtest::TableParts;
INSTANTIATE_TEST_SUITE_P(MyovoltLevelChecks, MyovoltLevelTables, qvtest::tableParts(4));

// Runs of more steps than the warning limit on small grids, over dimensions, levels, storages,
// solvers, preconditioners, smoothers and cell models: each ends with status 0 and gives exactly
// the warnings of its row, each once.
TEST_P(MyovoltLevelTables, LongRunsGiveEachWarningOnce) {
  struct Row {
    const char* model;
    Answers answers;
    std::vector<const char*> warnings; // the reporting locations, once each
  };
  const Row rows[] = {
      {"Beeler", {line4, 1001, 2, "Mat", "ConjGrad", "PrecML", ""}, {}},
      {"Beeler", {line4, 1001, 2, "MatStructSparse", "BiCGStab", "PrecML", "Jacobi"}, {}},
      {"Beeler", {line4, 1001, 1, "Mat", "SymMinRes", "PrecML", "SSOR"}, {"SymMinRes::solve"}},
      {"Beeler",
       {line4, 1001, 2, "MatBand", "ConjGrad", "PrecSSORIter", ""},
       {"PrecItSolver::PrecItSolver"}},
      {"Beeler", {line4, 1001, 2, "MatSparse", "GMRES", "PrecRILU", ""}, {"GMRES::construtor"}},
      {"Beeler", {cube, 1001, 1, "MatSparse", "ConjGrad", "PrecJacobi", ""}, {}},
      {"FitzHugh", {line4, 1001, 2, "MatDiag", "GaussElim", "PrecNone", ""}, {}},
      // (the tissue comes to rest: from step 528 on the first residual vanishes)
      {"Cubic",
       {slab, 1001, 2, "MatSparse", "ConjGrad", "PrecML", "SSOR"},
       {"CMRelResidual::init"}},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (!GetParam().holds(i))
      continue;
    const Row& row = rows[i];
    const qvtest::ScratchDir scratch("qv_levels_");
    const Answers& a = row.answers;
    const std::string what = aform("%s %s %s %s %s on %d levels", row.model, a.storage, a.basic,
                                   a.prec, a.smoother, a.levels)
                                 .c_str();
    const ProcessRun r = runAnswers(scratch, a, {"--cmt", row.model});
    EXPECT_EQ(r.exitCode, 0) << what << ": " << lastLine(r.err);
    EXPECT_EQ(occurrences(r.out, "WARNING:"), int(row.warnings.size())) << what;
    for (const char* w : row.warnings)
      EXPECT_EQ(occurrences(r.out, aform("WARNING:  %s reports:", w).c_str()), 1) << what << w;
  }
}

// Storages against methods on one to three levels of a line (one step): each runs, or is refused
// with the report its first assembly or solve gave, before the case folder is touched: the
// folder of an earlier run keeps its file and gets no other.
TEST_P(MyovoltLevelTables, StoragesTheRunCannotUseAreRefusedBeforeTheCaseFolderIsTouched) {
  struct Method {
    const char* basic;
    const char* prec;
    const char* smoother;
  };
  const Method methods[] = {{"GaussElim", "PrecNone", ""},
                            {"ConjGrad", "PrecSSOR", ""},
                            {"ConjGrad", "PrecML", ""},
                            {"ConjGrad", "PrecML", "SSOR"}};
  const char* const storages[] = {"Mat",     "MatBand", "MatSparse", "MatStructSparse",
                                  "MatDiag", "MatTri",  "MatEBE"};
  // The report that stops the run ("" when it runs).
  const auto expected = [](const std::string& s, const Method& m, int levels) -> std::string {
    const std::string basic = m.basic, prec = m.prec, smoother = m.smoother;
    const bool gaussSmoother = prec == "PrecML" && smoother.empty();
    if (s == "MatEBE") {
      if (basic == "GaussElim")
        return "MatEBE(Type):: factorize: not implemented";
      if (prec == "PrecSSOR")
        return "MatEBE(Type):: SSORsolve: not implemented";
      if (levels > 1)
        return "MatEBE(Type)::assemble: element 1 with 2 x 2 entries does not fit 0 elements of "
               "at most 0 x 0";
      if (gaussSmoother)
        return "MatEBE(Type):: factorize: not implemented";
      return prec == "PrecML" ? "MatEBE(Type):: SSOR1it: not implemented" : "";
    }
    if (s == "MatTri" && levels > 1)
      return "MatTri::assemble: element rows (1,42) are not two consecutive unknowns of the "
             "matrix (1..161)";
    if (s == "MatStructSparse" && gaussSmoother)
      return "MatStructSparse::factLU: Sorry, this functionality is not implemented";
    return "";
  };
  qvtest::ScratchDir scratch("qv_levels_");
  const std::filesystem::path folder = scratch.path / "run1";
  for (std::size_t i = 0; i < std::size(storages); ++i) {
    if (!GetParam().holds(i))
      continue;
    const char* const s = storages[i];
    for (const Method& m : methods)
      for (int levels = 1; levels <= 3; ++levels) {
        const std::string what =
            aform("%s %s %s %s on %d levels", s, m.basic, m.prec, m.smoother, levels).c_str();
        makeEarlierRun(folder);
        const ProcessRun r = runAnswers(
            scratch, {line40, 1, levels, s, m.basic, m.prec, m.smoother}, {"--casedir", "run1"});
        const std::string stop = expected(s, m, levels);
        if (stop.empty()) {
          EXPECT_EQ(r.exitCode, 0) << what << ": " << lastLine(r.err);
          continue;
        }
        EXPECT_EQ(r.exitCode, 1) << what;
        EXPECT_EQ(lastLine(r.err).rfind("Myovolt: stopped by the error at " + stop, 0), 0u)
            << what << ": " << lastLine(r.err);
        EXPECT_EQ(qvtest::namesIn(folder), (std::vector<std::string>{".menutree", "earlier.txt"}))
            << what;
        EXPECT_EQ(qvtest::readFile(folder / "earlier.txt"), "an earlier run\n") << what;
      }
  }
  // A later realization of a multiple answer is checked in the set-up too (the row after the
  // storages).
  if (!GetParam().holds(std::size(storages)))
    return;
  makeEarlierRun(folder);
  const ProcessRun r =
      runAnswers(scratch, {line40, 1, 2, "{ MatSparse & MatTri }", "GaussElim", "PrecNone", ""},
                 {"--casedir", "run1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(lastLine(r.err).rfind("Myovolt: stopped by the error at MatTri::assemble: element "
                                  "rows (1,42) are not two consecutive unknowns of the matrix "
                                  "(1..161) (in the set-up of realization no. 2 of 2",
                                  0),
            0u)
      << lastLine(r.err);
  EXPECT_EQ(qvtest::namesIn(folder), (std::vector<std::string>{".menutree", "earlier.txt"}));
}

// Matrices the machine cannot hold, under an address-space limit of 4 GB (a check that let
// them through would stop on its allocation there, not squeeze the machine): the band (the
// default storage) and the diagonal storage of the finest of three levels of a 64 x 32 box of
// triangles, laid out by the administrator, and the dense matrix of level 3 of 4 and a band of
// level 6 of 9, laid out by the toolbox, are refused in the set-up, naming the storage, the level,
// the size and a storage that fits, before any matrix is made and before the case folder is
// touched.
TEST(MyovoltLevelChecks, AMatrixTheMachineCannotHoldIsRefusedBeforeTheCaseFolderIsTouched) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  const char* const box =
      "P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[64,32] grading=[1,1]";
  struct Row {
    const char* grid;
    const char* storage;
    int levels;
    const char* refusal;
  };
  const Row rows[] = {
      {box, "MatBand", 3,
       "the matrix type MatBand of grid level 3 of 3 needs 33 GB for its 33153 rows and the copy "
       "its solver GaussElim factorizes"},
      // The diagonals of the finest level's numbering (43083: a refined level numbers its new
      // nodes after those of the level below), which the administrator lays out.
      {box, "MatStructSparse", 3,
       "the matrix type MatStructSparse of grid level 3 of 3 needs 22.9 GB for its 33153 rows and "
       "the copy its solver GaussElim factorizes"},
      {box, "Mat", 4,
       "the matrix type Mat of grid level 3 of 4 needs 17.6 GB for its 33153 rows and the copy its "
       "solver GaussElim factorizes"},
      // The default grid (4 x 4 squares of triangles) on nine levels: the first level whose
      // band cannot be had beside those below it is refused (the run went on into the time
      // loop without its matrices, then stopped on the allocation of level 6).
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4] grading=[1,1]", "MatBand", 9,
       "the matrix type MatBand of grid level 6 of 9 needs 8.79 GB for its 16641 rows and the copy "
       "its solver GaussElim factorizes"},
  };
  qvtest::ScratchDir scratch("qv_levels_");
  const std::filesystem::path folder = scratch.path / "run1";
  for (const Row& row : rows) {
    const std::string what = aform("%s on %d levels", row.storage, row.levels).c_str();
    makeEarlierRun(folder);
    qvtest::writeFile(scratch.file("case.i"),
                      caseText({row.grid, 1, row.levels, row.storage, "ConjGrad", "PrecML", ""}));
    const ProcessRun r = qvtest::runProcess(
        std::string(QV_BINARY_DIR) + "/Myovolt",
        {"--nomenudump", "--cmt", "Cubic", "--casedir", "run1", "--casename", "c"},
        scratch.file("case.i"), scratch.path.string(), scratch.path.string(), 120, 4ull << 30);
    EXPECT_EQ(r.signal, 0) << what;
    EXPECT_EQ(r.exitCode, 1) << what;
    const std::string last = lastLine(r.err);
    EXPECT_EQ(last.rfind(std::string("Myovolt: stopped by the error at MGtools::initStructure: ") +
                             row.refusal + ", more than the ",
                         0),
              0u)
        << what << ": " << last;
    // The room the address-space limit leaves; the remedies that apply to a storage other than
    // the sparse one whose level solver factorizes a copy.
    EXPECT_NE(last.find(" a matrix may take in this run (what the run's address-space limit "
                        "leaves, less the "),
              std::string::npos)
        << what << ": " << last;
    EXPECT_NE(last.find("; the matrix type MatSparse stores only the nonzero entries, an iterative "
                        "solver makes no factors and fewer grid levels or a coarser grid have "
                        "fewer rows (the answers \"matrix type\", \"smoother basic method\", "
                        "\"no of grid levels\" and \"gridfile\")"),
              std::string::npos)
        << what << ": " << last;
    // The one error, no matrix made (a band wider than its matrix would be warned about).
    EXPECT_EQ(occurrences(r.out, "MGtools::initStructure reports:"), 1) << what;
    EXPECT_EQ(occurrences(r.out, "WARNING:"), 0) << what;
    EXPECT_EQ(qvtest::namesIn(folder), (std::vector<std::string>{".menutree", "earlier.txt"}))
        << what;
    EXPECT_EQ(qvtest::readFile(folder / "earlier.txt"), "an earlier run\n") << what;
  }
#endif
}

// Runs under address-space limits from below what their set-up needs to above what the whole run
// needs: Gaussian elimination on the sparse matrices of three levels of a 32 x 16 box of
// triangles (the sparse LU finds the size of its factors once their structure is known and makes
// a larger workspace then), and the algebraic multigrid routine on them. At every limit the run
// is either refused in its set-up, the case folder of an earlier run untouched, or runs to its
// end: no allocation of the time loop fails after the folder is emptied (the check let through a
// sparse LU that then held two workspaces at once, and a time loop whose solves found no room
// beside the cell states). Both happen over each sweep. Limits by the megabyte.
TEST(MyovoltLevelChecks, EveryAddressSpaceLimitMeetsTheSetUpsRefusalOrTheEnd) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  const char* const box =
      "P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[32,16] grading=[1,1]";
  struct Row {
    const char* basic;
    int from, to, step;
  };
  const Row rows[] = {{"GaussElim", 18, 46, 4}, {"AMG", 12, 24, 2}};
  qvtest::ScratchDir scratch("qv_levels_");
  const std::filesystem::path folder = scratch.path / "run1";
  for (const Row& row : rows) {
    qvtest::writeFile(scratch.file("case.i"),
                      caseText({box, 1, 3, "MatSparse", row.basic, "PrecNone", "SSOR"}));
    int refused = 0, ended = 0;
    for (int mb = row.from; mb <= row.to; mb += row.step) {
      const std::string what = aform("%s under %d MB", row.basic, mb).c_str();
      makeEarlierRun(folder);
      const ProcessRun r = qvtest::runProcess(
          std::string(QV_BINARY_DIR) + "/Myovolt",
          {"--nomenudump", "--cmt", "Cubic", "--casedir", "run1", "--casename", "c"},
          scratch.file("case.i"), scratch.path.string(), scratch.path.string(), 120,
          (unsigned long long)mb << 20);
      EXPECT_EQ(r.signal, 0) << what;
      if (r.exitCode == 0) {
        ++ended;
        EXPECT_NE(qvtest::readFile(folder / ".menutree"), "an earlier run's menu tree\n") << what;
        continue;
      }
      ++refused;
      expectStoppedBeforeTheFolder(r, folder, what);
    }
    EXPECT_GT(refused, 0) << row.basic;
    EXPECT_GT(ended, 0) << row.basic;
  }
#endif
}

// Each solver near the address space its run maps at its largest (its VmPeak, read at its exit
// when it runs free): under every limit from 3 MB below that to 1 MB above it, by the megabyte,
// the run is either refused in its set-up, the case folder of an earlier run untouched, or runs
// to its end, and it runs at 1 MB above it. The set-up makes what the solves work in (factors, a
// preconditioner's copy, the Krylov vectors of the outer solver and of every level's smoother,
// the multigrid routine's arrays): a work array left to the first solve made the run fail after
// the folder was emptied at the limits between the set-up's peak and the run's. Gaussian
// elimination and the algebraic multigrid routine on three levels, conjugate gradients with the
// incomplete factorization on one level of a 256 x 128 box, a GMRES smoother of 60 search
// vectors in multigrid-preconditioned conjugate gradients, and two realizations of that solve
// and of Gaussian elimination: realization 1's set-up, made again after the later one's, is not
// checked again against a room that the later one's leftovers narrow (checked, it was refused up
// to 18 MB above the run's peak). A row may name a limit fixed from outside the run, measured on
// an earlier build, under which the run ends: limits taken from the run's own peak move with a
// peak that grows (realization 1's work kept into realization 2's set-up, which moved the
// refusal of two realizations of GaussElim from 34 MB to 52 MB, where they ran at 35).
TEST_P(MyovoltLevelTables, EveryLimitNearWhatTheRunMapsMeetsTheRefusalOrTheEnd) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  const char* const box =
      "P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[32,16] grading=[1,1]";
  const char* const large =
      "P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[256,128] grading=[1,1]";
  struct Row {
    const char* name;
    Answers answers;
    int endsUnderMB = 0; // a limit under which the run ends (0: none)
  };
  const Row rows[] = {
      {"GaussElim", {box, 1, 3, "MatSparse", "GaussElim", "PrecNone", "SSOR"}},
      {"AMG", {box, 1, 3, "MatSparse", "AMG", "PrecNone", "SSOR"}},
      {"ConjGrad with PrecRILU", {large, 1, 1, "MatSparse", "ConjGrad", "PrecRILU", ""}},
      {"a GMRES smoother",
       {box, 1, 3, "MatSparse", "ConjGrad", "PrecML",
        "GMRES\nset smoother no of search vectors = 60"}},
      {"two realizations",
       {box, 1, 3, "MatSparse", "ConjGrad", "PrecML", "SSOR", "set theta = {1 & 0.5}\n"}},
      {"two realizations of GaussElim",
       {box, 1, 3, "MatSparse", "GaussElim", "PrecNone", "SSOR", "set theta = {1 & 0.5}\n"},
       44},
  };
  qvtest::ScratchDir scratch("qv_levels_");
  const std::filesystem::path folder = scratch.path / "run1";
  const std::vector<std::string> args = {"--nomenudump", "--cmt",      "Cubic", "--casedir",
                                         "run1",         "--casename", "c"};
  const std::string program = std::string(QV_BINARY_DIR) + "/Myovolt";
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    if (!GetParam().holds(i))
      continue;
    const Row& row = rows[i];
    qvtest::writeFile(scratch.file("case.i"), caseText(row.answers));
    const ProcessRun free =
        qvtest::runProcess(program, args, scratch.file("case.i"), scratch.path.string(),
                           scratch.path.string(), 120, 0, "", 0, 0, "", true);
    ASSERT_EQ(free.exitCode, 0) << row.name << ": " << free;
    ASSERT_GT(free.peakKB, 0) << row.name;
    const long long peak = (free.peakKB + 1023) / 1024; // MB, rounded up
    // Whole MB on both sides of the peak, and just under the peak itself, where a run whose
    // time loop makes more than its set-up made would pass the set-up and stop in the loop.
    std::vector<long long> limitsKB;
    for (long long mb = peak - 3; mb <= peak + 1; ++mb)
      limitsKB.push_back(mb << 10);
    limitsKB.push_back(free.peakKB - 32);
    if (row.endsUnderMB > 0)
      limitsKB.push_back((long long)row.endsUnderMB << 10);
    int refused = 0;
    for (const long long kb : limitsKB) {
      const std::string what =
          aform("%s under %lld KB (its peak %lld KB)", row.name, kb, free.peakKB).c_str();
      makeEarlierRun(folder);
      const ProcessRun r =
          qvtest::runProcess(program, args, scratch.file("case.i"), scratch.path.string(),
                             scratch.path.string(), 120, (unsigned long long)kb << 10);
      EXPECT_EQ(r.signal, 0) << what;
      if (r.exitCode == 0)
        continue;
      EXPECT_LE(kb, peak << 10) << what << ": " << r;
      EXPECT_NE(kb, (long long)row.endsUnderMB << 10) << what << ": " << r;
      ++refused;
      expectStoppedBeforeTheFolder(r, folder, what);
    }
    EXPECT_GT(refused, 0) << row.name;
  }
#endif
}

// The algebraic multigrid routine on one level of a 256 x 128 box of triangles, whose first solve
// finds its arrays A and JA too short for the coarse operators of the step's matrix and grows
// them. Measured on this case: its set-up with the arrays at their first lengths fits in 38 MB,
// the run with the grown arrays in 48 MB. The set-up grows them: under 42 MB (between the two,
// where the set-up passed and the first solve failed after the folder was emptied) the run is
// refused in its set-up with the memory message; under 52 MB (where the first lengths and the
// grown arrays, held at once, did not fit) it runs to its end. A step that drops from 0.1 to 0.01
// gives a second matrix, whose solves need the grown arrays where the first one's do not: the
// set-up grows them on it (sized on step 1's matrix alone, the run passed the set-up under 40 to
// 47 MB and stopped in the time loop after the folder was emptied). Two realizations, the second
// one's step dropping: the second one's set-up refuses the run, and its closing line says so once.
TEST(MyovoltLevelChecks, TheSetUpMakesTheMultigridArraysTheFirstSolveNeeds) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  const char* const large =
      "P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[256,128] grading=[1,1]";
  const char* const drop = "dt=[0.1 0.01] t in [0 0.1 0.12]";
  const char* const twoRealizations = "{ dt=0.1 t in [0,0.2] & dt=[0.1 0.01] t in [0 0.1 0.12] }";
  struct Row {
    const char* time; // null: two steps of 0.005
    int mb;
    bool ends;
    int laterSetUps = 0; // how often the closing line names the second realization's set-up
  };
  const Row rows[] = {{nullptr, 42, false},
                      {nullptr, 52, true},
                      {drop, 44, false},
                      {drop, 52, true},
                      {twoRealizations, 44, false, 1}};
  qvtest::ScratchDir scratch("qv_levels_");
  const std::filesystem::path folder = scratch.path / "run1";
  for (const Row& row : rows) {
    const std::string what = aform("AMG with time parameters %s under %d MB",
                                   row.time ? row.time : "of two steps", row.mb)
                                 .c_str();
    Answers answers{large, 2, 1, "MatSparse", "AMG", "PrecNone", ""};
    answers.time = row.time;
    qvtest::writeFile(scratch.file("case.i"), caseText(answers));
    makeEarlierRun(folder);
    const ProcessRun r = qvtest::runProcess(
        std::string(QV_BINARY_DIR) + "/Myovolt",
        {"--nomenudump", "--cmt", "Cubic", "--casedir", "run1", "--casename", "c"},
        scratch.file("case.i"), scratch.path.string(), scratch.path.string(), 120,
        (unsigned long long)row.mb << 20);
    EXPECT_EQ(r.signal, 0) << what;
    if (row.ends) {
      EXPECT_EQ(r.exitCode, 0) << what << ": " << r;
      continue;
    }
    expectStoppedBeforeTheFolder(r, folder, what);
    EXPECT_NE(lastLine(r.err).find("Myovolt::scan: there is not memory enough to make the work "
                                   "of the solves"),
              std::string::npos)
        << what << ": " << lastLine(r.err);
    EXPECT_EQ(occurrences(lastLine(r.err), "(in the set-up of realization no. 2 of 2"),
              row.laterSetUps)
        << what << ": " << lastLine(r.err);
  }
#endif
}

// Gaussian elimination on one level of a 128 x 64 box of triangles under limits from 34.5 to 37 MB
// by the half megabyte, between where the set-up's price of the levels refuses it and where it
// runs (measured: 34 and 38 MB): there the sparse LU's workspace cannot be made, and the run is
// refused with the memory message and its remedies, not with the failed allocation's own report.
TEST(MyovoltLevelChecks, TheSparseLUWorkspaceRefusedGivesTheMemoryMessage) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  const char* const box =
      "P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[128,64] grading=[1,1]";
  qvtest::ScratchDir scratch("qv_levels_");
  const std::filesystem::path folder = scratch.path / "run1";
  qvtest::writeFile(scratch.file("case.i"),
                    caseText({box, 2, 1, "MatSparse", "GaussElim", "PrecNone", ""}));
  int solvesRefused = 0;
  for (int halfMB = 69; halfMB <= 74; ++halfMB) {
    const std::string what = aform("GaussElim under %g MB", halfMB / 2.0).c_str();
    makeEarlierRun(folder);
    const ProcessRun r = qvtest::runProcess(
        std::string(QV_BINARY_DIR) + "/Myovolt",
        {"--nomenudump", "--cmt", "Cubic", "--casedir", "run1", "--casename", "c"},
        scratch.file("case.i"), scratch.path.string(), scratch.path.string(), 120,
        (unsigned long long)halfMB << 19);
    EXPECT_EQ(r.signal, 0) << what;
    if (r.exitCode == 0)
      continue;
    expectStoppedBeforeTheFolder(r, folder, what);
    const std::string last = lastLine(r.err);
    EXPECT_EQ(last.find("trying to allocate"), std::string::npos) << what << ": " << last;
    if (last.find("Myovolt::scan: there is not memory enough to make the work of the solves") ==
        std::string::npos)
      continue; // refused by the price of the levels
    ++solvesRefused;
    EXPECT_NE(last.find("an iterative solver makes no factors"), std::string::npos)
        << what << ": " << last;
  }
  EXPECT_GT(solvesRefused, 0);
#endif
}

// The preconditioners that apply a matrix or an action a program attaches to them: Myovolt
// attaches none, and each is refused with the answers, before anything is made or written (the
// first solve stopped the run after the folder was emptied); PrecUserDefInv, which applies the
// system's own matrix, runs.
TEST(MyovoltLevelChecks, PreconditionersNeedingWhatAProgramAttachesAreRefusedWithTheAnswers) {
  const char* const box = "P=PreproBox | d=2 [0,4]x[0,2] | d=2 e=ElmT3n2D div=[8,4] grading=[1,1]";
  qvtest::ScratchDir scratch("qv_levels_");
  const std::filesystem::path folder = scratch.path / "run1";
  for (const char* prec :
       {"PrecUserDefLU", "PrecUserDefMat", "PrecUserDefProc", "PrecUserDefInv"}) {
    SCOPED_TRACE(prec);
    makeEarlierRun(folder);
    const ProcessRun r = runAnswers(scratch, {box, 2, 1, "MatSparse", "ConjGrad", prec, ""},
                                    {"--cmt", "Cubic", "--casedir", "run1"});
    EXPECT_EQ(r.signal, 0);
    if (std::string(prec) == "PrecUserDefInv") {
      EXPECT_EQ(r.exitCode, 0) << r;
      continue;
    }
    expectStoppedBeforeTheFolder(r, folder, prec);
    EXPECT_EQ(lastLine(r.err).rfind(
                  std::string("Myovolt: stopped by the error at Myovolt::scan: \"") + prec +
                      "\" applies a matrix or an action that the program "
                      "attaches to it, and Myovolt attaches none.",
                  0),
              0u)
        << lastLine(r.err);
    EXPECT_EQ(r.out.find("t=0"), std::string::npos);
  }
}
