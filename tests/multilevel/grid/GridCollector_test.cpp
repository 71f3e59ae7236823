// The grid collector: levels of simplex or box grids from a preprocessor command or a grid
// file, uniform refinement level by level, the subdomains of the unit box with their
// indicators, the summary and the consistency test, and the reports of what cannot be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GridTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ReportCapture.h"
#include "la/LaTestUtil.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/grid/FieldCollector.h"
#include "multilevel/grid/GridCollector.h"
#include "multilevel/grid/MLGridFEAdB.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"
#include "multilevel/hidden/CollectorText.h"
#include "prep/PreproBox.h"

namespace {

const char* boxCommand = "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[4,4] grading=[1,1]";

// A collector scanned from a menu with the given answers, in the mode given.
struct Collected {
  latest::FakeCommandLine line;
  MenuSystem menu;
  Handle_GridCollector gc{new GridCollector};
  Collected(MLTYPE mode, std::vector<std::pair<const char*, std::string>> answers,
            bool coarse = false) {
    GridCollector::setMLType(mode);
    menu.init("Test", "TEST");
    GridCollector::defineStatic(menu, 1);
    for (auto& a : answers)
      menu.set(a.first, a.second.c_str());
    gc->useCoarseGrid(coarse);
    gc->scan(menu);
  }
  ~Collected() { GridCollector::setMLType(NESTED_LEVELS); }
};

// The extent of a grid along axis d.
std::pair<double, double> extent(const GridFE& g, int d) {
  double lo = 1e300, hi = -1e300;
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    lo = std::min(lo, g.getCoor(n, d));
    hi = std::max(hi, g.getCoor(n, d));
  }
  return {lo, hi};
}

} // namespace

TEST(GridCollector, DefaultCommandGivesLinkedTriangleLevels) {
  Collected c(NESTED_LEVELS, {{"no of grid levels", "3"}});
  GridCollector& gc = *c.gc;
  ASSERT_EQ(gc.getNoOfSpaces(), 3);
  EXPECT_FALSE(gc.boxElements());
  const int elements[] = {32, 128, 512};
  for (int i = 1; i <= 3; ++i) {
    MLGridFEAdT* g = gc.getGrid(i).cast2MLGridFEAdT();
    ASSERT_NE(g, nullptr) << i;
    EXPECT_EQ(g->getNoElms(), elements[i - 1]);
    EXPECT_EQ(g->getGridLevelNo(), i);
    EXPECT_EQ(&g->getStartGrid(), &gc.getGrid(1));
  }
  EXPECT_EQ(gc.getGrid(3).cast2MLGridFEAdT()->getParentGrid(), &gc.getGrid(2));
  EXPECT_TRUE(gc.ok());
}

TEST(GridCollector, LevelModeChoosesTheLevelClassByElementType) {
  // Grid files of both kinds and commands of both kinds.
  qvtest::ScratchDir dir;
  for (const char* type : {"ElmB4n2D", "ElmT3n2D"}) {
    PreproBox p;
    p.geometry().scan(Is("d=2 [0,1]x[0,1]"));
    p.partition().scan(Is(aform("d=2 e=%s div=[2,2] grading=[1,1]", type)));
    GridFE g;
    p.generateMesh(g);
    Os file(aform("%s.grid", type), NEWFILE);
    g.print(file);
  }
  struct Case {
    std::string gridfile;
    bool box;
  };
  const Case cases[] = {
      {"ElmB4n2D.grid", true},
      {"ElmT3n2D.grid", false},
      {boxCommand, true},
      {"P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[4] grading=[1]", false},
  };
  for (const Case& k : cases) {
    Collected c(NESTED_LEVELS, {{"gridfile", k.gridfile}, {"no of grid levels", "2"}});
    GridCollector& gc = *c.gc;
    EXPECT_EQ(gc.boxElements(), k.box) << k.gridfile;
    for (int i = 1; i <= 2; ++i) {
      GridFE& g = gc.getGrid(i);
      EXPECT_EQ(g.cast2MLGridFEAdB() != nullptr, k.box) << k.gridfile << " " << i;
      EXPECT_EQ(g.cast2MLGridFEAdT() != nullptr, !k.box) << k.gridfile << " " << i;
    }
    EXPECT_GT(gc.getGrid(2).getNoElms(), gc.getGrid(1).getNoElms()) << k.gridfile;
  }
}

// The element type is the value of the key word e= (or another key that starts with e, in either
// case), not what follows the first letter e of the partition text: a GeomPack partition holds
// numbers such as 1e-6 and words such as angedg before it.
TEST(GridCollector, TheElementTypeIsTheValueOfItsKeyWord) {
  const struct {
    const char* partition;
    const char* type;
  } cases[] = {
      {"d=2 e=ElmB4n2D div=[4,4]", "ElmB4n2D"},
      {"d=1 elm_tp=ElmB2n1D div=[3]", "ElmB2n1D"},
      {" d=2 element_type = ElmB4n2D  div=[2,2]", "ElmB4n2D"},
      {">nsd = 2 >tolin = 1e-6 >angspc = 30 >angtol = 20 >kappa = 0.5 >dmin = 0.5 >Nmin = 5 "
       ">nTriD = 200 e=ElmT3n2D",
       "ElmT3n2D"},
      {">nsd = 3 >tolin = 1.0E-6 >angedg = 20 >ntetd = 400 >e=ElmT4n3D", "ElmT4n3D"},
      {"D=2 E=ElmT3n2D DIV=[32,16]", "ElmT3n2D"},
      {">NSD = 3 >TOLIN = 1.0E-6 >ANGEDG = 20 >NTETD = 400 >ELM_TP=ElmT4n3D", "ElmT4n3D"},
  };
  for (const auto& c : cases) {
    ReportCapture cap;
    String type;
    EXPECT_TRUE(
        collector::elmTypeOfCommand(aform("P=PreproGeomPack | g | %s", c.partition), type, "test"))
        << c.partition;
    EXPECT_EQ(type, String(c.type)) << c.partition;
    EXPECT_TRUE(cap.empty()) << c.partition;
  }
  // No key word: the e of a number and of a word do not count.
  ReportCapture cap;
  String type;
  EXPECT_FALSE(collector::elmTypeOfCommand("P=PreproGeomPack | g | >tolin = 1e-6 >angedg = 20",
                                           type, "test"));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "No element type (e=...) in the partition part \" >tolin = 1e-6 "
                             ">angedg = 20\" of the command");
}

// A GeomPack triangulation of the unit square, its partition text the mesher's own example with
// the element type after it, gives triangle levels (each level four times the triangles of the
// one before).
TEST(GridCollector, TriangleLevelsFromAGeomPackCommand) {
  qvtest::ScratchDir dir;
  qvtest::ToolsOnPath tools;
  const std::string command =
      "P=PreproGeomPack | >rgname = square >nsd = 2 >casetype = 1 >nvc = 4 >ncur = 1 >nvbc = [ 4 "
      "] >bound_coor_distinct = [ 0 0  1 0  1 1  0 1 ] >nbound = 4 >bnames = [ s1 s2 s3 s4 ] "
      ">bind = [ 21001 21100 20110 20011 ] | >nsd = 2 >tolin = 1e-6 >angspc = 30 >angtol = 20 "
      ">kappa = 0.5 >dmin = 0.5 >Nmin = 5 >nTriD = 200 e=ElmT3n2D";
  ReportCapture cap;
  Collected c(NESTED_LEVELS, {{"gridfile", command}, {"no of grid levels", "2"}});
  GridCollector& gc = *c.gc;
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 0u) << cap.last().text;
  ASSERT_EQ(gc.getNoOfSpaces(), 2);
  EXPECT_FALSE(gc.boxElements());
  ASSERT_NE(gc.getGrid(1).cast2MLGridFEAdT(), nullptr);
  ASSERT_NE(gc.getGrid(2).cast2MLGridFEAdT(), nullptr);
  EXPECT_EQ(gc.getGrid(1).getElmType(1), String("ElmT3n2D"));
  EXPECT_GT(gc.getGrid(1).getNoElms(), 0);
  EXPECT_EQ(gc.getGrid(2).getNoElms(), 4 * gc.getGrid(1).getNoElms());
  EXPECT_TRUE(gc.ok());
}

// The GeomPack answers of the user's guide, as written there: each region text it shows (the
// indented ">" lines before the answer, the same text as the file of cases/ where it names one)
// in the file the answer names, meshed by the answer, gives the nodes and elements the guide
// states after the answer.
TEST(GridCollector, TheGuidesGeomPackAnswersMeshAsWritten) {
  const std::string top = std::string(QV_TEST_DATA_DIR) + "/..";
  std::vector<std::string> lines;
  {
    std::istringstream in(qvtest::readFile(top + "/docs/myovolt.md"));
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
  }
  const std::string prefix = "    set gridfile = ";
  const std::regex counts(R"(No of nodes: (\d+), no of (\w+) elements: (\d+))");
  std::set<int> dimensions;
  for (size_t at = 0; at < lines.size(); ++at) {
    if (lines[at].rfind(prefix + "P=PreproGeomPack | FILE=", 0) != 0)
      continue;
    const std::string answer = lines[at].substr(prefix.size());
    SCOPED_TRACE(answer);
    const size_t from = answer.find("FILE=") + 5;
    const std::string name = answer.substr(from, answer.find(' ', from) - from);
    // The region: the last block of indented ">" lines before the answer.
    size_t end = at;
    while (end > 0 && lines[end - 1].rfind("    >", 0) != 0)
      --end;
    size_t begin = end;
    while (begin > 0 && lines[begin - 1].rfind("    >", 0) == 0)
      --begin;
    ASSERT_LT(begin, end) << "no region text before the answer";
    std::string region;
    for (size_t k = begin; k < end; ++k)
      region += lines[k].substr(4) + "\n";
    const std::string shipped = top + "/cases/" + name;
    if (std::filesystem::exists(shipped)) {
      EXPECT_EQ(qvtest::readFile(shipped), region) << shipped;
    }
    // The counts stated after the answer (a stated line may break across lines of the guide).
    std::string after;
    for (size_t k = at + 1; k < lines.size() && k < at + 6; ++k)
      after += lines[k] + " ";
    after = std::regex_replace(after, std::regex(R"(\s+)"), " ");
    std::smatch stated;
    ASSERT_TRUE(std::regex_search(after, stated, counts)) << after;
    qvtest::ScratchDir dir;
    qvtest::ToolsOnPath tools;
    qvtest::writeFile(name, region);
    ReportCapture cap;
    Collected c(NESTED_LEVELS, {{"gridfile", answer}, {"no of grid levels", "1"}});
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    ASSERT_EQ(c.gc->getNoOfSpaces(), 1);
    const GridFE& g = c.gc->getGrid(1);
    EXPECT_EQ(g.getNoNodes(), std::stoi(stated[1].str()));
    EXPECT_EQ(g.getElmType(1), String(stated[2].str().c_str()));
    EXPECT_EQ(g.getNoElms(), std::stoi(stated[3].str()));
    dimensions.insert(g.getNoSpaceDim());
  }
  // The guide's frame in two dimensions and its box in three.
  EXPECT_EQ(dimensions, (std::set<int>{2, 3}));
}

TEST(GridCollector, TetrahedraFromABoxCommand) {
  // The box preprocessor splits the eight boxes of its lattice into six tetrahedra each; every
  // level bisects each tetrahedron twice. The tetrahedra of every level fill the cube.
  Collected c(NESTED_LEVELS,
              {{"gridfile", "P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmT4n3D div=[2,2,2] "
                            "grading=[1,1,1]"},
               {"refinement", "[2,2,2]"},
               {"no of grid levels", "3"}});
  GridCollector& gc = *c.gc;
  ASSERT_EQ(gc.getNoOfSpaces(), 3);
  EXPECT_FALSE(gc.boxElements());
  for (int i = 1; i <= 3; ++i) {
    GridFE& g = gc.getGrid(i);
    ASSERT_NE(g.cast2MLGridFEAdT(), nullptr) << i;
    EXPECT_EQ(g.getElmType(1), String("ElmT4n3D"));
    EXPECT_EQ(g.getNoElms(), 48 << (2 * (i - 1))) << i;
    double volume = 0;
    for (int e = 1; e <= g.getNoElms(); ++e) {
      double a[3][3];
      for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d)
          a[k][d] = g.getCoor(g.loc2glob(e, k + 2), d + 1) - g.getCoor(g.loc2glob(e, 1), d + 1);
      const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
      EXPECT_GT(std::fabs(det), 1e-12) << i << " " << e;
      volume += std::fabs(det) / 6;
    }
    EXPECT_NEAR(volume, 1.0, 1e-12) << i;
  }
  EXPECT_TRUE(gc.ok());
}

TEST(GridCollector, BoxLevelsAreCutByTheFirstRefinementNumber) {
  struct Case {
    const char* refinement;
    int children;
  };
  for (const Case& k : {Case{"[2,2]", 4}, Case{"[3,2]", 9}}) {
    Collected c(
        NESTED_LEVELS,
        {{"gridfile", boxCommand}, {"no of grid levels", "3"}, {"refinement", k.refinement}});
    GridCollector& gc = *c.gc;
    ASSERT_TRUE(gc.boxElements());
    int nel = 16;
    for (int i = 1; i <= 3; ++i) {
      MLGridFEAdB* g = gc.getGrid(i).cast2MLGridFEAdB();
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(g->getNoElms(), nel) << k.refinement << " " << i;
      EXPECT_EQ(g->getNoConstraints(), 0);
      EXPECT_EQ(g->getGridLevelNo(), i);
      // Level 1 keeps the first generation; every level finds it.
      EXPECT_EQ(&g->getStartGrid(), &gc.getGrid(1));
      nel *= k.children;
    }
    const int side = k.children == 4 ? 16 : 36;
    EXPECT_EQ(gc.getGrid(3).getNoNodes(), (side + 1) * (side + 1));
  }
}

namespace {

using LatticePoint = std::array<long, 3>;

// Node n of g as a point of the lattice of spacing 1/D.
LatticePoint latticePoint(const GridFE& g, int n, int D) {
  LatticePoint p{};
  for (int d = 0; d < 3; ++d)
    p[static_cast<size_t>(d)] = std::lround(g.getCoor(n, d + 1) * D);
  return p;
}

// The nodes of g as lattice points with the indicators each carries, sorted.
std::vector<std::pair<LatticePoint, std::vector<int>>> nodesOf(const GridFE& g, int D) {
  std::vector<std::pair<LatticePoint, std::vector<int>>> v;
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    std::vector<int> on;
    for (int i = 1; i <= g.getNoBoInds(); ++i)
      if (g.boNode(n, i))
        on.push_back(i);
    v.emplace_back(latticePoint(g, n, D), on);
  }
  std::sort(v.begin(), v.end());
  return v;
}

// The elements of g, each as the sorted lattice points of its nodes, sorted.
std::vector<std::vector<LatticePoint>> elementsOf(const GridFE& g, int D) {
  std::vector<std::vector<LatticePoint>> v;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    std::vector<LatticePoint> points;
    for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
      points.push_back(latticePoint(g, g.loc2glob(e, i), D));
    std::sort(points.begin(), points.end());
    v.push_back(points);
  }
  std::sort(v.begin(), v.end());
  return v;
}

} // namespace

// Prism levels of the unit cube: each level is the box of its divisions split into prisms by
// the box preprocessor itself, node for node (place and indicators) and prism for prism, with
// no node twice, none hanging, and every prism turned as the preprocessor turns it (its first
// four nodes span a positive volume).
TEST(GridCollector, PrismLevelsAreTheRefinedBoxSplitIntoPrisms) {
  struct Case {
    int coarse; // divisions of the first level
    int refinement;
    int levels;
  };
  for (const Case& k : {Case{4, 2, 2}, Case{2, 2, 3}, Case{2, 3, 2}}) {
    const std::string what =
        aform("%d divisions, refinement %d, %d levels", k.coarse, k.refinement, k.levels).c_str();
    const char* prisms = "P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmBT6n3D div=[%d,%d,%d] "
                         "grading=[1,1,1]";
    Collected c(
        NESTED_LEVELS,
        {{"gridfile", aform(prisms, k.coarse, k.coarse, k.coarse).c_str()},
         {"refinement", aform("[%d,%d,%d]", k.refinement, k.refinement, k.refinement).c_str()},
         {"no of grid levels", aform("%d", k.levels).c_str()}});
    GridCollector& gc = *c.gc;
    ASSERT_EQ(gc.getNoOfSpaces(), k.levels) << what;
    ASSERT_TRUE(gc.ok()) << what;
    int D = k.coarse;
    for (int i = 1; i <= k.levels; ++i, D *= k.refinement) {
      const GridFE& g = gc.getGrid(i);
      const GridFE box =
          qvtest::boxGrid("d=3 [0,1]x[0,1]x[0,1]",
                          aform("d=3 e=ElmBT6n3D div=[%d,%d,%d] grading=[1,1,1]", D, D, D).c_str());
      ASSERT_EQ(g.getNoNodes(), (D + 1) * (D + 1) * (D + 1)) << what << ", level " << i;
      ASSERT_EQ(g.getNoElms(), 2 * D * D * D) << what << ", level " << i;
      EXPECT_EQ(g.getElmType(1), String("ElmBT6n3D"));
      EXPECT_EQ(g.getNoConstraints(), 0) << what << ", level " << i;
      const auto nodes = nodesOf(g, D);
      EXPECT_TRUE(std::adjacent_find(nodes.begin(), nodes.end(),
                                     [](auto& a, auto& b) { return a.first == b.first; }) ==
                  nodes.end())
          << what << ", level " << i;
      EXPECT_TRUE(nodes == nodesOf(box, D)) << what << ", level " << i;
      EXPECT_TRUE(elementsOf(g, D) == elementsOf(box, D)) << what << ", level " << i;
      for (int e = 1; e <= g.getNoElms(); ++e)
        ASSERT_GT(simplexcheck::volume6(g, e), 0.5 / (D * D * D))
            << what << ", level " << i << ": " << e;
    }
  }
}

TEST(GridCollector, ABoxLevelOfTheDefaultCaseStandsAlone) {
  Collected c(NESTED_LEVELS, {{"gridfile", boxCommand}});
  GridCollector& gc = *c.gc;
  ASSERT_EQ(gc.getNoOfSpaces(), 1);
  GridFE& g = gc.getGrid(1);
  EXPECT_EQ(g.getNoNodes(), 25);
  EXPECT_EQ(g.getElmType(1), String("ElmB4n2D"));
  EXPECT_EQ(&g.getStartGrid(), &g);
}

TEST(GridCollector, SubdomainsOfTheUnitBox) {
  for (bool coarse : {false, true}) {
    Collected c(SUBDOMAINS, {}, coarse);
    GridCollector& gc = *c.gc;
    const int first = coarse ? 2 : 1;
    ASSERT_EQ(gc.getNoOfSpaces(), coarse ? 6 : 5);
    // Subdomain m (from 0) at (m mod 2, m div 2), 4 x 4 elements of 1/7.
    for (int m = 0; m < 4; ++m) {
      const GridFE& g = gc.getGrid(first + m);
      EXPECT_EQ(g.getNoElms(), 16);
      const int j1 = m % 2, j2 = m / 2;
      EXPECT_NEAR(extent(g, 1).first, 3.0 * j1 / 7, 1e-5) << m;
      EXPECT_NEAR(extent(g, 1).second, (3.0 * j1 + 4) / 7, 1e-5) << m;
      EXPECT_NEAR(extent(g, 2).first, 3.0 * j2 / 7, 1e-5) << m;
      EXPECT_EQ(g.getNoBoInds(), 2);
      EXPECT_EQ(g.getBoIndName(1), String("global"));
      EXPECT_EQ(g.getBoIndName(2), String("inner"));
    }
    // Subdomain 1: the sides x=0 and y=0 are global, x=4/7 and y=4/7 inner.
    const GridFE& s1 = gc.getGrid(first);
    for (int n = 1; n <= s1.getNoNodes(); ++n) {
      const double x = s1.getCoor(n, 1), y = s1.getCoor(n, 2);
      EXPECT_EQ(s1.boNode(n, 1), x < 1e-9 || y < 1e-9) << x << " " << y;
      EXPECT_EQ(s1.boNode(n, 2), x > 4.0 / 7 - 1e-6 || y > 4.0 / 7 - 1e-6) << x << " " << y;
    }
    const GridFE& global = gc.getGrid(gc.getNoOfSpaces());
    EXPECT_EQ(global.getNoElms(), 49);
    for (int n = 1; n <= global.getNoNodes(); ++n)
      EXPECT_FALSE(global.boNode(n, 2));
    if (coarse) {
      const GridFE& g = gc.getGrid(1);
      EXPECT_EQ(g.getNoElms(), 16);
      EXPECT_EQ(g.getNoBoInds(), 4);
      EXPECT_NEAR(extent(g, 1).second, 1.0, 1e-12);
    }
    EXPECT_NE(qvtest::printed(gc, 1).find("Overlap: 1\n"), std::string::npos);
  }
}

TEST(GridCollector, SubdomainTexts) {
  using namespace collector;
  EXPECT_EQ(subdomainIndicators({2, 2}, {0, 0}, false),
            String("nb=2 names= global inner 1=(3 4 ), 2=(1 2 )"));
  EXPECT_EQ(subdomainIndicators({2, 2}, {0, 0}, true),
            String("nb=2 names= global inner 1=(1 3 2 4 ), 2=()"));
  EXPECT_EQ(subdomainGeometry({2, 1}, {10, 10}, 2, {1, 0}, false),
            String("d=2 [0.444444,1]x[0,1]"));
  EXPECT_EQ(boxPartition({7, 7}, "ElmB4n2D"),
            String("d=2 elm_tp=ElmB4n2D div=[7,7] grading=[1,1]"));
}

TEST(GridCollector, AnswersThatCannotBeRead) {
  using namespace collector;
  struct Case {
    const char* text;
    int d;
    bool fill;
    bool ok;
    std::vector<int> values;
    int most = 0; // numbers the list may hold (0: d)
  };
  const Case cases[] = {
      {"[2,3]", 2, false, true, {2, 3}},
      {" [ 4 , 5 ,6]", 3, false, true, {4, 5, 6}},
      {"[2]", 3, true, true, {2, 2, 2}},
      {"[2]", 2, false, false, {}},
      {"2,2", 2, false, false, {}},
      {"[2,x]", 2, false, false, {}},
      {"[0,2]", 2, false, false, {}},
      {"[99999999999999,2]", 2, false, false, {}},
      // more numbers than the list may hold; up to most they are the item's own
      {"[2,3,4]", 2, false, false, {}},
      {"[2,3 , 4]", 2, true, true, {2, 3}, 3},
      {"[2,3,4,5]", 2, true, false, {}, 3},
      // a number followed by anything but ',' or ']', or a list followed by more, is refused
      // (it was read in part: "[4junk,4]" refined as [4,4])
      {"[2x,2]", 2, false, false, {}},
      {"[4junk,4]", 2, false, false, {}},
      {"[2.5,2]", 2, false, false, {}},
      {"[2,2] 7", 2, false, false, {}},
      {"[2,2", 2, false, false, {}},
      {"[2 2]", 2, true, false, {}, 3},
      {" [2 , 2 ] ", 2, false, true, {2, 2}},
      {"[3 ]", 3, true, true, {3, 3, 3}, 3},
  };
  for (const Case& c : cases) {
    ReportCapture cap;
    std::vector<int> v;
    EXPECT_EQ(readIntList(c.text, c.d, 1, 1000, v, "test", "item", c.fill, c.most), c.ok) << c.text;
    EXPECT_EQ(cap.count(ReportCapture::ERROR), c.ok ? 0u : 1u) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.values) << c.text;
    }
  }
  // One whole number, read whole; a number beyond int is out of range, named by its digits.
  const struct {
    const char* text;
    int value;          // when read
    const char* report; // else
  } single[] = {
      {" 16 ", 16, nullptr},
      {"+5", 5, nullptr},
      {"16x", 0, "The answer \"16x\" of \"item\" is not an integer"},
      {"2.5", 0, "The answer \"2.5\" of \"item\" is not an integer"},
      {"1 2", 0, "The answer \"1 2\" of \"item\" is not an integer"},
      {"", 0, "The answer \"\" of \"item\" is not an integer"},
      {"0", 0, "The answer 0 of \"item\" is not in [1,1000]"},
      {"99999999999", 0, "The answer 99999999999 of \"item\" is not in [1,1000]"},
  };
  for (const auto& c : single) {
    SCOPED_TRACE(c.text);
    ReportCapture cap;
    int v = 0;
    EXPECT_EQ(readInt(c.text, 1, 1000, v, "test", "item"), c.report == nullptr);
    if (c.report) {
      ASSERT_EQ(cap.reports().size(), 1u);
      EXPECT_EQ(cap.last().text, c.report);
    } else {
      EXPECT_TRUE(cap.empty());
      EXPECT_EQ(v, c.value);
    }
  }
  {
    // a number outside int is refused even where the item takes every int
    ReportCapture cap;
    int v = 0;
    EXPECT_FALSE(readInt("99999999999", 1, INT_MAX, v, "test", "item"));
    EXPECT_EQ(cap.last().text, "The answer 99999999999 of \"item\" is not in [1,2147483647]");
  }
  {
    ReportCapture cap;
    std::vector<int> v;
    EXPECT_FALSE(readIntList("[99999999999,2]", 2, 1, 1000, v, "test", "item", false));
    EXPECT_EQ(cap.last().text,
              "Number 1 of the answer \"[99999999999,2]\" of \"item\" is 99999999999, not in "
              "[1,1000]");
  }
  String type;
  ReportCapture cap;
  EXPECT_TRUE(elmTypeOfCommand(boxCommand, type, "test"));
  EXPECT_EQ(type, String("ElmB4n2D"));
  EXPECT_TRUE(elmTypeOfCommand("P=PreproBox|d=1 [0,1]|d=1 elm_tp=ElmB2n1D div=[3]", type, "t"));
  EXPECT_EQ(type, String("ElmB2n1D"));
  EXPECT_TRUE(cap.empty());
  // A command without its second '|' is reported and builds nothing.
  Collected c(NESTED_LEVELS, {{"gridfile", "P=PreproBox | d=2 [0,1]x[0,1] d=2 e=ElmB4n2D"},
                              {"no of grid levels", "2"}});
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_NE(cap.last().text.find("a '|' is missing"), std::string::npos);
  EXPECT_FALSE(c.gc->ok());
  EXPECT_EQ(cap.last().text, "The GridFE comp no 1 is not ok");
}

TEST(GridCollector, ReportsWhatItCannotBuild) {
  ReportCapture cap;
  GridCollector empty;
  EXPECT_FALSE(empty.ok());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "The GridCollector is completely empty. ");
  EXPECT_EQ(cap.last().location, "GridCollector:: ok, GridCollector description=\"\"");
  empty.setNoOfSpaces(1);
  empty.makeRefinedGrid();
  EXPECT_EQ(cap.last().text, "The coarse grid is not attached, use attachCoarseGrid");
  // A coarse grid of the wrong class: one cast report, and the refinement stops there.
  GridCollector gc;
  gc.setNoOfSpaces(3);
  PreproBox p;
  p.geometry().scan(Is("d=2 [0,1]x[0,1]"));
  p.partition().scan(Is("d=2 e=ElmT3n2D div=[2,2] grading=[1,1]"));
  Handle_GridFE g(new GridFE);
  p.generateMesh(*g);
  gc.attachCoarseGrid(*g);
  cap.clear();
  gc.makeRefinedGrid();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_NE(cap.last().text.find("cannot cast reference of type GridFE to MLGridFEAdT"),
            std::string::npos);
  EXPECT_FALSE(gc.ok());
  EXPECT_EQ(cap.last().text, "The GridFE comp no 2 is not ok");
  EXPECT_NE(qvtest::printed(gc, 1).find("Grid: 3:\t no grid\n"), std::string::npos);
}

// A level beyond the elements a grid may have is refused before any level is refined, naming the
// levels that would fit and the answers that change it: only the coarse grid is made, and the
// hierarchy is not usable (the run stops). Twelve levels of the slab case's grid stop at once,
// where the levels up to the eighth (1.7e7 elements) were made first. The first rows meet a
// bound the test lowers with small grids, the finest level the first beyond it, so that a
// hierarchy made before its refusal is seen in a moment; the rows stop at the first that made a
// level (under the system's bound, making them would take minutes).
TEST(GridCollector, ALevelBeyondTheElementBoundStopsTheHierarchy) {
  struct Row {
    const char* grid;
    const char* levels;
    const char* refinement;
    long long coarseNodes;
    const char* refusal;
    double bound = 0; // the elements a grid may have, set here (0: the system's own)
  };
  const Row rows[] = {
      // (six tetrahedra make at least 6 * 4^4 = 1536 elements on level 5, 384 on level 4)
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmT4n3D div=[1,1,1] grading=[1,1,1]", "5",
       "[2,2,2]", 8,
       "Level 5 of 5 would have at least 1536 elements, more than the 1000 a grid level may "
       "have: the grid hierarchy is not made and the run stops (ask for at most 4 grid levels, "
       "a smaller refinement or a coarser grid: the answers \"no of grid levels\", "
       "\"refinement\" and \"gridfile\")",
       1000},
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[2,2] grading=[1,1]", "5", "[2,2]", 9,
       "Level 5 of 5 would have 2048 elements, more than the 1000 a grid level may have: the "
       "grid hierarchy is not made and the run stops (ask for at most 4 grid levels, a smaller "
       "refinement or a coarser grid: the answers \"no of grid levels\", \"refinement\" and "
       "\"gridfile\")",
       1000},
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[2,2] grading=[1,1]", "3", "[4,4]", 9,
       "Level 3 of 3 would have 1024 elements, more than the 1000 a grid level may have: the "
       "grid hierarchy is not made and the run stops (ask for at most 2 grid levels, a smaller "
       "refinement or a coarser grid: the answers \"no of grid levels\", \"refinement\" and "
       "\"gridfile\")",
       1000},
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[50,50] grading=[1,1]", "3", "[100,100]",
       51 * 51,
       "Level 2 of 3 would have 2.5e+07 elements, more than the 2e+07 a grid level may have: the "
       "grid hierarchy is not made and the run stops (ask for at most 1 grid level, a smaller "
       "refinement or a coarser grid: the answers \"no of grid levels\", \"refinement\" and "
       "\"gridfile\")"},
      {"P=PreproBox | d=2 [0,40]x[0,20] | d=2 e=ElmT3n2D div=[32,16] grading=[1,1]", "12", "[2,2]",
       33 * 17,
       "Level 9 of 12 would have 6.71089e+07 elements, more than the 2e+07 a grid level may have: "
       "the grid hierarchy is not made and the run stops (ask for at most 8 grid levels, a "
       "smaller refinement or a coarser grid: the answers \"no of grid levels\", \"refinement\" "
       "and \"gridfile\")"},
      // (a tetrahedron makes four children or more)
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmT4n3D div=[10,10,10] grading=[1,1,1]", "30",
       "[2,2,2]", 11 * 11 * 11,
       "Level 7 of 30 would have at least 2.4576e+07 elements, more than the 2e+07 a grid level "
       "may have: the grid hierarchy is not made and the run stops (ask for at most 6 grid "
       "levels, a smaller refinement or a coarser grid: the answers \"no of grid levels\", "
       "\"refinement\" and \"gridfile\")"},
      // The docs' cube: its seventh level is the first over the bound (its sixth, 1.06e7, is not).
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmT4n3D div=[12,12,12] grading=[1,1,1]", "7",
       "[2,2,2]", 13 * 13 * 13,
       "Level 7 of 7 would have at least 4.24673e+07 elements, more than the 2e+07 a grid level "
       "may have: the grid hierarchy is not made and the run stops (ask for at most 6 grid "
       "levels, a smaller refinement or a coarser grid: the answers \"no of grid levels\", "
       "\"refinement\" and \"gridfile\")"},
      // Quadratic boxes make (r/2)^2 children: 2500 elements make 6.25e6 on level 2 (fits) and
      // 1.5625e10 on level 3.
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB9n2D div=[100,100] grading=[1,1]", "3",
       "[100,100]", 101 * 101,
       "Level 3 of 3 would have 1.5625e+10 elements, more than the 2e+07 a grid level may have: "
       "the grid hierarchy is not made and the run stops (ask for at most 2 grid levels, a "
       "smaller refinement or a coarser grid: the answers \"no of grid levels\", \"refinement\" "
       "and \"gridfile\")"},
      // The finest level is the first over the bound.
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[50,50] grading=[1,1]", "3", "[10,10]",
       51 * 51,
       "Level 3 of 3 would have 2.5e+07 elements, more than the 2e+07 a grid level may have: the "
       "grid hierarchy is not made and the run stops (ask for at most 2 grid levels, a smaller "
       "refinement or a coarser grid: the answers \"no of grid levels\", \"refinement\" and "
       "\"gridfile\")"},
  };
  for (const Row& row : rows) {
    qvtest::SetForScope<double> bound(GridCollector::max_elements,
                                      row.bound > 0 ? row.bound : GridCollector::max_elements);
    ReportCapture cap;
    Collected c(NESTED_LEVELS, {{"gridfile", row.grid},
                                {"no of grid levels", row.levels},
                                {"refinement", row.refinement}});
    ASSERT_EQ(c.gc->levelsMade(), 1) << row.grid;
    ASSERT_EQ(cap.reports().size(), 1u) << row.grid;
    EXPECT_EQ(cap.last().location, "GridCollector::makeRefinedGrid");
    EXPECT_EQ(cap.last().text, row.refusal);
    EXPECT_EQ(c.gc->nodesOf(1), row.coarseNodes) << row.grid;
    EXPECT_FALSE(c.gc->ok());
    EXPECT_EQ(cap.last().text, "The GridFE comp no 2 is not ok");
  }
}

// The elements of every level, known before it is made, are those it has when made: line
// elements, triangles, boxes and prisms cut by 2 and 3, linear and quadratic, in 1-D to 3-D; of
// tetrahedra, whose children are known only once a level is marked, no more than it has (so the
// check before the first level refuses only what a level made would exceed), and on the docs'
// cube just what it has. That cube's sixth level stays under the bound.
TEST(GridCollector, TheElementsOfEveryLevelAreKnownBeforeItIsMade) {
  struct Row {
    const char* grid;
    const char* levels;
    const char* refinement;
  };
  const Row rows[] = {
      {"P=PreproBox | d=1 [0,1] | d=1 e=ElmB2n1D div=[3] grading=[1]", "4", "[2]"},
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[3,2] grading=[1,1]", "3", "[2,2]"},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmT4n3D div=[2,1,1] grading=[1,1,1]", "3",
       "[2,2,2]"},
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[3,2] grading=[1,1]", "3", "[3,3]"},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmB8n3D div=[2,1,1] grading=[1,1,1]", "3",
       "[2,2,2]"},
      {"P=PreproBox | d=1 [0,1] | d=1 e=ElmB3n1D div=[4] grading=[1]", "3", "[2]"},
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT6n2D div=[4,2] grading=[1,1]", "3", "[2,2]"},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmB8n3D div=[2,1,1] grading=[1,1,1]", "2",
       "[3,3,3]"},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmBT6n3D div=[2,1,1] grading=[1,1,1]", "3",
       "[2,2,2]"},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmBT6n3D div=[1,1,1] grading=[1,1,1]", "2",
       "[3,3,3]"},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmT4n3D div=[12,12,12] grading=[1,1,1]", "2",
       "[2,2,2]"},
      // Quadratic boxes: the refinement counts the intervals between nodes, (r/2)^d children.
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB9n2D div=[4,2] grading=[1,1]", "3", "[4,4]"},
      {"P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmB9n2D div=[2,2] grading=[1,1]", "2", "[6,6]"},
      {"P=PreproBox | d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmB27n3D div=[2,2,2] grading=[1,1,1]", "3",
       "[4,4,4]"},
      // A box line element: two children a level under [2].
      {"P=PreproBox | d=1 [0,1] | d=1 e=ElmTensorProd1 div=[3] grading=[1]", "3", "[2]"},
  };
  for (const Row& row : rows) {
    ReportCapture cap;
    Collected c(NESTED_LEVELS, {{"gridfile", row.grid},
                                {"no of grid levels", row.levels},
                                {"refinement", row.refinement}});
    ASSERT_TRUE(cap.reports().empty()) << row.grid << ": " << cap.last().text;
    const int levels = std::atoi(row.levels);
    ASSERT_EQ(c.gc->levelsMade(), levels) << row.grid;
    const bool tetrahedra = std::string(row.grid).find("ElmT4n3D") != std::string::npos;
    const bool cube = std::string(row.grid).find("div=[12,12,12]") != std::string::npos;
    for (int i = 1; i <= levels; ++i) {
      const double made = c.gc->getGrid(i).getNoElms();
      if (tetrahedra && !cube)
        EXPECT_LE(c.gc->elementsOfLevel(i), made) << row.grid << " " << i;
      else
        EXPECT_EQ(c.gc->elementsOfLevel(i), made) << row.grid << " " << i;
    }
    if (cube) {
      EXPECT_EQ(c.gc->getGrid(2).getNoElms(), 4 * c.gc->getGrid(1).getNoElms());
      EXPECT_EQ(c.gc->elementsOfLevel(6), 10368.0 * 4 * 4 * 4 * 4 * 4);
      EXPECT_LT(c.gc->elementsOfLevel(6), 2e7);
    }
  }
}

// A refinement that does not cut quadratic boxes (2: one element of the reference box; 3 or 5:
// not a whole number of elements) is refused before any level is made, naming the refinement
// they need; linear boxes and prisms take every refinement above 1.
TEST(GridCollector, ARefinementQuadraticBoxesCannotTakeIsRefusedWithTheOneTheyNeed) {
  struct Row {
    const char *grid, *refinement, *type, *asked, *needed;
  };
  const Row rows[] = {
      {"d=2 [0,1]x[0,1] | d=2 e=ElmB9n2D div=[4,4] grading=[1,1]", "[2,2]", "ElmB9n2D", "[2,2]",
       "[4,4]"},
      {"d=2 [0,1]x[0,1] | d=2 e=ElmB9n2D div=[4,4] grading=[1,1]", "[3,3]", "ElmB9n2D", "[3,3]",
       "[4,4]"},
      {"d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmB27n3D div=[2,2,2] grading=[1,1,1]", "[5]", "ElmB27n3D",
       "[5,5,5]", "[4,4,4]"},
  };
  for (const Row& row : rows) {
    ReportCapture cap;
    Collected c(NESTED_LEVELS, {{"gridfile", std::string("P=PreproBox | ") + row.grid},
                                {"no of grid levels", "2"},
                                {"refinement", row.refinement}});
    ASSERT_EQ(cap.reports().size(), 1u) << row.refinement;
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "GridCollector::scan");
    EXPECT_EQ(cap.last().text,
              aform("the refinement %s cannot refine the elements %s of the grid: with 3 nodes "
                    "along each direction an element is cut into refinement/2 elements a "
                    "direction, so the refinement must be a multiple of 2 and at least 4 (\"set "
                    "refinement = %s\" cuts each into two a direction); the answers "
                    "\"refinement\" and \"gridfile\"",
                    row.asked, row.type, row.needed)
                  .c_str());
    EXPECT_EQ(c.gc->levelsMade(), 1);
  }
  // One level uses no refinement; linear boxes and prisms are cut by 2.
  ReportCapture cap;
  Collected one(NESTED_LEVELS, {{"gridfile", std::string("P=PreproBox | ") + rows[0].grid},
                                {"refinement", "[2,2]"}});
  EXPECT_EQ(one.gc->levelsMade(), 1);
  for (const char* grid : {"d=2 [0,1]x[0,1] | d=2 e=ElmB4n2D div=[2,2] grading=[1,1]",
                           "d=3 [0,1]x[0,1]x[0,1] | d=3 e=ElmBT6n3D div=[1,1,1] grading=[1,1,1]"}) {
    Collected c(NESTED_LEVELS, {{"gridfile", std::string("P=PreproBox | ") + grid},
                                {"no of grid levels", "2"},
                                {"refinement", "[2,2,2]"}});
    EXPECT_EQ(c.gc->levelsMade(), 2) << grid;
  }
  EXPECT_TRUE(cap.empty()) << cap.last().text;
}

// Decompositions whose global divisions do not fit an int are refused before anything is
// converted or built.
TEST(GridCollector, SubdomainSizesBeyondTheBoundsAreRefused) {
  struct Case {
    const char *partition, *subdomain;
  };
  for (const Case& k : {Case{"[4096,1]", "[1000000,1]"}, Case{"[100,100]", "[1000000,1000000]"},
                        Case{"[3000,2]", "[1000000,1]"}}) {
    ReportCapture cap;
    Collected c(SUBDOMAINS, {{"partition", k.partition},
                             {"subdomain", k.subdomain},
                             {"overlap", "0"},
                             {"no of space dimensions", "2"}});
    ASSERT_EQ(cap.reports().size(), 1u) << k.partition;
    EXPECT_NE(cap.last().text.find(": too many"), std::string::npos) << cap.last().text;
    EXPECT_EQ(c.gc->getNoOfSpaces(), 0) << k.partition;
  }
}

TEST(FieldCollector, OneCollectionPerSpace) {
  struct Case {
    std::vector<const char*> types;
    bool iso;
  };
  const Case cases[] = {{{"ElmB4n2D"}, true}, {{"ElmB4n2D", "ElmB4gn1bn2D"}, false}};
  for (const Case& k : cases) {
    FieldCollector::setNumberOfFields(static_cast<int>(k.types.size()));
    Collected c(NESTED_LEVELS, {{"gridfile", boxCommand}, {"no of grid levels", "3"}});
    FieldCollector::defineStatic(c.menu, 1);
    for (size_t j = 0; j < k.types.size(); ++j)
      c.menu.set(aform("element in field %d", int(j + 1)), k.types[j]);
    FieldCollector fc(*c.gc);
    fc.scan(c.menu);
    EXPECT_EQ(fc.isIsoparametric(), k.iso);
    ASSERT_EQ(fc.getNoOfSpaces(), 3);
    EXPECT_TRUE(fc.ok());
    for (int i = 1; i <= 3; ++i) {
      FieldsFE& f = fc.getFields(i);
      ASSERT_EQ(f.getNoFields(), static_cast<int>(k.types.size()));
      EXPECT_EQ(&f(1).grid(), &c.gc->getGrid(i));
      for (size_t j = 1; j <= k.types.size(); ++j)
        EXPECT_EQ(f(int(j)).grid4basisFunc().getElmType(1), String(k.types[j - 1]));
      if (!k.iso) {
        EXPECT_NE(&f(1).grid4basisFunc(), &f(2).grid4basisFunc());
      }
    }
    const std::string out = qvtest::printed(fc, 1);
    EXPECT_EQ(out.rfind("Only isoparametrical elements\n", 0) == 0, k.iso);
    EXPECT_NE(out.find("FieldCollector's field 3"), std::string::npos);
  }
  FieldCollector::setNumberOfFields(1);
  ReportCapture cap;
  FieldCollector empty;
  EXPECT_FALSE(empty.ok());
  EXPECT_EQ(cap.last().text, "The FieldCollector is completely empty. ");
}
