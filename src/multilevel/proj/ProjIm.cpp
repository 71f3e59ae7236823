/*
 * Moves vectors between two levels by wrapping them as finite-element fields and letting the
 * target field interpolate the source, so no matrix exists. rebindDOF must bind both numberings
 * before apply, which takes the two grids from them. The operations that would need a stored
 * operator report an error and hand back a neutral value or nothing.
 */
#include "multilevel/proj/ProjIm.h"

#include "bt/Errors.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"
#include "fem/DegFreeFE.h"
#include "fem/FieldFE.h"
#include "la/LaCast.h"
#include "la/Vec.h"

ProjIm::ProjIm(const char* d) : Proj(d) {}
ProjIm::ProjIm(const Proj_prm& p, const char* d) : Proj(p, d) {}
ProjIm::~ProjIm() = default;

bool ProjIm::rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) {
  coarse_dof.rebind(coarse);
  fine_dof.rebind(fine);
  // Only the node counts are compared, and a fine level with fewer nodes is merely reported: both
  // handles stay bound and the result is still true.
  if (fine.grid().getNoNodes() < coarse.grid().getNoNodes())
    warningFP("ProjIm::rebind", "mismatch coarse <> fine");
  return true;
}

void ProjIm::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode, bool add) {
  if (!ok()) {
    errorFP("ProjIm::apply", "The projection is not ok: call rebindDOF first");
    return;
  }
  if (add)
    warningFP("ProjIm:: apply", "add for injection not defined");
  // Only the first vector of x and of y takes part. If either is not a Vec_double, y is left as it
  // was.
  const Vec_double* xv = QV_CAST_REF(x.vec(1), Vec_double);
  Vec_double* yv = QV_CAST_REF(y.vec(1), Vec_double);
  if (!xv || !yv)
    return;
  const bool prolong = mode == NOT_TRANSPOSED;
  const GridFE& from = prolong ? coarse_dof->grid() : fine_dof->grid();
  const GridFE& to = prolong ? fine_dof->grid() : coarse_dof->grid();
  // Fields sharing the two vectors' values: interpolating the target field writes y.
  Handle<FieldFE> src(new FieldFE(from, *xv, prolong ? "coarse" : "fine"));
  Handle<FieldFE> dst(new FieldFE(to, *yv, prolong ? "fine" : "coarse"));
  dst->interpolate(*src);
}

void ProjIm::scale(const LinEqVector&, TransposeMode) {
  errorFP("ProjIm::scale", "Not implemented");
}

void ProjIm::scale(double) {
  errorFP("ProjIm::scale", "Not implemented");
}

int ProjIm::getWork() const {
  errorFP("ProjIm::getWork", "Not implemented ");
  return 0;
}

double ProjIm::getStorage() const {
  errorFP("ProjIm::getStorage", "Not implemented");
  return 0.0;
}

LinEqMatrix& ProjIm::A() {
  errorFP("LinEqMatrix& ProjIm", "no matrix present");
  static LinEqMatrix none; // the empty matrix handed out after the report
  return none;
}
