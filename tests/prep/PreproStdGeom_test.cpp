// The standard-geometry preprocessor: every shape through its route (the box preprocessor with
// or without a mapping, GeomPack and Triangle through their stand-ins) gives a conforming,
// positively oriented grid of the shape's area or volume; the input files written for the
// outside meshers; the checks of counts and angles; and the descriptions that make no grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "fem/ElmItgRules.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/PreproBox.h"
#include "prep/PreproStdGeom.h"
#include "prep/Prepro_prm.h"
#include "prep/readOrMakeGrid.h"

namespace {

// A scratch case folder with the stand-ins first on PATH and the case name DIDIVUTION.
struct StdGeomCase {
  // The members are built in this order and destroyed in reverse, after the destructor body: PATH
  // is put back first, then the case name, and the scratch folder goes last.
  qvtest::ScratchDir dir{"qvstdgeom"};
  // A std::string cannot be built from a null pointer, so an unset PATH is kept as empty text.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  qvtest::SetForScope<String> name{casename, String("DIDIVUTION")};
  StdGeomCase() { setenv("PATH", (std::string(QV_TOOLS_DIR) + ":" + oldPath).c_str(), 1); }
  ~StdGeomCase() { setenv("PATH", oldPath.c_str(), 1); }
};

// The grid of the two texts; the texts handed to the mesher (region, partition).
std::pair<std::string, std::string> stdGeomMesh(GridFE& g, const char* geometry,
                                                const char* partition) {
  // Each call takes a new preprocessor, because generateMesh consumes the two texts and a second
  // run on the same object would find none.
  PreproStdGeom p;
  p.geometry().scan(Is(geometry));
  p.partition().scan(Is(partition));
  // An exception from here passes straight to the caller. No texts are returned then, and the
  // caller has to look at the grid and the captured reports instead.
  p.generateMesh(g);
  return p.handedTexts();
}

// The measure of the grid by Gauss integration; every integration point must have det J > 0,
// and no edge of a triangle grid may be used twice in one direction or by more than two
// triangles.
double stdGeomMeasure(GridFE& g, const std::string& what) {
  // Summing det J times the weight over all points integrates the constant 1, which gives the area
  // in 2D and the volume in 3D. One helper therefore serves both dimensions.
  double measure = 0;
  {
    ElmItgRules rules;
    FiniteElement fe(g, true);
    for (int e = 1; e <= g.getNoElms(); ++e) {
      // The order matters: refill moves to element e, initNumItg restarts the point count, and
      // update4nextItgPt must have run before detJxW belongs to the current point.
      fe.refill(e, rules);
      fe.initNumItg();
      while (fe.moreItgPoints()) {
        fe.update4nextItgPt();
        // With positive weights the product has the sign of det J, so an element numbered the
        // wrong way round fails here even when the total would still come out near the expected
        // measure.
        EXPECT_GT(fe.detJxW(), 0) << what << " element " << e;
        measure += fe.detJxW();
      }
    }
  }
  // The type of element 1 stands for the whole grid, and the count is tested first so that an
  // empty grid is never asked for an element.
  if (g.getNoElms() > 0 && g.getElmType(1) == String("ElmT3n2D")) {
    std::map<std::pair<int, int>, int> directed, undirected;
    for (int e = 1; e <= g.getNoElms(); ++e)
      for (int j = 1; j <= 3; ++j) {
        // The expression j % 3 + 1 takes 1, 2, 3 to 2, 3, 1, so the three edges run round the
        // triangle in its own node order and the last one closes it.
        const int a = g.loc2glob(e, j), b = g.loc2glob(e, j % 3 + 1);
        // A new map entry starts at 0, so the first use gives 1. Triangles 1-2-3 and 2-1-4 use
        // their common edge as 1-2 and 2-1, once each; if the second were turned over, 1-2 would
        // reach 2 and fail.
        const int once = ++directed[std::make_pair(a, b)];
        // Sorting the two nodes joins both directions in one count: 1 for a boundary edge and 2
        // for an inner one. A third triangle on the same edge means that elements overlap.
        const int twice = ++undirected[std::make_pair(std::min(a, b), std::max(a, b))];
        EXPECT_EQ(once, 1) << what << " edge " << a << "-" << b;
        EXPECT_LE(twice, 2) << what;
      }
  }
  return measure;
}

// A text without a line break comes back whole, and one that ends in a line break gives an empty
// string, so the helper suits texts whose last line is not terminated.
std::string lastLine(const std::string& text) {
  const std::size_t nl = text.rfind('\n');
  return nl == std::string::npos ? text : text.substr(nl + 1);
}

} // namespace

TEST(PreproStdGeom, EveryShapeHasItsArea) {
  const double pi = M_PI;
  const struct {
    const char* geometry;
    const char* partition;
    // The exact value, worked out by hand. The elliptic hole has a=1, b=0.5, c=2, d=2, so the
    // outer quarter is (1+2) x (0.5+2) = 7.5 and the quarter ellipse takes away pi/8. The bell
    // adds the Gauss integral A sigma sqrt(2 pi) to a box of area 4. The sphere shell is (1 -
    // 0.125)/3 times the angle pi/2.
    double measure;
  } cases[] = {
      {"BOX d=2 [0,2]x[-1,1]", "d=2 e=ElmB4n2D [4,2] [0.8,1.4]", 4},
      {"BOXT d=2 [0,2]x[0,1]", "e=ElmT3n2D n=400", 2},
      {"BOXT(triangle) d=2 [0,2]x[0,1]", "e=ElmT3n2D n=400", 2},
      {"TRIANGLE (0,0) (2,0) (0,1)", "e=ElmT3n2D n=200", 1},
      {"TRIANGLE(triangle) (0,0) (0,1) (2,0)", "e=ElmT3n2D n=200", 1},
      {"DISK R=1 degrees=90", "e=ElmT3n2D nel=200 npts=41", pi / 4},
      // Free labels and keys with blanks around their '='.
      {"DISK radius=1 degrees=90", "e=ElmT3n2D nel=200 points=41", pi / 4},
      {"DISK R = 1 degrees = 90", "e=ElmT3n2D nel = 200 npts = 41", pi / 4},
      {"DISK(triangle) R=1 degrees=90", "e=ElmT3n2D nel=200 npts=41", pi / 4},
      {"DISK R=2 degrees=360", "e=ElmT3n2D nel=800 npts=81", 4 * pi},
      {"DISK(triangle) R=2 degrees=360", "e=ElmT3n2D nel=800 npts=81", 4 * pi},
      {"BOX_WITH_BOX_HOLE d=2 [0,1]x[0,1] - [0.25,0.75]x[0.25,0.75]",
       "d=2 e=ElmT3n2D div=[8,8] grading=[1,1]", 0.75},
      {"BOX_WITH_BOX_HOLE d=3 [0,1]x[0,1]x[0,1] - [0,0.5]x[0,0.5]x[0,0.5]",
       "d=3 e=ElmB8n3D div=[4,4,4] grading=[1,1,1]", 0.875},
      {"DISK_WITH_HOLE r0=0.5 r1=1 theta=90", "d=2 e=ElmB4n2D div=[4,16] grading=[1,1]",
       pi / 4 * 0.75},
      {"SPHERE_WITH_HOLE r0=0.5 r1=1 theta=90 phi=90",
       "d=3 e=ElmB8n3D div=[2,12,12] grading=[1,1,1]", 0.875 / 3 * pi / 2},
      {"BOX_WITH_BELL d=2 [0,4]x[0,1] A=0.5 sigma=0.3 xc=2",
       "d=2 e=ElmB4n2D div=[40,4] grading=[1,1]", 4 + 0.5 * 0.3 * std::sqrt(2 * pi)},
      {"BOX_WITH_ELLIPTIC_HOLE a=1 b=0.5 c=2 d=2 degrees=90",
       "d=2 e=ElmB4n2D div=[16,16] grading=[1,1]", 7.5 - pi / 8},
      {"BOX_WITH_ELLIPTIC_HOLE(box) a=1 b=0.5 c=2 d=2 degrees=180",
       "d=2 e=ElmT3n2D div=[16,16] grading=[1,1]", 15 - pi / 4},
      {"BOX_WITH_ELLIPTIC_HOLE(triangle) a=1 b=0.5 c=2 d=2 degrees=90",
       "d=2 e=ElmT3n2D nel=400 npts=30", 7.5 - pi / 8},
      {"BOX_WITH_ELLIPTIC_HOLE(triangle) a=1 b=0.5 c=2 d=2 degrees=180",
       "d=2 e=ElmT3n2D nel=400 npts=40", 15 - pi / 4},
      {"ELLIPSE_WITH_ELLIPTIC_HOLE(triangle) a=1 b=1 c=1 d=1 centre=[0,0] degrees=360",
       "d=2 e=ElmT3n2D nel=400 npts=60", 3 * pi},
      {"ELLIPSE_WITH_ELLIPTIC_HOLE(triangle) a=1 b=1 c=1 d=1 centre=[0,0] degrees=90",
       "d=2 e=ElmT3n2D nel=200 npts=30", 3 * pi / 4},
  };
  for (const auto& c : cases) {
    // A new case for every row gives each shape an empty folder of its own, so files from one run
    // cannot help or disturb the next.
    StdGeomCase run;
    GridFE g;
    stdGeomMesh(g, c.geometry, c.partition);
    // Without elements the measure would be 0, and the failure would read as a wrong area instead
    // of a missing grid.
    ASSERT_GT(g.getNoElms(), 0) << c.geometry;
    // The tolerance is one percent of the measure, which leaves room for the straight edges that
    // replace arcs: the quarter disk may be off by about 0.0079 from 0.785.
    EXPECT_NEAR(stdGeomMeasure(g, c.geometry), c.measure, 0.01 * c.measure) << c.geometry;
  }
}

TEST(PreproStdGeom, TheTriangleRouteTakesACaseNameWithABlank) {
  // The region goes to the mesher through a folder of the run's own: a case name with a blank
  // names no file, and nothing is left where the run works.
  StdGeomCase run;
  // This second change of the case name lies inside the one made by run. It is undone first, so
  // the names unwind in the right order.
  qvtest::SetForScope<String> name(casename, String("my run"));
  ReportCapture reports;
  GridFE g;
  stdGeomMesh(g, "DISK(triangle) R=1 degrees=90", "e=ElmT3n2D nel=200 npts=41");
  // The text after << is evaluated when the check fails, so last() is not called on an empty list
  // of reports.
  EXPECT_TRUE(reports.reports().empty()) << reports.last().text;
  ASSERT_GT(g.getNoElms(), 0);
  EXPECT_NEAR(stdGeomMeasure(g, "disk"), M_PI / 4, 0.01 * M_PI / 4);
  EXPECT_TRUE(qvtest::namesIn(run.dir.path).empty());
}

TEST(PreproStdGeom, DefaultAnswersAreTheBoxGrid) {
  // The command line holds just the program name, so no option of the real test run can change the
  // answers the menu gives.
  qvtest::CommandLine commandLine({"qvtest_prep"});
  MenuSystem menu;
  menu.init("Test", "TEST");
  PreproStdGeom p;
  // define must come before scan: the first enters the items with their default answers, the
  // second reads them back into p. No answer is set in between, so p holds the defaults.
  p.define(menu, 1);
  p.scan(menu);
  GridFE g, ref;
  p.generateMesh(g);
  // The reference goes to the box preprocessor directly, with the same texts but without the
  // leading word BOX, which the standard-geometry preprocessor uses to choose the route.
  PreproBox b;
  b.geometry().scan(Is("d=2 [0,2]x[-1,1]"));
  b.partition().scan(Is("d=2 e=ElmB4n2D [4,2] [0.8,1.4]"));
  b.generateMesh(ref);
  // Four by two divisions give 4 * 2 = 8 elements.
  EXPECT_EQ(g.getNoElms(), 8);
  EXPECT_FALSE(g.notEqual(ref, 3, true));
  // The texts are consumed: a second run finds no word and stops with the classify error,
  // leaving the grid as it was.
  ReportCapture cap;
  EXPECT_THROW(p.generateMesh(g), QvException);
  EXPECT_EQ(cap.last().location, "PreproStdGeom::classify");
  // rfind with start position 0 can match at the very beginning or not at all, so a result of 0
  // means that the text starts with this. The rest of the message is left open.
  EXPECT_EQ(cap.last().text.rfind("The geometry specification for the PreproStdGeom "
                                  "preprocessor was wrong.\nThe first word was \"\", while",
                                  0),
            0u);
  EXPECT_FALSE(g.notEqual(ref, 3, true));
}

TEST(PreproStdGeom, DescriptionsThatMakeNoGrid) {
  StdGeomCase run;
  const struct {
    const char* geometry;
    const char* partition;
    // Kind and text describe the last report of a run. Earlier reports are not compared, so a
    // description that draws several is judged by its final one.
    ReportCapture::Kind kind;
    const char* text;
  } cases[] = {
      {"SQUARE d=2", "", ReportCapture::FATAL,
       "The geometry specification for the PreproStdGeom preprocessor was wrong.\nThe first word "
       "was \"SQUARE\", while only the following alternatives are\nvalid:\nBOX, BOXT, "
       "BOX_WITH_BOX_HOLE, TRIANGLE, DISK, DISK_WITH_HOLE, CYLINDER\nSPHERE_WITH_HOLE, "
       "BOX_WITH_BELL, BOX_WITH_ELLIPTIC_HOLE, ELLIPSE_WITH_ELLIPTIC_HOLE\n"},
      {"BOXT(triangle d=2 [0,1]x[0,1]", "e=ElmT3n2D n=10", ReportCapture::ERROR,
       "The geometry word \"BOXT(triangle\" has a '(' without a ')' after it; no grid is made."},
      {"BOXT(geompack) d=2 [0,1]x[0,1]", "e=ElmT3n2D n=10", ReportCapture::ERROR,
       "Specification of preprocessor geompack in BOXT(geompack)\ncannot be handled by this "
       "routine.\nCurrently, only Geompack is supported.\n"},
      {"BOXT d=2 [0,1]x[0,1]", "e=ElmT3n2D n=0", ReportCapture::ERROR,
       "the requested number of triangles (0) must lie in [1, 4000000]; no grid is made"},
      {"ELLIPSE_WITH_ELLIPTIC_HOLE a=1 b=1 c=1 d=1 centre=[0,0] degrees=360", "d=2",
       ReportCapture::WARNING,
       "The ELLIPSE_WITH_ELLIPTIC_HOLE geometry is generated by\nthe Triangle preprocessor\n"},
      {"BOX_WITH_ELLIPTIC_HOLE(mesh) a=1 b=1 c=1 d=1 degrees=90", "d=2", ReportCapture::WARNING,
       "The BOX_WITH_ELLIPTIC_HOLE geometry is generated by\nthe PreproBox or the Triangle "
       "preprocessor\n"},
      {"BOX_WITH_ELLIPTIC_HOLE a=1 b=1 c=1 d=1 degrees=135", "d=2 e=ElmB4n2D div=[4,4]",
       ReportCapture::ERROR,
       "The angle 135 degrees of BOX_WITH_ELLIPTIC_HOLE cannot be meshed by the box "
       "preprocessor (angles below 90, 90 and 180 only); no grid is made."},
      {"DISK R=1", "e=ElmT3n2D nel=10 npts=10", ReportCapture::ERROR,
       "the description \"DISK R=1\": expected the angle in degrees (a word and '='), found the "
       "end of the text; no grid is made"},
      // The values are read whole: a number ends where its syntax ends, a key has its '=',
      // nothing follows the last value.
      {"DISK R=2O degrees=90", "e=ElmT3n2D nel=400 points=30", ReportCapture::ERROR,
       "the description \"DISK R=2O degrees=90\": the radius R is \"2O\", not a number; no grid "
       "is made"},
      {"DISK R=20x degrees=90", "e=ElmT3n2D nel=400 points=30", ReportCapture::ERROR,
       "the description \"DISK R=20x degrees=90\": the radius R is \"20x\", not a number; no "
       "grid is made"},
      {"DISK R=20 degrees=90", "e=ElmT3n2D nel=4OO points=30", ReportCapture::ERROR,
       "the description \"e=ElmT3n2D nel=4OO points=30\": the number of elements is \"4OO\", "
       "not a whole number; no grid is made"},
      {"DISK R=20 degrees=90", "e=ElmT3n2D nel=400.7 points=30", ReportCapture::ERROR,
       "the description \"e=ElmT3n2D nel=400.7 points=30\": the number of elements is "
       "\"400.7\", not a whole number; no grid is made"},
      {"DISK R=20 degrees=90 7", "e=ElmT3n2D nel=400 points=30", ReportCapture::ERROR,
       "the description \"DISK R=20 degrees=90 7\": \"7\" follows the shape's values, where the "
       "text ends; no grid is made"},
      {"DISK R=20 degrees=90", "e=ElmT3n2D nel=400 points=30 9", ReportCapture::ERROR,
       "the description \"e=ElmT3n2D nel=400 points=30 9\": \"9\" follows the partition's "
       "values, where the text ends; no grid is made"},
      {"DISK R 20 degrees=90", "e=ElmT3n2D nel=400 points=30", ReportCapture::ERROR,
       "the description \"DISK R 20 degrees=90\": expected '=' after \"R\" (the radius R), found "
       "\"20 degrees=90\"; no grid is made"},
      {"BOX d=2 [0,40]x[0,2O]", "d=2 e=ElmT3n2D div=[32,16] grading=[1,1]", ReportCapture::ERROR,
       "the box text \"BOX d=2 [0,40]x[0,2O]\": number 2 of the bounds of interval 2 is \"2O\", "
       "not a number; the geometry is not changed"},
      {"BOX d=2 [0,40]x[0,20]", "d=2 e=ElmT3n2D div=[32 16] grading=[1,1]", ReportCapture::ERROR,
       "the partition text \"d=2 e=ElmT3n2D div=[32 16] grading=[1,1]\": expected ',' after "
       "number 1 of the divisions, found \"16] grading=[1,1]\"; the partition is not changed"},
      {"BOXT d=2 [0,40]x[0,20]", "e=ElmT3n2D n=2OO", ReportCapture::ERROR,
       "the description \"e=ElmT3n2D n=2OO\": the number of triangles is \"2OO\", not a whole "
       "number; no grid is made"},
      {"BOX_WITH_BELL d=2 [0,1]x[0,1] A=0.1 sigma=0.2 xc=0.5 junk", "d=2 e=ElmB4n2D div=[4,4]",
       ReportCapture::ERROR,
       "the description \"BOX_WITH_BELL d=2 [0,1]x[0,1] A=0.1 sigma=0.2 xc=0.5 junk\": \"junk\" "
       "follows the shape's values, where the text ends; no grid is made"},
      // A key names one value, in any case, given once.
      {"DISK R=20 R=10", "e=ElmT3n2D nel=400 points=30", ReportCapture::ERROR,
       "the description \"DISK R=20 R=10\": \"R=\" is given twice (the radius R); no grid is "
       "made"},
      {"DISK R=20 r=10", "e=ElmT3n2D nel=400 points=30", ReportCapture::ERROR,
       "the description \"DISK R=20 r=10\": \"r=\" is given twice (the radius R); no grid is "
       "made"},
      {"DISK radius=20 R=10", "e=ElmT3n2D nel=400 points=30", ReportCapture::ERROR,
       "the description \"DISK radius=20 R=10\": \"R=\" names the radius R, which the free "
       "label \"radius=\" gave before; no grid is made"},
      {"DISK R=20 degrees=90", "e=ElmT3n2D NPTS=30 points=30", ReportCapture::ERROR,
       "the description \"e=ElmT3n2D NPTS=30 points=30\": \"points=\" is given twice (the "
       "number of points on the outer curve); no grid is made"},
      {"DISK R=20 degrees=90", "e=ElmT3n2D nel=400 nel=200 points=30", ReportCapture::ERROR,
       "the description \"e=ElmT3n2D nel=400 nel=200 points=30\": \"nel=\" is given twice (the "
       "number of elements); no grid is made"},
      {"BOX_WITH_BELL d=2 [0,4]x[0,1] A=0.5 A=0.2 sigma=0.3 xc=2", "d=2 e=ElmB4n2D div=[4,4]",
       ReportCapture::ERROR,
       "the description \"BOX_WITH_BELL d=2 [0,4]x[0,1] A=0.5 A=0.2 sigma=0.3 xc=2\": \"A=\" is "
       "given twice (the bell height A); no grid is made"},
      // The vertices of a triangle and the hole of a box are read whole.
      {"TRIANGLE (0,0) (2O,0) (0,1)", "e=ElmT3n2D n=200", ReportCapture::ERROR,
       "the description \"TRIANGLE (0,0) (2O,0) (0,1)\": number 1 of the coordinates of vertex "
       "2 is \"2O\", not a number; no grid is made"},
      {"TRIANGLE (0,0) (2 0) (0,1)", "e=ElmT3n2D n=200", ReportCapture::ERROR,
       "the description \"TRIANGLE (0,0) (2 0) (0,1)\": expected ',' after number 1 of the "
       "coordinates of vertex 2, found \"0) (0,1)\"; no grid is made"},
      {"BOX_WITH_BOX_HOLE d=2 [0,1]x[0,1] - [0.25,0.7S]x[0.25,0.75]",
       "d=2 e=ElmT3n2D div=[8,8] grading=[1,1]", ReportCapture::ERROR,
       "the hole text \"[0.25,0.7S]x[0.25,0.75]\": number 2 of the bounds of interval 1 of the "
       "hole is \"0.7S\", not a number; no hole is cut"},
      {"BOX_WITH_BOX_HOLE d=2 [0,1]x[0,1] - [0.25,0.75]x[0.25,0.75] junk",
       "d=2 e=ElmT3n2D div=[8,8] grading=[1,1]", ReportCapture::ERROR,
       "the hole text \"[0.25,0.75]x[0.25,0.75] junk\": \"junk\" follows the 2 intervals of the "
       "hole, where the text ends; no hole is cut"},
      {"BOX_WITH_BOX_HOLE d=2 [0,1]x[0,1] [0.25,0.75]x[0.25,0.75]",
       "d=2 e=ElmT3n2D div=[8,8] grading=[1,1]", ReportCapture::ERROR,
       "the description \"BOX_WITH_BOX_HOLE d=2 [0,1]x[0,1] [0.25,0.75]x[0.25,0.75]\": expected "
       "'-' before the hole [a,b]x[c,d], found \"[0.25,0.75]x[0.25,0.75]\"; no grid is made"},
      {"CYLINDER", "", ReportCapture::FATAL, "not yet impl."},
      {"SPHERE_WITH_HOLE r0=1 r1=2 theta=90 phi=0", "d=3 e=ElmB8n3D div=[2,2,2]",
       ReportCapture::FATAL, "phi_0 cannot be 0 (must be in <0,3.14>)"},
      {"DISK_WITH_HOLE r0=1 r1=2 theta=360", "d=2 e=ElmB4n2D div=[2,2]", ReportCapture::FATAL,
       "theta=360 must be in <0,360>. Note that a complete 360\ndegree disk is not possible."},
  };
  for (const auto& c : cases) {
    GridFE g;
    // The grid starts with three nodes of its own, so that a run which emptied or replaced it
    // would show in the node count checked below.
    g.redim(2, 3, 1, 3, 0, 3, true);
    ReportCapture cap;
    try {
      // A refused description may return after its report or stop with an exception. Both ways
      // lead to the same checks, so the exception is swallowed here and the captured report
      // decides.
      stdGeomMesh(g, c.geometry, c.partition);
    } catch (const QvException&) {
    }
    // This has to stop the test, since the lines after it read the last report and there would be
    // none.
    ASSERT_FALSE(cap.empty()) << c.geometry;
    EXPECT_EQ(cap.last().kind, c.kind) << c.geometry;
    // The whole text is compared, with the quoted words and the line breaks, so any change of
    // wording in the preprocessor has to be made in the table too.
    EXPECT_EQ(cap.last().text, c.text) << c.geometry;
    EXPECT_EQ(g.getNoNodes(), 3) << c.geometry;
  }
}

// A key names its value in any case and wherever it stands; a free label gives the first value
// not given: each text makes the grid (and hands the mesher the texts) of its base form.
TEST(PreproStdGeom, KeysInAnyCaseAndOrder) {
  StdGeomCase run;
  // The base texts are named so that a row which varies one text can use the other unchanged. A
  // difference in the result then comes from the text that was varied.
  const char* disk = "DISK R=1 degrees=90";
  const char* diskPartition = "e=ElmT3n2D nel=200 npts=41";
  const char* bell = "BOX_WITH_BELL d=2 [0,4]x[0,1] A=0.5 sigma=0.3 xc=2";
  const char* bellPartition = "d=2 e=ElmB4n2D div=[40,4] grading=[1,1]";
  const char* annulus = "DISK_WITH_HOLE r0=0.5 r1=1 theta=90";
  const char* annulusPartition = "d=2 e=ElmB4n2D div=[4,16] grading=[1,1]";
  const char* ellipse =
      "ELLIPSE_WITH_ELLIPTIC_HOLE(triangle) a=1 b=1 c=1 d=1 centre=[0,0] degrees=90";
  const char* ellipsePartition = "d=2 e=ElmT3n2D nel=200 npts=30";
  const struct {
    // The first pair is tried and the second is its base form. In "theta=90 r1=1 inner=0.5" the
    // word inner is no key; r1 and theta are already given, so its value goes to r0, the first one
    // still open. The last row also gives the centre [0,0] without its key.
    const char *geometry, *partition, *baseGeometry, *basePartition;
  } cases[] = {
      {"DISK Degrees=90 r=1", diskPartition, disk, diskPartition},
      {"DISK DEGREES=90 R=1", diskPartition, disk, diskPartition},
      {"DISK degrees=90 radius=1", diskPartition, disk, diskPartition},
      {disk, "e=ElmT3n2D POINTS=41 NEL=200", disk, diskPartition},
      {disk, "npts=41 nel=200 e=ElmT3n2D", disk, diskPartition},
      {disk, "E=ElmT3n2D NEL=200 POINTS=41", disk, diskPartition},
      {"BOX_WITH_BELL d=2 [0,4]x[0,1] SIGMA=0.3 a=0.5 XC=2", bellPartition, bell, bellPartition},
      {"BOX_WITH_BELL D=2 [0,4]X[0,1] xc=2 sigma=0.3 A=0.5",
       "D=2 E=ElmB4n2D DIV=[40,4] GRADING=[1,1]", bell, bellPartition},
      {"DISK_WITH_HOLE R1=1 R0=0.5 THETA=90", "d=2 e=ElmB4n2D div=[4,16] G=[1,1]", annulus,
       annulusPartition},
      {"DISK_WITH_HOLE theta=90 r1=1 inner=0.5", annulusPartition, annulus, annulusPartition},
      {"ELLIPSE_WITH_ELLIPTIC_HOLE(triangle) degrees=90 [0,0] A=1 B=1 C=1 D=1",
       "NPTS=30 nel=200 e=ElmT3n2D D=2", ellipse, ellipsePartition},
  };
  for (const auto& c : cases) {
    // Both texts are added to every failure below, including those raised inside helpers, where
    // the row could not be told otherwise.
    SCOPED_TRACE(std::string(c.geometry) + " | " + c.partition);
    GridFE base, g;
    // The capture covers both runs, so neither the base form nor the variant may report anything.
    // For the disks, 200 elements lie within a factor of ten of the 1018 that 41 points suggest.
    ReportCapture cap;
    const auto baseHanded = stdGeomMesh(base, c.baseGeometry, c.basePartition);
    const auto handed = stdGeomMesh(g, c.geometry, c.partition);
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    // Two empty grids would compare as equal, so the base form must really have made elements.
    ASSERT_GT(base.getNoElms(), 0);
    // Comparing the texts as well as the grids shows that the same values reached the mesher, not
    // merely that its answers agreed.
    EXPECT_EQ(handed, baseHanded);
    EXPECT_FALSE(g.notEqual(base, 3, true));
  }
}

TEST(PreproStdGeom, InputFilesOfTheOutsideMeshers) {
  // The texts each route hands to its mesher; none is left where the run works.
  StdGeomCase run;
  GridFE g;
  // The text is in Triangle's poly format: four vertices, four segments that close the ring, no
  // holes and one region. The region line holds an inner point (1, 0.5) and the area limit 2 / 100
  // = 0.02, the box area over the requested number.
  const std::string poly =
      stdGeomMesh(g, "BOXT(triangle) d=2 [0,2]x[0,1]", "e=ElmT3n2D n=100").first;
  EXPECT_EQ(poly, "4 2 0 1\n1 2 0 21001\n2 2 1 21100\n3 0 1 20110\n4 0 0 20011\n4 1\n"
                  "1 2 1 21000\n2 1 4 20001\n3 4 3 20010\n4 3 2 20100\n0\n1\n1 1 0.5 0.02");
  // No triangle may exceed 0.02, so an area of 2 needs at least 2 / 0.02 = 100 of them. The mesher
  // is free to make more.
  EXPECT_GE(g.getNoElms(), 100);
  // Without an argument BOXT takes the GeomPack route, where both returned texts matter: the
  // region and the partition parameters.
  const auto [geom, part] = stdGeomMesh(g, "BOXT d=2 [0,2]x[0,1]", "e=ElmT3n2D n=100");
  // The corners run counter-clockwise from (2,0), as in the Triangle text. Only this stretch of
  // the region text is fixed, with the start of the next keyword to show that the list ends after
  // four corners.
  EXPECT_NE(geom.find(">distinct_boundary_coor = [\n2 0\n2 1\n0 1\n0 0\n>no_of_boundary_"),
            std::string::npos);
  EXPECT_EQ(part, ">no_of_space_dimensions = 2\n>relative_tolerance = 0.000000000001\n"
                  ">angle_spacing_parameter = 25.0\n>angle_tolerance = 10.0\n"
                  ">mesh_smoothness_parameter_kappa = 1.50\n>minimum_dividing_parameter = 0.7\n"
                  ">minimum_no_of_triangles = 10\n>requested_no_of_triangles = 100\n\n");
  // The vertices are given clockwise, so their signed area is -0.5, yet the limit must come out
  // positive: 0.5 / 50 = 0.01. The inner point is the mean of the vertices, (1/3, 1/3).
  EXPECT_EQ(
      lastLine(stdGeomMesh(g, "TRIANGLE(triangle) (0,0) (0,1) (1,0)", "e=ElmT3n2D n=50").first),
      "1 0.333333 0.333333 0.01");
  // The points of a disk: 97 of 100 at 360 degrees, 99 at 180, 100 at 270 and at 90.
  const struct { int degrees, vertices; } disks[] = {{360, 96}, {180, 100}, {270, 101}, {90, 101}};
  // The counts fit a whole number of steps per quadrant. From 99 steps, 360 degrees keeps 4 * 24 =
  // 96, 180 keeps 2 * 49 = 98, and 270 and 90 keep all 99. A full circle ends on its first point,
  // so it has 96 vertices; the others have one point more than steps, plus the centre: 100, 101
  // and 101.
  for (const auto& d : disks) {
    const std::string text =
        stdGeomMesh(g, ("DISK R=1 degrees=" + std::to_string(d.degrees)).c_str(),
                    "e=ElmT3n2D nel=2000 npts=100")
            .first;
    // The line break in the searched text ends the number. Without it, 96 would also be found at
    // the start of a longer number such as 960.
    EXPECT_NE(text.find(">no_of_boundary_vertices = " + std::to_string(d.vertices) + "\n"),
              std::string::npos)
        << d.degrees;
  }
  // Five points on the arc and the centre make six indicators, written four to a line, so this
  // also fixes where the list wraps.
  EXPECT_NE(stdGeomMesh(g, "DISK R=1 degrees=90", "e=ElmT3n2D nel=50 npts=5")
                .first.find(">boundary_indicator_list = [ \n 211 210 210 210\n211 201 ]\n"),
            std::string::npos);
  EXPECT_TRUE(qvtest::namesIn(run.dir.path).empty());
}

TEST(PreproStdGeom, DiskCountsAndAngles) {
  StdGeomCase run;
  // R = 1, 90 degrees and 41 points suggest 1018 elements.
  for (int requested : {200, 100, 20000}) {
    // Grid and capture are new in each round, so the number of reports belongs to one request
    // alone.
    GridFE g;
    ReportCapture cap;
    stdGeomMesh(g, "DISK R=1 degrees=90",
                ("e=ElmT3n2D nel=" + std::to_string(requested) + " npts=41").c_str());
    // The suggestion is 40 * 40 / (2 pi / 4) = 1018.6, cut to 1018, and the warning comes when it
    // is off the request by more than tenfold. For 200 it is about five times as large and nothing
    // is said; for 100 it is just over ten times, and for 20000 it is below a tenth.
    if (requested == 200) {
      EXPECT_TRUE(cap.empty());
    } else {
      ASSERT_EQ(cap.reports().size(), 1u) << requested;
      EXPECT_EQ(cap.last().text, "With 41 points along the outer curve of the disk, the\n"
                                 "suggested no of elements is 1018, whereas the given no of\n"
                                 "elements was " +
                                     std::to_string(requested) + ".");
    }
  }
  // An angle outside (0, 360] meshes the quarter disk; a wrong element name is replaced.
  for (const char* degrees : {"0", "400"}) {
    GridFE g;
    ReportCapture cap;
    stdGeomMesh(g, (std::string("DISK(triangle) R=1 degrees=") + degrees).c_str(),
                "e=ElmB4n2D nel=200 npts=41");
    // Exactly two reports are expected, the element first and the angle second. After the
    // fall-back to 90 degrees, 200 elements agree well enough with 41 points that no third warning
    // follows.
    ASSERT_EQ(cap.reports().size(), 2u) << degrees;
    EXPECT_EQ(cap.reports()[0].text,
              "The element \"ElmB4n2D\" was requested for DISK, but only ElmT3n2D is legal.");
    EXPECT_EQ(cap.reports()[1].text, "Specified degrees not in <0,360], degrees is set to 90");
    // The measure confirms that the replaced angle was really used: a quarter of the unit disk has
    // the area pi / 4, whatever was asked for.
    EXPECT_NEAR(stdGeomMeasure(g, degrees), M_PI / 4, 0.01);
  }
  // The box route checks the divisions of the angle and still meshes.
  GridFE g;
  ReportCapture cap;
  stdGeomMesh(g, "BOX_WITH_ELLIPTIC_HOLE a=1 b=0.5 c=2 d=2 degrees=90",
              "d=2 e=ElmB4n2D div=[8,5] grading=[1,1]");
  // The odd division is reported but kept. The grid checked below has 8 * 5 = 40 elements, so 5
  // was not rounded to an even number.
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Division in \"y\"-direction (5) must be even");
  EXPECT_EQ(g.getNoElms(), 40);
  // The Triangle route takes 135 degrees as 90.
  cap.clear();
  // The box route makes no grid for this same angle, while here it falls back to the quarter
  // shape. Only the last report is compared, and the area is the 7.5 - pi/8, about 7.1, of the 90
  // degree case.
  stdGeomMesh(g, "BOX_WITH_ELLIPTIC_HOLE(triangle) a=1 b=0.5 c=2 d=2 degrees=135",
              "d=2 e=ElmT3n2D nel=200 npts=20");
  EXPECT_EQ(cap.last().text, "Specified degrees not in <0,360], degrees is set to 90");
  EXPECT_NEAR(stdGeomMeasure(g, "135"), 7.5 - M_PI / 8, 0.01 * 7.1);
  // BOX ignores an argument with a warning.
  cap.clear();
  stdGeomMesh(g, "BOX(triangle) d=2 [0,1]x[0,1]", "d=2 e=ElmB4n2D div=[2,2]");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "The BOX geometry is generated by the PreproBox preprocessor\n"
                             "regardless of the argument triangle in BOX(triangle).");
  // The 2 x 2 divisions give four box elements, which shows that the argument did not send the
  // text to the triangle mesher.
  EXPECT_EQ(g.getNoElms(), 4);
}

TEST(PreproStdGeom, BoxHoleIndicator) {
  StdGeomCase run;
  for (int nsd : {2, 3}) {
    GridFE g;
    stdGeomMesh(g,
                nsd == 2 ? "BOX_WITH_BOX_HOLE d=2 [0,1]x[0,1] - [0.25,0.75]x[0.25,0.75]"
                         : "BOX_WITH_BOX_HOLE d=3 [0,1]x[0,1]x[0,1] - [0,0.5]x[0,0.5]x[0,0.5]",
                nsd == 2 ? "d=2 e=ElmB4n2D div=[4,4]" : "d=3 e=ElmB8n3D div=[2,2,2]");
    // The sides of the box come first, two for each direction, and the hole takes the next number:
    // 5 in the plane and 7 in space.
    const int hole = 2 * nsd + 1;
    // The loop below asks every node for this indicator, so it must exist before any node is
    // asked.
    ASSERT_EQ(g.getNoBoInds(), hole) << nsd;
    int marked = 0;
    for (int n = 1; n <= g.getNoNodes(); ++n)
      marked += g.boNode(n, hole) ? 1 : 0;
    // The nodes around a 2 x 2 hole, and the seven nodes the corner cube leaves.
    EXPECT_EQ(marked, nsd == 2 ? 8 : 7) << nsd;
  }
}

TEST(PreproStdGeom, EllipticHoleIndicators) {
  StdGeomCase run;
  GridFE g;
  stdGeomMesh(g, "BOX_WITH_ELLIPTIC_HOLE a=1 b=0.5 c=2 d=2 degrees=90",
              "d=2 e=ElmB4n2D div=[4,4] grading=[1,1]");
  ASSERT_EQ(g.getNoBoInds(), 5);
  // The test runs one way: a marked node must lie on its side, but a node on the side without its
  // mark is not noticed.
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    const double x = g.getCoor(n, 1), y = g.getCoor(n, 2);
    // These are separate tests and not a chain, because a corner node may carry two indicators and
    // must then satisfy both. The outer sides lie at a + c = 3 and b + d = 2.5.
    if (g.boNode(n, 1)) {
      EXPECT_NEAR(x, 3, 1e-12);
    }
    if (g.boNode(n, 2)) {
      EXPECT_NEAR(y, 2.5, 1e-12);
    }
    if (g.boNode(n, 3)) {
      EXPECT_NEAR(x, 0, 1e-12);
    }
    if (g.boNode(n, 4)) {
      EXPECT_NEAR(y, 0, 1e-12);
    }
    if (g.boNode(n, 5)) {
      // With a=1 and b=0.5 the ellipse x^2/a^2 + y^2/b^2 = 1 becomes x^2 + 4 y^2 = 1. The tight
      // tolerance requires nodes on the curve itself, not merely near it.
      EXPECT_NEAR(x * x + 4 * y * y, 1, 1e-12);
    }
  }
  // Below 90 degrees the exact angle does not enter.
  GridFE a, b;
  // The two texts differ in the angle alone, 45 against 10 degrees, and the grids must still be
  // equal.
  stdGeomMesh(a, "BOX_WITH_ELLIPTIC_HOLE a=1 b=0.5 c=2 d=2 degrees=45", "d=2 e=ElmB4n2D div=[4,4]");
  stdGeomMesh(b, "BOX_WITH_ELLIPTIC_HOLE a=1 b=0.5 c=2 d=2 degrees=10", "d=2 e=ElmB4n2D div=[4,4]");
  EXPECT_FALSE(a.notEqual(b, 3, true));
  // No exact area is compared here. The call is made for the checks inside the helper, that det J
  // is positive at every integration point.
  EXPECT_GT(stdGeomMeasure(a, "45"), 0);
}

TEST(PreproFactory, EveryPreprocessorByName) {
  Handle_Prepro_prm prm(Prepro_prm::construct());
  const char* names[] = {"PreproBox",     "PreproSupEl",   "PreproSupElSet", "PreproGeomPack",
                         "PreproStdGeom", "PreproLaplace", "PreproTriangle", "PreproGrummp2D"};
  // Seven names are listed; PreproSupEl is made by name all the same.
  EXPECT_EQ(prm->hier().size(), 7);
  EXPECT_EQ(Prepro_prm::registry().validation(),
            String("S/PreproBox/PreproSupElSet/PreproGeomPack/PreproStdGeom/PreproLaplace/"
                   "PreproTriangle/PreproGrummp2D/"));
  for (const char* n : names) {
    // create chooses the class by this name, so it has to be set before each call.
    prm->classname = n;
    Handle_Prepro p(prm->create());
    ASSERT_TRUE(p.ok()) << n;
    // Each preprocessor answers with its own class name, so this shows that the right class was
    // made and not just some object.
    EXPECT_STREQ(p->getInfo(), n);
  }
  // A standard shape from a grid answer; the elliptic generator cannot be named there.
  GridFE g;
  // The separator splits the answer into the preprocessor, the geometry and the partition. Two by
  // two elements with four nodes each share their nodes in a 3 x 3 pattern, hence 9.
  readOrMakeGrid(g, "P=PreproStdGeom | BOX d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[2,2]", '|');
  EXPECT_EQ(g.getNoNodes(), 9);
  ReportCapture cap;
  EXPECT_THROW(readOrMakeGrid(g, "P=PreproLaplace | none | none", '|'), QvException);
  EXPECT_EQ(cap.last().location, "readOrMakeGrid");
  // The refused answer leaves the grid of the earlier one in place, still with its nine nodes.
  EXPECT_EQ(g.getNoNodes(), 9);
}

TEST(PreproStdGeom, DisksThroughTriangleMeetTheirAreaLimits) {
  // The Triangle route asks for angles of 30 degrees (-q30) and the disk's area over nel as the
  // limit: every disk meshes, its triangles within the limit, the grid conforming and of the
  // sector's area. Reported: the warning about the points along the curve where the count they
  // suggest, (npts - 1)^2 / (2 pi f) for the fraction f of the full disk, is off nel tenfold.
  struct Disk {
    double R, degrees;
    // nel sets the area limit and is not an exact count; npts counts the points on the arc with
    // both ends.
    int nel, npts;
  };
  // Three radii, three angles and two point counts give 18 disks, and one more is added after the
  // loops.
  std::vector<Disk> disks;
  for (const double R : {1.0, 2.0, 5.0})
    for (const double degrees : {90.0, 180.0, 360.0})
      for (const int npts : {81, 161})
        disks.push_back({R, degrees, 50, npts});
  // This is the one disk without a warning: 1600 / pi is about 509, within tenfold of 800. The
  // others ask for 50 elements, while even 81 points on a full circle suggest about 1019.
  disks.push_back({2, 180, 800, 41});
  for (const Disk& d : disks) {
    const std::string what = "R=" + std::to_string(d.R) + " degrees=" + std::to_string(d.degrees) +
                             " nel=" + std::to_string(d.nel) + " npts=" + std::to_string(d.npts);
    SCOPED_TRACE(what);
    StdGeomCase run;
    GridFE g;
    ReportCapture cap;
    stdGeomMesh(
        g,
        ("DISK(triangle) R=" + std::to_string(d.R) + " degrees=" + std::to_string(d.degrees))
            .c_str(),
        ("e=ElmT3n2D nel=" + std::to_string(d.nel) + " npts=" + std::to_string(d.npts)).c_str());
    // Both numbers are computed here again from the description, independently of the
    // preprocessor. For R=2, 180 degrees and 800 elements the limit is 2 pi / 800, about 0.00785.
    const double f = d.degrees / 360, limit = f * M_PI * d.R * d.R / d.nel;
    const double suggested = (d.npts - 1.0) * (d.npts - 1.0) / (2 * M_PI * f);
    const bool warned = suggested > 10.0 * d.nel || suggested < 0.1 * d.nel;
    ASSERT_EQ(cap.reports().size(), warned ? 1u : 0u);
    if (warned) {
      EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
      EXPECT_EQ(cap.last().text.rfind("With " + std::to_string(d.npts) +
                                          " points along the outer curve of the disk",
                                      0),
                0u);
    }
    // The count follows from the limit, but narrowly. In the case with 800 elements, 40 chords of
    // 4.5 degrees lose about 0.1 percent of the sector, so the polygon holds about 799.2 limits
    // and needs at least 800 triangles.
    ASSERT_GE(g.getNoElms(), d.nel);
    double largest = 0;
    for (int e = 1; e <= g.getNoElms(); ++e) {
      // Gives coordinate k of local node j of the current element; it is made anew for each
      // element because it refers to e.
      const auto x = [&](int j, int k) { return g.getCoor(g.loc2glob(e, j), k); };
      // Half the cross product of the two edges from node 1 is the signed area: nodes (0,0),
      // (1,0), (0,1) give 0.5. A clockwise triangle would be negative and never the largest, so
      // its orientation is left to the measure helper.
      largest = std::max(largest, ((x(2, 1) - x(1, 1)) * (x(3, 2) - x(1, 2)) -
                                   (x(3, 1) - x(1, 1)) * (x(2, 2) - x(1, 2))) /
                                      2);
    }
    // The factor allows for rounding in the coordinates and in the limit, nothing more.
    EXPECT_LE(largest, limit * (1 + 1e-12));
    // The polygon of npts points on the arc has a little less than the sector's area.
    EXPECT_NEAR(stdGeomMeasure(g, what), f * M_PI * d.R * d.R, 0.01 * f * M_PI * d.R * d.R);
  }
}
