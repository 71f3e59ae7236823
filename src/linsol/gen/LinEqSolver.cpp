/*
 * Supplies the bookkeeping shared by linear solvers: statistics, the debug heading and the start
 * and end of a direct solve. A direct solver calls init, does its factorization and solution, then
 * calls exit, and performance afterwards reads the counters and clock values left behind. Work and
 * storage queries are passed on to the bound system.
 */
#include "linsol/gen/LinEqSolver.h"

#include "bt/Errors.h"
#include "bt/Format.h"

LinEqSolver::LinEqSolver() : solverPrm(LinEqSolver_prm::construct()) {}

LinEqSolver::LinEqSolver(const LinEqSolver_prm& prm) : solverPrm(prm) {}

LinEqSolver::~LinEqSolver() = default;

// The system fills its figures first, then the solver adds its own. CPU time is the difference of
// the last stop and start, so ask only after a finished solve.
void LinEqSolver::performance(LinEqStatBlk& stat) {
  if (!ok()) {
    warningFP("LinEqSolver::performance", "This object is not ok, no statistics available");
    return;
  }
  msys->performance(stat);
  stat.internal_work = workCount;
  stat.internal_storage = storageCount;
  stat.solver_stat.class_name = getInfo();
  stat.solver_stat.name = prm2name();
  stat.solver_stat.description = description();
  stat.solver_stat.cpu_time = cpuStop - cpuStart;
  stat.setSolver(this, this);
}

void printSolverHeading(const LinEqSolver& s, const Handle_LinEqSolver_prm& prm, Os& os,
                        int level) {
  os << aform("\n%%%% Contents of LinEqSolver %s %%%%\n\n", s.getInfo());
  if (level >= 2) {
    if (prm.ok())
      prm->print(os, s.prm2name().c_str());
    else
      os << "\n*** No block of solver parameters attached ***\n\n";
  }
  os->flush();
}

// ------------------------------------------------------------------ DirectSolver

void DirectSolver::init() {
  if (!ok())
    errorFP("DirectSolver::init", "Solver \"%s\" is not ok", getInfo());
  workCount = 0;
  storageCount = 0.0;
  startTime();
  // The clock is already running here, and exit stops it only after the system's exit, so the
  // system's setup and closing count as solve time.
  msys->init();
}

void DirectSolver::exit() {
  msys->exit();
  stopTime();
}

void DirectSolver::performance(LinEqStatBlk& stat) {
  LinEqSolver::performance(stat);
  // The base version returns nothing after its warning, so the state is tested again before the
  // parameters are read.
  if (!ok())
    return;
  stat.solver_stat.pivoting = solverPrm->pivot_tp;
  stat.termination = "Not available";
}

void DirectSolver::debugPrint(Os os, int level) const {
  printSolverHeading(*this, solverPrm, os, level);
}

// Preconditioner work is a valid question with the answer zero; only an unknown kind is warned
// about.
long long DirectSolver::systemWork(LinEqSysWork kind, const char* where) const {
  if (!ok()) {
    warningFP(where, "Solver is not ok, returning 0");
    return 0;
  }
  if (kind == TOTAL_WORK || kind == AXB_WORK)
    return msys->getWork(kind);
  if (kind == PREC_WORK)
    return 0;
  warningFP(where, "Unknown LinEqSysWork value, returning 0");
  return 0;
}

double DirectSolver::systemStorage(LinEqSysStorage kind, const char* where) const {
  if (!ok()) {
    warningFP(where, "Solver is not ok, returning 0");
    return 0.0;
  }
  if (kind == TOTAL_STORAGE || kind == AXB_STORAGE)
    return msys->getStorage(kind);
  if (kind == PREC_STORAGE)
    return 0.0;
  warningFP(where, "Unknown LinEqSysStorage value, returning 0");
  return 0.0;
}

bool LinEqSolver::canSolve(const String&) const {
  return true;
}
