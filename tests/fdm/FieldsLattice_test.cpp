/*
 * Checks a vector field made of one lattice field per component. Components are either created
 * from a lattice by the constructor and redim, or supplied through attach after redim has set
 * their number; evaluation, filling and magnitude then work across them together.
 */
#include <gtest/gtest.h>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/ReportCapture.h"
#include "fdm/FieldsLattice.h"
#include "gen/FieldConst.h"
#include "gen/FieldFunc.h"

namespace {

Handle_GridLattice fieldsLattice(const char* text) {
  Handle_GridLattice g(new GridLattice());
  g->scan(Is(text));
  return g;
}

TEST(FieldsLattice, OneZeroComponentPerDimension) {
  Handle_GridLattice g = fieldsLattice("d=3 [0,1]x[0,1]x[0,1] [1:3]x[1:2]x[1:2]");
  FieldsLattice v(*g, "v");
  ASSERT_EQ(v.getNoFields(), 3);
  EXPECT_EQ(v(1).getFieldname(), "v_1");
  EXPECT_EQ(v(3).getFieldname(), "v_3");
  // Each component stores 3 * 2 * 2 = 12 values.
  EXPECT_EQ(v.getNoValues(), 3 * 12);
  double lo, hi;
  v(2).minmax(lo, hi);
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 0.0);
  // The same number of components keeps the objects; another number starts afresh.
  FieldLattice* first = &v(1);
  v.redim(*g, 3, "w");
  EXPECT_EQ(&v(1), first);
  EXPECT_EQ(v(1).getFieldname(), "w_1");
  // The pointer first must not be used after this call, because the components are made anew.
  v.redim(*g, 2, "w");
  EXPECT_EQ(v.getNoFields(), 2);
}

TEST(FieldsLattice, ValuesAtPointsAndIndices) {
  Handle_GridLattice g = fieldsLattice("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldsLattice v(*g, "v");
  // Component i of this function is x(i), so interpolation has to give back the point itself.
  FieldVecIdentity identity;
  identity.redim(2, "x");
  v.fill(identity, 0);
  // The wrong length is deliberate: valuePt has to resize the result to the number of components.
  Ptv0ddouble r(5);
  v.valuePt(r, Ptv0ddouble(0.25, 0.75));
  ASSERT_EQ(r.n, 2);
  EXPECT_DOUBLE_EQ(r(1), 0.25);
  EXPECT_DOUBLE_EQ(r(2), 0.75);
  v.valuePt(r, Ptv0ddouble(2.0, 0.5));
  EXPECT_EQ(r(1), -99999);
  EXPECT_EQ(r(2), -99999);
  v.valueIndex(r, Ptv0dint(3, 2));
  EXPECT_EQ(r(1), 1.0);
  EXPECT_EQ(r(2), 0.5);
}

TEST(FieldsLattice, FillLeavesGhostEntries) {
  Handle_GridLattice g = fieldsLattice("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldsLattice v;
  v.redim(2, "v");
  for (int i = 1; i <= 2; ++i) {
    Handle_FieldLattice c(new FieldLattice(*g, 1, "c"));
    c->fill(-4.0);
    // The local handle ends with each pass, so v has to keep the attached component alive itself.
    v.attach(*c, i);
  }
  FieldVecIdentity identity;
  identity.redim(2, "x");
  v.fill(identity, 0);
  // Index (0, 0) is a ghost corner and keeps -4, while point (2, 3) gets its second coordinate, 1.
  EXPECT_EQ(v(1).valueIndex(0, 0), -4.0);
  EXPECT_EQ(v(2).valueIndex(2, 3), 1.0);
}

TEST(FieldsLattice, MagnitudeOverEveryStoredEntry) {
  Handle_GridLattice g = fieldsLattice("d=2 [0,1]x[0,1] [1:3]x[1:3]");
  FieldsLattice v;
  v.redim(2, "v");
  for (int i = 1; i <= 2; ++i) {
    Handle_FieldLattice c(new FieldLattice(*g, 1, "c"));
    c->fill(i == 1 ? 3.0 : 4.0);
    v.attach(*c, i);
  }
  FieldLattice m;
  ReportCapture rc; // m, made plainly, is shorter than the components with ghosts
  // An empty target is given 3 * 3 = 9 entries, but the components hold 5 * 5 = 25, hence the one
  // error.
  v.magnitude(m);
  EXPECT_EQ(m.getFieldname(), "magnitude_v");
  EXPECT_EQ(rc.count(ReportCapture::ERROR), 1u);
  FieldLattice m2(*g, 1, "m2");
  // With one ghost layer the target has 25 entries too, and each becomes sqrt(9 + 16) = 5, ghosts
  // included.
  v.magnitude(m2);
  for (int p = 1; p <= m2.getNoValues(); ++p)
    EXPECT_EQ(static_cast<const VecSimple_double&>(m2.values())(p), 5.0);
}

TEST(FieldsLattice, AttachRefusesOtherClasses) {
  Handle_GridLattice g = fieldsLattice("d=1 [0,1] [1:3]");
  FieldsLattice v(*g, "v");
  FieldLattice* before = &v(1);
  FieldConst c(1.0, "c");
  ReportCapture rc;
  v.attach(c, 1);
  ASSERT_EQ(rc.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(rc.last().text, "cannot attach to a FieldConst");
  EXPECT_EQ(&v(1), before);
  FieldsLattice empty;
  Ptv0ddouble r;
  // With no components there is nothing to evaluate, and the call throws.
  EXPECT_THROW(empty.valuePt(r, Ptv0ddouble(0.5, 0.5)), QvException);
}

} // namespace
