// Factorizations and triangular solves of the general sparse matrix: relaxed incomplete LU in
// place, and the sparse direct LU (minimum-degree ordering, symbolic and numeric factorization
// kept in one workspace).
#include <algorithm>
#include <climits>
#include <new>

#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "la/AMDrenumber.h"
#include "la/FactDispatch.h"
#include "la/FactStrategy.h"
#include "la/LaCast.h"
#include "la/MatSparse.h"
#include "la/SparseLUBound.h"
#include "la/SparseRows.h"
#include "la/Vec.h"
#include "la/YaleSolver.h"

bool MatSparse_double::canFactorize(FactType tp) const {
  if (tp == RILU_FACT || tp == LU_FACT || tp == AMG_FACT)
    return true;
  qv::la::reportNoFactorization("MatSparse(Type)::factorize", tp);
  return false;
}

bool MatSparse_double::factorize(const FactStrategy& s) {
  if (!canFactorize(s.fact_tp))
    return false;
  switch (s.fact_tp) {
  case RILU_FACT:
    return factRILU(s.relax_RILU, s.fillin_level);
  case LU_FACT:
    return factLU(s.structure_only);
  default: // (AMG)
    return factAMG();
  }
}

void MatSparse_double::forwBack(Vector_double& bv, Vector_double& xv) {
  forwback_ok = false;
  Vec_double* b = QV_CAST_REF(bv, Vec_double);
  if (!b)
    return;
  Vec_double* x = QV_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  switch (fact_tp) {
  case RILU_FACT:
    forwBackRILU(*b, *x);
    forwback_ok = true;
    break;
  case LU_FACT:
    forwback_ok = forwBackLU(*b, *x);
    break;
  case AMG_FACT:
    forwback_ok = forwBackAMG(*b, *x);
    break;
  default:
    qv::la::reportNoTriangularSolves("MatSparse(Type)::forwBack", fact_tp);
  }
}

int MatSparse_double::factorizeWork() const {
  const long long n = getNoRows(), nnz = getNoNonzeroes();
  const long long w = (n - 1) * ((nnz - n) / 2 + 1);
  return int(std::clamp(w, (long long)INT_MIN, (long long)INT_MAX));
}

// ---------------------------------------------------------------- RILU

bool MatSparse_double::factRILU(double omega, int fill) {
  const char* here = "MatSparse(Type)::factRILU";
  if (verbose > 0)
    s_o << "  MatSparse::factRILU: compute RILU factorization\n";
  if (is_factorized)
    errorFP(here, "This matrix is already factorized");
  if (fill != 0)
    warningFP(here, "Fill-in level = %d is not supported, reverting to level = 0", fill);
  const int n = getNoRows();
  if (n != getNoColumns()) {
    errorFP(here, "Can not factorize a rectangular matrix (%d x %d)", n, getNoColumns());
    return false;
  }
  if (!pat.ok())
    return false;
  const qv::csr::Rows r(*pat);
  if (const int row = r.rowWithoutDiagonal()) {
    errorFP(here, "row %d holds no diagonal entry", row);
    return false;
  }
  double* a = values.getPtr1();
  for (int i = 1; i < n; ++i) {
    const int d = r.diagonal(i), iend = r.ia[i + 1];
    const double p = a[d];
    for (int k = d + 1; k < iend; ++k) {
      const int c = r.ja[k];
      const int m = r.position(c, i); // mirror entry (c,i)
      if (m == 0 || a[m] == 0.0)
        continue;
      const double f = a[m] / p;
      a[m] = f;
      // Row c from its entry (c,i) on is walked once along row i's upper part.
      const int cd = r.diagonal(c), cend = r.ia[c + 1];
      int q = m + 1;
      for (int mm = d + 1; mm < iend; ++mm) {
        const double u = a[mm];
        if (u == 0.0)
          continue;
        const int h = r.ja[mm];
        while (q < cend && r.ja[q] < h)
          ++q;
        if (q < cend && r.ja[q] == h)
          a[q] -= f * u;
        else
          a[cd] -= omega * f * u;
      }
    }
  }
  is_factorized = true;
  fact_tp = RILU_FACT;
  pivot_tp = NO_PIVOT;
  setWork(FACTORIZE_WORK, factorizeWork());
  return true;
}

void MatSparse_double::forwBackRILU(Vec_double& bv, Vec_double& xv) {
  const char* here = "MatSparse(Type)::forwBackRILU";
  if (!is_factorized || fact_tp != RILU_FACT)
    errorFP(here, "This matrix is not RILU factorized, call factRILU");
  const int n = getNoRows();
  if (!pat.ok() || bv.size() != n || n != getNoColumns()) {
    errorFP(here, "matrix size = %d, vector = %d", n, bv.size());
    return;
  }
  const qv::csr::Rows r(*pat);
  if (const int row = r.rowWithoutDiagonal()) {
    errorFP(here, "row %d holds no diagonal entry", row);
    return;
  }
  const double* a = values.getPtr1();
  double* b = bv.getPtr1();
  for (int i = 1; i <= n; ++i) {
    const int d = r.diagonal(i);
    double s = b[i];
    for (int k = r.ia[i]; k < d; ++k)
      s -= a[k] * b[r.ja[k]];
    b[i] = s;
  }
  for (int i = n; i >= 1; --i) {
    const int d = r.diagonal(i);
    double s = b[i];
    for (int k = d + 1; k < r.ia[i + 1]; ++k)
      s -= a[k] * b[r.ja[k]];
    b[i] = s / a[d];
  }
  if (&xv != &bv)
    xv = bv;
  setWork(FORWBACK_WORK, getNoNonzeroes());
}

// ---------------------------------------------------------------- sparse direct LU

bool MatSparse_double::allocLU(double size) {
  freeLU();
  if (size > INT_MAX) {
    errorFP("MatSparse(Type)::factLU", "trying to allocate real[%.0f] failed", size);
    return false;
  }
  double* p = static_cast<double*>(std::malloc(std::size_t(std::max(size, 1.0)) * sizeof(double)));
  if (!p) {
    // A program that cannot go on without its arrays stops with its own memory message.
    if (qv::throw_on_failed_allocation)
      throw std::bad_alloc();
    fatalerrorFP("MatSparse(Type)::factLU", "trying to allocate real[%.0f] failed", size);
    return false;
  }
  lu_ws.reset(p);
  lu_size = int(size);
  s_o << "MatSparse(Type)::factLU: reserved " << lu_size << " words\n";
  s_o->flush();
  return true;
}

void MatSparse_double::callSolver(int path, double* rhs, double* sol, int& excess, int& flag) {
  int n = getNoRows(), nsp = lu_size;
  SparseDS& p = *pat;
  ndrv_(&n, ordering.getPtr0(), ordering.getPtr0(), inv_ordering.getPtr0(), p.getIrowPtr0(),
        p.getJcolPtr0(), values.getPtr0(), rhs, sol, &nsp, reinterpret_cast<int*>(lu_ws.get()),
        lu_ws.get(), &excess, &path, &flag);
}

// The ordering's symbolic factorization in a workspace found by trying: a first guess from the
// pattern, doubled while the structure does not fit, then enlarged to what the factors need.
bool MatSparse_double::symbolicLU() {
  const char* here = "MatSparse(Type)::factLU";
  const int n = getNoRows(), nnz = getNoNonzeroes();
  int excess = 0, flag = 0;
  long size = 5L * n + 2L * nnz + 3;
  for (;;) {
    if (!allocLU(double(size)))
      return false;
    callSolver(5, lu_ws.get(), lu_ws.get(), excess, flag);
    if (excess < 0) {
      s_o << "MatSparse(Type)::factLU: needs    " << (size - excess) << " words for " << n
          << " unknowns and " << nnz << " non-zeros\n";
      s_o->flush();
    }
    if (excess < 0 && flag == 0) {
      // The structure fits, the factors do not: the block is given back before one of the
      // size asked for is made, and the structure is found again in that one (the two blocks
      // are never held at once: the set-up's memory check prices the larger of them).
      const long bigger = size - excess;
      if (!allocLU(double(bigger)))
        return false;
      callSolver(5, lu_ws.get(), lu_ws.get(), excess, flag);
      if (flag != 0 || excess < 0) {
        if (flag == 0 || errorLU(excess, flag)) // (not to be had: the size it asked for)
          errorFP(here, "the factors do not fit the %ld words they asked for", bigger);
        freeLU();
        return false;
      }
      break;
    }
    if (errorLU(excess, flag)) {
      size *= 2;
      continue;
    }
    if (flag != 0) {
      freeLU(); // no numeric phase on an incomplete symbolic factorization
      return false;
    }
    break;
  }
  lu_structured = true;
  return true;
}

bool MatSparse_double::factLU(bool structureOnly) {
  const char* here = "MatSparse(Type)::factLU";
  if (is_factorized) {
    errorFP(here, "This matrix is already factorized");
    return true;
  }
  const int n = getNoRows(), nnz = getNoNonzeroes();
  if (!pat.ok() || n == 0) {
    errorFP(here, "The matrix is empty, nothing to factorize");
    return false;
  }
  if (n != getNoColumns()) {
    errorFP(here, "Can not factorize a rectangular matrix (%d x %d)", n, getNoColumns());
    return false;
  }
  if (nnz == 0 || !pat->getIrowPtr0() || !pat->getJcolPtr0()) {
    // A pattern without entries stores no column array: row 1 is already a null row.
    errorLU(0, n + 1);
    return false;
  }
  // A workspace made for another pattern (changed in place since) is not reused.
  if (lu_size != 0 && (lu_pattern != &*pat || lu_n != n || lu_nnz != nnz))
    freeLU();
  if (lu_size == 0) {
    AMDrenumber(ordering, inv_ordering, *pat, amd_algorithm);
    // A symmetric structure's factors are known from the ordering: the workspace is made at its
    // final size at once, and the symbolic factorization is left to the first numeric one.
    const double exact = symmetricLUWords(*pat, inv_ordering.getPtr0());
    if (exact >= 0) {
      if (!allocLU(exact))
        return false;
      lu_structured = false;
    } else if (!symbolicLU())
      return false;
    lu_pattern = &*pat;
    lu_n = n;
    lu_nnz = nnz;
  }
  if (structureOnly) {
    // The workspace has the size the numbers need, and the next factorization makes them in it.
    // A byte of every page is written: with its own value where the structure is kept, with a
    // zero where nothing is (a page read before its first write would be made twice). The
    // matrix stays unfactorized: a solve before that factorization reports it.
    volatile char* bytes = reinterpret_cast<volatile char*>(lu_ws.get());
    const std::size_t length = std::size_t(lu_size) * sizeof(double);
    for (std::size_t k = 0; k < length; k += 4096)
      bytes[k] = lu_structured ? bytes[k] : char(0);
    return true;
  }
  int excess = 0, flag = 0;
  if (!lu_structured) {
    callSolver(5, lu_ws.get(), lu_ws.get(), excess, flag);
    if (flag != 0 || excess < 0) {
      if (flag == 0 || errorLU(excess, flag)) // (not to be had: the size was counted)
        errorFP(here, "the factors do not fit the %d words counted for them", lu_size);
      freeLU();
      return false;
    }
    lu_structured = true;
  }
  // The numbers only (no right-hand side): the factorization makes nothing beside the workspace.
  callSolver(2, nullptr, nullptr, excess, flag);
  errorLU(excess, flag);
  is_factorized = flag == 0;
  fact_tp = LU_FACT;
  pivot_tp = NO_PIVOT;
  setWork(FACTORIZE_WORK, factorizeWork());
  return is_factorized;
}

bool MatSparse_double::forwBackLU(Vec_double& b, Vec_double& x) {
  const char* here = "MatSparse(Type)::forwBackLU";
  const int n = getNoRows();
  if (!is_factorized || fact_tp != LU_FACT || lu_size == 0) {
    errorFP(here, "This matrix is not LU factorized, call factLU");
    return false;
  }
  if (b.size() != n || x.size() != n) {
    errorFP(here, "matrix size = %d, vectors = %d and %d", n, b.size(), x.size());
    return false;
  }
  int excess = 0, flag = 0;
  callSolver(3, b.getPtr0(), x.getPtr0(), excess, flag);
  return !errorLU(excess, flag); // (errorLU is true when it reported an error)
}

bool MatSparse_double::errorLU(int excess, int flag) {
  if (excess < 0)
    s_o << "MatSparse(Type)::LU: "
        << "unsufficient memory, missing " << -excess << " words\n";
  if (flag == 0)
    return false;
  const char* here = "MatSparse(Type):: LU";
  const int n = getNoRows();
  const int kind = n > 0 ? (flag - 1) / n : 0;
  const int row = n > 0 ? (flag - 1) % n + 1 : 0;
  switch (kind) {
  case 1:
    errorFP(here, "NULL ROW IN A  --  ROW = %d", row);
    break;
  case 2:
    errorFP(here, "DUPLICATE ENTRY IN A -- ROW = %d", row);
    break;
  case 3:
  case 6:
    s_o << "MatSparse(Type)::LU: "
        << "INSUFFICIENT STORAGE IN NSF -- ROW = " << row << "\n";
    return true;
  case 4:
    errorFP(here, "INSUFFICIENT STORAGE FOR L IN NNF");
    break;
  case 5:
    errorFP(here, "NULL PIVOT  --  ROW = %d", row);
    break;
  case 7:
    errorFP(here, "INSUFFICIENT STORAGE FOR U IN NNF");
    break;
  case 8:
    errorFP(here, "ZERO PIVOT  --  ROW = %d", row);
    break;
  case 10:
    errorFP(here, "INSUFFICIENT STORAGE IN NDRV");
    break;
  case 11:
    errorFP(here, "ILLEGAL PATH SPECIFICATION");
    break;
  default:
    errorFP(here, "error nr. %d", flag);
  }
  return false;
}
