// The sparse interpolation projection between nested grids: its entries on refined triangles,
// the restriction of ones, exact prolongation of linear and quadratic functions, prolongation and
// restriction against a dense reference built from hat functions, several unknowns per node,
// equal grids, scaling, and a build on grids that are not ok.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "RandomBuilders.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqVector.h"
#include "fem/DegFreeFE.h"
#include "la/MatSparse.h"
#include "la/Vec.h"
#include "multilevel/MLTestUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/proj/ProjInterpSparse.h"
#include "prep/readOrMakeGrid.h"

using namespace qvtest;
using mltest::makeVec;
using mltest::Nested;
using mltest::vec;

namespace {

// Row r of the compressed rows as (column, value) pairs.
std::map<int, double> row(const MatSparse_double& P, int r) {
  std::map<int, double> m;
  const SparseDS& p = P.pattern();
  for (int k = p.irow(r); k < p.irow(r + 1); ++k)
    m[p.jcol(k)] += P(k);
  return m;
}

} // namespace

TEST(ProjInterpSparse, RefinedTrianglesHoldOnesAndHalves) {
  Nested h(3);
  ProjInterpSparse P("projection operator");
  EXPECT_FALSE(P.ok());
  ASSERT_TRUE(P.rebindDOF(*h.dc, *h.df));
  P.init(true);
  ASSERT_TRUE(P.ok());
  const MatSparse_double& A = *P.sparse();
  const GridFE &gc = *h.coarse, &gf = *h.fine;
  for (int k = 1; k <= gf.getNoNodes(); ++k) {
    const std::map<int, double> r = row(A, k);
    const double x = gf.getCoor(k, 1), y = gf.getCoor(k, 2);
    // A fine node on a coarse node: one entry 1 there; any other: two entries 1/2 at the ends
    // of the coarse edge it halves.
    int coarseNode = 0;
    for (int g = 1; g <= gc.getNoNodes(); ++g)
      if (std::hypot(gc.getCoor(g, 1) - x, gc.getCoor(g, 2) - y) < 1e-12)
        coarseNode = g;
    if (coarseNode) {
      ASSERT_EQ(r.size(), 1u) << "fine node " << k;
      EXPECT_EQ(r.begin()->first, coarseNode);
      EXPECT_NEAR(r.begin()->second, 1.0, 1e-14);
    } else {
      ASSERT_EQ(r.size(), 2u) << "fine node " << k;
      for (const auto& [c, v] : r) {
        EXPECT_NEAR(v, 0.5, 1e-14);
        EXPECT_NEAR(mltest::hat(gc, c, x, y), 0.5, 1e-12);
      }
    }
  }
  // Restricting ones: 1 + 1/2 per coarse edge at the node.
  std::vector<int> edgesAt(static_cast<size_t>(gc.getNoNodes()) + 1, 0);
  for (const auto& [a, b] : mltest::edges(gc)) {
    ++edgesAt[size_t(a)];
    ++edgesAt[size_t(b)];
  }
  Handle_LinEqVector ones = makeVec(gf.getNoNodes(), 1.0), r = makeVec(gc.getNoNodes());
  P.apply(*ones, *r, TRANSPOSED, false);
  for (int g = 1; g <= gc.getNoNodes(); ++g)
    EXPECT_NEAR(vec(r)(g), 1.0 + 0.5 * edgesAt[size_t(g)], 1e-13) << "coarse node " << g;
  CaptureStdout out;
  P.print(s_o, 1);
  EXPECT_EQ(out.text(), "SparseMat Interpolation Projector\nNo nonzeroes " +
                            std::to_string(P.getNoNonzeroes()) +
                            "\nDescription: projection operator\n");
}

// Prolongation and restriction against the dense matrix of hat-function values, on random
// vectors; the restriction is the transpose: (P^T x, y) = (x, P y).
TEST(ProjInterpSparse, AgreesWithDenseHatFunctionMatrix) {
  for (int n : {1, 2, 4}) {
    Nested h(n);
    ProjInterpSparse P("p");
    ASSERT_TRUE(P.rebindDOF(*h.dc, *h.df));
    const int nc = h.coarse->getNoNodes(), nf = h.fine->getNoNodes();
    std::vector<std::vector<double>> D(static_cast<size_t>(nf),
                                       std::vector<double>(static_cast<size_t>(nc)));
    for (int i = 1; i <= nf; ++i)
      for (int j = 1; j <= nc; ++j)
        D[size_t(i - 1)][size_t(j - 1)] =
            mltest::hat(*h.coarse, j, h.fine->getCoor(i, 1), h.fine->getCoor(i, 2));
    const std::vector<double> xc = qvtest::randomValues(nc, 7), yf = qvtest::randomValues(nf, 8);
    Handle_LinEqVector x = makeVec(nc), y = makeVec(nf), Px = makeVec(nf), Ry = makeVec(nc);
    for (int j = 1; j <= nc; ++j)
      vec(x)(j) = xc[size_t(j - 1)];
    for (int i = 1; i <= nf; ++i)
      vec(y)(i) = yf[size_t(i - 1)];
    P.apply(*x, *Px, NOT_TRANSPOSED, false);
    P.apply(*y, *Ry, TRANSPOSED, false);
    double xRy = 0, Pxy = 0;
    for (int i = 1; i <= nf; ++i) {
      double ref = 0;
      for (int j = 1; j <= nc; ++j)
        ref += D[size_t(i - 1)][size_t(j - 1)] * xc[size_t(j - 1)];
      EXPECT_NEAR(vec(Px)(i), ref, 1e-12);
      Pxy += vec(Px)(i) * yf[size_t(i - 1)];
    }
    for (int j = 1; j <= nc; ++j) {
      double ref = 0;
      for (int i = 1; i <= nf; ++i)
        ref += D[size_t(i - 1)][size_t(j - 1)] * yf[size_t(i - 1)];
      EXPECT_NEAR(vec(Ry)(j), ref, 1e-12);
      xRy += xc[size_t(j - 1)] * vec(Ry)(j);
    }
    EXPECT_NEAR(xRy, Pxy, 1e-12);
    // add: the product is added to what y holds.
    P.apply(*x, *Px, NOT_TRANSPOSED, true);
    for (int i = 1; i <= nf; ++i) {
      double ref = 0;
      for (int j = 1; j <= nc; ++j)
        ref += D[size_t(i - 1)][size_t(j - 1)] * xc[size_t(j - 1)];
      EXPECT_NEAR(vec(Px)(i), 2 * ref, 1e-12);
    }
  }
}

// Linear functions on linear triangles and quadratic functions on quadratic triangles are
// reproduced exactly at the fine nodes.
TEST(ProjInterpSparse, ReproducesPolynomialsOfItsElements) {
  struct Case {
    bool quadratic;
    double (*f)(double, double);
  };
  const Case cases[] = {
      {false, [](double x, double y) { return 2.0 - 3.0 * x + 0.5 * y; }},
      {true, [](double x, double y) { return 1.0 + x * x - 2.0 * x * y + 3.0 * y * y - y; }},
  };
  for (const Case& c : cases) {
    Handle_GridFE gc(new GridFE), gf(new GridFE);
    if (c.quadratic) {
      asmtest::quadraticGrid(*gc, 2, 2, true);
      asmtest::quadraticGrid(*gf, 4, 4, true);
    } else {
      mltest::nestedTriangles(*gc, 2);
      mltest::nestedTriangles(*gf, 4);
    }
    Handle_DegFreeFE dc(new DegFreeFE(*gc, 1)), df(new DegFreeFE(*gf, 1));
    ProjInterpSparse P("p");
    ASSERT_TRUE(P.rebindDOF(*dc, *df));
    Handle_LinEqVector x = makeVec(gc->getNoNodes()), y = makeVec(gf->getNoNodes());
    for (int g = 1; g <= gc->getNoNodes(); ++g)
      vec(x)(g) = c.f(gc->getCoor(g, 1), gc->getCoor(g, 2));
    P.apply(*x, *y, NOT_TRANSPOSED, false);
    for (int k = 1; k <= gf->getNoNodes(); ++k)
      EXPECT_NEAR(vec(y)(k), c.f(gf->getCoor(k, 1), gf->getCoor(k, 2)), 1e-13)
          << (c.quadratic ? "quadratic" : "linear") << " node " << k;
  }
}

TEST(ProjInterpSparse, TwoUnknownsPerNodeRepeatTheFirstComponent) {
  Nested h(2, 2);
  ProjInterpSparse P("p");
  ASSERT_TRUE(P.rebindDOF(*h.dc, *h.df));
  const MatSparse_double& A = *P.sparse();
  EXPECT_EQ(A.getNoRows(), 2 * h.fine->getNoNodes());
  EXPECT_EQ(A.getNoColumns(), 2 * h.coarse->getNoNodes());
  for (int k = 1; k <= h.fine->getNoNodes(); ++k) {
    const std::map<int, double> a = row(A, 2 * k - 1), b = row(A, 2 * k);
    ASSERT_EQ(a.size(), b.size());
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
      EXPECT_EQ(i->first % 2, 1);
      EXPECT_EQ(j->first, i->first + 1);
      EXPECT_EQ(i->second, j->second);
    }
  }
}

TEST(ProjInterpSparse, SameGridGivesTheIdentityWithAWarning) {
  Handle_GridFE g(new GridFE);
  mltest::nestedTriangles(*g, 2);
  Handle_DegFreeFE d(new DegFreeFE(*g, 2));
  ProjInterpSparse P("p");
  ReportCapture rc;
  ASSERT_TRUE(P.rebindDOF(*d, *d));
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(rc.last().location, "ProjInterpSparse::interpolate");
  EXPECT_EQ(rc.last().text, "mismatch coarse == fine");
  EXPECT_EQ(P.getNoNonzeroes(), 2 * g->getNoNodes());
  for (int i = 1; i <= 2 * g->getNoNodes(); ++i)
    EXPECT_EQ(row(*P.sparse(), i), (std::map<int, double>{{i, 1.0}}));
}

TEST(ProjInterpSparse, ScalingMultipliesRowsOrColumns) {
  Nested h(1);
  ProjInterpSparse P("p");
  ASSERT_TRUE(P.rebindDOF(*h.dc, *h.df));
  const int nc = h.coarse->getNoNodes(), nf = h.fine->getNoNodes();
  MatSparse_double before(*P.sparse());
  Handle_LinEqVector r = makeVec(nf), c = makeVec(nc);
  for (int i = 1; i <= nf; ++i)
    vec(r)(i) = i;
  for (int j = 1; j <= nc; ++j)
    vec(c)(j) = 10.0 * j;
  P.scale(*r, TRANSPOSED);
  P.scale(*c, NOT_TRANSPOSED);
  P.scale(0.5);
  const SparseDS& p = P.sparse()->pattern();
  for (int i = 1; i <= nf; ++i)
    for (int k = p.irow(i); k < p.irow(i + 1); ++k)
      EXPECT_DOUBLE_EQ((*P.sparse())(k), before(k) * i * 10.0 * p.jcol(k) * 0.5);
  // A vector of the wrong length: the error, both sizes on standard output, nothing changed.
  ReportCapture rc;
  CaptureStdout out;
  P.scale(*c, TRANSPOSED);
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().text, " vector length not compatible m");
  EXPECT_EQ(out.text(), "matrix is " + std::to_string(nf) + "x" + std::to_string(nc) +
                            ", vector is " + std::to_string(nc) + "\n");
}

// A build on a grid that is not ok stops with its report; the projection is then unbound, also
// when it held an operator before, and applying it is refused instead of running.
TEST(ProjInterpSparse, FailedBuildLeavesNoOperator) {
  Nested h(1);
  ProjInterpSparse P("p");
  ASSERT_TRUE(P.rebindDOF(*h.dc, *h.df));
  Handle_GridFE empty(new GridFE);
  Handle_DegFreeFE de(new DegFreeFE);
  ReportCapture rc;
  de->redim(*empty, 1);
  rc.clear();
  EXPECT_THROW(P.rebindDOF(*de, *h.df), QvException);
  ASSERT_FALSE(rc.empty());
  EXPECT_EQ(rc.reports().front().kind, ReportCapture::FATAL);
  EXPECT_EQ(rc.reports().front().text, "This object is not initialized (call redim).");
  EXPECT_FALSE(P.ok());
  rc.clear();
  Handle_LinEqVector x = makeVec(h.coarse->getNoNodes(), 1.0),
                     y = makeVec(h.fine->getNoNodes(), 7.0);
  P.apply(*x, *y, NOT_TRANSPOSED, false);
  ASSERT_EQ(rc.reports().size(), 1u);
  EXPECT_EQ(rc.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(vec(y)(1), 7.0);
}

// A simplex level made from a box-preprocessor grid (numbered as a lattice) and refined: the
// refinement reorders the nodes of the coarse elements, so the points are searched element by
// element and the projection still reproduces a linear function.
TEST(ProjInterpSparse, ReproducesLinearFunctionsFromARefinedLatticeGrid) {
  qvtest::CommandLine line({"qvtest"});
  GridFE box;
  readOrMakeGrid(box, "P=PreproBox | d=2 [0,1]x[0,1] | d=2 e=ElmT3n2D div=[4,4] grading=[1,1]",
                 '|');
  ASSERT_TRUE(box.isLattice());
  Handle_MLGridFEAdT coarse(new MLGridFEAdT(box));
  Handle_MLGridFEAdT fine(coarse->refineUniformly(3, false));
  ASSERT_TRUE(fine.ok());
  EXPECT_FALSE(coarse->isLattice());
  DegFreeFE dc(*coarse, 1), df(*fine, 1);
  ProjInterpSparse P("p");
  ASSERT_TRUE(P.rebindDOF(dc, df));
  auto linear = [](const GridFE& g, int n) {
    return 1 + 2 * g.getCoor(n, 1) - 3 * g.getCoor(n, 2);
  };
  Handle_LinEqVector c(mltest::makeVec(coarse->getNoNodes())),
      f(mltest::makeVec(fine->getNoNodes()));
  for (int n = 1; n <= coarse->getNoNodes(); ++n)
    mltest::vec(c)(n) = linear(*coarse, n);
  P.apply(*c, *f, NOT_TRANSPOSED, false);
  for (int n = 1; n <= fine->getNoNodes(); ++n)
    ASSERT_NEAR(mltest::vec(f)(n), linear(*fine, n), 1e-13) << n;
}
