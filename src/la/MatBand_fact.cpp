// Factorizations, solves, inverse, determinant and relaxation kernels of the band matrix, all in
// place on the stored band. A(r, c) below is the stored array entry, a(i, j) the matrix entry.
#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Os.h"
#include "la/FactDispatch.h"
#include "la/FactStrategy.h"
#include "la/LaCast.h"
#include "la/MatBand.h"
#include "la/PivotCheck.h"
#include "la/RelaxArgs.h"

namespace {

const char* const refactorLU =
    "This matrix is already factorized! If you really mean to\nrefactorize the matrix (i.e. the "
    "matrix has been reinitialized\nsince last time you called factLU), you must call the "
    "member\nfunction \"resetFact\" before calling factLU.";

// Shifts a storage pointer so that index 1 is the first value. Null is passed through because an
// empty vector may have no storage, and arithmetic on a null pointer is undefined.
double* base1(double* p) {
  return p ? p - 1 : nullptr;
}

} // namespace

// ------------------------------------------------------------------ LU without pivoting

// A = L D L^T: A(i,1) = d(i), A(i,k) = L(i+k-1, i) for k >= 2.
bool MatBand_double::eliminateSymmetric() {
  const int n = rows(), b = bw;
  // Zero marks a factorization without row interchanges; det reads it as a sign of +1.
  perm_sign = 0;
  if (verbose > 0)
    s_o << "  MatBand::factLU computes LU factorization of symmetric banded"
        << " matrix\n";
  const char* location = "MatBand(Type)::factLU_symm (no pivoting)";
  bool warned = false;
  // A zero pivot ends the elimination, while a small one is just passed to the warning check and
  // the work goes on.
  auto pivot = [&](double d, int i) {
    if (!pivot_check::nonzero(d, location, "Division by zero - try LU with pivoting"))
      return false;
    pivot_check::warnSmall(d, i, location, warned);
    return true;
  };
  if (n == 0)
    return true;
  // Moving the row pointer back by one makes r1[k] the same entry as A(1, k), so the loops can
  // keep the 1-based formulas. It relies on the entries of a row lying next to each other.
  double* r1 = &(*this)(1, 1) - 1;
  if (!pivot(r1[1], 1))
    return false;
  // Row 1 has no rows above it, so dividing by the pivot finishes it. For the matrix (4 2; 2 5)
  // with b = 2 this turns the stored 2 into L(2,1) = 0.5.
  for (int k = 2; k <= b; ++k)
    r1[k] /= r1[1];
  for (int i = 2; i <= n; ++i) {
    double* ri = &(*this)(i, 1) - 1;
    // The last rows have fewer entries inside the matrix than the band has columns: with n = 5 and
    // b = 3, row 4 has just two, a(4,4) and a(4,5).
    const int kmax = std::min(b, n - i + 1);
    // k must ascend, because k = 1 leaves the finished pivot in ri[1] and the later entries of the
    // row are divided by it.
    for (int k = 1; k <= kmax; ++k) {
      double s = ri[k];
      // Row i-m contributes to column k only if its stored entry k+m exists, hence m <= b-k. With
      // b = 3 and k = 2 just the row directly above counts.
      const int mmax = std::min(i - 1, b - k);
      for (int m = 1; m <= mmax; ++m) {
        const double* rp = &(*this)(i - m, 1) - 1;
        // Subtracts d(i-m) * L(i+k-1, i-m) * L(i, i-m), all read from the finished row i-m. In the
        // 2x2 example the second pivot becomes 5 - 4 * 0.5 * 0.5 = 4.
        s -= rp[1] * rp[k + m] * rp[m + 1];
      }
      if (k == 1) {
        if (!pivot(s, i))
          return false;
        ri[1] = s;
      } else {
        ri[k] = s / ri[1];
      }
    }
  }
  setWork(FACTORIZE_WORK, b + b * (n - 1) * (b - 1));
  // A small pivot gives false even though the factors are complete, so false alone does not tell
  // whether the elimination was cut short.
  return !warned;
}

// Crout form: L with the pivots on its diagonal, U unit upper; the pivoting room is not touched.
bool MatBand_double::eliminateNonsymmetric() {
  const int n = rows(), b = bw;
  perm_sign = 0;
  bool warned = false;
  for (int i = 1; i <= n; ++i) {
    double* ri = &(*this)(i, 1) - 1;
    // Every earlier row has already been subtracted from row i at this point, so its diagonal
    // entry is the final pivot.
    const double c = ri[b];
    if (!pivot_check::nonzero(c, "MatBand(Type)::factLU_nonsymm (no pivoting)",
                              "Division by zero - try LU with pivoting"))
      return false;
    pivot_check::warnSmall(c, i, "MatBand(Type)::factLU (no pivoting)", warned);
    const double inv = 1.0 / c;
    // Makes row i of U unit upper. In the bottom rows this also scales slots that lie right of
    // matrix column n; they are only ever combined with slots of the same column, and the solves
    // never read them.
    for (int q = b + 1; q <= 2 * b - 1; ++q)
      ri[q] *= inv;
    for (int m = 1; m < b && i + m <= n; ++m) {
      double* rm = &(*this)(i + m, 1) - 1;
      // Entry (i+m, i) stays in place unscaled, as the L factor of the Crout form. It is not
      // zeroed, because the forward solve needs it.
      const double g = rm[b - m];
      if (g == 0.0)
        continue;
      // One matrix column sits m array columns further left in row i+m than in row i, hence q-m.
      // For (4 2; 2 5) with b = 2, ri[3] becomes 0.5, g is 2, and the diagonal rm[2] becomes 5 - 2
      // * 0.5 = 4.
      for (int q = b + 1; q <= 2 * b - 1; ++q)
        rm[q - m] -= g * ri[q];
    }
  }
  setWork(FACTORIZE_WORK, n * b * (b - 1));
  return !warned;
}

// A band without stored diagonals (bandwidth 0) of a nonempty matrix has nothing to factor.
bool MatBand_double::noBand(const char* location) const {
  // An empty matrix passes, since there is nothing to factor or solve; the callers deal with n = 0
  // themselves.
  if (rows() == 0 || (bw >= 1 && columns() > 0))
    return false;
  errorFP(location, "The matrix has no stored band (bandwidth %d)", bw);
  return true;
}

bool MatBand_double::factLU() {
  if (is_factorized)
    errorFP("MatBand(Type)::factLU", "%s", refactorLU);
  if (rows() != ncols) {
    errorFP("MatBand(Type)::factLU", "This is not a square matrix (%dx%d)", rows(), ncols);
    return false;
  }
  if (noBand("MatBand(Type)::factLU"))
    return false;
  const bool good = symm_storage ? eliminateSymmetric() : eliminateNonsymmetric();
  // Stores the state that forwBackLU and inverse test before they read the band as factors.
  resetFact(true, LU_FACT, NO_PIVOT);
  return good;
}

// ------------------------------------------------------------------ LU with row pivoting

bool MatBand_double::factLU(VecSimple_int& piv) {
  if (is_factorized)
    errorFP("MatBand(Type)::factLU", "%s", refactorLU);
  const int n = rows(), b = bw;
  if (n != ncols) {
    errorFP("MatBand(Type)::factLU", "This is not a square matrix (%dx%d)", n, ncols);
    return false;
  }
  // Row exchanges would destroy symmetry, and they push entries up to b-1 diagonals further right,
  // which only the wide layout can hold.
  if (!pivot_allowed || symm_storage) {
    errorFP("MatBand(Type)::factLU",
            "Pivoting is not allowed for this matrix.\nReallocate or omit pivoting.");
    return false;
  }
  if (noBand("MatBand(Type)::factLU"))
    return false;
  // A pivot list of the caller replaces the one kept for forwBack.
  if (pivots && &piv != pivots)
    dropPivots();
  if (piv.size() != n)
    piv.redim(n);
  // Starts at +1 and flips with each exchange, so it ends as the sign of the permutation that det
  // multiplies in.
  perm_sign = 1;
  const int last = 3 * b - 2; // last array column: the pivoting room's end
  bool warned = false;
  // The columns from 2b to the end of the pivoting room take part as ordinary matrix entries, so
  // they must be zero when the elimination starts.
  for (int i = 1; i <= n; ++i) {
    double* ri = &(*this)(i, 1) - 1;
    // Pivot search down matrix column i; a tie keeps the upper row.
    int p = i;
    double big = std::fabs(ri[b]);
    // Only the b-1 rows below row i can have an entry in matrix column i; in row i+m it sits in
    // array column b-m.
    for (int m = 1; m < b && i + m <= n; ++m) {
      const double t = std::fabs((*this)(i + m, b - m));
      if (t > big) {
        big = t;
        p = i + m;
      }
    }
    // Holds the exchange made at step i, not a finished permutation, so a solve must replay the
    // exchanges in order. The row p is never above i.
    piv(i) = p;
    if (p != i) {
      perm_sign = -perm_sign;
      // Row p stores the same matrix column p-i places further left. With b = 2, i = 1 and p = 2,
      // rp[2] is A(2, 1), which is the matrix entry a(2,1).
      double* rp = &(*this)(p, 1) - 1 + (i - p); // rp[q] is row p's entry of matrix column of ri[q]
      // Starts at the diagonal, so multipliers of earlier steps stay in their old rows.
      // solvePivoted depends on this when it mixes exchanges with elimination.
      for (int q = b; q <= last; ++q)
        std::swap(ri[q], rp[q]);
    }
    const double c = ri[b];
    pivot_check::warnSmall(c, i, "MatBand(Type)::factLU (w/ pivoting)", warned,
                           pivot_check::onceUnclosed);
    const double inv = 1.0 / c;
    for (int q = b + 1; q <= last; ++q)
      ri[q] *= inv;
    for (int m = 1; m < b && i + m <= n; ++m) {
      double* rm = &(*this)(i + m, 1) - 1;
      const double g = rm[b - m];
      if (g == 0.0)
        continue;
      // Follow (1 2; 4 3) with b = 2: the rows are exchanged, row 1 becomes 4 and 0.75, and the
      // second pivot is 2 - 1 * 0.75 = 1.25. With perm_sign = -1, det gives -(4 * 1.25) = -5.
      for (int q = b + 1; q <= last; ++q)
        rm[q - m] -= g * ri[q];
    }
  }
  resetFact(true, LU_FACT, PARTIAL_PIVOT);
  setWork(FACTORIZE_WORK, b * (n - 1) * (2 * b - 2));
  return !warned;
}

// ------------------------------------------------------------------ solves

void MatBand_double::solveSymmetric(double* x) const {
  const int n = rows(), b = bw;
  // Reads x[1] without a test, so the matrix must have at least one row.
  x[1] /= (*this)(1, 1);
  for (int i = 2; i <= n; ++i) {
    double s = x[i];
    for (int j = std::max(1, i - b + 1); j < i; ++j) {
      const double* rj = &(*this)(j, 1) - 1;
      // x[j] has already been divided by d(j), so the pivot rj[1] is multiplied back in before
      // L(i, j) is applied. This lets one sweep handle both L and D.
      s -= x[j] * rj[1] * rj[i - j + 1];
    }
    x[i] = s / (*this)(i, 1);
  }
  // Back substitution with the transpose of L, whose rows are the stored rows. The unit diagonal
  // needs no division, and x[n] is already final. For (4 2; 2 5) and right-hand side (8, 14), the
  // first sweep gives (2, 2.5) and this one (0.75, 2.5).
  for (int i = n - 1; i >= 1; --i) {
    const double* ri = &(*this)(i, 1) - 1;
    double s = x[i];
    const int jmax = std::min(n, i + b - 1);
    for (int j = i + 1; j <= jmax; ++j)
      s -= ri[j - i + 1] * x[j];
    x[i] = s;
  }
}

void MatBand_double::solveNonsymmetric(double* x) const {
  const int n = rows(), b = bw;
  // Works by columns: once x[j] is known, its share is removed from the at most b-1 later
  // components that column j of L reaches.
  for (int j = 1; j <= n; ++j) {
    const double xj = x[j] / (*this)(j, b);
    x[j] = xj;
    const int kmax = std::min(n, j + b - 1);
    for (int k = j + 1; k <= kmax; ++k)
      x[k] -= xj * (*this)(k, b - (k - j));
  }
  // U has a unit diagonal, so the pivots were used up in the forward sweep and each row needs only
  // subtractions.
  for (int i = n - 1; i >= 1; --i) {
    const double* ri = &(*this)(i, 1) - 1;
    double s = x[i];
    const int mmax = std::min(b - 1, n - i);
    for (int m = 1; m <= mmax; ++m)
      s -= ri[b + m] * x[i + m];
    x[i] = s;
  }
}

void MatBand_double::solvePivoted(double* x, const int* piv) const {
  const int n = rows(), b = bw;
  for (int j = 1; j <= n; ++j) {
    // The exchange for step j must come right before x[j] is used, because the multipliers in the
    // band were not moved by later exchanges. Applying the whole permutation up front would pair
    // them with the wrong components. As p >= j, solved components are not disturbed.
    const int p = piv[j];
    if (p != j)
      std::swap(x[j], x[p]);
    const double xj = x[j] / (*this)(j, b);
    x[j] = xj;
    const int kmax = std::min(n, j + b - 1);
    for (int k = j + 1; k <= kmax; ++k)
      x[k] -= xj * (*this)(k, b - (k - j));
  }
  for (int i = n - 1; i >= 1; --i) {
    const double* ri = &(*this)(i, 1) - 1;
    double s = x[i];
    // Exchanged rows widen U to 2b-2 upper diagonals, twice the reach in solveNonsymmetric;
    // stopping at b-1 would lose the fill-in.
    const int mmax = std::min(2 * b - 2, n - i);
    for (int m = 1; m <= mmax; ++m)
      s -= ri[b + m] * x[i + m];
    x[i] = s;
  }
}

void MatBand_double::forwBackLU(Vec_double& b, Vec_double& x) {
  const char* location = "MatBand(Type)::forwBackLU";
  if (!is_factorized || fact_tp != LU_FACT)
    errorFP(location, "This matrix is not LU factorized, call factLU");
  if (pivot_tp != NO_PIVOT)
    errorFP(location, "Pivoting was used in the LU factorization, %s",
            "call corresponding version of forwBackLU");
  const int n = rows();
  if (b.size() != ncols || ncols != n) {
    errorFP(location, "b's size (=%d) != A's size (=%d)", b.size(), ncols);
    return;
  }
  if (noBand(location))
    return;
  // The solve works in place on x, so b keeps its values unless the caller passes the same vector
  // for both.
  if (&x != &b)
    x = b;
  if (n == 0)
    return;
  if (symm_storage) {
    solveSymmetric(x.startOfAlloc() - 1);
    setWork(FORWBACK_WORK, (3 * bw - 2) * (n - 1));
  } else {
    solveNonsymmetric(x.startOfAlloc() - 1);
    setWork(FORWBACK_WORK, bw * n + (bw - 1) * (n - 1));
  }
}

void MatBand_double::forwBackLU(Vec_double& b, Vec_double& x, const VecSimple_int& piv) {
  const char* location = "MatBand(Type)::forwBackLU";
  if (!is_factorized || fact_tp != LU_FACT)
    errorFP(location, "This matrix is not LU factorized, call factLU");
  if (pivot_tp == NO_PIVOT)
    errorFP(location, "Pivoting not used in the LU factorization, %s",
            "call corresponding version of forwBackLU");
  const int n = rows();
  if (b.size() != ncols || ncols != n) {
    errorFP(location, "length of b (%d) must equal number of columns in Matrix (%d)", b.size(),
            ncols);
    return;
  }
  // Symmetric storage is refused here too, since solvePivoted expects the diagonal in array column
  // b.
  if (piv.size() != n || symm_storage) {
    errorFP(location, "Permutation vector perm's size (=%d) != A's size (=%d)", piv.size(), n);
    return;
  }
  if (noBand(location))
    return;
  if (&x != &b)
    x = b;
  if (n == 0)
    return;
  solvePivoted(x.startOfAlloc() - 1, &piv(1) - 1);
  setWork(FORWBACK_WORK, (3 * bw - 2) * (n - 1));
}

// ------------------------------------------------------------------ strategy-driven pair

bool MatBand_double::canFactorize(FactType tp) const {
  if (tp == LU_FACT)
    return true;
  // Asking about an unsupported type also issues a report, so this is not a silent query.
  qv::la::reportNoFactorization("MatBand(Type)::factorize", tp);
  return false;
}

bool MatBand_double::factorize(const FactStrategy& s) {
  if (!canFactorize(s.fact_tp))
    return false;
  if (s.pivot_tp == NO_PIVOT)
    return factLU();
  // The list is created on the first pivoted factorization and reused afterwards. Keeping it in
  // the matrix is what lets forwBack solve without being handed the sequence.
  if (!pivots)
    pivots = new VecSimple_int();
  return factLU(*pivots);
}

void MatBand_double::forwBack(Vector_double& bv, Vector_double& xv) {
  Vec_double* b = QV_CAST_REF(bv, Vec_double);
  if (!b)
    return;
  Vec_double* x = QV_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  if (fact_tp != LU_FACT) {
    errorFP("MatBand(Type)::forwBack", "Triangular solves for factorization %s not available",
            getEnumValue(fact_tp).c_str());
  } else if (pivot_tp == NO_PIVOT) {
    forwBackLU(*b, *x);
  } else if (!pivots) {
    errorFP("MatBand(Type)::forwBack", "Pivot sequence not stored internally, use other forwBack");
  } else {
    forwBackLU(*b, *x, *pivots);
  }
}

// ------------------------------------------------------------------ inverse and determinant

// Column k of B solves A x = e_k with the factors (piv: the row interchanges, or null).
void MatBand_double::bandInverse(Mat_double& B, Vec_double& scratch, const int* piv) {
  const int n = rows();
  // scratch carries one column at a time and is overwritten for each k, so its contents on entry
  // do not matter.
  if (scratch.size() != n)
    scratch.redim(n);
  double* x = base1(scratch.startOfAlloc());
  for (int k = 1; k <= n; ++k) {
    for (int i = 1; i <= n; ++i)
      x[i] = 0.0;
    x[k] = 1.0;
    if (piv)
      solvePivoted(x, piv);
    else if (symm_storage)
      solveSymmetric(x);
    else
      solveNonsymmetric(x);
    for (int i = 1; i <= n; ++i)
      B(i, k) = x[i];
  }
  // Work of a single solve, multiplied by n for the whole inverse. Unpivoted nonsymmetric factors
  // with n = 10 and bw = 2 give 20 + 9 = 29 per column and 290 in total.
  int fb = (3 * bw - 2) * (n - 1);
  if (!piv && !symm_storage)
    fb = bw * n + (bw - 1) * (n - 1);
  setWork(FORWBACK_WORK, fb);
  setWork(INVERSE_WORK, n * fb);
}

void MatBand_double::inverse(Mat_double& B) {
  if (!is_factorized) {
    errorFP("MatBand(Type)::inverse", "Matrix is not LU decomposed");
    return;
  }
  Vec_double scratch(rows());
  inverse(B, scratch);
}

// The checks shared by the two inverses; false when nothing can be computed.
static bool inverseFits(MatBand_double& A, Mat_double& B, bool is_factorized, FactType fact_tp) {
  const int n = A.getNoRows();
  if (n != A.getNoColumns()) {
    errorFP("MatBand(Type)::inverse", "Can not take inverse of rectangular matrix (%d x %d)", n,
            A.getNoColumns());
    return false;
  }
  // B gets its size before the factorization is tested, so it may have been resized even when the
  // result is false.
  if (B.rows() != n || B.columns() != n)
    B.redim(n, n);
  if (!is_factorized || fact_tp != LU_FACT) {
    errorFP("MatBand(Type)::inverse", "Matrix is not LU decomposed");
    return false;
  }
  return !A.noBand("MatBand(Type)::inverse");
}

void MatBand_double::inverse(Mat_double& B, Vec_double& scratch) {
  if (!inverseFits(*this, B, is_factorized, fact_tp))
    return;
  if (pivot_tp != NO_PIVOT && !pivots) {
    errorFP("MatBand(Type)::inverse", "External pivot sequence used in the LU factorization, %s",
            "call other version of inverse");
    return;
  }
  // The null pointer covers unpivoted factors, and also an empty matrix, where the list has no
  // first element to point to.
  bandInverse(B, scratch, pivot_tp != NO_PIVOT && rows() > 0 ? &(*pivots)(1) - 1 : nullptr);
}

void MatBand_double::inverse(Mat_double& B, VecSimple_int& piv, Vec_double& scratch) {
  if (!inverseFits(*this, B, is_factorized, fact_tp))
    return;
  if (pivot_tp == NO_PIVOT) {
    // The factors are unpivoted: they are solved without the list.
    errorFP("MatBand(Type)::inverse", "No pivoting used in the LU factorization, %s",
            "call other version of inverse");
    bandInverse(B, scratch, nullptr);
    return;
  }
  if (piv.size() != rows()) {
    errorFP("MatBand(Type)::inverse", "Permutation vector perm's size (=%d) != A's size (=%d)",
            piv.size(), rows());
    return;
  }
  bandInverse(B, scratch, rows() > 0 ? &piv(1) - 1 : nullptr);
}

double MatBand_double::det() {
  if (!is_factorized || fact_tp != LU_FACT) {
    errorFP("MatBand(Type)::det", "This matrix is not LU decomposed");
    return 0.0;
  }
  if (noBand("MatBand(Type)::det"))
    return 0.0;
  // The pivots sit in array column 1 of the symmetric layout and in column bw otherwise. The other
  // factor has a unit diagonal, so their product is the determinant up to the sign of the
  // exchanges.
  const int n = rows(), c = symm_storage ? 1 : bw;
  double d = perm_sign == 0 ? 1.0 : double(perm_sign);
  // For an empty matrix the loop does not run and the result is 1, the usual value of an empty
  // product.
  for (int i = 1; i <= n; ++i)
    d *= (*this)(i, c);
  setWork(DET_WORK, n);
  return d;
}

// ------------------------------------------------------------------ relaxation

namespace {

using qv::la::RelaxArgs;
using qv::la::RelaxReports;

RelaxArgs bandArgs(const MatBand_double& A, const char* location, Vector_double& out,
                   const Vector_double& in, const Vector_double* rhs, bool distinct,
                   RelaxReports mode = RelaxReports::FactorizedFirst) {
  return qv::la::relaxArgs(A, location, out, in, rhs, distinct, mode);
}

} // namespace

void MatBand_double::Jacobi1it(Vector_double& xnew, const Vector_double& xold,
                               const Vector_double& b, TransposeMode t) const {
  // Jacobi computes each new component from old values alone, so this call passes distinct = true;
  // the SOR and SSOR methods pass false.
  const RelaxArgs r = bandArgs(*this, "MatBand(Type)::Jacobi1it", xnew, xold, &b, true);
  if (!r.fits)
    return;
  const qv::relax::BandRows A = rowsView(transposes(t));
  qv::relax::jacobi1it(A, r.o(), r.i(), r.r());
  setWork(JACOBI_WORK, (A.lower + A.upper + 1) * A.n);
}

// The transpose mode is ignored because this step depends only on the main diagonal, which
// transposing leaves unchanged.
void MatBand_double::Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode) const {
  const RelaxArgs r = bandArgs(*this, "MatBand(Type)::Jacobisolve", x, b, nullptr, true);
  if (!r.fits)
    return;
  const qv::relax::BandRows A = rowsView(false);
  qv::relax::jacobiSolve(A, r.o(), r.i());
  setWork(JACOBI_WORK, A.n);
}

void MatBand_double::SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                            double omega, TransposeMode t) const {
  const RelaxArgs r = bandArgs(*this, "MatBand(Type)::SOR1it", xnew, xold, &b, false);
  if (!r.fits)
    return;
  const bool tr = transposes(t);
  const qv::relax::BandRows A = rowsView(tr);
  qv::relax::sor1it(A, r.o(), r.i(), r.r(), omega);
  // The work estimate charges two more operations per row for a transposed sweep over nonsymmetric
  // storage. With lower + upper = 4 that makes 7 per row instead of 5.
  const int extra = tr && !symm_storage ? 3 : 1;
  setWork(SOR_WORK, (A.lower + A.upper + extra) * A.n);
}

void MatBand_double::SORsolve(Vector_double& x, const Vector_double& b, double omega,
                              TransposeMode t) const {
  const RelaxArgs r = bandArgs(*this, "MatBand(Type)::SORsolve", x, b, nullptr, false);
  if (!r.fits)
    return;
  const bool tr = transposes(t);
  qv::relax::sorSolve(rowsView(tr), r.o(), r.i(), omega);
  // Plain: the lower band and two per row; transposed: the upper band of the stored rows.
  setWork(SOR_WORK, ((tr ? getUpperBandwidth() : getLowerBandwidth()) + 2) * rows());
}

void MatBand_double::SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                             double omega, TransposeMode t) const {
  const RelaxArgs r = bandArgs(*this, "MatBand(Type)::SSOR1it", xnew, xold, &b, false);
  if (!r.fits)
    return;
  const qv::relax::BandRows A = rowsView(transposes(t));
  qv::relax::ssor1it(A, r.o(), r.i(), r.r(), omega);
  setWork(SSOR_WORK, (2 * (A.lower + A.upper) + 8) * A.n);
}

void MatBand_double::SSORsolve(Vector_double& x, const Vector_double& b, double omega,
                               TransposeMode t) const {
  // Unlike the other relaxation methods, this one asks for RelaxReports::All instead of the
  // default mode.
  const RelaxArgs r =
      bandArgs(*this, "MatBand(Type)::SSORsolve", x, b, nullptr, false, RelaxReports::All);
  if (!r.fits)
    return;
  const qv::relax::BandRows A = rowsView(transposes(t));
  qv::relax::ssorSolve(A, r.o(), r.i(), omega);
  setWork(SSOR_WORK, (A.lower + A.upper + 5) * A.n);
}
