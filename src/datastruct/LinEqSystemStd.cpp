/*
 * Holds the parts of Ax = b, carries out products and direct solves with them and counts each kind
 * of operation. The storage mode decides which parts are made here and which are attached by the
 * caller. A direct solve is factorize followed by forwBack, which find the factors either in Amat
 * or in the separate factors matrix. Preconditioner steps are plain copies here, so a solver can
 * make the same calls with or without preconditioning. getWork and performance turn the counters
 * into figures.
 */
#include "datastruct/LinEqSystemStd.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/FactStrategy.h"
#include "linsol/gen/LinEqStatBlk.h"

LinEqSystemStd::LinEqSystemStd(LinEqStorageMode mode) : LinEqSystem(mode) {
  sysprec_mode = NO_PREC;
  // INTERNAL_STORAGE makes A, x and b; EXTERNAL_SOLUTION makes A and b and waits for x; with
  // EXTERNAL_STORAGE the handles stay empty until attach.
  if (mode == EXTERNAL_SOLUTION || mode == INTERNAL_STORAGE) {
    Amat.rebind(new LinEqMatrix());
    rhs.rebind(new LinEqVector());
  }
  if (mode == INTERNAL_STORAGE)
    sol.rebind(new LinEqVector());
}

LinEqSystemStd::LinEqSystemStd(LinEqMatrix& A, LinEqVector& x, LinEqVector& b)
    : LinEqSystem(EXTERNAL_STORAGE) {
  sysprec_mode = NO_PREC;
  attach(A, x, b);
}

LinEqSystemStd::LinEqSystemStd(Matrix_double& A, Vector_double& x, Vector_double& b)
    : LinEqSystem(EXTERNAL_STORAGE) {
  sysprec_mode = NO_PREC;
  attach(A, x, b);
}

LinEqSystemStd::~LinEqSystemStd() = default;

// ------------------------------------------------------------------ binding and sizing

void LinEqSystemStd::attach(LinEqMatrix& A) {
  if (storage_mode != EXTERNAL_STORAGE)
    warningFP("LinEqSystemStd::attach", "Not external storage and you want to attach?");
  Amat.rebind(A);
  // Separate factors belong to the previous matrix. If they stayed, forwBack would prefer them and
  // solve with the old A.
  factors.detach();
}

void LinEqSystemStd::attach(LinEqVector& x, LinEqVector& b) {
  sol.rebind(x);
  rhs.rebind(b);
}

void LinEqSystemStd::attach(LinEqVector& x) {
  if (storage_mode != EXTERNAL_SOLUTION)
    errorFP("LinEqSystemStd::attach", "Not external solution, cannot attach a solution vector");
  sol.rebind(x);
}

void LinEqSystemStd::attach(LinEqMatrix& A, LinEqVector& x, LinEqVector& b) {
  attach(A);
  attach(x, b);
}

void LinEqSystemStd::attach(Matrix_double& M) {
  if (storage_mode != EXTERNAL_STORAGE)
    warningFP("LinEqSystemStd::attach", "Not external storage and you want to attach A?");
  Amat.rebind(new LinEqMatrix(M));
  factors.detach();
}

void LinEqSystemStd::attach(Vector_double& xv, Vector_double& bv) {
  if (storage_mode != EXTERNAL_STORAGE)
    warningFP("LinEqSystemStd::attach", "Not external storage and you want to attach x,b?");
  sol.rebind(new LinEqVector(xv));
  rhs.rebind(new LinEqVector(bv));
}

void LinEqSystemStd::attach(Vector_double& xv) {
  if (storage_mode != EXTERNAL_SOLUTION)
    errorFP("LinEqSystemStd::attach", "Not external solution, cannot attach a solution vector");
  sol.rebind(new LinEqVector(xv));
}

void LinEqSystemStd::attach(Matrix_double& M, Vector_double& xv, Vector_double& bv) {
  attach(M);
  attach(xv, bv);
}

namespace {
// One body serves both redim methods, whose layouts are either parameter objects or an existing
// matrix and vector. The result is true if one of the redim calls made here reports a change.
template <class MatLayout, class VecLayout>
bool sizeSystem(LinEqStorageMode mode, Handle_LinEqMatrix& A, Handle_LinEqVector& x,
                Handle_LinEqVector& b, const MatLayout& mp, const VecLayout& vp) {
  const char* where = "LinEqSystemStd::redim";
  if (mode == EXTERNAL_STORAGE) {
    errorFP(where, "External storage was chosen, you cannot use redim");
    return false;
  }
  bool changed = b->redim(vp);
  if (mode == EXTERNAL_SOLUTION) {
    // redim stands to the left of || so that it runs even when changed is already true; the other
    // order would skip it.
    changed = A->redim(mp) || changed;
    // An external x belongs to the caller and is not resized, so its length has to fit the new
    // layout.
    if (!x.ok())
      warningFP(where, "You have not yet attached external solution vector");
    return changed;
  }
  changed = x->redim(vp) || changed;
  return A->redim(mp) || changed;
}
} // namespace

bool LinEqSystemStd::redim(const LinEqMatrix_prm& mp, const LinEqVector_prm& vp) {
  return sizeSystem(storage_mode, Amat, sol, rhs, mp, vp);
}

bool LinEqSystemStd::redim(const LinEqMatrix& M, const LinEqVector& v) {
  return sizeSystem(storage_mode, Amat, sol, rhs, M, v);
}

// ------------------------------------------------------------------ state

void LinEqSystemStd::init() {
  if (!ok())
    errorFP("LinEqSystemStd::init", "The system Ax = b is not ok");
  // Only the counters start afresh; separate factors from an earlier factorize stay in place.
  matvecCalls = factorizeCalls = forwbackCalls = 0;
}

bool LinEqSystemStd::ok() const {
  // The test stops at the first bad handle, so one call names at most one of them.
  return Amat.ok("Amat") && sol.ok("sol") && rhs.ok("rhs");
}

long long LinEqSystemStd::getWork(LinEqSysWork kind) const {
  // ok() is virtual, so in LinEqSystemPrec this test also covers the preconditioners.
  if (!ok()) {
    warningFP("LinEqSystemStd::getWork", "The system Ax = b is not ok");
    return 0;
  }
  // Other kinds give 0, which lets a subclass add the share of its preconditioners.
  if (kind != TOTAL_WORK && kind != AXB_WORK)
    return 0;
  const LinEqMatrix& M = *Amat;
  // With 500 per product, 2000 per factorisation and 400 per solve, ten products, one
  // factorisation and one solve give 5000 + 2000 + 400 = 7400.
  return M.getWork(MATVEC_WORK) * matvecCalls + M.getWork(FACTORIZE_WORK) * factorizeCalls +
         M.getWork(FORWBACK_WORK) * forwbackCalls;
}

double LinEqSystemStd::getStorage(LinEqSysStorage kind) const {
  if (!ok()) {
    warningFP("LinEqSystemStd::getStorage", "The system Ax = b is not ok");
    return 0.0;
  }
  if (kind != TOTAL_STORAGE && kind != AXB_STORAGE)
    return 0.0;
  return Amat->getStorage() + sol->getStorage() + rhs->getStorage();
}

void LinEqSystemStd::makeStatisticsWork() {
  // Sizes work ahead of time. performance sizes it again, so calling this first is optional.
  if (sol.ok())
    work.redim(*sol);
}

void LinEqSystemStd::performance(LinEqStatBlk& blk) {
  if (!ok()) {
    warningFP("LinEqSystemStd::performance",
              "The LinEqSystem object is not ok, no statistics available");
  } else {
    // The work is read before the residual below, whose extra product raises matvecCalls and would
    // otherwise be included.
    blk.system_work = getWork(TOTAL_WORK);
    blk.system_storage = getStorage(TOTAL_STORAGE);
    SystemStatistics& s = blk.system_stat;
    s.representation = getInfo();
    s.prec_mode = sysprec_mode;
    s.unknowns = sol->getNoEntries();
    work.redim(*sol);
    // residual is virtual; ORIGINAL_RES keeps a subclass from preconditioning the result, so the
    // norm is that of b - A x.
    residual(work, ORIGINAL_RES);
    s.residual_norm = work.norm(l2);
    blk.prec_text = getEnumValue(sysprec_mode);
    int m, n;
    Amat->size(m, n);
    s.block_rows = m;
    s.block_cols = n;
    s.structure_A.redim(m, n);
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= n; ++j) {
        const Matrix_double& B = Amat->mat(i, j);
        s.structure_A(i, j) = aform("%s (%d x %d) %s", B.getInfo(), B.getNoRows(), B.getNoColumns(),
                                    getEnumValue(Amat->transposeMode(i, j)).c_str());
      }
    s.structure_x.redim(n);
    s.structure_b.redim(n);
    for (int j = 1; j <= n; ++j) {
      const auto text = [j](const LinEqVector& v) -> String {
        // j runs over A's block columns, so a vector with fewer blocks gets an empty text instead
        // of an access out of range.
        if (j > v.size())
          return "";
        return aform("%s (%d x 1)", v.vec(j).getInfo(), v.vec(j).getNoEntries());
      };
      s.structure_x(j) = text(*sol);
      s.structure_b(j) = text(*rhs);
    }
  }
  // Done after a failure too, so that figures from an earlier system do not linger in blk.
  // Subclasses with preconditioners bind theirs after this call.
  blk.left_prec_stat.detach();
  blk.right_prec_stat.detach();
}

// ------------------------------------------------------------------ operations

void LinEqSystemStd::matvec(const LinEqVector& x, LinEqVector& y, TransposeMode t, bool add) {
  Amat->prod(x, y, t, add);
  ++matvecCalls;
}

void LinEqSystemStd::residual(LinEqVector& r, Residual_type) {
  // The type is ignored, as there is no preconditioner to apply. The product is counted here
  // because it bypasses matvec.
  Amat->residual(*sol, *rhs, r);
  ++matvecCalls;
}

void LinEqSystemStd::residuals(LinEqVector& r, LinEqVector& s) {
  residual(r, ORIGINAL_RES);
  // Without preconditioners s equals r, and no copy is needed when the caller passes one vector
  // for both.
  if (&s != &r)
    s = r;
}

void LinEqSystemStd::residuals(LinEqVector& r, LinEqVector& s, LinEqVector& z) {
  residuals(r, s);
  if (&z != &r)
    z = r;
}

// With nothing to apply on either side, the three preconditioned products all reduce to A x, or
// A^T x when transposed.
void LinEqSystemStd::matvecLeftPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  matvec(x, y, t, false);
}

void LinEqSystemStd::matvecRightPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  matvec(x, y, t, false);
}

void LinEqSystemStd::matvecPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t) {
  matvec(x, y, t, false);
}

// The identity is its own transpose, so the mode plays no part.
void LinEqSystemStd::applyLeftPrec(const LinEqVector& x, LinEqVector& y, TransposeMode) {
  if (&x != &y)
    y = x;
}

void LinEqSystemStd::applyRightPrec(const LinEqVector& x, LinEqVector& y, TransposeMode) {
  if (&x != &y)
    y = x;
}

void LinEqSystemStd::applyPrec(const LinEqVector& x, LinEqVector& y, TransposeMode) {
  if (&x != &y)
    y = x;
}

bool LinEqSystemStd::factorize(const FactStrategy& f) {
  // With compute_prec off the earlier factors stay in use; the call reports success and is not
  // counted.
  if (!compute_prec)
    return true;
  ++factorizeCalls;
  // A is factorised in place unless keep_whole is set, A has a single block and the factors would
  // overwrite its entries. Old separate factors are dropped so that forwBack turns to Amat.
  if (!keep_whole || !Amat->single() || !Amat->mat(1, 1).factorsReplaceEntries(f.fact_tp)) {
    factors.detach();
    Amat->resetFact();
    return Amat->factorize(f);
  }
  // A copy is factorised here, so Amat keeps its entries for later products and residuals. The
  // copy's matrix is reused between calls and fitted to A before the entries are assigned.
  if (!factors.ok())
    factors.rebind(new LinEqMatrix());
  factors->redim(*Amat);
  *factors = *Amat;
  factors->resetFact();
  return factors->factorize(f);
}

// Needs a factorize call first. A bound factors handle means that the copy was factorised, an
// empty one that Amat was; factorize keeps to this rule on both its paths.
void LinEqSystemStd::forwBack() {
  (factors.ok() ? *factors : *Amat).forwBack(*rhs, *sol);
  ++forwbackCalls;
}

// ------------------------------------------------------------------ printing

void LinEqSystemStd::debugPrint(Os os, int level) const {
  os << "\nContents of current system of linear equations:\n\n";
  // Level 0 prints the heading alone, level 1 adds A and b, and level 2 the modes and counters.
  // Empty handles are named and not followed, so printing also works before anything is attached.
  if (level > 0) {
    if (Amat.ok())
      Amat->debugPrint(os, "The coefficient matrix:");
    else
      os << "Amat handle is empty \n";
    if (rhs.ok())
      rhs->debugPrint(os, "The right hand side:");
    else
      os << "rhs handle is empty \n";
  }
  if (level > 1) {
    os << aform("System type is %s\n", getInfo());
    if (Amat.ok())
      os << aform("System size is %d\n", Amat->getNoRows());
    os << "sysprec_mode   : " << getEnumValue(sysprec_mode) << "\n";
    os << "storage_mode   : " << getEnumValue(storage_mode) << "\n";
    os << "matvecCalls    : " << matvecCalls << "\n";
    os << "factorizeCalls : " << factorizeCalls << "\n";
    os << "forwbackCalls  : " << forwbackCalls << "\n";
  }
  os->flush();
}
