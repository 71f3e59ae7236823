// Reports written as LaTeX documents: text adaptation, tables, figures and their directories,
// the document frame, and the outside programs that process the report.
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/LaTeXReporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "MenuTestUtil.h"
#include "ProgramRecorder.h"
#include "bt/OpSysUtil.h"

using menutest::hasReport;
using menutest::ProgramRecorder;
using menutest::readFile;
using menutest::TempDir;
namespace fs = std::filesystem;

namespace {

// Both ends of a ReportDir clear this list, so a command set by one test or by the calling shell
// cannot stand in for the default that another test expects. A further LaTeXRep_ variable set in a
// test has to be added here, otherwise it stays in the environment of the whole test process.
const char* const commandVariables[] = {"LaTeXRep_PROCESS_DVI_CMD", "LaTeXRep_CLEANUP_CMD",
                                        "LaTeXRep_PROCESS_PS_CMD",  "LaTeXRep_PRINT_DVI_CMD",
                                        "LaTeXRep_PRINT_PS_CMD",    "LaTeXRep_PREVIEW_DVI_CMD",
                                        "LaTeXRep_PREVIEW_PS_CMD"};

// A report written into memory.
struct MemoryReport {
  // Members are constructed in this order and destroyed in reverse: rep is built from os, so os
  // must come first and must still exist when the reporter's destructor runs.
  Os os{String("")};
  LaTeXReporter rep{os};
  // Returns all that was written since construction. A test that is after the output of one call
  // notes the size before it and compares from there on.
  std::string text() const { return os.getString().c_str(); }
};

// A temporary directory without LaTeXRep_ settings from the environment.
struct ReportDir : TempDir {
  // The body runs after the base TempDir is constructed and before any test code, so a test may
  // set variables freely once it holds a ReportDir.
  ReportDir() {
    for (const char* v : commandVariables)
      unsetenv(v);
  }
  ~ReportDir() {
    for (const char* v : commandVariables)
      unsetenv(v);
  }
};

} // namespace

// Outside math the three characters _, % and # get a backslash. Between dollar signs _ and % stay
// as they are, but # is still escaped: "$a#b$ c_d" becomes "$a\#b$ c\_d". A character that already
// has its backslash is left alone, so adapting a text twice does not double it. Braces, &, ^ and ~
// pass unchanged, which lets a table row keep its column separators.
TEST(LaTeXReporter, AdaptString) {
  MemoryReport m;
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a_b", "a\\_b"},
      {"50%", "50\\%"},
      {"#1", "\\#1"},
      {"_x", "\\_x"},
      {"$x_1$", "$x_1$"},
      {"a\\_b", "a\\_b"},
      {"_", "\\_"},
      {"%", "\\%"},
      {"#", "\\#"},
      {"a", "a"},
      {"", ""},
      {"$a#b$ c_d", "$a\\#b$ c\\_d"},
      {"x\\#", "x\\#"},
      {"{a}&^~", "{a}&^~"},
      {"$50%$ 50%", "$50%$ 50\\%"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(m.rep.adaptString(String(c.in)).c_str()), c.out) << c.in;
}

// An empty layout centres each column, a single letter is repeated for all columns with bars
// between them, and a longer layout is taken literally: "rl" stays "rl" even where one column was
// asked for.
TEST(LaTeXReporter, TabularLayoutsAndRows) {
  ReportCapture cap;
  const struct {
    int ncols;
    const char* layout;
    const char* head;
  } cases[] = {{3, "", "|c|c|c|"}, {3, "l", "|l|l|l|"}, {2, "|r|l|", "|r|l|"}, {1, "rl", "rl"}};
  for (const auto& c : cases) {
    // Each case gets its own report, so the whole text can be compared with the table's opening.
    // The table is closed again before the report goes, since a reporter destroyed with an open
    // environment warns and the capture has to stay empty.
    MemoryReport m;
    m.rep.beginTabular(c.ncols, String(c.layout));
    EXPECT_EQ(m.text(), std::string("\\begin{center}\n\\fbox{%\n\\begin{tabular}{") + c.head +
                            "} \\hline \n");
    m.rep.endTabular();
  }
  MemoryReport m;
  m.rep.beginTabular(2, String(""));
  const size_t start = m.text().size();
  // The underscore is escaped, & goes on separating the columns, and the put itself ends the row
  // with a double backslash. Inside a table drawline gives \hline; in running text it gives a rule
  // across the line instead.
  m.rep.put(String(" a_1 & b "));
  m.rep.drawline();
  m.rep.endTabular();
  EXPECT_EQ(m.text().substr(start),
            " a\\_1 & b  \\\\\n \\hline\n\\hline\n\\end{tabular}}\n\\end{center}\n");
  EXPECT_TRUE(cap.empty());
}

TEST(LaTeXReporter, ArraysOfValuesFillTheTable) {
  ReportCapture cap;
  MemoryReport m;
  // The table has four columns and the array three, so each row is filled up with one blank cell
  // before it ends.
  m.rep.beginTabular(4, String(""));
  ArrayGenSimple_double a(2, 3);
  // The values carry their indices: 21 is row 2, column 1. A swap of rows and columns would show
  // in the expected text.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      a(i, j) = 10 * i + j;
  a.setBase(0, 5); // the put works on its own view and restores the bases
  size_t start = m.text().size();
  m.rep.put(a);
  EXPECT_EQ(m.text().substr(start), " 1.100e+01 & 1.200e+01 & 1.300e+01 &    \\\\\n"
                                    " 2.100e+01 & 2.200e+01 & 2.300e+01 &    \\\\\n");
  int b1, b2;
  a.getBase(b1, b2);
  EXPECT_EQ(b1, 0);
  EXPECT_EQ(b2, 5);
  a.setBase(1, 1);

  // One format per column: a 1 x 2 format array, no warning.
  ArrayGenSimple_double v(2, 2);
  v(1, 1) = 1.5, v(1, 2) = 2.25, v(2, 1) = 3, v(2, 2) = 4;
  ArrayGenSimple_String f(1, 2);
  f(1, 1) = "%.1f", f(1, 2) = "%g";
  start = m.text().size();
  // Column 1 is printed with %.1f, so 3 comes out as 3.0; column 2 uses %g, so 4 stays 4. The two
  // columns that the array does not fill are blank.
  m.rep.put(v, f);
  EXPECT_EQ(m.text().substr(start), " 1.5 & 2.25 &   &    \\\\\n 3.0 & 4 &   &    \\\\\n");
  EXPECT_TRUE(cap.empty());

  // A format array of another shape, a wider array, and a format that is not one real.
  ArrayGenSimple_String odd(3, 3);
  odd.fill(String("%g"));
  m.rep.put(v, odd);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "Reporter::put",
                        "Incompatible cell format size, result unpredictable"));
  cap.clear();
  ArrayGenSimple_double wide(1, 5);
  wide.fill(0);
  // One put draws two warnings here: the array has five columns against the table's four, and the
  // format holds %s and %n where the conversion of one real is needed.
  m.rep.put(wide, String("%s %n"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "Reporter::put",
                        "Incompatible array size, result unpredictable"));
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "Reporter::put", "not a format of one real"));
  cap.clear();
  m.rep.endTabular();

  // Outside a table: warned, the rows still come through the tabular line writer.
  ArrayGenSimple_String s(1, 2);
  // The width of four outlives endTabular, so these two strings are followed by two blank cells.
  s(1, 1) = "x", s(1, 2) = "y_2";
  start = m.text().size();
  m.rep.put(s);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "Reporter::put",
                        "Not in tabulating mode, call beginTable or beginTabular first!"));
  EXPECT_EQ(m.text().substr(start), " x & y\\_2 &   &    \\\\\n"); // filled to the last width
}

TEST(LaTeXReporter, FigureDirectoriesFollowTheSections) {
  ReportDir tmp;
  ReportCapture cap;
  // Stands for what an earlier run of the same report left behind.
  fs::create_directories("run_figures/old");
  {
    // Constructing the reporter by name creates run_figures at once. Each section then gets a
    // numbered directory below it, and getCurrPlotDir follows the latest: the second section gives
    // run_figures/sec2.
    LaTeXReporter rep(String("run"));
    EXPECT_TRUE(fs::is_directory("run_figures"));
    EXPECT_FALSE(fs::exists("run_figures/old")); // emptied and recreated
    EXPECT_EQ(std::string(rep.getCurrPlotDir().c_str()), "run_figures");
    rep.section(String("One"));
    rep.section(String("Two_2"), String("sec:two"));
    EXPECT_EQ(std::string(rep.getCurrPlotDir().c_str()), "run_figures/sec2");
    EXPECT_TRUE(fs::is_directory("run_figures/sec1"));
    EXPECT_TRUE(fs::is_directory("run_figures/sec2"));
    // A bare file name is looked for in the current section's directory, while a name with a path,
    // as in the next call, is used as given. Empty caption and label leave their lines out
    // altogether. The width takes at least four characters, hence the space in "width= 8.0cm" and
    // none in "width=12.5cm".
    rep.figure(String("conv.ps"), String("residual_1"), String("fig:r"), 8.0);
    rep.figure(String("other/p.ps"), String(""), String(""), 12.5);
    rep.trailer();
  }
  // The file is read after the inner scope has destroyed the reporter. No header was written, so
  // the trailer ends with a page break and not with \end{document}.
  EXPECT_EQ(readFile("run.tex"),
            "\n\\clearpage\n\\section{One}\n"
            "\n\\clearpage\n\\section{Two\\_2}\\label{sec:two}\n"
            "\n\\begin{figure}\n\\centerline{\\mbox{\\psfig{figure=run_figures/sec2/conv.ps,width= "
            "8.0cm}}}\n\\caption{\\sl residual\\_1}\n\\label{fig:r}\n\\end{figure}\n\n"
            "\n\\begin{figure}\n\\centerline{\\mbox{\\psfig{figure=other/p.ps,width=12.5cm}}}\n"
            "\\end{figure}\n\n"
            "\n\\pagebreak\n");
  {
    // For this name the section adds no sec1 to the path, and no figure directory is found on disk
    // afterwards.
    LaTeXReporter rep(String("run-summary"));
    rep.section(String("S"));
    EXPECT_EQ(std::string(rep.getCurrPlotDir().c_str()), "run-summary_figures");
  }
  EXPECT_FALSE(fs::exists("run-summary_figures"));
  // A report built on a stream has no name to derive a directory from, so its figures are taken
  // from the current one.
  MemoryReport m;
  EXPECT_EQ(std::string(m.rep.getCurrPlotDir().c_str()), ".");
  EXPECT_TRUE(cap.empty());
}

// Five figures fill rows of 2, 2 and 1. Each is half the total width, 10.0 / 2 = 5.0 cm, and the
// captions are gathered below as (a) to (e).
TEST(LaTeXReporter, SubfiguresStandTwoToARow) {
  ReportCapture cap;
  MemoryReport m;
  VecSimple_String files(5), captions(5), labels(1);
  for (int i = 1; i <= 5; ++i) {
    files(i) = aform("p%d.ps", i);
    captions(i) = aform("c%d", i);
  }
  labels(1) = "fig:all";
  m.rep.figure(files, captions, String("All_"), labels, 10.0);
  // Serves as a format for aform, with %d for the number of the file; sub(3) gives the line for
  // p3.ps.
  const std::string f = "\\subfigure{\\mbox{\\psfig{figure=./p%d.ps,width= 5.0cm}}}\n";
  auto sub = [&](int i) { return std::string(aform(f.c_str(), i).c_str()); };
  EXPECT_EQ(m.text(), "\n\\begin{figure}\n{\n}\n\\centerline{\n" + sub(1) + sub(2) +
                          "}\n\\centerline{\n" + sub(3) + sub(4) + "}\n\\centerline{\n" + sub(5) +
                          "}\n\\caption{\\sl All\\_\n(a) c1;\n(b) c2;\n(c) c3;\n(d) c4;\n(e) c5;\n"
                          "\\label{fig:all}\n}\n\\end{figure}\n\n");
  EXPECT_EQ(m.rep.getEnvironment(), TEXT_ENVIR);
  // Two files against the five captions from above: the sizes have to agree, and the mismatch is
  // an error.
  VecSimple_String two(2);
  two.fill(String("x.ps"));
  m.rep.figure(two, captions, String(""), labels, 10.0);
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "Reporter::figure(Strings&...)",
                        "Size of psfilename (2) and caption (5) incompatible"));
}

// The balance of environments and groups is checked in the reporter's destructor, so each report
// lives in a block of its own and the capture is read after the block ends.
TEST(LaTeXReporter, EnvironmentsGroupsAndBalance) {
  ReportCapture cap;
  {
    MemoryReport m;
    m.rep.beginItemize();
    m.rep.put(String("first_item"));
    m.rep.endItemize();
    // Neither the group nor insert ends the line, so the formula that follows stands directly
    // behind "{\bf x}".
    m.rep.beginGroup(BOLD_STYLE);
    m.rep.insert(String("x"));
    m.rep.endGroup();
    m.rep.putmathline(String("a^2"));
    m.rep.eject(1);
    m.rep.drawline();
    // Outside a figure the line is dropped with a warning; "no" does not appear in the text
    // compared below.
    m.rep.putFigureline(String("no"));
    EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "LaTeXReporter::putFigureline"));
    cap.clear();
    EXPECT_EQ(m.text(), "\n\\begin{itemize}\n\\item first\\_item \\itemdist \n\\end{itemize}\n\n"
                        "{\\bf x}$a^2$\n\\vspace*{12pt}\n\n\n\n\\mbox{}\\hrulefill\\mbox{}\n\n");
    // The value 9 is no known style, so the text comes back without a group around it.
    EXPECT_EQ(std::string(m.rep.getGroup(String("t"), static_cast<TextStyle>(9)).c_str()), "t");
    EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "LaTeXReporter:: beginGroup",
                          "Unknown text style, grouping ignored"));
    cap.clear();
    m.rep.endEnumerate(); // nothing open
    EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "Stack(Type)::pop ",
                          "Stack is empty, nothing to pop"));
    cap.clear();
  }
  {
    MemoryReport m;
    m.rep.beginItemize();
  }
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "Reporter::~Reporter",
                        "environments are not properly balanced."));
  // The capture was last cleared inside the first block, so this count of one covers that report's
  // destructor too: it had closed all it opened, and the failed pop did not upset the balance.
  EXPECT_EQ(cap.reports().size(), 1u);
  cap.clear();
  {
    MemoryReport m;
    // Groups are balanced separately from environments and have their own message, so an open
    // group gives this one report alone.
    m.rep.beginGroup(BOLD_STYLE);
  }
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "Reporter::~Reporter",
                        "generating text style groups are not properly balanced."));
  EXPECT_EQ(cap.reports().size(), 1u);
}

TEST(LaTeXReporter, DocumentFrame) {
  ReportDir tmp;
  ReportCapture cap;
  menutest::CommandLine cl({"qvtest_program"});
  {
    MemoryReport m;
    m.rep.header(String("T"), String("A"), false, true, "to test");
    const std::string t = m.text();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this string.
    EXPECT_EQ(t.rfind("\\documentclass{article}\n\\usepackage{epsfig,subfigure,amsmath,"
                      "amssymb}\n\n\\title{T\\thanks{This report file, {\\tt ",
                      0),
              0u);
    EXPECT_NE(t.find("}\n\\author{A}\n\n\\pagestyle{myheadings}\n\\markright{Report file {\\tt "
                     "} generated "),
              std::string::npos);
    EXPECT_NE(t.find("\\begin{document}\n\n\\maketitle\n\n\n\\tableofcontents\n\\clearpage\n"),
              std::string::npos);
    EXPECT_EQ(t.find("PURPOSE"), std::string::npos); // no header page
    const size_t end = t.size();
    // What the trailer writes depends on the header before it: \end{document} after a header that
    // opened a whole document, only a page break after the one below, which has no \documentclass.
    m.rep.trailer();
    EXPECT_EQ(m.text().substr(end), "\\end{document}\n\n");
  }
  {
    MemoryReport m;
    m.rep.header(String("T"), String("A"), false, false, "to test");
    const std::string t = m.text();
    EXPECT_EQ(t.substr(0, 20), "\n\\mbox{}\\vfill\n\n\\beg");
    EXPECT_NE(t.find("\\paragraph{PURPOSE:} to test\n\n\\vfill\\mbox{}\n\n\n\\pagebreak\n\n"
                     "\\tableofcontents\n\\clearpage\n"),
              std::string::npos);
    const size_t end = t.size();
    m.rep.trailer();
    EXPECT_EQ(m.text().substr(end), "\n\\pagebreak\n");
  }
  EXPECT_TRUE(cap.empty());
}

TEST(LaTeXReporter, ProcessingCommands) {
  ReportDir tmp;
  ProgramRecorder rec({"latex", "dvips", "xdvi", "ghostview", "mylatex"});
  ReportCapture cap;
  {
    // The name holds a space and a semicolon, both of which the shell would act on. It has to
    // reach each program as one argument; if it did not, touch would create the file looked for at
    // the end.
    LaTeXReporter rep(String("my run;touch pwned"));
    rep.trailer();
    rep.process(false);
    setenv("LaTeXRep_PROCESS_DVI_CMD", "mylatex -x %s", 1);
    rep.process(false);
    setenv("LaTeXRep_PRINT_PS_CMD", "dvips -P %s", 1);
    // Printing as PostScript runs three commands in order: latex, here still replaced by mylatex,
    // then the default dvips to make the .ps file, then the print command set just above.
    rep.print(true);
    unsetenv("LaTeXRep_PROCESS_DVI_CMD");
    rep.preview(false);
  }
  // Seven lines: one from each of the two process calls, three from print, and two from preview,
  // which runs latex again before the previewer. Arguments are separated by tabs.
  const auto lines = rec.waitFor(7);
  const std::vector<std::string> expected = {
      "latex\tmy run;touch pwned.tex",
      "mylatex\t-x\tmy run;touch pwned",
      "mylatex\t-x\tmy run;touch pwned",
      "dvips\t-q\t-o\tmy run;touch pwned.ps\tmy run;touch pwned.dvi",
      "dvips\t-P\tmy run;touch pwned",
      "latex\tmy run;touch pwned.tex",
      "xdvi\t-hush\tmy run;touch pwned.dvi",
  };
  // The previewer runs in the background; it is the last command.
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines, expected);
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_TRUE(cap.empty());
}

TEST(LaTeXReporter, CommandVariablesHoldOnlyTheReportName) {
  ReportDir tmp;
  ReportCapture cap;
  LaTeXReporter named(String("r"));
  // A value is accepted when it holds as many plain %s as the default command, one here, and no
  // other conversion; %% becomes a single %. An empty value counts as not set and gives the
  // default. The name is put in single quotes, and the shell joins 'r'.tex into one word.
  const struct {
    const char* value;
    const char* result; // empty: refused
  } cases[] = {
      {"latex %s", "latex 'r'"},
      {"latex %s.tex >/dev/null 2>&1 # 100%%", "latex 'r'.tex >/dev/null 2>&1 # 100%"},
      {"latex %d", ""},
      {"latex %s %s", ""},
      {"latex %.1000s", ""},
      {"latex %n", ""},
      {"latex", ""},
      {"latex %", ""},
      {"", "latex 'r'.tex > /dev/null"},
  };
  for (const auto& c : cases) {
    cap.clear();
    setenv("LaTeXRep_PROCESS_DVI_CMD", c.value, 1);
    const String line = named.command("LaTeXRep_PROCESS_DVI_CMD", "latex %s.tex > /dev/null");
    EXPECT_EQ(std::string(line.c_str()), c.result) << c.value;
    // A refused value gives an empty command and exactly one error; an accepted one gives none.
    EXPECT_EQ(cap.count(ReportCapture::ERROR), *c.result ? 0u : 1u) << c.value;
  }
  // Two %s are accepted here, since the default for this command has two as well; above, the same
  // number was refused against a default with one.
  setenv("LaTeXRep_PROCESS_PS_CMD", "dvips -o %s.ps %s.dvi", 1);
  EXPECT_EQ(
      std::string(named.command("LaTeXRep_PROCESS_PS_CMD", "dvips -q -o %s.ps %s.dvi").c_str()),
      "dvips -o 'r'.ps 'r'.dvi");
}

TEST(LaTeXReporter, ReportOnAStreamOnlyWarnsAtProcessing) {
  ReportCapture cap;
  MemoryReport m;
  // Without a file name there is no .tex file to hand to latex, so the call ends in a warning.
  m.rep.process(true);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "LaTeXReporter::process",
                        "Sorry, can not process report without LaTeX file"));
  cap.clear();
  m.rep.preview(false);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "LaTeXReporter::preview",
                        "Sorry, can not preview report without LaTeX file"));
  EXPECT_EQ(std::string(m.rep.getInfo()), "LaTeXReporter");
}

TEST(LaTeXReporter, GeneratedReportCompilesWithLatex) {
  // Without latex the test fails at this point and is not skipped.
  ASSERT_EQ(std::system("command -v latex > /dev/null 2>&1"), 0)
      << "latex is not installed: scripts/install-deps installs it";
  ReportDir tmp;
  ReportCapture cap;
  menutest::CommandLine cl({"qvtest_program"});
  {
    LaTeXReporter rep(String("full_report"));
    // The titles carry _, # and % on purpose. Unescaped, the first two are errors in running text,
    // and % would comment out the rest of its line together with the closing brace.
    rep.header(String("Solver_1 statistics"), String("Quvera #1"), true, true, "checks 100%");
    rep.section(String("Runs_a"), String("sec:runs"));
    rep.put(String("Text with a_b, 50% and #3."));
    rep.beginItemize();
    rep.put(String("an item"));
    rep.endItemize();
    rep.beginTable(3, String("l"));
    ArrayGenSimple_double a(2, 3);
    a.fill(1.25);
    rep.put(a);
    rep.drawline();
    rep.endTable(String("values_1"), String("tab:v"));
    rep.displaymath(String("x_1^2 + y_2"));
    rep.trailer();
  }
  // The block above has destroyed the reporter before latex reads the file. In nonstopmode latex
  // does not wait for input at an error but ends with a nonzero status, so 0 means that the
  // document has none.
  EXPECT_EQ(std::system("latex -interaction=nonstopmode full_report.tex > /dev/null 2>&1"), 0);
  EXPECT_TRUE(fs::exists("full_report.dvi"));
  EXPECT_TRUE(cap.empty());
}
