/*
 * Runs the common part of an iterative solve for two families, one that keeps a previous iterate
 * and one that keeps residual vectors. A solve goes through redim(), init(), a loop of tests and
 * steps, and exit(). Within init() the start vector comes first, then in the Krylov family the
 * residuals, then the communication block, and last the estimator and the monitors connected to
 * it. firstInit is true until the first init() ends and closes the stopping test to later changes.
 * Solver and block share vectors through handles, so after rebinding a vector the block has to be
 * filled again.
 */
#include "linsol/gen/IterativeSolver.h"

#include <optional>

#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/OpSysUtil.h"
#include "linsol/gen/ConvMonitor_prm.h"

IterativeSolver::IterativeSolver(const LinEqSolver_prm& prm)
    : LinEqSolver(prm), max_iterations(prm.max_iterations) {}

IterativeSolver::~IterativeSolver() = default;

// ------------------------------------------------------------------ stopping tests

void IterativeSolver::attach(ConvMonitorList_prm& p) {
  // Monitors are accepted only before the first init() has ended; a later call is silently
  // ignored, here and in the two overloads below.
  if (firstInit)
    convMonitors.rebind(new ConvMonitorList(p));
}

void IterativeSolver::attach(ConvMonitorList& l) {
  if (firstInit)
    convMonitors.rebind(l);
}

void IterativeSolver::attach(ConvMonitor& m) {
  if (!firstInit)
    return;
  if (!convMonitors.ok())
    convMonitors.rebind(new ConvMonitorList());
  convMonitors->attach(m);
}

int IterativeSolver::getConvMonitors(Handle_ConvMonitorList& h) {
  if (!convMonitors.ok()) {
    h.detach();
    return 0;
  }
  h = convMonitors;
  return convMonitors->getNoEntries();
}

bool IterativeSolver::canMonitor(const ConvMonitorList_prm& p) const {
  bool can = true;
  for (int i = 1; i <= p.getNoEntries(); ++i) {
    Handle_ConvMonitor m(p(i).create());
    // The call stands to the left of can, so each monitor is asked even after one has refused;
    // with the operands swapped, && would skip the rest.
    can = m->canConnect(publishesResiduals()) && can;
  }
  return can;
}

void IterativeSolver::initDefaultCriterion() {
  if (!firstInit)
    return;
  Handle_ConvMonitor_prm p(ConvMonitor_prm::construct());
  // Put at the front, it becomes the first criterion, so its own relation is not used and the next
  // criterion's relation decides how the two combine.
  p->append = false;
  attach(*p->create());
}

void BasicItSolver::initDefaultCriterion() {
  if (!firstInit)
    return;
  Handle_ConvMonitor_prm p(ConvMonitor_prm::construct());
  p->append = false;
  p->monitor_tp = "CMAbsTrueResidual";
  attach(*p->create());
}

void IterativeSolver::plotMonitorData(CurvePlotFile& f, const String& name, bool logscale, bool ps,
                                      const char* psname) {
  if (!convMonitors.ok()) {
    warningFP("IterativeSolver::plotMonitorData",
              "Can not make plot, no active convergence monitors");
    return;
  }
  convMonitors->plotMonitorData(f, name, logscale);
  // psname is handed on as the directory of the PostScript files, and null leaves the directory
  // out.
  if (ps)
    convMonitors->generatePostScriptPlot(f, psname);
}

// ------------------------------------------------------------------ life cycle

void IterativeSolver::initGuess() {
  LinEqVector& x = msys->x();
  // Needs an initialised system, since RHS_START applies the left preconditioner to b. USER_START
  // and an unknown mode leave x as the caller filled it.
  switch (solverPrm->startvector) {
  case USER_START:
    break;
  case RANDOM_START:
    x.randomize(-1.0, 1.0);
    break;
  case ZERO_START:
    x = 0.0;
    break;
  case RHS_START:
    msys->applyLeftPrec(msys->b(), x, NOT_TRANSPOSED);
    break;
  default:
    warningFP("IterativeSolver::initGuess", "Unknown StartVectorMode value, using input vector");
  }
}

void IterativeSolver::makeWork(LinEqSystem& sys) {
  // The preconditioners first: a solver sizes its vectors by the sides they are on.
  sys.init();
  redim(sys);
  makeMonitorWork();
}

void IterativeSolver::makeMonitorWork() {
  if (convMonitors.ok())
    convMonitors->makeWork(*msys);
}

void IterativeSolver::exit() {
  msys->exit();
  // The clock stops before the windows open, so showing them is not counted as solve time.
  stopTime();
  if (convMonitors.ok())
    convMonitors->popUpMonitorData();
}

void IterativeSolver::endOnBreakdown(bool residual_is_zero) {
  convflag = residual_is_zero;
}

// The block is needed only for monitors and the estimator. False tells the initCommBlk() methods
// to stop, because commBlk is then empty. A block from an earlier solve is kept, reset and
// attached to the current system.
bool IterativeSolver::initCommBlkBase() {
  if (!solverPrm->estimate_eigvals && !convMonitors.ok()) {
    commBlk.detach();
    return false;
  }
  if (!commBlk.ok()) {
    Handle_LinEqCommBlk_prm p(LinEqCommBlk_prm::construct());
    p->classname = commBlkName;
    p->solverId = getInfo();
    commBlk.rebind(p->create());
  }
  commBlk->reset();
  commBlk->attach(*msys);
  return true;
}

// Runs after initCommBlk(), because the estimator connects to the block made there. An estimator
// from an earlier solve is kept and only connected again.
void IterativeSolver::initEigEst() {
  if (!solverPrm->estimate_eigvals) {
    eigEst.detach();
    return;
  }
  if (!eigEst.ok()) {
    Handle_EigenEstimator_prm p(EigenEstimator_prm::construct());
    if (!p->knows(eigEstName)) {
      // Only some methods have an estimator; the others solve without one.
      warningFP("IterativeSolver::initEigEst",
                "No eigenvalue estimator exists for %s, solving without estimation", getInfo());
      return;
    }
    p->classname = eigEstName;
    p->creator = getInfo();
    eigEst.rebind(p->create());
  }
  if (!commBlk.ok()) {
    errorFP("IterativeSolver::initEigEst", "can not find communication, init failed");
    return;
  }
  eigEst->init(commBlk);
}

void IterativeSolver::updateCommBlk() {
  msys->receive();
  if (eigEst.ok())
    eigEst->receive();
}

// ------------------------------------------------------------------ figures

long long IterativeSolver::getWork(LinEqSysWork kind) const {
  // The total adds the system's work, the solver's own count and the monitors: 1000, 50 and 20
  // give 1070, while ADM_WORK gives just the 20.
  const long long list = convMonitors.ok() ? convMonitors->getWork() : 0;
  switch (kind) {
  case TOTAL_WORK:
    return msys->getWork(TOTAL_WORK) + workCount + list;
  case AXB_WORK:
  case PREC_WORK:
    return msys->getWork(kind);
  case ADM_WORK:
    return list;
  }
  warningFP("IterativeSolver::getWork", "Unknown LinEqSysWork value, returning 0");
  return 0;
}

double IterativeSolver::getStorage(LinEqSysStorage kind) const {
  const double list = convMonitors.ok() ? convMonitors->getStorage() : 0.0;
  switch (kind) {
  case TOTAL_STORAGE:
    return msys->getStorage(TOTAL_STORAGE) + storageCount + list;
  case AXB_STORAGE:
  case PREC_STORAGE:
    return msys->getStorage(kind);
  case ADM_STORAGE:
    return list;
  }
  warningFP("IterativeSolver::getStorage", "Unknown LinEqSysStorage value, returning 0");
  return 0.0;
}

void IterativeSolver::performance(LinEqStatBlk& stat) {
  if (!ok()) {
    warningFP("IterativeSolver::performance", "This object is not ok, no statistics available");
    return;
  }
  LinEqSolver::performance(stat);
  SolverStatistics& s = stat.solver_stat;
  s.start_mode = solverPrm->startvector;
  s.converged = convflag;
  s.restarted = solverPrm->restart;
  s.iteration_limit = max_iterations;
  s.iterations = niterations;
  s.restarts = restartCount;
  stat.termination = convflag ? "Convergence reached within the maximum number of iterations"
                              : "Convergence NOT reached within the maximum number of iterations";
  if (convMonitors.ok())
    convMonitors->performance(stat);
}

void IterativeSolver::debugPrint(Os os, int level) const {
  printSolverHeading(*this, solverPrm, os, level);
  if (level >= 2) {
    if (convMonitors.ok())
      convMonitors->debugPrint(os);
    else
      os << "\n*** No monitors attached ***\n";
    if (eigEst.ok())
      eigEst->debugPrint(os);
    else
      os << "\n*** No eigensolvers attached ***\n";
    if (commBlk.ok())
      commBlk->debugPrint(os);
    else
      os << "\n*** No communication block attached ***\n";
  }
  if (level >= 3) {
    os << "\n";
    os << "convflag       : " << bool2text(convflag, 0) << "\n";
    os << "max_iterations : " << max_iterations << "\n";
    os << "niterations    : " << niterations << "\n";
    os << "restartCount   : " << restartCount << "\n";
    os << "prev_x.ok()    : " << bool2text(prev_x.ok(), 0) << "\n";
  }
  os->flush();
}

// ------------------------------------------------------------------ BasicItSolver

bool BasicItSolver::keepsPreviousIterate() const {
  // Monitors and the estimator can reach prev_x through the block, so their presence is enough to
  // keep it, even if the method itself does not read it.
  return readsPreviousIterate() || solverPrm->estimate_eigvals || convMonitors.ok();
}

void BasicItSolver::redim(LinEqSystem& sys) {
  msys.rebind(sys);
  if (!prev_x.ok())
    prev_x.rebind(new LinEqVector());
  // Made also when not kept (its owner's figures count it), written only when kept.
  std::optional<qv::UntouchedArrays> untouched;
  // The object lives until the end of redim() and so covers the resize below; declared inside the
  // if, it would be gone before that.
  if (!keepsPreviousIterate())
    untouched.emplace();
  prev_x->redim(sys.x());
}

void BasicItSolver::init(LinEqPrecMode) {
  if (!ok())
    errorFP("BasicItSolver::init", "Solver \"%s\" is not ok", getInfo());
  convflag = false;
  niterations = restartCount = 0;
  workCount = 0;
  max_iterations = solverPrm->max_iterations;
  storageCount = prev_x.ok() ? prev_x->getStorage() : 0.0;
  // Has to run while firstInit is still true, and before initCommBlk(), which makes a block only
  // when there are monitors or eigenvalues are wanted.
  if (solverPrm->default_criterion)
    initDefaultCriterion();
  startTime();
  msys->init();
  initGuess();
  initCommBlk();
  initEigEst();
  // Copied after initGuess(), so the previous iterate begins equal to the start vector.
  if (keepsPreviousIterate())
    *prev_x = msys->x();
  if (convMonitors.ok())
    convMonitors->init(commBlk);
  firstInit = false;
}

void BasicItSolver::initCommBlk() {
  if (!initCommBlkBase())
    return;
  LinEqCommBlk& b = *commBlk;
  b.prev_x = prev_x;
  b.has_prev_x = prev_x.ok();
  msys->connect(commBlk);
}

bool BasicItSolver::solve(LinEqSystem& sys) {
  redim(sys);
  init(NO_PREC);
  errorFP("BasicItSolver::solve", "Base class, no solve implemented!");
  while (niterations < max_iterations && !satisfied())
    ++niterations;
  exit();
  workCount = 5LL * niterations;
  return convflag;
}

// ------------------------------------------------------------------ KrylovItSolver

void KrylovItSolver::redim(LinEqSystem& sys) {
  msys.rebind(sys);
  if (!r.ok())
    r.rebind(new LinEqVector());
  r->redim(sys.x());
}

// Returns how many search vectors to use, at most one per unknown, or -1 when they would not fit
// into memory. The caller has to test for -1 before sizing anything with the result.
int KrylovItSolver::searchVectorsFor(LinEqSystem& sys, int asked, int vectors, int squares,
                                     const char* where) const {
  const int n = sys.x().getNoEntries();
  const long long k = asked < n ? asked : n;
  // Computed in double, so large sizes do not overflow an int. For n = 1000000, k = 50, vectors =
  // 2 and squares = 1 it is 51 * 8 * (2000000 + 50) = 816020400 bytes, about 0.816 GB. A memory
  // figure of 0 or less switches the check off.
  const double bytes = double(k + 1) * sizeof(double) * (double(vectors) * n + double(squares) * k);
  const double memory = OpSysUtil::physicalMemory();
  if (memory > 0 && bytes > memory) {
    errorFP(where,
            "%lld search vectors of %d entries need %.3g GB, more than the %.3g GB of this "
            "machine; the system is not solved",
            k, n, bytes / 1e9, memory / 1e9);
    return -1;
  }
  return static_cast<int>(k);
}

// Records which extra residual is wanted. shapeResiduals() looks at the flags, so a request made
// after it has run takes effect only at its next run.
void KrylovItSolver::prepare(Residual_type t) {
  switch (t) {
  case ORIGINAL_RES:
    return;
  case LEFTPREC_RES:
    use_svector = true;
    return;
  case PSEUDO_RES:
    use_zvector = true;
    return;
  }
  errorFP("KrylovItSolver::prepare", "Residual type %s is unknown", getEnumValue(t).c_str());
}

void KrylovItSolver::grabResidualVector(Residual_type t, Handle_LinEqVector& h) {
  if (t != ORIGINAL_RES && t != LEFTPREC_RES && t != PSEUDO_RES) {
    errorFP("KrylovItSolver::grabResidualVector", "Residual type %s is unknown",
            getEnumValue(t).c_str());
    return;
  }
  if (!r.ok())
    errorFP(" KrylovItSolver::grabResidualVector", "can not grab residual, r is empty");
  // s and z can share the vector of r or still be empty, depending on the preconditioning and on
  // what prepare() was asked for.
  h = t == ORIGINAL_RES ? r : t == LEFTPREC_RES ? s : z;
}

void KrylovItSolver::init(LinEqPrecMode mode) {
  if (!ok())
    errorFP("KrylovItSolver::init", "Solver \"%s\" is not ok", getInfo());
  convflag = false;
  niterations = restartCount = 0;
  workCount = 0;
  storageCount = r.ok() ? r->getStorage() : 0.0;
  if (solverPrm->default_criterion)
    initDefaultCriterion();
  startTime();
  msys->init();
  if (!msys->compatible(mode))
    fatalerrorFP("KrylovItSolver::init", "Incompatible pair of LinEqSystem and LinEqSolver");
  initGuess();
  if (prev_x.ok())
    *prev_x = msys->x();
  initResiduals();
  // Comes after initResiduals(), which can rebind s and z; a block filled earlier would hold the
  // old handles.
  initCommBlk();
  initEigEst();
  if (convMonitors.ok())
    convMonitors->init(commBlk);
  firstInit = false;
}

namespace {
// v made (when empty) and shaped like r.
void shapeLike(Handle_LinEqVector& v, const Handle_LinEqVector& r) {
  // A handle that still shares r from an earlier solve gets a vector of its own, or writing to v
  // would overwrite r.
  if (!v.ok() || v == r)
    v.rebind(new LinEqVector());
  v->redim(*r);
}
} // namespace

// Decides which residuals need a vector of their own: r is the original one, s has the left
// preconditioner applied and z the whole one. Where a side has no preconditioner, handles share a
// vector, which saves memory and work. Runs in makeWork() and again in initResiduals(), where
// vectors already made are reused.
void KrylovItSolver::shapeResiduals() {
  switch (msys->precMode()) {
  case NO_PREC:
    s = r;
    z = r;
    break;
  case LEFT_PREC:
    // With nothing on the right, s and z are equal, so a request for either makes one vector for
    // both.
    if (use_svector || use_zvector) {
      shapeLike(s, r);
      z = s;
    }
    break;
  case RIGHT_PREC:
    s = r;
    if (use_zvector)
      shapeLike(z, r);
    break;
  case SPLIT_PREC:
  case ANY_PREC:
    if (use_svector)
      shapeLike(s, r);
    if (use_zvector) {
      // A z that shared s in a left-preconditioned solve must be separated too, since
      // initResiduals() reads s while it writes z.
      if (!z.ok() || z == r || z == s)
        z.rebind(new LinEqVector());
      z->redim(*r);
    }
    break;
  default:
    break;
  }
}

void KrylovItSolver::makeWork(LinEqSystem& sys) {
  sys.init();
  redim(sys);
  shapeResiduals();
  makeMonitorWork();
}

void KrylovItSolver::initResiduals() {
  const char* where = "KrylovItSolver::initResiduals";
  msys->residual(*r, ORIGINAL_RES);
  const LinEqPrecMode mode = msys->precMode();
  if (mode == UNKNOWN_PREC)
    errorFP(where, "Can not init residuals before msys is initialized");
  shapeResiduals();
  switch (mode) {
  case LEFT_PREC:
    if (use_svector || use_zvector) {
      msys->applyLeftPrec(*r, *s, NOT_TRANSPOSED);
      // Only separate vectors are added; one shared with r is already in the count.
      storageCount += s->getStorage();
    }
    break;
  case RIGHT_PREC:
    if (use_zvector) {
      msys->applyRightPrec(*r, *z, NOT_TRANSPOSED);
      storageCount += z->getStorage();
    }
    break;
  case SPLIT_PREC:
  case ANY_PREC:
    if (use_svector) {
      msys->applyLeftPrec(*r, *s, NOT_TRANSPOSED);
      storageCount += s->getStorage();
    }
    if (use_zvector) {
      // A separate s already holds the left part, so only the right one remains to be applied;
      // otherwise z is made from r with the whole preconditioner.
      if (s.ok() && s != r)
        msys->applyRightPrec(*s, *z, NOT_TRANSPOSED);
      else
        msys->applyPrec(*r, *z, NOT_TRANSPOSED);
      storageCount += z->getStorage();
    }
    break;
  default:
    break;
  }
  if (prev_r.ok())
    *prev_r = *r;
  if (prev_s.ok()) {
    if (s.ok())
      *prev_s = *s;
    else
      errorFP(where, "can not have prev_s without s");
  }
  if (prev_z.ok()) {
    if (z.ok())
      *prev_z = *z;
    else
      errorFP(where, "can not have prev_z without z");
  }
}

// Computes r anew from the current x and refreshes only vectors that are not shared. With left
// preconditioning z is s, and one application serves both; with right preconditioning s is r, and
// z comes from the whole preconditioner.
void KrylovItSolver::restart() {
  ++restartCount;
  msys->residual(*r, ORIGINAL_RES);
  if (s.ok() && s != r) {
    msys->applyLeftPrec(*r, *s, NOT_TRANSPOSED);
    if (z.ok() && z != s && z != r)
      msys->applyRightPrec(*s, *z, NOT_TRANSPOSED);
  } else if (z.ok() && z != r) {
    msys->applyPrec(*r, *z, NOT_TRANSPOSED);
  }
}

void KrylovItSolver::initCommBlk() {
  if (!initCommBlkBase())
    return;
  LinEqCommBlk& b = *commBlk;
  b.r = r;
  b.s = s;
  b.z = z;
  // The flags mirror the handles: without preconditioning has_s and has_z are true, though both
  // handles share r.
  b.has_r = r.ok();
  b.has_s = s.ok();
  b.has_z = z.ok();
  b.prev_x = prev_x;
  b.prev_r = prev_r;
  b.prev_s = prev_s;
  b.prev_z = prev_z;
  b.has_prev_x = prev_x.ok();
  b.has_prev_r = prev_r.ok();
  b.has_prev_s = prev_s.ok();
  b.has_prev_z = prev_z.ok();
  msys->connect(commBlk);
}

bool KrylovItSolver::solve(LinEqSystem& sys) {
  redim(sys);
  init(LEFT_PREC);
  errorFP("KrylovItSolver::solve", "Base class, no solve implemented!");
  while (niterations < max_iterations && !satisfied())
    ++niterations;
  exit();
  workCount = 5LL * niterations;
  return convflag;
}

void KrylovItSolver::debugPrint(Os os, int level) const {
  IterativeSolver::debugPrint(os, level);
  if (level >= 3) {
    os << "r.ok()      : " << bool2text(r.ok(), 0) << "\n";
    os << "s.ok()      : " << bool2text(s.ok(), 0) << "\n";
    os << "z.ok()      : " << bool2text(z.ok(), 0) << "\n";
    os << "use_svector : " << bool2text(use_svector, 0) << "\n";
    os << "use_zvector : " << bool2text(use_zvector, 0) << "\n";
    os << "prev_r.ok() : " << bool2text(prev_r.ok(), 0) << "\n";
    os << "prev_s.ok() : " << bool2text(prev_s.ok(), 0) << "\n";
    os << "prev_z.ok() : " << bool2text(prev_z.ok(), 0) << "\n";
    os->flush();
  }
}
