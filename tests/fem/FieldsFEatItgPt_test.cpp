// Values at integration points: the exact gradient and flux of a linear field at every point of
// grids of one and of two element types, per-element point counts, stored and recomputed point
// coordinates, quantities a simulator derives, copies and the reports of an unfilled object.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DerivedTestUtil.h"
#include "fem/FEM.h"
#include "fem/FieldsFEatItgPt.h"
#include "gen/FieldConst.h"
#include "la/LaTestUtil.h"

namespace {

double planarXY(double x, double y, double) {
  return 1 + 2 * x + 3 * y;
}

// The stored vector of every point of every element is (a, b) to 1e-12.
void expectEverywhere(const FieldsFEatItgPt& f, double a, double b) {
  for (int e = 1; e <= f.getNoElms(); ++e)
    for (int i = 1; i <= f.getNoItgPts(e); ++i) {
      ASSERT_NEAR(f.value(e, i, 1), a, 1e-12) << e << " " << i;
      ASSERT_NEAR(f.value(e, i, 2), b, 1e-12) << e << " " << i;
    }
}

// The point (x, y, x y) of every integration point.
struct PointSim : FEM {
  void derivedQuantitiesAtItgPt(VecSimple_double& q, const FiniteElement& fe) override {
    const Ptv0ddouble& x = fe.getGlobalEvalPt();
    q(1) = x(1);
    q(2) = x(2);
    q(3) = x(1) * x(2);
  }
};

class FieldsFEatItgPtTest : public ::testing::Test {
protected:
  qvtest::ScratchDir dir; // the simulator's log
  latest::FakeCommandLine line;
};

} // namespace

TEST_F(FieldsFEatItgPtTest, GradientAndFluxOfALinearFieldOnEveryGrid) {
  struct Case {
    const char* what;
    void (*make)(GridFE&);
    bool one_type;
  };
  const Case cases[] = {
      {"triangles", [](GridFE& g) { asmtest::triGrid(g, 3, 2); }, true},
      {"quadrilaterals", [](GridFE& g) { asmtest::quadGrid(g, 2, 3); }, true},
      {"mixed", dertest::mixedGrid, false},
  };
  for (const Case& c : cases) {
    GridFE g;
    c.make(g);
    FieldFE u(g, "u");
    dertest::fillNodes(u, planarXY);
    FieldsFEatItgPt grad("grad");
    grad.gradient(u, GAUSS_POINTS, 1, nullptr, 1.0, -99999, false);
    EXPECT_EQ(grad.getNoElms(), g.getNoElms()) << c.what;
    EXPECT_EQ(grad.getNoFields(), 2) << c.what;
    EXPECT_EQ(grad.getPointCounts().size() == 0, c.one_type) << c.what;
    expectEverywhere(grad, 2, 3);

    FieldConst k(2.5, "k");
    FieldsFEatItgPt flux("flux");
    flux.gradient(u, GAUSS_POINTS, 0, &k, -1.0, 0.0, true);
    expectEverywhere(flux, -5, -7.5);
  }
}

TEST_F(FieldsFEatItgPtTest, PointCountsOfAMixedGrid) {
  GridFE g, t; // before the values, which keep the last grid swept
  dertest::mixedGrid(g);
  asmtest::triGrid(t, 1, 1);
  FieldFE u(g, "u"), v(t, "v");
  FieldsFEatItgPt f("f");
  f.gradient(u, GAUSS_POINTS, 0, nullptr, 1.0, -99999, false);
  // Bilinear square: 2 x 2 Gauss points; linear triangle: fewer.
  EXPECT_EQ(f.getNoItgPts(1), 4);
  EXPECT_LT(f.getNoItgPts(2), 4);
  EXPECT_EQ(f.getNoItgPts(2), f.getNoItgPts(3));
  EXPECT_EQ(f.getNoItgPts(), 4);
  EXPECT_EQ(f.values().size(), 3 * 4 * 2);
  // A grid of one type swept into the same object drops the counts.
  f.gradient(v, GAUSS_POINTS, 0, nullptr, 1.0, -99999, false);
  EXPECT_EQ(f.getPointCounts().size(), 0);
  EXPECT_EQ(f.getNoItgPts(2), f.getNoItgPts());
}

TEST_F(FieldsFEatItgPtTest, DerivedQuantitiesAndPointCoordinates) {
  GridFE g;
  dertest::mixedGrid(g);
  PointSim sim;
  FieldsFEatItgPt stored("s"), computed("c");
  stored.derivedQuantitiesAtItgPt(sim, g, 3, GAUSS_POINTS, 1, true);
  computed.derivedQuantitiesAtItgPt(sim, g, 3, GAUSS_POINTS, 1, false);
  EXPECT_TRUE(stored.hasPoints());
  EXPECT_FALSE(computed.hasPoints());
  for (int e = 1; e <= 3; ++e)
    for (int i = 1; i <= stored.getNoItgPts(e); ++i) {
      const Ptv0ddouble a = stored.getItgPt(e, i), b = computed.getItgPt(e, i);
      ASSERT_EQ(a.n, 2);
      ASSERT_EQ(b.n, 2);
      EXPECT_NEAR(a(1), b(1), 1e-14);
      EXPECT_NEAR(a(2), b(2), 1e-14);
      EXPECT_NEAR(stored.value(e, i, 1), a(1), 1e-14);
      EXPECT_NEAR(stored.value(e, i, 2), a(2), 1e-14);
      EXPECT_NEAR(stored.value(e, i, 3), a(1) * a(2), 1e-14);
      // The points of the square lie in it, those of the triangles in theirs.
      EXPECT_EQ(a(1) < 1.0, e == 1);
    }
  // A copy shares the grid and repeats values and points.
  FieldsFEatItgPt copy("copy");
  copy = stored;
  EXPECT_EQ(&copy.grid(), &g);
  EXPECT_EQ(copy.getNoItgPts(1), stored.getNoItgPts(1));
  EXPECT_EQ(copy.getNoItgPts(2), stored.getNoItgPts(2));
  EXPECT_DOUBLE_EQ(copy.value(3, 1, 3), stored.value(3, 1, 3));
  EXPECT_DOUBLE_EQ(copy.getItgPt(2, 1)(2), stored.getItgPt(2, 1)(2));
}

TEST_F(FieldsFEatItgPtTest, UnfilledObjectReports) {
  FieldsFEatItgPt f("f");
  ReportCapture cap;
  f.grid();
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "FieldsFEatItgPt:: grid");
  EXPECT_EQ(cap.last().text,
            "The field is not initialized and the associated grid is therefore unknown.");
  EXPECT_THROW(f.getItgPt(1, 1), QvException);
  EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
  EXPECT_EQ(cap.last().location, "FieldsFEatItgPt:: getItgPt");
  EXPECT_EQ(cap.last().text,
            "Object is not initialized.Call gradient or derivedQuantitiesAtItgPt first.");
}
