/*
 * Wraps an attached multilevel solver as a preconditioner: applying it lends the caller's two
 * vectors to the solver's last space, runs one solve and takes them back. The solver has to be
 * attached and initialized before that, and the three initialization paths share one flag that
 * records it. A small table maps the class name to a constructor line, and the parameter object
 * asks that table before the library's own.
 */
#include "multilevel/alg/PrecML.h"

#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "bt/Registry.h"
#include "multilevel/alg/MLSolver.h"

namespace {
// The preconditioners of the multilevel toolbox.
const PrecondRegistry& mlPrecondRegistry() {
  using R = PrecondRegistry;
  static const R table{R::lineWithoutEmpty<PrecML>("PrecML")};
  return table;
}
} // namespace

PrecML::PrecML(const Precond_prm& p) : Precond(p) {}

PrecML::~PrecML() = default;

void PrecML::init(PrecBasis&) {
  if (initialized)
    return;
  if (!mlsolver) {
    errorFP("PrecML:: init", "MLSolver is missing");
    return;
  }
  mlsolver->init();
  initialized = true;
}

// Unlike init(PrecBasis&), this ignores the flag, so a newly attached solver is initialized even
// when an earlier one already was.
void PrecML::init(MLSolver& m) {
  attach(m);
  mlsolver->init();
  initialized = true;
}

bool PrecML::autoInit() {
  if (!mlsolver) {
    errorFP("PrecML::autoInit", "No MLSolver attached, could not init PrecML");
    return false;
  }
  if (!initialized) {
    // Set before the solver's init() runs, so a nested call made from there would not start a
    // second initialization.
    initialized = true;
    mlsolver->init();
  }
  return false;
}

bool PrecML::ok() const {
  if (!mlsolver) {
    warningFP("PrecML:: ok", "MLSolver is missing");
    return false;
  }
  return mlsolver->ok();
}

bool PrecML::redim(const LinEqVector& x) {
  const qv::UntouchedArrays untouched;
  return Precond::redim(x);
}

void PrecML::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (mode != NOT_TRANSPOSED)
    errorFP("PrecML:: apply", "Cannot solve inner system for transposed matrix");
  if (!mlsolver) {
    errorFP("PrecML::apply", "MLSolver is not set");
    return;
  }
  // The solve starts by zeroing y: a right-hand side in the same vector is kept apart first.
  const LinEqVector* rhs = &x;
  // Compares addresses, so only the very same vector object counts as in place; other calls need
  // no copy.
  if (&x == &y) {
    // Allocated at the first application in place and reused by later ones.
    if (!scratch.ok())
      scratch.rebind(new LinEqVector());
    scratch->redim(x);
    *scratch = x;
    rhs = scratch.getPtr();
  }
  const int n = mlsolver->getNoOfSpaces();
  mlsolver->newLinRhs();
  mlsolver->attachLinRhs(*rhs, n, true);
  mlsolver->attachLinSol(y, n);
  if (mlsolver->ok())
    mlsolver->solve(ZERO_START);
  else
    errorFP("PrecML::apply", "MLSolver is not initialized");
  // The Krylov solver's vectors are not kept past the application.
  mlsolver->detachLinSys(n);
}

long long PrecML::getWork(PrecondWork kind) const {
  switch (kind) {
  case APPLY_PREC_WORK:
  case INIT_PREC_WORK:
    return mlsolver ? mlsolver->getWork(kind) : 0;
  case UPDATE_PREC_WORK:
    return 0;
  }
  warningFP("PrecML::getWork", "Unknown PrecondWork value, returning 0");
  return 0;
}

double PrecML::getStorage() const {
  // ok() is false for a missing solver too, so the pointer is followed only when it is set.
  if (ok())
    return mlsolver->getStorage();
  warningFP("PrecML::getStorage", "Inner solver is not ok, returning 0");
  return 0.0;
}

void PrecML::performance(PrecondStatistics& st) {
  if (!ok()) {
    warningFP("PrecML::performance", "This object is not ok, no statistics available");
    return;
  }
  Precond::performance(st);
  st.inner_steps_used = true;
  st.inner_steps = 1;
}

Precond2_prm::Precond2_prm() {
  const StringList added = mlPrecondRegistry().names();
  for (int i = 1; i <= added.size(); ++i)
    names.append(added(i));
}

Precond2_prm::~Precond2_prm() = default;

Precond* Precond2_prm::create() const {
  // A name of the multilevel preconditioners is made here, any other by the library's own table
  // (which reports a name neither has).
  if (const auto* l = mlPrecondRegistry().find(preconditioner.c_str()))
    return l->create(*this);
  return Precond_prm::create();
}
