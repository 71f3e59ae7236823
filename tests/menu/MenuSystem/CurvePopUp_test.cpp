// Curves shown at once by outside plotting programs: command files and argument vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "MenuTestUtil.h"
#include "ProgramRecorder.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "menu/MenuSystem/CurvePlot.h"
#include "menu/MenuSystem/CurvePlotFile.h"
#include "menu/MenuSystem/PlotText.h"

using menutest::hasReport;
using menutest::ProgramRecorder;
using menutest::readFile;
using menutest::TempDir;
using menutest::writeFile;

namespace {

// The location under which the pop-up reports a refused program, geometry or file name.
const char* where = "PopUpPlot(filename,....)";

// Output of a tool run on a file.
std::string runTool(const std::string& tool, const std::string& args, int& status) {
  // The error output is merged into the normal output, so messages of a failing tool are captured
  // as well.
  const std::string line = std::string(QV_TOOLS_DIR) + "/" + tool + " " + args + " 2>&1";
  std::FILE* p = popen(line.c_str(), "r");
  std::string out;
  char buf[256];
  // The pipe is read to its end before it is closed. A pipe that could not be opened skips the
  // loop and gives the status -1.
  while (p && std::fgets(buf, sizeof buf, p))
    out += buf;
  // pclose returns the wait status, not the bare exit code; the tests therefore just compare it
  // with 0.
  status = p ? pclose(p) : -1;
  return out;
}

} // namespace

// The three programs are served differently: gnuplot gets a file of commands that names the curve
// file, plotmtv gets a file with the points copied into it, and xmgr gets the curve file itself.
// The recorder notes the program and its arguments separated by tabs.
TEST(CurvePopUp, EachProgramGetsItsCommandFileAndArguments) {
  TempDir tmp;
  ProgramRecorder rec({"gnuplot", "plotmtv", "xmgr"});
  ReportCapture cap;
  writeFile(".c_1", "1 2\n2 4\n");
  CurvePlot::popUpPlot(String(".c_1"), "gnuplot", "600x400+0+0", "residual", "r", "run 1");
  EXPECT_EQ(readFile(".ttt-gnuplot"),
            "set title \"residual\"; plot '.c_1' t \"r\" w lines; pause 5;\n");
  // A null comment is written as an empty one.
  CurvePlot::popUpPlot(String(".c_1"), "plotmtv", "600x400+10-20", "residual", "r", nullptr);
  EXPECT_EQ(readFile(".ttt-plotmtv"),
            "$DATA=CURVE2D\n% toplabel=\"residual\"\n% comment=\"\"\n\n1 2\n2 4\n");
  CurvePlot::popUpPlot(String("-c"), "xmgr", "300x200", "t", "c", "");
  // The programs run in the background: they record in any order.
  auto lines = rec.waitFor(3);
  // Sorting puts the lines in the order of the program names, so the fixed indices below are valid
  // whatever finished first.
  std::sort(lines.begin(), lines.end());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "gnuplot\t-geometry\t600x400+0+0\t.ttt-gnuplot");
  EXPECT_EQ(lines[1], "plotmtv\t-geom\t600x400+10-20\t.ttt-plotmtv");
  EXPECT_EQ(lines[2], "xmgr\t-geometry\t300x200\t./-c"); // a file name is never an option
  EXPECT_TRUE(cap.empty());
}

TEST(CurvePopUp, UnknownProgramAndNoGraphics) {
  TempDir tmp;
  // A program called Gnuplot is provided on purpose: the refusal comes from the exact spelling of
  // the name and not from a program that cannot be found.
  ProgramRecorder rec({"gnuplot", "Gnuplot"});
  ReportCapture cap;
  writeFile(".c_1", "1 2\n");
  CurvePlot::popUpPlot(String(".c_1"), "Gnuplot", "600x400+0+0", "t", "c", "");
  EXPECT_TRUE(
      hasReport(cap, ReportCapture::ERROR, where, "plotting program Gnuplot is not supported"));
  // An unsupported program is refused before any command file is written.
  EXPECT_FALSE(std::filesystem::exists(".ttt-gnuplot"));
  cap.clear();

  {
    // With nographics set the command file is still written, but no program is started.
    qvtest::SetForScope<int> noWindow(nographics, 1);
    CurvePlot::popUpPlot(String(".c_1"), "gnuplot", "600x400+0+0", "first", "c", "");
  }
  EXPECT_EQ(readFile(".ttt-gnuplot"),
            "set title \"first\"; plot '.c_1' t \"c\" w lines; pause 5;\n");
  CurvePlot::popUpPlot(String(".c_1"), "gnuplot", "600x400+0+0", "second", "c", "");
  const auto lines = rec.waitFor(1);
  EXPECT_EQ(lines.size(), 1u); // only the second call started a program
  EXPECT_TRUE(cap.empty());
}

TEST(CurvePopUp, ArraysAndIntervalWriteTmp) {
  TempDir tmp;
  ProgramRecorder rec({"gnuplot"});
  ReportCapture cap;
  // x has four entries and y three. The mismatch is reported and the first three pairs are
  // plotted.
  VecSimple_double x(4), y(3);
  for (int i = 1; i <= 4; ++i)
    x(i) = i;
  for (int i = 1; i <= 3; ++i)
    y(i) = 0.5 * i;
  CurvePlot::popUpPlot(x, y, "gnuplot", "600x400+0+0", "t", "c", nullptr);
  EXPECT_TRUE(
      hasReport(cap, ReportCapture::ERROR, "popUpPlot(VecSimple(real)&x, VecSimple(real)& y,...)"));
  EXPECT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(readFile(".tmp"), "1 0.5\n2 1\n3 1.5\n");
  cap.clear();
  // The points are spread evenly over the interval with both ends included: three values on [0, 1]
  // lie at 0, 0.5 and 1.
  CurvePlot::popUpPlot(0.0, 1.0, y, "gnuplot", "600x400+0+0", "t", "c", nullptr);
  EXPECT_EQ(readFile(".tmp"), "0 0.5\n0.5 1\n1 1.5\n");
  VecSimple_double one(1);
  one(1) = 7;
  // A single value has no spacing to compute, as dividing by n - 1 would divide by zero. It is
  // placed at the left end, 2.
  CurvePlot::popUpPlot(2.0, 3.0, one, "gnuplot", "600x400+0+0", "t", "c", nullptr);
  EXPECT_EQ(readFile(".tmp"), "2 7\n");
  // All three calls started a program, including the one with unequal lengths.
  EXPECT_EQ(rec.waitFor(3).size(), 3u);
  EXPECT_TRUE(cap.empty());
}

// The member form takes file name, title and curve name from the plot's last initPair, so the
// caller adds just the program and the geometry. finish comes first, so the file is complete when
// the program reads it.
TEST(CurvePopUp, MemberFormShowsTheFinishedCurve) {
  TempDir tmp;
  ProgramRecorder rec({"gnuplot"});
  ReportCapture cap;
  CurvePlotFile family("conv");
  CurvePlot plot(family);
  plot.initPair("residual", "r", "iterates", "cg", ASCII, 0);
  plot.addPair(1, 0.1);
  plot.finish();
  plot.popUpPlot("gnuplot", "600x400+0+0");
  EXPECT_EQ(readFile(".ttt-gnuplot"),
            "set title \"residual\"; plot '.conv_1' t \"r\" w lines; pause 5;\n");
  EXPECT_EQ(rec.waitFor(1).at(0), "gnuplot\t-geometry\t600x400+0+0\t.ttt-gnuplot");
  EXPECT_TRUE(cap.empty());
}

TEST(CurvePopUp, HostileTextsGeometriesAndNamesAreDisarmed) {
  TempDir tmp;
  ProgramRecorder rec({"gnuplot", "xmgr"});
  ReportCapture cap;
  writeFile(".c_1", "1 2\n");
  // gnuplot substitutes `...` inside double quotes: removed; quotes and backslashes escaped.
  CurvePlot::popUpPlot(String(".c_1"), "gnuplot", "600x400+0+0", "a`touch pwned`\"b\\c\nd",
                       "x\"; system \"touch pwned", "");
  // In the title the backticks vanish, the quote and the backslash each gain a backslash, and the
  // line break becomes a blank. The quotes in the curve name are escaped too, so the rest of that
  // name stays inside the string.
  EXPECT_EQ(readFile(".ttt-gnuplot"), "set title \"atouch pwned\\\"b\\\\c d\"; plot '.c_1' t "
                                      "\"x\\\"; system \\\"touch pwned\" w lines; pause 5;\n");
  EXPECT_TRUE(cap.empty());
  // Each of these breaks the geometry form: extra text after the size, one offset instead of two,
  // a missing width or height, or a lone equals sign.
  for (const char* g : {"600x400;touch pwned", "600x400+0", "x", "600x+1+1", "=", "$(id)"}) {
    cap.clear();
    CurvePlot::popUpPlot(String(".c_1"), "xmgr", g, "t", "c", "");
    EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, where, "illegal window geometry")) << g;
  }
  // Names with quotes, backticks, backslashes or line breaks are refused outright, as is the empty
  // name; unlike titles, they are not rewritten.
  for (const char* f : {"a'b", "a\"b", "a`b", "a\\b", "a\nb", ""}) {
    cap.clear();
    CurvePlot::popUpPlot(String(f), "gnuplot", "600x400+0+0", "t", "c", "");
    EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, where, "illegal curve file name")) << f;
  }
  // The one recorded start belongs to the first call. None of the refused geometries or names led
  // to a program.
  EXPECT_EQ(rec.waitFor(1).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The size and the pair of offsets may each be left out, even both, and an equals sign may lead.
// Offsets come in pairs with signs, the x is lower case, and nothing may follow, not even a blank.
TEST(CurvePopUp, GeometryForms) {
  for (const char* g : {"600x400+0+0", "600x400-0-0", "=600x400+5+5", "600x400", "+5-5", ""})
    EXPECT_TRUE(plottext::windowGeometry(g)) << g;
  for (const char* g : {"600x400+0", "600X400", "600x400+0+0 ", "600x400+a+0", "-5"})
    EXPECT_FALSE(plottext::windowGeometry(g)) << g;
}

TEST(CurvePopUp, MissingProgramIsReported) {
  TempDir tmp;
  ProgramRecorder rec({"xmgr"}, true); // PATH holds no gnuplot
  ReportCapture cap;
  writeFile(".c_1", "1 2\n");
  // The name is supported, so the command file is made and the start is tried. A failed start is a
  // warning that quotes the whole command, whereas an unsupported name is an error.
  CurvePlot::popUpPlot(String(".c_1"), "gnuplot", "600x400+0+0", "t", "c", "");
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "::execute",
                        "'gnuplot' '-geometry' '600x400+0+0' '.ttt-gnuplot'\nfailed (?)"));
}

// Feeds the files written by the pop-up to the tools of the same names, which check that the
// contents can be read and sum them up.
TEST(PlottingStandIns, ReadWhatThePopUpWrites) {
  TempDir tmp;
  ReportCapture cap;
  writeFile(".c_1", "1 2\n2 4\n3 8\n");
  {
    // No program is started here; the command file stays behind for the direct run of the tool
    // below.
    qvtest::SetForScope<int> noWindow(nographics, 1);
    CurvePlot::popUpPlot(String(".c_1"), "plotmtv", "600x400+0+0", "residual", "r", "");
  }
  int status = 0;
  EXPECT_EQ(runTool("plotmtv", "-geom 600x400+0+0 .ttt-plotmtv", status),
            "plotmtv: .ttt-plotmtv: 1 data set (CURVE2D), 3 point lines, 0 other lines, toplabel "
            "\"residual\"\n");
  EXPECT_EQ(status, 0);
  // The ranges follow from the points (1, 2), (2, 4) and (3, 8).
  EXPECT_EQ(runTool("xmgr", "-geometry 600x400+0+0 .c_1", status),
            "xmgr: .c_1: 3 points, x in [1, 3], y in [2, 8]\n");
  EXPECT_EQ(status, 0);
  // The tool counts the page marks, of which there are two.
  writeFile("r.ps", "%!PS-Adobe-2.0\n%%Page: 1 1\nshowpage\n%%Page: 2 2\n");
  EXPECT_EQ(runTool("ghostview", "-a4 r.ps", status), "ghostview: r.ps: PostScript, 2 pages\n");
  EXPECT_EQ(status, 0);
  // A curve file is not PostScript, so the tool has to fail; its text is of no interest here.
  runTool("ghostview", "-quiet .c_1", status);
  EXPECT_NE(status, 0);
  runTool("plotmtv", ".c_1", status); // no data set
  EXPECT_NE(status, 0);
  EXPECT_TRUE(cap.empty());
}
