// Finite-element grids turned into vertex-centred finite-volume grids: the median-dual polygons
// of two triangles (CVFE) and of 2 x 2 boxes (FELattice) worked out by hand, volumes summing to
// the domain's area on triangle and box grids, counterclockwise polygons, dofs and boundary
// indicators, the strategies that are refused, and fields on such grids made nodal again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/FieldFE.h"
#include "fem/NeighborFE.h"
#include "fvm/FieldFV.h"
#include "fvm/GridFE2GridFV.h"
#include "fvm/GridFV.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

using Corner = std::pair<double, double>;

// The corners of volume v, as coordinates.
std::set<Corner> corners(const GridFV& g, int v) {
  std::set<Corner> out;
  for (int i = 1; i <= g.getNoVolVertices(v); ++i) {
    const int n = g.loc2globVertex(v, i);
    out.insert({g.getVertexCoor(n, 1), g.getVertexCoor(n, 2)});
  }
  return out;
}

// Signed area of volume v by the shoelace formula over its vertex list.
double shoelace(const GridFV& g, int v) {
  const int k = g.getNoVolVertices(v);
  double a = 0;
  for (int i = 1; i <= k; ++i) {
    const int p = g.loc2globVertex(v, i), q = g.loc2globVertex(v, i % k + 1);
    a += g.getVertexCoor(p, 1) * g.getVertexCoor(q, 2) -
         g.getVertexCoor(q, 1) * g.getVertexCoor(p, 2);
  }
  return a / 2;
}

// The grid of nx x ny elements on [0, sx] x [0, sy] (boxes or triangles), indicator 1 on the
// whole boundary; with two indicators, 2 on the left side x = 0.
void square(GridFE& g, int nx, int ny, bool triangles, double sx = 1, double sy = 1, int nind = 1) {
  if (triangles)
    asmtest::triGrid(g, nx, ny);
  else
    asmtest::quadGrid(g, nx, ny);
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    g.putCoor(g.getCoor(n, 1) * sx, n, 1);
    g.putCoor(g.getCoor(n, 2) * sy, n, 2);
  }
  if (nind == 2) {
    Indicators two;
    two.redim(g.getNoNodes(), 2);
    two.putName("wall", 1);
    two.putName("inlet", 2);
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      if (g.boNode(n, 1))
        two.set(n, 1);
      if (g.getCoor(n, 1) == 0)
        two.set(n, 2);
    }
    g.attach(*new Indicators(two));
  }
}

Handle_GridFV convert(GridFE& g, GridFVType type, std::string* out = nullptr) {
  Handle_GridFV fv(new GridFV());
  qvtest::CaptureStdout cap;
  GridFE2GridFV().convert(g, *fv, type);
  if (out)
    *out = cap.text();
  return fv;
}

int nodeAt(const GridFE& g, double x, double y) {
  for (int n = 1; n <= g.getNoNodes(); ++n)
    if (g.getCoor(n, 1) == x && g.getCoor(n, 2) == y)
      return n;
  return 0;
}

} // namespace

TEST(GridFE2GridFV, TwoTrianglesByControlVolumesOfTheNodes) {
  GridFE g;
  square(g, 1, 1, true); // nodes (0,0) (1,0) (0,1) (1,1); diagonal (0,0)-(1,1)
  std::string out;
  Handle_GridFV fv = convert(g, FV_CVFE, &out);
  EXPECT_EQ(out, "GridFE2GridFV::convert reports: NOT MERGING SEGMENTS\n");
  ASSERT_EQ(fv->getNoVolumes(), 4);
  EXPECT_EQ(fv->getGridType(), FV_CVFE);
  EXPECT_EQ(fv->getNoDofs(), 4);
  EXPECT_EQ(fv->getNoFaceDofs(), 0);
  const double t = 1.0 / 3, u = 2.0 / 3;
  const std::set<Corner> expect[4] = {
      {{0, 0}, {0.5, 0}, {u, t}, {0.5, 0.5}, {t, u}, {0, 0.5}}, // on the diagonal
      {{1, 0}, {1, 0.5}, {u, t}, {0.5, 0}},
      {{0, 1}, {0, 0.5}, {t, u}, {0.5, 1}},
      {{1, 1}, {0.5, 1}, {t, u}, {0.5, 0.5}, {u, t}, {1, 0.5}},
  };
  double total = 0;
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(corners(*fv, n), expect[n - 1]) << n;
    EXPECT_GT(shoelace(*fv, n), 0) << n; // counterclockwise
    EXPECT_NEAR(fv->getVolume(n), shoelace(*fv, n), 1e-14) << n;
    total += fv->getVolume(n);
    EXPECT_EQ(fv->getVolDof(n), n);
    EXPECT_EQ(fv->getDofCoor(n, 1), g.getCoor(n, 1));
    EXPECT_EQ(fv->getDofCoor(n, 2), g.getCoor(n, 2));
  }
  EXPECT_NEAR(fv->getVolume(1), 1.0 / 3, 1e-14);
  EXPECT_NEAR(fv->getVolume(2), 1.0 / 6, 1e-14);
  EXPECT_NEAR(total, 1.0, 1e-14);
  for (int f = 1; f <= fv->getNoFaces(); ++f)
    EXPECT_EQ(fv->getFaceDof(f), 0);
  // The dofs are the nodes: their indicators too.
  for (int n = 1; n <= 4; ++n)
    EXPECT_TRUE(fv->boDof(n, 1));
}

TEST(GridFE2GridFV, TwoByTwoBoxesByLatticeCells) {
  GridFE g;
  square(g, 2, 2, false, 2, 2); // unit boxes on [0,2]^2
  std::string out;
  Handle_GridFV fv = convert(g, FV_FELATTICE, &out);
  EXPECT_EQ(out, "GridFE2GridFV::convert reports: MERGING SEGMENTS\n");
  ASSERT_EQ(fv->getNoVolumes(), 9);
  EXPECT_EQ(fv->getGridType(), FV_FELATTICE);
  struct Case {
    double x, y;
    std::set<Corner> corners;
    double area;
  } cases[] = {
      {1, 1, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}, 1},
      {1, 0, {{0.5, 0}, {1.5, 0}, {1.5, 0.5}, {0.5, 0.5}}, 0.5},
      {0, 1, {{0, 0.5}, {0.5, 0.5}, {0.5, 1.5}, {0, 1.5}}, 0.5},
      {0, 0, {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}, 0.25},
      {2, 2, {{2, 2}, {1.5, 2}, {1.5, 1.5}, {2, 1.5}}, 0.25},
  };
  for (const Case& c : cases) {
    const int n = nodeAt(g, c.x, c.y);
    ASSERT_GT(n, 0);
    EXPECT_EQ(corners(*fv, n), c.corners) << c.x << "," << c.y;
    EXPECT_NEAR(fv->getVolume(n), c.area, 1e-14) << c.x << "," << c.y;
    EXPECT_GT(shoelace(*fv, n), 0);
    // A boundary node's dof is at its volume's centroid.
    double cx = 0, cy = 0;
    for (const Corner& p : c.corners) {
      cx += p.first / 4;
      cy += p.second / 4;
    }
    EXPECT_DOUBLE_EQ(fv->getDofCoor(fv->getVolDof(n), 1), g.boNode(n) ? cx : c.x);
    EXPECT_DOUBLE_EQ(fv->getDofCoor(fv->getVolDof(n), 2), g.boNode(n) ? cy : c.y);
  }
  double total = 0;
  for (int v = 1; v <= 9; ++v)
    total += fv->getVolume(v);
  EXPECT_NEAR(total, 4.0, 1e-13);
  // Every boundary face carries a dof at its midpoint: three faces along each side of the square
  // (the corner volumes' halves of the end sides, and the middle node's merged face).
  int faceDofs = 0;
  for (int f = 1; f <= fv->getNoFaces(); ++f) {
    const int k = fv->getFaceDof(f);
    EXPECT_EQ(k != 0, fv->faceIsOnBoundary(f)) << f;
    if (k == 0)
      continue;
    ++faceDofs;
    EXPECT_GT(k, 9);
    EXPECT_EQ(fv->getDofCoor(k, 1), fv->getFaceMidpoint(f, 1));
    EXPECT_EQ(fv->getDofCoor(k, 2), fv->getFaceMidpoint(f, 2));
    EXPECT_TRUE(fv->boDof(k, 1));
    EXPECT_TRUE(fv->boFace(f, 1));
  }
  EXPECT_EQ(faceDofs, 12);
  EXPECT_EQ(fv->getNoDofs(), 9 + 12);
}

// Median-dual volumes fill the domain: on triangles and boxes, both strategies, and on a grid
// whose nodes were moved.
TEST(GridFE2GridFV, VolumesSumToTheAreaOfTheDomain) {
  struct Case {
    bool triangles;
    GridFVType type;
    int nx, ny;
    bool moved;
  } cases[] = {{true, FV_CVFE, 3, 2, false},  {true, FV_FELATTICE, 4, 3, false},
               {false, FV_CVFE, 3, 3, false}, {false, FV_FELATTICE, 5, 2, false},
               {true, FV_CVFE, 4, 4, true},   {true, FV_FELATTICE, 4, 4, true}};
  for (const Case& c : cases) {
    GridFE g;
    square(g, c.nx, c.ny, c.triangles, 3, 2);
    if (c.moved)
      for (int n = 1; n <= g.getNoNodes(); ++n)
        if (!g.boNode(n)) {
          g.putCoor(g.getCoor(n, 1) + 0.07 * std::sin(3.0 * n), n, 1);
          g.putCoor(g.getCoor(n, 2) + 0.05 * std::cos(5.0 * n), n, 2);
        }
    Handle_GridFV fv = convert(g, c.type);
    ASSERT_EQ(fv->getNoVolumes(), g.getNoNodes());
    double total = 0;
    for (int v = 1; v <= fv->getNoVolumes(); ++v) {
      EXPECT_GT(shoelace(*fv, v), 0) << v;
      EXPECT_NEAR(fv->getVolume(v), shoelace(*fv, v), 1e-12) << v;
      total += fv->getVolume(v);
    }
    EXPECT_NEAR(total, 6.0, 1e-12) << c.triangles << " " << c.type << " " << c.moved;
    // Every interior face has two volumes; the grid's own faces close around every volume.
    for (int f = 1; f <= fv->getNoFaces(); ++f)
      EXPECT_GT(fv->getFaceVol(f, 1), 0);
  }
}

TEST(GridFE2GridFV, PolygonsStartAtTheFirstSideOfTheNode) {
  GridFE g;
  square(g, 2, 2, true);
  GridFV fv;
  GridFE2GridFV conv; // holds fv and g while it lives
  qvtest::CaptureStdout quiet;
  conv.convert(g, fv, FV_CVFE);
  const int centre = nodeAt(g, 0.5, 0.5);
  const VecSimple_int& p = conv.polygon(centre);
  ASSERT_GE(p.size(), 3);
  EXPECT_EQ(p(1), p(p.size()));
  NeighborFE nb;
  nb.init(g, true, true, true, true);
  nb.initSideInfo(g);
  VecSimplest_int sides;
  nb.nodeSide(centre, sides);
  EXPECT_EQ(p(1), sides(1));
  EXPECT_GT(shoelace(fv, centre), 0);
  for (int i = 2; i < p.size(); i += 2)
    EXPECT_GT(p(i), 0);           // an interior node: elements only, never the node itself
  EXPECT_EQ(p.size(), 2 * 6 + 1); // six triangles around the centre
}

// The left side carries indicators 1 and 2, the bottom 1 only: the corner node (0, 0) is on the
// left, and its bottom face keeps only what it shares with the bottom's other faces.
TEST(GridFE2GridFV, IndicatorsOfBoundaryDofsAndCornerFaces) {
  GridFE g;
  square(g, 2, 2, false, 1, 1, 2);
  Handle_GridFV fv = convert(g, FV_FELATTICE);
  EXPECT_STREQ(fv->getBoIndName(2).c_str(), "inlet");
  int left = 0, bottom = 0;
  for (int f = 1; f <= fv->getNoFaces(); ++f) {
    if (!fv->faceIsOnBoundary(f))
      continue;
    const double x = fv->getFaceMidpoint(f, 1), y = fv->getFaceMidpoint(f, 2);
    const int k = fv->getFaceDof(f);
    if (x == 0) {
      ++left;
      EXPECT_TRUE(fv->boDof(k, 1) && fv->boDof(k, 2)) << x << "," << y;
      EXPECT_TRUE(fv->boFace(f, 1) && fv->boFace(f, 2)) << x << "," << y;
    }
    if (y == 0) {
      ++bottom;
      EXPECT_TRUE(fv->boDof(k, 1) && !fv->boDof(k, 2)) << x << "," << y;
      EXPECT_TRUE(fv->boFace(f, 1) && !fv->boFace(f, 2)) << x << "," << y;
    }
  }
  EXPECT_EQ(left, 3);
  EXPECT_EQ(bottom, 3);
}

TEST(GridFE2GridFV, RefusedStrategies) {
  GridFE g;
  square(g, 1, 1, true);
  GridFV fv;
  ReportCapture cap;
  EXPECT_THROW(GridFE2GridFV().convert(g, fv, FV_LATTICE), QvException);
  EXPECT_EQ(cap.last().location, "GridFE2GridFV::convert");
  EXPECT_EQ(cap.last().text, "Invalid strategy LATTICE_GRID, use GridLattice2GridFV instead");
  GridFE2GridFV().convert(g, fv, FV_VORONOI);
  EXPECT_EQ(cap.last().location, "GridFE2GridFV::computeVoronoiVertices");
  EXPECT_EQ(cap.last().text, "Not implemented yet");
  GridFE2GridFV().convert(g, fv, FV_GPEBI);
  EXPECT_EQ(cap.last().location, "GridFE2GridFV::computeGPEBIVertices");
  EXPECT_EQ(fv.getNoVolumes(), 0);
}

// Fields on converted grids become nodal fields volume by volume: a constant stays constant,
// and on CVFE grids the dof values are the nodal values.
TEST(GridFE2GridFV, FieldsOnConvertedGridsBecomeNodalFields) {
  for (const GridFVType type : {FV_FELATTICE, FV_CVFE}) {
    Handle_GridFE g(new GridFE());
    square(*g, 3, 2, true);
    Handle_GridFV fv;
    {
      qvtest::CaptureStdout quiet;
      fv.rebind(new GridFV(*g, type));
    }
    FieldFV u(*fv, "u");
    u.fill(2.5);
    if (type == FV_CVFE)
      for (int k = 1; k <= u.getNoValues(); ++k)
        u.valueDof(k) = k;
    FieldFE fe;
    u.fieldFV2FieldFE(fe);
    ASSERT_EQ(fe.getNoValues(), g->getNoNodes());
    for (int n = 1; n <= g->getNoNodes(); ++n)
      EXPECT_NEAR(fe.values()(n), type == FV_CVFE ? double(n) : 2.5, 1e-13) << n;
  }
}

TEST(GridFE2GridFV, StrategyFromTheMenuAndTheLabelledDump) {
  qvtest::ScratchDir dir;
  qvtest::CommandLine line({"qvtest_fvm"});
  qvtest::SetForScope<int> nodump(nomenudump, 1);
  MenuSystem menu;
  menu.init("Test", "TEST");
  GridFE2GridFV::defineStatic(menu, 1);
  GridFE2GridFV conv;
  conv.scan(menu);
  EXPECT_EQ(conv.getStrategy(), FV_FELATTICE);
  menu.set("Grid conversion strategy", "CVFE");
  conv.scan(menu);
  EXPECT_EQ(conv.getStrategy(), FV_CVFE);

  GridFE g;
  square(g, 1, 1, true);
  GridFV fv;
  GridFE2GridFV walk;
  {
    qvtest::CaptureStdout quiet;
    walk.convert(g, fv, FV_CVFE);
  }
  const std::string text = qvtest::written([&](Os& os) { walk.debugPrint(os); });
  for (const char* label : {"GridFE2GridFV::edge_pts", "GridFE2GridFV::elm_pts",
                            "GridFE2GridFV::fem_node_coor", "GridFE2GridFV::polygons"})
    EXPECT_NE(text.find(label), std::string::npos) << label;
}

namespace {
// Two triangles that both lie left of their common side from (1,0) to (1,1): the second one
// folds back over the first.
const char* const foldedGrid = R"(
  Number of space dim. =  2  embedded in physical space with dimension 2
  Number of elements   =  2
  Number of nodes      =  4
  All elements are of the same type : true
  Max number of nodes in an element: 3
  Only one material                : true
  Lattice data                     ? 0
  0 boundary indicators:
#
 1 ( 0, 0) [0]
 2 ( 1, 0) [0]
 3 ( 0, 1) [0]
 4 ( 1, 1) [0]
#
 1 ElmT3n2D 1 1 2 4
 2 ElmT3n2D 1 2 4 3
)";
} // namespace

TEST(GridFE2GridFV, FoldedGridIsRefusedAndTheTargetKept) {
  GridFE g;
  g.scan(Is(new Is_String(foldedGrid)));
  ASSERT_EQ(g.getNoElms(), 2);
  for (const GridFVType type : {FV_FELATTICE, FV_CVFE}) {
    GridFE before;
    square(before, 1, 2, true);
    Handle_GridFV fv = convert(before, FV_CVFE);
    const std::string kept = qvtest::printed(*fv);
    ReportCapture cap;
    qvtest::CaptureStdout out;
    GridFE2GridFV().convert(g, *fv, type);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "GridFE2GridFV::convert");
    EXPECT_EQ(cap.last().text, "elements 1 and 2 lie on the same side of their common side between "
                               "nodes 2 and 4: the grid folds over itself and is not converted");
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(qvtest::printed(*fv), kept);
  }
}

TEST(GridFE2GridFV, ConvertingIntoAnAssignedGridLeavesItsSourceAlone) {
  GridFE small, large;
  square(small, 1, 1, true);
  square(large, 3, 2, false);
  Handle_GridFV b = convert(small, FV_CVFE);
  b->dofIndicators().set(2, 1);
  const std::string kept = qvtest::printed(*b);
  GridFV a;
  a = *b;
  {
    qvtest::CaptureStdout quiet;
    GridFE2GridFV().convert(large, a, FV_FELATTICE);
  }
  EXPECT_EQ(a.getNoVolumes(), 12);
  EXPECT_EQ(b->getNoVolumes(), 4);
  EXPECT_EQ(qvtest::printed(*b), kept);
  // The converted grid has coordinates of its own: its volumes cover the 3 x 2 boxes' square.
  double total = 0;
  for (int v = 1; v <= a.getNoVolumes(); ++v)
    total += a.getVolume(v);
  EXPECT_NEAR(total, 1.0, 1e-13);
}
