/*
 * Builds a list of index pairs between coinciding nodes of two grids and copies vector values
 * along it. rebindDOF sizes the two index arrays and calls interpolate, which walks the fine nodes
 * and has valuePt append pairs at the shared cursor ipos. apply then reads the first npairs
 * entries, in a direction chosen by the transpose mode. The pairs are built from node numbers, so
 * both vectors must use a node-by-node numbering.
 */
#include "multilevel/proj/ProjInterp.h"

#include <cmath>

#include "bt/Errors.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"
#include "fem/DegFreeFE.h"
#include "fem/GridFE.h"
#include "la/LaCast.h"
#include "la/Vec.h"
#include "multilevel/hidden/GridChecks.h"

ProjInterp::ProjInterp(const char* d) : Proj(d) {}
ProjInterp::ProjInterp(const Proj_prm& p, const char* d) : Proj(p, d) {}
ProjInterp::~ProjInterp() = default;

bool ProjInterp::rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) {
  if (!qv::ml::usableGrid(coarse.grid()) || !qv::ml::usableGrid(fine.grid())) {
    fine_index.redim(0); // no pairs of an earlier binding survive a failed one
    coarse_index.redim(0);
    npairs = 0;
    fatalerrorFP("ProjInterp::interpolate", "This object is not initialized (call redim).");
    return false;
  }
  ndpn = coarse.getNoDofPerNode();
  const int n = coarse.getTotalNoDof();
  // The capacity is the number of coarse unknowns. Entries left from an earlier binding of the
  // same size do no harm, because apply stops at npairs.
  if (fine_index.size() != n) {
    fine_index.redim(n);
    coarse_index.redim(n);
  }
  interpolate(coarse.grid(), fine.grid());
  return true;
}

void ProjInterp::interpolate(GridFE& gc, GridFE& gf) {
  if (!qv::ml::usableGrid(gc) || !qv::ml::usableGrid(gf)) {
    fatalerrorFP("ProjInterp::interpolate", "This object is not initialized (call redim).");
    return;
  }
  ipos = 1;
  Ptv0ddouble x, loc(gc.getNoSpaceDim());
  for (int k = 1; k <= gf.getNoNodes(); ++k) {
    // valuePt gets only the point, so the number of the fine node travels to it through this
    // member.
    inode = k;
    gf.getCoor(x, k);
    int e = 0;
    valuePt(gc, e, loc, x);
  }
  npairs = ipos - 1;
}

void ProjInterp::valuePt(GridFE& gc, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x) {
  gc.findElmAndLocPt(x, e, loc);
  int match = 0;
  if (e > 0) {
    // The coarse node of the element at x, within a small part of the element's extent.
    Ptv0ddouble lo, hi;
    gc.boundingBox(e, lo, hi);
    // The tolerance scales with the diagonal of the element's bounding box, so matching does not
    // depend on the units of the grid: a diagonal of 2 allows a distance of 2e-10.
    const double tol = 1e-10 * (hi - lo).norm();
    for (int i = 1; i <= gc.getNoNodesInElm(e) && !match; ++i) {
      const int g = gc.loc2glob(e, i);
      double d2 = 0.0;
      for (int d = 1; d <= gc.getNoSpaceDim(); ++d)
        d2 += (gc.getCoor(g, d) - x(d)) * (gc.getCoor(g, d) - x(d));
      if (std::sqrt(d2) <= tol)
        match = g;
    }
  }
  if (!match) {
    if (verbose > 1) {
      warningFP("ProjInterp::valuePt",
                "The global point did not match, use ProjInterpSparse instead");
      s_o << "\nHere is the point that was not found: " << x << "\n";
      s_o->flush();
    }
    return;
  }
  const int m = ndpn > 0 ? ndpn : 1;
  // Unknowns are numbered node by node. With m = 2, fine node 4 and coarse node 3 give the pairs
  // (7, 5) and (8, 6). Recording stops once the arrays are full.
  for (int l = 1; l <= m && ipos <= fine_index.size(); ++l, ++ipos) {
    fine_index(ipos) = (inode - 1) * m + l;
    coarse_index(ipos) = (match - 1) * m + l;
  }
}

void ProjInterp::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode, bool add) {
  if (!ok()) {
    errorFP("ProjInterp::apply", "The projection is not ok: call rebindDOF first");
    return;
  }
  const Vec_double* xv = QV_CAST_REF(x.vec(1), Vec_double);
  Vec_double* yv = QV_CAST_REF(y.vec(1), Vec_double);
  if (!xv || !yv || mode == CONJ_TRANSPOSED)
    return;
  const bool prolong = mode == NOT_TRANSPOSED;
  const int* fine = fine_index.getPtr0();
  const int* coarse = coarse_index.getPtr0();
  const int* to = prolong ? fine : coarse;
  const int* from = prolong ? coarse : fine;
  const double* a = xv->getPtr0();
  double* b = yv->getPtr0();
  // The stored indices count from 1 and the raw arrays from 0, hence the - 1. The pair (7, 5) in
  // prolongation sets b[6] from a[4]. Entries of y that occur in no pair keep their previous
  // value, with or without add.
  for (int i = 0; i < npairs; ++i)
    b[to[i] - 1] = (add ? b[to[i] - 1] : 0.0) + a[from[i] - 1];
}

void ProjInterp::scale(const LinEqVector&, TransposeMode) {
  errorFP("ProjInterp::scale", "Can't scale ProjInterp, the projector is only used to exchange "
                               "values between DegFreeFEs");
}

void ProjInterp::scale(double) {
  errorFP("ProjInterp::scale", "Can't scale ProjInterp, the projector is only used to exchange "
                               "values between DegFreeFEs");
}

LinEqMatrix& ProjInterp::A() {
  errorFP("ProjInterp::A", "no matrix present");
  static LinEqMatrix none; // the empty matrix handed out after the report
  return none;
}
