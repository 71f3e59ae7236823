/*
 * Runs an outer nonlinear iteration in which a step is one solve() of the attached multilevel
 * solver, and makes that solver available by name. ordinarySolve() calls startIterations() once
 * and then singleStep() until it returns false. The new iterate is in lin_sol and the previous one
 * in nonlin_sol, and their difference feeds the stopping test. attach() must be called first,
 * since a step uses mlsolver without testing it.
 */
#include "multilevel/alg/NonLinML.h"

#include "bt/Errors.h"
#include "bt/Registry.h"
#include "multilevel/alg/MLSolver.h"

namespace {
// The nonlinear solvers of the multilevel toolbox.
const NonLinEqSolverRegistry& mlNonLinEqSolverRegistry() {
  using R = NonLinEqSolverRegistry;
  static const R table{R::lineWithoutEmpty<NonLinML>("NonLinML")};
  return table;
}
} // namespace

NonLinML::NonLinML(const NonLinEqSolver_prm& p) : NonLinEqSolver(p) {}

NonLinML::~NonLinML() = default;

bool NonLinML::ok() const {
  if (!NonLinEqSolver::ok())
    return false;
  if (!mlsolver) {
    errorFP("NonLinML::ok", "You have forgotten to call attach(MLSolver&).");
    return false;
  }
  return true;
}

bool NonLinML::startIterations() {
  NonLinEqSolver::startIterations();
  const bool ready = ok();
  // The first step is a full solve from the caller's start vector; singleStep() then switches to
  // RE_START, which the nested methods answer with a single cycle on the finest level.
  start = USER_START;
  if (mlsolver)
    mlsolver->init();
  return ready;
}

bool NonLinML::ordinarySolve() {
  // Without vectors, user code or multilevel solver a step would use what is not there.
  if (!startIterations())
    return false;
  while (singleStep()) {
  }
  return success();
}

bool NonLinML::singleStep() {
  ++it;
  fillCurrentState(NON_LIN_ML);
  mlsolver->solve(start);
  start = RE_START;
  // Has to come before the stopping data, because criterion 2 reads the residual norm.
  getResidualNorm();
  LinEqVector &u = *lin_sol, &u_prev = *nonlin_sol;
  calcStoppingCriterionData(u, u_prev);
  rememberConvData();
  // Copied only after the change has been measured; earlier, the difference would be zero. After
  // the last step both vectors hold the final iterate.
  u_prev = u;
  return !converged();
}

// For a solution of norm 2 that changed by 0.02, criterion 1 gives the relative change 0.01 and
// criterion 3 the absolute change 0.02. Criterion 2 takes the residual norm as it is.
void NonLinML::calcStoppingCriterionData(LinEqVector& u, LinEqVector& u_prev) {
  const int c = prm->nonlinit_stopping_criterion;
  const Norm_type t = prm->eps_norm_tp;
  switch (c) {
  case 1:
    solnorm = u.norm(t);
    diffnorm = u.normDiff(u_prev, t);
    if (solnorm == 0.0)
      errorFP("NonLinML::calcStoppingCriterionData",
              "calculated the norm of the solution to be zero! ???");
    eps = diffnorm / solnorm;
    return;
  case 2:
    if (!gotResidualNorm())
      fatalerrorFP("NonLinML", "stopping crit. 2 needs the residual norm, provide the\n"
                               "normOfResidual function in the problem class!");
    eps = residual_norm;
    return;
  case 3:
    diffnorm = u.normDiff(u_prev, t);
    eps = diffnorm;
    return;
  default:
    fatalerrorFP("NonLinML::calcStoppingCriterionData", "stopping criterion %d is not impl.", c);
  }
}

NonLinEqSolver2_prm::NonLinEqSolver2_prm() {
  // The base constructor has already run, so these names are appended to its list.
  const StringList added = mlNonLinEqSolverRegistry().names();
  for (int i = 1; i <= added.size(); ++i)
    classNames.append(added(i));
}

NonLinEqSolver2_prm::~NonLinEqSolver2_prm() = default;

NonLinEqMethod NonLinEqSolver2_prm::getMethod() const {
  // This text must equal the name in the table above, because create() goes by the table and this
  // method by the literal.
  if (nonlinear_iteration_method == "NonLinML")
    return NON_LIN_ML;
  return NonLinEqSolver_prm::getMethod();
}

NonLinEqSolver* NonLinEqSolver2_prm::create() const {
  // A name of the multilevel methods is made here, any other by the library's own table (which
  // reports a name neither has).
  if (const auto* l = mlNonLinEqSolverRegistry().find(nonlinear_iteration_method.c_str()))
    return l->create(*this);
  return NonLinEqSolver_prm::create();
}
