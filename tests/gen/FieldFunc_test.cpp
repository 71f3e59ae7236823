/*
 * Checks fields given by a formula, at bare points and inside finite elements, and the constant
 * fields beside them. Derivatives and hessians of formula fields come from differences of the
 * function, so they are compared within tolerances. The first element test walks the integration
 * points of a small box grid, compares each result with the formula at the mapped point and sums
 * them with detJxW into known integrals. Error paths run under a ReportCapture, whose entries tell
 * which method complained.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLatticeFE.h"
#include "fdm/GridLattice.h"
#include "fem/ElmItgRules.h"
#include "fem/FiniteElement.h"
#include "fem/GridFE.h"
#include "gen/FieldFunc.h"

namespace {

double xy(const Ptv0ddouble& x, double) {
  return x(1) * x(2);
}

double linear(const Ptv0ddouble& x, double) {
  return 2 * x(1) - 3 * x(2) + 1;
}

double quadric(const Ptv0ddouble& p, double) {
  const double x = p(1), y = p(2), z = p(3);
  return x * y + y * z + x * z + x * x;
}

// The mapping (x, y) -> (x, 2x + y).
class Shear : public FieldsFunc {
public:
  Shear() { redim(2, "shear"); }
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double) override {
    v.redim(2);
    v(1) = x(1);
    v(2) = 2 * x(1) + x(2);
  }
};

// The steps fit 1e-4 * max(1, |x|): 0.5 keeps the floor of 1e-4 and -3 gives 3e-4. The x*x in
// quadric shows that the differences are symmetric, as a one-sided one with step 1e-4 would be off
// by 1e-4, far beyond the 1e-7 allowed for the divergence.
TEST(FieldFunc, StepsDerivativesHessians) {
  EXPECT_EQ(FieldFunc::step(0.5), 1e-4);
  EXPECT_DOUBLE_EQ(FieldFunc::step(2.0), 2e-4);
  EXPECT_DOUBLE_EQ(FieldFunc::step(-3), 3e-4);
  FieldFunc f(xy);
  const Ptv0ddouble d = f.derivativePt(Ptv0ddouble(2, 3));
  EXPECT_NEAR(d(1), 3, 1e-9);
  EXPECT_NEAR(d(2), 2, 1e-9);
  FieldFunc q(quadric);
  Ptv0ddouble h;
  q.hessianPt(h, Ptv0ddouble(0.3, -0.7, 1.5));
  // The pure second derivatives xx, yy, zz come first (2, 0, 0), then the three mixed ones, which
  // are all 1.
  const double expected[6] = {2, 0, 0, 1, 1, 1};
  ASSERT_EQ(h.n, 6);
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(h(k + 1), expected[k], 1e-5) << k;
  EXPECT_NEAR(q.divergencePt(Ptv0ddouble(1, 1, 1)), (1 + 1 + 2) + (1 + 1) + (1 + 1), 1e-7);
}

TEST(FieldFunc, WithoutFunctionAndMinmax) {
  FieldFunc empty("e");
  ReportCapture cap;
  EXPECT_EQ(empty.valuePt(Ptv0ddouble(1, 1)), -99999);
  EXPECT_EQ(cap.last().location, "FieldFunc::operator()");
  cap.clear();
  FieldFunc f(xy);
  GridLattice g(2);
  // The bilinear xy takes its extremes at corners of this box, which are grid points: -1 at (1,-1)
  // and 2 at (1,2).
  g.scan(Is("d=2 [0,1]x[-1,2] [1:3]x[1:4]"));
  double mn, mx;
  f.minmax(mn, mx, &g);
  EXPECT_EQ(mn, -1);
  EXPECT_EQ(mx, 2);
  f.minmax(mn, mx, nullptr);
  EXPECT_EQ(cap.last().text, "The supplied grid pointer is a NULL pointer");
}

TEST(BellFunc, Values) {
  // The first half of the parameters is the centre, the second half one value per coordinate, so
  // four parameters make a bell in two coordinates. With ones there, (1,1) gives exp(-(1 + 1)).
  // Three values cannot be halved, and the constructor reports an error.
  VecSimple_double p(4);
  p(1) = 0;
  p(2) = 0;
  p(3) = 1;
  p(4) = 1;
  BellFunc b(p);
  EXPECT_EQ(b(Ptv0ddouble(0, 0), 0), 1);
  EXPECT_DOUBLE_EQ(b(Ptv0ddouble(1, 1), 0), std::exp(-2.0));
  VecSimple_double q(2);
  q(1) = 0;
  q(2) = 1;
  BellFunc one(q);
  Ptv0ddouble x(1);
  x(1) = 1;
  EXPECT_DOUBLE_EQ(one.valuePt(x), std::exp(-1.0));
  ReportCapture cap;
  VecSimple_double odd(3);
  odd.fill(1.0);
  BellFunc bad(odd);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
}

TEST(FieldsFunc, IdentityAndShear) {
  FieldVecIdentity id;
  EXPECT_EQ(id(Ptv0ddouble(1, 2, 3), 0), Ptv0ddouble(1, 2, 3));
  FieldsFunc plain("p");
  ReportCapture cap;
  const Ptv0ddouble zeros = plain(Ptv0ddouble(4, 5), 0);
  EXPECT_EQ(zeros, Ptv0ddouble(0, 0));
  EXPECT_EQ(cap.last().location, "FieldsFunc::valuePt");
  Shear s;
  Ptm_double g;
  s.gradientPt(g, Ptv0ddouble(0.5, 2.0));
  // The row is the direction and the column the component: g(1,2) is the derivative of 2x + y with
  // respect to x, hence 2. FieldsConst below shapes its gradient with one row per component
  // instead.
  EXPECT_NEAR(g(1, 1), 1, 1e-9);
  EXPECT_NEAR(g(1, 2), 2, 1e-9);
  EXPECT_NEAR(g(2, 1), 0, 1e-9);
  EXPECT_NEAR(g(2, 2), 1, 1e-9);
  Ptm_double h;
  s.hessianPt(h, Ptv0ddouble(0.5, 2.0));
  EXPECT_EQ(h.num_rows, 2);
  EXPECT_EQ(h.num_cols, 3);
  EXPECT_NEAR(h(2, 3), 0, 1e-5);
}

} // namespace

#include "gen/FieldConst.h"

namespace {

TEST(FieldConst, ValuesScalingAndArithmetic) {
  FieldConst c("c");
  {
    ReportCapture cap;
    EXPECT_FALSE(c.ok());
    EXPECT_EQ(cap.last().text, "Constant value is not set");
  }
  EXPECT_EQ(c.valuePt(Ptv0ddouble(1, 2)), -99999);
  c.fill(2);
  FieldConst other(3, "o");
  // The second argument is an exponent and the third a factor: 2 + 3 * 3^2 = 29, then 29 + 1 * 3^0
  // = 30.
  c.add(other, 2, 3);
  EXPECT_EQ(c.value(), 2 + 27);
  c.add(other, 0, 1);
  EXPECT_EQ(c.value(), 30);
  EXPECT_EQ(c.derivativePt(Ptv0ddouble(1, 2, 3)), Ptv0ddouble(0, 0, 0));
  Ptv0ddouble h;
  c.hessianPt(h, Ptv0ddouble(1, 2));
  EXPECT_EQ(h, Ptv0ddouble(0, 0, 0));
  // The numbers match 2 * (30 - 10) = 40 for scale and 40 / 2 + 10 = 30 for the way back.
  c.getFieldScale().setScale(2, 10);
  c.scale();
  EXPECT_EQ(c.value(), 40);
  c.unscale();
  EXPECT_EQ(c.value(), 30);
  EXPECT_EQ(qvtest::printed(c), "\nFieldConst: c = 30\n");
}

TEST(FieldsConst, ShapesOfZeroDerivatives) {
  // Components start at 0 after redim, unlike a lone FieldConst, which reads -99999 until it is
  // filled.
  FieldsConst v;
  v.redim(3, "v");
  EXPECT_EQ(v.getNoFields(), 3);
  Ptm_double g, h;
  v.gradientPt(g, Ptv0ddouble(1, 2));
  EXPECT_EQ(g.num_rows, 3);
  EXPECT_EQ(g.num_cols, 2);
  EXPECT_EQ(g(3, 2), 0);
  v.hessianPt(h, Ptv0ddouble(1, 2));
  EXPECT_EQ(h.num_rows, 3);
  EXPECT_EQ(h.num_cols, 3);
  Ptv0ddouble val;
  v(2) = 5;
  v.valuePt(val, Ptv0ddouble(0, 0));
  EXPECT_EQ(val, Ptv0ddouble(0, 5, 0));
}

// Function fields inside finite elements: at every integration point of a box-element grid the
// element forms give the formula, its gradient and hessian at the mapped point, and integrating
// them over the grid gives the exact integrals of linear and bilinear functions.
// Box elements of unequal sizes over [0,1]x[0,2].
void makeGrid(GridFE& grid) {
  Handle_GridLattice L(new GridLattice());
  L->scan(Is("d=2 [0,1]x[0,2] [1:4]x[1:3] spacing=NONUNIFORM\n0 0.2 0.7 1;\n0 0.5 2;"));
  lattice2fe(*L, grid);
}

TEST(FieldFuncAtElements, FormulaGradientAndHessianAtEveryIntegrationPoint) {
  GridFE grid;
  makeGrid(grid);
  FiniteElement fe(grid, true);
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 1));
  FieldFunc lin(linear), bil(xy);
  Shear shear;
  double intLin = 0, intBil = 0, intGradBil = 0, volume = 0;
  int points = 0;
  Ptv0ddouble d, h, v;
  Ptm_double g;
  for (int e = 1; e <= grid.getNoElms(); ++e) {
    // refill selects the element and initNumItg restarts its point loop; update4nextItgPt has to
    // come before the point, the weight or a field is read, since these belong to the current
    // integration point.
    fe.refill(e, *rules);
    fe.initNumItg();
    while (fe.moreItgPoints()) {
      fe.update4nextItgPt();
      ++points;
      const Ptv0ddouble x = fe.getGlobalEvalPt();
      const double w = fe.detJxW();
      volume += w;
      intLin += lin.valueFEM(fe) * w;
      intBil += bil.valueFEM(fe) * w;
      lin.derivativeFEM(d, fe);
      EXPECT_NEAR(d(1), 2.0, 1e-9);
      EXPECT_NEAR(d(2), -3.0, 1e-9);
      EXPECT_NEAR(lin.divergenceFEM(fe), -1.0, 1e-9);
      bil.derivativeFEM(d, fe);
      EXPECT_NEAR(d(1), x(2), 1e-9);
      EXPECT_NEAR(d(2), x(1), 1e-9);
      intGradBil += d(1) * w;
      bil.hessianFEM(h, fe);
      ASSERT_EQ(h.n, 3);
      EXPECT_NEAR(h(1), 0.0, 1e-6);
      EXPECT_NEAR(h(2), 0.0, 1e-6);
      EXPECT_NEAR(h(3), 1.0, 1e-6);
      shear.valueFEM(v, fe);
      // Exact equality is possible because valuePt computes this same expression at the same
      // point.
      EXPECT_EQ(v(2), 2 * x(1) + x(2));
      shear.gradientFEM(g, fe);
      EXPECT_NEAR(g(1, 1), 1.0, 1e-9);
      EXPECT_NEAR(g(1, 2), 2.0, 1e-9);
      EXPECT_NEAR(g(2, 1), 0.0, 1e-9);
      EXPECT_NEAR(g(2, 2), 1.0, 1e-9);
      EXPECT_NEAR(shear.divergenceFEM(fe), 2.0, 1e-9);
    }
  }
  EXPECT_EQ(points, 6 * 9);
  // Over [0,1]x[0,2]: the area 2, the integrals of 2x - 3y + 1 (-2), of xy (1) and of y (2).
  EXPECT_NEAR(volume, 2.0, 1e-13);
  // The terms 2x, -3y and 1 contribute 2, -6 and 2, which sum to -2.
  EXPECT_NEAR(intLin, -2.0, 1e-12);
  EXPECT_NEAR(intBil, 1.0, 1e-12);
  EXPECT_NEAR(intGradBil, 2.0, 1e-9);
}

TEST(FieldFuncAtElements, ScaledFieldIsReportedAndEvaluatedUnscaled) {
  GridFE grid;
  makeGrid(grid);
  FiniteElement fe(grid, true);
  Handle<ElmItgRules> rules(new ElmItgRules(GAUSS_POINTS, 0));
  fe.refill(2, *rules);
  fe.initNumItg();
  fe.update4nextItgPt();
  const Ptv0ddouble x = fe.getGlobalEvalPt();
  FieldFunc u(linear);
  u.setFieldname("u");
  u.getFieldScale().setScale(2, 0);
  ReportCapture rc;
  // The scale factor 2 is not applied: the call reports an error and still returns the plain
  // formula value.
  EXPECT_EQ(u.valueFEM(fe), linear(x, 0));
  Ptv0ddouble d;
  u.derivativeFEM(d, fe);
  EXPECT_NEAR(d(1), 2.0, 1e-9);
  ASSERT_EQ(rc.reports().size(), 2u);
  EXPECT_EQ(rc.reports()[0].kind, ReportCapture::ERROR);
  EXPECT_EQ(rc.reports()[0].location, "FieldFunc::valueFEM");
  EXPECT_EQ(rc.reports()[0].text, "This field \"u\" is scaled, and valueFEM is then incorrect.");
  EXPECT_EQ(rc.reports()[1].location, "FieldFunc::derivativeFEM");
  EXPECT_EQ(rc.reports()[1].text,
            "The field \"u\" is scaled, and derivativeFEM is then incorrect.");
}

} // namespace
