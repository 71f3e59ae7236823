// ElmDef_prm: the parameter object of the element types. Every element type of the catalogue
// has a name and a number (its one-based position in the ElementType list); create() builds
// the element of the current type. The list and the constructors come from one registry table
// (ElmDef_prm.cpp); an unknown name is a fatal error that lists the legal names.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/PrmFamily.h"
#include "bt/String.h"
#include "bt/StringList.h"

class ElmDef;
class ElmDef_prm;
using Handle_ElmDef_prm = Handle<ElmDef_prm>;

class ElmDef_prm : public HandleId, public PrmFamily<ElmDef_prm> {
public:
  static constexpr const char* prmName = "ElmDef_prm";

  // The list of the element types, nsd 1, no type.
  ElmDef_prm();
  ~ElmDef_prm() override = default;
  // A new default object (the current settings are not copied).
  virtual ElmDef_prm* clone() const { return new ElmDef_prm(); }
  // A new element of the current type; type 0 (or beyond the list) and the abstract
  // ElmTensorProd (23) are fatal errors. The tensor-product types 24 to 28 are built in nsd
  // dimensions (an nsd below 1 is reported first).
  virtual ElmDef* create() const;

  const StringList& hier() const { return elementTypes_; }

  // The type and its name from the number, or the number from the name; a name that is not
  // in the list is a fatal error.
  void setType(int type, int nsd);
  void setType(const String& name, int nsd);
  // The list's own copy of a known name, null for an unknown one (exact comparison).
  const char* elmTypeName(const char* name) const;
  // The name at position i of the list (an index error outside 1..41).
  const char* elmTypeName(int i) const;
  // The position of name in the list, 0 when absent.
  int getElmTypeFromName(const char* name) const;
  // The number of element types in the list.
  static int noElementTypes();
  // The nodes of an element of the named type in nsd dimensions when their number grows with
  // nsd (ElmTensorProd1..5: (order+1)^nsd), known before the element is built; 0 for the
  // other types.
  static long long nodesInDimension(const String& name, int nsd);

  int nsd = 1;
  int type = 0;
  String name;

private:
  StringList elementTypes_;
};
