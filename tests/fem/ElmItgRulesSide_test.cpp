// Side integration rules: for every element type and every side, the points lie on the side,
// the normals point out of the element, and the weights times the surface factor add up to the
// side's measure, computed from the corner coordinates of the physical element.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "ElmDefTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/BasisFuncAtPt.h"
#include "fem/ElmDef_prm.h"
#include "fem/ElmItgRules.h"
#include "fem/ElmTensorProd.h"

namespace {

struct P3 {
  double x = 0, y = 0, z = 0;
};
P3 sub(const P3& a, const P3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P3 cross(const P3& a, const P3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const P3& a, const P3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
double norm(const P3& a) {
  return std::sqrt(dot(a, a));
}
P3 toP3(const Ptv0ddouble& v) {
  P3 p;
  p.x = v(1);
  p.y = v.n > 1 ? v(2) : 0;
  p.z = v.n > 2 ? v(3) : 0;
  return p;
}
P3 row(const Mat_double& X, int i) {
  P3 p;
  p.x = X(i, 1);
  p.y = X.columns() > 1 ? X(i, 2) : 0;
  p.z = X.columns() > 2 ? X(i, 3) : 0;
  return p;
}

// A corner of the reference element: every coordinate +-1 in a box, 0 or 1 in a simplex
// (and +-1 across a prism).
bool corner(const ElmDef& e, const Ptv0ddouble& xi) {
  for (int d = 1; d <= xi.n; ++d) {
    const double a = std::fabs(xi(d));
    if (e.getDomainShape() == BOX ? a != 1 : a != 0 && a != 1)
      return false;
  }
  return true;
}

// The measure of a side of an element with straight sides, from its physical corners: a
// point counts 1, a segment its length, a triangle and a parallelogram their area.
double sideMeasure(const std::vector<P3>& c) {
  if (c.size() == 1)
    return 1;
  if (c.size() == 2)
    return norm(sub(c[1], c[0]));
  if (c.size() == 3)
    return norm(cross(sub(c[1], c[0]), sub(c[2], c[0]))) / 2;
  // Parallelogram: the corner farthest from c[0] is opposite it.
  size_t far = 1;
  for (size_t k = 2; k < 4; ++k)
    if (norm(sub(c[k], c[0])) > norm(sub(c[far], c[0])))
      far = k;
  std::vector<P3> adj;
  for (size_t k = 1; k < 4; ++k)
    if (k != far)
      adj.push_back(c[k]);
  return norm(cross(sub(adj[0], c[0]), sub(adj[1], c[0])));
}

// x = A xi + b (A well conditioned, det A > 0), and for two-dimensional elements whose nodes
// are all corners the nodes moved by up to 0.1 (their sides stay straight).
Mat_double physical(const ElmDef& e, std::mt19937& rng) {
  bool allCorners = e.getNoSpaceDim() == 2;
  for (int i = 1; i <= e.getNoGeomtFunc(); ++i)
    allCorners = allCorners && corner(e, e.getLocalGeomtCoor(i));
  return elmtest::physicalNodes(e, allCorners ? 0.1 : 0.0, rng);
}

} // namespace

TEST(ElmItgRulesSide, EverySideOfEveryElementType) {
  ReportCapture cap;
  std::mt19937 rng(17);
  ElmDef_prm prm;
  int sidesChecked = 0;
  for (int type = 1; type <= ElmDef_prm::noElementTypes(); ++type) {
    if (type == 23)
      continue;
    prm.setType(type, type == 24 || type == 25 ? 3 : 2);
    std::unique_ptr<ElmDef> e(prm.create());
    SCOPED_TRACE(prm.elmTypeName(type));
    const Mat_double X = physical(*e, rng);
    const int nsd = e->getNoSpaceDim();
    P3 centre;
    for (int i = 1; i <= X.rows(); ++i) {
      const P3 r = row(X, i);
      centre = {centre.x + r.x / X.rows(), centre.y + r.y / X.rows(), centre.z + r.z / X.rows()};
    }
    ElmItgRules rules;
    BasisFuncAtPt at;
    at.redim(*e);
    for (int s = 1; s <= e->getNoSides(); ++s) {
      SCOPED_TRACE(s);
      rules.refill(*e, s);
      ASSERT_GT(rules.getNoPoints(), 0);
      std::vector<P3> corners;
      for (int k = 1; k <= e->getNoGeomtNodesOnSide(s); ++k) {
        const int node = e->getNodeOnSide(s, k);
        if (node > 0 && corner(*e, e->getLocalGeomtCoor(node)))
          corners.push_back(row(X, node));
      }
      double sum = 0;
      for (int p = 1; p <= rules.getNoPoints(); ++p) {
        const Ptv0ddouble xi = rules.point(p);
        ASSERT_EQ(xi.n, nsd);
        EXPECT_TRUE(e->isInside(xi));
        at.initAtPoint(xi, *e, X, s);
        sum += rules.weight(p) * at.detSideJ();
        Ptv0ddouble n;
        at.getNormalVectorOnSide(n);
        const P3 nv = toP3(n), x = toP3(e->mapping(xi, X));
        EXPECT_NEAR(norm(nv), 1.0, 1e-14);
        // On the side (in its plane), normal to it and pointing out of the element.
        for (const P3& c : corners)
          EXPECT_NEAR(dot(nv, sub(c, x)), 0.0, 1e-12);
        EXPECT_GT(dot(nv, sub(x, centre)), 0.0);
      }
      EXPECT_NEAR(sum, sideMeasure(corners), 1e-12);
      ++sidesChecked;
    }
  }
  EXPECT_EQ(sidesChecked, 161);
  elmtest::expectOnlyDerivativeNote(cap);
}

TEST(ElmItgRulesSide, PlacesAndRemakes) {
  ReportCapture cap;
  // Box in 2D: (s, 1) on side 2, (s, -1) on side 4; only the first side refill after a volume
  // refill makes the rule.
  ElmB4n2D b4;
  ElmItgRules r;
  r.refill(b4);
  EXPECT_TRUE(r.refill(b4, 2));
  ASSERT_EQ(r.getNoPoints(), 2);
  const double g = 0.577350269189626;
  EXPECT_EQ(r.point(1), Ptv0ddouble(-g, 1.0));
  EXPECT_EQ(r.point(2), Ptv0ddouble(g, 1.0));
  EXPECT_FALSE(r.refill(b4, 4));
  EXPECT_EQ(r.point(2), Ptv0ddouble(g, -1.0));
  EXPECT_EQ(r.weight(2), 1.0);
  EXPECT_TRUE(r.refill(b4));
  EXPECT_EQ(r.getNoSpaceDim(), 2);

  // Box in 3D: side 2 puts (s1, s2) at (xi_3, xi_1), the cyclic order.
  ElmB8n3D b8;
  r.refill(b8, 2);
  ASSERT_EQ(r.getNoPoints(), 4);
  EXPECT_EQ(r.point(2), Ptv0ddouble(-g, 1.0, g));

  // Triangle side 2 with a one-point rule: (0.5, 0.5), outward normal (1, 1)/sqrt(2),
  // ds = sqrt(2)/2 on the reference triangle itself.
  ElmDef_prm prm;
  prm.setType(13, 2);
  std::unique_ptr<ElmDef> t(prm.create());
  r.refill(*t, 2);
  ASSERT_EQ(r.getNoPoints(), 1);
  EXPECT_EQ(r.point(1), Ptv0ddouble(0.5, 0.5));
  Mat_double X(3, 2);
  X.fill(0.0);
  X(2, 1) = X(3, 2) = 1;
  BasisFuncAtPt at;
  at.redim(*t);
  at.initAtPoint(r.point(1), *t, X, 2);
  Ptv0ddouble n;
  at.getNormalVectorOnSide(n);
  EXPECT_NEAR(n(1), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(n(2), 1 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(at.detSideJ(), std::sqrt(2.0) / 2, 1e-15);

  // Tetrahedron side 2, one point: the face's centroid; n = (1,1,1)/sqrt(3), ds = sqrt(3).
  prm.setType(38, 3);
  std::unique_ptr<ElmDef> q(prm.create());
  r.refill(*q, 2);
  ASSERT_EQ(r.getNoPoints(), 1);
  EXPECT_NEAR(r.point(1)(1), 1.0 / 3, 1e-15);
  EXPECT_EQ(r.point(1)(1), r.point(1)(2));
  EXPECT_EQ(r.point(1)(1), r.point(1)(3));
  Mat_double Y(4, 3);
  Y.fill(0.0);
  Y(2, 1) = Y(3, 2) = Y(4, 3) = 1;
  BasisFuncAtPt a3;
  a3.redim(*q);
  a3.initAtPoint(r.point(1), *q, Y, 2);
  a3.getNormalVectorOnSide(n);
  for (int d = 1; d <= 3; ++d)
    EXPECT_NEAR(n(d), 1 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(a3.detSideJ(), std::sqrt(3.0), 1e-14);

  // Prism: its sides differ in shape, so every side refill makes the rule anew.
  ElmBT6n3D prism;
  EXPECT_TRUE(r.refill(prism, 2));
  EXPECT_TRUE(r.refill(prism, 2));
  EXPECT_TRUE(r.refill(prism, 3));

  // An interval's side is one point of weight 1 at xi = +1 or -1.
  ElmB2n1D b2;
  r.refill(b2, 1);
  ASSERT_EQ(r.getNoPoints(), 1);
  EXPECT_EQ(r.point(1)(1), 1.0);
  EXPECT_EQ(r.weight(1), 1.0);
  r.refill(b2, 2);
  EXPECT_EQ(r.point(1)(1), -1.0);
  EXPECT_TRUE(cap.empty());

  // Sides beyond the element.
  VecSimple_Ptv_double side(1), pts(1);
  side(1) = Ptv0ddouble(0.0, 0.0);
  pts(1) = Ptv0ddouble(0.0, 0.0, 0.0);
  ElmItgRules::refSide2SideTetrahedra(5, side, pts);
  EXPECT_EQ(cap.last().location, "ElmItgRules:: refSide2SideTetrahedra");
  EXPECT_EQ(cap.last().text, "side >4 is illegal.");
  ElmItgRules::refSide2SidePrism(6, side, pts);
  EXPECT_EQ(cap.last().text, "side >5 is illegal.");
  pts(1).redim(2);
  ElmItgRules::refSide2SideTriangle(4, side, pts);
  EXPECT_EQ(cap.last().text, "side >3 is illegal.");
  EXPECT_EQ(cap.reports().size(), 3u);
}
