/*
 * Holds a vector field as a list of handles to scalar fields that are constant over each element,
 * and carries out reads and writes component by component. The redim functions set the number of
 * slots and, given a grid, fill them with new components; the attach functions put existing ones
 * in. Lookups at a finite element or a global point both reduce to an element number and end in
 * valueElm. That works only when the components lie on the same grid object, which ok() checks.
 */
#include "fem/FieldsPiWisConst.h"

#include <algorithm>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "fem/FieldsFEatItgPt.h"
#include "fem/FiniteElement.h"
#include "templates/VecSimplest.templates.h"

// The header declares this instantiation extern, so the template's code is emitted here for the
// files that include it.
template class VecSimplest<Handle_FieldPiWisConst>;

namespace {
const char* not_impl = "Not impl. Perhaps you have forgotten a * or & in the argument list\nto "
                       "some function?";
}

FieldsPiWisConst::FieldsPiWisConst(const FieldsPiWisConst&) : HandleId(), FieldsWithPtValues() {
  fatalerrorFP(aform("%s::copy-constructor", type_info).c_str(), "%s", not_impl);
}

FieldsPiWisConst& FieldsPiWisConst::operator=(const FieldsPiWisConst&) {
  fatalerrorFP(aform("%s::operator=", type_info).c_str(), "Not impl.");
  return *this;
}

FieldsPiWisConst::~FieldsPiWisConst() = default;

void FieldsPiWisConst::redim(int n, const char* name) {
  // A negative n counts as zero components.
  const int count = std::max(n, 0);
  // With an unchanged count the slots keep their handles, so this call then only renames the
  // field.
  if (components.size() != count)
    components.redim(count);
  setFieldname(name);
}

void FieldsPiWisConst::redim(const GridFE& g, bool overElms, const char* name) {
  redim(g.getNoSpaceDim(), g, overElms, name);
}

void FieldsPiWisConst::redim(int n, const GridFE& g, bool overElms, const char* name) {
  redim(n, name);
  for (int i = 1; i <= components.size(); ++i) {
    // Component names are numbered from 1: a field named "k" with two components gets "k_1" and
    // "k_2".
    const String c = aform("%s_%d", fieldname.c_str(), i);
    components(i).rebind(new FieldPiWisConst(g, overElms, c.c_str()));
  }
}

void FieldsPiWisConst::attach(FieldPiWisConst& f, int i) {
  if (i < 1 || i > components.size()) {
    errorFP("FieldsPiWisConst::attach", "component %d does not exist (the field has %d)", i,
            components.size());
    return;
  }
  components(i).rebind(f);
}

void FieldsPiWisConst::attach(Field& f, int i) {
  if (std::strcmp(f.getInfo(), FieldPiWisConst::type_info) != 0) {
    errorFP("FieldsPiWisConst::attach", "cannot attach to a %s", f.getInfo());
    return;
  }
  // The cast is reached only after the type name has matched, so a field of another type leaves
  // slot i as it was.
  attach(*f.cast2FieldPiWisConst(), i);
}

void FieldsPiWisConst::attach(FieldsPiWisConst& other) {
  // After this both objects refer to the same component fields, so a value set through one is seen
  // through the other.
  redim(other.getNoFields(), other.fieldname.c_str());
  for (int i = 1; i <= components.size(); ++i)
    components(i) = other.components(i);
}

int FieldsPiWisConst::getNoValues() const {
  if (components.size() == 0 || !components(1).ok())
    return 0;
  // Takes component 1 as typical of all: 3 components with 100 values each give 300.
  return components.size() * components(1)->getNoValues();
}

Grid* FieldsPiWisConst::getGridBase() {
  if (components.size() == 0 || !components(1).ok())
    return nullptr;
  // Grids are compared by address, so two separate grids with equal contents still give a null
  // pointer.
  Grid* g = components(1)->getGridBase();
  for (int i = 2; i <= components.size(); ++i)
    if (!components(i).ok() || components(i)->getGridBase() != g) {
      warningFP(aform("FieldsPiWisConst::getGridBase, fieldname=\"%s\"", fieldname.c_str()).c_str(),
                "Grid for vector comp. no %d is not the same object as\nthe grid for comp. no 1. "
                "A NULL pointer is returned.",
                i);
      return nullptr;
    }
  return g;
}

void FieldsPiWisConst::valueElm(Ptv0ddouble& v, int e) const {
  // Needs every slot filled, since the handles are used without a check.
  const int n = components.size();
  v.redim(n);
  for (int i = 1; i <= n; ++i)
    v(i) = components(i)->valueElm(e);
}

void FieldsPiWisConst::valueFEM(Ptv0ddouble& v, const FiniteElement& fe, double) {
  valueElm(v, fe.getElmNo());
}

void FieldsPiWisConst::valuePt(Ptv0ddouble& v, const Ptv0ddouble& x, double) {
  const int n = components.size();
  v.redim(n);
  // Element numbers start at 1, so 0 means not found. It also stays 0 when there are no components
  // or the first slot is empty. The search runs once, on the grid of component 1, and its result
  // serves all components.
  int e = 0;
  if (n > 0 && components(1).ok()) {
    Ptv0ddouble loc;
    components(1)->grid().findElmAndLocPt(x, e, loc);
  }
  if (e > 0) {
    valueElm(v, e);
    return;
  }
  v.fill(-99999);
  if (verbose > 0) {
    warningFP("FieldsPiWisConst::valuePt", "The global point was not found in the mesh");
    s_o << "\nHere is the point that was not found: ";
    x.print(s_o);
    s_o << "\n";
    s_o->flush();
  }
}

void FieldsPiWisConst::setValueElm(int e, const Ptv0ddouble& v) {
  const int n = components.size();
  if (v.n != n)
    errorFP("FieldsPiWisConst::setValueElm",
            "input vector has length %d while there are %d field components", v.n, n);
  // After a length mismatch the common part is still written: 2 values for 3 components set the
  // first two and leave the third unchanged.
  for (int i = 1; i <= std::min(n, v.n); ++i)
    components(i)->setValueElm(e, v(i));
}

void FieldsPiWisConst::fill(double v) {
  if (!ok())
    return;
  for (int i = 1; i <= components.size(); ++i)
    components(i)->fill(v);
}

void FieldsPiWisConst::fill(const FieldsFEatItgPt& f) {
  const int nc = f.getNoFields();
  // Existing components are reused when their number fits and no slot is empty; otherwise all are
  // made anew on the grid of f, under the present field name.
  bool complete = components.size() == nc;
  for (int i = 1; complete && i <= nc; ++i)
    complete = components(i).ok();
  if (!complete)
    redim(nc, f.grid(), true, fieldname.c_str());
  for (int i = 1; i <= nc; ++i)
    components(i)->fill(f, i);
}

bool FieldsPiWisConst::ok() const {
  const char* where = "FieldsPiWisConst::ok";
  if (components.size() == 0) {
    errorFP(where, "redim has not been called");
    return false;
  }
  // Empty handles are ruled out first because the grid comparison and the components' own checks
  // below dereference them.
  for (int i = 1; i <= components.size(); ++i)
    if (!components(i).ok()) {
      errorFP(where, "Field no %d is an empty handle!", i);
      return false;
    }
  const GridFE* g1 = components(1)->gridPtr();
  for (int i = 2; i <= components.size(); ++i) {
    if (components(i)->gridPtr() != g1) {
      errorFP(where, "Grid for comp. no %d is != grid for comp. no 1", i);
      return false;
    }
  }
  for (int i = 1; i <= components.size(); ++i)
    if (!components(i)->ok()) {
      errorFP(where, "Field no %d is no ok", i);
      return false;
    }
  return true;
}
