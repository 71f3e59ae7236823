// Error norms between fields on different grids and what the single-grid tests do not see: the
// discrete norms count the computed field's nodes, the H1 norm of two finite-element fields
// keeps its value term, the vector H1 seminorm sums the whole gradient difference, and the four
// lattice error fields against hand values.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLattice.h"
#include "fdm/FieldsLattice.h"
#include "fdm/GridLattice.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DerivedTestUtil.h"
#include "fem/FieldsFE.h"
#include "fem/SimplexGridUtil.h"
#include "gen/FieldFunc.h"
#include "multilevel/ErrorNorms.h"

namespace {

double plane(double x, double y, double) {
  return x + y;
}

// A lattice grid from its one-line text.
Handle<GridLattice> lattice(const char* text) {
  Handle<GridLattice> g(new GridLattice(2));
  g->scan(Is(text));
  return g;
}

// The scalar function x + 2y under its own name.
struct Slope : FieldFunc {
  Slope() : FieldFunc("slope") {}
  double valuePt(const Ptv0ddouble& x, double) override { return x(1) + 2 * x(2); }
};

// The vector function (x + y t, 3 - y).
struct Swirl : FieldsFunc {
  Swirl() { redim(2, "swirl"); }
  void valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t = 0) override {
    v.redim(2);
    v(1) = x(1) + x(2) * t;
    v(2) = 3 - x(2);
  }
};

} // namespace

// ref = x + y on one grid, num = x + y + 1 on another of the same square: the error is -1 at each
// of num's nodes, whichever grid is the finer. With num = x + y + x the error -x takes the values
// 0, 1/m, ..., 1 equally often over num's nodes (m cells per side): L1 = 1/2 and
// L2^2 = (sum of (i/m)^2) / (m + 1).
TEST(ErrorNormsGrids, DiscreteNormsOverTheComputedFieldsNodes) {
  struct Case {
    int refCells, numCells;
    double L2shifted; // of the error -x
  };
  const Case cases[] = {
      {4, 2, std::sqrt(5.0 / 12)}, {2, 4, std::sqrt(3.0 / 8)}, {3, 3, std::sqrt(7.0 / 18)}};
  for (const Case& c : cases) {
    GridFE gr, gn;
    asmtest::triGrid(gr, c.refCells, c.refCells);
    asmtest::triGrid(gn, c.numCells, c.numCells);
    FieldFE ref(gr, "ref"), num(gn, "num"), tilted(gn, "tilted");
    dertest::fillNodes(ref, plane);
    dertest::fillNodes(num, [](double x, double y, double z) { return plane(x, y, z) + 1; });
    dertest::fillNodes(tilted, [](double x, double y, double z) { return plane(x, y, z) + x; });
    double L1 = 0, L2 = 0, Linf = 0;
    ErrorNorms::discreteLnorm(ref, num, L1, L2, Linf);
    EXPECT_NEAR(L1, 1.0, 1e-14) << c.refCells << " " << c.numCells;
    EXPECT_NEAR(L2, 1.0, 1e-14) << c.refCells << " " << c.numCells;
    EXPECT_NEAR(Linf, 1.0, 1e-14) << c.refCells << " " << c.numCells;
    ErrorNorms::discreteLnorm(ref, tilted, L1, L2, Linf);
    EXPECT_NEAR(L1, 0.5, 1e-14) << c.refCells << " " << c.numCells;
    EXPECT_NEAR(L2, c.L2shifted, 1e-14) << c.refCells << " " << c.numCells;
    EXPECT_NEAR(Linf, 1.0, 1e-14) << c.refCells << " " << c.numCells;
    FieldFE err;
    ErrorNorms::errorField(ref, num, err);
    ASSERT_EQ(err.getNoNodes(), gn.getNoNodes());
    for (int k = 1; k <= gn.getNoNodes(); ++k)
      EXPECT_NEAR(err.valueNode(k), -1.0, 1e-14) << k;
  }
}

// num = ref + 1.5 with ref linear: the gradients agree, the value term alone gives 1.5 sqrt(area),
// on one grid and on two.
TEST(ErrorNormsGrids, H1NormOfTwoFieldsKeepsTheValueTerm) {
  struct Case {
    const char* what;
    void (*refGrid)(GridFE&);
    void (*numGrid)(GridFE&);
    double area;
  };
  const Case cases[] = {
      {"triangles, one grid", [](GridFE& g) { asmtest::triGrid(g, 3, 3); },
       [](GridFE& g) { asmtest::triGrid(g, 3, 3); }, 1.0},
      {"wide lattice, one grid",
       [](GridFE& g) { simplextest::latticeGrid(g, "d=2 [0,2]x[0,1] [1:5]x[1:3]"); },
       [](GridFE& g) { simplextest::latticeGrid(g, "d=2 [0,2]x[0,1] [1:5]x[1:3]"); }, 2.0},
      {"finer reference", [](GridFE& g) { asmtest::triGrid(g, 4, 4); },
       [](GridFE& g) { asmtest::triGrid(g, 2, 2); }, 1.0},
      {"quadrilaterals under triangles", [](GridFE& g) { asmtest::quadGrid(g, 3, 2); },
       [](GridFE& g) { asmtest::triGrid(g, 3, 2); }, 1.0},
  };
  for (const Case& c : cases) {
    GridFE gr, gn;
    c.refGrid(gr);
    c.numGrid(gn);
    FieldFE ref(gr, "ref"), num(gn, "num");
    dertest::fillNodes(ref, [](double x, double y, double) { return 2 * x - 3 * y; });
    dertest::fillNodes(num, [](double x, double y, double) { return 2 * x - 3 * y + 1.5; });
    EXPECT_NEAR(ErrorNorms::H1Norm(ref, num), 1.5 * std::sqrt(c.area), 1e-12) << c.what;
    EXPECT_NEAR(ErrorNorms::H1Norm_help(ref, num), 2.25 * c.area, 1e-12) << c.what;
  }
}

// The vector H1 seminorm takes every entry of the gradient difference: (x, y) against (y, x)
// differs by [[1,-1],[-1,1]], whose squares sum to 4 (the diagonal alone would give 2).
TEST(ErrorNormsGrids, VectorH1SeminormSumsTheWholeGradientDifference) {
  GridFE g;
  asmtest::triGrid(g, 2, 2);
  FieldsFE w(g, "w");
  for (int k = 1; k <= g.getNoNodes(); ++k) {
    w(1).valueNode(k) = g.getCoor(k, 2);
    w(2).valueNode(k) = g.getCoor(k, 1);
  }
  FieldVecIdentity id; // (x, y)
  id.redim(2, "identity");
  EXPECT_NEAR(ErrorNorms::H1SemiNorm(id, w, 0.0), 2.0, 1e-6);
}

// The four lattice error fields: named after the reference (or "error_vector"), on the computed
// field's lattice, reference minus computed at every point; two scalar fields on different
// lattices are refused point by point, two vector fields read the reference at the points.
TEST(ErrorNormsGrids, LatticeErrorFields) {
  Handle<GridLattice> g = lattice("d=2 [0,1]x[0,2] [1:3]x[1:5]");
  Handle<GridLattice> fine = lattice("d=2 [0,1]x[0,2] [1:5]x[1:9]");
  auto x = [](int i) { return 0.5 * (i - 1); };
  auto y = [](int j) { return 0.5 * (j - 1); };
  FieldLattice ref(*g, "u"), num(*g, "uh");
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 5; ++j) {
      ref.valueIndex(i, j) = x(i) + 2 * y(j);
      num.valueIndex(i, j) = x(i) * y(j);
    }
  // Field against field, and the formula against the field: the same values by hand.
  FieldLattice e1, e2;
  ErrorNorms::errorField(ref, num, e1);
  Slope slope;
  ErrorNorms::errorField(slope, num, 0.0, e2);
  EXPECT_EQ(e1.getFieldname(), "error_u");
  EXPECT_EQ(e2.getFieldname(), "error_slope");
  for (const FieldLattice* e : {&e1, &e2}) {
    EXPECT_EQ(&e->grid(), g.getPtr());
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 5; ++j)
        EXPECT_DOUBLE_EQ(e->valueIndex(i, j), x(i) + 2 * y(j) - x(i) * y(j)) << i << " " << j;
  }
  // Different lattices: every point reported, every value -99999.
  {
    FieldLattice other(*fine, "v"), e3;
    other.fill(1.0);
    ReportCapture cap;
    ErrorNorms::errorField(other, num, e3);
    ASSERT_EQ(cap.count(ReportCapture::ERROR), 15u);
    EXPECT_EQ(cap.last().location, "ErrorNorms:: errorField");
    EXPECT_EQ(cap.last().text, "Not implemented for different sized grids yet.");
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(e3.valueIndex(i, j), -99999.0);
  }
  // Vector fields: (x + y t, 3 - y) at t = 2 against (x y, x); the reference as a field on the
  // same lattice and on the finer one, and as the formula.
  FieldsLattice vnum(*g, 2, "w"), vsame(*g, 2, "r"), vfine(*fine, 2, "r");
  Swirl swirl;
  const double t = 2;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 5; ++j) {
      vnum(1).valueIndex(i, j) = x(i) * y(j);
      vnum(2).valueIndex(i, j) = x(i);
      vsame(1).valueIndex(i, j) = x(i) + y(j) * t;
      vsame(2).valueIndex(i, j) = 3 - y(j);
    }
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 9; ++j) {
      vfine(1).valueIndex(i, j) = 0.25 * (i - 1) + 0.25 * (j - 1) * t;
      vfine(2).valueIndex(i, j) = 3 - 0.25 * (j - 1);
    }
  FieldsLattice v1, v2, v3;
  ErrorNorms::errorField(vsame, vnum, v1);
  ErrorNorms::errorField(vfine, vnum, v2);
  ErrorNorms::errorField(swirl, vnum, t, v3);
  for (const FieldsLattice* v : {&v1, &v2, &v3}) {
    EXPECT_EQ(v->getFieldname(), "error_vector");
    ASSERT_EQ(v->getNoFields(), 2);
    EXPECT_EQ(&v->component(1).grid(), g.getPtr());
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 5; ++j) {
        EXPECT_NEAR(v->component(1).valueIndex(i, j), x(i) + y(j) * t - x(i) * y(j), 1e-13)
            << i << " " << j;
        EXPECT_NEAR(v->component(2).valueIndex(i, j), 3 - y(j) - x(i), 1e-13) << i << " " << j;
      }
  }
}
