// The grid collector's GeomPack route: the coarse grid meshed by the GeomPack preprocessor from
// the geometry and partition answers (a text or a file named by "FILE="), through the mesher
// stand-ins, then refined level by level: a square frame in two dimensions and a box with a
// cubic hole in three, each level filling the region and keeping the boundary indicators.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "la/LaTestUtil.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/grid/GridCollector.h"
#include "multilevel/grid/MLGridFEAdT.h"

namespace {

using ToolsOnPath = qvtest::ToolsOnPath;

// A collector of nested levels scanned with the GeomPack answers.
struct GeomPackCollected {
  latest::FakeCommandLine line;
  MenuSystem menu;
  Handle_GridCollector gc{new GridCollector};
  GeomPackCollected(const std::string& geometry, const std::string& partition, int levels) {
    GridCollector::setMLType(NESTED_LEVELS);
    GridCollector::setGridTypeStatic(GEOMPACK_FILES);
    menu.init("Test", "TEST");
    GridCollector::defineStatic(menu, 1);
    menu.set("geometry", geometry.c_str());
    menu.set("partition", partition.c_str());
    menu.set("no of grid levels", std::to_string(levels).c_str());
    gc->scan(menu);
  }
  ~GeomPackCollected() { GridCollector::setGridTypeStatic(GRIDFILE); }
  GeomPackCollected(const GeomPackCollected&) = delete;
  GeomPackCollected& operator=(const GeomPackCollected&) = delete;
};

// The signed measure of simplex e (area of a triangle, volume of a tetrahedron).
double measure(const GridFE& g, int e) {
  const int d = g.getNoSpaceDim();
  double a[3][3] = {};
  for (int k = 0; k < d; ++k)
    for (int j = 0; j < d; ++j)
      a[k][j] = g.getCoor(g.loc2glob(e, k + 2), j + 1) - g.getCoor(g.loc2glob(e, 1), j + 1);
  if (d == 2)
    return (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / 2;
  return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
          a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
          a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0])) /
         6;
}

// The largest distance along an axis of node n from the point (c, c, ...).
double fromCentre(const GridFE& g, int n, double c) {
  double m = 0;
  for (int d = 1; d <= g.getNoSpaceDim(); ++d)
    m = std::max(m, std::fabs(g.getCoor(n, d) - c));
  return m;
}

// Checks the levels of the collector: simplex levels linked to their parents, each with
// growth times the elements of the one before (at least, in 3D), filling the region of the given
// measure, with indicator 1 on the outer boundary (at distance outer from the centre) and 2 on the
// hole's.
void expectLevels(GridCollector& gc, int levels, int growth, double region, double centre,
                  double outer, double hole) {
  ASSERT_EQ(gc.getNoOfSpaces(), levels);
  EXPECT_FALSE(gc.boxElements());
  for (int i = 1; i <= levels; ++i) {
    SCOPED_TRACE(i);
    GridFE& g = gc.getGrid(i);
    MLGridFEAdT* level = g.cast2MLGridFEAdT();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getGridLevelNo(), i);
    EXPECT_EQ(&level->getStartGrid(), &gc.getGrid(1));
    if (i > 1) {
      EXPECT_EQ(level->getParentGrid(), &gc.getGrid(i - 1));
      // Triangles split into four; a tetrahedron is bisected twice, and the closure that keeps
      // an unstructured mesh conforming bisects some more.
      if (g.getNoSpaceDim() == 2)
        EXPECT_EQ(g.getNoElms(), growth * gc.getGrid(i - 1).getNoElms());
      else
        EXPECT_GE(g.getNoElms(), growth * gc.getGrid(i - 1).getNoElms());
    }
    double sum = 0;
    for (int e = 1; e <= g.getNoElms(); ++e) {
      const double m = measure(g, e);
      if (i == 1) {
        EXPECT_GT(m, 0) << "element " << e; // the mesher's orientation, fixed by the reader
      }
      sum += std::fabs(m);
    }
    EXPECT_NEAR(sum, region, 1e-12);
    // Every boundary node carries its indicator; on the mesher's level no other node does (a
    // finer level also marks the middle of an inner edge whose ends share an indicator).
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      const double r = fromCentre(g, n, centre);
      const bool onOuter = std::fabs(r - outer) < 1e-12, onHole = std::fabs(r - hole) < 1e-12;
      EXPECT_TRUE(!onOuter || g.boNode(n, 1)) << "node " << n;
      EXPECT_TRUE(!onHole || g.boNode(n, 2)) << "node " << n;
      if (i == 1) {
        EXPECT_EQ(g.boNode(n, 1), onOuter) << "node " << n;
        EXPECT_EQ(g.boNode(n, 2), onHole) << "node " << n;
      }
    }
  }
  EXPECT_TRUE(gc.ok());
}

} // namespace

TEST(CollectorGeomPack, TriangleLevelsOfAFrame) {
  qvtest::ScratchDir dir("qvcollectgp");
  ToolsOnPath tools;
  // The square [0,2]^2 around the hole [0.5,1.5]^2, its geometry from a file.
  qvtest::writeFile(
      "frame.geom",
      ">rgname = frame\n>nsd = 2\n>casetype = 2\n>nvc = 8\n>ncur = 2\n>nvbc = [ 4 4 ]\n"
      ">ind_cur = [ 1 1 ]\n>bound_coor_distinct = [ 0 0  2 0  2 2  0 2  0.5 0.5  1.5 0.5  1.5 1.5"
      "  0.5 1.5 ]\n>ivrt = [ 1 2 3 4  8 7 6 5 ]\n>nbound = 2\n>bnames = [ outer inner ]\n"
      ">bind = [ 1 1 1 1  2 2 2 2 ]\n");
  GeomPackCollected c("FILE=frame.geom",
                      ">nsd = 2\n>tolin = 1e-06\n>angspc = 30\n>angtol = 20\n>kappa = 0.5\n"
                      ">dmin = 0.5\n>Nmin = 5\n>nTriD = 40\n",
                      3);
  expectLevels(*c.gc, 3, 4, 3.0, 1.0, 1.0, 0.5);
  EXPECT_GE(c.gc->getGrid(1).getNoElms(), 20);
  EXPECT_EQ(c.gc->getGrid(3).getBoIndName(2), String("inner"));
}

TEST(CollectorGeomPack, TetrahedronLevelsOfABoxWithAHole) {
  qvtest::ScratchDir dir("qvcollectgp");
  ToolsOnPath tools;
  // The box [0,2]^3 around the cubic hole [0.5,1.5]^3, given as texts.
  const std::string faces = "[ 1 5 9 13 17 21 25 ]\n";
  const std::string fvl = "[ 1 4 3 2  5 6 7 8  1 2 6 5  2 3 7 6  3 4 8 7  4 1 5 8 ]\n";
  const std::string geometry =
      ">rgname = boxhole\n>nsd = 3\n>nvc = 8\n>nface = 6\n>nfhol = 0\n>npolh = 1\n>nihol = 1\n"
      ">bound_coor = [ 0 0 0  2 0 0  2 2 0  0 2 0  0 0 2  2 0 2  2 2 2  0 2 2 ]\n>facep = " +
      faces + ">facetype = [ 1 1 1 1 1 1 ]\n>fvl = " + fvl +
      ">hfl = [ 1 7 ]\n>pfl = [ 1 2 3 4 5 6 ]\n>hnv = 8 >hnf = 6 >hpar3 = 0 >hpar4 = 0\n"
      ">hcoor = [ .5 .5 .5  1.5 .5 .5  1.5 1.5 .5  .5 1.5 .5  .5 .5 1.5  1.5 .5 1.5  1.5 1.5 1.5"
      "  .5 1.5 1.5 ]\n>hfacep = " +
      faces + ">hfacetype = [ 1 1 1 1 1 1 ]\n>hfvl = " + fvl +
      ">hfaceval = [ 0 0 0 0 0 0 ]\n>nbound = 2\n>bnames = [ outer hole ]\n"
      ">bind = [ 1 1 1 1 1 1  2 2 2 2 2 2 ]\n";
  GeomPackCollected c(geometry,
                      ">nsd = 3\n>tolin = 1e-06\n>aspc2d = 20\n>atol2d = 10\n>angacc = 30\n"
                      ">rdacc = 0.5\n>angedg = 150\n>kappa = 1\n>dmin = 0.5\n>Nmin = 10\n"
                      ">ntetd = 60\n>crit = 1\n>shrf = 1\n",
                      2);
  expectLevels(*c.gc, 2, 4, 7.0, 1.0, 1.0, 0.5);
  EXPECT_EQ(c.gc->getGrid(1).getElmType(1), String("ElmT4n3D"));
}
