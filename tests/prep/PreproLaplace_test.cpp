// Elliptic grid generation: the identity sides reproduce the box grid, a curved top gives a
// grid whose boundary nodes lie on the curves and whose elements all keep det J > 0, the menu
// with its default reference grid, the attraction source and the refusals.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "fem/LinEqAdmFE.h"
#include "linsol/gen/LinEqAdm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/Box2Bell.h"
#include "prep/PreproBox.h"
#include "prep/PreproLaplace.h"

namespace {

// The unit square mapped onto itself.
class LaplaceIdentitySides : public GridMapUDC {
public:
  void sideFunctions(Ptv0ddouble& y, const Ptv0ddouble& s, int, double) override { y = s; }
};

// The menu of the generator with a direct solver and a tight tolerance.
struct LaplaceMenu {
  qvtest::CommandLine commandLine{{"qvtest_prep"}};
  MenuSystem menu;
  LaplaceMenu(const char* partition) {
    LinEqAdm::allowMenuChanges();
    LinEqAdm::fullMenu(true, 1);
    menu.init("Test", "TEST");
    PreproLaplace::defineStatic(menu, 1);
    menu.set("matrix type", "MatSparse");
    menu.set("basic method", "GaussElim");
    menu.set("reference domain partition", partition);
  }
};

// The smallest det J at the corners of the four-node elements (tensor order), which bounds it
// from below in the whole of a bilinear element.
double laplaceMinDetJ(const GridFE& g) {
  double m = 1e300;
  // Each corner with its next and previous corner on the counter-clockwise path 1, 2, 4, 3.
  const int corner[4][3] = {{1, 2, 3}, {2, 4, 1}, {4, 3, 2}, {3, 1, 4}};
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (const auto& c : corner) {
      const int a = g.loc2glob(e, c[0]), b = g.loc2glob(e, c[1]), d = g.loc2glob(e, c[2]);
      const double ux = g.getCoor(b, 1) - g.getCoor(a, 1), uy = g.getCoor(b, 2) - g.getCoor(a, 2);
      const double vx = g.getCoor(d, 1) - g.getCoor(a, 1), vy = g.getCoor(d, 2) - g.getCoor(a, 2);
      m = std::min(m, ux * vy - uy * vx);
    }
  return m;
}

} // namespace

TEST(PreproLaplace, IdentitySidesReproduceTheBoxGrid) {
  LaplaceMenu m("d=2 e=ElmB4n2D divisions=[4,6] grading=[1,1]");
  LaplaceIdentitySides sides;
  GridFE g; // the generator holds the grid: it is made first
  PreproLaplace p;
  p.attach(sides, 2);
  p.scan(m.menu);
  p.generateMesh(g);
  ASSERT_EQ(g.getNoNodes(), 35); // 5 x 7 nodes
  PreproBox box;
  box.geometry().scan(Is("d=2 [0,1]x[0,1]"));
  box.partition().scan(Is("d=2 e=ElmB4n2D divisions=[4,6] grading=[1,1]"));
  GridFE ref;
  box.generateMesh(ref);
  for (int n = 1; n <= 35; ++n)
    for (int d = 1; d <= 2; ++d)
      EXPECT_NEAR(g.getCoor(n, d), ref.getCoor(n, d), 1e-12) << n;
  EXPECT_GT(laplaceMinDetJ(g), 0);
}

TEST(PreproLaplace, CurvedTopKeepsEveryElementPositive) {
  LaplaceMenu m("d=2 e=ElmB4n2D divisions=[16,8] grading=[1,1]");
  Box2Bell bell(0, 4, 0, 1, 0.6, 0.5, 2);
  GridFE g;
  PreproLaplace p;
  p.attach(bell, 2);
  p.scan(m.menu);
  p.generateMesh(g);
  ASSERT_EQ(g.getNoNodes(), 17 * 9);
  EXPECT_GT(laplaceMinDetJ(g), 0);
  // Bottom nodes on y = 0, top nodes on the bell, side nodes on x = 0 and x = 4; the area is
  // that of the box plus the bell, within the error of the straight element edges.
  double area = 0;
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    const double x = g.getCoor(n, 1), y = g.getCoor(n, 2);
    if (g.boNode(n, 4)) {
      EXPECT_NEAR(y, 0, 1e-12);
    }
    if (g.boNode(n, 2)) {
      EXPECT_NEAR(y, 1 + bell.bell(x), 1e-12);
    }
    if (g.boNode(n, 1) && !g.boNode(n, 2)) {
      EXPECT_NEAR(x, 4, 1e-12);
    }
    if (g.boNode(n, 3) && !g.boNode(n, 2)) {
      EXPECT_NEAR(x, 0, 1e-12);
    }
  }
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const int a = g.loc2glob(e, 1), b = g.loc2glob(e, 2), c = g.loc2glob(e, 4),
              d = g.loc2glob(e, 3);
    const int q[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k)
      area += (g.getCoor(q[k], 1) * g.getCoor(q[(k + 1) % 4], 2) -
               g.getCoor(q[(k + 1) % 4], 1) * g.getCoor(q[k], 2)) /
              2;
  }
  const double exact = 4 + 0.6 * 0.5 * std::sqrt(2 * M_PI) * std::erf(2 / (0.5 * std::sqrt(2.0)));
  EXPECT_NEAR(area, exact, 0.01 * exact);
}

TEST(PreproLaplace, GivenReferenceGridAndCornerValues) {
  // NONE: the grid handed in is the reference grid. A corner node takes the value of the
  // higher-numbered of its sides: side 3 (x = 0) puts the corner (0, 1) at x = -1 here.
  class Shifted : public GridMapUDC {
  public:
    void sideFunctions(Ptv0ddouble& y, const Ptv0ddouble& s, int side, double) override {
      y = s;
      if (side == 3)
        y(1) = -1;
    }
  } sides;
  LaplaceMenu m("NONE !d=2 e=ElmB4n2D divisions=[4,6] grading=[1,1]");
  GridFE g;
  PreproLaplace p;
  p.attach(sides, 2);
  p.scan(m.menu);
  PreproBox box;
  box.geometry().scan(Is("d=2 [0,1]x[0,1]"));
  box.partition().scan(Is("d=2 e=ElmB4n2D divisions=[2,2] grading=[1,1]"));
  box.generateMesh(g);
  p.generateMesh(g);
  ASSERT_EQ(g.getNoNodes(), 9);
  EXPECT_EQ(g.getCoor(7, 1), -1); // (0, 1): sides 2 and 3
  EXPECT_EQ(g.getCoor(1, 1), 0);  // (0, 0): sides 3 and 4, side 4 wins
  EXPECT_EQ(g.getCoor(9, 1), 1);  // (1, 1): sides 1 and 2
}

TEST(PreproLaplace, AttractionSource) {
  LaplaceMenu m("d=2 e=ElmB4n2D divisions=[4,4] grading=[1,1]");
  m.menu.set("attraction point 1", "(0.5, 0.5)");
  m.menu.set("attraction amplitude 1", "2 3");
  m.menu.set("attraction length 1", "1 0");
  LaplaceIdentitySides sides;
  GridFE g;
  PreproLaplace p;
  p.attach(sides, 2);
  p.scan(m.menu);
  // rhs in direction 1 at (1, 0.5): a_1 sign(x_1 - p_1) exp(-l_1 |x - p|).
  EXPECT_DOUBLE_EQ(p.rhs(Ptv0ddouble(1.0, 0.5)), 2 * std::exp(-0.5));
  EXPECT_DOUBLE_EQ(p.rhs(Ptv0ddouble(0.5, 0.9)), 0);
  p.generateMesh(g);
  // A positive source pushes nodes to the right of the point further right.
  EXPECT_GT(g.getCoor(14, 1), 0.75); // reference node (0.75, 0.5)
  EXPECT_GT(laplaceMinDetJ(g), 0);
}

TEST(PreproLaplace, Refusals) {
  GridFE g, empty;
  PreproLaplace p;
  ReportCapture cap;
  p.geometry();
  EXPECT_EQ(cap.last().location, "PreproLaplace::geometry");
  EXPECT_EQ(cap.last().text, "No geometry part of PreproLaplace");
  p.partition();
  EXPECT_EQ(cap.last().text, "No partition part of PreproLaplace");
  EXPECT_FALSE(p.ok());
  // No side curves: the fatal message.
  LaplaceMenu m("NONE");
  p.scan2(m.menu, nullptr);
  PreproBox box;
  box.geometry().scan(Is("d=2 [0,1]x[0,1]"));
  box.partition().scan(Is("d=2 e=ElmB4n2D divisions=[2,2] grading=[1,1]"));
  box.generateMesh(g);
  cap.clear();
  EXPECT_THROW(p.generateMesh(g), QvException);
  EXPECT_EQ(cap.last().text, "not ok object, have you called scan or initialized everything?");
  // NONE with an empty grid.
  LaplaceMenu none("NONE");
  LaplaceIdentitySides sides;
  PreproLaplace q;
  q.attach(sides, 2);
  q.scan(none.menu);
  cap.clear();
  EXPECT_THROW(q.generateMesh(empty), QvException);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].text.rfind("No partition of a reference domain grid was given", 0),
            0u);
}
