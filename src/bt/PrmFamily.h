// PrmFamily: the parameter-object pattern of every family of classes created by name, written
// once. A family's parameter class derives from PrmFamily<itself> and gets the replaceable
// master object, construct() (a clone of the master: a new default object of the master's
// class, none of its state copied), registerPrmSubclass/unregisterPrmSubclass and hierStatic().
//
// What the parameter class Prm itself provides:
//   static constexpr const char* prmName = "Foo_prm";   // the class name in the reports
//   Prm();                                                // the family's defaults
//   virtual Prm* clone() const { return new Prm(); }      // (each subclass its own)
//   virtual Base* create() const;                         // from the family's Registry table
//   const StringList& hier() const;                       // the legal names
//
// A toolbox that adds classes to a family derives its own parameter class from the family's,
// overrides clone() and create() and registers an instance: from then on construct() yields it.
#pragma once

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Handle.h"
#include "bt/StringList.h"

template <class Prm> class PrmFamily {
public:
  // The prototype that construct() clones: a default Prm from first use (a function-local
  // static, so objects built during static initialisation may already ask for it) to the end
  // of the program.
  static Handle<Prm>& master() {
    static Handle<Prm> m(new Prm());
    return m;
  }
  // A new parameter object of the master's class; without a master a fatal error and null.
  static Prm* construct() {
    Handle<Prm>& m = master();
    if (!m.ok()) {
      const String where = aform("%s::construct", Prm::prmName);
      fatalerrorFP(where.c_str(), "cannot construct %s object - master not created.", Prm::prmName);
      return nullptr;
    }
    return m->clone();
  }
  // From now on construct() clones p (which must outlive its use as master).
  static void registerPrmSubclass(Prm& p) { master().rebind(p); }
  // Back to a plain default master of the family.
  static void unregisterPrmSubclass() { master().rebind(new Prm()); }
  // The master's legal names (the menus' valid answers).
  static const StringList& hierStatic() { return master()->hier(); }

protected:
  PrmFamily() = default;
  ~PrmFamily() = default;
};
