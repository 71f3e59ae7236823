// Sets of super elements: gluing (merged nodes, numbering, indicators, materials), the copy of
// shared sides, the set texts and files, and the grid written in the set's file form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "prep/PreproBox.h"
#include "prep/PreproSupElSet.h"
#include "prep/SupElNodeMerger.h"
#include "prep/readOrMakeGrid.h"

namespace {

// Two unit squares side by side, the first with indicator 1 on its left side (3).
const char* setGeometryTwoSquares =
    ">no_of_dimensions=2> >no_of_materials=1> >no_of_supels=2> >no_of_ind=1 >bnames left\n"
    ">SupEl; >subdomain_no=0> >elementtype=ElmB4n2D; >boundaries=[1( 3)]; "
    ">nodes=[1(0 0)]+[2(1 0)]+[3(0 1)]+[4(1 1)]; >sides=;\n"
    ">SupEl; >subdomain_no=0> >elementtype=ElmB4n2D; >boundaries=[1()]; "
    ">nodes=[1(1 0)]+[2(2 0)]+[3(1 1)]+[4(2 1)]; >sides=;\n";
const char* setPartitionTwoSquares =
    ">nsd=2; >no_of_supels=2;\n"
    ">SupEl; >nsd=2> >elm_tp=ElmB4n2D; >divisions=[2,2]; >grading=[1,1];\n"
    ">SupEl; >nsd=2> >elm_tp=ElmB4n2D; >divisions=[2,2]; >grading=[1,1];\n";

GridFE setGrid(const std::string& geometry, const std::string& partition) {
  PreproSupElSet p;
  p.geometry().scan(Is(geometry.c_str()));
  p.partition().scan(Is(partition.c_str()));
  GridFE g;
  p.generateMesh(g);
  return g;
}

// A grid of nine-node quadrilaterals on the box (its text) with the divisions div ("[4,2]").
GridFE nineNodeBoxGrid(const char* box, const char* div) {
  GridFE g;
  PreproBox p;
  p.geometry().scan(Is(box));
  p.partition().scan(
      Is((std::string("d=2 elm_tp=ElmB9n2D div=") + div + " grading=[1,1]").c_str()));
  p.generateMesh(g);
  return g;
}

} // namespace

TEST(SupElSet, TwoGluedSquaresGiveFifteenNodes) {
  const GridFE g = setGrid(setGeometryTwoSquares, setPartitionTwoSquares);
  ASSERT_EQ(g.getNoNodes(), 15);
  EXPECT_EQ(g.getNoElms(), 8);
  EXPECT_EQ(g.getBoIndName(1), String("left"));
  // The three nodes on x = 0 carry the indicator and are numbered last.
  for (int n = 1; n <= 15; ++n) {
    EXPECT_EQ(g.boNode(n, 1), n > 12) << n;
    EXPECT_EQ(g.boNode(n, 1), g.getCoor(n, 1) == 0.0) << n;
  }
  // Conforming: the area of the elements is 2, every node is used.
  double area = 0;
  std::vector<int> used(16, 0);
  for (int e = 1; e <= 8; ++e) {
    const int a = g.loc2glob(e, 1), d = g.loc2glob(e, 4);
    area += (g.getCoor(d, 1) - g.getCoor(a, 1)) * (g.getCoor(d, 2) - g.getCoor(a, 2));
    for (int k = 1; k <= 4; ++k)
      ++used[static_cast<size_t>(g.loc2glob(e, k))];
  }
  EXPECT_DOUBLE_EQ(area, 2.0);
  for (int n = 1; n <= 15; ++n)
    EXPECT_GT(used[static_cast<size_t>(n)], 0);
}

TEST(SupElSet, TextsReadBackAsPrinted) {
  GeometrySupElSet g;
  g.scan(Is(setGeometryTwoSquares));
  PartitionSupElSet p;
  p.scan(Is(setPartitionTwoSquares));
  for (int pass = 0; pass < 2; ++pass) {
    const std::string geometry = qvtest::printed(g), partition = qvtest::printed(p);
    GeometrySupElSet g2;
    g2.scan(Is(geometry.c_str()));
    PartitionSupElSet p2;
    p2.scan(Is(partition.c_str()));
    EXPECT_EQ(qvtest::printed(g2), geometry);
    EXPECT_EQ(qvtest::printed(p2), partition);
    EXPECT_EQ(g2.getBname(1), String("left"));
  }
}

TEST(SupElSet, MergingWithinTheToleranceTakesTheLowestNumber) {
  const double tol = comparison_tolerance;
  SupElNodeMerger m(2, tol);
  const double a[2] = {1.5 * tol, 0}, b[2] = {0, 0}, c[2] = {0.8 * tol, 0.5 * tol},
               far[2] = {0.8 * tol, 1.01 * tol + 0.5 * tol};
  EXPECT_EQ(m.collect(a), 1);
  EXPECT_EQ(m.collect(b), 2);   // 1.5 tolerances away: a node of its own
  EXPECT_EQ(m.collect(c), 1);   // within the tolerance of both: the lower number
  EXPECT_EQ(m.collect(far), 3); // more than the tolerance from c's partners in y
  // In the set: the second square moved by half the tolerance still glues, by twice not.
  for (const double shift : {0.5 * tol, 2 * tol}) {
    std::string geo = setGeometryTwoSquares;
    const std::string moved =
        aform("[1(%.17g 0)]+[2(2 0)]+[3(%.17g 1)]", 1 + shift, 1 + shift).c_str();
    geo.replace(geo.find("[1(1 0)]+[2(2 0)]+[3(1 1)]"), 26, moved);
    const GridFE g = setGrid(geo, setPartitionTwoSquares);
    EXPECT_EQ(g.getNoNodes(), shift < tol ? 15 : 18);
  }
}

TEST(SupElSet, SharedSidesAreCopiedFromEarlierSuperElements) {
  // The second square gives only its right side and names side 1 of the first as its side 3;
  // the third names the fourth (not read yet): nothing is copied for it. The fourth names its
  // own side 1 as its side 4 (the two share a corner): nothing is copied either, and the set
  // reads back as printed.
  const char* geometry =
      ">d=2> >m=1> >n=4> >i=0> >bnames\n"
      ">SupEl; >m=0> >e=ElmB4n2D; >nodes=[1(0 0)]+[2(1 0)]+[3(0 1)]+[4(1 1)]; >sides=;\n"
      ">SupEl; >m=0> >e=ElmB4n2D; >nodes=[2(2 0)]+[4(2 1)]; >sides=[3(1 1)];\n"
      ">SupEl; >m=0> >e=ElmB4n2D; >nodes=[1(5 5)]+[2(6 5)]; >sides=[3(4 1)];\n"
      ">SupEl; >m=0> >e=ElmB4n2D; >nodes=[1(7 7)]+[2(8 7)]+[3(7 8)]+[4(8 8)]; >sides=[4(4 1)];\n";
  ReportCapture cap;
  GeometrySupElSet s;
  s.scan(Is(geometry));
  EXPECT_TRUE(cap.empty());
  ASSERT_EQ(s.getNose(), 4);
  EXPECT_EQ(s.supEl(2).nodeCoor()(1, 1), 1.0);
  EXPECT_EQ(s.supEl(2).nodeCoor()(3, 2), 1.0);
  EXPECT_EQ(s.supEl(3).nodeCoor()(3, 1), -99999.0);
  const double own[4][2] = {{7, 7}, {8, 7}, {7, 8}, {8, 8}};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(s.supEl(4).nodeCoor()(n, 1), own[n - 1][0]) << n;
    EXPECT_EQ(s.supEl(4).nodeCoor()(n, 2), own[n - 1][1]) << n;
  }
  EXPECT_EQ(s.supEl(4).neighbour(4), 4);
  GeometrySupElSet back;
  back.scan(Is(qvtest::printed(s).c_str()));
  EXPECT_EQ(qvtest::printed(back), qvtest::printed(s));
}

TEST(SupElSet, MaterialsOfTheSuperElements) {
  for (const int last : {2, 0}) {
    std::string geo = setGeometryTwoSquares;
    geo.replace(geo.find("no_of_materials=1"), 17, "no_of_materials=2");
    geo.replace(geo.find("subdomain_no=0"), 14, "subdomain_no=1");
    geo.replace(geo.find("subdomain_no=0"), 14, aform("subdomain_no=%d", last).c_str());
    const GridFE g = setGrid(geo, setPartitionTwoSquares);
    ASSERT_EQ(g.getNoElms(), 8);
    EXPECT_FALSE(g.oneMaterialType());
    EXPECT_EQ(g.getMaterialType(1), last == 0 ? 0 : 1);
    EXPECT_EQ(g.getMaterialType(8), last);
  }
}

TEST(SupElSet, RefusedSets) {
  ReportCapture cap;
  // A partition for one super element of two: nothing is generated.
  PreproSupElSet p;
  p.geometry().scan(Is(setGeometryTwoSquares));
  p.partition().scan(Is(">nsd=2; >no_of_supels=1;\n>SupEl; >nsd=2> >elm_tp=ElmB4n2D; "
                        ">divisions=[2,2]; >grading=[1,1];\n"));
  GridFE g;
  p.generateMesh(g);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "incorrect format partition - geometry");
  EXPECT_EQ(g.getNoNodes(), 0);
  // A set text that ends before its super elements leaves the set as it was.
  cap.clear();
  GeometrySupElSet s;
  s.scan(Is(">d=2> >m=1> >n=1000000> >i=0> >bnames "));
  EXPECT_EQ(s.getNose(), 0);
  EXPECT_FALSE(cap.empty());
}

// The counts heading a set's files are whole numbers after their keys, each key once; the
// header lines before the first key are free.
TEST(SupElSet, HeadersAreReadWhole) {
  const std::string geometry =
      "Input file for PreproSupElSet: Geometry info\n\n>no_of_dimensions=2;\n>materials=1;\n"
      ">no_of_supels=1;\n>no_of_ind=0;\n>name \n\n>SupEl; 1 >material_no=1; "
      ">elementtype=ElmB4n2D;\n  >node = [ 1 (0 0)]+[ 2 (40 0)]+[ 3 (0 20)]+[ 4 (40 20)];\n"
      "  >side = ;\n";
  const std::string partition = "Input file for PreproSupElSet: Partition info\n\n"
                                ">no_of_dimensions=2;\n>no_of_supels=1\n\n>SupEl; 1 >nsd=2; "
                                ">elementtype=ElmB4n2D; >div=[4,4]; >grading=[1.0,1.0];\n";
  const struct {
    const char* from;
    const char* to;
    bool geometry;
    const char* problem; // nullptr: read
  } cases[] = {
      {"\n", "\r\n", true, nullptr},
      {">materials=1;", ">materials = 1 ;", true, nullptr},
      {">no_of_supels=1;", ">no_of_supels=1O;", true,
       "the number of super elements is \"1O\", not a whole number"},
      {">materials=1;", ">materials=1,5;", true,
       "expected the number of super elements (a word and '='), found \",5;\""},
      {">no_of_ind=0;", ">no_of_ind=0x;", true,
       "the number of boundary indicators is \"0x\", not a whole number"},
      {">no_of_ind=0;", ">no_of_supels=1;", true,
       "\"no_of_supels=\" is given twice (the number of super elements)"},
      {">materials=1;", ">no_of_dimensions=2;", true,
       "\"no_of_dimensions=\" is given twice (the number of dimensions)"},
      {">grading=[1.0,1.0];", ">GRADING=[1.0,1.0];", false, nullptr},
      {">grading=[1.0,1.0];", ">Grading=[1.0,1.0];", false, nullptr},
      {">grading=[1.0,1.0];", ">GRAD=[1.0,1.0];", false, nullptr},
      {">no_of_dimensions=2;", ">no_of_dimensions=2O;", false,
       "the number of dimensions is \"2O\", not a whole number"},
      {">no_of_supels=1\n", ">no_of_supels=1x\n", false,
       "the number of super elements is \"1x\", not a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::string g = geometry, p = partition;
    std::string& text = c.geometry ? g : p;
    if (std::string(c.from) == "\n") {
      for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\r\n");
    } else {
      text.replace(text.find(c.from), std::strlen(c.from), c.to);
    }
    ReportCapture cap;
    PreproSupElSet s;
    s.geometry().scan(Is(g.c_str()));
    s.partition().scan(Is(p.c_str()));
    if (!c.problem) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      GridFE grid;
      s.generateMesh(grid);
      EXPECT_EQ(grid.getNoNodes(), 25);
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "the super-element set: " + std::string(c.problem) +
                                   (c.geometry ? "; the geometry is not changed"
                                               : "; the partition is not changed"));
  }
  // A refusal of a file names it, also in a grid answer.
  qvtest::ScratchDir dir("qvsupelset");
  std::string typo = geometry;
  typo.replace(typo.find(">no_of_supels=1;"), 16, ">no_of_supels=1O;");
  qvtest::writeFile("a.geom", typo.c_str());
  qvtest::writeFile("a.part", partition.c_str());
  ReportCapture cap;
  GridFE grid;
  try {
    readOrMakeGrid(grid, "P=PreproSupElSet | FILE=a.geom | FILE=a.part");
  } catch (const QvException&) {
  }
  ASSERT_FALSE(cap.empty());
  EXPECT_EQ(cap.reports()[0].text,
            "the super-element set file \"a.geom\": the number of super elements is \"1O\", not a "
            "whole number; the geometry is not changed");
  EXPECT_EQ(grid.getNoNodes(), 0);
}

// The coordinates of the written grid read back exactly, also those the default real format
// would shorten.
TEST(SupElSet, WrittenCoordinatesReadBackExactly) {
  qvtest::ScratchDir dir("qvsupel");
  GridFE g = nineNodeBoxGrid("d=2 [0.1234567891,2]x[-1.0000001,1e-9]", "[2,2]");
  ASSERT_EQ(g.getNoElms(), 1);
  PreproSupElSet::writeGridInSupelFormat(g, "exact");
  ReportCapture cap;
  GeometrySupElSet s;
  s.scan(Is("FILE=exact.geom"));
  EXPECT_TRUE(cap.empty());
  ASSERT_EQ(s.getNose(), 1);
  const Mat_double& x = s.supEl(1).nodeCoor();
  EXPECT_EQ(x(1, 1), 0.1234567891);
  EXPECT_EQ(x(1, 2), -1.0000001);
  // Every node is the grid node it was written from (corners, then mid-sides).
  const int corner[8] = {1, 3, 7, 9, 2, 8, 4, 6};
  for (int k = 1; k <= 8; ++k)
    for (int d = 1; d <= 2; ++d)
      EXPECT_EQ(x(k, d), g.getCoor(g.loc2glob(1, corner[k - 1]), d)) << k << " " << d;
}

TEST(SupElSet, WrittenNineNodeGridReadsBack) {
  for (const bool indicators : {true, false}) {
    qvtest::ScratchDir dir("qvsupel");
    GridFE g = nineNodeBoxGrid("d=2 [0,2]x[0,1]", "[4,2]");
    ASSERT_EQ(g.getNoElms(), 2);
    if (!indicators)
      g.boundaryData().redim(g.getNoNodes(), 0);
    PreproSupElSet::writeGridInSupelFormat(g, "nine");
    GridFE back;
    readOrMakeGrid(back, "P=PreproSupElSet | FILE=nine.geom | FILE=nine.part");
    EXPECT_EQ(back.getNoElms(), 32) << indicators;
    EXPECT_EQ(back.getNoNodes(), 45) << indicators;
    EXPECT_EQ(back.getElmType(1), String("ElmB4n2D"));
    EXPECT_EQ(back.getNoBoInds(), indicators ? 4 : 0);
    if (indicators) {
      // Indicator 1 (x = 2) marks the right edge: 5 nodes.
      int right = 0;
      for (int n = 1; n <= back.getNoNodes(); ++n)
        right += back.boNode(n, 1) ? 1 : 0;
      EXPECT_EQ(right, 5);
    }
  }
}
