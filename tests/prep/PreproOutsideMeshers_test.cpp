// The Triangle and GRUMMP preprocessors: the exact argument vectors their programs get (recorded
// by fakes on PATH), the switches and names they refuse, failures and deferred runs that leave
// the grid alone, and whole runs through the stand-ins: conforming, positively oriented
// triangles covering the region, with the boundary indicators of the markers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "fem/GridFE.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/MesherRun.h"
#include "prep/PreproGrummp2D.h"
#include "prep/PreproTriangle.h"

namespace {

// PATH with dir in front while it lives.
class MesherPath {
public:
  // An unset PATH is kept as the empty string, since building a std::string from a null pointer is
  // undefined behaviour.
  explicit MesherPath(const std::string& dir)
      : old(std::getenv("PATH") ? std::getenv("PATH") : "") {
    // The folder goes in front, so a fake there hides an installed program of the same name, while
    // the rest of PATH stays reachable. setenv copies its value, so the temporary string may die
    // at the end of the statement.
    setenv("PATH", (dir + ":" + old).c_str(), 1);
  }
  ~MesherPath() { setenv("PATH", old.c_str(), 1); }

private:
  // The value from before this object changed PATH. Nested objects must end in reverse order of
  // their making, as scopes do, or an outer folder would be put back too late.
  std::string old;
};

// The argument recorder under the given program names in the scratch folder; its record is the
// file "args.txt" there (one line per call, words separated by tabs).
void mesherRecorders(const qvtest::ScratchDir& dir, std::initializer_list<const char*> names) {
  // All names link to one program, and the first word of each recorded line tells which name was
  // called. create_symlink throws if the name exists, so a name can be set up once per scratch
  // folder.
  for (const char* n : names)
    std::filesystem::create_symlink(std::string(QV_TEST_PROGS_DIR) + "/argrecorder", dir.file(n));
  // The variable is not reset when the test ends. A later test that reads its own "args.txt" has
  // to call this helper again to point the recorder at its folder.
  setenv("QV_ARGRECORD", dir.file("args.txt").c_str(), 1);
}

// A program of that name that exits with the status, naming the input file of its last word on
// standard error.
void mesherFailing(const qvtest::ScratchDir& dir, const char* name, int status) {
  // The shell loop runs over all arguments and leaves the last one in $last. Called as "triangle
  // -pqI /x/in", the script prints "triangle: /x/in.poly is not read", so both programs name their
  // input, whether or not switches come before it.
  qvtest::writeFile(dir.file(name), std::string("#!/bin/sh\nfor a; do last=$a; done\necho \"") +
                                        name + ": $last.poly is not read\" >&2\nexit " +
                                        std::to_string(status) + "\n");
  // A plainly written file has no execute permission, and without it the script could not be
  // started through PATH.
  chmod(dir.file(name).c_str(), 0755);
}

// The unit square with indicator 1 on y = 0, 2 on x = 1, 3 on y = 1, 4 on x = 0.
const char* squarePoly = "# the unit square\n4 2 0 1\n1 0 0 21001\n2 1 0 21100\n3 1 1 20110\n"
                         "4 0 1 20011\n4 1\n1 1 2 21000\n2 2 3 20100\n3 3 4 20010\n4 4 1 20001\n"
                         "0\n";

// Checks conformity and orientation of a triangle grid and returns its area.
double meshedArea(const GridFE& g) {
  // Keyed by directed edge, start node first. Two neighbours with the same orientation run along
  // their common edge in opposite directions: triangles 1-2-3 and 1-3-4 give (3,1) and (1,3). The
  // same pair twice therefore means overlapping or wrongly turned elements.
  std::map<std::pair<int, int>, int> edges;
  double area = 0;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const int a = g.loc2glob(e, 1), b = g.loc2glob(e, 2), c = g.loc2glob(e, 3);
    // Half the cross product of the two edge vectors from node a, positive for counter-clockwise
    // nodes: (0,0), (1,0), (0,1) gives (1*1 - 0*0)/2 = 0.5.
    const double s = ((g.getCoor(b, 1) - g.getCoor(a, 1)) * (g.getCoor(c, 2) - g.getCoor(a, 2)) -
                      (g.getCoor(c, 1) - g.getCoor(a, 1)) * (g.getCoor(b, 2) - g.getCoor(a, 2))) /
                     2;
    EXPECT_GT(s, 0) << e;
    area += s;
    for (int j = 1; j <= 3; ++j) {
      // j % 3 + 1 is the next local node in the cycle: 1 to 2, 2 to 3, 3 to 1.
      const int p = g.loc2glob(e, j), q = g.loc2glob(e, j % 3 + 1);
      EXPECT_EQ(edges.count({p, q}), 0u) << "edge " << p << "-" << q << " twice in one direction";
      edges[{p, q}] = e;
    }
  }
  // The checks above are EXPECT because gtest's ASSERT macros need a function returning void. The
  // sum is thus returned even after a failed check, and the caller compares it with the area of
  // the region.
  return area;
}

// The indicators of the square's sides on its boundary nodes, none inside.
void expectSquareIndicators(const GridFE& g) {
  // A failed ASSERT leaves this function only; the calling test goes on. The count is checked
  // first because the loop asks for indicators 1 to 4 at each node.
  ASSERT_EQ(g.getNoBoInds(), 4);
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    const double x = g.getCoor(n, 1), y = g.getCoor(n, 2);
    // Each comparison works both ways: a node on the side must carry the indicator, and a node off
    // it must not. A corner carries two, so (0,0) needs indicators 1 and 4, while an inner node
    // needs none.
    EXPECT_EQ(g.boNode(n, 1), std::fabs(y) < 1e-12) << n;
    EXPECT_EQ(g.boNode(n, 2), std::fabs(x - 1) < 1e-12) << n;
    EXPECT_EQ(g.boNode(n, 3), std::fabs(y - 1) < 1e-12) << n;
    EXPECT_EQ(g.boNode(n, 4), std::fabs(x) < 1e-12) << n;
  }
}

// The base name of the exchange files in the recorded triangle call "triangle SWITCHES BASE"
// (more lines may follow): "in" in a folder of the run's own in the system's temporary folder,
// checked to be gone.
std::string triangleExchangeBase(const std::string& recorded, const std::string& switches) {
  // Without a newline find gives npos, and substr then takes the whole text, so a single line
  // passed by the caller works as well as the full record.
  const std::string call = recorded.substr(0, recorded.find('\n'));
  const std::string start = "triangle\t" + switches + "\t";
  EXPECT_EQ(call.rfind(start, 0), 0u) << call;
  // substr throws when its start lies beyond the end. The size test turns a short or empty call
  // into an empty path, which fails the checks below with a readable message instead of an
  // exception.
  const std::filesystem::path base = call.size() > start.size() ? call.substr(start.size()) : "";
  EXPECT_EQ(base.filename(), "in") << call;
  EXPECT_EQ(base.parent_path().parent_path(), std::filesystem::temp_directory_path()) << call;
  EXPECT_EQ(base.parent_path().filename().string().rfind("qvtriangle.", 0), 0u) << call;
  // This holds only after generateMesh has returned, so the function must not be called while a
  // run is still using its folder.
  EXPECT_FALSE(std::filesystem::exists(base.parent_path())) << call;
  return base.string();
}

// A grid with three nodes, handed to runs that are expected to fail. Finding three nodes
// afterwards shows that generateMesh did not put another grid in its place; the coordinates are
// not set and play no part.
GridFE oneTriangle() {
  GridFE g;
  g.redim(2, 3, 1, 3, 0, 3, true);
  return g;
}

} // namespace

// The recorders write no mesh, so the run passes through both programs and ends at the missing
// grid file. That makes the commands and the handling of files testable without a mesher.
TEST(PreproTriangle, DefaultAnswersRunTheExactCommands) {
  // The scratch folder is also the working folder: the relative names below are found again under
  // dir.path. It has to exist before any file is written.
  qvtest::ScratchDir dir("qvtriangle");
  MesherPath path(dir.path.string());
  mesherRecorders(dir, {"triangle", "trimport"});
  qvtest::CommandLine commandLine({"qvtest_prep"});
  MenuSystem menu;
  menu.init("Test", "TEST");
  PreproTriangle p;
  p.define(menu, 1);
  p.scan(menu);
  EXPECT_EQ(p.geometryTriangle().filename, String("mytriangle"));
  EXPECT_EQ(p.partitionTriangle().options, String("-pqI"));
  qvtest::writeFile("mytriangle.poly", squarePoly);
  // An old result beside the input. If the run took it for its own output, the report about the
  // missing grid file would not come.
  qvtest::writeFile("mytriangle.grid", "stale");
  GridFE g = oneTriangle();
  ReportCapture cap;
  p.generateMesh(g);
  // The programs work on a copy of the input in a folder of the run's own, gone afterwards; the
  // files beside the input are not touched and none is added.
  const std::string base = triangleExchangeBase(qvtest::readFile("args.txt"), "-pqI");
  // Both programs get the same base name, because trimport works on the files of the preceding
  // triangle call. The switches go to triangle alone.
  EXPECT_EQ(qvtest::readFile("args.txt"), "triangle\t-pqI\t" + base + "\ntrimport\t" + base + "\n");
  EXPECT_EQ(qvtest::readFile("mytriangle.grid"), "stale");
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path))
    names.insert(e.path().filename().string());
  // Comparing the whole set catches any extra file. Apart from the input and the old grid, it
  // holds only what the test made itself: the two links and the record.
  EXPECT_EQ(names, (std::set<std::string>{"args.txt", "mytriangle.grid", "mytriangle.poly",
                                          "triangle", "trimport"}));
  // The fakes leave no grid file.
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "the mesher left no grid file " + base +
                                 ".grid; the grid is not "
                                 "changed");
  EXPECT_EQ(g.getNoNodes(), 3);
}

// "-q30a0.5" lacks both p and I. The first run reports each and appends them in that order, giving
// "-q30a0.5pI". The changed text stays in the partition object, so the second run finds nothing to
// add.
TEST(PreproTriangle, MissingSwitchesAreAddedOnce) {
  qvtest::ScratchDir dir("qvtriangle");
  MesherPath path(dir.path.string());
  mesherRecorders(dir, {"triangle", "trimport"});
  qvtest::writeFile(".tmp.DIDIVUTION.poly", squarePoly);
  PreproTriangle p;
  p.geometry().scan(Is("name=.tmp.DIDIVUTION"));
  p.partition().scan(Is("partition=-q30a0.5"));
  GridFE g = oneTriangle();
  ReportCapture cap;
  p.generateMesh(g);
  // Two reports for the added switches and a third for the grid file that the recorders do not
  // write.
  ASSERT_EQ(cap.reports().size(), 3u);
  EXPECT_EQ(cap.reports()[0].text, "You forgot to include the -p option to the triangle partition");
  EXPECT_EQ(cap.reports()[1].text, "You forgot to include the -I option to the triangle partition");
  EXPECT_EQ(p.partitionTriangle().options, String("-q30a0.5pI"));
  cap.clear();
  p.generateMesh(g);
  EXPECT_EQ(cap.reports().size(), 1u); // only the missing grid file
  const std::vector<std::string> calls = qvtest::lines(qvtest::readFile("args.txt"));
  // Two runs of two programs each: entries 0 and 2 are the triangle calls, 1 and 3 the trimport
  // calls. The base is taken anew for each run, since each has its own folder.
  ASSERT_EQ(calls.size(), 4u);
  for (int k = 0; k < 2; ++k) {
    const std::string base = triangleExchangeBase(calls[2 * k], "-q30a0.5pI");
    EXPECT_EQ(calls[2 * k + 1], "trimport\t" + base);
  }
}

TEST(PreproTriangle, RefusedNamesAndSwitchesRunNothing) {
  qvtest::ScratchDir dir("qvtriangle");
  MesherPath path(dir.path.string());
  mesherRecorders(dir, {"triangle", "trimport"});
  // (the names outside the case folder are refused where the mesher would run on the file
  // itself: deferred to the case's script)
  const struct {
    const char* geometry;
    const char* partition;
    // True when the case runs with nounix set to 1, where commands go to the script "CASE.unix"
    // instead of being started.
    bool deferred;
  } cases[] = {{"f=../outside", "p=-pqI", true},
               {"f=/etc/passwd", "p=-pqI", true},
               {"f=-rf", "p=-pqI", true},
               {"f=square", "p=-pqI;touch", false},
               {"f=square", "p=-pqI$(touch)", false},
               {"f=square", "p=-pqIa0.05a0.5", false}};
  for (const auto& c : cases) {
    // nounix and casename_orig are globals. The scope objects put them back after each pass, so
    // one case does not change the mode of the next or of later tests.
    qvtest::SetForScope<int> deferred(nounix, c.deferred ? 1 : 0);
    qvtest::SetForScope<String> name(casename_orig, String("CASE"));
    PreproTriangle p;
    p.geometry().scan(Is(c.geometry));
    p.partition().scan(Is(c.partition));
    GridFE g = oneTriangle();
    ReportCapture cap;
    p.generateMesh(g);
    // The switch texts contain both p and I, so no report about an added switch can come in, and
    // the one report is the refusal itself.
    ASSERT_EQ(cap.reports().size(), 1u) << c.geometry << " " << c.partition;
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    // Both traces are checked: the record for a program that was started, the script for one that
    // was deferred. The folder is shared by all cases, so a trace left by one would show in the
    // following ones too.
    EXPECT_FALSE(std::filesystem::exists("args.txt")) << c.geometry << " " << c.partition;
    EXPECT_FALSE(std::filesystem::exists("CASE.unix")) << c.geometry << " " << c.partition;
    EXPECT_EQ(g.getNoNodes(), 3);
  }
}

TEST(PreproTriangle, ASwitchTakesOneNumber) {
  ReportCapture cap;
  // What counts is a second number, not a repeated letter: "-pqaa0.1" has a twice but one number,
  // and in "-pq30Ia0.05" the two numbers belong to different switches.
  for (const char* kept : {"-q30pIa", "-pqIa0.05", "-pqaa0.1", "-pq30Ia0.05"})
    EXPECT_TRUE(mesher_run::checkSwitches(String(kept), "test")) << kept;
  EXPECT_TRUE(cap.empty());
  EXPECT_FALSE(mesher_run::checkSwitches(String("-pqIa0.05a0.5"), "test"));
  EXPECT_EQ(cap.last().text, "the mesher switches \"-pqIa0.05a0.5\" give the switch 'a' a number "
                             "twice. No mesh is made.");
}

TEST(PreproTriangle, ARegionNamedWhereItIsIsReadInPlace) {
  // A region in a folder beside the case's, named by its absolute name or through "..": the
  // stand-ins mesh a copy, and nothing is written beside the region nor in the case folder.
  qvtest::ScratchDir dir("qvtriangle");
  MesherPath path(QV_TOOLS_DIR);
  std::filesystem::create_directories("regions");
  std::filesystem::create_directories("case");
  qvtest::writeFile("regions/square.poly", squarePoly);
  std::filesystem::current_path("case");
  for (const std::string& name :
       {(dir.path / "regions" / "square").string(), std::string("../regions/square")}) {
    SCOPED_TRACE(name);
    PreproTriangle p;
    p.geometry().scan(Is(("filename=" + name).c_str()));
    p.partition().scan(Is("partition=-pq30Ia0.01"));
    GridFE g;
    ReportCapture cap;
    p.generateMesh(g);
    // gtest evaluates the streamed message only when the check fails, so last() is not asked of an
    // empty capture.
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    // The switch a0.01 limits each triangle to area 0.01, and the square has area 1, so at least 1
    // / 0.01 = 100 triangles are needed.
    ASSERT_GE(g.getNoElms(), 100);
    EXPECT_NEAR(meshedArea(g), 1.0, 1e-12);
    expectSquareIndicators(g);
    // The distance between the iterators is the number of entries in the folder: one, the region
    // file itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path / "regions"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(qvtest::readFile(dir.path / "regions" / "square.poly"), squarePoly);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path / "case"));
  }
  std::filesystem::current_path(dir.path);
}

// The geometry and partition texts are read whole: a key and its '=', one word, and after the
// options only the element type the grid collector reads; the key itself is free.
TEST(PreproTriangle, TextsAreReadWhole) {
  const struct {
    const char* text;
    bool partition;
    const char* report; // null: taken
  } cases[] = {
      {"filename=sq", false, nullptr},
      {"fillename=sq", false, nullptr},
      {"partition= -pqIa0.05 e=ElmT3n2D", true, nullptr},
      {"partition=-pqIa0.05", true, nullptr},
      {"filename=sq junk", false,
       "the Triangle geometry \"filename=sq junk\": \"junk\" follows the file name, where the "
       "text ends; it is not used"},
      {"filename sq", false,
       "the Triangle geometry \"filename sq\": expected '=' after \"filename\" (the key), found "
       "\"sq\"; it is not used"},
      {"partition=-pqIa0.05 e=ElmT3n2D junk", true,
       "the Triangle partition \"partition=-pqIa0.05 e=ElmT3n2D junk\": \"junk\" follows the "
       "options, where the text ends; it is not used"},
      {"partition=-pqIa0.05 x=3", true,
       "the Triangle partition \"partition=-pqIa0.05 x=3\": \"x=\" follows the options, where "
       "only the element type e= may stand; it is not used"},
      {"partition=-pqIa0.05 -Y", true,
       "the Triangle partition \"partition=-pqIa0.05 -Y\": expected the element type key e= (a "
       "word and '='), found \"-Y\"; it is not used"},
      {"e=ElmT3n2D", true,
       "the Triangle partition \"e=ElmT3n2D\": the options are missing: only the element type "
       "e= stands there; it is not used"},
      {"e=ElmT3n2D E=ElmB4n2D", true,
       "the Triangle partition \"e=ElmT3n2D E=ElmB4n2D\": \"E=\" is given twice (the element "
       "type e=); it is not used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PreproTriangle p;
    // Both parts get a valid text before the capture is made, so the count of reports below
    // concerns only the text under test.
    p.geometry().scan(Is("filename=before"));
    p.partition().scan(Is("partition=-before"));
    ReportCapture cap;
    if (c.partition)
      p.partition().scan(Is(c.text));
    else
      p.geometry().scan(Is(c.text));
    // A text with no expected report must be taken silently. "fillename=sq" belongs here because
    // the word before '=' is not compared with a fixed key.
    if (!c.report) {
      EXPECT_TRUE(cap.empty());
      continue;
    }
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, c.report);
  }
  // The element type before or after the options, its key in either case.
  for (const char* text : {"PARTITION=-pqIa0.05 E=ElmT3n2D", "e=ElmT3n2D partition=-pqIa0.05",
                           "Elm_tp=ElmT3n2D commands=-pqIa0.05"}) {
    SCOPED_TRACE(text);
    ReportCapture cap;
    PartitionTriangle t;
    t.scan(Is(text));
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    EXPECT_EQ(t.options, String("-pqIa0.05"));
  }
}

// One pass per program. When trimport is the failing one, triangle is a recorder that lets the run
// go on, so the failure comes in the second step. A fresh scratch folder per pass keeps the names
// free for new links.
TEST(PreproTriangle, FailedProgramsLeaveTheGrid) {
  for (const char* failing : {"triangle", "trimport"}) {
    qvtest::ScratchDir dir("qvtriangle");
    MesherPath path(dir.path.string());
    // Only the other program becomes a link; the name of the failing one must stay free for the
    // script written next.
    mesherRecorders(dir, {std::string(failing) == "triangle" ? "trimport" : "triangle"});
    mesherFailing(dir, failing, 1);
    qvtest::writeFile("square.poly", squarePoly);
    PreproTriangle p;
    p.geometry().scan(Is("f=square"));
    p.partition().scan(Is("p=-pqI"));
    GridFE g = oneTriangle();
    ReportCapture cap;
    // What the program says names the user's file, not the copy in the run's own folder.
    s_e.rebind(String(""));
    p.generateMesh(g);
    // The text is copied out before s_e is bound to std::cerr again, because that rebinding ends
    // the capture.
    const std::string said = s_e.getString().c_str();
    s_e.rebind(std::cerr);
    // The script prints its last argument, which is the base of the copy, ending in "in". Reading
    // "square.poly" here shows that the output was translated back to the user's name before it
    // was passed on.
    EXPECT_EQ(said, std::string(failing) + ": square.poly is not read\n");
    ASSERT_EQ(cap.reports().size(), 1u) << failing;
    // The message repeats the words of the call: switches and name for triangle, the name alone
    // for trimport. The status 1 is the one given to mesherFailing.
    EXPECT_EQ(cap.last().text, std::string("'") + failing + "' " +
                                   (std::string(failing) == "triangle" ? "'-pqI' " : "") +
                                   "'square' failed (exit status 1); the grid is not changed");
    EXPECT_EQ(g.getNoNodes(), 3);
  }
}

// No input file is written in this test: deferring puts the commands in the script without needing
// the region to be there. The commands name the user's file, not a copy.
TEST(PreproTriangle, DeferredCommandsGoToTheScript) {
  qvtest::ScratchDir dir("qvtriangle");
  MesherPath path(dir.path.string());
  mesherRecorders(dir, {"triangle", "trimport"});
  qvtest::SetForScope<int> deferred(nounix, 1);
  qvtest::SetForScope<String> name(casename_orig, String("CASE"));
  PreproTriangle p;
  p.geometry().scan(Is("f=my'poly"));
  p.partition().scan(Is("p=-pqI"));
  GridFE g = oneTriangle();
  ReportCapture cap;
  p.generateMesh(g);
  // Within single quotes the shell has no escape for a single quote. So my'poly becomes 'my', then
  // \' outside the quotes, then 'poly', which the shell joins to one word again.
  EXPECT_EQ(qvtest::readFile("CASE.unix"),
            "'triangle' '-pqI' 'my'\\''poly' > .triangle.tmp\n\n'trimport' 'my'\\''poly'\n\n");
  EXPECT_FALSE(std::filesystem::exists("args.txt"));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(g.getNoNodes(), 3);
}

TEST(PreproTriangle, StandInsMeshTheSquare) {
  qvtest::ScratchDir dir("qvtriangle");
  MesherPath path(QV_TOOLS_DIR);
  qvtest::writeFile("square.poly", squarePoly);
  PreproTriangle p;
  p.geometry().scan(Is("filename=square"));
  p.partition().scan(Is("partition=-pq30Ia0.01"));
  GridFE g;
  p.generateMesh(g);
  ASSERT_GE(g.getNoElms(), 100);
  EXPECT_EQ(g.getElmType(1), String("ElmT3n2D"));
  EXPECT_NEAR(meshedArea(g), 1.0, 1e-12);
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const int a = g.loc2glob(e, 1), b = g.loc2glob(e, 2), c = g.loc2glob(e, 3);
    // Twice the signed area, halved, against the limit of the switch a0.01 with a margin for
    // rounding. The absolute value leaves the orientation to meshedArea.
    EXPECT_LE(std::fabs((g.getCoor(b, 1) - g.getCoor(a, 1)) * (g.getCoor(c, 2) - g.getCoor(a, 2)) -
                        (g.getCoor(c, 1) - g.getCoor(a, 1)) * (g.getCoor(b, 2) - g.getCoor(a, 2))) /
                  2,
              0.01 + 1e-12);
  }
  expectSquareIndicators(g);
  // The grid file was made in the run's own folder; nothing of it may stay beside the input.
  EXPECT_FALSE(std::filesystem::exists("square.grid"));
  EXPECT_TRUE(std::filesystem::exists("square.poly"));
}

TEST(PreproGrummp2D, DefaultAnswers) {
  qvtest::ScratchDir dir("qvgrummp");
  MesherPath path(dir.path.string());
  mesherRecorders(dir, {"gmp_tri.exe"});
  qvtest::CommandLine commandLine({"qvtest_prep"});
  MenuSystem menu;
  menu.init("Test", "TEST");
  PreproGrummp2D p;
  p.define(menu, 1);
  p.scan(menu);
  const GeometryGrummp2D& g = p.geometryGrummp2d();
  const PartitionGrummp2D& q = p.partitionGrummp2d();
  EXPECT_EQ(g.basename, String("scram"));
  EXPECT_EQ(g.polyfile, String("scram.poly"));
  EXPECT_EQ(g.meshfile, String("scram.mesh"));
  EXPECT_EQ(g.gridfile, String("scram.grid"));
  // The default options are kept as text and also split into quality, scale and generate, which
  // the next checks read.
  EXPECT_EQ(q.options, String(" -q 2 -s 1.0 -g 1"));
  EXPECT_EQ(q.quality, 2);
  EXPECT_EQ(q.scale, 1.0f);
  EXPECT_TRUE(q.generate);
  EXPECT_EQ(qvtest::printed(p),
            "\nPreproGrummp2D:\n\nGeometryGrummp2D:\n  number of dimensions = 2 \n  basename for "
            "files   = scram \n \nPartitionGrummp2D:\n  number of dimensions = 2 \n  cell quality "
            "measure = 2 \n  scale length factor  = 1 \n  generating new mesh\n\n");
  qvtest::writeFile("scram.poly", squarePoly);
  GridFE grid = oneTriangle();
  ReportCapture cap;
  p.generateMesh(grid);
  // The mesher gets a copy of the input in a folder of the run's own.
  const std::string args = qvtest::readFile("args.txt");
  const std::string folder = (std::filesystem::temp_directory_path() / "qvgrummp.").string();
  // The name of the run's folder has a part that differs between runs. So the start of the record
  // is compared up to that part, and the rest from "/in" onwards.
  EXPECT_EQ(args.rfind("gmp_tri.exe\t-i\t" + folder, 0), 0u) << args;
  EXPECT_EQ(args.substr(args.find("/in\t")), "/in\t-q\t2\t-s\t1.000000e+00\t-g\t1\n");
  // The command kept for display names the user's "scram", although the program was given the
  // copy. The scale 1.0 is written in exponent form in both.
  EXPECT_EQ(p.lastCommand(), String("gmp_tri.exe -i scram  -q 2  -s 1.000000e+00  -g 1"));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "the mesher left no grid file scram.grid; the grid is not changed");
  EXPECT_EQ(grid.getNoNodes(), 3);
}

TEST(PreproGrummp2D, DescriptionTexts) {
  PreproGrummp2D p;
  // An ending ".poly" is taken off the base name, so the other file names can be built from it:
  // "mymesh" leads to "mymesh.mesh" below.
  p.geometry().scan(Is("d=2 basename=mymesh.poly"));
  EXPECT_EQ(p.geometryGrummp2d().basename, String("mymesh"));
  // The scale is truncated to a whole number (printed by %d); options not given keep their
  // values.
  for (const auto& [given, whole] :
       {std::pair<const char*, float>{"2.5", 2.0f}, {"-3.9", -3.0f}, {"7", 7.0f}}) {
    // Truncation goes towards zero, so 2.5 gives 2 and -3.9 gives -3, not -4.
    p.partition().scan(Is((std::string("d=2 options= -s ") + given).c_str()));
    EXPECT_EQ(p.partitionGrummp2d().scale, whole) << given;
  }
  p.partition().scan(Is("d=2 options= -s 2.5"));
  // No text so far has given -q, so this is still the value the object started with.
  EXPECT_EQ(p.partitionGrummp2d().quality, 2);
  EXPECT_NE(qvtest::printed(p.partitionGrummp2d()).find("  scale length factor  = 2 \n"),
            std::string::npos);
  // Reading stops at the end of the line, and "next line" does not reach the options. The scale 2
  // comes from the scan before, since this text has no -s.
  p.partition().scan(Is("d=2 options= -q 4 -g 0\nnext line"));
  EXPECT_EQ(p.partitionGrummp2d().options, String(" -q 4 -g 0"));
  EXPECT_EQ(p.partitionGrummp2d().scale, 2.0f);
  EXPECT_EQ(p.partitionGrummp2d().quality, 4);
  EXPECT_FALSE(p.partitionGrummp2d().generate);
  // Refinement without the mesh file: no run.
  qvtest::ScratchDir dir("qvgrummp");
  GridFE g = oneTriangle();
  ReportCapture cap;
  // The last partition text had -g 0, which asks for refinement of an existing mesh. The scratch
  // folder is empty, so the run stops at the missing "mymesh.mesh".
  p.generateMesh(g);
  EXPECT_EQ(cap.last().text, "Cannot find mesh file 'mymesh.mesh' for refinment.");
  EXPECT_EQ(g.getNoNodes(), 3);
  // A three-dimensional geometry.
  qvtest::CommandLine commandLine({"qvtest_prep"});
  MenuSystem menu;
  menu.init("Test", "TEST");
  PreproGrummp2D q;
  q.define(menu, 1);
  // The answer is set after define, which creates the menu item, and before scan, which reads it.
  menu.set("gmp geom", "d=3 basename=x");
  cap.clear();
  q.scan(menu);
  // The wrong dimension is reported twice, first for the dimension itself and then by the scan of
  // the whole preprocessor, after which the object is not ok.
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].text, "space dimensions must be 2");
  EXPECT_EQ(cap.reports()[1].location, "PreproGrummp2D:: scan");
  EXPECT_EQ(cap.reports()[1].text, "invalid dimensions input to PreproGrummp2D");
  EXPECT_FALSE(q.ok());
}

TEST(PreproGrummp2D, TextsAreReadWhole) {
  const struct {
    const char* geometry;
    const char* partition;
    const char* refusal; // nullptr: both texts are read
  } cases[] = {
      {"d=2 basefilename=sq", "d=2 options= -q 2 -s 1.0 -g 1 e=ElmT3n2D", nullptr},
      {"d = 2 basefilename = sq.poly", "d=2 options=-q 3 -s 1 -g 0", nullptr},
      {"d=2O basefilename=sq", "d=2 options= -q 2",
       "the geometry text \"d=2O basefilename=sq\": "
       "the dimension d is \"2O\", not a whole number; the names are not changed"},
      {"d=2 basefilename=sq junk", "d=2 options= -q 2",
       "the geometry text \"d=2 basefilename=sq junk\": \"junk\" follows the base name, where "
       "the text ends; the names are not changed"},
      {"basefilename=sq d=2", "D=2 OPTIONS= -q 2 -s 1.0 -g 1 E=ElmT3n2D", nullptr},
      {"BASENAME=sq.poly D=2", "d=2 options=-s 1.0 -q 2 -g 1", nullptr},
      {"d=2 d=3", "d=2 options= -q 2",
       "the geometry text \"d=2 d=3\": \"d=\" is given twice (the dimension d=); the names are "
       "not changed"},
      {"d=2 D=3", "d=2 options= -q 2",
       "the geometry text \"d=2 D=3\": \"D=\" is given twice (the dimension d=); the names are "
       "not changed"},
      {"d=2 basefilename=sq", "d=2 options= -q 2 -s 2O -g 1",
       "the options \"-q 2 -s 2O -g 1\": the number after -s is \"2O\", not a number; the "
       "partition is not changed"},
      {"d=2 basefilename=sq", "d=2 options= -q 2 -s 1,0 -g 1",
       "the options \"-q 2 -s 1,0 -g 1\": expected an option -q, -s or -g, or a key=word pair "
       "(a word and '='), found \",0 -g 1\"; the partition is not changed"},
      {"d=2 basefilename=sq", "d=2 options= -q 2x -s 1.0",
       "the options \"-q 2x -s 1.0\": the number after -q is \"2x\", not a whole number; the "
       "partition is not changed"},
      {"d=2 basefilename=sq", "d=2 options= -q 2 -s 1.0 -s 3",
       "the options \"-q 2 -s 1.0 -s 3\": the option -s is given twice; the partition is not "
       "changed"},
      {"d=2 basefilename=sq", "d=2 options= -x 2",
       "the options \"-x 2\": \"-x\" is no option -q, -s or -g; the partition is not changed"},
      {"d=2 basefilename=sq", "d=2 d=2 -q 2",
       "the partition text \"d=2 d=2 -q 2\": \"d=\" is given twice (the dimension d=); the "
       "partition is not changed"},
      {"d=2 basefilename=sq", "dim=2 dim=2 -q 2",
       "the partition text \"dim=2 dim=2 -q 2\": \"dim=\" is given twice (the dimension d=); "
       "the partition is not changed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.geometry) + " | " + c.partition);
    PreproGrummp2D p;
    // Starting values that no accepted text in the table gives: those set quality 2 or 3. A
    // quality of 5 afterwards therefore means that the text was not taken.
    p.partition().scan(Is("d=2 options= -q 5 -s 4 -g 0"));
    ReportCapture cap;
    p.geometry().scan(Is(c.geometry));
    p.partition().scan(Is(c.partition));
    if (!c.refusal) {
      EXPECT_TRUE(cap.empty()) << cap.last().text;
      EXPECT_EQ(p.geometryGrummp2d().basename, String("sq"));
      EXPECT_NE(p.partitionGrummp2d().quality, 5);
      continue;
    }
    // In each refused case only one of the two texts is faulty, so a single report is expected and
    // its beginning tells which part refused.
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, c.refusal);
    // A refused geometry names no files; a refused partition keeps every option it had.
    if (std::string(c.refusal).rfind("the geometry", 0) == 0) {
      EXPECT_EQ(p.geometryGrummp2d().polyfile, String(""));
      continue;
    }
    // A refusal takes back the whole text. In "-q 2 -s 2O -g 1" the first option is valid, yet the
    // quality stays 5 and not 2.
    EXPECT_EQ(p.partitionGrummp2d().quality, 5);
    EXPECT_EQ(p.partitionGrummp2d().scale, 4.0f);
    EXPECT_FALSE(p.partitionGrummp2d().generate);
  }
}

TEST(PreproGrummp2D, StandInGeneratesAndRefines) {
  qvtest::ScratchDir dir("qvgrummp");
  MesherPath path(QV_TOOLS_DIR);
  qvtest::writeFile("square.poly", squarePoly);
  PreproGrummp2D p;
  p.geometry().scan(Is("d=2 basename=square"));
  p.partition().scan(Is("d=2 options= -q 2 -s 1 -g 1"));
  GridFE g;
  p.generateMesh(g);
  ASSERT_GE(g.getNoElms(), 4);
  EXPECT_NEAR(meshedArea(g), 1.0, 1e-12);
  expectSquareIndicators(g);
  // A grid file of that name is the user's: neither read nor replaced nor removed.
  qvtest::writeFile("square.grid", "the user's grid file");
  // The grid still holds the first mesh here. An area of 1 again shows that the new mesh replaces
  // it and is not added to it.
  p.generateMesh(g);
  EXPECT_NEAR(meshedArea(g), 1.0, 1e-12);
  EXPECT_EQ(qvtest::readFile("square.grid"), "the user's grid file");
  std::filesystem::remove("square.grid");
  // Refinement of a two-triangle mesh: eight triangles, the midpoints on the sides marked.
  qvtest::writeFile("square.mesh", "4 2 0 1\n1 0 0 21001\n2 1 0 21100\n3 1 1 20110\n4 0 1 20011\n"
                                   "2 3 0\n1 1 2 3\n2 1 3 4\n");
  // Only -g is given, so quality and scale stay as set above, and the same object now refines
  // "square.mesh" instead of meshing "square.poly".
  p.partition().scan(Is("d=2 options= -g 0"));
  p.generateMesh(g);
  // Each of the 2 triangles is split into 4, giving 8. The nodes are the 4 corners plus one
  // midpoint for each of the 5 edges, four sides and the diagonal, giving 9.
  ASSERT_EQ(g.getNoElms(), 8);
  ASSERT_EQ(g.getNoNodes(), 9);
  EXPECT_NEAR(meshedArea(g), 1.0, 1e-12);
  expectSquareIndicators(g);
  // Only the two input files are left, so refinement too keeps its working files out of the user's
  // folder.
  EXPECT_EQ(qvtest::namesIn(dir.path), (std::vector<std::string>{"square.mesh", "square.poly"}));
}
