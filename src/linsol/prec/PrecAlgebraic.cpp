#include "linsol/prec/PrecAlgebraic.h"

#include "bt/Errors.h"
#include "bt/Format.h"

PrecAlgebraic::~PrecAlgebraic() = default;

void PrecAlgebraic::allocate(const LinEqMatrix& A) {
  if (!C.ok())
    C.rebind(new LinEqMatrix());
  C->redim(A);
}

void PrecAlgebraic::init(PrecBasis& basis) {
  if (!scratch.ok())
    errorFP("PrecAlgebraic::init", "call redim(x) for init of scratch area");
  C = basis.Apb;
  Apb_is_A = basis.Apb_is_A;
  initialized = true;
}

bool PrecAlgebraic::prepare(const LinEqVector& x, const char* where, const char* text) {
  if (!C.ok()) {
    fatalerrorFP(where, "%s", text);
    return false;
  }
  if (!scratch.ok()) {
    scratch.rebind(new LinEqVector());
    scratch->redim(x);
  }
  *scratch = x;
  return true;
}

void PrecAlgebraic::apply(const LinEqVector& x, LinEqVector& y, TransposeMode) {
  errorFP("PrecAlebraic::apply", "Can not apply, this is a nonactive base class");
  if (&x != &y && y.ok())
    y = x;
}

long long PrecAlgebraic::matrixWork(PrecondWork kind, MatrixWork apply_kind, int init_kind) const {
  const String where = aform("%s::getWork", getInfo());
  if (!C.ok()) {
    warningFP(where.c_str(), "Preconditioner is not ok, returning 0");
    return 0;
  }
  switch (kind) {
  case APPLY_PREC_WORK:
    return C->getWork(apply_kind);
  case INIT_PREC_WORK:
    return init_kind ? C->getWork(MatrixWork(init_kind)) : 0;
  case UPDATE_PREC_WORK:
    return 0;
  }
  warningFP(where.c_str(), "Unknown PrecondWork value, returning 0");
  return 0;
}

double PrecAlgebraic::getStorage() const {
  if (!C.ok()) {
    warningFP("PrecAlgebraic::getStorage", "Preconditioner is not ok, returning 0");
    return 0.0;
  }
  return (Apb_is_A ? 0.0 : C->getStorage()) + (scratch.ok() ? scratch->getStorage() : 0.0);
}

void PrecAlgebraic::get(LinEqMatrix& M, String& name) const {
  name = prm->preconditioner;
  if (!C.ok()) {
    warningFP("PrecAlgebraic::get", "Sorry, the %s matrix is not initialized yet", getInfo());
    return;
  }
  M = *C;
}

// ------------------------------------------------------------------ splittings

void PrecJacobi::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!prepare(x, "PrecJacobi::apply", "C is not initialized, change PrecBasis"))
    return;
  C->Jacobisolve(y, *scratch, mode);
  if (!C->single()) // the kernel refused the block matrix: act as the identity
    y = *scratch;
}

PrecSOR::PrecSOR(const Precond_prm& p, const char* where) : PrecAlgebraic(p), omega(p.prec_SSOR) {
  if (omega <= 0.0 || omega >= 2.0)
    errorFP(where, "Current value of omega (%e) is outside range (0,2)", omega);
}

void PrecSOR::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!prepare(x, "PrecSOR::apply", "C is not initialized, change PrecBasis"))
    return;
  C->SORsolve(y, *scratch, omega, mode);
  if (!C->single()) // the kernel refused the block matrix: act as the identity
    y = *scratch;
}

void PrecSOR::performance(PrecondStatistics& st) {
  if (!ok()) {
    warningFP(aform("%s::performance", getInfo()).c_str(),
              "This Precond object is not ok, no statistics available");
    return;
  }
  Precond::performance(st);
  st.relaxation_used = true;
  st.relaxation = omega;
}

void PrecSSOR::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!prepare(x, "PrecSSOR::apply", "C is not initialized, change PrecBasis"))
    return;
  C->SSORsolve(y, *scratch, omega, mode);
  if (!C->single()) // the kernel refused the block matrix: act as the identity
    y = *scratch;
}

// ------------------------------------------------------------------ RILU

PrecRILU::PrecRILU(const Precond_prm& p) : PrecAlgebraic(p) {
  strategy.fact_tp = RILU_FACT;
  strategy.reord_tp = NO_REORD;
  strategy.pivot_tp = NO_PIVOT;
  strategy.fillin_level = p.fillin_level;
  strategy.relax_RILU = p.prec_RILU;
}

void PrecRILU::init(PrecBasis& basis) {
  if (!scratch.ok())
    errorFP("PrecRILU::init", "call redim(x) for init of scratch area");
  allocate(*basis.Apb);
  *C = *basis.Apb;
  Apb_is_A = basis.Apb_is_A;
  initialized = true;
  C->resetFact();
  C->factorize(strategy);
}

void PrecRILU::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!prepare(x, "PrecRILU::apply", "C is not initialized, call init"))
    return;
  if (mode != NOT_TRANSPOSED)
    errorFP("PrecondRILU::apply", "transposed version is not ready!");
  C->forwBack(*scratch, y);
}

double PrecRILU::getStorage() const {
  if (!C.ok()) {
    warningFP("PrecRILU::getStorage", "Preconditioner is not ok, returning 0");
    return 0.0;
  }
  return C->getStorage();
}

void PrecRILU::performance(PrecondStatistics& st) {
  if (!ok()) {
    warningFP("PrecRILU::performance", "This Precond object is not ok, no statistics available");
    return;
  }
  Precond::performance(st);
  st.fill_in_used = true;
  st.fill_in_level = prm->fillin_level;
  st.relaxation_used = true;
  st.relaxation = prm->prec_RILU;
}

// ------------------------------------------------------------------ user-defined forms

void PrecUserDefLU::init(PrecBasis& basis) {
  if (!scratch.ok())
    errorFP("PrecUserDefLU::init", "call redim(x) for init of scratch area");
  C = basis.Apb;
  Apb_is_A = basis.Apb_is_A;
  initialized = true;
}

void PrecUserDefLU::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!prepare(x, "PrecUserDefLU::apply", "C is not initialized, call init using C as PrecBasis"))
    return;
  if (mode != NOT_TRANSPOSED)
    errorFP("PrecUserDefLU::apply", "transposed version is not ready!");
  C->forwBack(*scratch, y);
}

void PrecUserDefInv::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!prepare(x, "PrecUserDefInv::apply", "C is not initialized, call init using C as PrecBasis"))
    return;
  C->prod(*scratch, y, mode, false);
}

PrecUserDefMat::PrecUserDefMat(const Precond_prm& p) : PrecAlgebraic(p) {
  if (p.prec_action.ok())
    action = p.prec_action;
}

void PrecUserDefMat::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!prepare(x, "PrecUserDefMat::apply", "C is not initialized, call init using C as PrecBasis"))
    return;
  if (!action.ok()) {
    errorFP("PrecUserDefMat::apply", "No PrecAction attached, the identity is applied");
    y = *scratch;
    return;
  }
  action->matAction(*C, *scratch, y, mode);
}

long long PrecUserDefMat::getWork(PrecondWork kind) const {
  if (kind == APPLY_PREC_WORK || kind == INIT_PREC_WORK || kind == UPDATE_PREC_WORK)
    warningFP("PrecUserDefMat::getWork", "User defined action, work unknown -  returning 0");
  else
    warningFP("PrecUserDefMat::getWork", "Unknown PrecondWork value, returning 0");
  return 0;
}

PrecUserDefProc::PrecUserDefProc(const Precond_prm& p) : Precond(p) {
  if (p.prec_action.ok())
    action = p.prec_action;
}

bool PrecUserDefProc::redim(const LinEqVector& x) {
  if (!scratch.ok())
    scratch.rebind(new LinEqVector());
  if (!out.ok())
    out.rebind(new LinEqVector());
  if (!scratch->redim(x))
    return false;
  return out->redim(x);
}

void PrecUserDefProc::init(PrecBasis& basis) {
  if (!scratch.ok() || !out.ok())
    errorFP("PrecProcedure::init", "call redim(x) for init of scratch area");
  Apb_is_A = basis.Apb_is_A;
  initialized = true;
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
  action->genAction(*scratch, *out, mode);
  y = *out;
}

long long PrecUserDefProc::getWork(PrecondWork kind) const {
  if (kind != APPLY_PREC_WORK && kind != INIT_PREC_WORK && kind != UPDATE_PREC_WORK) {
    warningFP("PrecUserDefProc::getWork", "Unknown PrecondWork value, returning 0");
    return 0;
  }
  if (!action.ok()) {
    warningFP("PrecUserDefProc::getWork", "User defined action, work unknown -  returning 0");
    return 0;
  }
  return action->getWork(kind);
}

double PrecUserDefProc::getStorage() const {
  if (!action.ok()) {
    warningFP("PrecProcedure::getStorage", "Storage unknown, returning 0");
    return 0.0;
  }
  return action->getStorage();
}
