// ClassNamePrm: the parameter object of a family whose classes are created by class name alone
// (grids, scalar fields, vector fields). It holds the legal names and the class to build; a
// replaceable master decides what construct() makes, so a toolbox can register a subclass that
// adds classes. Self supplies family (the base class's name in the messages), prmName,
// defaultClass and registry(), the family's one table.
#pragma once
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"

template <class Self, class Product> class ClassNamePrm : public HandleId {
public:
  using Table = Registry<Product, Self>;

  String classname;

  ClassNamePrm() : classname(Self::defaultClass), legalNames(Self::registry().names()) {}
  ~ClassNamePrm() override = default;

  // A new default object of the same class (the settings of this one are not copied).
  virtual Self* clone() const { return new Self(); }
  // A new object of the class named classname; an unknown name is fatal (null is returned).
  virtual Product* create() const {
    const String location = aform("%s::create", Self::prmName);
    const String unknown = aform("Classname \"%%s\" is not in %s hierarchy.", Self::family);
    return Self::registry().createEmpty(classname.c_str(), location.c_str(), unknown.c_str());
  }

  // A clone of the master; null, after a fatal report, when there is none.
  static Self* construct() {
    if (!master().ok()) {
      fatalerrorFP(aform("%s::construct", Self::prmName).c_str(),
                   "cannot construct %s object - master not created.", Self::prmName);
      return nullptr;
    }
    return master()->clone();
  }
  static Handle<Self>& master() {
    static Handle<Self> m(new Self());
    return m;
  }
  static void registerPrmSubclass(Self& p) { master().rebind(p); }
  static void unregisterPrmSubclass() { master().rebind(new Self()); }
  const StringList& hier() const { return legalNames; }
  static const StringList& hierStatic() { return master()->hier(); }

  // The table line of class T, built by its default constructor.
  template <class T> static typename Table::Line emptyLine(const char* name) {
    return typename Table::Line{name, [](const Self&) -> Product* { return new T(); },
                                [] { return static_cast<Product*>(new T()); }};
  }

protected:
  StringList legalNames;
};
