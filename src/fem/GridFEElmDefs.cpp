// The element definitions of a grid's element types, created by name through the element-type
// registry and kept per grid.
#include "fem/ElmDef.h"
#include "fem/ElmDef_prm.h"
#include "fem/GridFE.h"

bool GridFE::knownElmType(const String& name) {
  // The abstract tensor-product type has a number but no element of its own.
  static const ElmDef_prm types;
  return name != "ElmTensorProd" && types.getElmTypeFromName(name.c_str()) != 0;
}

ElmDef& GridFE::elmDef(const String& name, int nsdDef) const {
  for (const ElmDefEntry& d : elmdefs)
    if (d.nsd == nsdDef && d.name == name)
      return d.def.getRef();
  // An unknown name is the registry's fatal error, which lists the legal names.
  Handle_ElmDef_prm prm(ElmDef_prm::construct());
  prm->setType(name, nsdDef);
  Handle<ElmDef> def(prm->create());
  elmdefs.push_back(ElmDefEntry{name, nsdDef, def});
  return def.getRef();
}

ElmDef& GridFE::elmDef(int e) const {
  return elmDef(getElmType(e), nsd);
}
