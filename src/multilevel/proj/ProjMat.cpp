/*
 * Keeps the projection as a dense matrix with one row per fine and one column per coarse unknown,
 * and fills it by interpolation. ProjMat holds the matrix, presents it to the base class as a
 * linear-system matrix and scales it in place. ProjInterpMat allocates and binds a zero matrix
 * first, then walks the fine nodes, locates each in the coarse grid and writes the basis values
 * into its rows. The current node is passed along in inode.
 */
#include "multilevel/proj/ProjMat.h"

#include <algorithm>

#include "bt/Errors.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"
#include "fem/DegFreeFE.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "multilevel/hidden/GridChecks.h"

// ------------------------------------------------------------------ ProjMat

ProjMat::ProjMat(const char* d) : ProjMatrix(d) {}
ProjMat::ProjMat(const Proj_prm& p, const char* d) : ProjMatrix(p, d) {}
ProjMat::~ProjMat() = default;

bool ProjMat::rebindMat(Mat_double& m) {
  dense_matrix.rebind(m);
  // The wrapper is built on the same matrix object that dense_matrix refers to, because the base
  // class works with the LinEqMatrix type.
  Handle<LinEqMatrix> wrap(new LinEqMatrix(m));
  return rebindMatrix(*wrap);
}

void ProjMat::scale(const LinEqVector& v, TransposeMode mode) {
  const Vec_double* s = QV_CAST_REF(v.vec(1), Vec_double);
  if (!s || !dense_matrix.ok("ProjMat:: setScaling"))
    return;
  Mat_double& P = *dense_matrix;
  const int m = P.getNoRows(), n = P.getNoColumns();
  // TRANSPOSED multiplies row i by v(i), the other modes multiply column j by v(j). For a 3x2
  // matrix the vector must have 3 entries in the first case and 2 in the second; with any other
  // length the matrix stays unchanged.
  const bool rows = mode == TRANSPOSED;
  if (s->size() != (rows ? m : n)) {
    errorFP("ProjMat:: setScaling",
            rows ? " vector length not compatible m" : " vector length not compatible n");
    s_o << "matrix is " << m << "x" << n << ", vector is " << s->size() << "\n";
    return;
  }
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      P(i, j) *= rows ? (*s)(i) : (*s)(j);
}

void ProjMat::scale(double s) {
  if (!dense_matrix.ok("ProjMat::scale"))
    return;
  dense_matrix->mult(s);
}

// ------------------------------------------------------------------ ProjInterpMat

ProjInterpMat::ProjInterpMat(const char* d) : ProjMat(d) {}
ProjInterpMat::ProjInterpMat(const Proj_prm& p, const char* d) : ProjMat(p, d) {}
ProjInterpMat::~ProjInterpMat() = default;

bool ProjInterpMat::rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) {
  GridFE& gc = coarse.grid();
  GridFE& gf = fine.grid();
  // Checked before anything is built, so that a failed build leaves the projection unbound.
  if (!qv::ml::usableGrid(gc) || !qv::ml::usableGrid(gf)) {
    matrix.detach();
    fatalerrorFP("ProjInterpMat::interpolate", "This object is not initialized (call redim).");
    return false;
  }
  fe.attach(gc);
  fe.evalDerivatives(0);
  Handle<Mat_double> P(new Mat_double(fine.getTotalNoDof(), coarse.getTotalNoDof()));
  // valueElm writes only the entries of the element it finds, so everything else relies on this
  // fill. A fine node outside the coarse mesh keeps zero rows.
  P->fill(0.0);
  // Binding comes before interpolate, which writes through dense_matrix and returns at once if
  // that handle is empty.
  rebindMat(*P);
  ndpn = coarse.getNoDofPerNode() > 0 ? coarse.getNoDofPerNode() : 1;
  interpolate(gc, gf);
  return true;
}

void ProjInterpMat::interpolate(GridFE& gc, GridFE& gf) {
  if (!qv::ml::usableGrid(gc) || !qv::ml::usableGrid(gf)) {
    fatalerrorFP("ProjInterpMat::interpolate", "This object is not initialized (call redim).");
    return;
  }
  if (!dense_matrix.ok("ProjInterpMat::interpolate"))
    return;
  Mat_double& P = *dense_matrix;
  // For grids that compare as equal, ones on the diagonal suffice. The bound n keeps the loop
  // inside the matrix when its dimensions are smaller than nodes times ndpn.
  if (!gc.notEqual(gf, 3, true)) {
    const int n = std::min(gc.getNoNodes() * ndpn, std::min(P.getNoRows(), P.getNoColumns()));
    for (int i = 1; i <= n; ++i)
      P(i, i) = 1.0;
    return;
  }
  Ptv0ddouble x;
  for (int k = 1; k <= gf.getNoNodes(); ++k) {
    inode = k;
    gf.getCoor(x, k);
    valuePt(gc, x);
  }
}

void ProjInterpMat::valuePt(GridFE& gc, const Ptv0ddouble& x) {
  Ptv0ddouble loc(gc.getNoSpaceDim());
  int e = 0;
  valuePt(gc, e, loc, x);
}

void ProjInterpMat::valuePt(GridFE& gc, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x) {
  gc.findElmAndLocPt(x, e, loc);
  if (e > 0) {
    valueElm(e, loc);
  } else if (verbose > 0) {
    warningFP("ProjInterpMat::valuePt", "The global point was not found in the mesh");
    s_o << "\nHere is the point that was not found: " << x << "\n";
    s_o->flush();
  }
}

void ProjInterpMat::valueElm(int e, const Ptv0ddouble& loc) {
  Mat_double& P = *dense_matrix;
  fe.refill(e, nullptr, true, true);
  fe.setLocalEvalPt(loc);
  const BasisFuncGrid& b = fe.grid4basisFunc();
  // Each component is interpolated separately with the same weight, so components never mix. With
  // ndpn = 2, fine node 3 and coarse node 5, the value goes to (5, 9) and (6, 10). The rows come
  // from inode, which must be set before the call.
  for (int i = 1; i <= fe.getNoBasisFunc(); ++i) {
    const double t = fe.N(i);
    const int g = b.loc2glob(e, i);
    for (int j = 1; j <= ndpn; ++j)
      P((inode - 1) * ndpn + j, (g - 1) * ndpn + j) = t;
  }
}
