#include <gtest/gtest.h>

#include <cmath>

#include "bt/Errors.h"
#include "fdm/GridLattice.h"
#include "gen/FieldFunc.h"

namespace {

double xy(const Ptv0ddouble& x, double) {
  return x(1) * x(2);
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
  g.scan(Is("d=2 [0,1]x[-1,2] [1:3]x[1:4]"));
  double mn, mx;
  f.minmax(mn, mx, &g);
  EXPECT_EQ(mn, -1);
  EXPECT_EQ(mx, 2);
  f.minmax(mn, mx, nullptr);
  EXPECT_EQ(cap.last().text, "The supplied grid pointer is a NULL pointer");
}

TEST(BellFunc, Values) {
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
  c.add(other, 2, 3);
  EXPECT_EQ(c.value(), 2 + 27);
  c.add(other, 0, 1);
  EXPECT_EQ(c.value(), 30);
  EXPECT_EQ(c.derivativePt(Ptv0ddouble(1, 2, 3)), Ptv0ddouble(0, 0, 0));
  Ptv0ddouble h;
  c.hessianPt(h, Ptv0ddouble(1, 2));
  EXPECT_EQ(h, Ptv0ddouble(0, 0, 0));
  c.getFieldScale().setScale(2, 10);
  c.scale();
  EXPECT_EQ(c.value(), 40);
  c.unscale();
  EXPECT_EQ(c.value(), 30);
  Os os(String(""));
  c.print(os);
  EXPECT_EQ(std::string(os.getString().c_str()), "\nFieldConst: c = 30\n");
}

TEST(FieldsConst, ShapesOfZeroDerivatives) {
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

} // namespace
