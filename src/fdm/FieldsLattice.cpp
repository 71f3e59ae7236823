/*
 * Holds a vector field as separate lattice fields, one in each component slot, and runs its
 * operations as loops over those slots. The redim calls set the slots and name first and then fill
 * them with fields on one grid, while attach puts an existing field into a slot. Evaluation,
 * filling and magnitude then need a field in the slots they read, since ok() tests only the number
 * of slots.
 */
#include "fdm/FieldsLattice.h"

#include <cmath>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "gen/FieldFunc.h"

void FieldsLattice::redim(int n, const char* name) {
  // A negative n gives zero slots; an unchanged count keeps the present fields, which the grid
  // version then re-makes in place.
  const int count = n > 0 ? n : 0;
  if (components.size() != count)
    components.redim(count);
  setFieldname(name);
}

bool FieldsLattice::redim(GridLattice& g, const char* name) {
  if (!g.ok())
    errorFP("FieldsLattice::redim(GridLattice&,const char*)",
            "The grid argument is not initialized.");
  return redim(g, g.getNoSpaceDim(), name);
}

bool FieldsLattice::redim(GridLattice& g, int n, const char* name) {
  redim(n, name);
  for (int i = 1; i <= components.size(); ++i) {
    // A field named "u" with two components gives "u_1" and "u_2".
    const String componentName = aform("%s_%d", fieldname.c_str(), i);
    if (components(i).ok())
      components(i)->redim(g, componentName.c_str());
    else
      components(i).rebind(new FieldLattice(g, componentName.c_str()));
  }
  return true;
}

void FieldsLattice::attach(Field& f, int i) {
  // The type is compared by name before the cast, so another kind of field is reported and its
  // slot keeps what it had.
  if (std::strcmp(f.getInfo(), "FieldLattice") != 0) {
    errorFP("FieldsLattice::attach", "cannot attach to a %s", f.getInfo());
    return;
  }
  if (i < 1 || i > components.size()) {
    errorFP("FieldsLattice::attach", "component %d does not exist (the field has %d)", i,
            components.size());
    return;
  }
  components(i).rebind(f.cast2FieldLattice());
}

int FieldsLattice::getNoValues() const {
  int n = 0;
  for (int i = 1; i <= components.size(); ++i) {
    if (!components(i).ok()) {
      fatalerrorFP("FieldsLattice:: getNoValues", "field no. %d is not ok", i);
      // If the fatal report returns, the caller gets the sum of the components before the one that
      // is not ok.
      return n;
    }
    n += components(i)->getNoValues();
  }
  return n;
}

void FieldsLattice::valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t) {
  if (!ok()) {
    fatalerrorFP("FieldsLattice::valuePt", "No fields are attached to this vector");
    return;
  }
  const int n = components.size();
  if (v.n != n) {
    v.pureRedim(n);
    v.fill(0.0);
  }
  for (int i = 1; i <= n; ++i)
    v(i) = component(i).valuePt(x, t);
}

void FieldsLattice::valueIndex(Ptv0ddouble& v, const Ptv0dint& index) const {
  const int n = components.size();
  if (v.n != n)
    v.pureRedim(n);
  for (int i = 1; i <= n; ++i)
    v(i) = component(i).valueIndex(index);
}

void FieldsLattice::fill(const FieldsFunc& f, double t) {
  GridLattice& g = component(1).grid();
  FieldsFunc& func = const_cast<FieldsFunc&>(f);
  const int n = getNoFields();
  Ptv0ddouble x, w(n);
  Ptv0dint index;
  // The loop position is kept in the grid itself, so f must not start another loop on this grid
  // while it is evaluated.
  g.startIterator();
  while (g.nextPt(x, index)) {
    func.valuePt(w, x, t);
    for (int i = 1; i <= n; ++i)
      component(i).valueIndex(index) = w(i);
  }
}

void FieldsLattice::magnitude(FieldLattice& m) {
  const String where = aform("FieldsLattice::magnitude, fieldname=\"%s\"", fieldname.c_str());
  if (!ok()) {
    fatalerrorFP(where.c_str(), "The object is not initialized, the components are not attached");
    return;
  }
  // An m that already has values keeps its own grid, and only its length is compared.
  if (m.empty())
    m.redim(component(1).grid(), aform("magnitude_%s", fieldname.c_str()).c_str());
  const int n = component(1).getNoValues();
  if (m.getNoValues() != n) {
    errorFP(where.c_str(), "length of m (%d) is not compatible with *this (%d)", m.getNoValues(),
            n);
    return; // its entries would not match the components' storage
  }
  for (int i = 1; i <= components.size(); ++i)
    if (component(i).getNoValues() != n) {
      fatalerrorFP(where.c_str(),
                   "Field component no. %d has %d degrees of freedom while\nfield component no. "
                   "1 has %d degrees of freedom. This is\nnot legal in this function. All field "
                   "components musthave the same length.",
                   i, component(i).getNoValues(), n);
      return;
    }
  VecSimple_double& out = m.values();
  for (int k = 1; k <= n; ++k) {
    double s = 0;
    for (int i = 1; i <= components.size(); ++i) {
      // The cast picks access by running number, so the loop covers the storage without
      // multi-indices; components 3 and 4 give a magnitude of 5.
      const double c = static_cast<const VecSimple_double&>(component(i).values())(k);
      s += c * c;
    }
    out(k) = std::sqrt(s);
  }
}
