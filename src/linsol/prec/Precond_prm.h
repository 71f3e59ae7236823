// Precond_prm: the settings and class name of a preconditioner, with its menu, and create(),
// which builds the named preconditioner from the registry (PrecondFactory.cpp). PrecAction: the
// base of user code that the user-defined preconditioners call.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"

class MenuSystem;
class Precond;
class LinEqMatrix;
class LinEqVector;

// HandleId is a virtual base: an action may also derive from another shared class.
class PrecAction : public virtual HandleId {
public:
  ~PrecAction() override;
  virtual void genAction(LinEqVector& x, LinEqVector& y, TransposeMode mode);
  virtual void matAction(LinEqMatrix& C, LinEqVector& x, LinEqVector& y, TransposeMode mode);
  virtual double getStorage() const { return 0.0; }
  virtual int getWork(PrecondWork) const { return 0; }
};
using Handle_PrecAction = Handle<PrecAction>;

class Precond_prm;
using Handle_Precond_prm = Handle<Precond_prm>;

// The table of preconditioner classes by name (PrecondFactory.cpp).
using PrecondRegistry = Registry<Precond, Precond_prm>;
const PrecondRegistry& precondRegistry();

class Precond_prm : public HandleId, public PrmFamily<Precond_prm> {
protected:
  StringList names;

public:
  static constexpr const char* prmName = "Precond_prm";
  // Where create() reports a class name the family does not have, and the report's text (one
  // "%s", the name): the check of the menu's answers gives the same report.
  static constexpr const char* createLocation = "Precond_prm::create";
  static constexpr const char* unknownClass = "Classname \"%s\" is not in Precond hierarchy.";
  String preconditioner = "PrecNone";
  bool left_prec = true;
  bool auto_init = true;
  int fillin_level = 0;
  double prec_RILU = 0.0;
  double prec_SSOR = 1.0;
  int inner_steps = 1;
  Handle_PrecAction prec_action; // set directly by the program that supplies an action

  Precond_prm();
  Precond_prm(const Precond_prm&) = delete;
  ~Precond_prm() override;
  Precond_prm& operator=(const Precond_prm& p);
  virtual Precond_prm* clone() const { return new Precond_prm(); }
  // The preconditioner named by `preconditioner`, sharing this object; another name is fatal.
  virtual Precond* create() const;
  const StringList& hier() const { return names; }

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) const { defineStatic(menu, level); }
  void scan(MenuSystem& menu);
  void print(Os os) const;
};
