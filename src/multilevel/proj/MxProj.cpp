/*
 * Builds the sparse interpolation matrix between two mixed-element numberings, one row per fine
 * unknown. rebindDOF checks the numberings, prepares mxfe and opens the build; interpolate then
 * goes through the rows, valuePt finds the coarse element holding each point, and valueElm stores
 * the basis values in that element's columns. finishBuild closes the matrix. The overloads taking
 * a GridFE pass straight to ProjInterpSparse.
 */
#include "multilevel/proj/MxProj.h"

#include <cmath>

#include "bt/Errors.h"
#include "fem/DegFreeFE.h"
#include "fem/FieldsFE.h"
#include "fem/GridFE.h"
#include "la/MatSparse.h"
#include "multilevel/hidden/GridChecks.h"

MxProj::MxProj(const char* d) : ProjInterpSparse(d) {}
MxProj::MxProj(const Proj_prm& p, const char* d) : ProjInterpSparse(p, d) {}
MxProj::~MxProj() = default;

bool MxProj::element_string_check(const String& name) {
  static const char* const refused[] = {"ElmT3gn4bn2D", "ElmT3gn3bn2Du", "ElmT3gn3bn2Dv",
                                        "ElmT3gn9bn2Du", "ElmT3gn9bn2Dv"};
  for (const char* r : refused)
    if (name == r)
      return false;
  return true;
}

// A false result does not stop a build: interpolate only warns and carries on.
bool MxProj::compatible(DegFreeFE& coarse, DegFreeFE& fine) const {
  FieldsFE& fc = coarse.getFields();
  FieldsFE& ff = fine.getFields();
  if (fc.getNoFields() != ff.getNoFields())
    return false;
  for (int c = 1; c <= fc.getNoFields(); ++c) {
    const BasisFuncGrid& bc = fc.component(c).grid4basisFunc();
    const BasisFuncGrid& bf = ff.component(c).grid4basisFunc();
    // The tests for a single type come first, which lets element 1 speak for the whole coarse
    // field in the name check.
    if (!bc.allElmsOfSameType() || !bf.allElmsOfSameType() ||
        !element_string_check(bc.getElmType(1)))
      return false;
  }
  return true;
}

// Each offset is the sum of the basis function counts of the earlier fields: counts 6, 6 and 3
// give the offsets 0, 6 and 12. On false field_offsets is left as it was, and valueElm adds up the
// counts itself.
bool MxProj::precomp(DegFreeFE& coarse) {
  FieldsFE& fc = coarse.getFields();
  const int n = fc.getNoFields();
  for (int c = 1; c <= n; ++c)
    if (!fc.component(c).grid4basisFunc().allElmsOfSameType())
      return false;
  field_offsets.redim(n);
  field_offsets(1) = 0;
  for (int c = 2; c <= n; ++c)
    field_offsets(c) =
        field_offsets(c - 1) + fc.component(c - 1).grid4basisFunc().getNoBasisFuncInElm(1);
  return true;
}

// Two special numberings go to the base class, and a mixed pair is refused with the old operator
// dropped. Only two general numberings are built here.
bool MxProj::rebindDOF(DegFreeFE& coarse, DegFreeFE& fine) {
  const bool sc = coarse.specialNumbering(), sf = fine.specialNumbering();
  if (sc && sf) {
    warningFP("MxProj::rebindDOF",
              "These DegFreeFE is based on the special numbering, ProjInterpSparse is used!\n");
    return ProjInterpSparse::rebindDOF(coarse, fine);
  }
  if (sc != sf) {
    errorFP("MxProj::rebindDOF", "One of the DegFreeFE is based on the special numbering and "
                                 "other\nother is based on ghe general numbering, PxProj can not "
                                 "be used");
    matrix.detach(); // nothing is built: no transfer may run on an older operator
    sparse_matrix.detach();
    return false;
  }
  // Checked before anything is built, so that a failed build leaves the projection unbound.
  if (!qv::ml::usableNumbering(coarse) || !qv::ml::usableNumbering(fine)) {
    matrix.detach();
    fatalerrorFP("MxProj::interpolate", "This object is not initialized (call redim).");
    return false;
  }
  // Must precede interpolate, since valueElm evaluates the basis functions through the components
  // of mxfe.
  mxfe.redim(coarse.getFields());
  mxfe.evalDerivatives(1);
  const int nc = coarse.getTotalNoDof(), nf = fine.getTotalNoDof();
  ndpn = 0;
  startBuild(nf, nc, fine.getFields().component(1).grid().getNoSpaceDim());
  interpolate(coarse, fine);
  finishBuild(nf, "MxProj::rebindDOF");
  return true;
}

void MxProj::interpolate(DegFreeFE& coarse, DegFreeFE& fine) {
  if (!qv::ml::usableNumbering(coarse) || !qv::ml::usableNumbering(fine)) {
    fatalerrorFP("MxProj::interpolate", "This object is not initialized (call redim).");
    return;
  }
  // Rows can only be added between startBuild and finishBuild, so a direct call outside rebindDOF
  // ends here.
  if (!build_irow) {
    errorFP("MxProj::interpolate", "no matrix is being built (call rebindDOF)");
    return;
  }
  if (!compatible(coarse, fine))
    warningFP("MxProj::interpolate",
              "This Projection operator is not compatible with the \nelements in the DegFreeFEs");
  precomputed = precomp(coarse);
  const int nf = fine.getTotalNoDof();
  Ptv0ddouble x, loc(coarse.grid().getNoSpaceDim());
  for (int r = 1; r <= nf; ++r) {
    startRow(r);
    // The element number starts again at 0 for each row, so one found for another point or field
    // does not enter the search.
    int n = 0, c = 0, e = 0;
    fine.dof2fields(r, n, c);
    fine.getFields().component(c).grid4basisFunc().getCoor(x, n);
    valuePt(coarse, e, loc, x, c);
  }
}

// Without a coarse element around x, valueElm is skipped and notFound is called with the point.
void MxProj::valuePt(DegFreeFE& coarse, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x, int c) {
  coarse.getFields().component(c).grid().findElmAndLocPt(x, e, loc);
  if (e > 0)
    valueElm(coarse, e, loc, c);
  else
    notFound("MxProj::valuePt", "The global point was not found in the mesh", x, 0);
}

// The local unknowns of an element are numbered field after field, so basis function i of field c
// is local unknown b + i. With offsets 0, 6 and 12, function 2 of field 3 is number 14, which
// loc2glob turns into the column. Values below eps in magnitude, zeros included, are left out to
// keep the row sparse.
void MxProj::valueElm(DegFreeFE& coarse, int e, const Ptv0ddouble& loc, int c) {
  FiniteElement& f = mxfe.component(c);
  f.refill(e, nullptr, true, true);
  f.setLocalEvalPt(loc);
  int b = 0;
  if (precomputed)
    b = field_offsets(c);
  else
    for (int k = 1; k < c; ++k)
      b += mxfe.component(k).getNoBasisFunc();
  for (int i = 1; i <= f.getNoBasisFunc(); ++i) {
    const double t = f.N(i);
    if (std::fabs(t) >= eps)
      store(coarse.loc2glob(e, b + i), t);
  }
}

// The overload for DegFreeFE would hide the base version of the same name, so this forwarder keeps
// both callable on an MxProj.
void MxProj::interpolate(GridFE& coarse, GridFE& fine) {
  ProjInterpSparse::interpolate(coarse, fine);
}

void MxProj::valuePt(GridFE& coarse, int& e, Ptv0ddouble& loc, const Ptv0ddouble& x) {
  ProjInterpSparse::valuePt(coarse, e, loc, x);
}

void MxProj::valueElm(int e, const Ptv0ddouble& loc) {
  ProjInterpSparse::valueElm(e, loc);
}

// Writes nothing when not ok, unlike Proj::print; the matrix itself appears from level 2 on.
void MxProj::print(Os os, int level) const {
  if (!ok())
    return;
  os << description() << "\nDescription : " << descr << "\n";
  if (level >= 2)
    sparse_matrix->print(os, nullptr, 3);
}
