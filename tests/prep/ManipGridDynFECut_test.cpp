// Cutting quadrilateral grids along curved boundaries: the crossing test and
// the orientation of triangles, the single-element cases (a corner on the
// curve, one inside corner, one outside corner, a cut across two opposite
// sides), flat boundary corners (175 versus 169 degrees), thin triangles, the
// refused calls, and a disc cut from a square grid (its area, orientation and
// boundary nodes on the circle).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/GridFETestUtil.h"
#include "prep/DomainFunctor.h"
#include "prep/DynGridTestUtil.h"
#include "prep/GridDynFE.h"
#include "prep/ManipGridDynFE.h"

using dyntest::nodeAt;

namespace {

// Keeps a·x + b·y < c; exactly on the line is the boundary.
class HalfPlane : public DomainFunctor {
public:
  HalfPlane(double a, double b, double c) : a(a), b(b), c(c) {}
  double valuePt(const Ptv0ddouble& x, double = 0) override {
    const double v = a * x(1) + b * x(2);
    return v == c ? 0.5 : v < c ? 1 : -1;
  }
  Ptv0ddouble boundaryPointAlongX(const Ptv0ddouble& x) const override {
    return Ptv0ddouble((c - b * x(2)) / a, x(2));
  }
  Ptv0ddouble boundaryPointAlongY(const Ptv0ddouble& x) const override {
    return Ptv0ddouble(x(1), (c - a * x(1)) / b);
  }

private:
  double a, b, c;
};

// Keeps the disc of radius r about (0.5, 0.5).
class Disc : public DomainFunctor {
public:
  explicit Disc(double r) : r(r) {}
  double valuePt(const Ptv0ddouble& x, double = 0) override {
    const double d = std::hypot(x(1) - 0.5, x(2) - 0.5);
    return std::abs(d - r) < 1e-12 ? 0.5 : d < r ? 1 : -1;
  }
  Ptv0ddouble boundaryPointAlongX(const Ptv0ddouble& x) const override {
    const double w = std::sqrt(std::max(0.0, r * r - (x(2) - 0.5) * (x(2) - 0.5)));
    return Ptv0ddouble(x(1) < 0.5 ? 0.5 - w : 0.5 + w, x(2));
  }
  Ptv0ddouble boundaryPointAlongY(const Ptv0ddouble& x) const override {
    const double w = std::sqrt(std::max(0.0, r * r - (x(1) - 0.5) * (x(1) - 0.5)));
    return Ptv0ddouble(x(1), x(2) < 0.5 ? 0.5 - w : 0.5 + w);
  }

private:
  double r;
};

// One unit square cut by dom with b = 5 and divisor d, written back.
void cutUnitSquare(GridDynFE& dg, DomainFunctor& dom, double d) {
  dyntest::quadGrid(dg, 1, 1);
  dg.updateFromStaticStorage();
  ManipGridDynFE::removeDomainExtended(dg, dom, 5, d);
  dg.updateToStaticStorage(false, 0);
}

double area(const GridFE& g) {
  double a = 0;
  for (int e = 1; e <= g.getNoElms(); ++e)
    a += dyntest::twiceSignedArea(g, e) / 2;
  return a;
}

TEST(ManipGridDynFECut, CrossingsAndOrientation) {
  VecSimplest_double v(4);
  VecSimple_int hit;
  const double corners[4] = {1, -1, 1, 1}; // corner 2 alone: sides 1-2 and 2-4
  for (int i = 1; i <= 4; ++i)
    v(i) = corners[i - 1];
  ManipGridDynFE::findIntersection(0, v, hit);
  EXPECT_EQ(std::vector<int>({hit(1), hit(2), hit(3), hit(4)}), std::vector<int>({1, 1, 0, 0}));
  v(2) = 0; // a corner on the level crosses nothing
  ManipGridDynFE::findIntersection(0, v, hit);
  EXPECT_EQ(std::vector<int>({hit(1), hit(2), hit(3), hit(4)}), std::vector<int>({0, 0, 0, 0}));

  Handle_DynNode a(new DynNode(Ptv0ddouble(0, 0))), b(new DynNode(Ptv0ddouble(0, 1))),
      c(new DynNode(Ptv0ddouble(1, 0)));
  DynNode* second = c.getPtr();
  ManipGridDynFE::sortTheLocTriaNodes(2, a, b,
                                      c); // clockwise: b and c change places
  EXPECT_EQ(b.getPtr(), second);
  ManipGridDynFE::sortTheLocTriaNodes(2, a, b, c);
  EXPECT_EQ(b.getPtr(), second);
}

TEST(ManipGridDynFECut, SingleElementCases) {
  {
    // The only outside corner lies on the line: the element stays as it is.
    GridDynFE dg;
    HalfPlane dom(1, 1, 2);
    cutUnitSquare(dg, dom, 3);
    EXPECT_EQ(dg.getNoElms(), 1);
    EXPECT_EQ(dg.getElmType(1), "ElmB4n2D");
    EXPECT_DOUBLE_EQ(area(dg), 1.0);
    EXPECT_EQ(dyntest::nodesWith(dg, 5), 0);
  }
  {
    // One inside corner: its two neighbours slide onto the line, one triangle.
    GridDynFE dg;
    HalfPlane dom(1, 1, 0.5);
    cutUnitSquare(dg, dom, 3);
    ASSERT_EQ(dg.getNoElms(), 1);
    EXPECT_EQ(dg.getElmType(1), "ElmT3n2D");
    EXPECT_EQ(dg.getNoNodes(), 3);
    EXPECT_DOUBLE_EQ(area(dg), 0.125);
    EXPECT_TRUE(dg.boNode(nodeAt(dg, 0.5, 0), 5));
    EXPECT_TRUE(dg.boNode(nodeAt(dg, 0, 0.5), 5));
    EXPECT_FALSE(dg.boNode(nodeAt(dg, 0, 0), 5));
  }
  {
    // The same with a merge distance of 0.5: the inside corner is merged, no
    // triangle is made.
    GridDynFE dg;
    dyntest::quadGrid(dg, 1, 1);
    dg.updateFromStaticStorage();
    HalfPlane dom(1, 1, 0.5);
    ManipGridDynFE::removeDomainExtended(dg, dom, 5, 1);
    EXPECT_EQ(dg.elmList.size(), 0);
  }
  {
    // One outside corner k: two triangles sharing k (moved onto the line) and
    // the opposite corner.
    GridDynFE dg;
    HalfPlane dom(1, 1, 1.5);
    cutUnitSquare(dg, dom, 3);
    ASSERT_EQ(dg.getNoElms(), 2);
    EXPECT_EQ(dg.getNoNodes(), 4);
    const int k = nodeAt(dg, 0.5, 1), o = nodeAt(dg, 0, 0);
    ASSERT_NE(k, 0);
    for (int e = 1; e <= 2; ++e) {
      EXPECT_GT(dyntest::twiceSignedArea(dg, e), 0);
      std::vector<int> nodes = {dg.loc2glob(e, 1), dg.loc2glob(e, 2), dg.loc2glob(e, 3)};
      EXPECT_NE(std::find(nodes.begin(), nodes.end(), k), nodes.end());
      EXPECT_NE(std::find(nodes.begin(), nodes.end(), o), nodes.end());
    }
    // (0,0), (1,0.5), (0.5,1) and (0,1): the corners 2 and 4 moved onto the
    // line
    EXPECT_DOUBLE_EQ(area(dg), 0.625);
  }
  {
    // A cut across sides 1-2 and 4-3: four nodes, the outside ones moved along
    // x.
    GridDynFE dg;
    HalfPlane dom(1, 0, 0.6);
    cutUnitSquare(dg, dom, 3);
    ASSERT_EQ(dg.getNoElms(), 1);
    EXPECT_EQ(dg.getElmType(1), "ElmB4n2D");
    EXPECT_DOUBLE_EQ(area(dg), 0.6);
    EXPECT_TRUE(dg.boNode(nodeAt(dg, 0.6, 0), 5));
    EXPECT_TRUE(dg.boNode(nodeAt(dg, 0.6, 1), 5));
  }
}

// A quadrilateral whose corner 2 lies between corners 1 and 4 with the given
// angle, all its nodes on the boundary.
void flatCorner(GridDynFE& dg, double degrees) {
  const double e = std::tan((180 - degrees) / 2 * std::numbers::pi / 180);
  dg = gridtest::oneElement("ElmB4n2D", {{0, 0}, {1, -e}, {1, 1}, {2, 0}});
  dg.updateFromStaticStorage();
  dg.addBoIndToGlobBoIndList(1);
  for (DynNode* n = dg.nodeList.start(); n; n = dg.nodeList.next())
    n->mark(1);
}

TEST(ManipGridDynFECut, FlatBoundaryCorners) {
  for (double degrees : {175.0, 169.0}) {
    GridDynFE dg;
    flatCorner(dg, degrees);
    ManipGridDynFE::elementCheck(dg, 1, 0.5, 1);
    dg.updateToStaticStorage(false, 0);
    const bool dropped = degrees >= 170;
    EXPECT_EQ(dg.getNoNodes(), dropped ? 3 : 4) << degrees;
    EXPECT_EQ(dg.getElmType(1), dropped ? "ElmT3n2D" : "ElmB4n2D") << degrees;
    EXPECT_GT(dyntest::twiceSignedArea(dg, 1), 0);
  }
  // A corner that another element also uses stays.
  GridDynFE dg;
  flatCorner(dg, 175);
  Handle_DynElement other(new DynElement(dg.elmList(1)));
  ManipGridDynFE::elementCheck(dg, 1, 0.5, 1);
  EXPECT_EQ(dg.elmList(1).nne, 4);
}

TEST(ManipGridDynFECut, ThinTriangles) {
  // With d = 3 a triangle goes when its inner radius is at most 10 percent of
  // half = 0.5.
  for (double height : {0.15, 0.1}) {
    GridDynFE dg;
    dg = gridtest::oneElement("ElmT3n2D", {{0, 0}, {1, 0}, {0, height}});
    dg.updateFromStaticStorage();
    qvtest::CaptureStdout out;
    ManipGridDynFE::elementCheck(dg, 1, 0.5, 3);
    const double s = (1 + height + std::hypot(1, height)) / 2;
    const double E = 100 * (height / 2 / s) / 0.5;
    const bool removed = E <= 10;
    EXPECT_EQ(removed, height == 0.1);
    EXPECT_EQ(dg.elmList.size(), removed ? 0 : 1);
    EXPECT_EQ(out.text(),
              removed ? std::string(aform("\nA triangular element is removed because its inner "
                                          "radius\nis only %g percent of the smallest inner "
                                          "radius in the initial grid.\n",
                                          E)
                                        .c_str())
                      : "");
  }
}

TEST(ManipGridDynFECut, RefusedCalls) {
  GridDynFE dg;
  dyntest::quadGrid(dg, 1, 1);
  dg.updateFromStaticStorage();
  HalfPlane dom(1, 1, 0.5);
  ReportCapture capture;
  ManipGridDynFE::removeDomainExtended(dg, dom, 5, 0);
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().location, "ManipGridDynFE:: removeDomainExtended");
  EXPECT_EQ(capture.last().text, "divide should not be zero.");
  EXPECT_EQ(dg.elmList.size(), 1);

  GridFE solid;
  PreproBox p;
  p.geometry().scan(Is("d=3 [0,1]x[0,1]x[0,1]"));
  p.partition().scan(Is("d=3 e=ElmB8n3D div=[1,1,1] grading=[1,1,1]"));
  p.generateMesh(solid);
  GridDynFE three;
  three = solid;
  three.updateFromStaticStorage();
  ManipGridDynFE::removeDomainExtended(three, dom, 5, 1);
  EXPECT_EQ(capture.last().text, "This function is 2D specific, not 3.");
  EXPECT_EQ(three.elmList.size(), 1);
}

// A disc of radius 0.4 cut from a 10 x 10 grid of the unit square: every
// element is counter-clockwise and inside the circle, the nodes of the new
// boundary lie on the circle, and the area approaches the disc's.
TEST(ManipGridDynFECut, DiscFromSquareGrid) {
  const double r = 0.4;
  GridDynFE dg;
  dyntest::quadGrid(dg, 10, 10);
  dg.updateFromStaticStorage();
  Disc dom(r);
  qvtest::CaptureStdout out; // removed thin triangles are reported there
  ManipGridDynFE::removeDomainExtended(dg, dom, 5, 3);
  dg.updateToStaticStorage(false, 0);
  ASSERT_GT(dg.getNoElms(), 0);
  EXPECT_EQ(dg.getNoBoInds(), 5);
  int onCircle = 0;
  for (int n = 1; n <= dg.getNoNodes(); ++n) {
    const double d = std::hypot(dg.getCoor(n, 1) - 0.5, dg.getCoor(n, 2) - 0.5);
    EXPECT_LE(d, r + 1e-12) << n;
    if (dg.boNode(n, 5) && std::abs(d - r) < 1e-12)
      ++onCircle;
  }
  EXPECT_GT(onCircle, 20);
  int triangles = 0;
  for (int e = 1; e <= dg.getNoElms(); ++e) {
    EXPECT_GT(dyntest::twiceSignedArea(dg, e), 0) << e;
    triangles += dg.getNoNodesInElm(e) == 3 ? 1 : 0;
  }
  EXPECT_GT(triangles, 8);                   // the cut elements
  EXPECT_GT(dg.getNoElms() - triangles, 30); // the quadrilaterals inside
  EXPECT_NEAR(area(dg), std::numbers::pi * r * r, 0.02 * std::numbers::pi * r * r);
  EXPECT_TRUE(dg.ok());
}

} // namespace
