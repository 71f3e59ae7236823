// Evaluation of a vector finite-element field through a mixed element, component i of the field
// through component i of the mixed element (each on its own basis, possibly mapped).
#include "bt/Errors.h"
#include "fem/FEM.h"
#include "fem/FieldsFE.h"

int FieldsFE::mixedComponents(const MxFiniteElement& mfe, const char* function) const {
  const int n = getNoFields(), m = mfe.getNoComponents();
  if (m < n)
    errorFP(where(function).c_str(),
            "the mixed element has %d components, the field %d; the others are set to 0", m, n);
  for (int i = 1; i <= n && i <= m; ++i)
    if (!components(i).ok()) {
      errorFP(where(function).c_str(), "Comp. no %d in the vector field is missing (empty handle).",
              i);
      return i - 1;
    }
  return n < m ? n : m;
}

const Vec_double* FieldsFE::mixedLocalValues(int i, const FiniteElement& fe) {
  FieldFE& f = *components(i);
  if (f.cachedElement() != fe.getElmNo() || !FEM::optimize)
    f.precompute4interpolation(fe);
  const Vec_double* l = f.cachedLocalValues();
  if (l && l->size() != fe.getNoBasisFunc()) { // gathered through another element type
    f.precompute4interpolation(fe);
    l = f.cachedLocalValues();
  }
  return l;
}

void FieldsFE::valueMxFEM(Ptv0ddouble& v, const MxFiniteElement& mfe, double) {
  const int n = mixedComponents(mfe, "valueMxFEM");
  v.redim(getNoFields());
  v.fill(0.0);
  for (int i = 1; i <= n; ++i) {
    const FiniteElement& fe = mfe.component(i);
    const Vec_double* l = mixedLocalValues(i, fe);
    if (!l) { // the component lives on another basis: evaluated at the same point on its own
      v(i) = components(i)->valueFEM(fe);
      continue;
    }
    const double* u = l->getPtr0() - 1;
    double s = 0;
    for (int j = 1; j <= l->size(); ++j)
      s += mfe.N(i, j) * u[j];
    v(i) = s;
  }
}

void FieldsFE::derivativeMxFEM(Ptm_double& G, MxFiniteElement& mfe) {
  const int n = mixedComponents(mfe, "derivativeMxFEM");
  const int nsd = n > 0 ? mfe.component(1).getNoSpaceDim() : 0;
  G.redim(getNoFields(), nsd); // more than nine entries: refused (reported), nothing written
  if (!G.ok())
    return;
  G.fill(0.0);
  Ptv0ddouble row;
  for (int i = 1; i <= n; ++i) {
    const FiniteElement& fe = mfe.component(i);
    const Vec_double* l = mixedLocalValues(i, fe);
    if (!l) {
      components(i)->derivativeFEM(row, fe);
      for (int d = 1; d <= nsd && d <= row.n; ++d)
        G(i, d) = row(d);
      continue;
    }
    const double* u = l->getPtr0() - 1;
    for (int d = 1; d <= nsd; ++d) {
      double s = 0;
      for (int j = 1; j <= l->size(); ++j)
        s += u[j] * mfe.dN(i, j, d);
      G(i, d) = s;
    }
  }
}

void FieldsFE::precompute4interpolation(MxFiniteElement& mfe) {
  const int n = mixedComponents(mfe, "precompute4interpolation");
  for (int i = 1; i <= n; ++i)
    components(i)->precompute4interpolation(mfe.component(i));
}

void FieldsFE::initSpecialMapping() {
  mxfe.rebind(new MxFiniteElement(*this));
  special_mapping = mxfe->specialMapping();
}
