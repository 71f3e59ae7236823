// Element matrix and vector: loading elements, the local-to-global maps, and the essential
// conditions across the switches of the numbering.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DegFreeFE.h"
#include "fem/ElmMatVec.h"
#include "fem/FEM.h"

namespace {

// A 3 x 3 element system on the one element (1, 2, 3) of a line grid; unknown 2 prescribed to v.
struct ThreeNodes {
  GridFE g;
  Handle_DegFreeFE dof;
  ElmMatVec em;
  double A0[3][3] = {{4, -1, 2}, {-1, 5, 3}, {2, 3, 6}};
  double b0[3] = {1, 2, 3};
  explicit ThreeNodes(double v) {
    asmtest::lineGrid(g, 3, {{1, 2, 3}}, "ElmB3n1D");
    dof.rebind(new DegFreeFE(g, 1));
    dof->initEssBC();
    dof->fillEssBC(2, v);
    em.attach(*dof);
    fill();
  }
  void fill() {
    for (int i = 1; i <= 3; ++i) {
      em.b(i) = b0[i - 1];
      for (int j = 1; j <= 3; ++j)
        em.A(i, j) = A0[i - 1][j - 1];
    }
  }
};

} // namespace

TEST(ElmMatVec, RefillLoadsAnElementOnce) {
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  DegFreeFE dof(g, 2);
  ElmMatVec em(dof);
  EXPECT_EQ(em.getElmNo(), 1);
  EXPECT_EQ(em.getNoDofInElm(), 8);
  EXPECT_EQ(em.A.rows(), 8);
  EXPECT_EQ(em.loc2glob_u(3), 3);  // node 2, component 1
  EXPECT_EQ(em.loc2glob_e(8), 10); // node 5, component 2
  em.A(1, 1) = 3;
  em.b(2) = 4;
  EXPECT_FALSE(em.refill(1));
  EXPECT_EQ(em.A(1, 1), 3.0);
  EXPECT_TRUE(em.refill(2));
  EXPECT_TRUE(em.refill(1));
  EXPECT_EQ(em.A(1, 1), 0.0);
  EXPECT_EQ(em.b(2), 0.0);
  EXPECT_TRUE(em.ok());
  EXPECT_EQ(em.getDegFreeFE(), &dof);
  ReportCapture cap;
  EXPECT_FALSE(em.refill(5)); // the grid has 4 elements
  EXPECT_EQ(cap.last().text, "element 5 outside the elements [1,4] of the grid");
  EXPECT_EQ(em.getElmNo(), 1);
}

TEST(ElmMatVec, SymmetricTreatmentWithUnitDiagonal) {
  for (double v : {5.0, 0.0}) {
    ThreeNodes t(v);
    t.em.enforceEssBC();
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(t.em.A(2, k), k == 2 ? 1.0 : 0.0);
      EXPECT_EQ(t.em.A(k, 2), k == 2 ? 1.0 : 0.0);
    }
    EXPECT_EQ(t.em.A(1, 1), 4.0);
    EXPECT_EQ(t.em.A(1, 3), 2.0);
    EXPECT_EQ(t.em.b(2), v);
    EXPECT_EQ(t.em.b(1), 1 - v * -1);
    EXPECT_EQ(t.em.b(3), 3 - v * 3);
  }
}

TEST(ElmMatVec, SwitchesOfTheNumbering) {
  struct Case {
    bool mat, vec, symm, unit, zero;
    double a22, a12, a21, b1, b2;
  };
  // Unknown 2 prescribed to 5; A(1,2) = A(2,1) = -1, A(2,2) = 5, b = (1, 2, 3).
  const Case cases[] = {
      {true, true, true, true, false, 1, 0, 0, 6, 5},     // all on
      {true, true, false, true, false, 1, -1, 0, 1, 5},   // row only
      {true, true, true, false, false, 0, 0, 0, 6, 5},    // zero diagonal
      {false, true, true, true, false, 5, -1, -1, 6, 5},  // vector only
      {true, true, true, true, true, 1, 0, 0, 1, 0},      // zero interpretation
      {true, false, true, true, false, 1, 0, 0, 1, 2},    // matrix only: b untouched
      {false, false, true, true, false, 5, -1, -1, 1, 2}, // nothing modified
  };
  for (const Case& c : cases) {
    ThreeNodes t(5.0);
    DegFreeFE& d = *t.dof;
    d.modifyMatDue2essBC(c.mat);
    d.modifyVecDue2essBC(c.vec);
    d.symmModDue2essBC(c.symm);
    d.unitMatDiagonalDue2essBC(c.unit);
    if (c.zero)
      d.fillEssBC2zero();
    t.em.attach(d);
    t.fill();
    t.em.enforceEssBC();
    EXPECT_EQ(t.em.A(2, 2), c.a22);
    EXPECT_EQ(t.em.A(1, 2), c.a12);
    EXPECT_EQ(t.em.A(2, 1), c.a21);
    EXPECT_EQ(t.em.b(1), c.b1);
    EXPECT_EQ(t.em.b(2), c.b2);
  }
}

TEST(ElmMatVec, CorrectionsCollectedWhenTheVectorIsKept) {
  // Two elements (1, 2) and (2, 3) share the prescribed node 2.
  GridFE g;
  asmtest::lineGrid(g, 3, asmtest::chain(3), "ElmB2n1D");
  DegFreeFE dof(g, 1);
  dof.initEssBC();
  dof.fillEssBC(2, 2.0);
  dof.modifyVecDue2essBC(false);
  ElmMatVec em(dof);
  for (int e = 1; e <= 2; ++e) {
    em.refill(e);
    em.A(1, 1) = em.A(2, 2) = 1;
    em.A(1, 2) = em.A(2, 1) = -1;
    em.b(1) = em.b(2) = 0.5;
    em.enforceEssBC();
    EXPECT_EQ(em.b(1), 0.5);
    EXPECT_EQ(em.b(2), 0.5);
  }
  // Element 1: node 1 loses 2 * (-1); element 2: node 3 likewise; node 2 loses 2 * 1 twice.
  EXPECT_EQ(dof.b_mod(1), 2.0);
  EXPECT_EQ(dof.b_mod(2), -4.0);
  EXPECT_EQ(dof.b_mod(3), 2.0);
  EXPECT_EQ(dof.nelm_contr(2), 2);
  EXPECT_EQ(dof.nelm_contr(1), 0);
  Vec_double x(3);
  x.fill(0.0);
  dof.insertEssBC(x, true);
  EXPECT_EQ(x(2), 4.0);
}

TEST(ElmMatVec, NoValuesOrInteriorElementsUnderTheOptimization) {
  GridFE g;
  asmtest::quadGrid(g, 3, 3); // element 5 (nodes 6, 7, 10, 11) has no boundary node
  DegFreeFE dof(g, 1);
  ElmMatVec em(dof);
  em.refill(5);
  em.A(1, 1) = 2;
  em.enforceEssBC(); // no essential values at all
  EXPECT_EQ(em.A(1, 1), 2.0);
  dof.initEssBC();
  dof.fillEssBC(6, 1.0);
  {
    qvtest::SetForScope<bool> opt(FEM::optimize, true);
    em.enforceEssBC();
    EXPECT_EQ(em.A(1, 1), 2.0);
    EXPECT_EQ(em.b(1), 0.0);
  }
  em.enforceEssBC();
  EXPECT_EQ(em.A(1, 1), 1.0);
  EXPECT_EQ(em.b(1), 1.0);
}

TEST(ElmMatVec, TwoNumberingsAndChecks) {
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  DegFreeFE eqs(g, 1), unknowns(g, 2);
  eqs.initEssBC();
  eqs.fillEssBC(1, 0.0);
  ElmMatVec em;
  em.attach(eqs, unknowns);
  EXPECT_EQ(em.A.rows(), 4);
  EXPECT_EQ(em.A.columns(), 8);
  EXPECT_EQ(em.loc2glob_e(2), 2);
  EXPECT_EQ(em.loc2glob_u(2), 2);
  EXPECT_TRUE(em.ok());
  em.A.fill(1.0);
  em.enforceEssBC2dofs();
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(em.A(1, c), 0.0);
    EXPECT_EQ(em.A(2, c), 1.0);
  }
  ElmMatVec other(unknowns); // 8 x 8 with 8 entries in b
  ReportCapture cap;
  em.fill(other);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().location, "ElmMatVec::fill");
  EXPECT_EQ(em.A.rows(), 8);
  cap.clear();
  EXPECT_FALSE(em.ok());
  EXPECT_EQ(cap.reports().size(), 1u); // the rows of A against neeqs
}
