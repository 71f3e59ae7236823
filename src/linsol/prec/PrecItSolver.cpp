/*
 * Applies a preconditioner by running a short inner solve on the basis matrix instead of using a
 * stored factor. The base init attaches that matrix to a fresh inner system, and the derived init
 * then creates the stationary solver, so ok() holds only after both steps. Each application copies
 * the input to scratch, solves into the private output vector and copies the result out. The work,
 * storage and statistics methods report on the same inner solver.
 */
#include "linsol/prec/PrecItSolver.h"

#include "bt/Errors.h"
#include "la/Matrix_prm.h"

PrecItSolver::PrecItSolver(const Precond_prm& p) : Precond(p), inner_steps(p.inner_steps) {
  // With the flag off, autoInit() is true only until the first init has set initialized; later
  // rebuilds need an explicit call.
  if (prm->auto_init) {
    // The inner system shares the basis matrix and follows its values without a rebuild.
    prm->auto_init = false;
    warningFP("PrecItSolver::PrecItSolver", "Automatic init turned off for inner solver");
  }
}

PrecItSolver::~PrecItSolver() = default;

void PrecItSolver::init(PrecBasis& basis) {
  if (!scratch.ok())
    errorFP("PrecItSolver::init", "call redim(x) for init of scratch area");
  // A new system is made at each init, so nothing attached for an earlier basis stays in use.
  innerSystem.rebind(new LinEqSystemStd(EXTERNAL_STORAGE));
  if (!basis.Apb.ok()) {
    errorFP("PrecItSolver::init", "Handle<%s> is empty", "LinEqMatrix");
  } else {
    innerSystem->attach(*basis.Apb);
  }
  Apb_is_A = basis.Apb_is_A;
  initialized = true;
}

// Asks a temporary solver, built from default parameters plus the class name, so the question can
// be answered before init has created the real one.
bool PrecItSolver::canWorkOn(const Matrix_prm_double& storage) const {
  Handle_LinEqSolver_prm sp(LinEqSolver_prm::construct());
  sp->solver_classname = innerMethod();
  const Handle_LinEqSolver inner(sp->create());
  return inner.ok() && inner->canSolve(storage.storage);
}

// The zero start makes the result depend on x alone and not on what an earlier application left in
// output.
void PrecItSolver::makeInnerSolver(const char* classname, double relaxation) {
  Handle_LinEqSolver_prm sp(LinEqSolver_prm::construct());
  sp->solver_classname = classname;
  sp->max_iterations = inner_steps;
  sp->relaxation = relaxation;
  sp->startvector = ZERO_START;
  sp->default_criterion = false;
  sp->estimate_eigvals = false;
  innerSolver.rebind(sp->create());
}

// The base init does not touch innerSolver, so each derived class creates it here. For M with rows
// (2, 1) and (1, 2) and x = (2, 2), one unrelaxed Jacobi sweep gives (1, 1) and a second gives
// (0.5, 0.5).
void PrecJacobiIter::init(PrecBasis& basis) {
  PrecItSolver::init(basis);
  makeInnerSolver(innerMethod(), 1.0);
}

void PrecSORIter::init(PrecBasis& basis) {
  PrecItSolver::init(basis);
  makeInnerSolver(innerMethod(), relaxation);
}

void PrecSSORIter::init(PrecBasis& basis) {
  PrecItSolver::init(basis);
  makeInnerSolver(innerMethod(), relaxation);
}

void PrecItSolver::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (mode != NOT_TRANSPOSED)
    errorFP("PrecItSolver:: apply", "Can solve inner system for transposed matrix");
  if (!scratch.ok())
    redim(x);
  *scratch = x; // a copy first, so x and y may be one vector
  // On this path the caller's y keeps its old values.
  if (!innerSolver.ok() || !innerSystem.ok()) {
    errorFP("PrecItSolver::apply", "Inner solver is not initialized");
    return;
  }
  // The inner system works on the preconditioner's own vectors (it keeps no reference to the
  // caller's y after the application).
  if (!output.ok())
    output.rebind(new LinEqVector());
  output->redim(x);
  innerSystem->attach(*output, *scratch);
  innerSolver->solve(*innerSystem);
  y = *output;
}

long long PrecItSolver::getWork(PrecondWork kind) const {
  if (!innerSolver.ok()) {
    warningFP("PrecItSolver::getWork", "Inner solver is not ok, returning 0");
    return 0;
  }
  // Initialization is charged nothing because it only attaches a matrix and creates a solver; the
  // cost falls on each application, which is one whole inner solve.
  switch (kind) {
  case APPLY_PREC_WORK:
    return innerSolver->getWork(TOTAL_WORK);
  case INIT_PREC_WORK:
  case UPDATE_PREC_WORK:
    return 0;
  }
  warningFP("PrecItSolver::getWork", "Unknown PrecondWork value, returning 0");
  return 0;
}

double PrecItSolver::getStorage() const {
  if (!innerSolver.ok()) {
    warningFP("PrecItSolver::getStorage", "Inner solver is not ok, returning 0");
    return 0.0;
  }
  // If the solver reports 1000, the matrix takes 700 and the two vectors 50 each, the result is
  // 400 when the basis is the outer matrix and 1100 otherwise.
  double s = innerSolver->getStorage(TOTAL_STORAGE);
  if (Apb_is_A && innerSystem.ok())
    s -= innerSystem->A().getStorage(); // the outer system's matrix, counted there
  if (scratch.ok())
    s += scratch->getStorage();
  if (output.ok())
    s += output->getStorage();
  return s;
}

void PrecItSolver::performance(PrecondStatistics& st) {
  if (!ok()) {
    warningFP("PrecItSolver::performance", "This object is not ok, no statistics available");
    return;
  }
  Precond::performance(st);
  st.inner_steps_used = true;
  st.inner_steps = inner_steps;
}

void PrecItSolver::relaxationStatistics(PrecondStatistics& st, const char* where,
                                        double relaxation) {
  if (!ok()) {
    warningFP(where, "This object is not ok, no statistics available");
    return;
  }
  // The class qualifier is needed: a plain performance(st) would dispatch to the derived override,
  // which calls this method again without end.
  PrecItSolver::performance(st);
  st.relaxation_used = true;
  st.relaxation = relaxation;
}

void PrecSORIter::performance(PrecondStatistics& st) {
  relaxationStatistics(st, "PrecSORIter::performance", relaxation);
}

void PrecSSORIter::performance(PrecondStatistics& st) {
  relaxationStatistics(st, "PrecSSORIter::performance", relaxation);
}

void PrecItSolver::get(LinEqMatrix& M, String& name) const {
  // The name is set before the check, so the caller receives it even when there is no matrix to
  // give.
  name = prm->preconditioner;
  if (!innerSystem.ok()) {
    warningFP("PrecItSolver::get", "Sorry, the %s inner system is not initialized yet",
              name.c_str());
    return;
  }
  M = innerSystem->A();
}
