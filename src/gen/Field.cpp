/*
 * Gives the field hierarchy its default behaviour: most operations here only report that the
 * object's class lacks them and return a placeholder, so a subclass overrides what it supports.
 * The divergence functions are the exception, being built on the virtual derivatives. The rest
 * keeps the state shared by all fields: a cleaned name, which is also given to fieldScale, and an
 * optional SpaceTimeScale.
 */
#include "gen/Field.h"

#include "bt/Errors.h"
#include "gen/ClassReports.h"

Field::Field(const char* name) {
  setFieldname(name);
}

bool Field::ok() const {
  reportNotImplemented("Field:: ok", getInfo());
  return false;
}

// Leaves min above max, a range that contains no value, so the outputs are defined even though
// nothing was computed.
void Field::minmax(double& min, double& max, GridWithPts*) const {
  min = 1e20;
  max = -1e20;
  reportNotImplemented("Field:: minmax", getInfo());
}

// The value functions return 0 here, not notGivenValue as the derivatives do, so the result alone
// does not show that the operation is lacking.
double Field::valuePt(const Ptv0ddouble&, double) {
  reportNotImplemented("Field:: valuePt", getInfo());
  return 0;
}

double Field::valueFEM(const FiniteElement&, double) {
  reportNotImplemented("Field:: valueFEM", getInfo());
  return 0;
}

double Field::valueNode(int, double) const {
  reportNotImplemented("Field:: valueNode", getInfo());
  return 0;
}

// Sums the entries of derivativePt, so a subclass that overrides the derivative gets the
// divergence with it. With the default derivative the single entry makes the result -99999.
double Field::divergencePt(const Ptv0ddouble& x, double t) {
  return derivativePt(x, t).sum();
}

// d is handed over without a size, so an override of derivativeFEM has to give it one; the same
// holds for derivativeNode below.
double Field::divergenceFEM(const FiniteElement& fe, double t) {
  Ptv0ddouble d;
  derivativeFEM(d, fe, t);
  return d.sum();
}

double Field::divergenceNode(int node, double t) {
  Ptv0ddouble d;
  derivativeNode(d, node, t);
  return d.sum();
}

Ptv0ddouble Field::derivativePt(const Ptv0ddouble&, double) {
  reportNotImplemented("Field:: derivativePt", getInfo());
  Ptv0ddouble d(1);
  d(1) = notGivenValue;
  return d;
}

void Field::derivativeFEM(Ptv0ddouble& d, const FiniteElement&, double) {
  reportNotImplemented("Field:: derivativeFEM", getInfo());
  d.fill(notGivenValue);
}

void Field::derivativeNode(Ptv0ddouble& d, int, double) {
  reportNotImplemented("Field::derivativeNode", getInfo());
  d.fill(notGivenValue);
}

void Field::hessianPt(Ptv0ddouble& h, const Ptv0ddouble&, double) {
  reportNotImplemented("Field::hessianPt", getInfo());
  h.fill(notGivenValue);
}

void Field::hessianFEM(Ptv0ddouble& h, const FiniteElement&, double) {
  reportNotImplemented("Field::hessianFEM", getInfo());
  h.fill(notGivenValue);
}

void Field::hessianNode(Ptv0ddouble& h, int, double) {
  reportNotImplemented("Field::hessianNode", getInfo());
  h.fill(notGivenValue);
}

void Field::fill(double) {
  reportNoMeaning("Field:: fill", getInfo());
}

void Field::add(double) {
  reportNoMeaning("Field:: add", getInfo());
}

void Field::mult(double) {
  reportNoMeaning("Field:: mult", getInfo());
}

void Field::apply(double (*)(double)) {
  reportNoMeaning("Field:: apply", getInfo());
}

void Field::add(Field&, int, double) {
  reportNoMeaning("Field:: add", getInfo());
}

// Returns the field itself, unchanged, so that chained calls still work after the report.
Field& Field::scale() {
  reportNotImplemented("Field:: scale", getInfo());
  return *this;
}

Field& Field::unscale() {
  reportNotImplemented("Field:: unscale", getInfo());
  return *this;
}

void Field::print(Os) const {
  reportNoMeaning("Field:: print", getInfo());
}

void Field::attach(Grid&) {
  reportNotImplemented("Field:: attach", getInfo());
}

void Field::loadData(Is) {
  reportNoMeaning("Field:: loadData", getInfo());
}

void Field::unloadData(Os) const {
  reportNoMeaning("Field:: unloadData", getInfo());
}

void Field::setFieldname(const char* name) {
  checkAndSetFieldname(fieldname, name);
  // Has to follow the check, so that the scale gets the cleaned name and not the raw one.
  fieldScale.setQuantityName(fieldname);
}

// Works on any name string, not just fieldname. Blanks become "_" and parentheses ".", each with a
// warning: "p (bar)" ends as "p_.bar.".
void Field::checkAndSetFieldname(String& target, const char* name) {
  const char* where = "Field::checkAndSetFieldname";
  // A null name never erases a real one: an empty target gets the placeholder, a placeholder stays
  // silently, and a real name is kept with a warning.
  if (!name) {
    if (target.empty())
      target = "Field_without_name";
    else if (!target.contains("without_name"))
      warningFP(where,
                "old fieldname \"%s\" will not be erased by new NULL name.\n"
                "This warning is often a symptom on more serious problems.\n"
                "The cause of the warning should be understood.",
                target.c_str());
    return;
  }
  target = name;
  if (target.contains(' ')) {
    target.replace(' ', '_');
    warningFP(where, "Your fieldname \"%s\" contains blanks. These were replaced by _", name);
  }
  if (target.contains(')')) {
    target.replace(')', '.');
    warningFP(where, "Your fieldname \"%s\" contains ')'. These were replaced by .", name);
  }
  if (target.contains('(')) {
    target.replace('(', '.');
    warningFP(where, "Your fieldname \"%s\" contains '('. These were replaced by .", name);
  }
  // The target already holds the new name when an illegal character is reported.
  for (const char c : {'&', '$', '#', '?', '=', '@', '|', '*'})
    if (target.contains(c)) {
      fatalerrorFP(where, "Your fieldname \"%s\" contains illegal characters.", name);
      return;
    }
}

// Tests for part of the placeholder text, so a given name containing "without_name" also counts as
// no name.
bool Field::hasFieldname() const {
  return !fieldname.contains("without_name");
}

void Field::attachScale(const SpaceTimeScale& s) {
  spaceTimeScale.rebind(s);
  // Values marked as scaled would refer to the scale held before, so the mark is taken off with
  // every new one.
  fieldScale.setScaled(false);
}

SpaceTimeScale& Field::getSpaceTimeScale() {
  if (!spaceTimeScale.ok())
    errorFP("Field::getSpaceTimeScale", "field \"%s\" has not attached any SpaceTimeScale object.",
            fieldname.c_str());
  return spaceTimeScale.getRef();
}

// True if either scale differs from its default; without a SpaceTimeScale the field's own scale
// decides alone.
bool Field::hasScaling() const {
  if (!spaceTimeScale.ok())
    return !fieldScale.defaultScale();
  return !spaceTimeScale->defaultScale() || !fieldScale.defaultScale();
}
