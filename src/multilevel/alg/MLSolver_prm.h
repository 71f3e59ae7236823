// MLSolver_prm: the method name and the cycle parameters of a multilevel solver, with its menu,
// and create(), which builds the named method from the family's table (MLSolver_prm.cpp).
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"

class MenuSystem;
class MLSolver;

class MLSolver_prm;
using Handle_MLSolver_prm = Handle<MLSolver_prm>;

using MLSolverRegistry = Registry<MLSolver, MLSolver_prm>;
// Every multilevel method, in menu order.
const MLSolverRegistry& mlSolverRegistry();

class MLSolver_prm : public HandleId, public PrmFamily<MLSolver_prm> {
protected:
  StringList hier_list; // the names create() accepts

public:
  static constexpr const char* prmName = "MLSolver_prm";
  // Where create() reports a class name the family does not have, and the report's text (one
  // "%s", the name): the check of the menu's answers gives the same report.
  static constexpr const char* createLocation = "createMLSolver";
  static constexpr const char* unknownClass = "Classname \"%s\" is not in MLSolver hierarchy";
  String classname = "Multigrid";
  int gamma = 1;        // coarse-level cycles per cycle: 1 V cycle, 2 W cycle
  int nestedcycles = 1; // cycles per level in nested iteration
  double sigma = 1.0;   // damping of the nonlinear methods

  MLSolver_prm();
  MLSolver_prm(const MLSolver_prm&) = delete;
  ~MLSolver_prm() override;
  // Copies the method name and the parameters (not the name list).
  MLSolver_prm& operator=(const MLSolver_prm& p);
  // A new default object of this class (no settings copied).
  virtual MLSolver_prm* clone() const { return new MLSolver_prm(); }
  // A new solver of class `classname`; an unknown name is fatal.
  virtual MLSolver* create() const;
  const StringList& hier() const { return hier_list; }

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) const { defineStatic(menu, level); }
  void scan(MenuSystem& menu);
  void print(Os os) const;
};
