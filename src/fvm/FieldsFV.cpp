/*
 * Keeps a vector field as a list of handles to scalar finite-volume fields and works on them
 * component by component. The redim forms taking a grid make the slots and fill them with fields
 * on it, while attach puts an existing field into a slot, shared with its owner. Slots can be
 * empty after redim with a count alone, so getNoValues and magnitude test each handle before using
 * it.
 */
#include "fvm/FieldsFV.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"

FieldsFV::~FieldsFV() = default;

// An unchanged count leaves the component handles as they are, so the grid form can redimension
// existing fields instead of replacing them. A negative n counts as 0.
void FieldsFV::redim(int n, const char* name) {
  const int count = n < 0 ? 0 : n;
  if (components.size() != count)
    components.redim(count);
  setFieldname(name);
}

void FieldsFV::redim(GridFV& g, const char* name) {
  if (!g.ok())
    errorFP("FieldsFV::redim(GridFV&,const char*)", "The grid argument is not initialized.");
  redim(g, g.getNoSpaceDim(), name);
}

void FieldsFV::redim(GridFV& g, int n, const char* name) {
  redim(n, name);
  for (int i = 1; i <= components.size(); ++i) {
    // This reads fieldname as set by redim(n, name), so that call must come first: the name v with
    // two components gives v_1 and v_2.
    const String c = aform("%s_%d", fieldname.c_str(), i);
    if (components(i).ok())
      components(i)->redim(g, c.c_str());
    else
      components(i).rebind(new FieldFV(g, c.c_str()));
  }
}

void FieldsFV::attach(Field& f, int i) {
  if (std::strcmp(f.getInfo(), FieldFV::type_info) != 0)
    errorFP("FieldsFV::attach", "cannot attach to a %s", f.getInfo());
  if (i < 1 || i > components.size()) {
    errorFP("FieldsFV::attach", "component %d does not exist (the field has %d)", i,
            components.size());
    return;
  }
  // A field of another class cannot be held as a finite-volume component: the slot stays empty.
  components(i).rebind(f.cast2FieldFV());
}

int FieldsFV::getNoValues() const {
  if (!ok())
    return 0;
  int n = 0;
  for (int i = 1; i <= components.size(); ++i) {
    if (!components(i).ok()) {
      fatalerrorFP("FieldsFV:: getNoValues", "field no. %d is not ok", i);
      return 0;
    }
    n += components(i)->getNoValues();
  }
  return n;
}

void FieldsFV::valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double t) {
  if (!ok()) {
    fatalerrorFP("FieldsFV::valuePt", "No fields are attached to this vector");
    return;
  }
  v.redim(components.size());
  for (int i = 1; i <= components.size(); ++i)
    v(i) = components(i)->valuePt(x, t);
}

void FieldsFV::valueDof(Ptv0ddouble& v, int k, double) const {
  v.redim(components.size());
  for (int i = 1; i <= components.size(); ++i)
    v(i) = components(i)->valueDof(k);
}

// The components are checked against component 1 before the first value is written, so a mismatch
// leaves the numbers of an existing m alone. Components 3 and 4 at a dof give sqrt(9 + 16) = 5.
void FieldsFV::magnitude(FieldFV& m) {
  const String at = aform("FieldsFV::magnitude, fieldname=\"%s\"", fieldname.c_str());
  if (!ok() || !components(1).ok()) {
    fatalerrorFP(at.c_str(), "The object is not initialized, the components are not attached");
    return;
  }
  if (m.empty())
    m.redim(components(1)->grid(), aform("magnitude_%s", fieldname.c_str()).c_str());
  const int n = components(1)->getNoValues();
  // An m of another length is reported but still filled as far as both reach.
  if (m.getNoValues() != n)
    errorFP(at.c_str(), "length of m (%d) is not compatible with *this (%d)", m.getNoValues(), n);
  for (int c = 1; c <= components.size(); ++c)
    if (!components(c).ok() || components(c)->getNoValues() != n) {
      fatalerrorFP(at.c_str(),
                   "Field component no. %d has %d degrees of freedom while\nfield component no. 1 "
                   "has %d degrees of freedom. This is\nnot legal in this function. All field "
                   "components musthave the same length.",
                   c, components(c).ok() ? components(c)->getNoValues() : 0, n);
      return;
    }
  // Only the dofs both m and the components hold.
  const int common = std::min(n, m.getNoValues());
  for (int k = 1; k <= common; ++k) {
    double s = 0;
    for (int c = 1; c <= components.size(); ++c) {
      const double x = components(c)->valueNode(k, -99999);
      s += x * x;
    }
    m.valueDof(k) = std::sqrt(s);
  }
}

void FieldsFV::fill(const FieldsFunc&, double) {}
