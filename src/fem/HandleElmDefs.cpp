/*
 * Keeps name, number, nsd and element object in step: each refill that finds a different type sets
 * it on prm_, copies back the name or number it was not given, and creates the element through
 * make.
 */
#include "fem/HandleElmDefs.h"

HandleElmDefs::HandleElmDefs() : prm_(ElmDef_prm::construct()) {}

void HandleElmDefs::make() {
  elm_.rebind(prm_->create());
}

bool HandleElmDefs::refill(const String& name, int nsd) {
  // Both parts must match, so the same name with another nsd makes a new element.
  if (name == name_ && nsd == nsd_)
    return false;
  name_ = name;
  nsd_ = nsd;
  prm_->setType(name, nsd);
  type_ = prm_->type;
  make();
  return true;
}

bool HandleElmDefs::refill(const String& name) {
  if (name == name_)
    return false;
  return refill(name, 0);
}

bool HandleElmDefs::refill(int type, int nsd) {
  if (type == type_ && nsd == nsd_)
    return false;
  type_ = type;
  nsd_ = nsd;
  prm_->setType(type, nsd);
  name_ = prm_->name;
  make();
  return true;
}

bool HandleElmDefs::refill(int type) {
  if (type == type_)
    return false;
  return refill(type, 0);
}

void HandleElmDefs::detach() {
  elm_.detach();
  name_ = "dummy";
  type_ = 0;
  nsd_ = 0;
}
