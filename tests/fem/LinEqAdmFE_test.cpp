// The assembly administrator: systems sized from a numbering, element systems added by walks
// over the matrix rows and through cached positions (bit for bit as a dense reference), refusals,
// and solves of the Laplace problem with a linear solution in every storage with direct and
// iterative solvers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DegFreeFE.h"
#include "fem/ElmMatVec.h"
#include "fem/LinEqAdmFE.h"
#include "la/LaTestUtil.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Matrix_prm.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {

double admLinear(double x, double y) {
  return 1 + 2 * x + 3 * y;
}

// Essential values of the linear solution on the boundary (indicator 1), component c of m.
void fillBoundary(DegFreeFE& dof, int m) {
  const GridFE& g = dof.grid();
  dof.initEssBC();
  for (int n = 1; n <= g.getNoNodes(); ++n)
    if (g.boNode(n, 1))
      for (int c = 1; c <= m; ++c)
        dof.fillEssBC(n, c, c * admLinear(g.getCoor(n, 1), g.getCoor(n, 2)));
}

// The Laplace system over every element, as FEM's standard loop does it.
void assembleLaplace(LinEqAdmFE& adm, DegFreeFE& dof, int m, bool A = true, bool rhs = true) {
  adm.initAssemble(dof, A, rhs);
  ElmMatVec em(dof);
  for (int e = 1; e <= dof.grid().getNoElms(); ++e) {
    em.refill(e);
    asmtest::laplaceElm(dof.grid(), e, em, m);
    em.enforceEssBC();
    adm.assemble(em);
  }
}

// The same system added entry by entry into a dense matrix and vector.
void denseLaplace(DegFreeFE& dof, int m, Mat_double& A, Vec_double& b) {
  const int n = dof.getTotalNoDof();
  A.redim(n, n);
  A.fill(0.0);
  b.redim(n);
  b.fill(0.0);
  ElmMatVec em(dof);
  for (int e = 1; e <= dof.grid().getNoElms(); ++e) {
    em.refill(e);
    asmtest::laplaceElm(dof.grid(), e, em, m);
    em.enforceEssBC();
    for (int i = 1; i <= em.getNoEqsInElm(); ++i) {
      b(em.loc2glob_e(i)) += em.b(i);
      for (int j = 1; j <= em.getNoDofInElm(); ++j)
        A(em.loc2glob_e(i), em.loc2glob_u(j)) += em.A(i, j);
    }
  }
}

struct AdmMenu {
  latest::FakeCommandLine commandLine;
  MenuSystem menu;
  AdmMenu() {
    LinEqAdm::allowMenuChanges();
    LinEqAdm::fullMenu(true, 1);
    menu.init("Test", "TEST");
    LinEqAdmFE::defineStatic(menu, 1);
  }
};

// Reports other than the menu search's notes on ambiguous item names.
std::vector<ReportCapture::Report> own(const ReportCapture& cap) {
  std::vector<ReportCapture::Report> r;
  for (const auto& x : cap.reports())
    if (x.location != "MenuItemBase::ambigousCommand")
      r.push_back(x);
  return r;
}

} // namespace

// Every test reads the pattern option from a command line.
class LinEqAdmFETest : public ::testing::Test {
  latest::FakeCommandLine line;
};

TEST_F(LinEqAdmFETest, SparseAssemblyMatchesTheDenseReference) {
  // One to three unknowns per node: 3 to 12 columns per element.
  for (int m : {1, 2, 3})
    for (bool tri : {true, false}) {
      GridFE g;
      if (tri)
        asmtest::triGrid(g, 5, 4);
      else
        asmtest::quadGrid(g, 4, 4);
      DegFreeFE dof(g, m);
      fillBoundary(dof, m);
      LinEqAdmFE adm(INTERNAL_STORAGE);
      adm.getMatrixPrm().storage = "MatSparse";
      Mat_double Ad;
      Vec_double bd;
      // The second pass keeps the system and adds through the positions cached by the first;
      // the third follows a change of the elements.
      for (int pass = 0; pass < 3; ++pass) {
        if (pass == 2)
          g.putLoc2Glob(g.getNoNodes(), 1, 2);
        denseLaplace(dof, m, Ad, bd);
        assembleLaplace(adm, dof, m);
        EXPECT_EQ(dof.patternKept(), pass == 1);
        const MatSparse_double& S = adm.Al().getMatSparse(1, 1);
        const Vec_double& b = adm.bl().getVec(1);
        const int n = dof.getTotalNoDof();
        ASSERT_EQ(S.getNoRows(), n);
        // The entries are added in the reference's order: equal bit for bit.
        for (int i = 1; i <= n; ++i) {
          EXPECT_EQ(b(i), bd(i));
          for (int j = 1; j <= n; ++j) {
            const int k = S.idx(i, j);
            EXPECT_EQ(k ? S(k) : 0.0, Ad(i, j)) << i << "," << j << " pass " << pass;
          }
        }
      }
    }
}

TEST_F(LinEqAdmFETest, LinearSolutionInEveryStorageAndSolver) {
  struct Case {
    const char* storage;
    const char* solver;
    const char* prec;
  };
  const Case cases[] = {
      {"MatSparse", "ConjGrad", "PrecNone"},
      {"MatSparse", "GaussElim", "PrecNone"},
      {"MatSparse", "GMRES", "PrecRILU"},
      {"MatSparse", "BiCGStab", "PrecSSOR"},
      {"MatBand", "GaussElim", "PrecNone"},
      {"MatBand", "ConjGrad", "PrecJacobi"},
      {"MatStructSparse", "BiCGStab", "PrecNone"},
      {"MatStructSparse", "ConjGrad", "PrecNone"},
      {"Mat", "GaussElim", "PrecNone"},
  };
  for (const Case& c : cases)
    for (bool tri : {true, false}) {
      qvtest::ScratchDir dir;
      AdmMenu am;
      am.menu.set("matrix type", c.storage);
      am.menu.set("basic method", c.solver);
      am.menu.set("max iterations", "500");
      am.menu.set("restart", "true");
      am.menu.set("preconditioning type", c.prec);
      am.menu.set("no of additional convergence monitors", "1");
      am.menu.set("#1: convergence tolerance", "1e-14");
      GridFE g;
      if (tri)
        asmtest::triGrid(g, 6, 6);
      else
        asmtest::quadGrid(g, 6, 6);
      DegFreeFE dof(g, 1);
      fillBoundary(dof, 1);
      Vec_double x(dof.getTotalNoDof()); // outlives the administrator, which refers to it
      x.fill(0.0);
      LinEqAdmFE adm(EXTERNAL_SOLUTION);
      ReportCapture cap;
      adm.scan(am.menu);
      adm.attach(x);
      assembleLaplace(adm, dof, 1);
      ASSERT_TRUE(adm.solve(true)) << c.storage << " " << c.solver;
      double err = 0;
      for (int n = 1; n <= g.getNoNodes(); ++n)
        err = std::max(err, std::fabs(x(n) - admLinear(g.getCoor(n, 1), g.getCoor(n, 2))));
      EXPECT_LE(err, 1e-10) << c.storage << " " << c.solver << (tri ? " triangles" : " quads");
      EXPECT_TRUE(own(cap).empty()) << own(cap)[0].location << ": " << own(cap)[0].text;
    }
}

TEST_F(LinEqAdmFETest, RightHandSideOnlyLeavesTheMatrix) {
  GridFE g;
  asmtest::triGrid(g, 3, 3);
  DegFreeFE dof(g, 1);
  fillBoundary(dof, 1);
  LinEqAdmFE adm(INTERNAL_STORAGE);
  adm.getMatrixPrm().storage = "MatSparse";
  assembleLaplace(adm, dof, 1);
  const MatSparse_double& S = adm.Al().getMatSparse(1, 1);
  std::vector<double> before;
  for (int k = 1; k <= S.size(); ++k)
    before.push_back(S(k));
  adm.initAssemble(dof, false, true);
  ElmMatVec em(dof);
  for (int e = 1; e <= g.getNoElms(); ++e) {
    em.refill(e);
    em.A.fill(100.0);
    em.b.fill(1.0);
    adm.assemble(em);
  }
  EXPECT_FALSE(adm.computeA());
  for (int k = 1; k <= S.size(); ++k)
    EXPECT_EQ(S(k), before[size_t(k - 1)]);
  // Every node's entry counts its elements.
  const Vec_double& b = adm.bl().getVec(1);
  EXPECT_EQ(b(1), 2.0); // corner (0,0): two triangles
  EXPECT_EQ(b(6), 6.0); // interior node
}

TEST_F(LinEqAdmFETest, PositionsOutsideThePatternAreRefused) {
  GridFE g;
  asmtest::quadGrid(g, 3, 3);
  DegFreeFE dof(g, 1);
  LinEqAdmFE adm(INTERNAL_STORAGE);
  adm.getMatrixPrm().storage = "MatSparse";
  assembleLaplace(adm, dof, 1); // fills the position cache
  ElmMatVec em(dof);
  em.refill(1); // nodes 1, 2, 5, 6
  em.A.fill(1.0);
  em.loc2glob_u(4) = 16; // node 16 shares no element with nodes 1, 2, 5, 6
  const MatSparse_double& S = adm.Al().getMatSparse(1, 1);
  const double a11 = S(S.idx(1, 1)), a16 = S(S.idx(1, 6));
  ReportCapture cap;
  adm.assemble(em);
  ASSERT_EQ(cap.reports().size(), 4u);
  EXPECT_EQ(cap.reports()[0].location, "LinEqAdmFE::assemble");
  EXPECT_EQ(cap.reports()[0].text, "index (1,16), not in sparsity pattern");
  EXPECT_EQ(cap.reports()[3].text, "index (6,16), not in sparsity pattern");
  EXPECT_EQ(S(S.idx(1, 1)), a11 + 1);
  EXPECT_EQ(S(S.idx(1, 6)), a16); // column 6 is no longer in the element
  EXPECT_EQ(S.idx(1, 16), 0);
  cap.clear();
  em.loc2glob_e(2) = 17; // a row beyond the matrix
  em.loc2glob_u(4) = 6;
  adm.assemble(em);
  ASSERT_EQ(cap.reports().size(), 2u); // the matrix's and the vector's
  EXPECT_EQ(cap.reports()[0].text, "row 17 outside the matrix (1..16), not added");
  EXPECT_EQ(cap.reports()[1].text, "index 17 outside the vector (1..16)");
}

TEST_F(LinEqAdmFETest, MissingSolutionVectorAndStandAloneForms) {
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  DegFreeFE dof(g, 1);
  dof.modifyVecDue2essBC(false);
  {
    LinEqAdmFE adm(EXTERNAL_SOLUTION);
    adm.getMatrixPrm().storage = "MatSparse";
    ReportCapture cap;
    assembleLaplace(adm, dof, 1);
    ASSERT_GE(cap.reports().size(), 1u);
    EXPECT_EQ(cap.reports()[0].kind, ReportCapture::WARNING);
    EXPECT_EQ(cap.reports()[0].location, "LinEqAdmFE::initAssemble");
    EXPECT_EQ(cap.reports()[0].text, "With EXTERNAL_SOLUTION as storage_mode (given to the "
                                     "constructor)\nyou must attach a solution vector!");
    for (const auto& r : cap.reports())
      EXPECT_EQ(r.kind, ReportCapture::WARNING);
    EXPECT_EQ(adm.Al().getMatSparse(1, 1).getNoNonzeroes(), 49);
  }
  LinEqAdmFE adm(INTERNAL_STORAGE);
  adm.getMatrixPrm().storage = "MatBand";
  dof.nelm_contr(3) = 2;
  Mat_double dense;
  Handle_Matrix_double h;
  adm.initAssemble(dof, h);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->getNoRows(), 9);
  EXPECT_EQ(std::string(h->getInfo()), "MatBand_double");
  EXPECT_EQ(dof.nelm_contr(3), 2); // the matrix forms leave the numbering's work vectors
  Vec_double b;
  adm.initAssemble(dof, b);
  EXPECT_EQ(b.size(), 9);
  EXPECT_EQ(dof.nelm_contr(3), 0);
}

TEST_F(LinEqAdmFETest, BlockSystemsOfTwoNumberings) {
  GridFE g;
  asmtest::quadGrid(g, 2, 2);
  Handle_DegFreeFE d1(new DegFreeFE(g, 1)), d2(new DegFreeFE(g, 2));
  VecSimplest_Handle_DegFreeFE dofs(2);
  dofs(1) = d1;
  dofs(2) = d2;
  {
    LinEqAdmFE one(INTERNAL_STORAGE);
    ReportCapture cap;
    one.initAssemble(dofs);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "rowblocks ne dof.size, the must be equal!");
  }
  struct BlockAdm : LinEqAdmFE {
    BlockAdm() : LinEqAdmFE(2, 2, INTERNAL_STORAGE) {}
    Matrix_prm_double& prm(int i, int j) { return mat_prm.mat(i, j); }
  };
  Handle<BlockAdm> adm(new BlockAdm());
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j)
      adm->prm(i, j).storage = "MatSparse";
  ReportCapture cap;
  qvtest::CaptureStdout out; // the rectangular builder prints small patterns
  adm->initAssemble(dofs);
  const MatSparse_double& A12 = adm->Al().getMatSparse(1, 2);
  EXPECT_EQ(A12.getNoRows(), 9);
  EXPECT_EQ(A12.getNoColumns(), 18);
  EXPECT_EQ(A12.getNoNonzeroes(), 98);
  EXPECT_EQ(adm->bl().getVec(2).size(), 18);
  EXPECT_TRUE(cap.empty());
}
