// The nonlinear solver registry: one line per method name, in the order of the menu's valid
// answers. It feeds NonLinEqSolver_prm::create(), the name list and the error text.
#include "bt/Registry.h"
#include "nonlinsol/LinNonLin.h"
#include "nonlinsol/NewtonRaphson.h"
#include "nonlinsol/NonLinEqSolver_prm.h"
#include "nonlinsol/SuccessiveSubst.h"

const NonLinEqSolverRegistry& nonLinEqSolverRegistry() {
  using R = NonLinEqSolverRegistry;
  static const R table{
      R::lineWithoutEmpty<LinNonLin>("LinNonLin"),
      R::lineWithoutEmpty<NewtonRaphson>("NewtonRaphson"),
      R::lineWithoutEmpty<SuccessiveSubst>("SuccessiveSubst"),
      R::lineWithoutEmpty<SuccessiveSubst>("PicardIt"),
      R::lineWithoutEmpty<ConjGradNonLin>("ConjGradNonLin"),
  };
  return table;
}

NonLinEqSolver* NonLinEqSolver_prm::create() const {
  return nonLinEqSolverRegistry().create(*this, nonlinear_iteration_method.c_str(),
                                         "createNonLinEqSolver",
                                         "Classname \"%s\" is not in NonLinEqSolver hierarchy.");
}
