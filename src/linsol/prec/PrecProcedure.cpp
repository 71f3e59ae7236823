/*
 * Supports preconditioners that are carried out by a user's action object instead of a matrix. The
 * base manages two work vectors, shaped by redim before init, and the derived class passes copies
 * of the caller's vectors through the action.
 */
#include "linsol/prec/PrecProcedure.h"

#include "bt/Errors.h"

bool PrecProcedure::redim(const LinEqVector& x) {
  if (!scratch.ok())
    scratch.rebind(new LinEqVector());
  if (!out.ok())
    out.rebind(new LinEqVector());
  if (!scratch->redim(x))
    return false;
  return out->redim(x);
}

void PrecProcedure::init(PrecBasis& basis) {
  if (!scratch.ok() || !out.ok())
    errorFP("PrecProcedure::init", "call redim(x) for init of scratch area");
  Apb_is_A = basis.Apb_is_A;
  initialized = true;
}

void PrecProcedure::apply(const LinEqVector&, LinEqVector&, TransposeMode) {
  errorFP("PrecProcedure::apply", "Can not apply, this is a nonactive base class");
}

double PrecProcedure::getStorage() const {
  if (!action.ok()) {
    warningFP("PrecProcedure::getStorage", "Storage unknown, returning 0");
    return 0.0;
  }
  return action->getStorage();
}

// The action is taken over once, at construction; a later one has to come through attach().
PrecUserDefProc::PrecUserDefProc(const Precond_prm& p) : PrecProcedure(p) {
  if (p.prec_action.ok())
    action = p.prec_action;
}

void PrecUserDefProc::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!action.ok()) {
    errorFP("PrecUserDefProc::apply", "No PrecAction attached, the identity is applied");
    if (&x != &y)
      y = x;
    return;
  }
  if (!scratch.ok() || !out.ok())
    redim(x);
  *scratch = x;
  *out = y;
  // The action gets non-const vectors, so it works on the copies: it may overwrite its first
  // argument without changing x, and its second argument starts with the caller's y.
  action->genAction(*scratch, *out, mode);
  y = *out;
}

long long PrecUserDefProc::getWork(PrecondWork kind) const {
  if (kind != APPLY_PREC_WORK && kind != INIT_PREC_WORK && kind != UPDATE_PREC_WORK) {
    warningFP("PrecUserDefProc::getWork", "Unknown PrecondWork value, returning 0");
    return 0;
  }
  // A valid kind without an action still gives 0, with its own warning.
  if (!action.ok()) {
    warningFP("PrecUserDefProc::getWork", "User defined action, work unknown -  returning 0");
    return 0;
  }
  return action->getWork(kind);
}
