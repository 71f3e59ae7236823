// Curve files ".name_N" and their index "name.map".
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/CurvePlot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MenuTestUtil.h"
#include "bt/Format.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/CurvePlotFile.h"

using menutest::hasReport;
using menutest::readFile;
using menutest::TempDir;

// Each initPair takes the next number of the family, opens that curve's file and adds a line to
// the map.
TEST(CurvePlot, FamilyNumbersCurvesAndTruncatesItsMap) {
  TempDir tmp;
  ReportCapture cap;
  // The old map has to exist before the family is made, since the constructor is what empties it.
  menutest::writeFile("conv.map", "old line\nold line\n");
  CurvePlotFile family("conv");
  CurvePlot plot(family);
  for (int k = 1; k <= 3; ++k) {
    // The third argument is the last field of the map line, while the fourth, the comment, comes
    // before the two 1s.
    plot.initPair("residual", "r", "iterates", "run", ASCII, 0);
    plot.addPair(k, 1.0 / k);
    plot.finish();
  }
  EXPECT_EQ(readFile("conv.map"), ".conv_1@residual@r@run@1@1@iterates\n"
                                  ".conv_2@residual@r@run@1@1@iterates\n"
                                  ".conv_3@residual@r@run@1@1@iterates\n");
  // The second curve holds the single point k = 2, written as 2 and 1/2.
  EXPECT_EQ(readFile(".conv_2"), "2 0.5\n");
  // Opening the family again empties the map and restarts the numbers at 1. The plot stays bound
  // and needs no new bind.
  family.open("conv");
  plot.initPair("again", "r", "t", "c", ASCII, 0);
  plot.finish();
  EXPECT_EQ(plot.getCurveFilename(), String(".conv_1"));
  EXPECT_EQ(readFile("conv.map"), ".conv_1@again@r@c@1@1@t\n");
  EXPECT_TRUE(cap.empty());
  EXPECT_NE(readFile("DIDIVUTION.files")
                .find("conv.map - listing of curves: filename, title, curve-name, comment\n\n"),
            std::string::npos);
}

// Both faults are reported without stopping the output: a curve with an empty field is still
// written and indexed, and arrays of unequal length are plotted as far as both reach.
TEST(CurvePlot, PointsEmptyFieldsAndLengthMismatch) {
  TempDir tmp;
  ReportCapture cap;
  CurvePlotFile family("f");
  CurvePlot plot(family);
  plot.initPair("title", "u", "x", "", ASCII, 0); // empty comment: "@@"
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "CurvePlotFile::writeMapData",
                        "contains an empty field (@@), that's illegal!"));
  plot.addPair(0.5, 1e-7);
  plot.finish();
  EXPECT_EQ(readFile(".f_1"), "0.5 1e-07\n");
  EXPECT_EQ(readFile("f.map"), ".f_1@title@u@@1@1@x\n");

  VecSimple_double x(5), f(3);
  for (int i = 1; i <= 5; ++i)
    x(i) = i;
  for (int i = 1; i <= 3; ++i)
    f(i) = 10 * i;
  cap.clear();
  plot.plotPairs(x, f, "t", "u", "x", "c");
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "CurvePlot::plotPairs",
                        "Length of x (5) must be the same as length of f (now 3)."));
  // Three of the five x values are used, one for each entry of f.
  EXPECT_EQ(readFile(".f_2"), "1 10\n2 20\n3 30\n");
  // plotPairs runs the whole cycle itself, so no finish is called after it.
  EXPECT_TRUE(plot.finished());
}

// initPair returns the line it adds to the map, which makes the two forms easy to compare.
TEST(CurvePlot, LaterRevisionMapLines) {
  TempDir tmp;
  ReportCapture cap;
  CurvePlotFile family("later");
  CurvePlot plot(family);
  EXPECT_EQ(plot.initPair("t", "u", "x", "c", ASCII, 0), String(".later_1@t@u@c@1@1@x"));
  plot.finish();
  {
    // While this object lives, the map lines leave out the last three fields. The numbering is not
    // affected and goes on with 2.
    qvtest::LaterRevisionForScope later(true);
    EXPECT_EQ(plot.initPair("t", "u", "x", "c", ASCII, 0), String(".later_2@t@u@c"));
    plot.finish();
  }
  EXPECT_EQ(readFile("later.map"), ".later_1@t@u@c@1@1@x\n.later_2@t@u@c\n");
}

// A full buffer grows by the factor 1.5 and keeps its points. From 4 places the fifth point leads
// to 6 and the seventh to 9, which makes two growths and two warnings.
TEST(CurvePlot, BuffersGrowFromAnyLength) {
  TempDir tmp;
  ReportCapture cap;
  CurvePlotFile family("b");
  CurvePlot plot(family);
  plot.initPair("t", "u", "x", "c", ASCII, 4);
  std::vector<int> lengths;
  for (int i = 1; i <= 7; ++i) {
    plot.addPair(i, i * i);
    lengths.push_back(plot.getBufferLength());
  }
  EXPECT_EQ(lengths, (std::vector<int>{4, 4, 4, 4, 6, 6, 9}));
  EXPECT_EQ(cap.count(ReportCapture::WARNING), 2u);
  EXPECT_TRUE(hasReport(cap, ReportCapture::WARNING, "CurvePlot::addPair",
                        "estimate than npoints=9 when calling initPair."));
  // The stored points are read back to show that both moves to a larger buffer kept them in order.
  ASSERT_EQ(plot.getNoStoredPoints(), 7);
  for (int i = 1; i <= 7; ++i)
    EXPECT_EQ(plot.getY(i), i * i);
  plot.finish();

  plot.initPair("t", "u", "x", "c", ASCII, 1); // 1.5 times 1 gives no room: still grows
  for (int i = 1; i <= 3; ++i)
    plot.addPair(i, -i);
  plot.finish();
  // The points can still be read after finish.
  EXPECT_EQ(plot.getNoStoredPoints(), 3);
  EXPECT_EQ(plot.getY(3), -3);
}

// Goes through calls in the wrong order or on objects that are not ready. Most are reported and
// execution continues; a family name with a line break throws.
TEST(CurvePlot, MisuseIsReported) {
  TempDir tmp;
  ReportCapture cap;
  CurvePlotFile unnamed;
  EXPECT_FALSE(unnamed.ok());
  unnamed.open("named");
  EXPECT_TRUE(unnamed.ok());
  {
    CurvePlot unbound;
    unbound.initPair("t", "u", "x", "c", ASCII, 0);
    EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "CurvePlot::initPair",
                          "Empty object, bind to CurvePlotFile!"));
    // The failed initPair leaves the plot without an open curve, so addPair complains about a
    // missing initPair in its turn.
    unbound.addPair(1, 2);
    EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "CurvePlot::addPair",
                          "You have forgotten to call the initPair function"));
  }
  // An unbound plot must not leave a curve file behind under a placeholder name.
  EXPECT_FALSE(std::filesystem::exists(".NoName_for_CurvePlotFile_1"));
  cap.clear();
  { CurvePlot never(unnamed); }
  // A curve that was bound but never begun may be destroyed silently; finish is owed only after
  // initPair.
  EXPECT_TRUE(cap.empty());
  {
    CurvePlot unfinished(unnamed);
    // The block ends without finish, so the destructor reports it. The number is 1 because the
    // curve destroyed before it never took one.
    unfinished.initPair("t", "u", "x", "c", ASCII, 0);
  }
  EXPECT_TRUE(hasReport(cap, ReportCapture::ERROR, "CurvePlot::destructor",
                        "finish() has not been called for filename=.named_1"));
  // The map holds one curve per line, and a line break in the name would split its entry.
  EXPECT_THROW(unnamed.open("bad\nname"), QvException);
  // A blank is a letter of a name as any other (the curves of a case named "my run").
  unnamed.open("my run");
  CurvePlot blank(unnamed);
  blank.initPair("t", "u", "x", "c", ASCII, 0);
  blank.addPair(1, 2);
  blank.finish();
  EXPECT_EQ(readFile("my run.map"), ".my run_1@t@u@c@1@1@x\n");
  EXPECT_EQ(readFile(".my run_1"), "1 2\n");
}

// An array of curves, one per quantity, each bound to the family and writing its own file.
TEST(CurvePlot, ArraysOfCurves) {
  TempDir tmp;
  ReportCapture cap;
  CurvePlotFile family("pts");
  VecSimplest_CurvePlot curves(2);
  ASSERT_EQ(curves.size(), 2);
  // The array makes its elements with no family, so they are not ok until bind is called.
  EXPECT_FALSE(curves(1).ok());
  for (int i = 1; i <= 2; ++i) {
    curves(i).bind(family);
    curves(i).initPair("u", aform("p%d", i), "t", "c", ASCII, 0);
    curves(i).addPair(0.5, i);
    curves(i).finish();
  }
  // Numbers are handed out in the order of the initPair calls, so curves(2) writes .pts_2 with its
  // y value 2.
  EXPECT_EQ(readFile(".pts_2"), "0.5 2\n");
  EXPECT_TRUE(cap.empty());
}
