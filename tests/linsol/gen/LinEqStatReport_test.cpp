// The statistics of a solve as text, reports, LaTeX tables and multiple-run columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MonitorTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/StringList.h"
#include "datastruct/LinEqSystemPrec.h"
#include "linsol/alg/SolverTestUtil.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqStatBlk.h"
#include "linsol/gen/ResidualMonitors.h"
#include "menu/MenuSystem/CurvePlotFile.h"
#include "menu/MenuSystem/LaTeXReporter.h"

namespace {

// A block filled by hand, as a solver of the given class would fill it (the class decides
// whether the solve was iterative).
struct Filled {
  Handle_LinEqSolver_prm prm{new LinEqSolver_prm()};
  // Declared before stat, so the solver is destroyed after the block that was given its pointer.
  Handle_LinEqSolver solver;
  LinEqStatBlk stat;

  explicit Filled(const char* method) {
    prm->solver_classname = method;
    solver.rebind(prm->create());
    stat.setSolver(solver.getPtr(), solver.getPtr());
    SolverStatistics& s = stat.solver_stat;
    s.class_name = method;
    s.name = method;
    s.description = "a method";
    s.cpu_time = 0.5;
    s.iteration_limit = 50;
    s.iterations = 12;
    s.converged = true;
    s.start_mode = ZERO_START;
    SystemStatistics& y = stat.system_stat;
    y.representation = "LinEqSystemPrec";
    y.unknowns = 100;
    y.residual_norm = 2.5e-7;
    y.block_rows = y.block_cols = 1;
    y.structure_A(1) = "MatSparse_double (100 x 100) NOT_TRANSPOSED";
    y.structure_x(1) = "Vec_double (100 x 1)";
    y.structure_b(1) = "Vec_double (100 x 1)";
    stat.prec_text = "LEFT_PREC";
    stat.termination = "Convergence reached within the maximum number of iterations";
    // The report columns show sums: the work is 1000 + 234 = 1234, and the storage below is 0.25 +
    // 0.5 = 0.75, printed as 0.8.
    stat.system_work = 1000;
    stat.internal_work = 234;
    stat.system_storage = 0.25;
    stat.internal_storage = 0.5;
  }
  // Attaches a record for each side. Without this call both handles stay as the block made them,
  // and the multiple-run column then falls back on prec_text.
  void precs(const char* left, const char* right) {
    stat.left_prec_stat.rebind(new PrecondStatistics());
    stat.left_prec_stat->class_name = left;
    stat.left_prec_stat->description = "left one";
    stat.right_prec_stat.rebind(new PrecondStatistics());
    stat.right_prec_stat->class_name = right;
    stat.right_prec_stat->description = "right one";
    stat.right_prec_stat->left = false;
  }
  // Monitors with the given criterion flags and relational operators.
  void monitors(const std::vector<bool>& criterion, const std::vector<ConvMon_Relop>& relop) {
    // conv_stat counts from 1 and the vectors from 0, hence the i - 1 below. Both vectors must
    // have the same length, as only the size of criterion is used.
    stat.conv_stat.makeNew(int(criterion.size()));
    for (int i = 1; i <= int(criterion.size()); ++i) {
      ConvStatistics& c = stat.conv_stat(i);
      c.class_name = "CMRelResidual";
      c.description = "||r||/||r_0|| \\le \\epsilon";
      c.criterion = criterion[std::size_t(i - 1)];
      c.relop = relop[std::size_t(i - 1)];
      c.recording = true;
      c.residual_type_known = true;
      c.monitored_value = 1e-7;
    }
  }
};

// What the writer puts into an in-memory LaTeX report.
template <class Write> std::string reported(Write&& write) {
  return qvtest::written([&](Os& os) {
    // The reporter is local to the lambda, so it has been destroyed before the finished text is
    // taken from the stream.
    LaTeXReporter rep(os);
    write(rep);
  });
}

TEST(LinEqStatBlk, OneLineSummaryDecidedByTheIterationLimit) {
  struct Case {
    const char* method;
    int iterations;
    bool converged;
    const char* line;
  };
  // The iteration count is compared with the limit of 50 set by Filled: 12 gives a plain summary,
  // while 50 adds NOT CONVERGED. For a direct solver the count means nothing, so its line stops
  // after the number of unknowns, even with 50 stored.
  const Case cases[] = {
      {"ConjGrad", 12, true, "ConjGrad, n=100, prec=PrecRILU/PrecNone, it=12, res=2.50e-07\n"},
      // The limit decides, not the converged flag.
      {"ConjGrad", 50, true,
       "ConjGrad, n=100, prec=PrecRILU/PrecNone, it=50, res=2.50e-07, NOT CONVERGED\n"},
      {"GaussElim", 50, true, "GaussElim, n=100\n"},
  };
  for (const Case& c : cases) {
    Filled f(c.method);
    f.precs("PrecRILU", "PrecNone");
    f.stat.solver_stat.iterations = c.iterations;
    f.stat.solver_stat.converged = c.converged;
    EXPECT_EQ(qvtest::printed(f.stat, false), c.line) << c.method << " " << c.iterations;
  }
}

TEST(LinEqStatBlk, SolveThatEndsAtItsLimitIsNotConverged) {
  // Five CG steps cannot solve the 64-unknown Poisson problem.
  montest::PoissonCG p(8, 1e-10, 5);
  EXPECT_FALSE(p.solve());
  LinEqStatBlk& stat = p.stat;
  const std::string line = qvtest::printed(stat, false);
  EXPECT_EQ(line.find("ConjGrad, n=64, prec=PrecNone/PrecNone, it=5, res="), 0u) << line;
  // The ending is 16 characters long, counting the newline. The residual value between the two
  // checked parts is left open, as only its presence matters here.
  EXPECT_EQ(line.substr(line.size() - 16), ", NOT CONVERGED\n");
}

TEST(LinEqStatBlk, CompoundStoppingTest) {
  struct Case {
    std::vector<bool> criterion;
    std::vector<ConvMon_Relop> relop;
    const char* test;
  };
  const Case cases[] = {
      {{true, true}, {CM_AND, CM_OR}, "$C_{1}$ OR $C_{2}$"},
      {{true, true, true}, {CM_OR, CM_AND, CM_OR}, "$C_{1}$ AND $C_{2}$ OR $C_{3}$"},
      {{false, true, true}, {CM_AND, CM_OR, CM_AND}, "$C_{2}$ AND $C_{3}$"},
      {{false, false}, {CM_AND, CM_AND}, ""},
      {{true, true}, {CM_AND, ConvMon_Relop(7)}, "$C_{1}$ ??? $C_{2}$"},
  };
  for (const Case& c : cases) {
    Filled f("ConjGrad");
    f.monitors(c.criterion, c.relop);
    Os os(String(""));
    LaTeXReporter rep(os);
    EXPECT_EQ(std::string(f.stat.buildConvTest(rep, f.stat.conv_stat).c_str()), c.test);
  }
}

TEST(LinEqStatBlk, CompactAndExtendedReports) {
  Filled f("ConjGrad");
  f.precs("PrecRILU", "PrecNone");
  f.stat.left_prec_stat->fill_in_used = true;
  f.stat.left_prec_stat->relaxation_used = true;
  f.stat.left_prec_stat->relaxation = 0.5;
  f.monitors({true, true}, {CM_AND, CM_OR});
  const std::string text = reported([&](LaTeXReporter& rep) {
    f.stat.print(rep, COMPACT, "Compact");
    f.stat.print(rep, EXTENDED, "Extended");
  });
  // The whole text is compared with a stored file, so any change to the layout or wording of
  // either report needs the same change in that file.
  EXPECT_EQ(text, qvtest::fixture("linsol/gen/data", "stat_reports.tex"));
}

TEST(LinEqStatBlk, ReportsOfADirectSolveAndOneMonitor) {
  Filled direct("GaussElim");
  direct.stat.termination = "Not available";
  // A direct solve reports its pivoting and leaves out the preconditioning and iteration parts.
  // The underscore in NO_PIVOT appears escaped, as LaTeX needs it.
  const std::string d =
      reported([&](LaTeXReporter& rep) { direct.stat.printExtended(rep, nullptr); });
  EXPECT_NE(d.find("\\item Pivoting used          : NO\\_PIVOT"), std::string::npos);
  EXPECT_EQ(d.find("Preconditioning"), std::string::npos);
  EXPECT_EQ(d.find("Number of iterations"), std::string::npos);
  // One monitor: the extended report has no compound test.
  Filled one("ConjGrad");
  one.monitors({true}, {CM_AND});
  const std::string o = reported([&](LaTeXReporter& rep) { one.stat.printExtended(rep, nullptr); });
  // A single criterion has nothing to be combined with, so only its own item is expected in the
  // report.
  EXPECT_EQ(o.find("Compound"), std::string::npos);
  EXPECT_NE(o.find("\\item Convergence monitor: CMRelResidual"), std::string::npos);
}

TEST(LinEqStatBlk, UnknownLevelAndUnfilledBlock) {
  Filled f("ConjGrad");
  ReportCapture cap;
  // 9 is no value of the enumeration. The print call warns and then writes exactly what
  // printCompact writes, which the comparison of the two texts shows.
  const std::string unknown =
      reported([&](LaTeXReporter& rep) { f.stat.print(rep, VerbosityLevel(9), nullptr); });
  const std::string compact =
      reported([&](LaTeXReporter& rep) { f.stat.printCompact(rep, nullptr); });
  EXPECT_EQ(cap.last().text, "Unknown verbosity level, reverting to COMAPCT format");
  EXPECT_EQ(unknown, compact);
  cap.clear();
  // No solver has been set and nothing is filled in, so each of the five output calls below must
  // warn once and write nothing.
  LinEqStatBlk empty;
  Os out(String(""));
  StringList list;
  {
    // The inner block ends the life of the reporter before the stream is examined, so anything it
    // might write on closing would be noticed too.
    LaTeXReporter rep(out);
    empty.print(out, true);
    empty.print(rep, COMPACT, "x");
    empty.putLaTeXline(out);
    empty.writeResults(list);
    CurvePlotFile cpf(String("c"));
    empty.plotMonitorData(cpf, true, false, nullptr);
  }
  ASSERT_EQ(cap.count(ReportCapture::WARNING), 5u);
  // The locations follow the order of the calls. Both overloads of print use the same name, and
  // writeResults reports under the name putStringLine.
  const char* where[] = {"LinEqStatBlk::print", "LinEqStatBlk::print", "LinEqStatBlk::putLaTeXline",
                         "LinEqStatBlk::putStringLine", "LinEqStatBlk::plotMonitorData"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(cap.reports()[std::size_t(i)].location, where[i]);
  EXPECT_STREQ(out.getString().c_str(), "");
  EXPECT_EQ(list.getNoEntries(), 0);
}

TEST(LinEqStatBlk, LaTeXTableLines) {
  Filled it("ConjGrad");
  it.stat.prec_text = "LEFT_PREC";
  Filled direct("GaussElim");
  const std::string table = qvtest::written([&](Os& os) {
    // The opening and closing calls are static, and the rows in between come from separate blocks,
    // so one table can gather many solves. It is valid LaTeX only if the calls are made in this
    // order.
    LinEqStatBlk::openLaTeXtable(os);
    it.stat.putLaTeXline(os);
    // The row of a direct solver leaves the preconditioner, iteration and residual cells empty but
    // keeps their separators, so that the six columns still line up.
    direct.stat.putLaTeXline(os);
    LinEqStatBlk::closeLaTeXtable(os);
  });
  EXPECT_EQ(table, "\n\\begin{tabular}{|c|c|c|c|c|c|} \\hline \n"
                   "No of  & Solver & Preconditioner & CPU time & Iterations & Residual \\\\ \n"
                   "unknowns & & state & (seconds) & (of max) & in $l_{2}$ norm \\\\ \\hline \n"
                   "  100 & ConjGrad & LEFT\\_PREC & 5.000000e-01 & 12/50 & 2.500000e-07 "
                   "\\\\ \\hline \n"
                   "  100 & GaussElim &  & 5.000000e-01 &  &  \\\\ \\hline \n"
                   "\\end{tabular} \n");
}

TEST(LinEqStatBlk, ColumnsOfMultipleRuns) {
  StringList heads;
  LinEqStatBlk::writeHeadings(heads);
  ASSERT_EQ(heads.getNoEntries(), 7);
  EXPECT_EQ(heads(1), "unknowns");
  EXPECT_EQ(heads(7), "residual-norm");
  struct Case {
    const char* method;
    const char* left;
    const char* right;
    const char* column;
  };
  // A side with PrecNone is dropped and the remaining one is marked L: or R:, while two real
  // preconditioners are shown as a pair in brackets. With no records at all the column shows the
  // text of prec_text, and a direct solver gives None.
  const Case cases[] = {
      {"ConjGrad", "PrecRILU", "PrecNone", "L:PrecRILU"},
      {"ConjGrad", "PrecNone", "PrecSSOR", "R:PrecSSOR"},
      {"ConjGrad", "PrecJacobi", "PrecSSOR", "(PrecJacobi/PrecSSOR)"},
      {"ConjGrad", nullptr, nullptr, "LEFT_PREC"},
      {"GaussElim", "PrecNone", "PrecNone", "None"},
  };
  for (const Case& c : cases) {
    Filled f(c.method);
    if (c.left)
      f.precs(c.left, c.right);
    StringList row;
    f.stat.writeResults(row);
    ASSERT_EQ(row.getNoEntries(), 7);
    EXPECT_EQ(row(1), "100");
    EXPECT_EQ(row(2), c.method);
    EXPECT_EQ(row(3), c.column);
    EXPECT_EQ(row(4), "1234");
    EXPECT_EQ(row(5), "0.8");
    // For a direct solver the iteration and residual columns hold a single blank instead of being
    // left out, so each run fills the same seven columns as the headings.
    const bool it = std::string(c.method) == "ConjGrad";
    EXPECT_EQ(row(6), it ? "12 (50)" : " ");
    EXPECT_EQ(row(7), it ? "2.500000e-07" : " ");
  }
}

} // namespace
