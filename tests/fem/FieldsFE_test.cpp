// Vector finite-element fields, the general numbering of a collection of fields, the copies
// between fields and the vector of unknowns, and grid moves by a displacement field.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DegFreeFE.h"
#include "fem/FieldsFE.h"
#include "la/LaTestUtil.h"
#include "la/SparseDS.h"

// Checks a vector field made of scalar component fields, and the numbering that ties such a
// collection to one vector of unknowns. Fields are built on small generated grids, filled with
// known values and read back by node, by point or through the vector of unknowns. The numbering
// gives each pair of node and field one dof, and copies in both directions go through that map.
// Faulty input is checked by the location and text of the captured report, and a displacement
// field finally moves the grid's own nodes.
TEST(FieldsFE, ComponentsNamedFromTheVectorField) {
  GridFE g;
  asmtest::triGrid(g, 2, 2);
  FieldsFE u(g, "u");
  ASSERT_EQ(u.getNoFields(), 2);
  EXPECT_EQ(u(1).getFieldname(), "u_1");
  EXPECT_EQ(u(2).getFieldname(), "u_2");
  // Two components on the 3 x 3 nodes of the grid: 2 * 9 = 18.
  EXPECT_EQ(u.getNoValues(), 18);
  u.redim(g, "v"); // the components stay, with their names
  EXPECT_EQ(u.getFieldname(), "v");
  EXPECT_EQ(u(2).getFieldname(), "u_2");
  EXPECT_TRUE(u.ok());
  EXPECT_TRUE(u.isoparametric());
  Ptv0ddouble c(2);
  c(1) = 3;
  c(2) = 4;
  u.fill(c);
  Ptv0ddouble v;
  u.valueNode(v, 5);
  EXPECT_EQ(v(1), 3.0);
  EXPECT_EQ(v(2), 4.0);
  FieldFE m;
  u.magnitude(m);
  EXPECT_EQ(m.getFieldname(), "magnitude_v");
  EXPECT_EQ(m.getNoValues(), 9);
  // The magnitude is taken node by node: sqrt(3 * 3 + 4 * 4) = 5.
  EXPECT_DOUBLE_EQ(m.values()(7), 5.0);
  Ptv0ddouble x(2);
  x(1) = 0.3;
  x(2) = 0.6;
  u.valuePt(v, x);
  EXPECT_DOUBLE_EQ(v(2), 4.0);
  x(1) = 2;
  {
    ReportCapture cap; // the grid's search reports the point outside
    u.valuePt(v, x);
    EXPECT_EQ(cap.last().location, "GridFE::findElmAndLocPtFE");
  }
  // A point in no element leaves -99999 in each component instead of the earlier value.
  EXPECT_EQ(v(1), -99999.0);
  EXPECT_EQ(v(2), -99999.0);
  FieldsFE w(g, "w");
  EXPECT_TRUE(w.compatible(u));
}

TEST(FieldsFE, AnEmptySlotIsReported) {
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  FieldFE a(g, "a");
  FieldsFE u(2, "u");
  // Only slot 1 is filled; slot 2 keeps its empty handle, which ok() must report once rather than
  // dereference.
  u.attach(a, 1);
  ReportCapture cap;
  EXPECT_FALSE(u.ok());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "FieldsFE::ok, fieldname=\"u\"");
  EXPECT_EQ(cap.last().text, "Comp. no 2 in the vector field is missing (empty handle).\nHave "
                             "you forgotten to attach the component?");
}

TEST(FieldsFE, GeneralNumberingOfTwoFields) {
  latest::FakeCommandLine line;
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  FieldsFE u(g, "u");
  DegFreeFE dof(u);
  EXPECT_TRUE(dof.generalNumbering());
  EXPECT_EQ(dof.getTotalNoDof(), 18);
  EXPECT_EQ(dof.getNoDofInElm(3), 8);
  // Element 1 (nodes 1, 2, 4, 5): field 1 first, then field 2.
  EXPECT_EQ(dof.loc2glob(1, 1), 1);
  EXPECT_EQ(dof.loc2glob(1, 4), 4);
  EXPECT_EQ(dof.loc2glob(1, 5), 5);
  // Dofs are handed out element by element, so node 5, the fourth node of element 1, has dof 4 in
  // field 1 and 4 + 4 = 8 in field 2.
  EXPECT_EQ(dof.fields2dof(5, 2), 8);
  int n = 0, f = 0;
  dof.dof2fields(8, n, f);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(f, 2);
  SparseDS ds;
  makeSparsityPattern(ds, dof);
  // The 9 nodes couple in 4 * 4 + 4 * 6 + 9 = 49 pairs (corners, edge midpoints, centre); two
  // fields coupled with each other give 4 * 49 = 196.
  EXPECT_EQ(ds.getNoNonzeroes(), 196);
  // Values to the vector of unknowns and back.
  for (int k = 1; k <= 9; ++k) {
    u(1).values()(k) = k;
    u(2).values()(k) = -k;
  }
  Vec_double x;
  dof.field2vec(u, x);
  EXPECT_EQ(x(8), -5.0);
  EXPECT_EQ(x(4), 5.0);
  FieldsFE w(g, "w");
  dof.vec2field(x, w);
  for (int k = 1; k <= 9; ++k) {
    EXPECT_EQ(w(1).values()(k), k);
    EXPECT_EQ(w(2).values()(k), -k);
  }
  // The same on the special numbering: interleaved node by node.
  DegFreeFE special(g, 2);
  Vec_double y;
  special.field2vec(u, y);
  // Node 5 of two interleaved fields starts at 2 * (5 - 1) + 1 = 9, unlike dof 4 above, so a
  // vector is only meaningful with the numbering that filled it.
  EXPECT_EQ(y(9), 5.0);
  EXPECT_EQ(y(10), -5.0);
}

TEST(FieldsFE, SingleFieldGetsTheGeneralNumbering) {
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  FieldFE a(g, "a");
  a.fill(2.0);
  DegFreeFE dof(a);
  EXPECT_TRUE(dof.generalNumbering());
  EXPECT_EQ(dof.getTotalNoDof(), 4);
  Vec_double x;
  ReportCapture cap;
  // The numbering wraps the lone field in a collection of its own named "collection", so the name
  // check reports a mismatch with "a" but does not stop the copy.
  dof.field2vec(a, x);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "DegFreeFE::field2vec(const FieldFE&, Vec(NUMT)&)");
  EXPECT_NE(cap.last().text.find("(with field\nname \"a\")"), std::string::npos);
  EXPECT_NE(cap.last().text.find("(the name of\nthat field was \"collection\")"),
            std::string::npos);
  EXPECT_EQ(x(3), 2.0); // copied all the same
  cap.clear();
  GridFE g2;
  asmtest::triGrid(g2, 1, 1);
  // Built from a grid and a dof count, this object has the special numbering, which the call below
  // must refuse.
  DegFreeFE special(g2, 1);
  special.attachTestFuncDescription(a.grid4basisFunc());
  EXPECT_EQ(cap.last().text.rfind("This functionality can only be used with the general", 0), 0u);
}

TEST(FieldsFE, GridMovedByADisplacement) {
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  g.setUniformMesh();
  FieldsFE d(g, "d");
  d.fill(1.0);
  g.move(d, 0.5);
  // Each node moves by 0.5 * 1.0 in both directions: node 1 from 0 to 0.5, node 9 from 1 to 1.5.
  EXPECT_EQ(g.getCoor(1, 1), 0.5);
  EXPECT_EQ(g.getCoor(9, 2), 1.5);
  EXPECT_FALSE(g.hasUniformMesh());
  EXPECT_FALSE(g.isLattice());
  FieldsFE one(1, "one");
  one.attach(d(1), 1);
  ReportCapture cap;
  g.move(one, 1.0);
  EXPECT_EQ(cap.last().text, "the displacement has 1 components, the grid 2 space dimensions");
  // The mismatch is found before a node is touched, so the coordinate from the first move stands.
  EXPECT_EQ(g.getCoor(1, 1), 0.5);
}
