// LinEqSolver_prm: the settings and class name of a linear solver, with its menu, and create(),
// which builds the named solver from the solver registry (LinEqSolverFactory.cpp). A replaceable
// master decides what construct() makes, so a subclass master can add solver names.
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
class LinEqSolver;
class LinEqSolver_prm;
using Handle_LinEqSolver_prm = Handle<LinEqSolver_prm>;

// The table of solver classes by name (LinEqSolverFactory.cpp).
using LinEqSolverRegistry = Registry<LinEqSolver, LinEqSolver_prm>;
const LinEqSolverRegistry& linEqSolverRegistry();

class LinEqSolver_prm : public HandleId, public PrmFamily<LinEqSolver_prm> {
protected:
  StringList classNames;

public:
  static constexpr const char* prmName = "LinEqSolver_prm";
  // Where create() reports a class name the family does not have, and the report's text (one
  // "%s", the name): the check of the menu's answers gives the same report.
  static constexpr const char* createLocation = "LinEqSolver_prm::create";
  static constexpr const char* unknownClass = "Classname \"%s\" is not in LinEqSolver hierarchy.";
  // An older spelling of "GMRES" that create() still takes (the menu does not offer it).
  static constexpr const char* olderGMRES = "Gmres";
  String solver_classname = "GaussElim";
  PivotType pivot_tp = NO_PIVOT;
  int nsearchvec = 5;
  double shift = 0.0;
  bool restart = false;
  double relaxation = 1.0;
  StartVectorMode startvector = USER_START;
  bool default_criterion = true;
  int nextern_crit = 0;
  int max_iterations = 300;
  bool estimate_eigvals = false;
  int update_frequency = -1;

  LinEqSolver_prm();
  ~LinEqSolver_prm() override;
  virtual LinEqSolver_prm* clone() const { return new LinEqSolver_prm(); }
  // The solver named by solver_classname, sharing this parameter object; another name is fatal.
  virtual LinEqSolver* create() const;
  const StringList& hier() const { return classNames; }

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) const { defineStatic(menu, level); }
  void scan(MenuSystem& menu);
  void print(Os os, const char* method = nullptr) const;
  bool ok() const { return solver_classname.ok(); }
};
