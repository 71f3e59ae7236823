/*
 * Holds a vector field as a row of handles to scalar fields, numbered from 1, and carries out
 * vector operations by looping over them. The redim functions set the number of slots and create
 * or reuse components, while attach puts existing ones in the slots so that they are shared. ok()
 * separates a usable field from one with empty slots, and fill with constants, magnitude and
 * evaluation at a point call it first. Evaluation at a point searches component 1's grid once and
 * uses the element found for all components, so their grids must describe the same discretization.
 */
#include "fem/FieldsFE.h"

#include <cmath>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "gen/FieldFunc.h"
#include "la/LaCast.h"
#include "templates/VecSimplest.templates.h"

// The header declares this instantiation extern, so units that include it rely on this one for the
// member code.
template class VecSimplest<Handle_FieldFE>;

FieldsFE::~FieldsFE() = default;

// The text is returned by value: callers use c_str() within the same expression or keep the String
// in a local for as long as they need the pointer.
String FieldsFE::where(const char* function) const {
  return aform("FieldsFE::%s, fieldname=\"%s\"", function, fieldname.c_str());
}

// ------------------------------------------------------------------ dimensions

void FieldsFE::redim(int n, const char* name) {
  // A re-dimensioned field may be renumbered again, see updateNodalNumbering().
  renumbered = false;
  const int count = n > 0 ? n : 0;
  // With an unchanged count the handles stay, which lets the grid versions below reuse the
  // component objects.
  if (components.size() != count)
    components.redim(count);
  setFieldname(name);
}

bool FieldsFE::redim(GridFE& g, int n, const char* name) {
  redim(n, name);
  for (int i = 1; i <= components.size(); ++i) {
    // With the name "u" and n = 2 the components are called "u_1" and "u_2".
    const String c = aform("%s_%d", fieldname.c_str(), i);
    // An existing component is changed in place, so another field that shares it sees the new grid
    // too.
    if (components(i).ok())
      components(i)->redim(g, c.c_str());
    else
      components(i).rebind(new FieldFE(g, c.c_str()));
  }
  return true;
}

// All n components are set up on the same object b, which is one way to meet the equal-length
// demand of magnitude().
bool FieldsFE::redim(BasisFuncGrid& b, int n, const char* name) {
  redim(n, name);
  for (int i = 1; i <= components.size(); ++i) {
    const String c = aform("%s_%d", fieldname.c_str(), i);
    if (components(i).ok())
      components(i)->redim(b, c.c_str());
    else
      components(i).rebind(new FieldFE(b, c.c_str()));
  }
  return true;
}

// The slot must already exist, so redim(int) comes first; an index outside 1..size is reported and
// the field stays as it was.
void FieldsFE::attach(FieldFE& f, int i) {
  if (i < 1 || i > components.size()) {
    errorFP("FieldsFE::attach(FieldFE&,i)", "component %d does not exist (the field has %d)", i,
            components.size());
    return;
  }
  components(i).rebind(f);
}

void FieldsFE::attach(Field& f, int i) {
  // The test is on the exact getInfo() text, so a type that reports another name is refused even
  // if it derives from FieldFE.
  if (std::strcmp(f.getInfo(), "FieldFE") != 0) {
    errorFP(aform("FieldFE::attach, fieldname=\"%s\"", fieldname.c_str()).c_str(),
            "cannot attach to a %s", f.getInfo());
    return;
  }
  if (FieldFE* fe = QV_CAST_REF(f, FieldFE))
    attach(*fe, i);
}

// Afterwards both fields refer to the same components and a change of values through one shows in
// the other; operator= makes separate components instead.
void FieldsFE::attach(FieldsFE& other) {
  redim(other.getNoFields(), other.fieldname.c_str());
  for (int i = 1; i <= components.size(); ++i)
    components(i) = other.components(i);
}

// ------------------------------------------------------------------ queries

int FieldsFE::getNoValues() const {
  int n = 0;
  // Components may differ in length: 100 and 25 values give 125. A field without components gives
  // 0.
  for (int i = 1; i <= components.size(); ++i) {
    if (!components(i).ok())
      fatalerrorFP(where("getNoValues").c_str(), "field no. %d is not ok", i);
    n += components(i)->getNoValues();
  }
  return n;
}

Grid* FieldsFE::getGridBase() {
  if (components.size() == 0 || !components(1).ok())
    return nullptr;
  Grid* g = components(1)->getGridBase();
  // Grids are compared by address, so two equal but separate grid objects also give null. Empty
  // slots after the first are skipped.
  for (int i = 2; i <= components.size(); ++i)
    if (components(i).ok() && components(i)->getGridBase() != g) {
      warningFP(where("getGridBase").c_str(),
                "Grid for vector comp. no %d is not the same object as\nthe grid for comp. no 1. "
                "A NULL pointer is returned.",
                i);
      return nullptr;
    }
  return g;
}

// Components must be attached before this call and the two queries below; with no components all
// three return true.
bool FieldsFE::isoparametric() const {
  for (int i = 1; i <= components.size(); ++i)
    if (!components(i)->grid4basisFunc().isoparametric())
      return false;
  return true;
}

bool FieldsFE::valueNodeRepresentation() const {
  for (int i = 1; i <= components.size(); ++i)
    if (!components(i)->valueNodeRepresentation())
      return false;
  return true;
}

bool FieldsFE::simpleTopology() const {
  for (int i = 1; i <= components.size(); ++i)
    if (!components(i)->simpleTopology())
      return false;
  return true;
}

// Only counts are compared, not grids or bases, which is why interpolate() tests those separately
// before it copies.
bool FieldsFE::compatible(const FieldsFE& other) const {
  if (other.getNoFields() != getNoFields())
    return false;
  for (int i = 1; i <= components.size(); ++i)
    if (components(i)->getNoValues() != other.components(i)->getNoValues())
      return false;
  return true;
}

bool FieldsFE::ok() const {
  const String at = where("ok");
  const int n = components.size();
  if (n <= 0) {
    errorFP(at.c_str(), "The vector field is completely empty.              \nCall redim(int) + "
                        "attach, or redim(GridFE&).");
    return false;
  }
  // This loop has to come before the two below, since they dereference every handle.
  for (int i = 1; i <= n; ++i)
    if (!components(i).ok()) {
      errorFP(at.c_str(),
              "Comp. no %d in the vector field is missing (empty handle).\nHave you forgotten to "
              "attach the component?",
              i);
      return false;
    }
  // Separate grid objects only give a warning, and the field can still be ok.
  for (int i = 2; i <= n; ++i)
    if (&components(i)->grid() != &components(1)->grid())
      warningFP(at.c_str(),
                "Grid for vector comp. no %d is not the same object as\nthe grid for comp. no 1. "
                "This will not cause trouble\nunless the grid objects represent "
                "different\ndiscretizations.",
                i);
  for (int i = 1; i <= n; ++i)
    if (!components(i)->ok()) {
      errorFP(at.c_str(), "The FieldFE comp no %d in the vector field is not ok", i);
      return false;
    }
  return true;
}

// ------------------------------------------------------------------ values

void FieldsFE::fill(double v) {
  if (components.size() == 0 || !ok()) {
    errorFP(aform("FieldFE::fill(NUMT), fieldname=\"%s\"", fieldname.c_str()).c_str(),
            "FieldsFE not ok.");
    return;
  }
  for (int i = 1; i <= components.size(); ++i)
    components(i)->fill(v);
}

void FieldsFE::fill(const Ptv0ddouble& v) {
  const String at = aform("FieldFE::fill(Ptv&), fieldname=\"%s\"", fieldname.c_str());
  if (components.size() == 0 || !ok()) {
    errorFP(at.c_str(), "FieldsFE not ok.");
    return;
  }
  if (v.n != components.size())
    errorFP(at.c_str(), "vec has size %d, while the field has %d components", v.n,
            components.size());
  // When the sizes differ only the common components are set: with 3 components and v.n = 2, the
  // third keeps its values.
  for (int i = 1; i <= components.size() && i <= v.n; ++i)
    components(i)->fill(v(i));
}

void FieldsFE::fill(const FieldsFunc& f, double t) {
  // The loop below uses the grid's node number j as the index of a nodal value, which requires
  // basis nodes and grid nodes to coincide.
  if (!isoparametric())
    fatalerrorFP(where("operator=").c_str(), "Not implemented for non-isoparametric elements.");
  // The nodes of component 1's grid serve all components, so the others must number their nodes in
  // the same way.
  GridFE& g = components(1)->grid();
  Ptv0ddouble x, v;
  int j = 0;
  g.startIterator();
  while (g.nextPt(x, j)) {
    const_cast<FieldsFunc&>(f).valuePt(v, x, t);
    for (int i = 1; i <= components.size() && i <= v.n; ++i)
      components(i)->valueNode(j) = v(i);
  }
}

bool FieldsFE::update() {
  bool any = false;
  // update() stands to the left of || so that it runs for every component; the other way round,
  // the first true would stop the remaining calls.
  for (int i = 1; i <= components.size(); ++i)
    any = components(i)->update() || any;
  return any;
}

bool FieldsFE::updateNodalNumbering() {
  if (renumbered) {
    warningFP("FieldsFE::updateNodalNumbering", "This field has already been renumbered, call "
                                                "ignored");
    return false;
  }
  bool any = false;
  for (int i = 1; i <= components.size(); ++i)
    any = components(i)->updateNodalNumbering() || any;
  // The flag is set only when some component was renumbered, so a call that changed nothing can be
  // repeated. Once set, it blocks further calls until redim() clears it.
  if (any)
    renumbered = true;
  return any;
}

// Takes the Euclidean norm across the components at each value index: 3 and 4 give 5.
void FieldsFE::magnitude(FieldFE& m) {
  const String at = where("magnitude");
  if (components.size() == 0 || !ok())
    fatalerrorFP(at.c_str(), "The object is not initialized, the components are not attached");
  if (m.empty())
    m.redim(components(1)->grid4basisFunc(), aform("magnitude_%s", fieldname.c_str()).c_str());
  const int n = components(1)->getNoValues();
  if (m.getNoValues() != n)
    errorFP(at.c_str(), "length of m (%d) is not compatible with *this (%d)", m.getNoValues(), n);
  // One index j is used for all components in the sum, so a differing length would combine
  // unrelated values or run past the end.
  for (int i = 2; i <= components.size(); ++i)
    if (components(i)->getNoValues() != n)
      fatalerrorFP(at.c_str(),
                   "Field component no. %d has %d degrees of freedom while\nfield component no. "
                   "1 has %d degrees of freedom. This is\nnot legal in this function. All field "
                   "components musthave the same BasisFuncGrid and hence the same length.",
                   i, components(i)->getNoValues(), n);
  for (int j = 1; j <= n && j <= m.getNoValues(); ++j) {
    double s = 0;
    for (int i = 1; i <= components.size(); ++i) {
      const double v = components(i)->values()(j);
      s += v * v;
    }
    m.values()(j) = std::sqrt(s);
  }
}

void FieldsFE::interpolate(const FieldsFE& src) {
  const String at = where("interpolate");
  const FieldFE& a = *components(1);
  const FieldFE& b = *src.components(1);
  // On the same basis grid object, with matching counts and no difference found between the grids,
  // the components are copied directly and no point search is needed.
  if (&a.grid4basisFunc() == &b.grid4basisFunc() && compatible(src) &&
      !a.grid().notEqual(b.grid(), 3, true)) {
    for (int i = 1; i <= components.size(); ++i)
      *components(i) = *src.components(i);
    return;
  }
  for (int i = 1; i <= components.size(); ++i)
    if (!components(i)->grid4basisFunc().isoparametric())
      errorFP(at.c_str(), "This function works only for isoparametric elements.");
  GridFE& g = components(1)->grid();
  Ptv0ddouble x, v;
  // Otherwise src is evaluated at each node of this field's grid, with one element search per
  // node. Node j receives value j, hence the isoparametric test above.
  for (int j = 1; j <= g.getNoNodes(); ++j) {
    g.getCoor(x, j);
    const_cast<FieldsFE&>(src).valuePt(v, x, -99999);
    // valuePt() sets every component to -99999 when no element contains the point, so looking at
    // the first is enough.
    if (v.n > 0 && v(1) == -99999)
      errorFP(at.c_str(), "point was not found in fefield, re-run with +verbose 6\nto obtain more "
                          "information about the problem.");
    for (int i = 1; i <= components.size() && i <= v.n; ++i)
      if (j <= components(i)->getNoValues())
        components(i)->values()(j) = v(i);
  }
}

// Gives this field its own components on the source's grids. All components of src must be
// attached, since they are dereferenced.
FieldsFE& FieldsFE::operator=(const FieldsFE& src) {
  if (this == &src)
    return *this;
  redim(src.getNoFields(), src.fieldname.c_str());
  for (int i = 1; i <= components.size(); ++i) {
    const FieldFE& s = *src.components(i);
    // A new object is bound rather than the old one overwritten, because the old one may be shared
    // with another field through attach(). The reference s stays valid, since src still holds its
    // handle.
    components(i).rebind(new FieldFE(s.grid(), s.getFieldname().c_str()));
    *components(i) = s;
  }
  return *this;
}

// ------------------------------------------------------------------ evaluation

void FieldsFE::valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double) {
  if (!ok())
    fatalerrorFP(where("valuePt").c_str(), "No fields are attached to this vector");
  const int n = components.size();
  v.redim(n);
  int e = 0;
  Ptv0ddouble loc;
  // One search serves all components: e and loc from component 1's grid are passed to each of
  // them. If no element is found e is 0 and all values become -99999.
  components(1)->grid().findElmAndLocPt(x, e, loc);
  for (int i = 1; i <= n; ++i)
    v(i) = e == 0 ? -99999.0 : components(i)->valueElm(e, loc, -99999);
}

// Row i of G holds the derivatives of component i, with one column per coordinate of x.
void FieldsFE::gradientPt(Ptm_double& G, const Ptv0ddouble& x, double) {
  if (!ok())
    fatalerrorFP(where("gradientPt").c_str(), "No fields are attached to this vector");
  const int n = components.size(), d = x.n;
  G.redim(n, d);
  int e = 0;
  Ptv0ddouble loc, row;
  components(1)->grid().findElmAndLocPt(x, e, loc);
  for (int i = 1; i <= n; ++i) {
    if (e != 0)
      components(i)->derivativeElm(row, e, loc, -99999);
    // Columns the component gave no derivative for are marked too: with x.n = 3 and row.n = 2,
    // G(i, 3) is -99999.
    for (int k = 1; k <= d; ++k)
      G(i, k) = e == 0 || k > row.n ? -99999.0 : row(k);
  }
}

// No search is needed here, because fe already stands at an element and a point; each component
// does its own evaluation there.
void FieldsFE::valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double t) {
  v.redim(components.size());
  for (int i = 1; i <= components.size(); ++i)
    v(i) = components(i)->valueFEM(fe, t);
}

void FieldsFE::valueNode(Ptv0ddouble& v, int node, double) const {
  v.redim(components.size());
  for (int i = 1; i <= components.size(); ++i)
    v(i) = components(i)->valueNode(node, -99999);
}

// ------------------------------------------------------------------ printing

void FieldsFE::print(Os os, const char* header) const {
  if (header)
    os << header;
  os << aform(" \"%s\":\n", fieldname.c_str());
  for (int i = 1; i <= components.size(); ++i) {
    const FieldFE& c = *components(i);
    const BasisFuncGrid& b = c.grid4basisFunc();
    os << aform("comp. %d \"%s\" with %d dofs and ", i, c.getFieldname().c_str(), b.getNoNodes());
    // For non-isoparametric components the type comes from the basis grid's first element,
    // otherwise from the geometry grid, and then only if all its elements share one type.
    if (!b.isoparametric())
      os << b.getElmType(1) << " elements\n";
    else if (c.grid().allElmsOfSameType())
      os << c.grid().getElmType(1) << " elements\n";
    else
      os << "isoparametric elements of different types\n";
  }
  os->flush();
}
