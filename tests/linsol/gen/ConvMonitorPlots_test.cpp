// Convergence histories shown at run time and plotted to PostScript through the plot script and
// the curve-plot tool (the built linegraf stand-in and gnuplot).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "MonitorTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "datastruct/LinEqSystemPrec.h"
#include "linsol/alg/SolverTestUtil.h"
#include "linsol/gen/ConvMonitorList.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqStatBlk.h"
#include "linsol/gen/ResidualMonitors.h"
#include "menu/MenuSystem/CurvePlotFile.h"
#include "menu/MenuSystem/LaTeXReporter.h"
#include "menu/MenuSystem/ProgramRecorder.h"

namespace {

// The built stand-ins first on PATH while the object lives.
struct ToolsOnPath {
  std::string old;
  ToolsOnPath() {
    const char* p = std::getenv("PATH");
    old = p ? p : "";
    setenv("PATH", (std::string(QV_TOOLS_DIR) + ":" + old).c_str(), 1);
  }
  ~ToolsOnPath() { setenv("PATH", old.c_str(), 1); }
};

bool isPostScript(const std::string& file) {
  return qvtest::readFile(file).rfind("%!PS", 0) == 0;
}

// Three absolute-residual monitors of which the second and third record (and show) their
// histories, after three tests with residual norms 5, 0.5 and 0.05.
struct ThreeMonitors {
  montest::Solve s;
  ConvMonitorList list;
  ThreeMonitors() {
    for (int i = 1; i <= 3; ++i) {
      ConvMonitor_prm p;
      p.monitor_tp = "CMAbsResidual";
      p.monitor = i > 1;
      p.runtime_plot = i > 1;
      list.attach(*p.create());
    }
    list.init(s.blk);
    for (double scale : {1.0, 0.1, 0.01}) {
      s.residual(3 * scale, 4 * scale);
      list.satisfied();
    }
  }
};

// Output of the linegraf stand-in run by the shell on a command line (after prefix, such as a
// time limit); status in status.
std::string linegraf(const std::string& args, int& status, const std::string& prefix = "") {
  const std::string line = prefix + std::string(QV_TOOLS_DIR) + "/linegraf " + args + " 2>&1";
  std::FILE* p = popen(line.c_str(), "r");
  std::string out;
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p))
    out += buf;
  const int st = p ? pclose(p) : -1;
  status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

TEST(ConvMonitorList, PopUpWindowsOfTheShownMonitors) {
  qvtest::ScratchDir dir;
  menutest::ProgramRecorder rec({"gnuplot"});
  qvtest::SetForScope<int> graphics(nographics, 0);
  ThreeMonitors m;
  m.list.popUpMonitorData();
  // The windows are started detached: their records may come in either order.
  auto lines = rec.waitFor(2);
  std::sort(lines.begin(), lines.end());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "gnuplot\t-geometry\t600x400+0+0\t.ttt-gnuplot");
  EXPECT_EQ(lines[1], "gnuplot\t-geometry\t600x400+20+20\t.ttt-gnuplot");
  // Each window's family is made anew: its one curve is the last monitor's history.
  const std::string family = std::string("tmp.LinEqConvMonitorData.") + casename.c_str();
  EXPECT_EQ(qvtest::readFile(family + ".map"),
            "." + family + "_1@Convergence monitor #3: log10(CMAbsResidual)@" + casename.c_str() +
                "@Data for run time display@1@1@iterates\n");
  EXPECT_EQ(qvtest::readFile("." + family + "_1"), "0 0.69897\n1 -0.30103\n2 -1.30103\n");
  EXPECT_NE(qvtest::readFile(".ttt-gnuplot").find("Convergence monitor #3"), std::string::npos);
}

TEST(ConvMonitorList, PostScriptPlotsThroughThePlotScript) {
  qvtest::ScratchDir dir;
  ToolsOnPath tools;
  ThreeMonitors m;
  CurvePlotFile cpf(String("conv"));
  m.list.plotMonitorData(cpf, String("run"), true);
  ReportCapture cap;
  m.list.generatePostScriptPlot(cpf, nullptr);
  EXPECT_TRUE(cap.empty()) << cap.last().text;
  EXPECT_EQ(qvtest::readFile(".tmp.gnuplot_script"),
            "#!/bin/sh\necho Generating PostScript plots\n"
            "linegraf gnuplot -f 'conv.map' -r 'Convergence monitor #2' '.' '.' -ps "
            "'conv_2.ps' -o 'set xlabel \"iterates\"' \n"
            "linegraf gnuplot -f 'conv.map' -r 'Convergence monitor #3' '.' '.' -ps "
            "'conv_3.ps' -o 'set xlabel \"iterates\"' \n");
  EXPECT_FALSE(std::filesystem::exists("conv_1.ps"));
  EXPECT_TRUE(isPostScript("conv_2.ps"));
  EXPECT_TRUE(isPostScript("conv_3.ps"));
  // Into a directory.
  std::filesystem::create_directory("figs");
  m.list.generatePostScriptPlot(cpf, "figs");
  EXPECT_TRUE(isPostScript("figs/conv_3.ps"));
}

TEST(linegraf, PicksTheCurveByItsWholeTitle) {
  qvtest::ScratchDir dir;
  qvtest::writeFile(".c_1", "0 1\n1 2\n");
  qvtest::writeFile(".c_2", "0 5\n1 -3\n");
  qvtest::writeFile("c.map", ".c_1@Convergence monitor #10@r@x@1@1@iterates\n"
                             ".c_2@Convergence monitor #1@s@x@1@1@iterates\n");
  int status = -1;
  const std::string d = dir.path.string();
  linegraf("gnuplot -f " + d + "/c.map -r 'Convergence monitor #1' '.' '.' -ps " + d +
               "/one.ps -o 'set xlabel \"iterates\"'",
           status);
  EXPECT_EQ(status, 0);
  const std::string ps = qvtest::readFile("one.ps");
  EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
  // The plot holds the curve of title #1 only (curve name s), not that of #10 (curve name r).
  EXPECT_NE(ps.find("(s)"), std::string::npos);
  EXPECT_EQ(ps.find("(r)"), std::string::npos);
  // A pattern selects every title it is found in.
  linegraf("gnuplot -f " + d + "/c.map -r 'monitor #' . . -ps " + d + "/both.ps", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(qvtest::readFile("both.ps").find("(r)"), std::string::npos);
  linegraf("gnuplot -f " + d + "/c.map -r 'monitor #7' . . -ps " + d + "/none.ps", status);
  EXPECT_EQ(status, 1);
  linegraf("xmgr -f " + d + "/c.map -r a . . -ps " + d + "/x.ps", status);
  EXPECT_EQ(status, 2);
}

// Title patterns are matched in time linear in the title: nested repetitions that make a
// backtracking matcher take exponential time end at once (the run is cut after 60 s otherwise,
// status 124). The repeated stars of the second pattern are a valid repetition too.
TEST(linegraf, NestedRepetitionsMatchInLinearTime) {
  qvtest::ScratchDir dir;
  qvtest::writeFile(".c_1", "0 1\n1 2\n");
  const std::string as(60, 'a'), ones(60, '1');
  qvtest::writeFile("c.map", ".c_1@" + as + "@n@x\n.c_1@" + ones + "@n@x\n");
  const std::string d = dir.path.string();
  for (const char* pattern : {"(a*)*b", "1**************B", "(1|1)*(1|1)*(1|1)*B"}) {
    int status = -1;
    const std::string out =
        linegraf("gnuplot -f " + d + "/c.map -r '" + pattern + "' . . -ps " + d + "/none.ps",
                 status, "timeout 60 ");
    EXPECT_EQ(status, 1) << pattern << "\n" << out;
  }
  int status = -1;
  linegraf("gnuplot -f " + d + "/c.map -r '^(a|aa)*$' . . -ps " + d + "/as.ps", status,
           "timeout 60 ");
  EXPECT_EQ(status, 0);
}

TEST(linegraf, TextsFromTheMapNeverReachAShell) {
  qvtest::ScratchDir dir;
  qvtest::writeFile(".c_1", "0 1\n1 2\n");
  qvtest::writeFile("c.map", ".c_1@t'; system('touch pwned1'); '`touch pwned2`@n@x\n"
                             "'; system('touch pwned3') #@t2@n@x\n");
  int status = -1;
  const std::string d = dir.path.string();
  linegraf("gnuplot -f " + d + "/c.map -r . . . -ps " + d + "/p.ps", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(isPostScript("p.ps"));
  for (const char* f : {"pwned1", "pwned2", "pwned3"})
    EXPECT_FALSE(std::filesystem::exists(f)) << f;
}

TEST(LinEqStatBlk, DetailedReportWithHistoryFigures) {
  qvtest::ScratchDir dir;
  ToolsOnPath tools;
  montest::PoissonCG p(6, 1e-8, 300);
  ASSERT_TRUE(p.solve());
  LinEqStatBlk& stat = p.stat;
  ReportCapture cap;
  const std::string text = qvtest::written([&](Os& os) {
    LaTeXReporter rep(os);
    stat.printDetailed(rep, "Solve");
  });
  EXPECT_TRUE(cap.empty()) << cap.last().text;
  EXPECT_NE(text.find("\\item Convergence monitor \\#1, (see Figure \\ref{fig\\thesection:1})"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("figure=./tmp.convhist_figures.pl_1.ps,"), std::string::npos) << text;
  EXPECT_NE(text.find("\\item Last base value"), std::string::npos);
  EXPECT_NE(text.find("\\item system   : "), std::string::npos);
  EXPECT_TRUE(isPostScript("./tmp.convhist_figures.pl_1.ps"));
  // The history curve of the figure: one point per test, on a base-10 logarithmic scale.
  EXPECT_EQ(qvtest::lines(qvtest::readFile(".tmp.convhist_figures.pl_1")).size(),
            std::size_t(p.cg->cast2IterativeSolver()->getItCount() + 1));
}

} // namespace
