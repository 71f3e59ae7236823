// HandleElmDefs: the element type held by a grid, field or element context: its name, number
// and the nsd it was made with, and the element object, which is created anew (through
// ElmDef_prm) only when the type actually changes.
#pragma once

#include "bt/String.h"
#include "fem/ElmDef.h"
#include "fem/ElmDef_prm.h"

class HandleElmDefs {
public:
  // No element: name "dummy", type 0, nsd 0, and a parameter object from ElmDef_prm.
  HandleElmDefs();

  // Each makes the element of the named or numbered type and returns true, or returns false
  // when the held type is already that one. The forms without nsd compare the type only and
  // create with nsd 0 (the tensor-product types then report the missing nsd).
  bool refill(const String& name, int nsd);
  bool refill(const String& name);
  bool refill(int type, int nsd);
  bool refill(int type);
  // Lets the element go and holds no type again.
  void detach();

  const String& getName() const { return name_; }
  int getType() const { return type_; }
  int getNsd() const { return nsd_; }
  bool ok() const { return elm_.ok(); }
  // The element held (the handle's null report when there is none).
  ElmDef& getRef() { return elm_.getRef(); }
  const ElmDef& getRef() const { return elm_.getRef(); }
  ElmDef* operator->() { return elm_.getPtr(); }
  const ElmDef* operator->() const { return elm_.getPtr(); }
  const Handle_ElmDef& element() const { return elm_; }

private:
  // Sets the type on the parameter object, creates the element and holds it.
  void make();

  String name_ = "dummy";
  int type_ = 0;
  int nsd_ = 0;
  Handle_ElmDef_prm prm_;
  Handle_ElmDef elm_;
};
