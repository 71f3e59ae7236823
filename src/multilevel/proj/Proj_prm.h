// Proj_prm: the class name of a level-transfer projection, with its menu, and create(), which
// builds the named projection from the family's table (Proj_prm.cpp). The library's own object
// knows the three matrix projections; Proj2_prm, which the multilevel start-up installs as the
// master, knows every projection of the multilevel toolbox.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"

class MenuSystem;
class Proj;

class Proj_prm;
using Handle_Proj_prm = Handle<Proj_prm>;

// What a line of the projection table builds from: the parameters and the description text.
struct ProjArgs {
  const Proj_prm& prm;
  const char* descr;
};
using ProjRegistry = Registry<Proj, ProjArgs>;
// Every projection that can be made by name, in menu order; the first three are the library's.
const ProjRegistry& projRegistry();

class Proj_prm : public HandleId, public PrmFamily<Proj_prm> {
protected:
  StringList hier_list; // the names create() accepts
  // The first n names of the table.
  explicit Proj_prm(int n);

public:
  static constexpr const char* prmName = "Proj_prm";
  // Where create() reports a class name the family does not have, and the report's text (one
  // "%s", the name): the check of the menu's answers gives the same report.
  static constexpr const char* createLocation = "Proj_prm::create";
  static constexpr const char* unknownClass = "Classname \"%s\" is not in Proj hierarchy.";
  String classname = "ProjInterpSparse";

  Proj_prm();
  Proj_prm(const Proj_prm&) = delete;
  Proj_prm& operator=(const Proj_prm&) = delete;
  ~Proj_prm() override;
  // A new default object of this class (no settings copied).
  virtual Proj_prm* clone() const { return new Proj_prm(); }
  // A new projection of class `classname` with the description text; a name outside hier()
  // is fatal and lists hier().
  virtual Proj* create(const char* descr) const;
  const StringList& hier() const { return hier_list; }
  bool ok() const { return classname.size() > 0; }

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) const { defineStatic(menu, level); }
  void scan(MenuSystem& menu);
  // The class name and the method (`method`, or that of a projection made to ask).
  void print(Os os, const char* method = nullptr) const;
};

// The factory of the multilevel toolbox: every projection of the table.
class Proj2_prm : public Proj_prm {
public:
  Proj2_prm();
  ~Proj2_prm() override;
  Proj_prm* clone() const override { return new Proj2_prm(); }
  Proj* create(const char* descr) const override;
};
