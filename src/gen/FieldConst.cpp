/*
 * Keeps one number, or one vector, as the whole content of a field. The value scale works directly
 * on the stored number, so scaling changes what later evaluations return.
 */
#include "gen/FieldConst.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/LaCast.h"

FieldConst::FieldConst(const char* name) : Field(name) {
  fieldScale.attach(constant);
}

FieldConst::FieldConst(double c, const char* name) : Field(name), constant(c) {
  fieldScale.attach(constant);
}

bool FieldConst::ok() const {
  // The initial value doubles as the "not set" mark, so a field given exactly -99999 also counts
  // as unset.
  if (constant != -99999)
    return true;
  errorFP("FieldConst::ok", "Constant value is not set");
  return false;
}

void FieldConst::minmax(double& min, double& max, GridWithPts*) const {
  min = max = constant;
}

void FieldConst::hessianPt(Ptv0ddouble& h, const Ptv0ddouble& x, double) {
  // An h that is already ok keeps its size; otherwise it gets the packed length, 6 for x.n = 3.
  if (!h.ok())
    h.pureRedim(x.n * (x.n + 1) / 2);
  h.fill(0.0);
}

void FieldConst::add(Field& f, int p, double a) {
  const FieldConst* c = QV_CAST_REF(f, FieldConst);
  // With constant 2, a = 0.5, p = 2 and 3 in f, the result is 2 + 0.5 * 9 = 6.5.
  if (c)
    constant += a * pow_int(c->constant, p);
}

void FieldConst::attachConstant(const char* where) {
  if (fieldScale.hasAttachedNumber())
    return;
  warningFP(where, "Unattached number, not expected");
  fieldScale.attach(constant);
}

Field& FieldConst::scale() {
  // The attachment must be in place before the scale is applied, or the constant would not be
  // reached.
  attachConstant("FieldConst::scale");
  fieldScale.scale();
  return *this;
}

Field& FieldConst::unscale() {
  attachConstant("FieldConst::unscale");
  fieldScale.unscale();
  return *this;
}

void FieldConst::print(Os os) const {
  os << "\nFieldConst: " << fieldname << " = " << constant << "\n";
}

void FieldsConst::redim(const Ptv0ddouble& v, const char* name) {
  constants = v;
  setFieldname(name);
}

void FieldsConst::redim(int n, const char* name) {
  // A negative n counts as 0, which ok() then reports as unset.
  constants.redim(n > 0 ? n : 0);
  constants.fill(0.0);
  setFieldname(name);
}

bool FieldsConst::ok() const {
  if (constants.n > 0)
    return true;
  errorFP("FieldsConst::ok", "Constant values are not set");
  return false;
}

void FieldsConst::gradientPt(Ptm_double& g, const Ptv0ddouble& x, double) {
  g.redim(constants.n, x.n);
  g.fill(0.0);
}

void FieldsConst::hessianPt(Ptm_double& h, const Ptv0ddouble& x, double) {
  h.redim(constants.n, x.n * (x.n + 1) / 2);
  h.fill(0.0);
}

void FieldsConst::print(Os os, const char*) const {
  os << "\nFieldsConst: " << fieldname << " = " << constants << "\n";
}
