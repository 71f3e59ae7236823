// Basis functions at a point: the Jacobian of affine maps, physical derivatives by the chain
// rule and by difference quotients, the fast paths of the linear simplices, side normals and
// the handling of degenerate elements.
#include "fem/BasisFuncAtPt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "ElmDefTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"

namespace {

// x = A xi + b with A the nsd x nsd block of a fixed well-conditioned matrix.
const double Afull[3][3] = {{1.3, 0.2, -0.1}, {-0.3, 0.9, 0.2}, {0.1, 0.25, 1.1}};
// The shift moves the nodes but must not show in J, its inverse or the derivatives. Lower
// dimensions use only the leading entries, as they do with the leading block of A.
const double bfull[3] = {2.0, -1.0, 0.5};

// Maps the reference element's own geometry nodes through x = A xi + b, row i for node i. In one
// dimension a node at xi = 1 lands at 2.0 + 1.3 = 3.3. Since the map is affine, J is the same at
// every local point, and the tests can compare against constants.
Mat_double affineNodes(const ElmDef& e) {
  const int n = e.getNoGeomtFunc(), nsd = e.getNoSpaceDim();
  Mat_double X(n, nsd);
  for (int i = 1; i <= n; ++i) {
    const Ptv0ddouble xi = e.getLocalGeomtCoor(i);
    for (int r = 1; r <= nsd; ++r) {
      double x = bfull[r - 1];
      for (int c = 1; c <= nsd; ++c)
        x += Afull[r - 1][c - 1] * xi(c);
      X(i, r) = x;
    }
  }
  return X;
}

// The inverse of the nsd x nsd block of A (Gauss-Jordan), computed here independently.
void inverseA(int n, double inv[3][3]) {
  double m[3][6] = {};
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      m[r][c] = Afull[r][c];
      // The identity starts at column n, not at column 3, so the two halves stay adjacent for n =
      // 1 and 2 as well.
      m[r][n + c] = r == c;
    }
  for (int p = 0; p < n; ++p) {
    // Copied before the loop, which overwrites m[p][p] in its p-th step. No row exchange is needed
    // for this fixed matrix, because its leading determinants 1.3, 1.23 and 1.3085 are all
    // nonzero. Another matrix with a zero leading minor would divide by zero here.
    const double piv = m[p][p];
    for (int c = 0; c < 2 * n; ++c)
      m[p][c] /= piv;
    // Rows above p are cleared as well as those below, so no back substitution follows.
    for (int r = 0; r < n; ++r)
      if (r != p) {
        // Saved first because the loop sets m[r][p] to zero on its way through the columns.
        const double f = m[r][p];
        for (int c = 0; c < 2 * n; ++c)
          m[r][c] -= f * m[p][c];
      }
  }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c)
      inv[r][c] = m[r][n + c];
}

// Cofactor formula for the leading block, giving 1.3, 1.23 and 1.3085 for n = 1, 2 and 3. It does
// not go through inverseA, so the two references are independent of each other.
double detA(int n) {
  const auto& a = Afull;
  if (n == 1)
    return a[0][0];
  if (n == 2)
    return a[0][0] * a[1][1] - a[0][1] * a[1][0];
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

} // namespace

TEST(BasisFuncAtPt, AffineMapsOfEveryElement) {
  ReportCapture cap;
  // The fixed seed gives the same sample points in each run, so a failure can be repeated.
  std::mt19937 rng(5);
  // Central differences have an error of order h * h = 1e-10, and rounding adds about 1e-16 / h =
  // 1e-11. Both stay well below the tolerances of 1e-7 and 1e-6, while a much smaller h would let
  // rounding dominate.
  const double h = 1e-5;
  for (const auto& c : elmtest::allElements()) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ElmDef> e(c.make());
    const int nsd = e->getNoSpaceDim(), nbf = e->getNoBasisFunc();
    const Mat_double X = affineNodes(*e);
    double Ainv[3][3];
    inverseA(nsd, Ainv);
    BasisFuncAtPt at;
    // Second derivatives are requested only from elements that offer them; the rest of the loop
    // skips their check by the same flag.
    at.evalDerivatives(c.secondDerivatives ? 2 : 1);
    at.redim(*e);
    Vec_double Np(nbf), Nm(nbf);
    Mat_double dNp(nbf, nsd), dNm(nbf, nsd);
    for (int trial = 0; trial < 5; ++trial) {
      const Ptv0ddouble xi = elmtest::randomLocalPoint(*e, rng);
      at.initAtPoint(xi, *e, X, 0);
      ASSERT_TRUE(at.ok());
      // The determinant is that of A at every trial point, because the shift and the local point
      // drop out of an affine map.
      EXPECT_NEAR(at.detJ(), detA(nsd), 1e-13);
      for (int r = 1; r <= nsd; ++r)
        for (int k = 1; k <= nsd; ++k) {
          EXPECT_NEAR(at.J()(r, k), Afull[k - 1][r - 1], 1e-13); // J = A^T
          // Row r of J belongs to the local and column k to the physical direction, so Jinv is the
          // transpose of A^-1 and the indices are swapped here.
          EXPECT_NEAR(at.Jinv()(r, k), Ainv[k - 1][r - 1], 1e-13);
        }
      // dN(i, k) = dN_i/dx_k by central differences along physical direction k, whose local
      // direction is column k of A^-1.
      for (int k = 1; k <= nsd; ++k) {
        Ptv0ddouble p = xi, m = xi;
        for (int d = 1; d <= nsd; ++d) {
          // Adding h times column k of A^-1 to xi moves the physical point by exactly h along x_k,
          // since A * A^-1 e_k = e_k. The quotient is then a physical derivative without using the
          // Jinv under test.
          p(d) += h * Ainv[d - 1][k - 1];
          m(d) -= h * Ainv[d - 1][k - 1];
        }
        e->basisFunc(Np, p);
        e->basisFunc(Nm, m);
        for (int i = 1; i <= nbf; ++i)
          EXPECT_NEAR(at.dN(i, k), (Np(i) - Nm(i)) / (2 * h), 1e-7 * (1 + std::fabs(at.dN(i, k))))
              << "function " << i << " direction " << k;
        if (!c.secondDerivatives)
          continue;
        // Second physical derivatives from differences of the first ones, through dN = dNloc
        // A^-1 of the differenced points.
        e->dLocBasisFunc(dNp, p);
        e->dLocBasisFunc(dNm, m);
        for (int i = 1; i <= nbf; ++i)
          for (int j = 1; j <= nsd; ++j) {
            // Sums d/dx_k (dN_i/dxi_d) * dxi_d/dx_j over d. No term with a derivative of the
            // inverse Jacobian appears, because A is constant.
            double fd = 0;
            for (int d = 1; d <= nsd; ++d)
              fd += (dNp(i, d) - dNm(i, d)) / (2 * h) * Ainv[d - 1][j - 1];
            EXPECT_NEAR(at.d2N()(i, j, k), fd, 1e-6) << i << "," << j << "," << k;
          }
      }
    }
  }
  // The one report tolerated is the note from ElmDefs::Dbasis1D, and at most once over all
  // elements and points. Any other report fails with its location and text.
  int notes = 0;
  for (const auto& r : cap.reports())
    if (r.location == "ElmDefs::Dbasis1D")
      ++notes;
    else
      ADD_FAILURE() << r.location << ": " << r.text;
  EXPECT_LE(notes, 1);
}

TEST(BasisFuncAtPt, FastPathsAndTheDiagonalBranch) {
  ReportCapture cap;
  ElmT3n2D t3;
  Mat_double tri(3, 2);
  tri.fill(0.0);
  // The vertices become (0,0), (1,0) and (0,1), the reference triangle itself, so J is the
  // identity. With entries of 0 and 1 alone, the comparisons below can be exact.
  tri(2, 1) = tri(3, 2) = 1;
  BasisFuncAtPt a;
  a.evalDerivatives(2);
  a.redim(t3);
  a.initAtPoint(Ptv0ddouble(0.2, 0.3), t3, tri, 0);
  EXPECT_EQ(a.detJ(), 1.0);
  // Gradients of 1 - x - y, x and y, one function per row.
  const double rows[3][2] = {{-1, -1}, {1, 0}, {0, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 2; ++k)
      EXPECT_EQ(a.dN(i, k), rows[i - 1][k - 1]);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 2; ++j)
      for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(a.d2N()(i, j, k), 0.0);
  // The same vertices as a quadratic triangle with straight sides: the general branch, here
  // diagonal since J is the identity.
  ElmT6n2D t6;
  Mat_double tri6(6, 2);
  // Placing all six nodes at their local coordinates makes the quadratic map the identity too.
  for (int i = 1; i <= 6; ++i)
    for (int d = 1; d <= 2; ++d)
      tri6(i, d) = t6.getLocalGeomtCoor(i)(d);
  BasisFuncAtPt b;
  b.redim(t6);
  b.initAtPoint(Ptv0ddouble(0.2, 0.3), t6, tri6, 0);
  EXPECT_EQ(b.detJ(), 1.0);
  EXPECT_EQ(b.Jinv()(1, 2), 0.0);

  // Linear tetrahedron fast path against the general formulas of the quadratic one.
  ElmT4n3D t4;
  ElmT10n3D t10;
  // Both tetrahedra are images under the same A and b, so the two code paths must agree on the
  // determinant 1.3085 and on the inverse, up to rounding.
  const Mat_double X4 = affineNodes(t4), X10 = affineNodes(t10);
  BasisFuncAtPt f4, f10;
  f4.redim(t4);
  f10.redim(t10);
  f4.initAtPoint(Ptv0ddouble(0.1, 0.2, 0.3), t4, X4, 0);
  f10.initAtPoint(Ptv0ddouble(0.1, 0.2, 0.3), t10, X10, 0);
  EXPECT_NEAR(f4.detJ(), f10.detJ(), 1e-14);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c)
      EXPECT_NEAR(f4.Jinv()(r, c), f10.Jinv()(r, c), 1e-14);

  // An axis-aligned rectangle: diagonal Jacobian, off-diagonal inverse entries exactly 0.
  ElmB4n2D q;
  Mat_double rect(4, 2);
  // A rectangle of 3 by 0.5 in tensor-product node order. On local coordinates from -1 to 1 this
  // gives the diagonal J = diag(1.5, 0.25).
  const double rc[4][2] = {{0, 0}, {3, 0}, {0, 0.5}, {3, 0.5}};
  for (int i = 0; i < 4; ++i)
    for (int d = 0; d < 2; ++d)
      rect(i + 1, d + 1) = rc[i][d];
  BasisFuncAtPt r;
  r.redim(q);
  r.initAtPoint(Ptv0ddouble(0.1, -0.4), q, rect, 0);
  EXPECT_NEAR(r.detJ(), 1.5 * 0.25, 1e-15);
  EXPECT_EQ(r.Jinv()(1, 2), 0.0);
  EXPECT_EQ(r.Jinv()(2, 1), 0.0);
  // A mirrored rectangle (J11 J22 < 0) takes the general formula with the same values.
  std::swap(rect(1, 1), rect(2, 1));
  // Together with the swap before it, this exchanges x within both node pairs. J11 turns to -1.5
  // while J22 stays 0.25.
  std::swap(rect(3, 1), rect(4, 1));
  // Only the coordinates are passed; the point (0.1, -0.4) of the earlier initAtPoint call is
  // still in use, so that call has to come first.
  r.updateJacobi(rect);
  EXPECT_NEAR(r.detJ(), -1.5 * 0.25, 1e-15);
  EXPECT_NEAR(r.Jinv()(1, 1), -1 / 1.5, 1e-15);
  EXPECT_TRUE(cap.empty());
}

TEST(BasisFuncAtPt, DegenerateAndInvertedElements) {
  ReportCapture cap;
  qvtest::CaptureStdout out;
  ElmT3n2D t3;
  Mat_double line(3, 2);
  // Three points on the line y = x, so det J = 1 * 2 - 1 * 2 = 0.
  line(1, 1) = 0, line(1, 2) = 0, line(2, 1) = 1, line(2, 2) = 1, line(3, 1) = 2, line(3, 2) = 2;
  BasisFuncAtPt a;
  a.redim(t3);
  a.initAtPoint(Ptv0ddouble(0.2, 0.3), t3, line, 0); // det J = 0: always reported
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "BasisFuncAtPt::calcJacobiEtc");
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ(a.dN(i, 1), 0.0); // nothing divided by zero
  cap.clear();
  ElmB8n3D cube;
  Mat_double flat(8, 3);
  // All eight nodes coincide at (1, 1, 1), which makes every entry of J zero, not just the
  // determinant.
  flat.fill(1.0);
  BasisFuncAtPt c;
  c.redim(cube);
  c.initAtPoint(Ptv0ddouble(0.0, 0.0, 0.0), cube, flat, 0);
  EXPECT_EQ(cap.reports().size(), 1u);
  cap.clear();
  // Clockwise: reported only while verbose > 0.
  Mat_double cw(3, 2);
  cw.fill(0.0);
  // Node 2 is (0, 1) and node 3 is (1, 0), so det J = 0 * 0 - 1 * 1 = -1.
  cw(2, 2) = cw(3, 1) = 1;
  a.updateJacobi(cw);
  EXPECT_EQ(a.detJ(), -1.0);
  EXPECT_TRUE(cap.empty());
  {
    // The old value of verbose returns at the end of the block, so the louder setting does not
    // reach other tests.
    qvtest::SetForScope<int> loud(verbose, 1);
    a.updateJacobi(cw);
  }
  ASSERT_EQ(cap.reports().size(), 1u);
  // Compares the first 16 characters, up to and including "hit"; the rest of the message is left
  // open.
  EXPECT_EQ(cap.last().text.substr(0, 16), "det J=-1<=0, hit");
  EXPECT_NE(out.text().find("Since det J <= 0, we print the (wrong?) coordinates\n"),
            std::string::npos);
}

TEST(BasisFuncAtPt, SidesRedimAndSharing) {
  ReportCapture cap;
  const struct {
    std::function<ElmDef*()> make;
    int side;
    // Factor from the local side to the physical one. The slanted side of ElmT3n2D has length
    // sqrt(2) for a local interval of length 2, giving sqrt(2) / 2. The slanted face of ElmT4n3D
    // has area sqrt(3) / 2 for a local triangle of area 1/2, giving sqrt(3).
    double ds;
    // Two-dimensional cases pad the third entry with 0, which the loop over n.n components does
    // not read.
    double n[3];
  } sides[] = {
      {[] { return new ElmB4n2D; }, 2, 1, {0, 1, 0}},
      {[] { return new ElmB4n2D; }, 3, 1, {-1, 0, 0}},
      {[] { return new ElmB8n3D; }, 6, 1, {0, 0, -1}},
      {[] { return new ElmT3n2D; },
       2,
       std::sqrt(2.0) / 2,
       {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}},
      {[] { return new ElmT4n3D; },
       2,
       std::sqrt(3.0),
       {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}},
      {[] { return new ElmBT6n3D; },
       2,
       std::sqrt(2.0),
       {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}},
  };
  for (const auto& s : sides) {
    std::unique_ptr<ElmDef> e(s.make());
    SCOPED_TRACE(e->getInfo());
    // Using the local coordinates as physical ones gives J = I, so the factors and normals depend
    // on the reference side alone.
    Mat_double X(e->getNoGeomtFunc(), e->getNoSpaceDim());
    for (int i = 1; i <= X.rows(); ++i)
      for (int d = 1; d <= X.columns(); ++d)
        X(i, d) = e->getLocalGeomtCoor(i)(d);
    BasisFuncAtPt a;
    a.redim(*e);
    a.initAtPoint(e->centroid(), *e, X, s.side);
    EXPECT_NEAR(a.detSideJ(), s.ds, 1e-15);
    Ptv0ddouble n;
    a.getNormalVectorOnSide(n);
    for (int d = 1; d <= n.n; ++d)
      EXPECT_NEAR(n(d), s.n[d - 1], 1e-15);
  }
  EXPECT_TRUE(cap.empty());

  ElmB4n2D q;
  ElmT3n2D t;
  Mat_double Xq(4, 2), Xt(3, 2);
  for (int i = 1; i <= 4; ++i)
    for (int d = 1; d <= 2; ++d)
      Xq(i, d) = q.getLocalGeomtCoor(i)(d);
  for (int i = 1; i <= 3; ++i)
    for (int d = 1; d <= 2; ++d)
      Xt(i, d) = t.getLocalGeomtCoor(i)(d);
  BasisFuncAtPt a;
  EXPECT_TRUE(a.redim(q));
  a.initAtPoint(Ptv0ddouble(0.0, 0.0), q, Xq, 0);
  EXPECT_FALSE(a.redim(q)); // same type, evaluated: nothing
  // The last evaluation named side 0, that is no side, so the call returns 0 and reports.
  EXPECT_EQ(a.detSideJ(), 0.0);
  EXPECT_EQ(cap.last().location, "BasisFuncAtPt::detSideJ");
  cap.clear();
  a.redim(t);
  // Changing the element type invalidates the earlier evaluation until initAtPoint runs again.
  EXPECT_FALSE(a.ok());
  a.initAtPoint(Ptv0ddouble(0.2, 0.2), t, Xt, 0);
  EXPECT_TRUE(a.ok());
  EXPECT_EQ(a.N().size(), 3);
  // A point of another element type than the arrays were made for: reported, then resized.
  a.initAtPoint(Ptv0ddouble(0.5, 0.5), q, Xq, 0);
  EXPECT_EQ(cap.last().text, "redim used another element");
  EXPECT_EQ(a.N().size(), 4);
  // At (0.5, 0.5) the fourth bilinear function is 1.5 * 1.5 / 4 = 0.5625.
  EXPECT_NEAR(a.N(4), 0.5625, 1e-15);
  cap.clear();
  EXPECT_TRUE(a.derivOk("dN", 1));
  // This object never asked for second derivatives, so order 2 is refused. The name passed in
  // appears in the reported location.
  EXPECT_FALSE(a.derivOk("dN", 2));
  EXPECT_EQ(cap.last().location, "BasisFuncAtPt::dN");
  cap.clear();

  BasisFuncAtPt p1, p2;
  p1.redim(t);
  p2.redim(t);
  p1.initAtPoint(Ptv0ddouble(0.2, 0.2), t, Xt, 0);
  p2.initAtPoint(Ptv0ddouble(0.6, 0.2), t, Xt, 0);
  p2.copyJacobiEtc(p1);
  // Writing through p1 and reading through p2 shows that copyJacobiEtc shares the matrix instead
  // of copying its values. Changing one object's J afterwards therefore changes the other's.
  p1.J()(1, 1) = 42;
  EXPECT_EQ(p2.J()(1, 1), 42.0);
  EXPECT_TRUE(cap.empty());
}
