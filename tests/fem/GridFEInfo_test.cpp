// The cache of a finite-element grid: neighbour tables through the cache, extents, boundary
// elements, side indicators and the cover of the point search (same element as a search over
// all elements, at most 2^d cells per element, rebuilt after changes).
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "fem/ElmDef.h"
#include "fem/GridFEInfo.h"
#include "fem/GridFETestUtil.h"
#include "fem/SimplexGridUtil.h"
#include "gen/FieldFunc.h"

namespace {

// Restores the search switch.
struct SearchMode {
  explicit SearchMode(bool smart) : saved(GridFE::smart_pt_search) {
    GridFE::smart_pt_search = smart;
  }
  ~SearchMode() { GridFE::smart_pt_search = saved; }
  bool saved;
};

int find(GridFE& g, const Ptv0ddouble& x, bool smart) {
  SearchMode mode(smart);
  int e = 0;
  Ptv0ddouble loc;
  g.findElmAndLocPt(x, e, loc);
  return e;
}

// Rectangles of the given sizes side by side along x (each from its own four nodes).
GridFE rectangles(const std::vector<std::pair<double, double>>& sizes) {
  GridFE g;
  const int nel = static_cast<int>(sizes.size());
  g.redim(2, 4 * nel, nel, 4, 1, 4, true);
  double x0 = 0;
  for (int e = 1; e <= nel; ++e) {
    const auto [w, h] = sizes[static_cast<size_t>(e - 1)];
    const double xy[4][2] = {{x0, 0}, {x0 + w, 0}, {x0, h}, {x0 + w, h}};
    for (int k = 0; k < 4; ++k) {
      const int n = 4 * (e - 1) + k + 1;
      g.putCoor(xy[k][0], n, 1);
      g.putCoor(xy[k][1], n, 2);
      g.putLoc2Glob(n, e, k + 1);
    }
    x0 += w;
  }
  g.setElmType(String("ElmB4n2D"));
  return g;
}

} // namespace

// Seeded random points: the cover gives the element that a pass over all elements gives, for
// triangles, tetrahedra and box elements, also for points outside and on element sides.
TEST(GridFEInfo, CoverSearchFindsTheElementOfTheLinearScan) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-0.05, 1.05);
  struct Case {
    int dim, n;
  };
  for (const Case c : {Case{2, 1}, Case{2, 7}, Case{2, 16}, Case{3, 1}, Case{3, 4}, Case{1, 65}}) {
    GridFE g;
    if (c.dim == 2)
      simplextest::triangles(g, c.n, c.n + 3, 0.2, c.n);
    else if (c.dim == 3)
      simplextest::tetrahedra(g, c.n, 0.1, c.n);
    else
      simplextest::latticeGrid(g, "d=1 [0,1] [1:66]");
    g.setNonUniformMesh(); // search the elements, not the lattice
    const int points = c.dim == 3 ? 100 : 300;
    int found = 0;
    for (int k = 0; k < points; ++k) {
      Ptv0ddouble x(c.dim);
      for (int d = 1; d <= c.dim; ++d)
        x(d) = u(rng);
      // Some points exactly on nodes (shared by several elements).
      if (k % 10 == 0)
        g.getCoor(x, 1 + k % g.getNoNodes());
      ReportCapture cap; // points outside the grid are reported by the cover search
      const int smart = find(g, x, true), scan = find(g, x, false);
      EXPECT_EQ(smart, scan) << "dim " << c.dim << " point " << k;
      found += scan > 0;
    }
    EXPECT_GT(found, points / 2);
    // Every element lies in at most 2^d cells, and there are at most four cells per element.
    GridFEInfo& info = g.additionalInfo();
    ASSERT_TRUE(info.hasCover());
    const GridLattice& L = *info.getCover();
    int cells = 1;
    for (int d = 1; d <= c.dim; ++d)
      cells *= L.getDivisions(d);
    EXPECT_LE(cells, 4 * g.getNoElms());
    std::vector<int> seen(static_cast<size_t>(g.getNoElms()) + 1, 0);
    for (int cell = 0; cell < cells; ++cell)
      for (const int* p = info.cellBegin(cell); p != info.cellEnd(cell); ++p)
        ++seen[static_cast<size_t>(*p)];
    for (int e = 1; e <= g.getNoElms(); ++e) {
      EXPECT_GE(seen[static_cast<size_t>(e)], 1);
      EXPECT_LE(seen[static_cast<size_t>(e)], 1 << c.dim);
    }
  }
}

// The cover takes the grid's exact bounds: a node at a coordinate that six significant digits
// do not hold is found.
TEST(GridFEInfo, CoverUsesTheExactBounds) {
  GridFE g;
  simplextest::triangles(g, 3, 3);
  for (int n = 1; n <= g.getNoNodes(); ++n)
    for (int d = 1; d <= 2; ++d)
      g.putCoor(0.123456789 + 1.00000049 * g.getCoor(n, d), n, d);
  g.setNonUniformMesh();
  ReportCapture cap;
  Ptv0ddouble corner;
  g.getCoor(corner, g.getNoNodes());
  EXPECT_GT(find(g, corner, true), 0);
  g.getCoor(corner, 1);
  EXPECT_GT(find(g, corner, true), 0);
  EXPECT_TRUE(cap.empty());
}

TEST(GridFEInfo, InitializeCoverHasAtLeastOneCellPerDirection) {
  GridFEInfo info;
  Ptv0ddouble mn(2), mx(2), h(2);
  mn.fill(0);
  mx(1) = 1;
  mx(2) = 2;
  h(1) = 0.3;
  h(2) = 0.5;
  info.initializeCover(mn, mx, h);
  const GridLattice& L = *info.getCover();
  EXPECT_EQ(L.getDivisions(1), 3);
  EXPECT_EQ(L.getDivisions(2), 4);
  EXPECT_EQ(L.getBase(1), 1);
  EXPECT_EQ(L.getBase(2), 1);
  EXPECT_EQ(L.xMax(2), 2.0);
  // No extent, or elements larger than the grid: one cell.
  h(1) = 0;
  h(2) = 5;
  info.initializeCover(mn, mx, h);
  EXPECT_EQ(info.getCover()->getDivisions(1), 1);
  EXPECT_EQ(info.getCover()->getDivisions(2), 1);
  ReportCapture cap;
  Ptv0ddouble four(4);
  info.initializeCover(four, four, four);
  EXPECT_EQ(cap.last().text, "Only implemented for 1-D, 2-D and 3-D grids");
}

// A grid flat in one direction (a line of triangles embedded at y = 0.5 would have no extent
// in y): the search still works.
TEST(GridFEInfo, CoverOfAGridWithoutExtentInOneDirection) {
  GridFE g;
  g.redim(2, 3, 1, 2, 1, 2, true);
  // Two-node elements in the plane: one direction without extent.
  g.setElmType(String("ElmB2n1D"));
  GridFEInfo& info = g.additionalInfo();
  for (int n = 1; n <= 3; ++n) {
    g.putCoor(n, n, 1);
    g.putCoor(0.5, n, 2);
  }
  g.putLoc2Glob(1, 1, 1);
  g.putLoc2Glob(3, 1, 2);
  info.provideCoverAndConnection(g);
  Ptv0ddouble x(2);
  x(1) = 2.5;
  x(2) = 0.5;
  const int c = info.coverCell(x);
  ASSERT_GE(c, 0);
  EXPECT_EQ(std::vector<int>(info.cellBegin(c), info.cellEnd(c)), std::vector<int>({1}));
  x(2) = 0.7;
  EXPECT_EQ(info.coverCell(x), -1);
}

TEST(GridFEInfo, ExternalCovers) {
  GridFE g;
  simplextest::triangles(g, 4, 4);
  GridFEInfo& info = g.additionalInfo();
  {
    // A good cover is used as it is.
    Handle<GridLattice> L(new GridLattice(2));
    L->scan(Is("d=2 [-1,2]x[-1,2] [1:4]x[1:4]"));
    info.provideCoverAndConnection(g, L.getPtr());
    EXPECT_EQ(info.getCover(), L.getPtr());
    VecSimple_int elms;
    Ptv0dint cell(2);
    cell(1) = 2;
    cell(2) = 2;
    info.cellList(cell, elms);
    EXPECT_EQ(elms.size(), g.getNoElms()); // the middle cell holds the whole grid
  }
  ReportCapture cap;
  for (const char* text : {"d=2 [-1,2]x[-1,2] [0:3]x[0:3]", "d=2 [0,1]x[0,1] [1:11]x[1:11]"}) {
    Handle<GridLattice> L(new GridLattice(2));
    L->scan(Is(text));
    info.forceInit();
    info.provideCoverAndConnection(g, L.getPtr());
    EXPECT_NE(info.getCover(), L.getPtr());
    EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  }
  EXPECT_EQ(cap.reports()[0].text, "The indices of the cover provided externally do not start "
                                   "from 1.\nA modified cover will be generated.");
  EXPECT_EQ(cap.reports()[1].text,
            "The cover provided externally has too small cells!\nA modified cover will be "
            "generated.");
  cap.clear();
  Handle<GridLattice> small(new GridLattice(2));
  small->scan(Is("d=2 [0,0.5]x[0,1] [1:2]x[1:2]"));
  info.forceInit();
  info.provideCoverAndConnection(g, small.getPtr());
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "GridFEInfo:: provideCover");
}

// After forceInit the cover is made again: a grid that lost elements leaves none of the old
// numbers behind; moving the nodes renews the cover without forceInit.
TEST(GridFEInfo, CoverIsRebuiltAfterChanges) {
  GridFE g;
  simplextest::triangles(g, 6, 6);
  g.setNonUniformMesh();
  Ptv0ddouble x(2);
  x(1) = 0.95;
  x(2) = 0.97;
  EXPECT_EQ(find(g, x, true), find(g, x, false));
  GridFE small;
  simplextest::triangles(small, 2, 2);
  g.replaceConnectivity(small.getConnectivity());
  g.additionalInfo().forceInit();
  GridFEInfo& info = g.additionalInfo();
  info.provideCoverAndConnection(g);
  const GridLattice& L = *info.getCover();
  for (int c = 0; c < L.getDivisions(1) * L.getDivisions(2); ++c)
    for (const int* p = info.cellBegin(c); p != info.cellEnd(c); ++p)
      EXPECT_LE(*p, g.getNoElms());
  // Moving the grid by one: the old cover would miss the point.
  GridFE moved;
  simplextest::triangles(moved, 3, 3);
  moved.setNonUniformMesh();
  x(1) = 0.5;
  x(2) = 0.5;
  EXPECT_GT(find(moved, x, true), 0);
  Vec_double shifted(moved.getNoNodes());
  for (int n = 1; n <= moved.getNoNodes(); ++n)
    shifted(n) = moved.getCoor(n, 1) + 1;
  moved.move(shifted, 1);
  x(1) = 1.5;
  ReportCapture cap;
  EXPECT_EQ(find(moved, x, true), find(moved, x, false));
  EXPECT_GT(find(moved, x, true), 0);
  EXPECT_TRUE(cap.empty());
}

// Whether triangle e holds x, from its nodes' barycentric coordinates (computed here, apart from
// the grid's search).
bool triangleHolds(const GridFE& g, int e, const Ptv0ddouble& x) {
  double p[3][2];
  for (int i = 0; i < 3; ++i)
    for (int d = 0; d < 2; ++d)
      p[i][d] = g.getCoor(g.loc2glob(e, i + 1), d + 1);
  const double det =
      (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]);
  const double l1 =
      ((x(1) - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (x(2) - p[0][1])) / det;
  const double l2 =
      ((p[1][0] - p[0][0]) * (x(2) - p[0][1]) - (x(1) - p[0][0]) * (p[1][1] - p[0][1])) / det;
  return l1 >= -1e-9 && l2 >= -1e-9 && 1 - l1 - l2 >= -1e-9;
}

// The element boxes are the grid's bounding boxes, and they follow every change of the nodes:
// after a move within the same extent, a renumbering, a mirror image and new elements, each
// search (over the cover and over all elements) finds an element that holds the point.
TEST(GridFEInfo, ElementBoxesFollowMovesRenumberingsAndMirrors) {
  const auto boxesAreTheBoundingBoxes = [](GridFE& g) {
    const double* b = g.additionalInfo().elmBoxes(g);
    Ptv0ddouble mn, mx;
    for (int e = 1; e <= g.getNoElms(); ++e, b += 4) {
      g.boundingBox(e, mn, mx);
      EXPECT_EQ(b[0], mn(1));
      EXPECT_EQ(b[1], mn(2));
      EXPECT_EQ(b[2], mx(1));
      EXPECT_EQ(b[3], mx(2));
    }
  };
  for (bool smart : {true, false}) {
    GridFE g;
    simplextest::triangles(g, 5, 4, 0.2, 3);
    g.setNonUniformMesh();
    Ptv0ddouble x(2);
    x(1) = 0.3;
    x(2) = 0.45;
    const auto holdsX = [&](const char* after) {
      const int e = find(g, x, smart);
      ASSERT_GT(e, 0) << after << (smart ? " (cover)" : " (all elements)");
      EXPECT_TRUE(triangleHolds(g, e, x)) << after << " element " << e;
      boxesAreTheBoundingBoxes(g);
    };
    holdsX("start");
    // x -> x^2 keeps the unit square: the element that holds the point now came from x ~ 0.55.
    Mat_double c(g.getNoNodes(), 2);
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      c(n, 1) = g.getCoor(n, 1) * g.getCoor(n, 1);
      c(n, 2) = g.getCoor(n, 2);
    }
    g.move(c);
    holdsX("move");
    Handle_VecSimpleH_int reverse(new VecSimpleH_int(g.getNoNodes())); // kept by the grid
    for (int n = 1; n <= g.getNoNodes(); ++n)
      (*reverse)(n) = g.getNoNodes() + 1 - n;
    g.newNodalNumbering(*reverse);
    holdsX("renumbering");
    g.flipAroundSymmetryPlane(1, 0.5);
    holdsX("mirror");
    GridFE few;
    simplextest::triangles(few, 5, 4);
    g.replaceConnectivity(few.getConnectivity());
    holdsX("new elements");
  }
}

TEST(GridFEInfo, ExtentsAndSpacings) {
  GridFE squares;
  simplextest::latticeGrid(squares, "d=2 [0,3]x[0,2] [1:4]x[1:3]");
  EXPECT_EQ(squares.additionalInfo().getMaxSpacing(squares), 1.0);
  GridFE r = rectangles({{2, 1}, {1, 3}});
  Ptv0ddouble box;
  GridFEInfo::maxSurroundingBox(r, box);
  EXPECT_EQ(box(1), 2.0);
  EXPECT_EQ(box(2), 3.0);
  EXPECT_EQ(r.additionalInfo().getMaxSpacing(r), 3.0);
  EXPECT_EQ(GridFEInfo::characteristicElmSize(r, false), 3.0);

  GridFE s = rectangles({{1, 3}, {3, 1}});
  Ptv0ddouble hmin, hmax;
  GridFEInfo::minmaxGridSpacing(s, hmin, hmax);
  EXPECT_EQ(hmin(1), 1.0);
  EXPECT_EQ(hmin(2), 3.0);
  EXPECT_EQ(hmax(1), 1.0);
  EXPECT_EQ(hmax(2), 3.0);
  // Scaled by a function of the centroid: the second element (centroid x = 2.5) doubles.
  GridFE u = rectangles({{1, 1}, {3, 1}});
  FieldFunc f(+[](const Ptv0ddouble& x, double) { return x(1) > 1 ? 2.0 : 1.0; });
  GridFEInfo::minmaxGridSpacing(u, hmin, hmax);
  EXPECT_EQ(hmax(1), 3.0);
  EXPECT_EQ(hmax(2), 1.0);
  GridFEInfo::minmaxGridSpacing(u, hmin, hmax, &f);
  EXPECT_EQ(hmax(1), 6.0);
  EXPECT_EQ(hmax(2), 2.0);
  EXPECT_EQ(hmin(1), 1.0);

  GridFE n121;
  simplextest::latticeGrid(n121, "d=2 [0,1]x[0,1] [1:11]x[1:11]");
  EXPECT_NEAR(GridFEInfo::characteristicElmSize(n121, true), 0.1, 1e-15);

  MatSimple_double boxes, centroids;
  GridFEInfo::computeBoxesAndCentroids(r, boxes, centroids);
  EXPECT_EQ(boxes(2, 1), 2.0);
  EXPECT_EQ(boxes(2, 2), 3.0);
  EXPECT_EQ(boxes(2, 4), 3.0);
  EXPECT_EQ(centroids(2, 1), 2.5);
  EXPECT_EQ(centroids(2, 2), 1.5);
}

TEST(GridFEInfo, FirstOrderElements) {
  GridFE t;
  simplextest::triangles(t, 1, 1);
  EXPECT_TRUE(t.additionalInfo().onlyFirstOrderElements(t));
  GridFE t6;
  t6.redim(2, 6, 1, 6, 1, 6, true);
  t6.setElmType(String("ElmT6n2D"));
  EXPECT_FALSE(GridFEInfo::onlyFirstOrderElmType(t6));
  t6.setElmType(String("ElmTensorProd1"));
  EXPECT_TRUE(GridFEInfo::onlyFirstOrderElmType(t6));
}

TEST(GridFEInfo, BoundaryElements) {
  GridFE g = gridtest::twoTriangles();
  GridFEInfo& info = g.additionalInfo();
  EXPECT_TRUE(info.isBoundaryElm(1, g));
  EXPECT_TRUE(info.isBoundaryElm(2, g));
  // Only node 2 keeps an indicator: element 2 (1,4,3) has none of its nodes marked.
  g.clearBoInds();
  g.setBoInd(2, 1);
  EXPECT_TRUE(info.isBoundaryElm(2, g)); // the marks are kept until forceInit
  info.forceInit();
  EXPECT_TRUE(info.isBoundaryElm(1, g));
  EXPECT_FALSE(info.isBoundaryElm(2, g));
}

// Side indicators give the node rule's answers for every side and indicator, and the grid asks
// them once they exist.
TEST(GridFEInfo, SideIndicators) {
  GridFE g;
  simplextest::latticeGrid(g, "d=2 [0,3]x[0,2] [1:4]x[1:3]");
  GridFEInfo& info = g.additionalInfo();
  {
    ReportCapture cap;
    EXPECT_FALSE(info.boSide(1, 1, 1));
    EXPECT_EQ(cap.last().location, "GridFEInfo::boSide");
  }
  const ElmDef& def = g.elmDef(1);
  std::vector<bool> rule;
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (int s = 1; s <= def.getNoSides(); ++s)
      for (int i = 1; i <= g.getNoBoInds(); ++i)
        rule.push_back(g.boSide(e, s, i, def));
  info.initSideIndicators(g);
  ASSERT_TRUE(info.hasSideIndicators());
  size_t k = 0;
  int marked = 0;
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (int s = 1; s <= def.getNoSides(); ++s)
      for (int i = 1; i <= g.getNoBoInds(); ++i, ++k) {
        EXPECT_EQ(info.boSide(e, s, i), rule[k]);
        marked += rule[k];
      }
  EXPECT_EQ(marked, 2 * (3 + 2)); // every boundary edge carries its side's indicator
  // Once they exist the grid answers from them (even where the nodes say otherwise).
  g.clearBoInds();
  EXPECT_TRUE(g.boSide(1, 3, 3, def)); // the side at the lower x
  EXPECT_TRUE(g.boSide(1, 4, 4, def)); // the side at the lower y
  EXPECT_FALSE(g.boSide(1, 1, 1, def));
}

TEST(GridFEInfo, NeighbourTablesThroughTheCache) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  GridFEInfo& info = g.additionalInfo();
  info.initNeighbor(g, false, true, false, false);
  EXPECT_TRUE(info.neighbors().n2n().ok());
  EXPECT_FALSE(info.neighbors().e2e().ok());
  const SparseDS* before = info.neighbors().n2n().getPtr();
  info.initNeighbor(g, false, true, false, true); // built already
  EXPECT_EQ(info.neighbors().n2n().getPtr(), before);
  info.initNeighbor(g);
  EXPECT_TRUE(info.neighbors().ok());
  VecSimple_int nodes;
  g.nodeCouplings(5, nodes); // the middle node couples to every node but two corners
  EXPECT_EQ(nodes.size(), 7);
  // The boundary mesh is made once and released by forceInit.
  Handle_BoundaryMesh b = info.initBoundaries(g);
  EXPECT_EQ(b->getNoBounds(), 16);
  EXPECT_EQ(info.initBoundaries(g).getPtr(), b.getPtr());
  info.forceInit();
  EXPECT_NE(info.initBoundaries(g).getPtr(), b.getPtr());
  GridFE box;
  simplextest::latticeGrid(box, "d=2 [0,2]x[0,1] [1:3]x[1:2]");
  Ptv0dint div(2);
  div(1) = 2;
  div(2) = 1;
  EXPECT_EQ(box.additionalInfo().initBoundaries(box, div)->getNoBounds(), 7);
}
