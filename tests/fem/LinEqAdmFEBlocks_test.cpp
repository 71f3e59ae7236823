// Block systems of mixed elements: a collector of numberings sizes the block system, the element
// systems of every block are added into it (against a dense reference assembled entry by entry
// through the numberings), whatever the assembly switches say; mismatched blocks are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DegFreeFE.h"
#include "fem/FieldsFE.h"
#include "fem/LinEqAdmFE.h"
#include "fem/MxElmMatVec.h"
#include "fem/SimplexGridUtil.h"
#include "fem/SystemCollector.h"
#include "la/LaTestUtil.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Matrix_prm.h"
#include "la/SparseDS.h"

namespace {

// A block administrator storing every block as a general sparse matrix.
struct BlockAdm : LinEqAdmFE {
  BlockAdm(int m, int n) : LinEqAdmFE(m, n, INTERNAL_STORAGE) {
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= n; ++j)
        mat_prm.mat(i, j).storage = "MatSparse";
  }
};

// The entries the test's element systems hold: distinct for every element, block and position.
double entry(int e, int bi, int bj, int r, int c) {
  return std::sin(0.37 * e + 1.3 * bi + 2.1 * bj + 0.71 * r + 0.19 * c);
}
double rhs(int e, int bi, int bj, int r) {
  return std::cos(0.53 * e + 1.1 * bi + 3.7 * bj + 0.29 * r);
}

// g with its node numbers reversed (the same triangles, other global numbers).
void reversedCopy(const GridFE& g, GridFE& h) {
  const int nno = g.getNoNodes(), nel = g.getNoElms();
  h.redim(2, nno, nel, 3, 1, 3, true);
  for (int n = 1; n <= nno; ++n)
    for (int d = 1; d <= 2; ++d)
      h.putCoor(g.getCoor(n, d), nno + 1 - n, d);
  for (int e = 1; e <= nel; ++e)
    for (int k = 1; k <= 3; ++k)
      h.putLoc2Glob(nno + 1 - g.loc2glob(e, k), e, k);
  h.setElmType(String("ElmT3n2D"));
}

// Two numberings with their grids and fields.
struct TwoFields {
  GridFE g, h;
  Handle_BasisFuncGrid mini;
  FieldsFE velocity;
  Handle_FieldFE pressure;
  Handle_DegFreeFE first, second;
};

// Two scalar fields of one unknown per node on the same triangles numbered differently.
void coupledScalars(TwoFields& t) {
  simplextest::triangles(t.g, 3, 2, 0.2, 3);
  reversedCopy(t.g, t.h);
  t.first.rebind(new DegFreeFE(t.g, 1));
  t.second.rebind(new DegFreeFE(t.h, 1));
}

// A MINI pair: two velocity components with the bubble, numbered together field by field, and
// a linear pressure.
void miniStokes(TwoFields& t) {
  simplextest::triangles(t.g, 2, 2, 0.2, 5);
  t.mini.rebind(new BasisFuncGrid(t.g));
  t.mini->setElmType(String("ElmT3gn4bn2D"));
  t.velocity.redim(*t.mini, 2, "u");
  t.pressure.rebind(new FieldFE(t.g, "p"));
  t.first.rebind(new DegFreeFE(t.velocity));
  t.second.rebind(new DegFreeFE(*t.pressure));
}

// Fills every block of the loaded element e; the vectors of the blocks off the diagonal get
// values too, which the assembly must leave out.
void fillElement(MxElmMatVec& mx, int e) {
  for (int i = 1; i <= mx.getNoRowBlocks(); ++i)
    for (int j = 1; j <= mx.getNoColBlocks(); ++j) {
      ElmMatVec& em = mx(i, j);
      for (int r = 1; r <= em.getNoEqsInElm(); ++r) {
        em.b(r) = rhs(e, i, j, r);
        for (int c = 1; c <= em.getNoDofInElm(); ++c)
          em.A(r, c) = entry(e, i, j, r, c);
      }
    }
}

} // namespace

TEST(LinEqAdmFEBlocks, BlockAssemblyEqualsADenseReference) {
  latest::FakeCommandLine line;
  struct Case {
    void (*make)(TwoFields&);
    bool switches_off; // initAssemble(dof, false, false) between sizing and assembly
  };
  for (const Case k :
       {Case{coupledScalars, false}, Case{miniStokes, false}, Case{miniStokes, true}}) {
    TwoFields t;
    k.make(t);
    DegFreeFE* dofs[2] = {t.first.getPtr(), t.second.getPtr()};
    SystemCollector sc(2, 2);
    sc.attach(*dofs[0], 1);
    sc.attach(*dofs[1], 2);
    Handle<BlockAdm> adm(new BlockAdm(2, 2));
    {
      qvtest::CaptureStdout out; // the rectangular builder prints small patterns
      adm->initAssemble(sc);
    }
    if (k.switches_off) {
      adm->initAssemble(*dofs[0], false, false);
      EXPECT_FALSE(adm->computeA());
      EXPECT_FALSE(adm->computeRHS());
    }
    // The reference: every entry placed through the numberings themselves.
    Mat_double D[2][2];
    Vec_double d[2];
    for (int i = 0; i < 2; ++i) {
      d[i].redim(dofs[i]->getTotalNoEqs());
      d[i].fill(0.0);
      for (int j = 0; j < 2; ++j) {
        D[i][j].redim(dofs[i]->getTotalNoEqs(), dofs[j]->getTotalNoDof());
        D[i][j].fill(0.0);
      }
    }
    MxElmMatVec mx(sc);
    ASSERT_EQ(mx.getNoRowBlocks(), 2);
    ASSERT_EQ(mx.getNoColBlocks(), 2);
    for (int e = 1; e <= t.g.getNoElms(); ++e) {
      mx.refill(e);
      EXPECT_EQ(mx.getElmNo(), e);
      fillElement(mx, e);
      adm->assemble(mx);
      for (int i = 0; i < 2; ++i) {
        const int ne = dofs[i]->getNoEqsInElm(e);
        for (int r = 1; r <= ne; ++r) {
          d[i](dofs[i]->loc2globEqs(e, r)) += rhs(e, i + 1, i + 1, r);
          for (int j = 0; j < 2; ++j)
            for (int c = 1; c <= dofs[j]->getNoDofInElm(e); ++c)
              D[i][j](dofs[i]->loc2globEqs(e, r), dofs[j]->loc2glob(e, c)) +=
                  entry(e, i + 1, j + 1, r, c);
        }
      }
    }
    for (int i = 0; i < 2; ++i) {
      const Vec_double& b = adm->bl().getVec(i + 1);
      ASSERT_EQ(b.size(), d[i].size());
      for (int r = 1; r <= b.size(); ++r)
        EXPECT_NEAR(b(r), d[i](r), 1e-13);
      for (int j = 0; j < 2; ++j) {
        const MatSparse_double& S = adm->Al().getMatSparse(i + 1, j + 1);
        ASSERT_EQ(S.getNoRows(), D[i][j].rows());
        ASSERT_EQ(S.getNoColumns(), D[i][j].columns());
        double largest = 0;
        for (int r = 1; r <= D[i][j].rows(); ++r)
          for (int c = 1; c <= D[i][j].columns(); ++c) {
            const int p = S.pattern().idx(r, c);
            const double got = p == 0 ? 0.0 : S(p);
            EXPECT_NEAR(got, D[i][j](r, c), 1e-13) << "block " << i + 1 << j + 1;
            largest = std::max(largest, std::fabs(D[i][j](r, c)));
          }
        EXPECT_GT(largest, 0.1); // every block received something
      }
    }
  }
}

TEST(LinEqAdmFEBlocks, MismatchedBlocksAreRefused) {
  latest::FakeCommandLine line;
  TwoFields t;
  coupledScalars(t);
  Handle<BlockAdm> adm(new BlockAdm(2, 2));
  const char* where = "LinEqAdmFE::initAssemble(SystemCollector&)";
  {
    SystemCollector narrow(1, 2);
    ReportCapture cap;
    adm->initAssemble(narrow);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, where);
    EXPECT_EQ(cap.last().text, "the collector has 1 x 2 blocks, the linear system 2 x 2");
  }
  SystemCollector sc(2, 2);
  sc.attach(*t.first, 1);
  sc.attachRow(*t.second, 2);
  {
    ReportCapture cap;
    adm->initAssemble(sc);
    MxElmMatVec none(sc);
    ASSERT_EQ(cap.reports().size(), 2u);
    EXPECT_EQ(cap.reports()[0].location, where);
    EXPECT_EQ(cap.reports()[0].text, "column block 2 has no degree-of-freedom numbering");
    EXPECT_EQ(cap.last().location, "MxElmMatVec::attach");
    EXPECT_EQ(none.getNoRowBlocks(), 0);
    // Nothing to add into yet.
    cap.clear();
    adm->assemble(none);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "the linear system has no matrix or vector (call initAssemble "
                               "first); nothing is added");
  }
  sc.attachColumn(*t.second, 2);
  {
    qvtest::CaptureStdout out;
    adm->initAssemble(sc);
  }
  // A one-block element system into the two-block system: nothing is added.
  SystemCollector single(1, 1);
  single.attach(*t.first, 1);
  MxElmMatVec one(single);
  one.refill(3);
  fillElement(one, 3);
  {
    ReportCapture cap;
    adm->assemble(one);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "LinEqAdmFE::assemble(MxElmMatVec&)");
    EXPECT_EQ(cap.last().text, "the element systems have 1 x 1 blocks, the linear system 2 x 2 "
                               "(2 vector blocks); nothing is added");
  }
  const MatSparse_double& S = adm->Al().getMatSparse(1, 1);
  for (int k = 1; k <= S.getNoNonzeroes(); ++k)
    EXPECT_EQ(S(k), 0.0);
  // Blocks outside the collector and elements outside the grid are reported.
  ReportCapture cap;
  single.attachRow(*t.second, 2);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "block 2 outside the blocks [1,1]");
  EXPECT_FALSE(one.refill(t.g.getNoElms() + 1));
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.last().location, "ElmMatVec::refill");
}
