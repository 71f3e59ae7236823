// ClassNamePrm: the parameter object of a family whose classes are created by class name alone
// (grids, scalar fields, vector fields). It holds the legal names and the class to build; a
// replaceable master, construct() and subclass registration are the parameter-object pattern
// (PrmFamily), so a toolbox can register a subclass that adds classes. Self supplies family (the
// base class's name in the messages), prmName, defaultClass and registry(), the family's one table.
#pragma once
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/PrmFamily.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"

template <class Self, class Product> class ClassNamePrm : public HandleId, public PrmFamily<Self> {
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

  const StringList& hier() const { return legalNames; }

protected:
  StringList legalNames;
};
