// The integrand objects of smoothing: the mass matrix and the right-hand sides of the
// projections of fields, stored values and derivatives.
#include "bt/Errors.h"
#include "fem/MassMatIntg.h"
#include "fem/SmoothDerivField.h"
#include "fem/SmoothField.h"
#include "gen/Field.h"

void MassMatIntg::integrands(ElmMatVec& elmat, const FiniteElement& fe) {
  const int n = fe.getNoBasisFunc();
  double w = fe.detJxW();
  if (weight)
    w *= weight->valueFEM(fe, -99999);
  // An ndof below 1 counts as one unknown per node. Component k of node i has the position (i - 1)
  // * m + k, so with m = 2 the first component of node 3 is at 5.
  const int m = ndof < 1 ? 1 : ndof;
  // Where the basis functions sum to one, w * N_i is the row sum of the full matrix below, so the
  // diagonal carries the same total mass.
  if (lumped) {
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= m; ++k)
        elmat.A((i - 1) * m + k, (i - 1) * m + k) += w * fe.N(i);
    return;
  }
  for (int i = 1; i <= n; ++i) {
    const double wi = w * fe.N(i);
    for (int j = 1; j <= n; ++j) {
      // The same value goes to every component, and only equal components are coupled; the other
      // entries of the m x m block are left alone.
      const double a = wi * fe.N(j);
      for (int k = 1; k <= m; ++k)
        elmat.A((i - 1) * m + k, (j - 1) * m + k) += a;
    }
  }
}

SmoothField::SmoothField(const Field& f, FEM::FieldAverage_type a) : average(a) {
  field.rebind(f);
  // These checks only report: the field is bound either way.
  if (FieldFE* fe = f.cast2FieldFE()) {
    if (!fe->getGridBase()) {
      errorFP("Handle(BasisFuncGrid)::ok", "empty handle of a BasisFuncGrid");
    } else if (!fe->grid4basisFunc().isoparametric()) {
      warningFP("SmoothField constructor",
                "The field \"%s\" is not defined\non an isoparametric element mesh. The sampling "
                "of the field\nin the smoothing process is not optimal wrt. efficiency.\nA "
                "hand-written routine will perform better.",
                f.getFieldname().c_str());
    }
  }
}

SmoothField::SmoothField(const FieldsFEatItgPt& v, int c, FEM::FieldAverage_type a)
    : component(c), average(a) {
  stored.rebind(v);
  // Components are numbered from one, so zero is out of range.
  if (c <= 0 || c > v.getNoFields())
    fatalerrorFP("SmoothField constructor", "component=%d is out of range.", c);
}

SmoothField::~SmoothField() = default;

void SmoothField::integrands(ElmMatVec& elmat, const FiniteElement& fe) {
  double q = 0;
  // Each constructor binds one of the two handles, and the bound one decides where q comes from.
  if (field.ok())
    q = field->valueFEM(fe, -99999);
  else if (stored.ok())
    q = stored->value(fe.getElmNo(), fe.getCurrentItgPt(), component);
  if (average == FEM::HARMONIC) {
    // A zero q is not inverted: it stays zero and this point adds nothing to b. Otherwise q = 4
    // enters the sum as 0.25.
    if (q == 0)
      warningFP("SmoothField::integrands",
                "Smoothing a field which is zero by harmonic average.\nThis is of course not legal "
                "- change to arithmetic average.\nThe computations might be wrong if you do not "
                "specify arithmetic\naverage.");
    else
      q = 1 / q;
  }
  const double wq = fe.detJxW() * q;
  const int n = fe.getNoBasisFunc();
  for (int i = 1; i <= n; ++i)
    elmat.b(i) += wq * fe.N(i);
}

SmoothDerivField::SmoothDerivField(const FieldFE& f, int dir, FEM::FieldAverage_type a)
    : direction(dir), average(a) {
  field.rebind(f);
}

SmoothDerivField::~SmoothDerivField() = default;

void SmoothDerivField::integrands(ElmMatVec& elmat, const FiniteElement& fe) {
  field->derivativeFEM(grad, fe, -99999);
  // A direction outside the components of the gradient gives zero instead of reading past its end.
  double q = direction >= 1 && direction <= grad.n ? grad(direction) : 0.0;
  if (average == FEM::HARMONIC) {
    // As in SmoothField, a zero stays zero and the division is skipped, but here it is reported as
    // an error.
    if (q == 0)
      errorFP("SmoothDerivField::integrands",
              "Smoothing a field which is zero by harmonic average.\nThis is of course not legal - "
              "change to arithmetic average.");
    else
      q = 1 / q;
  }
  const double w = fe.detJxW();
  const int n = fe.getNoBasisFunc();
  for (int i = 1; i <= n; ++i)
    elmat.b(i) += q * fe.N(i) * w;
}
