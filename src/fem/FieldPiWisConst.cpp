/*
 * Keeps one number per element or per material of a finite-element grid and evaluates it as a
 * field that is constant inside each of them. The flag over_elms fixes how the value vector is
 * indexed: by element number, or by the material number the grid gives for the element. Evaluation
 * at a point first searches for the element and then uses the same lookup as evaluation by
 * element; derivatives and Hessians are zero. A grid has to be bound, through a constructor,
 * redim, attach or assignment from a finite-element field, before values are set, read or
 * evaluated.
 */
#include "fem/FieldPiWisConst.h"

#include <algorithm>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvAssert.h"
#include "bt/RunSettings.h"
#include "fem/FieldFE.h"
#include "fem/FieldsFEatItgPt.h"
#include "fem/FiniteElement.h"
#include "la/LaCast.h"

FieldPiWisConst::FieldPiWisConst() = default;

FieldPiWisConst::FieldPiWisConst(const GridFE& g, bool overElms, const char* name) {
  redim(g, overElms, name);
}

FieldPiWisConst::FieldPiWisConst(const GridFE& g, const Vec_double& values, const char* name) {
  redim(g, values, name);
}

FieldPiWisConst::FieldPiWisConst(const FieldPiWisConst&) : HandleId(), FieldWithPtValues(nullptr) {
  const String at = aform("%s::copy-constructor", type_info);
  fatalerrorFP(at.c_str(), "Not impl. Perhaps you have forgotten a * or & in the argument list\nto "
                           "some function?");
}

FieldPiWisConst::~FieldPiWisConst() = default;

// ------------------------------------------------------------------ dimensions

bool FieldPiWisConst::reallocate(const GridFE& g, bool overElms, const char* name) {
  setFieldname(name);
  if (!g.ok())
    errorFP("FieldPiWisConst constructor",
            "cannot use the grid (not ok), run the preprocessor first");
  grid_.rebind(g);
  // An existing vector is reused and only resized, so references to it stay valid across a new
  // redim.
  if (!values_.ok())
    values_.rebind(new Vec_double());
  over_elms = overElms;
  // A grid with 200 elements and 3 materials gives 200 values over elements, or 3 over materials.
  const int n = over_elms ? g.getNoElms() : g.getNoMaterials();
  // The returned flag concerns the length alone. Binding another grid with the same count returns
  // false, although all values are reset to zero below.
  const bool changed = values_->size() != n;
  if (changed)
    values_->redim(n);
  values_->fill(0.0);
  fieldScale.attach(values_.getRef());
  return changed;
}

bool FieldPiWisConst::redim(const GridFE& g, bool overElms, const char* name) {
  return reallocate(g, overElms, name);
}

bool FieldPiWisConst::redim(const GridFE& g, const Vec_double& values, const char* name) {
  // The length picks the layout, and elements are tested first. With 200 elements and 3 materials,
  // 200 values make an element field and 3 values a material field; a grid with equal counts gives
  // an element field.
  const bool changed = reallocate(g, values.size() == g.getNoElms(), name);
  if (getNoValues() != values.size())
    errorFP("FieldPiWisConst::reallocate(grid,values,name)",
            "wrong dimension of input vector subdomain_values (size %d).\nMust equal the no of "
            "elements (%d) or the number of\nmaterials (%d) in the grid!",
            values.size(), g.getNoElms(), g.getNoMaterials());
  *values_ = values;
  return changed;
}

bool FieldPiWisConst::update() {
  if (!grid_.ok() || !values_.ok())
    return false;
  // The layout stays as it was and only the count is taken anew from the grid. Old values are lost
  // even when the count is unchanged, so callers must fill the field again.
  const int n = over_elms ? grid_->getNoElms() : grid_->getNoMaterials();
  const bool changed = values_->size() != n;
  if (changed)
    values_->redim(n);
  values_->fill(0.0);
  return changed;
}

void FieldPiWisConst::attach(Grid& g) {
  // Another kind of grid leaves the field untouched, without a message.
  GridFE* fe = QV_CAST_REF(g, GridFE);
  if (!fe)
    return;
  if (!fe->ok())
    errorFP("FieldPiWisConst::attach", "cannot use the grid (not ok), run the preprocessor first");
  reallocate(*fe, true, "FieldPiWisConst_field_made_in_attach");
}

// ------------------------------------------------------------------ assignment and filling

FieldPiWisConst& FieldPiWisConst::operator=(const FieldPiWisConst& src) {
  if (this == &src)
    return *this;
  if (!grid_.ok() || !grid_->ok())
    errorFP("FieldPiWisConst::operator=", "mesh is not initialized");
  if (grid_.getPtr() != src.grid_.getPtr()) {
    errorFP("FieldPiWisConst::operator=FieldPiWisConst&",
            "The two fields must share the same grid object! Undefined...");
    grid_ = src.grid_;
  }
  if (getNoValues() != src.getNoValues())
    errorFP("FieldFE::operator=", "The two nodal_values arrays are not of equal length, %d vs %d",
            getNoValues(), src.getNoValues());
  // Scaling works on an attached vector, so a newly made one must be attached here as well.
  if (!values_.ok()) {
    values_.rebind(new Vec_double());
    fieldScale.attach(values_.getRef());
  }
  if (src.values_.ok())
    *values_ = *src.values_;
  return *this;
}

FieldPiWisConst& FieldPiWisConst::operator=(const FieldFE& f) {
  FieldFE& u = const_cast<FieldFE&>(f); // evaluation fills the field's element cache only
  GridFE& g = u.grid();
  // This binds the grid of f, switches to one value per element and keeps the field's own name.
  reallocate(g, true, fieldname.c_str());
  Vec_double& v = *values_;
  // One sample at the centroid is taken, not a mean. If f represents x*x exactly on a 1D element
  // from 0 to 1, the stored value is 0.25, whereas the mean would be 1/3.
  for (int e = 1; e <= g.getNoElms(); ++e)
    v(e) = u.valueElm(e, g.getLocalCentroid(e), -99999);
  return *this;
}

void FieldPiWisConst::fill(const FieldsFEatItgPt& f, int comp) {
  if (!f.hasValues()) {
    errorFP("FieldPiWisConst::fill(FieldsFEatItgPt&,int)",
            "the values at the integration points are not computed");
    return;
  }
  const int ne = f.getNoElms(), np = f.getNoItgPts(), nc = f.getNoFields();
  if (comp < 1 || comp > nc) {
    errorFP("FieldPiWisConst::fill(FieldsFEatItgPt&,int)",
            "component %d is out of range (the values have %d components)", comp, nc);
    return;
  }
  if (!grid_.ok() || grid_->getNoElms() != ne)
    reallocate(f.grid(), true, fieldname.c_str());
  Vec_double& v = *values_;
  // With a single point and a single component the mean is the stored value itself, so no summing
  // is needed.
  if (np == 1 && nc == 1) {
    for (int e = 1; e <= ne; ++e)
      v(e) = f.value(e, 1, 1);
    return;
  }
  // The mean over each element's own points (all of them on a grid of one element type).
  for (int e = 1; e <= ne; ++e) {
    // The mean is unweighted: point values 1, 2, 3 and 6 give 12 / 4 = 3, whatever the integration
    // weights are. An element without points gets 0, which avoids a division by zero.
    const int k = f.getNoItgPts(e);
    double s = 0;
    for (int i = 1; i <= k; ++i)
      s += f.value(e, i, comp);
    v(e) = k > 0 ? s / k : 0.0;
  }
}

void FieldPiWisConst::fill(const Vec_double& v) {
  if (v.size() != getNoValues())
    errorFP("FieldPiWisConst::fill(const VecSimple)",
            "FieldPiWisConst object has %d values, try to fill with %d values", getNoValues(),
            v.size());
  if (!values_.ok())
    values_.rebind(new Vec_double());
  *values_ = v;
}

void FieldPiWisConst::fill(double a) {
  // Before the vector exists, this and the arithmetic below do nothing and give no message.
  if (values_.ok())
    values_->fill(a);
}

void FieldPiWisConst::add(double a) {
  if (values_.ok())
    values_->add(a);
}

void FieldPiWisConst::mult(double a) {
  if (values_.ok())
    values_->mult(a);
}

void FieldPiWisConst::apply(double (*f)(double)) {
  if (values_.ok())
    values_->apply(f);
}

void FieldPiWisConst::add(Field& f, int p, double a) {
  // A field of another type, or one without values, is ignored silently. Beyond that only the
  // number of values is compared, so the caller must make sure that both fields use the same grid
  // and layout.
  FieldPiWisConst* pw = QV_CAST_REF(f, FieldPiWisConst);
  if (!pw || !values_.ok() || !pw->values_.ok())
    return;
  if (pw->getNoValues() != getNoValues()) {
    errorFP("FieldPiWisConst::add(Field&,int,real)",
            "the fields have %d and %d values; nothing is added", getNoValues(), pw->getNoValues());
    return;
  }
  // With p = 2 and a = 0.5, a value 2 here and 3 in the other field give 2 + 0.5 * 9 = 6.5.
  values_->add(*pw->values_, p, a);
}

// ------------------------------------------------------------------ values

void FieldPiWisConst::setValueElm(int e, double v) {
  // In a material field index e would address material e, not element e.
  if (!over_elms)
    errorFP("FieldPiWisConst::setValueElm",
            "elements are not subdomains - consistency error, check constructor");
  QV_ASSERT(e >= 1 && e <= getNoValues(), "element %d of %d", e, getNoValues());
  (*values_)(e) = v;
}

void FieldPiWisConst::setSubDomainValue(int m, double v) {
  if (over_elms)
    errorFP("FieldPiWisConst::setSubDomainValue",
            "elements are subdomains - consistency error, check constructor");
  // Without a grid the count is 0, so every m is refused. Otherwise m must lie within both the
  // grid's material count and the stored values.
  const int nm = grid_.ok() ? grid_->getNoMaterials() : 0;
  if (m < 1 || m > nm || m > getNoValues()) {
    errorFP("FieldPiWisConst::setSubDomainValue", "subdomain=%d, illegal value", m);
    return;
  }
  (*values_)(m) = v;
}

// The element number e serves only the error message; the value depends on m alone.
double FieldPiWisConst::materialValue(int m, int e) const {
  if (m < 1 || m > getNoValues()) {
    // Material numbers need not be 1, 2, ...: a number beyond the count has no value.
    errorFP("FieldPiWisConst::valueElm",
            "element %d has material %d, but the field \"%s\" holds values for materials 1 to %d "
            "only (number the materials 1, 2, ... or use one value per element)",
            e, m, fieldname.c_str(), getNoValues());
    return -99999;
  }
  return (*values_)(m);
}

double FieldPiWisConst::valueElm(int e) const {
  // In an element field the element number is the index. In a material field the grid translates
  // it first: if element 7 has material 2, value 2 is returned.
  if (over_elms)
    return (*values_)(e);
  return materialValue(grid_->getMaterialType(e), e);
}

double FieldPiWisConst::valueFEM(const FiniteElement& fe, double) {
  // The local point inside the element is irrelevant, because the value does not vary there.
  return valueElm(fe.getElmNo());
}

namespace {
void reportNotFound(const Ptv0ddouble& x) {
  // The message depends on the verbosity level, but the caller gets -99999 either way and must
  // test for it.
  if (verbose <= 0)
    return;
  warningFP("FieldsPiWisConst::valuePt", "The global point was not found in the mesh");
  s_o << "\nHere is the point that was not found: ";
  x.print(s_o);
  s_o << "\n";
  s_o->flush();
}
} // namespace

double FieldPiWisConst::valuePt(const Ptv0ddouble& x, double) {
  // Element numbers start at 1, so e staying 0 after the search means that no element contains x.
  int e = 0;
  Ptv0ddouble loc;
  grid_->findElmAndLocPt(x, e, loc);
  if (e > 0)
    return valueElm(e);
  reportNotFound(x);
  return -99999;
}

void FieldPiWisConst::derivativeElm(Ptv0ddouble& g, int) const {
  g.fill(0.0);
}

void FieldPiWisConst::derivativeFEM(Ptv0ddouble& g, const FiniteElement&, double) {
  // The vector g is zeroed in the size the caller gave it, unlike in derivativePt, which sizes its
  // result by the space dimension.
  g.fill(0.0);
}

Ptv0ddouble FieldPiWisConst::derivativePt(const Ptv0ddouble&, double) {
  Ptv0ddouble g(grid_.ok() ? grid_->getNoSpaceDim() : 0);
  g.fill(0.0);
  return g;
}

namespace {
void zeroHessian(Ptv0ddouble& h, int nsd) {
  // A symmetric Hessian has nsd * (nsd + 1) / 2 distinct entries: 1 in 1D, 3 in 2D and 6 in 3D.
  h.redim(nsd * (nsd + 1) / 2);
  h.fill(0.0);
}
} // namespace

void FieldPiWisConst::hessianFEM(Ptv0ddouble& h, const FiniteElement&, double) {
  zeroHessian(h, grid_.ok() ? grid_->getNoSpaceDim() : 0);
}

void FieldPiWisConst::hessianPt(Ptv0ddouble& h, const Ptv0ddouble&, double) {
  zeroHessian(h, grid_.ok() ? grid_->getNoSpaceDim() : 0);
}

void FieldPiWisConst::minmax(double& min, double& max, GridWithPts*) const {
  const int n = getNoValues();
  // An empty field reports the range 0 to 0.
  if (n == 0) {
    min = max = 0;
    return;
  }
  const Vec_double& v = *values_;
  // Starting from the first value, not from 0, gives the right maximum for a field with only
  // negative values.
  min = max = v(1);
  for (int i = 2; i <= n; ++i) {
    min = std::min(min, v(i));
    max = std::max(max, v(i));
  }
}

// ------------------------------------------------------------------ points

void FieldPiWisConst::point(Ptv0ddouble& p, int e) const {
  if (over_elms && grid_.ok()) {
    p = grid_->getGlobalCentroid(e);
    return;
  }
  // A material may cover many elements and has no single point here. The caller still gets a
  // vector of the grid's space dimension, filled with -99999.
  errorFP("FieldPiWisConst::getPt",
          "The elements are not the subdomains.    \nIn this case we cannot compute the subdomain "
          "point. (In elements    \nwe use the controid as the result of getPt.)");
  p.redim(grid_.ok() ? grid_->getNoSpaceDim() : 0);
  p.fill(-99999);
}

Ptv0ddouble FieldPiWisConst::getPt(int e) const {
  Ptv0ddouble p;
  point(p, e);
  return p;
}

// ------------------------------------------------------------------ storage

void FieldPiWisConst::print(Os os) const {
  if (!values_.ok())
    return;
  const String heading = over_elms
                             ? String("FieldPiWisConst, the elements are the subdomains")
                             : aform("FieldPiWisConst, %d subdomains in the grid", getNoValues());
  values_->Vec_double::print(os, heading.c_str(), 3);
}

void FieldPiWisConst::scan(Is is) {
  // The grid's counts are needed to decide which layout a record has, so it must be bound first.
  if (!grid_.ok()) {
    errorFP("FieldPiWisConst::scan", "the field has no grid: bind it to its grid before reading");
    return;
  }
  // Reading into a separate vector keeps the present values and layout intact if the length is
  // refused.
  Vec_double read;
  read.Vec_double::scan(is);
  const int n = read.size(), ne = grid_->getNoElms(), nm = grid_->getNoMaterials();
  if (n != ne && n != nm) {
    // A value vector of another length would not fit the grid: the values stay as they were.
    errorFP("FieldPiWisConst::scan",
            "wrong no of numbers, %d domains, expected %d (# subdomains)            \nor %d (# "
            "elements)",
            n, nm, ne);
    return;
  }
  // One value per element exactly when there are as many values as elements.
  over_elms = n == ne;
  // Only a new vector needs attaching. An existing one is assigned in place, so its attachment to
  // the scaling remains valid.
  if (!values_.ok()) {
    values_.rebind(new Vec_double());
    fieldScale.attach(values_.getRef());
  }
  *values_ = read;
}

Field& FieldPiWisConst::scale() {
  if (!fieldScale.hasAttachedVector() && values_.ok())
    fieldScale.attach(values_.getRef());
  fieldScale.scale();
  // The grid is scaled together with the values. Since fields can share one grid object, this
  // affects the others too, and scaling two such fields calls the grid's scaling twice.
  if (grid_.ok())
    grid_->scale();
  return *this;
}

Field& FieldPiWisConst::unscale() {
  if (!fieldScale.hasAttachedVector() && values_.ok())
    fieldScale.attach(values_.getRef());
  // Values and grid are both scaled back, so each call should match one earlier call of scale.
  fieldScale.unscale();
  if (grid_.ok())
    grid_->unscale();
  return *this;
}

bool FieldPiWisConst::ok() const {
  const char* where = "FieldPiWisConst::ok";
  // The order matters: each test relies on the handles checked before it, and the first failure
  // ends the check.
  if (!grid_.ok()) {
    errorFP(where, "Grid is empty");
    return false;
  }
  if (!values_.ok()) {
    errorFP(where, "Uninitialized FieldPiWisConst object");
    return false;
  }
  if (values_->size() == 0) {
    errorFP(where, "Nodal values are missing");
    return false;
  }
  // A material field with as many values as there are elements cannot be told apart by its length:
  // scan would read its record back as an element field.
  if (!over_elms && values_->size() == grid_->getNoElms()) {
    errorFP(where, "internal inconsistency");
    return false;
  }
  return true;
}
