/*
 * Shifts and stretches the values of an attached object in place and can undo it later. Three
 * pointers tell what is attached, and a flag tells whether its values are scaled at the moment, so
 * a second scale or unscale in a row changes nothing. The usual order is to set factor and
 * reference, through the menu or by code, then to attach, scale and unscale. Each attach clears
 * the flag, so a newly attached object counts as unscaled.
 */
#include "gen/ScalarScale.h"

#include <cstdlib>

#include "bt/Errors.h"
#include "la/Vec.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {
const char* const illegalAttach = "You have already called\nattach(%s) and the present call is "
                                  "illegal.";
} // namespace

ScalarScale::ScalarScale(const char* name) : quantityName(name ? name : "") {
  defaultInit();
}

ScalarScale& ScalarScale::operator=(const ScalarScale& s) {
  factor = s.factor;
  reference = s.reference;
  scaled = false;
  return *this;
}

// Resets the scaling alone; the attachment and the quantity name stay.
void ScalarScale::defaultInit() {
  factor = 1;
  reference = 0;
  scaled = false;
}

void ScalarScale::attach(Vec_double& v) {
  if (number)
    errorFP("ScalarScale::attach(array)", illegalAttach, "number");
  else if (point)
    errorFP("ScalarScale::attach(array)", illegalAttach, "Ptv");
  // Leaves one pointer set, because applyToAttached serves the first that is not null, in the
  // order vector, number, point.
  vec = &v;
  number = nullptr;
  point = nullptr;
  scaled = false;
}

void ScalarScale::attach(double& x) {
  if (vec)
    errorFP("ScalarScale::attach(number)", illegalAttach, "array");
  else if (point)
    errorFP("ScalarScale::attach(number)", illegalAttach, "Ptv");
  vec = nullptr;
  number = &x;
  point = nullptr;
  scaled = false;
}

void ScalarScale::attach(Ptv0ddouble& p) {
  if (vec)
    errorFP("ScalarScale::attach(Ptv)", illegalAttach, "array");
  else if (number)
    errorFP("ScalarScale::attach(Ptv)", illegalAttach, "number");
  vec = nullptr;
  number = nullptr;
  point = &p;
  scaled = false;
}

template <class F> bool ScalarScale::applyToAttached(F&& f, const char* where) {
  if (vec) {
    Vec_double& v = *vec;
    for (int i = 1; i <= v.size(); ++i)
      v(i) = f(v(i));
  } else if (number) {
    *number = f(*number);
  } else if (point) {
    for (int i = 1; i <= point->n; ++i)
      (*point)(i) = f((*point)(i));
  } else {
    errorFP(where, "No object (Vec, Ptv or real) is attached.\nUse the attach function first.");
    return false;
  }
  return true;
}

void ScalarScale::scale() {
  // The identity scaling returns before the attachment is looked at and leaves isScaled() false.
  if (defaultScale() || scaled)
    return;
  const double f = factor, r = reference;
  applyToAttached([f, r](double x) { return (x - r) * f; }, "ScalarScale::scale");
  scaled = true;
}

void ScalarScale::unscale() {
  if (defaultScale() || !scaled)
    return;
  const double f = factor, r = reference;
  // Inverts scale step by step: with factor 2 and reference 3, 5 became (5 - 3) * 2 = 4, and 4 / 2
  // + 3 gives 5 again.
  applyToAttached([f, r](double x) { return x / f + r; }, "ScalarScale::unscale");
  scaled = false;
}

void ScalarScale::defineStatic(const char* name, MenuSystem& menu, int level) {
  const char* n = name ? name : "";
  // The titles built here are the keys that scan asks for, so the two must change together. The
  // defaults 1 and 0 are the identity scaling.
  for (MenuField* item :
       {menu.addItem(level, aform("%s scale factor", n), aform("%s_scale_factor", n),
                     ScalarScale::menuHelp, "1", "R1"),
        menu.addItem(level, aform("%s scale reference", n), aform("%s_scale_reference", n),
                     ScalarScale::menuHelp, "0", "R1")})
    if (item)
      item->readAsNumber();
}

bool ScalarScale::nameOk(const char* where) const {
  if (!quantityName.empty())
    return true;
  errorFP(where, "quantity_name is NULL. To use the menu system you must\nprovide a name of the "
                 "quantity when calling the constructor!");
  return false;
}

void ScalarScale::define(MenuSystem& menu, int level) {
  nameOk("ScalarScale::define");
  defineStatic(quantityName.c_str(), menu, level);
}

void ScalarScale::scan(MenuSystem& menu) {
  nameOk("ScalarScale::scan");
  menu.getNumber(aform("%s scale factor", quantityName.c_str()), factor);
  menu.getNumber(aform("%s scale reference", quantityName.c_str()), reference);
  scaled = false;
}
