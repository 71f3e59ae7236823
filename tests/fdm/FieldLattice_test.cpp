/*
 * Checks a field of values stored on the points of a box-shaped lattice: interpolation,
 * derivatives, ghost layers, shared storage, scaling and refused input. A typical test reads a
 * lattice from a short text, builds a field on it, fills it from a constant or a function with a
 * known result, and compares. Where a report is expected, a ReportCapture is created before the
 * call and then asked for what arrived.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldLattice.h"
#include "fdm/GridLatticeB.h"
#include "gen/CurveAlongLine.h"
#include "gen/FieldConst.h"
#include "gen/FieldFunc.h"
#include "la/indexset/IndexSetBox.h"
#include "menu/MenuSystem/CurvePlotFile.h"

namespace {

// The handle owns the lattice before scan runs, and returning it keeps the lattice alive for as
// long as the test holds the handle.
Handle_GridLattice fieldLattice(const char* text) {
  Handle_GridLattice g(new GridLattice());
  g->scan(Is(text));
  return g;
}

// Multilinear functions: reproduced exactly by multilinear interpolation on any lattice.
double bilinear1(const Ptv0ddouble& x, double) {
  return 2 - 3 * x(1);
}
double bilinear2(const Ptv0ddouble& x, double) {
  return 1 + 2 * x(1) - 3 * x(2) + 5 * x(1) * x(2);
}
double trilinear3(const Ptv0ddouble& x, double) {
  return 1 - x(1) + 2 * x(2) + 0.5 * x(3) + 3 * x(1) * x(2) - x(2) * x(3) + 2 * x(1) * x(3) +
         4 * x(1) * x(2) * x(3);
}
// With no product term the gradient is (4, -7) everywhere, so it can be compared at random points.
double linear2(const Ptv0ddouble& x, double) {
  return 4 * x(1) - 7 * x(2) + 3;
}

// One constructor argument sets the length, not a coordinate, so a one-dimensional point is sized
// first and assigned afterwards.
Ptv0ddouble point1(double x) {
  Ptv0ddouble p(1);
  p(1) = x;
  return p;
}

// A random point of the box [lo, hi].
Ptv0ddouble randomPoint(std::mt19937& gen, const GridLattice& g) {
  // Takes its length from the lattice, then draws one coordinate per direction within that
  // direction's extent.
  Ptv0ddouble x(g.getNoSpaceDim());
  for (int d = 1; d <= x.n; ++d)
    x(d) = std::uniform_real_distribution<double>(g.xMin(d), g.xMax(d))(gen);
  return x;
}

// The second case starts its index ranges at 0 and 2, so a mix-up of index and position would
// show.
TEST(FieldLattice, ValuePtReproducesMultilinearFunctionsOnNonUniformLattices) {
  struct Case {
    const char* grid;
    FieldFunc::Function f;
  } cases[] = {
      {"d=1 [0,1] [1:4] spacing=NONUNIFORM 0 0.1 0.5 1;", bilinear1},
      {"d=2 [0,1]x[-1,2] [0:3]x[2:4] spacing=NONUNIFORM\n0 0.1 0.5 1;\n-1 1.75 2;", bilinear2},
      {"d=3 [0,1]x[0,2]x[1,2] [1:3]x[1:4]x[1:2] spacing=NONUNIFORM\n0 0.3 1;\n0 0.2 0.7 2;\n1 2;",
       trilinear3},
      {"d=2 [0,1]x[0,1] [1:5]x[1:4]", bilinear2},
  };
  std::mt19937 gen(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    Handle_GridLattice g = fieldLattice(c.grid);
    FieldLattice u(*g, "u");
    const FieldFunc f(c.f);
    u.fill(f, 0);
    for (int k = 0; k < 64; ++k) {
      const Ptv0ddouble x = randomPoint(gen, *g);
      // The tolerance grows with the value: for an expected 2 it is 3e-13.
      EXPECT_NEAR(u.valuePt(x), c.f(x, 0), 1e-13 * (1 + std::fabs(c.f(x, 0))));
    }
    // Exactly on a lattice point: that point's stored value.
    for (int n = 1; n <= g->getNoPoints(); ++n)
      EXPECT_EQ(u.valuePt(u.getPt(n)), u.valuePoint(n));
  }
}

TEST(FieldLattice, ValuePtOutsideTheLatticeIsTheMarker) {
  Handle_GridLattice g = fieldLattice("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  for (int ghosts : {0, 1}) {
    FieldLattice u(*g, ghosts, "u");
    u.fill(3.0);
    EXPECT_EQ(u.valuePt(Ptv0ddouble(1.5, 0.5)), -99999);
    EXPECT_EQ(u.valuePt(Ptv0ddouble(0.5, -2.0)), -99999);
    EXPECT_EQ(u.valuePt(Ptv0ddouble(0.25, 0.75)), 3.0);
  }
  // In a ghost layer no lattice cell holds the point.
  FieldLattice w(*g, 1, "w");
  // The spacing is 0.5, so one ghost layer reaches to 1.5 and 1.2 lies in it. The marker does not
  // depend on stored values, so w is left unfilled.
  EXPECT_EQ(w.valuePt(Ptv0ddouble(1.2, 0.5)), -99999);
}

// The corners of the cell [1,2]x[0,1] hold 1, 2, 4 and 9, whose mean is 16 / 4 = 4. The points
// with first index 1 belong to the other cell and stay unset, as they must not affect the result.
TEST(FieldLattice, CellCentreIsTheMeanOfTheCorners) {
  Handle_GridLattice g = fieldLattice("d=2 [0,2]x[0,1] [1:3]x[1:2]");
  FieldLattice u(*g, "u");
  u.valueIndex(2, 1) = 1;
  u.valueIndex(3, 1) = 2;
  u.valueIndex(2, 2) = 4;
  u.valueIndex(3, 2) = 9;
  EXPECT_DOUBLE_EQ(u.valuePt(Ptv0ddouble(1.5, 0.5)), 4.0);
}

TEST(FieldLattice, DerivativeOfLinearFunctionUsesTheHoldingCell) {
  for (const char* grid :
       {"d=2 [0,1]x[0,1] [1:5]x[1:4]",
        "d=2 [0,1]x[0,3] [1:4]x[1:3] spacing=NONUNIFORM\n0 0.1 0.5 1;\n0 0.5 3;"}) {
    SCOPED_TRACE(grid);
    Handle_GridLattice g = fieldLattice(grid);
    FieldLattice u(*g, "u");
    u.fill(FieldFunc(linear2), 0);
    std::mt19937 gen(65);
    for (int k = 0; k < 64; ++k) {
      const Ptv0ddouble d = u.derivativePt(randomPoint(gen, *g));
      ASSERT_EQ(d.n, 2);
      EXPECT_NEAR(d(1), 4.0, 1e-12);
      EXPECT_NEAR(d(2), -7.0, 1e-12);
    }
  }
  Handle_GridLattice one = fieldLattice("d=1 [0,1] [1:4] spacing=NONUNIFORM 0 0.1 0.5 1;");
  FieldLattice v(*one, "v");
  v.fill(FieldFunc(bilinear1), 0);
  // 0.7 lies in the cell [0.5,1], whose end values are 0.5 and -1, so the slope is -1.5 / 0.5 =
  // -3.
  EXPECT_NEAR(v.derivativePt(point1(0.7))(1), -3.0, 1e-12);
  // Outside: the zero gradient.
  const Ptv0ddouble out = v.derivativePt(point1(1.5));
  // Where valuePt would answer -99999 this is zero, so the result alone does not tell an outside
  // point from a flat field.
  EXPECT_EQ(out(1), 0.0);
}

// Without ghosts the field keeps a plain array of 3 * 3 = 9 entries. Two ghost layers on each side
// make it (3 + 4) * (3 + 4) = 49, and the array then carries an index set.
TEST(FieldLattice, StorageKindsAndSharing) {
  Handle_GridLattice g = fieldLattice("d=2 [0,1]x[0,1] [0:2]x[1:3]");
  FieldLattice plain(*g, "p");
  EXPECT_FALSE(plain.values().hasIndexSet());
  EXPECT_EQ(plain.getNoValues(), 9);
  EXPECT_TRUE(plain.ok());
  FieldLattice ghosts(*g, 2, "q");
  EXPECT_TRUE(ghosts.values().hasIndexSet());
  EXPECT_EQ(ghosts.getNoValues(), 49);
  EXPECT_EQ(ghosts.fictBoundary(), 2);
  EXPECT_TRUE(ghosts.ok());
  // fill reaches the ghost entries, add only the lattice points; minmax sees both.
  ghosts.fill(1.0);
  ghosts.add(1.0);
  // The index ranges start at 0 and 1, so two layers further out (-2, -1) is the outermost ghost
  // corner.
  EXPECT_EQ(ghosts.valueIndex(-2, -1), 1.0);
  EXPECT_EQ(ghosts.valueIndex(1, 2), 2.0);
  double lo, hi;
  ghosts.minmax(lo, hi);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 2.0);

  // A given index-set array is used itself.
  ArrayGenSel_double shared(IndexSetBox(Ptv0dint(0, 1), Ptv0dint(2, 3)), 0);
  shared.fill(0.0);
  FieldLattice s(*g, shared, "s");
  s.valueIndex(1, 2) = 5;
  EXPECT_EQ(shared(1, 2), 5.0);
  shared(2, 3) = 6;
  // Points are numbered from 1 with the first index running fastest, so point 9 is the last one,
  // (2, 3).
  EXPECT_EQ(s.valuePoint(9), 6.0);

  // operator= on an empty field gives it storage of its own.
  FieldLattice copy;
  copy = ghosts;
  EXPECT_EQ(copy.getFieldname(), "q");
  EXPECT_EQ(copy.fictBoundary(), 2);
  copy.fill(7.0);
  EXPECT_EQ(ghosts.valueIndex(1, 2), 2.0);
  EXPECT_EQ(copy.valueIndex(-2, -1), 7.0);
}

TEST(FieldLattice, ArraysThatDoNotMatchTheLatticeAreReported) {
  Handle_GridLattice g = fieldLattice("d=2 [0,1]x[0,1] [1:3]x[1:2]");
  ArrayGen_double a(2, 2);
  a.fill(1.0);
  ReportCapture rc;
  FieldLattice u(*g, a, "u");
  ASSERT_EQ(rc.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(rc.last().text, "Grid has (3,2) points and coefficients array has (2,2)");
  EXPECT_EQ(rc.last().location, "FieldLattice::reallocate");
  rc.clear();
  // Six entries match the 3 * 2 points in number, yet the array has one index where the lattice
  // has two, so it is still refused.
  ArrayGen_double b(6);
  FieldLattice w(*g, b, "w");
  ASSERT_EQ(rc.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(rc.last().text, "2D grid, but 1 indices in the supplied coefficient array");
  rc.clear();
  FieldLattice none;
  // An empty field lacks both lattice and array, and ok reports each of them instead of stopping
  // at the first.
  EXPECT_FALSE(none.ok());
  ASSERT_EQ(rc.reports().size(), 2u);
  EXPECT_EQ(rc.reports()[0].text, "mesh-handle is empty! You must create mesh");
  EXPECT_EQ(rc.reports()[1].text, "vec-handle is empty! You must create vec");
}

TEST(FieldLattice, ExchangeValuesKeepsEachScaleOnItsOwnArray) {
  Handle_GridLattice g = fieldLattice("d=1 [0,1] [1:3]");
  FieldLattice a(*g, "a");
  a.fill(1.0);
  {
    Handle_FieldLattice b(new FieldLattice(*g, "b"));
    b->fill(2.0);
    // The arrays change places while each field keeps its own scale. Since b is destroyed right
    // after, a must keep the received array alive by itself.
    a.exchangeValues(*b);
  } // b and the array it held first are gone
  // Factor 10 and shift 0 turn the received 2 into 20, and unscale brings back 2.
  a.getFieldScale().setScale(10, 0);
  a.scale();
  EXPECT_EQ(a.valueIndex(2), 20.0);
  a.unscale();
  EXPECT_EQ(a.valueIndex(2), 2.0);
}

TEST(FieldLattice, StaggeredComponentGetsItsOwnGrid) {
  GridLatticeB base(2, true);
  base.scan(Is("d=2 [0,1]x[0,1] [1:3]x[1:3]"));
  FieldLattice u(base, GridLattice::VECTOR1, "u", true);
  EXPECT_NE(&u.grid(), &base);
  EXPECT_STREQ(u.grid().getInfo(), "GridLatticeB");
  EXPECT_TRUE(u.values().hasIndexSet());
  EXPECT_EQ(u.getNoValues(), u.grid().getNoPoints());
}

TEST(FieldLattice, CopyWithoutGhostsTakesTheLatticePoints) {
  Handle_GridLattice g = fieldLattice("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldLattice withGhosts(*g, 1, "w");
  withGhosts.fill(FieldFunc(linear2), 0);
  FieldLattice plain(*g, "p");
  plain.copyWithoutGhostBoundary(withGhosts);
  for (int n = 1; n <= g->getNoPoints(); ++n)
    EXPECT_EQ(plain.valuePoint(n), linear2(g->getPt(g->single2multiple(n, true)), 0));
  ReportCapture rc;
  FieldLattice other(*g, 1, "o");
  // A target with ghosts draws a warning, but the lattice points are still copied.
  other.copyWithoutGhostBoundary(plain);
  EXPECT_EQ(rc.count(ReportCapture::WARNING), 1u);
  EXPECT_EQ(other.valueIndex(2, 2), plain.valueIndex(2, 2));
}

TEST(FieldLattice, AddOfAnotherClassIsRefused) {
  Handle_GridLattice g = fieldLattice("d=1 [0,1] [1:3]");
  FieldLattice u(*g, "u");
  u.fill(1.0);
  FieldConst c(2.0, "c");
  ReportCapture rc;
  u.add(c, 1, 1.0);
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().location, "macro CAST_REF");
  EXPECT_EQ(u.valueIndex(2), 1.0);
  FieldLattice v(*g, "v");
  v.fill(3.0);
  // The expected 5.5 agrees with 1 + 0.5 * 3^2, with 2 as the power and 0.5 as the factor.
  u.add(v, 2, 0.5);
  EXPECT_EQ(u.valueIndex(3), 5.5);
}

TEST(FieldLattice, CurveAlongLineKeepsTheSamplesInsideTheLattice) {
  Handle_GridLattice g = fieldLattice("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldLattice u(*g, "u");
  u.fill(FieldFunc(linear2), 0);
  qvtest::ScratchDir dir("qvflcurve");
  CurvePlotFile file("line");
  // Four steps over a length of 2 put x at 0, 0.5, 1, 1.5 and 2; the last two lie outside and are
  // dropped. At y = 0.5 linear2 is 4x - 0.5, which gives -0.5, 1.5 and 3.5.
  makeCurvePlotAlongLine(Ptv0ddouble(0.0, 0.5), Ptv0ddouble(2.0, 0.5), 4, file, u, "t", "u", "c");
  EXPECT_EQ(qvtest::readFile(".line_1"), "0 -0.5\n0.5 1.5\n1 3.5\n");
}

} // namespace
