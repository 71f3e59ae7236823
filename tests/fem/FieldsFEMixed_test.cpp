// Vector fields evaluated through a mixed element: a Taylor-Hood pair reproduces quadratic
// velocities and linear pressures with their derivatives exactly; the side-vector fields under
// the mixed mapping have the normal components of a Raviart-Thomas field on rotated triangles.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/ElmItgRules.h"
#include "fem/FEM.h"
#include "fem/FieldsFE.h"
#include "fem/MxFiniteElement.h"
#include "fem/MxMapping.h"
#include "fem/SimplexGridUtil.h"

namespace {

using simplextest::basisGrid;

// f(x, y) and its gradient, one per component.
struct Exact {
  double (*f)(double, double);
  double (*fx)(double, double);
  double (*fy)(double, double);
};
const Exact velocity1{[](double x, double y) { return x * x + x * y - 2 * y; },
                      [](double x, double y) { return 2 * x + y; },
                      [](double x, double) { return x - 2; }};
const Exact velocity2{[](double x, double y) { return y * y - 2 * x * y + 0.5; },
                      [](double, double y) { return -2 * y; },
                      [](double x, double y) { return 2 * y - 2 * x; }};
const Exact pressure{[](double x, double y) { return 3 * x - y + 1; },
                     [](double, double) { return 3.0; }, [](double, double) { return -1.0; }};

// The nodal values of f at the basis nodes of the component.
void interpolate(FieldFE& c, const Exact& f) {
  const BasisFuncGrid& b = c.grid4basisFunc();
  for (int n = 1; n <= b.getNoNodes(); ++n)
    c.values()(n) = f.f(b.getCoor(n, 1), b.getCoor(n, 2));
}

// Rotation by angle a, scaled by s, moved by (x0, y0).
std::array<double, 2> place(double x, double y, double a, double s, double x0, double y0) {
  return {x0 + s * (std::cos(a) * x - std::sin(a) * y),
          y0 + s * (std::sin(a) * x + std::cos(a) * y)};
}

// The value of the vector field f at local point (a, b) of element e through the mixed element.
std::array<double, 2> mixedValue(FieldsFE& f, MxFiniteElement& mx, int e, double a, double b) {
  mx.refill(e);
  const Ptv0ddouble xi(a, b);
  mx.setLocalEvalPt(xi);
  Ptv0ddouble val;
  f.valueMxFEM(val, mx);
  return {val(1), val(2)};
}

// The outward unit normal of the side from p to q of a counterclockwise triangle.
std::array<double, 2> outward(const Mat_double& X, int p, int q) {
  const double tx = X(q, 1) - X(p, 1), ty = X(q, 2) - X(p, 2), l = std::hypot(tx, ty);
  return {ty / l, -tx / l};
}

} // namespace

// Taylor-Hood: velocity on six-node triangles, pressure on their vertices. The mixed element
// over the field's components shares the velocity context; values and gradients are exact at
// the integration points, also with the element cache switched off.
TEST(FieldsFEMixed, TaylorHoodReproducesItsPolynomials) {
  GridFE g;
  asmtest::quadraticGrid(g, 3, 2, true);
  Handle_BasisFuncGrid vel = basisGrid(g, nullptr), pre = basisGrid(g, "ElmT6gn3bn2D");
  FieldsFE up(3, "up");
  Handle_FieldFE u1(new FieldFE(*vel, "u1")), u2(new FieldFE(*vel, "u2")),
      p(new FieldFE(*pre, "p"));
  up.attach(*u1, 1);
  up.attach(*u2, 2);
  up.attach(*p, 3);
  interpolate(*u1, velocity1);
  interpolate(*u2, velocity2);
  interpolate(*p, pressure);
  ElmItgRules rules(GAUSS_POINTS, 0);
  MxFiniteElement mx(up);
  ASSERT_EQ(mx.getNoComponents(), 3);
  EXPECT_EQ(mx.distinctComponents(), std::vector<int>({1, 3}));
  mx.setItgRuleManager(1);
  FiniteElement* first = &mx.component(1);
  EXPECT_FALSE(mx.redim(up)); // the same fields again: nothing changes, the manager included
  EXPECT_EQ(&mx.component(1), first);
  EXPECT_EQ(mx.getItgRuleManager(), 1);
  mx.evalDerivatives(1);
  const Exact* exact[3] = {&velocity1, &velocity2, &pressure};
  for (bool optimize : {true, false}) {
    qvtest::SetForScope<bool> mode(FEM::optimize, optimize);
    Ptv0ddouble v, x;
    Ptm_double G;
    for (int e = 1; e <= g.getNoElms(); ++e) {
      mx.refill(e);
      mx.setLocalEvalPts(rules);
      mx.initNumItg();
      while (mx.moreItgPoints()) {
        mx.update4nextItgPt();
        mx.getGlobalEvalPt(x);
        up.valueMxFEM(v, mx);
        up.derivativeMxFEM(G, mx);
        ASSERT_EQ(v.n, 3);
        ASSERT_EQ(G.num_rows, 3);
        ASSERT_EQ(G.num_cols, 2);
        for (int c = 1; c <= 3; ++c) {
          EXPECT_NEAR(v(c), exact[c - 1]->f(x(1), x(2)), 1e-12) << "element " << e;
          EXPECT_NEAR(G(c, 1), exact[c - 1]->fx(x(1), x(2)), 1e-11);
          EXPECT_NEAR(G(c, 2), exact[c - 1]->fy(x(1), x(2)), 1e-11);
        }
      }
    }
  }
  // Every component gathers its own element: after component 1 alone moved on to element 2,
  // the derivatives at element 2 still use the other components' values of element 2.
  qvtest::SetForScope<bool> cached(FEM::optimize, true);
  mx.refill(1);
  up.precompute4interpolation(mx);
  for (int c = 1; c <= 3; ++c)
    EXPECT_EQ(up(c).cachedElement(), 1);
  FiniteElement alone(*vel);
  alone.refill(2, nullptr, true, true);
  Ptv0ddouble xi(2), x;
  xi(1) = 0.3;
  xi(2) = 0.2;
  alone.setLocalEvalPt(xi);
  u1->valueFEM(alone);
  EXPECT_EQ(u1->cachedElement(), 2);
  mx.refill(2);
  mx.setLocalEvalPt(xi);
  mx.getGlobalEvalPt(x);
  Ptm_double G;
  up.derivativeMxFEM(G, mx);
  for (int c = 1; c <= 3; ++c) {
    EXPECT_NEAR(G(c, 1), exact[c - 1]->fx(x(1), x(2)), 1e-11) << c;
    EXPECT_NEAR(G(c, 2), exact[c - 1]->fy(x(1), x(2)), 1e-11) << c;
  }
  // The field's own mixed element.
  up.initSpecialMapping();
  ASSERT_NE(up.getMxFiniteElement(), nullptr);
  EXPECT_EQ(up.getMxFiniteElement()->distinctComponents(), std::vector<int>({1, 3}));
  EXPECT_FALSE(up.specialMappingInUse());
}

// A component evaluated through a context of another basis is evaluated at the same point on
// its own basis; a mixed element with fewer components than the field is reported.
TEST(FieldsFEMixed, OtherBasesAndMissingComponents) {
  GridFE g;
  asmtest::quadraticGrid(g, 2, 2, true);
  Handle_BasisFuncGrid pre = basisGrid(g, "ElmT6gn3bn2D");
  FieldsFE w(2, "w");
  Handle_FieldFE a(new FieldFE(g, "a")), b(new FieldFE(*pre, "b"));
  w.attach(*a, 1);
  w.attach(*b, 2);
  interpolate(*a, velocity1);
  interpolate(*b, pressure);
  MxFiniteElement on_velocity(g, 2); // both components on the six-node basis
  on_velocity.setItgRuleManager(1);
  on_velocity.evalDerivatives(1);
  Ptv0ddouble xi(2), x, v;
  xi(1) = 0.2;
  xi(2) = 0.3;
  Ptm_double G;
  for (int e : {1, 6}) {
    on_velocity.refill(e);
    on_velocity.setLocalEvalPt(xi);
    on_velocity.getGlobalEvalPt(x);
    w.valueMxFEM(v, on_velocity);
    w.derivativeMxFEM(G, on_velocity);
    EXPECT_NEAR(v(1), velocity1.f(x(1), x(2)), 1e-12);
    EXPECT_NEAR(v(2), pressure.f(x(1), x(2)), 1e-12);
    EXPECT_NEAR(G(2, 1), 3.0, 1e-11);
    EXPECT_NEAR(G(2, 2), -1.0, 1e-11);
  }
  MxFiniteElement one(g, 1);
  one.setItgRuleManager(1);
  one.refill(2);
  one.setLocalEvalPt(xi);
  ReportCapture cap;
  w.valueMxFEM(v, one);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "FieldsFE::valueMxFEM, fieldname=\"w\"");
  EXPECT_EQ(cap.last().text, "the mixed element has 1 components, the field 2; the others are "
                             "set to 0");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v(2), 0.0);
}

// The side-vector fields of one value vector under the mixed mapping, on two triangles of a
// square rotated by 30 degrees and stretched: inside an element the mapped function of side s
// has no normal component on the other sides and a constant one on side s; across the shared
// side the normal component of any field is continuous.
TEST(FieldsFEMixed, SideVectorFieldsUnderTheMixedMapping) {
  GridFE g;
  simplextest::triangles(g, 1, 1); // (0,0), (1,0), (1,1) and (0,0), (1,1), (0,1)
  const double angle = M_PI / 6;
  for (int n = 1; n <= 4; ++n) {
    const auto q = place(g.getCoor(n, 1), g.getCoor(n, 2), angle, 1.5, 0.3, -0.2);
    g.putCoor(q[0], n, 1);
    g.putCoor(q[1], n, 2);
  }
  for (const char* type : {"ElmT3gn3bn2D", "ElmT3gn9bn2D"}) {
    SCOPED_TRACE(type);
    const String t(type);
    Handle_BasisFuncGrid ub = basisGrid(g, (t + "u").c_str()), vb = basisGrid(g, (t + "v").c_str());
    FieldsFE phi(2, "phi");
    Handle_FieldFE u(new FieldFE(*ub, "u"));
    Handle_FieldFE v(new FieldFE(*vb, u->values(), "v"));
    phi.attach(*u, 1);
    phi.attach(*v, 2);
    MxFiniteElement mx(phi);
    mx.setItgRuleManager(1);
    MxMapping::useSpecialMapping(true);
    const int per_side = t == "ElmT3gn3bn2D" ? 1 : 3;
    const int ndof = u->getNoValues();
    auto at = [&](int e, double a, double b) { return mixedValue(phi, mx, e, a, b); };
    // Points along side s of the reference triangle at parameter r in (0, 1).
    auto onSide = [](int s, double r) {
      return s == 1   ? std::array<double, 2>{r, 0}
             : s == 2 ? std::array<double, 2>{1 - r, r}
                      : std::array<double, 2>{0, 1 - r};
    };
    const int corners[4] = {1, 2, 3, 1};
    for (int e = 1; e <= 2; ++e) {
      mx.refill(e);
      const Mat_double& X = mx.geomtNodeCoor();
      for (int k = 1; k <= 3 * per_side; ++k) {
        // The global dof of local basis function k of element e alone.
        u->values().fill(0.0);
        u->values()(ub->loc2glob(e, k)) = 1.0;
        u->fill(u->values()); // drops the cached local values of both components
        v->fill(v->values());
        const int own = (k - 1) / per_side + 1;
        for (int s = 1; s <= 3; ++s) {
          const auto n = outward(X, corners[s - 1], corners[s]);
          double first = 0;
          for (double r : {0.1, 0.35, 0.8}) {
            const auto p = onSide(s, r);
            const auto f = at(e, p[0], p[1]);
            const double fn = f[0] * n[0] + f[1] * n[1];
            if (s != own) {
              EXPECT_NEAR(fn, 0.0, 1e-12) << "element " << e << " function " << k << " side " << s;
            } else if (per_side == 1) {
              if (r == 0.1)
                first = fn;
              EXPECT_NEAR(fn, first, 1e-12); // constant along its side
              EXPECT_GT(std::fabs(fn), 0.1);
            }
          }
        }
      }
    }
    // Random values: the normal component across the diagonal (side 3 of element 1 from its
    // vertex 3 to 1, side 1 of element 2 from 1 to 2) agrees from both sides.
    for (int i = 1; i <= ndof; ++i)
      u->values()(i) = std::sin(1.7 * i + 0.3);
    u->fill(u->values());
    v->fill(v->values());
    mx.refill(1);
    const auto n = outward(mx.geomtNodeCoor(), 3, 1);
    for (double s : {0.15, 0.5, 0.9}) {
      const auto f1 = at(1, 0, s);
      const auto f2 = at(2, s, 0);
      EXPECT_NEAR(f1[0] * n[0] + f1[1] * n[1], f2[0] * n[0] + f2[1] * n[1], 1e-12) << s;
    }
    MxMapping::useSpecialMapping(false);
  }
}

// A single side-vector field evaluated on its own element context under the switched-on mapping
// gives its component of the mapped vector field: the u and v fields over one value vector have
// the normal components of the mixed pair across the shared diagonal, and equal its values.
TEST(FieldsFEMixed, SingleSideVectorFieldsAreMappedLikeTheMixedPair) {
  GridFE g;
  simplextest::triangles(g, 1, 1);
  for (int n = 1; n <= 4; ++n) {
    const auto q = place(g.getCoor(n, 1), g.getCoor(n, 2), -M_PI / 5, 0.8, -0.4, 1.1);
    g.putCoor(q[0], n, 1);
    g.putCoor(q[1], n, 2);
  }
  qvtest::SetForScope<bool> mapped(MxMapping::use_special_mapping, true);
  for (const char* type : {"ElmT3gn3bn2D", "ElmT3gn9bn2D"}) {
    SCOPED_TRACE(type);
    const String t(type);
    Handle_BasisFuncGrid ub = basisGrid(g, (t + "u").c_str()), vb = basisGrid(g, (t + "v").c_str());
    Handle_FieldFE u(new FieldFE(*ub, "u"));
    Handle_FieldFE v(new FieldFE(*vb, u->values(), "v"));
    for (int i = 1; i <= u->getNoValues(); ++i)
      u->values()(i) = std::cos(0.9 * i) + 0.2;
    FieldsFE pair(2, "pair");
    pair.attach(*u, 1);
    pair.attach(*v, 2);
    MxFiniteElement mx(pair);
    mx.setItgRuleManager(1);
    FiniteElement fu(*ub), fv(*vb);
    Ptv0ddouble xi(2);
    auto single = [&](int e, double a, double b) {
      xi(1) = a;
      xi(2) = b;
      fu.refill(e, nullptr, true, true);
      fv.refill(e, nullptr, true, true);
      fu.setLocalEvalPt(xi);
      fv.setLocalEvalPt(xi);
      return std::array<double, 2>{u->valueFEM(fu), v->valueFEM(fv)};
    };
    auto both = [&](int e, double a, double b) { return mixedValue(pair, mx, e, a, b); };
    mx.refill(1);
    const auto n = outward(mx.geomtNodeCoor(), 3, 1);
    for (double s : {0.2, 0.55, 0.85}) {
      const auto f1 = single(1, 0, s), f2 = single(2, s, 0);
      EXPECT_NEAR(f1[0] * n[0] + f1[1] * n[1], f2[0] * n[0] + f2[1] * n[1], 1e-12) << s;
      for (const auto& [e, a, b] : {std::tuple(1, 0.0, s), std::tuple(2, s, 0.0),
                                    std::tuple(1, 0.3, 0.25 * s), std::tuple(2, 0.1, 0.5)}) {
        const auto f = single(e, a, b), m = both(e, a, b);
        EXPECT_NEAR(f[0], m[0], 1e-12) << e;
        EXPECT_NEAR(f[1], m[1], 1e-12) << e;
      }
    }
  }
}
