// The GeomPack preprocessor: its geometry and partition texts, the indicator codes of new
// boundary nodes, the run of the mesher through a recording fake and through the stand-in,
// the failures (IERR lines, a mesher that cannot run) that leave the grid as it was, and
// the checked file names of the menu answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "GridTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "fem/GridFE.h"
#include "la/LaTestUtil.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/PreproGeomPack.h"

namespace {

const char* gpSquare = ">rgname = square\n>nsd = 2\n>casetype = 1\n>nvc = 4\n>ncur = 1\n"
                       ">nvbc = [ 4 ]\n>bound_coor_distinct = [ 0 0  1 0  1 1  0 1 ]\n"
                       ">nbound = 4\n>bnames = [ s1 s2 s3 s4 ]\n"
                       ">bind = [ 21001 21100 20110 20011 ]\n";
const char* gpPartition = ">nsd = 2\n>tolin = 1e-06\n>angspc = 30\n>angtol = 20\n>kappa = 0.5\n"
                          ">dmin = 0.5\n>Nmin = 5\n>nTriD = 200\n";

// PATH with dir in front while it lives.
class PathFront {
public:
  explicit PathFront(const std::string& dir) : old(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", (dir + ":" + old).c_str(), 1);
  }
  ~PathFront() { setenv("PATH", old.c_str(), 1); }

private:
  std::string old;
};

// A fake mesher of the given name in the scratch folder: records its command line in
// "args.txt" and copies "canned.out" to its second argument (exit status status).
void gpFake(const qvtest::ScratchDir& dir, const char* name, int status = 0) {
  const std::string file = dir.file(name);
  qvtest::writeFile(file, std::string("#!/bin/sh\necho \"$(basename \"$0\") $*\" >> args.txt\n"
                                      "[ -f canned.out ] && cat canned.out > \"$2\"\nexit ") +
                              std::to_string(status) + "\n");
  chmod(file.c_str(), 0755);
}

PreproGeomPack& gpRead(PreproGeomPack& p, const char* geometry = gpSquare,
                       const char* partition = gpPartition) {
  p.geometry().scan(Is(geometry));
  p.partition().scan(Is(partition));
  return p;
}

double gpArea(const GridFE& g, int e) {
  return qvtest::twiceSignedArea123(g, e) / 2;
}

} // namespace

TEST(GeomPackText, GeometryAndPartition) {
  PreproGeomPack p;
  gpRead(p);
  const GeometryGeomPack& g = p.geometryGeomPack();
  EXPECT_TRUE(g.ok());
  EXPECT_EQ(g.rgname, "square");
  EXPECT_TRUE(p.partitionGeomPack().ok());
  EXPECT_EQ(p.partitionGeomPack().getNTriD(), 200);
  // Print and read back give the same text.
  {
    const std::string text = qvtest::printed(g);
    PreproGeomPack q;
    q.geometry().scan(Is(text.c_str()));
    EXPECT_EQ(qvtest::printed(q.geometryGeomPack()), text);
  }
  {
    const std::string text = qvtest::printed(p.partitionGeomPack());
    PreproGeomPack q;
    q.partition().scan(Is(text.c_str()));
    EXPECT_EQ(qvtest::printed(q.partitionGeomPack()), text);
  }
  // The region name is one word; surplus names are skipped; the key words are free.
  GeometryGeomPack h;
  h.scan(Is(">region_name = Box made by PreproStdGeom\n>d = 2\n>c = 1\n>n = 3\n>k = 1\n"
            "> = [ 3 ]\n>xy = [ 0 0 1 0 0 1 ]\n>nb = 4\n>names = [ a b c d e ]\n"
            ">bind = [ 21001 0 4 ]\n"));
  EXPECT_EQ(h.rgname, "Box");
  ASSERT_EQ(h.bnames.size(), 4u);
  EXPECT_EQ(h.bnames[3], "d");
  EXPECT_EQ(h.bind, (std::vector<long>{21001, 0, 4}));
  // A requested count of 0 reads but is not ok.
  PartitionGeomPack q;
  q.scan(Is(">nsd = 2\n>tolin = 1e-06\n>a = 30\n>b = 20\n>k = 0.5\n>d = 0.5\n>N = 5\n>n = 0\n"));
  EXPECT_EQ(q.nsd, 2);
  EXPECT_FALSE(q.ok());
}

TEST(GeomPackText, IndicatorEntries) {
  for (const char* accepted : {"21001", "0", "4", "20"}) {
    GeometryGeomPack g;
    g.scan(Is((std::string(">r = a\n>nsd = 2\n>c = 1\n>n = 1\n>k = 1\n>nvbc = [ 1 ]\n"
                           ">xy = [ 0 0 ]\n>nb = 4\n>names = [ a b c d ]\n>bind = [ ") +
               accepted + " ]\n")
                  .c_str()));
    EXPECT_EQ(g.bind.size(), 1u) << accepted;
  }
  for (const char* refused : {"-1", "5", "19"}) {
    ReportCapture cap;
    GeometryGeomPack g;
    EXPECT_THROW(
        g.scan(Is((std::string(">r = a\n>nsd = 2\n>c = 1\n>n = 1\n>k = 1\n>nvbc = [ 1 ]\n"
                               ">xy = [ 0 0 ]\n>nb = 4\n>names = [ a b c d ]\n>bind = [ ") +
                   refused + " ]\n")
                      .c_str())),
        QvException);
    EXPECT_EQ(cap.last().text, std::string("Illegal boundary indicator(") + refused + ") found!");
    EXPECT_FALSE(g.ok());
  }
  GeometryGeomPack g;
  g.nbound = 3;
  EXPECT_EQ(g.makeCode(2), 2010);
  EXPECT_EQ(g.makeCode(0), 2000);
  EXPECT_EQ(g.makeCode(21100), 21100);
  // New boundary points take the indicators both ends of their segment share; the closing
  // segment of a curve is found too.
  PreproGeomPack p;
  gpRead(p);
  EXPECT_EQ(p.geometryGeomPack().getbind(Ptv0ddouble(0.5, 0.0)), 21000);
  EXPECT_EQ(p.geometryGeomPack().getbind(Ptv0ddouble(0.0, 0.5)), 20001);
}

TEST(GeomPackRun, ExactCommandLineAndClockwiseTriangles) {
  qvtest::ScratchDir dir("qvgeompack");
  qvtest::SetForScope<String> name(casename, String("DIDIVUTION"));
  PathFront path(dir.path.string());
  gpFake(dir, "TessDrive2D");
  qvtest::writeFile("canned.out", " Number of nodes = 4\n 0 0\n 1 0\n 1 1\n 0 1\n"
                                  " Number of triangles = 2\n 1 2 3 0 0 2\n 1 4 3 0 0 1\n");
  qvtest::writeFile(".GP.DIDIVUTION.out", "stale");
  PreproGeomPack p;
  GridFE g;
  gpRead(p).generateMesh(g);
  EXPECT_EQ(qvtest::readFile("args.txt"), "TessDrive2D .GP.DIDIVUTION.in .GP.DIDIVUTION.out\n");
  ASSERT_EQ(g.getNoNodes(), 4);
  ASSERT_EQ(g.getNoElms(), 2);
  EXPECT_EQ(g.getElmType(1), String("ElmT3n2D"));
  // The clockwise triangle (1, 4, 3) is stored counter-clockwise: its first two nodes swapped.
  EXPECT_EQ(g.loc2glob(2, 1), 4);
  EXPECT_EQ(g.loc2glob(2, 2), 1);
  EXPECT_EQ(g.loc2glob(2, 3), 3);
  EXPECT_GT(gpArea(g, 1), 0);
  EXPECT_GT(gpArea(g, 2), 0);
  EXPECT_TRUE(g.boNode(1, 1) && g.boNode(1, 4) && !g.boNode(1, 2));
  EXPECT_FALSE(std::filesystem::exists(".GP.DIDIVUTION.in"));
  EXPECT_FALSE(std::filesystem::exists(".GP.DIDIVUTION.out"));
}

TEST(GeomPackRun, FailuresLeaveTheGridAlone) {
  const struct {
    const char* output;
    int status;
    const char* text;
  } cases[] = {
      {" IERR = 12\n", 0,
       "GeomPack reports that an error (12) has occured.\nA simple diagostic is:\nThis may be due "
       "to a too large number of requested\ntriangles. Try fewer triangles.\nLook up in the\n"
       "$QVR/external/src/geompack/geompack/Errocodes\nfor further (perhaps meaningless...) "
       "information."},
      {"IERR = 150\n", 0,
       "GeomPack reports that an error (150) has occured.\nA simple diagostic is:\n\nLook up in "
       "the\n$QVR/external/src/geompack/geompack/Errocodes\nfor further (perhaps "
       "meaningless...) information."},
      {"IERR = 201\n", 0,
       "GeomPack reports that an error (201) has occured.\nA simple diagostic is:\nGeomPack has "
       "trouble with geometric properties of the\nthe boundary curves. Is the outer boundary "
       "curve no. 1?\nCheck the input file. The reason can also be that the\nboundary is too "
       "complicated for GeomPack.\nLook up in the\n$QVR/external/src/geompack/geompack/"
       "Errocodes\nfor further (perhaps meaningless...) information."},
      {" Number of nodes = 4\n 0 0\n", 0,
       "the mesher's output is broken (fewer node coordinates than nodes); the grid is not "
       "changed"},
      {" Number of nodes = 4\n 0 0\n 1 0\n 1 1\n 0 1\n Number of triangles = 1\n 1 2 9 0 0 0\n", 0,
       "the mesher's output is broken (a node or neighbour number out of range); the grid is "
       "not changed"},
      {"", 1, "geompack is not properly installed."},
  };
  for (const auto& c : cases) {
    qvtest::ScratchDir dir("qvgeompack");
    PathFront path(dir.path.string());
    gpFake(dir, "TessDrive2D", c.status);
    qvtest::writeFile("canned.out", c.output);
    PreproGeomPack p;
    gpRead(p);
    GridFE g;
    g.redim(2, 3, 1, 3, 0, 3, true);
    ReportCapture cap;
    try {
      p.generateMesh(g);
    } catch (const QvException&) {
    }
    ASSERT_FALSE(cap.empty()) << c.output;
    const ReportCapture::Report& last = cap.reports().back();
    EXPECT_EQ(last.text, c.text);
    EXPECT_EQ(g.getNoNodes(), 3) << c.output;
    EXPECT_EQ(g.getNoElms(), 1) << c.output;
  }
}

TEST(GeomPackRun, MenuFileNamesRunNothing) {
  qvtest::ScratchDir dir("qvgeompack");
  latest::FakeCommandLine commandLine;
  const struct {
    const char* answer;
    std::size_t reports;
  } cases[] = {
      {"FILE=x;touch P", 1}, {"FILE=../outside.geom", 1}, {"FILE=-rf", 1}, {"FILE=/etc/passwd", 1}};
  for (const auto& c : cases) {
    MenuSystem menu;
    menu.init("Test", "TEST");
    PreproGeomPack p;
    p.define(menu, 1);
    menu.set("GeomPack geometry", c.answer);
    menu.set("GeomPack partition", gpPartition);
    ReportCapture cap;
    try {
      p.scan(menu);
    } catch (const QvException&) {
    }
    EXPECT_GE(cap.reports().size(), c.reports) << c.answer;
    EXPECT_FALSE(p.geometryGeomPack().ok()) << c.answer;
    EXPECT_FALSE(std::filesystem::exists("P"));
  }
}

TEST(GeomPackRun, StandInMeshesAndTellsItsIndicators) {
  qvtest::ScratchDir dir("qvgeompack");
  PathFront path(QV_TOOLS_DIR);
  // A square of side 2 with a square hole of side 1; indicator 1 on the outer curve, 2 on the
  // hole (case 2: the curves index the eight distinct vertices).
  const char* geometry =
      ">rgname = frame\n>nsd = 2\n>casetype = 2\n>nvc = 8\n>ncur = 2\n>nvbc = [ 4 4 ]\n"
      ">ind_cur = [ 1 1 ]\n>bound_coor_distinct = [ 0 0  2 0  2 2  0 2  0.5 0.5  1.5 0.5  1.5 1.5"
      "  0.5 1.5 ]\n>ivrt = [ 1 2 3 4  8 7 6 5 ]\n>nbound = 2\n>bnames = [ outer inner ]\n"
      ">bind = [ 1 1 1 1  2 2 2 2 ]\n";
  PreproGeomPack p;
  GridFE g;
  gpRead(p, geometry).generateMesh(g);
  ASSERT_GE(g.getNoElms(), 200);
  double area = 0;
  std::map<std::pair<int, int>, int> edges;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    EXPECT_GT(gpArea(g, e), 0) << e;
    area += gpArea(g, e);
    for (int j = 1; j <= 3; ++j)
      ++edges[{std::min(g.loc2glob(e, j), g.loc2glob(e, j % 3 + 1)),
               std::max(g.loc2glob(e, j), g.loc2glob(e, j % 3 + 1))}];
  }
  EXPECT_NEAR(area, 3.0, 1e-12);
  // Conforming: every edge has one or two elements, the edges of one element lie on the
  // boundary, whose nodes carry the indicator of their curve.
  for (const auto& [edge, count] : edges) {
    ASSERT_LE(count, 2);
    if (count == 1) {
      const int a = edge.first, b = edge.second;
      const bool outer = g.boNode(a, 1) && g.boNode(b, 1);
      const bool inner = g.boNode(a, 2) && g.boNode(b, 2);
      EXPECT_TRUE(outer != inner) << a << "-" << b;
    }
  }
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    const double x = g.getCoor(n, 1), y = g.getCoor(n, 2);
    const bool onOuter = x == 0 || x == 2 || y == 0 || y == 2;
    const bool onInner = std::fabs(std::max(std::fabs(x - 1), std::fabs(y - 1)) - 0.5) < 1e-12;
    EXPECT_EQ(g.boNode(n, 1), onOuter) << n;
    EXPECT_EQ(g.boNode(n, 2), onInner) << n;
  }
  EXPECT_EQ(g.getBoIndName(2), String("inner"));
}

TEST(GeomPackRun, StandInRefusesThreeDimensions) {
  qvtest::ScratchDir dir("qvgeompack");
  PathFront path(QV_TOOLS_DIR);
  PreproGeomPack p;
  p.geometry().scan(Is(">r = cube\n>nsd = 3\n>nvc = 4\n>nface = 4\n>nfhol = 0\n>npolh = 1\n"
                       ">nihol = 0\n>xyz = [ 0 0 0 1 0 0 0 1 0 0 0 1 ]\n>facep = [ 1 4 7 10 13 ]\n"
                       ">facetype = [ 1 1 1 1 ]\n>fvl = [ 1 3 2 1 2 4 2 3 4 1 4 3 ]\n"
                       ">hfl = [ 1 5 ]\n>pfl = [ 1 2 3 4 ]\n>nbound = 1\n>bnames = [ b ]\n"
                       ">bind = [ 1 1 1 1 ]\n"));
  p.partition().scan(Is(">nsd = 3\n>tolin = 1e-6\n>a = 1\n>b = 1\n>c = 1\n>d = 1\n>e = 1\n"
                        ">kappa = 1\n>dmin = 1\n>Nmin = 1\n>ntetd = 10\n>crit = 1\n>shrf = 1\n"));
  GridFE g;
  ReportCapture cap;
  EXPECT_THROW(p.generateMesh(g), QvException);
  EXPECT_EQ(cap.last().text, "geompack is not properly installed.");
  EXPECT_EQ(g.getNoNodes(), 0);
}
