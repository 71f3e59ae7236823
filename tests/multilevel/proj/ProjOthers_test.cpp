// The other projections against the sparse interpolation projection on nested grids: the dense
// interpolation matrix, field interpolation with injection, the index exchange, and the mixed
// projection in the field-by-field numbering (Taylor-Hood pairs).
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "RandomBuilders.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqVector.h"
#include "fem/DegFreeFE.h"
#include "fem/FieldsFE.h"
#include "fem/SimplexGridUtil.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "la/Vec.h"
#include "multilevel/MLTestUtil.h"
#include "multilevel/proj/MxProj.h"
#include "multilevel/proj/ProjIm.h"
#include "multilevel/proj/ProjInterp.h"
#include "multilevel/proj/ProjInterpSparse.h"
#include "multilevel/proj/ProjMat.h"

using namespace qvtest;
using mltest::makeVec;
using mltest::Nested;
using mltest::vec;

namespace {

// The slopes in x and y differ, so a mix-up of the coordinates shows. Interpolation on linear
// triangles reproduces such a function up to rounding, which lets a test compare with the formula
// itself instead of a reference matrix.
double linear(double x, double y) {
  return 1.5 - 2.0 * x + 0.25 * y;
}

// The dense form of the sparse projection's matrix.
std::vector<std::vector<double>> dense(const MatSparse_double& A) {
  // Starts as all zeros, so a position outside the sparsity pattern reads as 0 in the comparisons.
  std::vector<std::vector<double>> D(static_cast<size_t>(A.getNoRows()),
                                     std::vector<double>(static_cast<size_t>(A.getNoColumns())));
  const SparseDS& p = A.pattern();
  // Row i owns the entries irow(i) up to but not including irow(i + 1). Rows and columns count
  // from 1 and D from 0, so an entry in row 3, column 5 goes to D[2][4]; += sums entries that
  // share a position.
  for (int i = 1; i <= A.getNoRows(); ++i)
    for (int k = p.irow(i); k < p.irow(i + 1); ++k)
      D[size_t(i - 1)][size_t(p.jcol(k) - 1)] += A(k);
  return D;
}

} // namespace

// The sparse matrix is the reference for the dense one, entry by entry, with one and with two
// unknowns per node.
TEST(ProjInterpMat, AgreesWithTheSparseProjection) {
  for (int ndpn : {1, 2}) {
    Nested h(2, ndpn);
    ProjInterpSparse S("s");
    ProjInterpMat M("m");
    ASSERT_TRUE(S.rebindDOF(*h.dc, *h.df));
    ASSERT_TRUE(M.rebindDOF(*h.dc, *h.df));
    const std::vector<std::vector<double>> D = dense(*S.sparse());
    const Mat_double& P = M.A().getMatDense(1, 1);
    // Must stop the test on a mismatch, because the loops below index D by the row and column
    // numbers of P.
    ASSERT_EQ(P.getNoRows(), int(D.size()));
    for (int i = 1; i <= P.getNoRows(); ++i)
      for (int j = 1; j <= P.getNoColumns(); ++j)
        EXPECT_NEAR(P(i, j), D[size_t(i - 1)][size_t(j - 1)], 1e-15) << i << "," << j;
    EXPECT_EQ(std::string(M.getInfo()), "ProjInterpMat");
  }
  // Two grids with equal coordinates: the identity, without a message.
  Handle_GridFE a(new GridFE), b(new GridFE);
  mltest::nestedTriangles(*a, 2);
  mltest::nestedTriangles(*b, 2);
  // Two separate grid objects, unlike a projection from a grid to itself: the identity has to come
  // from the equal coordinates. It is checked with exact equality below, not within a tolerance.
  Handle_DegFreeFE da(new DegFreeFE(*a, 1)), db(new DegFreeFE(*b, 1));
  ProjInterpMat M("m");
  ASSERT_TRUE(M.rebindDOF(*da, *db));
  const Mat_double& P = M.A().getMatDense(1, 1);
  for (int i = 1; i <= P.getNoRows(); ++i)
    for (int j = 1; j <= P.getNoColumns(); ++j)
      EXPECT_EQ(P(i, j), i == j ? 1.0 : 0.0);
  // Scaling with a vector of the wrong length reports both sizes.
  Handle_LinEqVector v = makeVec(3);
  ReportCapture rc;
  CaptureStdout out;
  // Two cells per side give 3 x 3 = 9 nodes with one unknown each, so NOT_TRANSPOSED expects a
  // vector of length 9, one factor per column, and length 3 is refused with a report.
  M.scale(*v, NOT_TRANSPOSED);
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().location, "ProjMat:: setScaling");
  EXPECT_EQ(rc.last().text, " vector length not compatible n");
  EXPECT_EQ(out.text(), "matrix is 9x9, vector is 3\n");
}

// Prolongation interpolates (linear functions exactly), restriction injects.
TEST(ProjIm, InterpolatesAndInjects) {
  Nested h(2);
  ProjIm P("p");
  EXPECT_FALSE(P.ok());
  ASSERT_TRUE(P.rebindDOF(*h.dc, *h.df));
  const GridFE &gc = *h.coarse, &gf = *h.fine;
  Handle_LinEqVector xc = makeVec(gc.getNoNodes()), xf = makeVec(gf.getNoNodes());
  for (int g = 1; g <= gc.getNoNodes(); ++g)
    vec(xc)(g) = linear(gc.getCoor(g, 1), gc.getCoor(g, 2));
  P.apply(*xc, *xf, NOT_TRANSPOSED, false);
  for (int k = 1; k <= gf.getNoNodes(); ++k)
    EXPECT_NEAR(vec(xf)(k), linear(gf.getCoor(k, 1), gf.getCoor(k, 2)), 1e-13);
  // On random values it agrees with the sparse interpolation matrix.
  ProjInterpSparse S("s");
  ASSERT_TRUE(S.rebindDOF(*h.dc, *h.df));
  // A linear function cannot expose every wrong choice of nodes and weights, as different
  // combinations can give the same value. Random coarse values have no such structure.
  const std::vector<double> rv = qvtest::randomValues(gc.getNoNodes(), 5);
  Handle_LinEqVector sf = makeVec(gf.getNoNodes());
  for (int g = 1; g <= gc.getNoNodes(); ++g)
    vec(xc)(g) = rv[size_t(g - 1)];
  P.apply(*xc, *xf, NOT_TRANSPOSED, false);
  S.apply(*xc, *sf, NOT_TRANSPOSED, false);
  for (int k = 1; k <= gf.getNoNodes(); ++k)
    EXPECT_NEAR(vec(xf)(k), vec(sf)(k), 1e-13);
  // Replaces the prolonged values, so that the restriction below is tested on fine data that does
  // not stem from the coarse vector.
  const std::vector<double> r = qvtest::randomValues(gf.getNoNodes(), 3);
  for (int k = 1; k <= gf.getNoNodes(); ++k)
    vec(xf)(k) = r[size_t(k - 1)];
  P.apply(*xf, *xc, TRANSPOSED, false);
  for (int g = 1; g <= gc.getNoNodes(); ++g) {
    // searchPoint gives the fine node at the coarse node's position. Injection takes that single
    // value, whereas the transposed interpolation matrix would also add shares from the
    // neighbouring fine nodes.
    const int k = gf.searchPoint(gc.getCoor(g));
    EXPECT_NEAR(vec(xc)(g), r[size_t(k - 1)], 1e-13);
  }
  // add is not defined: the warning, and y as the plain transfer.
  ReportCapture rc;
  // xc still holds the injected values from the call before. Had they been added to, every entry
  // would be doubled; the check below expects the plain values again.
  P.apply(*xf, *xc, TRANSPOSED, true);
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().text, "add for injection not defined");
  for (int g = 1; g <= gc.getNoNodes(); ++g)
    EXPECT_NEAR(vec(xc)(g), r[size_t(gf.searchPoint(gc.getCoor(g)) - 1)], 1e-13);
  rc.clear();
  ProjIm Q("q");
  // Coarse and fine are swapped on purpose. The mismatch is only reported: the rebind still
  // succeeds and leaves Q bound.
  EXPECT_TRUE(Q.rebindDOF(*h.df, *h.dc));
  EXPECT_EQ(rc.last().text, "mismatch coarse <> fine");
  EXPECT_TRUE(Q.ok());
}

// The index exchange pairs the unknowns of coinciding nodes.
TEST(ProjInterp, ExchangesTheValuesOfCoincidingNodes) {
  for (int ndpn : {1, 2}) {
    Nested h(2, ndpn);
    ProjInterp P("p");
    ASSERT_TRUE(P.rebindDOF(*h.dc, *h.df));
    const GridFE &gc = *h.coarse, &gf = *h.fine;
    // Each coarse node coincides with a fine node on these nested grids, so every coarse unknown
    // has a partner.
    EXPECT_EQ(P.getNoPairs(), gc.getNoNodes() * ndpn);
    const int nc = gc.getNoNodes() * ndpn, nf = gf.getNoNodes() * ndpn;
    // The three vectors are of coarse, fine and coarse length. The values 10, 20, 30, ... set in
    // xc differ for every unknown, so a wrong pairing cannot go unnoticed.
    Handle_LinEqVector xc = makeVec(nc), xf = makeVec(nf, -1.0), back = makeVec(nc);
    for (int i = 1; i <= nc; ++i)
      vec(xc)(i) = 10.0 * i;
    P.apply(*xc, *xf, NOT_TRANSPOSED, false);
    P.apply(*xf, *back, TRANSPOSED, false);
    for (int g = 1; g <= gc.getNoNodes(); ++g) {
      const int k = gf.searchPoint(gc.getCoor(g));
      for (int l = 1; l <= ndpn; ++l) {
        // The unknowns of a node are consecutive: with ndpn = 2, component 1 of coarse node 3 is
        // unknown 2 * 2 + 1 = 5 and carries 50. The round trip must bring the same value back.
        EXPECT_EQ(vec(xf)((k - 1) * ndpn + l), 10.0 * ((g - 1) * ndpn + l));
        EXPECT_EQ(vec(back)((g - 1) * ndpn + l), 10.0 * ((g - 1) * ndpn + l));
      }
    }
    ReportCapture rc;
    // There is no matrix to scale, only index pairs, so the call ends in a report; work and
    // storage are likewise given as zero.
    P.scale(2.0);
    EXPECT_EQ(rc.last().location, "ProjInterp::scale");
    EXPECT_EQ(P.getWork(), 0);
    EXPECT_EQ(P.getStorage(), 0.0);
  }
}

using namespace qvtest;
using mltest::makeVec;
using mltest::Nested;
using mltest::vec;

namespace {

// Taylor-Hood fields (quadratic velocity components, linear pressure) on the quadratic-triangle
// grid of n x n cells, numbered field by field.
struct TaylorHood {
  Handle_GridFE g;
  Handle_BasisFuncGrid vel, pre;
  Handle<FieldsFE> up;
  Handle_DegFreeFE dof;
  explicit TaylorHood(int n) : g(new GridFE) {
    asmtest::quadraticGrid(*g, n, n, true);
    // Both basis grids are built on the same g, so g must be filled first. They number their nodes
    // separately, which is why a node number means something only together with its field.
    vel = simplextest::basisGrid(*g, nullptr);
    pre = simplextest::basisGrid(*g, "ElmT6gn3bn2D");
    up.rebind(new FieldsFE(3, "up"));
    Handle_FieldFE u1(new FieldFE(*vel, "u1")), u2(new FieldFE(*vel, "u2")),
        p(new FieldFE(*pre, "p"));
    // The positions 1, 2, 3 are the component numbers that dof2fields returns later; the tests
    // rely on the pressure being number 3.
    up->attach(*u1, 1);
    up->attach(*u2, 2);
    up->attach(*p, 3);
    dof.rebind(new DegFreeFE(*up));
  }
};

// Each component has a mixed term x * y, so the full quadratic space is exercised, and the two
// differ so that swapped fields show: at (1, 1) they give 0 and -0.5.
double velocity(int c, double x, double y) {
  return c == 1 ? x * x + x * y - 2 * y : y * y - 2 * x * y + 0.5;
}

} // namespace

TEST(MxProj, TaylorHoodRowsStayInTheirField) {
  TaylorHood coarse(1), fine(2);
  MxProj P("p");
  ASSERT_TRUE(P.rebindDOF(*coarse.dof, *fine.dof));
  ASSERT_TRUE(P.ok());
  DegFreeFE &dc = *coarse.dof, &df = *fine.dof;
  const int nc = dc.getTotalNoDof(), nf = df.getTotalNoDof();
  // Every row's columns belong to the row's field.
  const MatSparse_double& A = *P.sparse();
  for (int r = 1; r <= nf; ++r) {
    int n = 0, c = 0;
    df.dof2fields(r, n, c);
    // Walks the stored pattern rather than the values, so even a stored zero that couples two
    // fields fails the test.
    for (int k = A.pattern().irow(r); k < A.pattern().irow(r + 1); ++k) {
      int cn = 0, cc = 0;
      dc.dof2fields(A.pattern().jcol(k), cn, cc);
      EXPECT_EQ(cc, c) << "row " << r;
    }
  }
  // Quadratic velocities and a linear pressure are reproduced exactly.
  Handle_LinEqVector x = makeVec(nc), y = makeVec(nf);
  auto value = [](DegFreeFE& d, int dof) {
    int n = 0, c = 0;
    d.dof2fields(dof, n, c);
    Ptv0ddouble p;
    // The node number n counts in the basis grid of component c, so the coordinates must be read
    // from that grid.
    d.getFields().component(c).grid4basisFunc().getCoor(p, n);
    return c < 3 ? velocity(c, p(1), p(2)) : 3 * p(1) - p(2) + 1;
  };
  for (int i = 1; i <= nc; ++i)
    vec(x)(i) = value(dc, i);
  // One product covers all three fields. A pressure row that used quadratic weights or velocity
  // columns would miss its value.
  P.apply(*x, *y, NOT_TRANSPOSED, false);
  for (int r = 1; r <= nf; ++r)
    EXPECT_NEAR(vec(y)(r), value(df, r), 1e-13) << "fine unknown " << r;
}

// The sparse interpolation projection builds the same matrix for the field-by-field numbering.
TEST(MxProj, AgreesWithTheSparseProjectionOnFieldByFieldNumberings) {
  TaylorHood coarse(1), fine(2);
  MxProj M("m");
  ProjInterpSparse S("s");
  ASSERT_TRUE(M.rebindDOF(*coarse.dof, *fine.dof));
  ASSERT_TRUE(S.rebindDOF(*coarse.dof, *fine.dof));
  // Comparing the dense forms makes the order in which each projection stores its entries
  // irrelevant.
  const std::vector<std::vector<double>> a = dense(*M.sparse()), b = dense(*S.sparse());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < a[i].size(); ++j)
      EXPECT_NEAR(a[i][j], b[i][j], 1e-14) << i + 1 << "," << j + 1;
}

TEST(MxProj, NodalNumberingsGoToTheSparseProjection) {
  Nested h(2);
  MxProj M("m");
  ProjInterpSparse S("s");
  ReportCapture rc;
  // Nodal numberings on both sides are accepted with one warning. The resulting matrix equals the
  // sparse projection's exactly, hence the comparison without a tolerance.
  ASSERT_TRUE(M.rebindDOF(*h.dc, *h.df));
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(rc.last().text,
            "These DegFreeFE is based on the special numbering, ProjInterpSparse is used!\n");
  ASSERT_TRUE(S.rebindDOF(*h.dc, *h.df));
  EXPECT_EQ(dense(*M.sparse()), dense(*S.sparse()));
  // One numbering of each kind: the error, and no operator (also none left from before).
  TaylorHood th(1);
  rc.clear();
  // M still holds the operator from the successful rebind above, so ok() being false afterwards
  // shows that the refused rebind dropped it.
  EXPECT_FALSE(M.rebindDOF(*th.dof, *h.df));
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().kind, ReportCapture::ERROR);
  EXPECT_FALSE(M.ok());
}
