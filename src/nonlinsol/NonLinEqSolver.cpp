/*
 * Holds the bookkeeping that the concrete iterations share. redim() installs the parameters, the
 * attach calls supply vectors and user code, and solve() then runs either one ordinarySolve() or a
 * continuation over several lambda values. A Newton or substitution step raises the counter,
 * refreshes the state for the user code, has the linear system solved, derives eps and stores it
 * with rememberConvData(). converged() decides from eps, the counter and the stored history when
 * to stop, and success() judges afterwards whether that stop was a solution.
 */
#include "nonlinsol/NonLinEqSolver.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ProcManager.h"
#include "bt/RunSettings.h"
#include "menu/MenuSystem/CurvePlot.h"
#include "menu/MenuSystem/CurvePlotFile.h"
#include "menu/MenuSystem/MenuAnswer.h"

namespace {
// Marks a value that has not been computed; it is the same number as the default of
// normOfResidual(), so such a result counts as no residual norm.
constexpr double none = -99999.0;
// The most refinements of one lambda value before continuation gives up.
constexpr int max_refinements = 6;

// A run without a working process manager counts as the master, so serial runs still write their
// reports.
bool isMaster() {
  return !proc_manager.ok() || proc_manager->master();
}

// Writes the user's comment with the given separator, or nothing for a "NoComment" text.
void writeComment(Os& os, NonLinEqSolverUDC& u, const char* separator) {
  const String c = u.comment();
  if (!c.contains(String("NoComment")))
    os << c << separator;
}
} // namespace

NonLinEqSolver::NonLinEqSolver() {
  fatalerrorFP("NonLinEqSolver() constructor", "This should never be used!");
}

NonLinEqSolver::NonLinEqSolver(const NonLinEqSolver_prm& p) {
  redim(p);
}

NonLinEqSolver::~NonLinEqSolver() = default;

// Clears the user code pointer, so attachUserCode() has to be called after this and not before.
bool NonLinEqSolver::redim(const NonLinEqSolver_prm& p) {
  prm.rebind(p);
  user_code = nullptr;
  it = 0;
  eps_increases = 0;
  lambda_index = 0;
  eps = 1e20;
  residual_norm = none;
  current_lambda = none;
  // One entry more than the iteration limit, because converged() stops on the limit only once it
  // has been exceeded: a limit of 30 can reach step 31. A negative limit is sized as 0 and leaves
  // room for one step.
  const int n = std::max(prm->max_nonlinear_iterations, 0) + 1;
  eps_development.redim(n);
  resnorm_development.redim(n);
  fillCurrentState(prm->getMethod());
  if (prm->convergence_reports == 2)
    Os::describeFile(aform(".%s.nonlinconv", casename.c_str()),
                     "convergence of methods for nonlinear algebraic equations");
  return true;
}

void NonLinEqSolver::attachMatrix(Matrix_double& m) {
  matrix.rebind(new LinEqMatrix(m));
}

bool NonLinEqSolver::ok() const {
  const char* where = "NonLinEqSolver::ok";
  if (!eps_development.ok() || !resnorm_development.ok()) {
    errorFP(where, "It seems that you have called the constructor without args,\nbut forgotten "
                   "to call redim - some variables are not initialized!");
    return false;
  }
  if (!nonlin_sol.ok()) {
    errorFP(where, "You have forgotten to call attachNonLinSol.");
    return false;
  }
  if (!lin_sol.ok()) {
    errorFP(where, "You have forgotten to call attachLinSol.");
    return false;
  }
  if (!user_code) {
    errorFP(where, "You have forgotten to call attachUserCode.");
    return false;
  }
  return true;
}

// A single lambda value means no continuation: the user code gets no setContinuationParameter()
// call and the state shows lambda 1.0. An empty set also goes to continuationSolve(), which
// reports it as fatal.
bool NonLinEqSolver::solve() {
  if (verbose > 0)
    s_o << "  NonLinEqSolver::solve: start a new iteration\n";
  if (prm->lambda.getNoMembers() == 1)
    return ordinarySolve();
  return continuationSolve();
}

// Runs before each ordinary solve, so under continuation the counter and histories describe just
// the latest lambda. The solution vector is not touched here and serves as the start of the
// iteration.
bool NonLinEqSolver::startIterations() {
  it = 0;
  eps = 1e20;
  eps_development.fill(none);
  resnorm_development.fill(none);
  return ok();
}

bool NonLinEqSolver::singleStep() {
  errorFP("NonLinEqSolver::singleStep", "Not impl. for current subclass.");
  return false;
}

// At the start of a step, eps and the histories still belong to the step before, so the state
// shows the previous error together with the new iteration number.
void NonLinEqSolver::fillCurrentState(NonLinEqMethod method) {
  state.method = method;
  state.iteration = it;
  state.eps = eps;
  // Entry i is log(eps_i) / log(eps_(i-1)): falling from 1e-2 to 1e-4 gives 2, the mark of
  // quadratic convergence. Entry 1 has no predecessor and is set to 0. Step it can use entries up
  // to it-1, since its own eps is not known yet.
  if (it > 1) {
    state.conv_rates.redim(it - 1);
    state.conv_rates(1) = 0.0;
    for (int i = 2; i <= it - 1; ++i)
      state.conv_rates(i) = std::log(eps_development(i)) / std::log(eps_development(i - 1));
  }
  // Only a default; NewtonRaphson replaces it after this call by the result of jacobianUpdate().
  state.update_jacobian = true;
  const bool continuation = prm->lambda.getNoMembers() >= 2 && current_lambda != none;
  state.lambda = continuation ? current_lambda : 1.0;
  state.lambda_index = lambda_index;
}

void NonLinEqSolver::getResidualNorm() {
  residual_norm = user_code->normOfResidual(L2);
}

void NonLinEqSolver::epsByCriterion(double x_norm, double dx_norm, const char* where) {
  switch (prm->nonlinit_stopping_criterion) {
  case 1:
    // For an iterate close to zero the relative change would blow up or divide by zero, so the
    // absolute change is used.
    eps = x_norm < 1e-12 ? dx_norm : dx_norm / x_norm;
    return;
  case 3:
    eps = dx_norm;
    return;
  case 2:
    if (!gotResidualNorm())
      fatalerrorFP(where, "stopping crit. 2 needs the residual norm, provide the\nnormOfResidual "
                          "function in the problem class!");
    eps = residual_norm;
    return;
  default:
    // Any other criterion number also takes the residual norm as eps, and is fatal only when the
    // user code computes none.
    if (!gotResidualNorm()) {
      std::unique_ptr<char[]> at(eform("%s::calcStoppingCriterionData", where));
      fatalerrorFP(at.get(), "stopping criterion %d is not impl.",
                   prm->nonlinit_stopping_criterion);
    }
    eps = residual_norm;
  }
}

// Needs eps and residual_norm of the current step, so it comes after both are set and before
// converged(), which reads the history.
void NonLinEqSolver::rememberConvData() {
  if (it < 1 || it > eps_development.size()) {
    // The histories have no room: the value is reported, not stored.
    errorFP("NonLinEqSolver:;rememberConvData",
            "Index in eps_development out of bounds - this is a bug!");
  } else {
    eps_development(it) = eps;
    resnorm_development(it) = residual_norm;
  }
  const int level = prm->convergence_reports;
  if ((level == 1 || level == 2) && isMaster()) {
    writeComment(s_o, *user_code, ": ");
    s_o << getInfo() << ": it=" << it << aform(" eps=%12.4e", eps);
    if (residual_norm != none)
      s_o << aform(" ||F||=%12.4e", residual_norm);
    s_o << "\n";
    s_o->flush();
  }
}

// True means stop, not solved: a small eps, a huge eps, too many steps and repeated growth all end
// the loop, and success() tells them apart.
bool NonLinEqSolver::converged() {
  // Counts the unbroken run of increases at the end of the history, starting afresh on each call:
  // eps values 1, 2, 3 give 2, and a following 2.5 gives 0. With a limit of 2, the third increase
  // in a row stops the iteration.
  eps_increases = 0;
  for (int i = 2; i <= it && i <= eps_development.size(); ++i)
    eps_increases = eps_development(i - 1) < eps_development(i) ? eps_increases + 1 : 0;
  if (eps < prm->max_nonlinit_eps)
    return true;
  if (eps > 1e30)
    return true;
  if (it > prm->max_nonlinear_iterations)
    return true;
  return eps_increases > prm->max_eps_increases;
}

// Relies on eps_increases as left by the last converged() call. An iteration that only meets the
// tolerance at step 31 of a limit of 30 has stopped but still counts as failed.
bool NonLinEqSolver::success() {
  const bool result = it <= prm->max_nonlinear_iterations && eps <= prm->max_nonlinit_eps &&
                      eps_increases <= prm->max_eps_increases;
  if (prm->convergence_reports == 2 && isMaster()) {
    Os file(aform(".%s.nonlinconv", casename.c_str()), APPEND);
    writeComment(file, *user_code, " ");
    file << " " << getInfo() << ": ";
    for (int i = 1; i <= it && i <= eps_development.size(); ++i)
      file << aform("%12.4e", eps_development(i));
    if (result)
      file << ", " << it << " iter";
    else
      file << " NOT CONVERGED";
    file << "\n";
  }
  return result;
}

bool NonLinEqSolver::continuationSolve() {
  const char* where = "NonLinEqSolver::continuationSolve";
  const SetOfNo_double& lambda = prm->lambda;
  const int n = lambda.getNoMembers();
  if (n < 1) {
    fatalerrorFP("NonLinEqSolver::contunuationSolve",
                 "The lambda set in params has no entries, not even 1.0. You cannot\ncall "
                 "continuationSolve without having given the lambda set on the menu.");
    return false;
  }
  bool ok = false;
  // Starts at 0, so a failure at the first prescribed value is halved towards 0.
  double reached = 0.0; // the last lambda whose solve converged
  for (int k = 1; k <= n; ++k) {
    lambda_index = k;
    // Counted over all attempts at one prescribed value, not reset when an intermediate solve
    // converges; six intermediate solves may run, and the need for a seventh gives up.
    int refinements = 0;
    while (true) {
      current_lambda = lambda(k);
      state.lambda = current_lambda;
      state.lambda_index = k;
      user_code->setContinuationParameter(current_lambda, k);
      ok = ordinarySolve();
      if (ok)
        break;
      // Halve the step from the last converged lambda until a solve converges, then take the
      // prescribed value again from that solution.
      while (!ok) {
        // With 0.5 converged and 1.0 failing, the tries are 0.75, then 0.625; if 0.625 converges
        // it becomes the new lower end and 1.0 is tried again. Should that fail too, the next try
        // is 0.8125.
        const double next = (current_lambda + reached) / 2;
        s_o << "DBP nonlinsol/NonLinEqSolver[262]: "
            << aform("divergence of nonlinear solver in continuation method, lambda=%g, I'll try "
                     "%g",
                     current_lambda, next)
            << "\n";
        s_o->flush();
        if (++refinements > max_refinements) {
          errorFP(where, "6 refinements of lambda, beyond the prescribed values.\nSerious "
                         "convergence problems, give a new set\nof continuation parameters "
                         "(lambda).");
          current_lambda = none;
          return false;
        }
        current_lambda = next;
        user_code->setContinuationParameter(current_lambda, k);
        ok = ordinarySolve();
      }
      reached = current_lambda;
    }
    reached = lambda(k);
  }
  // Ends continuation mode, so a later fillCurrentState() reports lambda 1.0 again.
  current_lambda = none;
  return ok;
}

void NonLinEqSolver::plotEps(CurvePlotFile& f) {
  CurvePlot plot(f);
  plot.initPair(String("Convergence of ") + getInfo(), "epsilon", "no of iterations",
                aform("no of it = %d", it), ASCII);
  // Bounded by the history size as well as the counter, because a step beyond the history is
  // counted but not stored.
  for (int i = 1; i <= it && i <= eps_development.size(); ++i)
    plot.addPair(i, eps_development(i));
  plot.finish();
}

void NonLinEqSolver::plotResidualNorm(CurvePlotFile& f) {
  CurvePlot plot(f);
  plot.initPair(String("Convergence of ") + getInfo(), "residual_norm", "no of iterations",
                aform("no of it = %d", it), ASCII);
  for (int i = 1; i <= it && i <= resnorm_development.size(); ++i)
    plot.addPair(i, resnorm_development(i));
  plot.finish();
}

void NonLinEqSolver::writeHeadings(StringList& list) const {
  list.append("NonLinEq scheme");
  list.append("NonLinEq eps");
  list.append("NonLinEq iter");
}

// The entries must keep the order and number of those in writeHeadings(), since the two lists are
// matched by position.
void NonLinEqSolver::writeResults(StringList& list) const {
  list.append(prm->nonlinear_iteration_method);
  list.append(aform("%g", eps));
  list.append(aform("%d (%d)", it, prm->max_nonlinear_iterations));
}

void NonLinEqSolver::writeExtendedResults(MultipleReporter& rep, VerbosityLevel,
                                          CurvePlotFile&) const {
  rep.beginList();
  rep.listEntry(aform("nonlinear equation solver : %s", prm->nonlinear_iteration_method.c_str()));
  // The residual norm is listed only if one was computed, and the relaxation parameter only if it
  // differs from 1.
  if (residual_norm != none)
    rep.listEntry(aform("norm of residual : %g", residual_norm));
  rep.listEntry(aform("eps : %g (max: %g)", eps, prm->max_nonlinit_eps));
  rep.listEntry(aform("no of iterations : %d (max: %d)", it, prm->max_nonlinear_iterations));
  rep.listEntry(aform("type of stopping criterion : %d", prm->nonlinit_stopping_criterion));
  if (prm->relaxation_prm != 1.0)
    rep.listEntry(String("nonlinear relaxation parameter : ") + aform("%g", prm->relaxation_prm));
  rep.endList();
}
