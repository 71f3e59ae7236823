// Smoothing into nodal fields, the lumped mass matrix and gradients and fluxes of FEM: masses
// that sum to the measure of the domain in one, two and three dimensions, projections that keep
// constants (arithmetic and harmonic) and linear fields at inner nodes, the exact gradient of a
// linear field by every path, the flux with the simulator's coefficient, and the reports and
// ends of misuse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DerivedTestUtil.h"
#include "fem/FEM.h"
#include "fem/FieldsFE.h"
#include "fem/FieldsPiWisConst.h"
#include "fem/SimplexGridUtil.h"
#include "gen/FieldConst.h"
#include "gen/FieldFunc.h"
#include "la/LaTestUtil.h"
#include "la/Mat.h"
#include "la/MatDiag.h"
#include "menu/MenuSystem/MenuSystem.h"

using dertest::linear;

namespace {

// A simulator with the flux coefficient k = 2.5 and an integrand for smoothing that adds x and
// 1 at every point.
struct FluxSim : FEM {
  double k(const FiniteElement&, double) override { return 2.5; }
  void integrand4smoothing(FiniteElement& fe, MatSimple_double& values) override {
    const double w = fe.detJxW(), x = fe.getGlobalEvalPt()(1);
    for (int i = 1; i <= fe.getNoBasisFunc(); ++i) {
      values(i, 1) += w * x * fe.N(i);
      values(i, 2) += w * fe.N(i);
    }
  }
};

struct NoK : FEM {};

class SmoothingTest : public ::testing::Test {
protected:
  qvtest::ScratchDir dir; // the log of the simulators
  latest::FakeCommandLine line;
};

bool isInner(const GridFE& g, int n) {
  for (int d = 1; d <= g.getNoSpaceDim(); ++d)
    if (g.getCoor(n, d) < 1e-12 || g.getCoor(n, d) > 1 - 1e-12)
      return false;
  return true;
}

} // namespace

TEST_F(SmoothingTest, LumpedMassesSumToTheMeasureOfTheDomain) {
  struct Case {
    const char* what;
    void (*make)(GridFE&);
  };
  const Case cases[] = {
      {"ElmB2n1D", [](GridFE& g) { asmtest::lineGrid(g, 6, asmtest::chain(6), "ElmB2n1D"); }},
      {"ElmT3n2D", [](GridFE& g) { simplextest::triangles(g, 4, 3, 0.3); }},
      {"ElmB4n2D", [](GridFE& g) { asmtest::quadGrid(g, 3, 5); }},
      {"ElmB9n2D", [](GridFE& g) { asmtest::quadraticGrid(g, 2, 3, false); }},
      {"ElmT4n3D", [](GridFE& g) { simplextest::tetrahedra(g, 3, 0.2); }},
      {"ElmB8n3D",
       [](GridFE& g) { simplextest::latticeGrid(g, "d=3 [0,1]x[0,1]x[0,1] [1:4]x[1:3]x[1:5]"); }},
  };
  for (const Case& c : cases) {
    GridFE g;
    c.make(g);
    ASSERT_EQ(g.getElmType(1), c.what);
    NoK sim;
    MatDiag_double M(g.getNoNodes());
    sim.makeMassMatrix(g, M, true);
    double sum = 0;
    for (int i = 1; i <= M.size(); ++i)
      sum += M(i);
    EXPECT_NEAR(sum, 1.0, 1e-12) << c.what;
    // The consistent matrix: every entry together also gives the measure.
    Mat_double C(g.getNoNodes(), g.getNoNodes());
    sim.makeMassMatrix(g, C, false);
    double all = 0;
    for (int i = 1; i <= C.getNoRows(); ++i)
      for (int j = 1; j <= C.getNoColumns(); ++j)
        all += C(i, j);
    EXPECT_NEAR(all, 1.0, 1e-12) << c.what;
    EXPECT_NEAR(C(2, 1), C(1, 2), 1e-15) << c.what;
  }
}

TEST_F(SmoothingTest, MassMatrixIsMadeOncePerGrid) {
  GridFE a, b;
  asmtest::triGrid(a, 2, 2);
  asmtest::triGrid(b, 4, 4);
  NoK sim;
  MassMatrix m;
  EXPECT_TRUE(m.make(sim, a));
  EXPECT_FALSE(m.make(sim, a));
  EXPECT_TRUE(m.make(sim, b));
  EXPECT_EQ(m.matrix->size(), 25);
  // Another grid with as many nodes (the unit square stretched to [0,2]x[0,1]) gets its own
  // masses: twice those of the unit square.
  GridFE wide(b);
  for (int n = 1; n <= wide.getNoNodes(); ++n)
    wide.putCoor(2 * b.getCoor(n, 1), n, 1);
  const double unit = (*m.matrix)(13);
  EXPECT_TRUE(m.make(sim, wide));
  EXPECT_NEAR((*m.matrix)(13), 2 * unit, 1e-14);
  EXPECT_TRUE(m.make(sim, b));
  EXPECT_FALSE(m.matrix->factorized());
  Vec_double x(25);
  x.fill(1.0);
  m.solve(x, x);
  EXPECT_TRUE(m.matrix->factorized());
  EXPECT_NEAR(x(13), 1.0 / (*m.matrix)(13), 1e-12);
}

TEST_F(SmoothingTest, ConstantsAndLinearFieldsSurviveTheProjection) {
  GridFE g;
  asmtest::triGrid(g, 4, 4);
  for (const FEM::FieldAverage_type avg : {FEM::ARITHMETIC, FEM::HARMONIC}) {
    NoK sim;
    sim.setAverageType(avg);
    FieldConst c(3.5, "c");
    FieldFE r(g, "r");
    sim.smoothField(r, c);
    for (int n = 1; n <= g.getNoNodes(); ++n)
      ASSERT_NEAR(r.valueNode(n), 3.5, 1e-13) << avg << " " << n;
  }
  // A linear field: exact at the inner nodes, whose supports are symmetric about them.
  NoK sim;
  FieldFunc f([](const Ptv0ddouble& x, double) { return linear(x(1), x(2), 0); });
  FieldFE r(g, "r");
  sim.smoothField(r, f);
  int inner = 0;
  for (int n = 1; n <= g.getNoNodes(); ++n)
    if (isInner(g, n)) {
      ++inner;
      EXPECT_NEAR(r.valueNode(n), linear(g.getCoor(n, 1), g.getCoor(n, 2), 0), 1e-13) << n;
    }
  EXPECT_EQ(inner, 9);
}

TEST_F(SmoothingTest, HarmonicAveragingOfZeroAndOfArithmeticIntegrands) {
  GridFE g;
  asmtest::triGrid(g, 3, 3);
  NoK sim;
  sim.setAverageType(FEM::HARMONIC);
  // A derivative is projected arithmetically: the harmonic setting does not invert it.
  FieldFE u(g, "u");
  dertest::fillNodes(u, linear);
  FieldFE d(g, "d");
  sim.smoothDerivative(d, 2, u);
  for (int n = 1; n <= g.getNoNodes(); ++n)
    ASSERT_NEAR(d.valueNode(n), 3.0, 1e-13);
  // A field that is 0 everywhere: warned at the points, and 0 (not 1/0) at the nodes.
  FieldConst zero(0.0, "zero");
  FieldFE r(g, "r");
  ReportCapture cap;
  sim.smoothField(r, zero);
  ASSERT_GE(cap.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(cap.reports().front().location, "SmoothField::integrands");
  for (int n = 1; n <= g.getNoNodes(); ++n)
    ASSERT_EQ(r.valueNode(n), 0.0);
  for (const auto& rep : cap.reports())
    EXPECT_EQ(rep.kind, ReportCapture::WARNING) << rep.location << ": " << rep.text;
}

TEST_F(SmoothingTest, GradientOfALinearFieldByEveryPath) {
  GridFE g;
  asmtest::quadGrid(g, 3, 3);
  FieldFE u(g, "u");
  dertest::fillNodes(u, linear);
  FluxSim sim;
  auto expectNodal = [&](const FieldsFE& v, double a, double b, const char* path) {
    for (int n = 1; n <= g.getNoNodes(); ++n) {
      ASSERT_NEAR(v(1).valueNode(n), a, 1e-9) << path << " " << n;
      ASSERT_NEAR(v(2).valueNode(n), b, 1e-9) << path << " " << n;
    }
  };
  ReportCapture cap; // the older forms warn; the quadratic fit at corners may report
  {
    FieldsPiWisConst pw(g, true, "pw");
    FEM::makeGradientStatic(pw, u);
    Ptv0ddouble v;
    for (int e = 1; e <= g.getNoElms(); ++e) {
      pw.valueElm(v, e);
      ASSERT_NEAR(v(1), 2, 1e-12);
      ASSERT_NEAR(v(2), 3, 1e-12);
    }
    FieldsPiWisConst mean(g, true, "mean");
    sim.makeGradient(mean, u);
    mean.valueElm(v, 4);
    EXPECT_NEAR(v(2), 3, 1e-12);
    FieldPiWisConst len;
    sim.makeGradient(len, u);
    EXPECT_EQ(len.getFieldname(), "u_atItgPt");
    EXPECT_NEAR(len.valueElm(7), std::sqrt(13.0), 1e-12);
    FieldPiWisConst slen(g, true, "slen");
    FEM::makeGradientStatic(slen, u);
    EXPECT_NEAR(slen.valueElm(2), std::sqrt(13.0), 1e-12);
  }
  FieldsFE grad(g, "grad");
  sim.smoothGradient(grad, u);
  expectNodal(grad, 2, 3, "smoothed");
  FieldConst one(1.0, "one");
  for (const char* basis : {"MultiLinPolyn", "QuadPolyn"}) {
    sim.getMLS().setBasisType(String(basis));
    FieldsFE m(g, "m");
    sim.makeFlux(m, u, one, 1.0, FEM::MLS_SMOOTHING);
    expectNodal(m, 2, 3, basis);
  }
  // The flux -k grad u with the simulator's k, smoothed and by the older forms.
  FieldsFE flux(g, "flux");
  sim.makeFlux(flux, u, FEM::L2_SMOOTHING);
  expectNodal(flux, -5, -7.5, "flux");
  FieldsFE old(g, "old");
  sim.makeFlux(old, u, 1, nullptr, -2.5, nullptr, 0.0);
  expectNodal(old, -5, -7.5, "older, smoothed derivatives");
  FieldsFE old2(g, "old2");
  sim.makeFlux(old2, u, 2, nullptr, -2.5, nullptr, 0.0);
  expectNodal(old2, -5, -7.5, "older, element values");
  // Another method leaves the flux as it was.
  sim.makeFlux(flux, u, static_cast<FEM::Smoothing_type>(5));
  expectNodal(flux, -5, -7.5, "unchanged");
  // The quadratic fit at the corners has 4 points for 6 functions (one point per element):
  // reported, and the gradient is still found.
  for (const auto& r : cap.reports())
    if (r.kind == ReportCapture::ERROR) {
      EXPECT_EQ(r.location, "MovingLS::value") << r.text;
    }
}

TEST_F(SmoothingTest, AllComponentsAtOnceAddToWhatTheFieldsHold) {
  GridFE g;
  asmtest::triGrid(g, 3, 3);
  FluxSim sim;
  MatDiag_double M(g.getNoNodes());
  sim.makeMassMatrix(g, M, true);
  M.factLU();
  FieldsFE f(g, 2, "f");
  f(2).fill(0.0);
  f(1).fill(0.0);
  sim.smoothMultipleFields(f, M);
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    ASSERT_NEAR(f(2).valueNode(n), 1.0, 1e-13);
    if (isInner(g, n)) {
      ASSERT_NEAR(f(1).valueNode(n), g.getCoor(n, 1), 1e-13);
    }
  }
  sim.smoothMultipleFields(f, M);
  EXPECT_NEAR(f(2).valueNode(5), 1.0 + 1.0 / M(5), 1e-12);
}

TEST_F(SmoothingTest, WrongTargetsAndMissingOperationsEndTheRun) {
  GridFE g;
  asmtest::triGrid(g, 2, 2);
  FieldFE u(g, "u");
  MassMatrix consistent; // outlives the simulator that shares it
  consistent.lumped = false;
  NoK sim;
  FieldsFEatItgPt v("v");
  v.gradient(u, GAUSS_POINTS, 0, nullptr, 1.0, -99999, false);
  FieldsFE one(g, 1, "one");
  ReportCapture cap;
  EXPECT_THROW(sim.smoothFields(one, v, FEM::L2_SMOOTHING), QvException);
  EXPECT_EQ(cap.last().location, "FEM::smoothFields");
  EXPECT_EQ(cap.last().text, "smooth_field has wrong dimension (=1), should be 2");
  FieldsFE flux(g, "flux");
  EXPECT_THROW(sim.makeFlux(flux, u, FEM::L2_SMOOTHING), QvException);
  EXPECT_EQ(cap.last().location, "FEM::k");
  sim.attachMassMatrix(consistent);
  FieldFE r(g, "r");
  EXPECT_THROW(sim.smoothField(r, u), QvException);
  EXPECT_EQ(cap.last().location, "FEM::checkMassMatrix");
  EXPECT_EQ(cap.last().text, "cannot handle consistent mass matrix.");
}

TEST_F(SmoothingTest, MenuItemsOfSmoothing) {
  MenuSystem menu;
  menu.init("Test", "TEST");
  FEM::defineStatic(menu, 1);
  menu.set("smoothing average type", "HARMONIC");
  menu.set("basis for Moving LS smoothing", "MultiLinPolyn");
  NoK sim;
  sim.scan(menu);
  EXPECT_EQ(sim.getAverageType(), FEM::HARMONIC);
  EXPECT_EQ(sim.getMLS().getBasisType(), "MultiLinPolyn");
  menu.set("smoothing average type", "ARITHMETIC");
  sim.scan(menu);
  EXPECT_EQ(sim.getAverageType(), FEM::ARITHMETIC);
}
