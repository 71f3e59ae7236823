/*
 * Runs a multilevel solver as the step of an iterative linear solver and lets parameters create
 * that solver by class name. solve() places the system's b and x on the finest space, then repeats
 * multilevel solves until the stopping test or the iteration limit ends the loop. An object built
 * from parameters has no multilevel solver yet, so attach() must come before solve().
 */
#include "multilevel/alg/MLIter.h"

#include "bt/Errors.h"
#include "bt/Registry.h"
#include "multilevel/alg/MLSolver.h"

namespace {
// The linear solvers of the multilevel toolbox.
const LinEqSolverRegistry& mlLinEqSolverRegistry() {
  using R = LinEqSolverRegistry;
  static const R table{R::lineWithoutEmpty<MLIter>("MLIter")};
  return table;
}
} // namespace

MLIter::MLIter(const LinEqSolver_prm& p) : BasicItSolver(p) {}

MLIter::MLIter(MLSolver& m) {
  attach(m);
}

MLIter::~MLIter() = default;

bool MLIter::ok() const {
  if (!mlsolver) {
    warningFP("MLIter:: ok", "MLSolver is missing");
    return false;
  }
  if (!mlsolver->ok())
    return false;
  return BasicItSolver::ok();
}

void MLIter::performance(LinEqStatBlk& stat) {
  if (!ok()) {
    warningFP("MLIter::performance", "This object is not ok, no statistics available");
    return;
  }
  IterativeSolver::performance(stat);
}

bool MLIter::solve(LinEqSystem& sys) {
  if (!mlsolver) {
    errorFP("MLIter:: solve", "MLSolver is missing");
    return false;
  }
  mlsolver->init();
  redim(sys);
  init(NO_PREC);
  StartVectorMode start = solverPrm->startvector;
  const int n = mlsolver->getNoOfSpaces();
  // The right-hand side is marked valid because b already holds the data of this solve.
  mlsolver->attachLinRhs(sys.b(), n, true);
  mlsolver->attachLinSol(sys.x(), n);
  while (niterations < max_iterations && !satisfied()) {
    ++niterations;
    *prev_x = sys.x();
    mlsolver->solve(start);
    // Only the first step uses the configured start vector. Later steps must continue from x, or
    // each would throw away the progress of the one before.
    start = RE_START;
    updateCommBlk();
  }
  exit();
  return convflag;
}

LinEqSolver2_prm::LinEqSolver2_prm() {
  const StringList added = mlLinEqSolverRegistry().names();
  for (int i = 1; i <= added.size(); ++i)
    classNames.append(added(i));
}

LinEqSolver2_prm::~LinEqSolver2_prm() = default;

LinEqSolver* LinEqSolver2_prm::create() const {
  // A name of the multilevel solvers is made here, any other by the library's own table (which
  // reports a name neither has).
  if (const auto* l = mlLinEqSolverRegistry().find(solver_classname.c_str()))
    return l->create(*this);
  return LinEqSolver_prm::create();
}
