/*
 * Turns element names and numbers into each other and builds elements from one static table. A
 * row's one-based position is the element's number, so the table order is the numbering itself. A
 * parameter object copies the names into its own list, is given a type and a dimension through
 * setType, and create() then passes the object to the maker in that row. Makers of plain elements
 * need no parameters, while the tensor-product ones read nsd, which must therefore be set before
 * create().
 */
#include "fem/ElmDef_prm.h"

#include <climits>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Registry.h"
#include "fem/ElmB4gn2bn2D.h"
#include "fem/ElmB8n2D.h"
#include "fem/ElmDef.h"
#include "fem/ElmMixed.h"
#include "fem/ElmT3gnSideVector.h"
#include "fem/ElmT3n2D.h"
#include "fem/ElmT4n3D.h"
#include "fem/ElmTensorProd.h"

namespace {

using ElmRegistry = Registry<ElmDef, ElmDef_prm>;

// The abstract tensor-product element has a number but no object of its own.
ElmDef* noTensorProd(const ElmDef_prm&) {
  // Keeps the number of the abstract type occupied, so that the types after it keep theirs.
  fatalerrorFP("ElmDef_prm::create", "Cannot create ElmTensorProd, use ElmTensorProd1/2/3/4/5 "
                                     "instead!");
  return nullptr;
}

// The tensor-product element of the given order in the parameters' nsd dimensions.
template <int Order> ElmDef* tensorProd(const ElmDef_prm& p) {
  if (p.nsd <= 0) {
    // The text is held in a local so that the pointer handed to errorFP stays valid during the
    // call.
    const String where = aform("ElmDef_prm::create, el_tp=ELMTENSORPROD%d", Order);
    errorFP(where.c_str(), "nsd=0, call to HandleElmDefs::refill without nsd?");
  }
  // Orders 1 and 2 have classes of their own; 3 to 5 share the general class, which is told its
  // order.
  if (Order == 1)
    return new ElmTensorProd1(p.nsd);
  if (Order == 2)
    return new ElmTensorProd2(p.nsd);
  return new ElmTensorProd(p.nsd, Order);
}

// Wraps a maker that needs the parameters, with the last field of the row left null.
ElmRegistry::Line tensorProdLine(const char* name, ElmDef* (*make)(const ElmDef_prm&)) {
  return ElmRegistry::Line{name, make, nullptr};
}

// The element types in the order of their numbers.
const ElmRegistry& elmRegistry() {
  // Built once, at the first call. A new type belongs at the end: a row inserted earlier would
  // shift the numbers after it. ElmTensorProd1 to 5 must stay adjacent and in order, because
  // nodesInDimension() works out the order from their positions.
  static const ElmRegistry table{
      ElmRegistry::lineOfDefault<ElmB2n1D>("ElmB2n1D"),
      ElmRegistry::lineOfDefault<ElmB3n1D>("ElmB3n1D"),
      ElmRegistry::lineOfDefault<ElmB4n2D>("ElmB4n2D"),
      ElmRegistry::lineOfDefault<ElmB8n2D>("ElmB8n2D"),
      ElmRegistry::lineOfDefault<ElmB9n2D>("ElmB9n2D"),
      ElmRegistry::lineOfDefault<ElmB8n3D>("ElmB8n3D"),
      ElmRegistry::lineOfDefault<ElmB20n3D>("ElmB20n3D"),
      ElmRegistry::lineOfDefault<ElmB27n3D>("ElmB27n3D"),
      ElmRegistry::lineOfDefault<ElmT3n2D>("ElmT3n2D"),
      ElmRegistry::lineOfDefault<ElmT6n2D>("ElmT6n2D"),
      ElmRegistry::lineOfDefault<ElmT4n3D>("ElmT4n3D"),
      ElmRegistry::lineOfDefault<ElmT10n3D>("ElmT10n3D"),
      ElmRegistry::lineOfDefault<ElmT3gn1bn2D>("ElmT3gn1bn2D"),
      ElmRegistry::lineOfDefault<ElmB2gn1bn1D>("ElmB2gn1bn1D"),
      ElmRegistry::lineOfDefault<ElmB4gn1bn2D>("ElmB4gn1bn2D"),
      ElmRegistry::lineOfDefault<ElmB8gn1bn3D>("ElmB8gn1bn3D"),
      ElmRegistry::lineOfDefault<ElmBT6n3D>("ElmBT6n3D"),
      ElmRegistry::lineOfDefault<ElmT3gn3bn2Du>("ElmT3gn3bn2Du"),
      ElmRegistry::lineOfDefault<ElmT3gn3bn2Dv>("ElmT3gn3bn2Dv"),
      ElmRegistry::lineOfDefault<ElmB4gn2bn2Du>("ElmB4gn2bn2Du"),
      ElmRegistry::lineOfDefault<ElmB4gn2bn2Dv>("ElmB4gn2bn2Dv"),
      ElmRegistry::lineOfDefault<ElmB9gn4bn2D>("ElmB9gn4bn2D"),
      tensorProdLine("ElmTensorProd", noTensorProd),
      tensorProdLine("ElmTensorProd1", tensorProd<1>),
      tensorProdLine("ElmTensorProd2", tensorProd<2>),
      tensorProdLine("ElmTensorProd3", tensorProd<3>),
      tensorProdLine("ElmTensorProd4", tensorProd<4>),
      tensorProdLine("ElmTensorProd5", tensorProd<5>),
      ElmRegistry::lineOfDefault<ElmB1s0t2D>("ElmB1s0t2D"),
      ElmRegistry::lineOfDefault<ElmT3gn4bn2D>("ElmT3gn4bn2D"),
      ElmRegistry::lineOfDefault<ElmT3gn9bn2Du>("ElmT3gn9bn2Du"),
      ElmRegistry::lineOfDefault<ElmT3gn9bn2Dv>("ElmT3gn9bn2Dv"),
      ElmRegistry::lineOfDefault<ElmT6gn3bn2D>("ElmT6gn3bn2D"),
      ElmRegistry::lineOfDefault<ElmT10gn4bn3D>("ElmT10gn4bn3D"),
      ElmRegistry::lineOfDefault<ElmT3gn3bn2D>("ElmT3gn3bn2D"),
      ElmRegistry::lineOfDefault<ElmT4gn4bn3D>("ElmT4gn4bn3D"),
      ElmRegistry::lineOfDefault<ElmT4gn5bn3D>("ElmT4gn5bn3D"),
      ElmRegistry::lineOfDefault<ElmT4gn1bn3D>("ElmT4gn1bn3D"),
      ElmRegistry::lineOfDefault<ElmT10gn1bn3D>("ElmT10gn1bn3D"),
      ElmRegistry::lineOfDefault<ElmB27gn8bn3D>("ElmB27gn8bn3D"),
      ElmRegistry::lineOfDefault<ElmB27gn1bn3D>("ElmB27gn1bn3D"),
  };
  return table;
}

} // namespace

// Copies the names in table order, so positions in the list equal the element numbers.
ElmDef_prm::ElmDef_prm() {
  const ElmRegistry& r = elmRegistry();
  for (int i = 1; i <= r.size(); ++i)
    elementTypes_.append(String(r.at(i).name));
}

int ElmDef_prm::noElementTypes() {
  return elmRegistry().size();
}

long long ElmDef_prm::nodesInDimension(const String& name, int nsd) {
  const ElmRegistry& r = elmRegistry();
  // The order is the distance from the first tensor-product row. ElmTensorProd2 is at 25 and
  // ElmTensorProd1 at 24, so the order is 2, and nsd = 3 gives 3*3*3 = 27 nodes.
  const int order = r.position(name.c_str()) - r.position("ElmTensorProd1") + 1;
  if (r.position(name.c_str()) == 0 || order < 1 || order > 5)
    return 0;
  long long n = 1;
  // Stops once n exceeds INT_MAX, so the product cannot overflow a long long. A result above
  // INT_MAX then means "too many" and need not be the exact count.
  for (int d = 1; d <= nsd && n <= INT_MAX; ++d)
    n *= order + 1;
  return n;
}

// Returns a newly allocated element that the caller has to take over. The range test comes first
// because a fresh object still has type 0.
ElmDef* ElmDef_prm::create() const {
  const ElmRegistry& r = elmRegistry();
  if (type < 1 || type > r.size()) {
    fatalerrorFP("ElmDef_prm::create", "Element with ElementType %d is not implemented.", type);
    return nullptr;
  }
  return r.at(type).create(*this);
}

// The name is looked up by index, so t must be a valid position in the list.
void ElmDef_prm::setType(int t, int n) {
  type = t;
  nsd = n;
  name = elmTypeName(t);
}

void ElmDef_prm::setType(const String& n, int dims) {
  type = getElmTypeFromName(n.c_str());
  nsd = dims;
  name = n;
  // An unknown name has left type at 0; the registry's check then reports it with the legal names.
  if (type == 0)
    elmRegistry().check(n.c_str(), "ElmDef_prm::setType(const String&)",
                        "Element name \"%s\" does not match the ElementType\nlist. Either the "
                        "element name is wrong of the\nElementType list is not properly updated.");
}

// The pointer refers to this object's own list, so it must not be used after the object is gone.
const char* ElmDef_prm::elmTypeName(const char* n) const {
  const int i = getElmTypeFromName(n);
  return i > 0 ? elementTypes_(i).c_str() : nullptr;
}

const char* ElmDef_prm::elmTypeName(int i) const {
  return elementTypes_(i).c_str();
}

int ElmDef_prm::getElmTypeFromName(const char* n) const {
  // Null is handled before the comparison and counts as an unknown name.
  if (!n)
    return 0;
  const int count = elementTypes_.size();
  for (int i = 1; i <= count; ++i)
    if (elementTypes_(i) == n)
      return i;
  return 0;
}
