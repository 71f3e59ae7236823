// The transfinite mapping of the unit square and the standard-geometry mappings: identity sides
// give the identity, gradings move the side parameters, corners are kept, wrong point lengths
// and gradings are refused; annulus sectors and spherical shells in closed form, the bell and
// the box with an elliptic hole at their documented points; mapped grids stay positively
// oriented.
#include <gtest/gtest.h>

#include <cmath>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fem/GridFE.h"
#include "fem/SimplexGridUtil.h"
#include "prep/Box2Bell.h"
#include "prep/Box2BoxWithEllipticHole.h"
#include "prep/Box2Sphere.h"
#include "prep/PreproBox.h"
#include "prep/TransfMap.h"

namespace {

Ptv0ddouble tmPoint(double a, double b) {
  Ptv0ddouble p(2);
  p(1) = a;
  p(2) = b;
  return p;
}

// Side i of the unit square: the reference point projected onto that side.
struct UnitSides : GridMapUDC {
  void sideFunctions(Ptv0ddouble& v, const Ptv0ddouble& p, int side, double) override {
    v(1) = side == 1 ? 1 : (side == 3 ? 0 : p(1));
    v(2) = side == 2 ? 1 : (side == 4 ? 0 : p(2));
  }
};

// A quadrilateral with straight sides: the bilinear map of its corners.
struct Quadrilateral : GridMapUDC {
  double c[4][2] = {{0, 0}, {2, 0.2}, {2.5, 1.8}, {-0.3, 1.2}}; // (0,0), (1,0), (1,1), (0,1)
  void sideFunctions(Ptv0ddouble& v, const Ptv0ddouble& p, int side, double) override {
    const double s = side == 1 || side == 3 ? p(2) : p(1);
    const int from[5] = {0, 1, 3, 0, 0}, to[5] = {0, 2, 2, 3, 1};
    for (int k = 0; k < 2; ++k)
      v(k + 1) = (1 - s) * c[from[side]][k] + s * c[to[side]][k];
  }
};

Ptv0ddouble mapped(TransfMap& m, double a, double b) {
  Ptv0ddouble v;
  m.valuePt(v, tmPoint(a, b));
  return v;
}

TEST(TransfMap, UnitSidesGiveTheIdentity) {
  Handle_GridMapUDC sides(new UnitSides);
  TransfMap m(*sides);
  for (double a : {0.0, 0.3, 1.0})
    for (double b : {0.0, 0.7, 1.0}) {
      const Ptv0ddouble v = mapped(m, a, b);
      EXPECT_DOUBLE_EQ(v(1), a);
      EXPECT_DOUBLE_EQ(v(2), b);
    }
  m.scan(Is("2D 1.0 1.0 1.0 1.0"));
  ASSERT_EQ(m.getGradings().size(), 4);
  EXPECT_DOUBLE_EQ(mapped(m, 0.3, 0.7)(2), 0.7);
  // Grading 2 on side 1 moves the parameter along sides 1 and 3 and the blending.
  m.scan(Is("2D 2 1 1 1"));
  const double g = PreproBox::meshGrading1D(0.7, 0, 1, 2);
  EXPECT_NEAR(mapped(m, 0.3, 0.7)(2), g, 1e-15);
  EXPECT_DOUBLE_EQ(mapped(m, 0.3, 0.7)(1), 0.3);
}

TEST(TransfMap, StraightSidesGiveTheBilinearMap) {
  Quadrilateral q;
  TransfMap m(q);
  const Ptv0ddouble v = mapped(m, 0.25, 0.6);
  for (int k = 0; k < 2; ++k) {
    const double want = 0.75 * 0.4 * q.c[0][k] + 0.25 * 0.4 * q.c[1][k] + 0.25 * 0.6 * q.c[2][k] +
                        0.75 * 0.6 * q.c[3][k];
    EXPECT_NEAR(v(k + 1), want, 1e-14);
  }
  const Ptv0ddouble corner = mapped(m, 1, 0);
  EXPECT_DOUBLE_EQ(corner(1), q.c[1][0]);
  EXPECT_DOUBLE_EQ(corner(2), q.c[1][1]);
  const Ptv0ddouble p(tmPoint(0.5, 0.5));
  EXPECT_TRUE(TransfMap::consistent(p));
  EXPECT_FALSE(TransfMap::consistent(tmPoint(1.5, 0.5)));
}

TEST(TransfMap, RefusedPointsAndGradings) {
  UnitSides s;
  TransfMap m(s);
  ReportCapture cap;
  Ptv0ddouble v, p3(3), p1(1);
  m.valuePt(v, p3);
  EXPECT_EQ(cap.last().location, "TransfMap::mapping3d");
  EXPECT_EQ(cap.last().text, "not impl.");
  m.valuePt(v, p1);
  EXPECT_EQ(cap.last().location, "TransfMap::valuePt");
  EXPECT_EQ(cap.last().text, "Wrong size of Ptv argument (length 1)");
  EXPECT_EQ(v.n, 1);
  // Fewer than four gradings, or a grading of 0, leave the gradings as they were.
  cap.clear();
  m.scan(Is("2D 1 2"));
  m.scan(Is("2D 1 0 1 1"));
  m.scan(Is("1D 1 1"));
  EXPECT_EQ(cap.reports().size(), 3u);
  EXPECT_EQ(m.getGradings().size(), 0);
  TransfMap none;
  none.valuePt(v, tmPoint(0.5, 0.5));
  EXPECT_EQ(cap.last().text, "no side curves are bound to the mapping");
}

TEST(StdGeomMaps, Box2Sphere) {
  Box2Sphere annulus(0.5, 1, M_PI / 2);
  struct Case {
    double a, b, x, y;
  } cases[] = {{0, 0, 0.5, 0},
               {1, 0, 1, 0},
               {1, 1, std::cos(M_PI / 2), 1},
               {0, 0.5, 0.5 * std::cos(M_PI / 4), 0.5 * std::sin(M_PI / 4)}};
  for (const Case& c : cases) {
    Ptv0ddouble y;
    annulus.valuePt(y, tmPoint(c.a, c.b));
    EXPECT_NEAR(y(1), c.x, 1e-15);
    EXPECT_NEAR(y(2), c.y, 1e-15);
  }
  ReportCapture cap;
  EXPECT_THROW(Box2Sphere(0.5, 1, 0), QvException);
  EXPECT_EQ(cap.last().text, "theta_0 cannot be 0 (must be >0)");
  EXPECT_THROW(Box2Sphere(0.5, 1, 7, 1), QvException);
  EXPECT_EQ(cap.last().text, "theta_0 cannot be 7 (must be in <0,6.28>)");
  EXPECT_THROW(Box2Sphere(0.5, 1, 1, 4), QvException);
  EXPECT_EQ(cap.last().text, "phi_0 cannot be 4 (must be in <0,3.14>)");
  // A narrow polar opening is widened to 0.01: x3 = 0 lies on that cone.
  Box2Sphere shell(1, 2, 1, 0.005);
  Ptv0ddouble x(3), y;
  x(1) = 1;
  shell.valuePt(y, x);
  EXPECT_NEAR(std::atan2(std::hypot(y(1), y(2)), y(3)), 0.01, 1e-15);
  EXPECT_NEAR(std::sqrt(y(1) * y(1) + y(2) * y(2) + y(3) * y(3)), 2, 1e-15);
}

TEST(StdGeomMaps, Box2Bell) {
  Box2Bell b(0, 4, 0, 1, 0.5, 0.3, 2);
  Ptv0ddouble y(2);
  b.sideFunctions(y, tmPoint(0.5, 0), 2, -99999);
  EXPECT_DOUBLE_EQ(y(1), 2);
  EXPECT_DOUBLE_EQ(y(2), 1.5);
  b.sideFunctions(y, tmPoint(0, 0), 1, -99999);
  EXPECT_DOUBLE_EQ(y(1), 4);
  EXPECT_DOUBLE_EQ(y(2), 0);
  b.sideFunctions(y, tmPoint(0, 1), 1, -99999);
  EXPECT_DOUBLE_EQ(y(2), 1 + 0.5 * std::exp(-4 / 0.18));
}

TEST(StdGeomMaps, Box2BoxWithEllipticHole) {
  Box2BoxWithEllipticHole h(1, 0.5, 2, 2, 90);
  struct Case {
    int side;
    double s, x, y;
  } cases[] = {{1, 0.5, 3, 2.5}, {1, 1, 0, 2.5}, {2, 0, 0, 0.5}, {2, 1, 0, 2.5},
               {3, 0, 1, 0},     {3, 1, 0, 0.5}, {4, 0, 1, 0},   {4, 1, 3, 0}};
  for (const Case& c : cases) {
    Ptv0ddouble y(2);
    h.sideFunctions(y, tmPoint(c.s, c.s), c.side, -99999);
    EXPECT_NEAR(y(1), c.x, 1e-15) << c.side << " " << c.s;
    EXPECT_NEAR(y(2), c.y, 1e-15) << c.side << " " << c.s;
  }
  Box2BoxWithEllipticHole k45(1, 0.5, 2, 2, 45), k10(1, 0.5, 2, 2, 10);
  for (int side = 1; side <= 4; ++side) {
    Ptv0ddouble y45(2), y10(2);
    k45.sideFunctions(y45, tmPoint(0.3, 0.6), side, -99999);
    k10.sideFunctions(y10, tmPoint(0.3, 0.6), side, -99999);
    EXPECT_EQ(y45(1), y10(1));
    EXPECT_EQ(y45(2), y10(2));
  }
}

// A triangle grid of the unit square bent by the mapping: every triangle keeps a positive area
// (the Jacobian of a linear triangle is constant).
TEST(StdGeomMaps, MappedGridsStayPositive) {
  Box2Bell bell(0, 4, 0, 1, 0.5, 0.3, 2);
  Box2BoxWithEllipticHole hole(1, 0.5, 2, 2, 180), wedge(1, 0.5, 2, 2, 30);
  for (GridMapUDC* sides : {static_cast<GridMapUDC*>(&bell), static_cast<GridMapUDC*>(&hole),
                            static_cast<GridMapUDC*>(&wedge)}) {
    GridFE g;
    simplextest::triangles(g, 12, 12);
    TransfMap m(*sides);
    m.redim(2, "map");
    g.move(m, -99999);
    for (int e = 1; e <= g.getNoElms(); ++e) {
      auto x = [&](int i, int d) { return g.getCoor(g.loc2glob(e, i), d); };
      const double det =
          (x(2, 1) - x(1, 1)) * (x(3, 2) - x(1, 2)) - (x(3, 1) - x(1, 1)) * (x(2, 2) - x(1, 2));
      ASSERT_GT(det, 0) << "element " << e;
    }
  }
}

} // namespace
