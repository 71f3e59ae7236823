// NonLinEqSolver_prm: the settings and method name of a nonlinear solver, with its menu, and
// create(), which builds the named method from the nonlinear solver registry
// (NonLinEqSolverFactory.cpp). A replaceable master decides what construct() makes, so a
// subclass master can add methods.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/PrmFamily.h"
#include "bt/Registry.h"
#include "bt/String.h"
#include "bt/StringList.h"
#include "templates/SetOfNo.h"

class MenuSystem;
class NonLinEqSolver;
class NonLinEqSolver_prm;
using Handle_NonLinEqSolver_prm = Handle<NonLinEqSolver_prm>;

// The table of nonlinear methods by name (NonLinEqSolverFactory.cpp).
using NonLinEqSolverRegistry = Registry<NonLinEqSolver, NonLinEqSolver_prm>;
const NonLinEqSolverRegistry& nonLinEqSolverRegistry();

class NonLinEqSolver_prm : public HandleId, public PrmFamily<NonLinEqSolver_prm> {
protected:
  StringList classNames;

public:
  static constexpr const char* prmName = "NonLinEqSolver_prm";
  String nonlinear_iteration_method = "LinNonLin";
  int max_nonlinear_iterations = 6;
  double max_nonlinit_eps = 1e-4;
  double update_Jacobi_criterion = 0.0;
  int nonlinit_stopping_criterion = 1;
  Norm_type eps_norm_tp = l1;
  double relaxation_prm = 1.0;
  int max_eps_increases = 0;
  int convergence_reports = 1;
  int adjustments = 0;
  SetOfNo_double lambda;

  NonLinEqSolver_prm();
  NonLinEqSolver_prm(const NonLinEqSolver_prm&);
  NonLinEqSolver_prm& operator=(const NonLinEqSolver_prm&);
  ~NonLinEqSolver_prm() override;

  virtual NonLinEqSolver_prm* clone() const { return new NonLinEqSolver_prm(); }
  virtual NonLinEqMethod getMethod() const;
  // The method named by nonlinear_iteration_method, sharing this object; another name is fatal.
  virtual NonLinEqSolver* create() const;

  const StringList& hier() const { return classNames; }

  static void defineStatic(MenuSystem& menu, int level);
  void define(MenuSystem& menu, int level) const { defineStatic(menu, level); }
  void scan(MenuSystem& menu);
  void print(Os os) const;
};
