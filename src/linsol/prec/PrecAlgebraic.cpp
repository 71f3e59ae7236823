/*
 * Preconditioners that work from a single matrix C: Jacobi, SOR and SSOR sweeps, an RILU
 * factorization, and user-supplied factors, inverse or action. init comes first and either shares
 * the basis matrix or, for RILU, copies and factorizes it. apply then goes through prepare, which
 * checks C and copies x into scratch, so that the kernels read the copy while writing y. Jacobi
 * also has a short path that multiplies by stored reciprocals of the diagonal and skips scratch.
 */
#include "linsol/prec/PrecAlgebraic.h"

#include <cmath>
#include <limits>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/Matrix_prm.h"
#include "la/Vec.h"

PrecAlgebraic::~PrecAlgebraic() = default;

void PrecAlgebraic::allocate(const LinEqMatrix& A) {
  // A matrix is created only when the handle is unset, so a repeated init reuses the existing one.
  // Only the shape is set here; the caller fills in the values.
  if (!C.ok())
    C.rebind(new LinEqMatrix());
  C->redim(A);
}

void PrecAlgebraic::init(PrecBasis& basis) {
  if (!scratch.ok())
    errorFP("PrecAlgebraic::init", "call redim(x) for init of scratch area");
  // This assigns the handle, not the matrix, so C is the basis matrix itself and later changes to
  // that matrix show through C. PrecRILU::init makes a copy instead.
  C = basis.Apb;
  Apb_is_A = basis.Apb_is_A;
  initialized = true;
}

// Common start of the apply methods. On false the caller must return at once, leaving y as it was.
// On true scratch holds a copy of x, which lets x and y be the same vector.
bool PrecAlgebraic::prepare(const LinEqVector& x, const char* where, const char* text) {
  if (!C.ok()) {
    fatalerrorFP(where, "%s", text);
    return false;
  }
  // Sized from x on first use, which covers an init that ran without redim(x).
  if (!scratch.ok()) {
    scratch.rebind(new LinEqVector());
    scratch->redim(x);
  }
  *scratch = x;
  return true;
}

void PrecAlgebraic::apply(const LinEqVector& x, LinEqVector& y, TransposeMode) {
  errorFP("PrecAlebraic::apply", "Can not apply, this is a nonactive base class");
  // The base class acts as the identity; the address test avoids assigning a vector to itself.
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
    // An init_kind of 0 means that init does no matrix work; another value is taken as the
    // MatrixWork kind to be counted.
    return init_kind ? C->getWork(MatrixWork(init_kind)) : 0;
  case UPDATE_PREC_WORK:
    return 0;
  }
  // Reached only by a value outside the three cases, as each of them returns.
  warningFP(where.c_str(), "Unknown PrecondWork value, returning 0");
  return 0;
}

double PrecAlgebraic::getStorage() const {
  if (!C.ok()) {
    warningFP("PrecAlgebraic::getStorage", "Preconditioner is not ok, returning 0");
    return 0.0;
  }
  // When the basis is the system matrix itself, its storage is not this object's and only scratch
  // is counted.
  return (Apb_is_A ? 0.0 : C->getStorage()) + (scratch.ok() ? scratch->getStorage() : 0.0);
}

void PrecAlgebraic::get(LinEqMatrix& M, String& name) const {
  // Set before the check, so the caller gets the name even when there is no matrix; M is then left
  // untouched.
  name = prm->preconditioner;
  if (!C.ok()) {
    warningFP("PrecAlgebraic::get", "Sorry, the %s matrix is not initialized yet", getInfo());
    return;
  }
  M = *C;
}

// ------------------------------------------------------------------ splittings

void PrecJacobi::init(PrecBasis& basis) {
  PrecAlgebraic::init(basis);
  // Reciprocals from an earlier matrix must not survive. They are computed again at the next apply
  // that takes the short path, so init has to be called again whenever the diagonal changes.
  inv_diag.clear();
}

// 1/a(i,i) through the matrix's own Jacobisolve on a vector of ones, so that every storage
// format makes its own checks and reports; false (nothing kept) when the kernel refused.
bool PrecJacobi::inverseDiagonal() {
  const Matrix_double& A = C->mat(1, 1);
  const int n = A.getNoRows();
  Vec_double ones(n), d(n);
  ones.fill(1.0);
  d.fill(std::numeric_limits<double>::quiet_NaN()); // stays NaN where the kernel wrote nothing
  A.Jacobisolve(d, ones, NOT_TRANSPOSED);
  // One untouched entry is enough to reject the whole diagonal. For a diagonal of 4 and 2 the
  // solve gives 0.25 and 0.5, and these are kept.
  for (int i = 1; i <= n; ++i)
    if (std::isnan(d(i)))
      return false;
  inv_diag.assign(d.getPtr0(), d.getPtr0() + n);
  return true;
}

void PrecJacobi::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  // The short path needs one block on each side and plain double vectors of the matrix's size. It
  // ignores mode, because a diagonal matrix equals its transpose.
  if (C.ok() && C->single() && x.single() && y.single()) {
    const Vec_double* xv = x.vec(1).cast2Vec_double();
    Vec_double* yv = y.vec(1).cast2Vec_double();
    const int n = C->mat(1, 1).getNoRows();
    if (xv && yv && xv->size() == n && yv->size() == n) {
      // Computed on first use and then kept until the next init. After a refusal inv_diag stays
      // empty, so the next apply tries again.
      if (inv_diag.empty() && !inverseDiagonal())
        return; // the kernel reported why; y is left as it is
      const double* in = xv->getPtr0();
      double* out = yv->getPtr0();
      const double* d = inv_diag.data();
      // Entry i depends on entry i alone, which is why no copy in scratch is needed: 8 with a
      // diagonal of 4 becomes 0.25 * 8 = 2.
      for (int i = 0; i < n; ++i) // x and y may be one vector
        out[i] = d[i] * in[i];
      return;
    }
  }
  // Block systems and vectors that do not fit: the matrix's kernel checks and reports.
  if (!prepare(x, "PrecJacobi::apply", "C is not initialized, change PrecBasis"))
    return;
  C->Jacobisolve(y, *scratch, mode);
  if (!C->single()) // the kernel refused the block matrix: act as the identity
    y = *scratch;
}

PrecSOR::PrecSOR(const Precond_prm& p, const char* where) : PrecAlgebraic(p), omega(p.prec_SSOR) {
  // The bounds themselves are excluded: 1.0 passes, while 0.0 and 2.0 are reported.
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
    // The name comes from getInfo(), so a derived class that inherits this method reports under
    // its own name.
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
  // The strategy is complete after construction, because canWorkOn may consult it before init.
  // Only the fill-in level and the relaxation come from the parameters.
  strategy.fact_tp = RILU_FACT;
  strategy.reord_tp = NO_REORD;
  strategy.pivot_tp = NO_PIVOT;
  strategy.fillin_level = p.fillin_level;
  strategy.relax_RILU = p.prec_RILU;
}

bool PrecJacobi::canWorkOn(const Matrix_prm_double& storage) const {
  // The string must name the kernel that apply calls on C; the same holds for SORsolve and
  // SSORsolve below.
  return storage.canSweep("Jacobisolve");
}
bool PrecSOR::canWorkOn(const Matrix_prm_double& storage) const {
  return storage.canSweep("SORsolve");
}
bool PrecSSOR::canWorkOn(const Matrix_prm_double& storage) const {
  return storage.canSweep("SSORsolve");
}

bool PrecRILU::canWorkOn(const Matrix_prm_double& storage) const {
  return storage.canFactorize(strategy.fact_tp);
}

void PrecRILU::init(PrecBasis& basis) {
  if (!scratch.ok())
    errorFP("PrecRILU::init", "call redim(x) for init of scratch area");
  // The factorization changes the values of C, so it works on a copy; the basis may be the system
  // matrix, which the solver still needs.
  allocate(*basis.Apb);
  *C = *basis.Apb;
  Apb_is_A = basis.Apb_is_A;
  initialized = true;
  // Must precede factorize: at a repeated init, C is a reused matrix that was already factorized
  // for the earlier solve.
  C->resetFact();
  C->factorize(strategy);
}

void PrecRILU::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode) {
  if (!prepare(x, "PrecRILU::apply", "C is not initialized, call init"))
    return;
  if (mode != NOT_TRANSPOSED)
    errorFP("PrecondRILU::apply", "transposed version is not ready!");
  // The right-hand side comes first and the result second, the reverse of the order in
  // Jacobisolve, SORsolve and SSORsolve.
  C->forwBack(*scratch, y);
}

double PrecRILU::getStorage() const {
  if (!C.ok()) {
    warningFP("PrecRILU::getStorage", "Preconditioner is not ok, returning 0");
    return 0.0;
  }
  // C is this object's own copy, so it is counted even when the basis is the system matrix, unlike
  // in the base class.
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
  // The basis is expected to hold the finished factors, so it is shared and not factorized; apply
  // goes straight to the forward and backward solves.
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
  // C already holds the inverse, so a matrix product is enough, and the transposed mode is passed
  // on to it.
  C->prod(*scratch, y, mode, false);
}

PrecUserDefMat::PrecUserDefMat(const Precond_prm& p) : PrecAlgebraic(p) {
  // The action is optional here; without one, apply reports an error and copies its input to y.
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
  // The action receives the copy in scratch, so it may write y freely even when the caller passed
  // one vector as both x and y.
  action->matAction(*C, *scratch, y, mode);
}

long long PrecUserDefMat::getWork(PrecondWork kind) const {
  // The cost of a user's action cannot be known, so the result is 0 in either case; the test only
  // selects the warning.
  if (kind == APPLY_PREC_WORK || kind == INIT_PREC_WORK || kind == UPDATE_PREC_WORK)
    warningFP("PrecUserDefMat::getWork", "User defined action, work unknown -  returning 0");
  else
    warningFP("PrecUserDefMat::getWork", "Unknown PrecondWork value, returning 0");
  return 0;
}
