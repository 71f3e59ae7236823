// The interpolation projection between the levels of a refined simplex hierarchy: the same
// matrix as the searching sparse projection on uniformly refined levels, linear functions
// reproduced on adaptively refined ones in two and three dimensions, the identity between a
// level and itself, and no matrix for levels that are not parent and child.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "fem/DegFreeFE.h"
#include "fem/SimplexGridUtil.h"
#include "la/MatSparse.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/proj/ProjInterpSparse.h"
#include "multilevel/proj/ProjInterpSparseHier.h"

namespace {

// Row r of P as (column, value) pairs.
std::map<int, double> hierRow(const MatSparse_double& P, int r) {
  std::map<int, double> m;
  const SparseDS& p = P.pattern();
  for (int k = p.irow(r); k < p.irow(r + 1); ++k)
    m[p.jcol(k)] += P(k);
  return m;
}

// A coarse level and the level refined from it (the handles keep both).
struct TwoLevels {
  Handle_MLGridFEAdT coarse, fine;
  Handle_DegFreeFE dc, df;
  TwoLevels(const GridFE& g, MLGridFEAdT* (*refine)(MLGridFEAdT&)) : coarse(new MLGridFEAdT(g)) {
    fine.rebind(refine(*coarse));
    dc.rebind(new DegFreeFE(*coarse, 1));
    df.rebind(new DegFreeFE(*fine, 1));
  }
};

MLGridFEAdT* uniformly(MLGridFEAdT& g) {
  return g.refineUniformly(3, false);
}

// The elements whose first node lies in the lower left quarter.
MLGridFEAdT* aCorner(MLGridFEAdT& g) {
  VecSimple_int flags(g.getNoElms());
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const int n = g.loc2glob(e, 1);
    bool in = true;
    for (int d = 1; d <= g.getNoSpaceDim(); ++d)
      in = in && g.getCoor(n, d) < 0.5;
    flags(e) = in ? 1 : 0;
  }
  return g.refine(flags, 3);
}

double linearAtNode(const GridFE& g, int n) {
  double v = 0.5;
  for (int d = 1; d <= g.getNoSpaceDim(); ++d)
    v += (d + 1.5) * g.getCoor(n, d);
  return v;
}

} // namespace

TEST(ProjInterpSparseHier, UniformLevelsGiveTheSearchingProjection) {
  GridFE tri, tet;
  simplextest::triangles(tri, 3, 3, 0.2);
  simplextest::tetrahedra(tet, 2, 0.15);
  for (const GridFE* g : {&tri, &tet}) {
    TwoLevels L(*g, uniformly);
    ProjInterpSparseHier H("projection operator");
    ProjInterpSparse S("projection operator");
    ASSERT_TRUE(H.rebindDOF(*L.dc, *L.df));
    ASSERT_TRUE(S.rebindDOF(*L.dc, *L.df));
    EXPECT_TRUE(H.ok());
    const int nf = L.fine->getNoNodes(), nc = L.coarse->getNoNodes();
    EXPECT_EQ(H.sparse()->pattern().getNoNonzeroes(), 2 * nf - nc);
    for (int r = 1; r <= nf; ++r) {
      const auto h = hierRow(*H.sparse(), r), s = hierRow(*S.sparse(), r);
      // The searching projection may store a weight that rounds to zero where the parent
      // element gives none: entries are compared with a missing one read as 0.
      auto at = [](const auto& row, int c) { return row.count(c) ? row.at(c) : 0.0; };
      for (const auto& [c, v] : s)
        EXPECT_NEAR(at(h, c), v, 1e-12) << r << " " << c;
      for (const auto& [c, v] : h)
        EXPECT_NEAR(v, at(s, c), 1e-12) << r << " " << c;
    }
  }
}

TEST(ProjInterpSparseHier, AdaptiveLevelsReproduceLinearFunctions) {
  GridFE tri, tet;
  simplextest::triangles(tri, 4, 4, 0.2);
  simplextest::tetrahedra(tet, 2, 0.15);
  for (const GridFE* g : {&tri, &tet}) {
    TwoLevels L(*g, aCorner);
    ASSERT_TRUE(L.fine.ok());
    ASSERT_LT(L.fine->getNoElms(), 4 * L.coarse->getNoElms() * g->getNoSpaceDim());
    ProjInterpSparseHier H("projection operator");
    ASSERT_TRUE(H.rebindDOF(*L.dc, *L.df));
    const int nf = L.fine->getNoNodes(), nc = L.coarse->getNoNodes();
    Vec_double u(nc), v(nf);
    for (int n = 1; n <= nc; ++n)
      u(n) = linearAtNode(*L.coarse, n);
    H.sparse()->prod(u, v, NOT_TRANSPOSED, false);
    for (int n = 1; n <= nf; ++n)
      EXPECT_NEAR(v(n), linearAtNode(*L.fine, n), 1e-12) << n;
  }
}

TEST(ProjInterpSparseHier, ALevelAndItself) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  Handle_MLGridFEAdT level(new MLGridFEAdT(g));
  DegFreeFE d(*level, 1);
  ProjInterpSparseHier H("projection operator");
  ReportCapture cap;
  ASSERT_TRUE(H.rebindDOF(d, d));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "mismatch coarse == fine");
  for (int r = 1; r <= level->getNoNodes(); ++r)
    EXPECT_EQ(hierRow(*H.sparse(), r), (std::map<int, double>{{r, 1.0}}));
}

TEST(ProjInterpSparseHier, NoMatrixWithoutParents) {
  GridFE g;
  simplextest::triangles(g, 2, 2);
  TwoLevels L(g, uniformly);
  ProjInterpSparseHier H("projection operator");
  ReportCapture cap;
  {
    // Reversed: the coarse level has no parents; the build stops there, and both hierarchies
    // are shown, the one of the level without parents (here the coarse level) first.
    qvtest::CaptureStdout out;
    EXPECT_FALSE(H.rebindDOF(*L.df, *L.dc));
    const std::string levels = " Level 1 is of type ElmT3n2D, has 9 nodes and 8 elements.\n"
                               " Level 2 is of type ElmT3n2D, has 25 nodes and 32 elements.\n";
    auto hier = [&](int k) {
      return "\n Hierarchical finite element mesh (MLGridFEAdT): \n\n This is mesh number " +
             std::to_string(k) + " out of 2 meshes.\n\n" + levels + "\n";
    };
    EXPECT_EQ(out.text(), hier(1) + hier(2));
  }
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "ParentInfo not computed");
  EXPECT_FALSE(H.ok());
  // A level refined from another grid.
  GridFE other;
  simplextest::triangles(other, 3, 3);
  Handle_MLGridFEAdT stranger(new MLGridFEAdT(other));
  DegFreeFE ds(*stranger, 1);
  EXPECT_FALSE(H.rebindDOF(ds, *L.df));
  EXPECT_EQ(cap.last().text, "The parent to gfine is not gcoarse");
  EXPECT_FALSE(H.ok());
}
