// The element definitions of a grid's element types, created by name and kept per grid.
#include <memory>

#include "bt/Errors.h"
#include "fem/ElmB8n2D.h"
#include "fem/ElmDef.h"
#include "fem/ElmT3n2D.h"
#include "fem/ElmT4n3D.h"
#include "fem/ElmTensorProd.h"
#include "fem/GridFE.h"

namespace {
// A new element of the named type (tensor-product types in nsd dimensions); null when unknown.
ElmDef* newElmDef(const String& name, int nsd) {
  if (name == "ElmB2n1D")
    return new ElmB2n1D;
  if (name == "ElmB3n1D")
    return new ElmB3n1D;
  if (name == "ElmB4n2D")
    return new ElmB4n2D;
  if (name == "ElmB8n2D")
    return new ElmB8n2D;
  if (name == "ElmB9n2D")
    return new ElmB9n2D;
  if (name == "ElmB8n3D")
    return new ElmB8n3D;
  if (name == "ElmB20n3D")
    return new ElmB20n3D;
  if (name == "ElmB27n3D")
    return new ElmB27n3D;
  if (name == "ElmBT6n3D")
    return new ElmBT6n3D;
  if (name == "ElmT3n2D")
    return new ElmT3n2D;
  if (name == "ElmT6n2D")
    return new ElmT6n2D;
  if (name == "ElmT4n3D")
    return new ElmT4n3D;
  if (name == "ElmT10n3D")
    return new ElmT10n3D;
  for (int order = 1; order <= 5; ++order)
    if (name == aform("ElmTensorProd%d", order))
      return new ElmTensorProd(nsd >= 1 ? nsd : 1, order);
  return nullptr;
}
} // namespace

bool GridFE::knownElmType(const String& name) {
  static const char* const names[] = {
      "ElmB2n1D",       "ElmB3n1D",       "ElmB4n2D",      "ElmB8n2D",       "ElmB9n2D",
      "ElmB8n3D",       "ElmB20n3D",      "ElmB27n3D",     "ElmBT6n3D",      "ElmT3n2D",
      "ElmT6n2D",       "ElmT4n3D",       "ElmT10n3D",     "ElmTensorProd1", "ElmTensorProd2",
      "ElmTensorProd3", "ElmTensorProd4", "ElmTensorProd5"};
  for (const char* n : names)
    if (name == n)
      return true;
  return false;
}

ElmDef& GridFE::elmDef(const String& name, int nsdDef) const {
  for (const ElmDefEntry& d : elmdefs)
    if (d.nsd == nsdDef && d.name == name)
      return d.def.getRef();
  ElmDef* def = newElmDef(name, nsdDef);
  if (!def) {
    fatalerrorFP("ElmDef_prm::setType(const String&)",
                 "Element name \"%s\" does not match the ElementType\nlist. Either the element "
                 "name is wrong of the\nElementType list is not properly updated.",
                 name.c_str());
    static ElmB2n1D none;
    return none;
  }
  elmdefs.push_back(ElmDefEntry{name, nsdDef, Handle<ElmDef>(def)});
  return *def;
}

ElmDef& GridFE::elmDef(int e) const {
  return elmDef(getElmType(e), nsd);
}
