// The nonlinear solver registry: one line per method name, in the order of the menu's valid
// answers, with the method's code. It feeds NonLinEqSolver_prm::create() and getMethod(), the
// name list and the error text.
#include "bt/Registry.h"
#include "nonlinsol/LinNonLin.h"
#include "nonlinsol/NewtonRaphson.h"
#include "nonlinsol/NonLinEqSolver_prm.h"
#include "nonlinsol/SuccessiveSubst.h"

const NonLinEqSolverRegistry& nonLinEqSolverRegistry() {
  using R = NonLinEqSolverRegistry;
  static const R table{
      R::withTag(R::lineWithoutEmpty<LinNonLin>("LinNonLin"), LINEAR_1IT),
      R::withTag(R::lineWithoutEmpty<NewtonRaphson>("NewtonRaphson"), NEWTON_RAPHSON),
      R::withTag(R::lineWithoutEmpty<SuccessiveSubst>("SuccessiveSubst"), SUCCESSIVE_SUBST),
      R::withTag(R::lineWithoutEmpty<SuccessiveSubst>("PicardIt"), SUCCESSIVE_SUBST),
      R::withTag(R::lineWithoutEmpty<ConjGradNonLin>("ConjGradNonLin"), CONJ_GRADIENTS_NL),
  };
  return table;
}

NonLinEqSolver* NonLinEqSolver_prm::create() const {
  return nonLinEqSolverRegistry().create(*this, nonlinear_iteration_method.c_str(),
                                         "createNonLinEqSolver",
                                         "Classname \"%s\" is not in NonLinEqSolver hierarchy.");
}
