// Factorizations and solves of the dense matrix: LU without pivoting and with implicit (row-scaled)
// partial pivoting, Cholesky, the singular value decomposition, inverses and the determinant.
// The factors overwrite the entries.
#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/FactDispatch.h"
#include "la/FactStrategy.h"
#include "la/LaCast.h"
#include "la/Mat.h"
#include "la/PivotCheck.h"

namespace {

// Factorizes a dense matrix in place and uses the stored factors for solves, inverses and
// determinants. The general factorize picks LU or Cholesky from the strategy, and forwBack follows
// the type and pivoting recorded at that time, so the factorization has to come first. Both LU
// solves and the LU-based inverses end in luSolveInPlace, which reads the multipliers below the
// diagonal and the upper factor on and above it. The singular value decomposition stands beside
// this pair, since its w and V live in objects of the caller. Unfactorized matrices of order one
// to three get their inverse and determinant from closed formulas.
const char* const noPivoting = "Mat(Type)::factLU (no pivoting)";

const char* const refactorDenseLU =
    "This matrix is already factorized! If you really mean to\nrefactorize the matrix (i.e. the "
    "matrix has been reinitialized\nsince last time you called factLU), you must call the "
    "member\nfunction \"resetFact\" before calling factLU.";
const char* const refactorChol =
    "This matrix is already factorized! If you really mean to\nrefactorize the matrix (i.e. the "
    "matrix has been reinitialized\nsince last time you called factChol), you must call the "
    "member\nfunction \"resetFact\" before calling factChol.";
const char* const refactorSVD =
    "This matrix is already factorized! If you really mean to\nrefactorize the matrix (i.e. the "
    "matrix has been reinitialized\nsince last time you called factSVD), you must call the "
    "member\nfunction \"resetFact\" before calling factSVD.";
const char* const notLU = "This matrix is not successfully LU factorized\n(the factorization "
                          "factLU either broke down or was not called)";
const char* const notLUinv = "Matrix is not LU decomposed";

// sqrt(a*a + b*b) without overflow: the larger magnitude is factored out.
double hypotSafe(double a, double b) {
  const double x = std::fabs(a), y = std::fabs(b);
  if (x > y)
    return x * std::sqrt(1.0 + (y / x) * (y / x));
  return y == 0.0 ? 0.0 : y * std::sqrt(1.0 + (x / y) * (x / y));
}

// Gives the magnitude of a with the sign of b. A zero b counts as positive, so the result keeps
// its full magnitude and the Householder and shift formulas below do not lose their term.
double withSign(double a, double b) {
  return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

} // namespace

// ------------------------------------------------------------------ strategy-driven pair

bool Mat_double::canFactorize(FactType tp) const {
  // Singular value decomposition is refused here as well, because it needs w and V, which a
  // strategy object does not pass along; callers use factSVD directly.
  if (tp == LU_FACT || tp == CHOL_FACT)
    return true;
  qv::la::reportNoFactorization("Mat(Type)::factorize", tp);
  return false;
}

bool Mat_double::factorize(const FactStrategy& s) {
  if (!canFactorize(s.fact_tp))
    return false;
  if (s.fact_tp == LU_FACT) {
    if (s.pivot_tp == NO_PIVOT)
      return factLU();
    // The list is allocated on first need and kept in the matrix, since forwBack and the inverse
    // without a pivot argument look for the row interchanges there.
    if (!pivots)
      pivots = new VecSimple_int();
    // The row scales influence just the choice of pivots, not the factors' use, so they can be
    // dropped once factLU returns.
    Vec_double scale;
    return factLU(*pivots, scale);
  }
  // (Cholesky)
  if (s.pivot_tp == NO_PIVOT)
    return factChol(s.zero_up);
  errorFP("Mat(Type)::factorize", "Pivoting not available for CHOL_FACT, use LU_FACT instead");
  return false;
}

// Picks the solve from the recorded factorization, not from an argument. Both vectors must really
// be Vec_double; when either cast yields null, nothing is solved.
void Mat_double::forwBack(Vector_double& bv, Vector_double& xv) {
  Vec_double* b = QV_CAST_REF(bv, Vec_double);
  if (!b)
    return;
  Vec_double* x = QV_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  if (fact_tp == LU_FACT) {
    if (pivot_tp == NO_PIVOT) {
      forwBackLU(*b, *x);
    } else if (!pivots) {
      // This case arises when the LU factorization was given a pivot list owned by the caller. The
      // matrix then has no list to use, and the overload of forwBackLU with a piv argument is the
      // one to call.
      errorFP("Mat(Type)::forwBack", "Pivot sequence not stored internally, use other forwBack");
    } else {
      forwBackLU(*b, *x, *pivots);
    }
  } else if (fact_tp == CHOL_FACT) {
    if (pivot_tp != NO_PIVOT)
      errorFP("Mat(Type)::forwBack", "Internal error: Pivoting not available for Cholesky");
    else
      forwBackChol(*b, *x);
  } else {
    errorFP("Mat(Type)::forwBack", "Triangular solves for factorization %s not available",
            getEnumValue(fact_tp).c_str());
  }
}

// ------------------------------------------------------------------ LU

bool Mat_double::LU() {
  errorFP("Mat(double)::LU", "This function has changed name to \"factLU\".          \nPlease "
                             "make this change in your program.");
  return factLU();
}

// Elimination in row order (the k-th step scales column k below the pivot and updates the rows
// below it), which gives the same factors as the column-by-column Crout form.
bool Mat_double::factLU() {
  if (is_factorized)
    errorFP("Mat(Type)::factLU", "%s", refactorDenseLU);
  const int n = rows();
  // Zero stands for a factorization without interchanges, and det reads it as a factor of +1.
  perm_sign = 0;
  if (n != columns()) {
    errorFP("Mat(Type)::factLU", "not a square matrix (%dx%d)", n, columns());
    return false;
  }
  bool warned = false;
  // The loop stops before the last row because there is nothing below it to eliminate. For rows
  // (2,1) and (4,5), the multiplier is 4/2 = 2 and the last pivot becomes 5-2*1 = 3.
  for (int k = 1; k < n; ++k) {
    const double d = (*this)(k, k);
    if (!pivot_check::nonzero(d, noPivoting, "Division by zero - try LU with pivoting"))
      return false;
    pivot_check::warnSmall(d, k, noPivoting, warned, pivot_check::tryPivoting);
    const double inv = 1.0 / d;
    // Rows are addressed through plain pointers to column 1, so index k-1 is column k and the
    // update from index k starts at column k+1. This relies on the entries of a row being
    // contiguous.
    const double* rk = &(*this)(k, 1);
    for (int i = k + 1; i <= n; ++i) {
      double* ri = &(*this)(i, 1);
      const double l = ri[k - 1] * inv;
      // The multiplier takes the place of the entry it eliminates. This builds the unit lower
      // factor, whose diagonal of ones is implied and not stored.
      ri[k - 1] = l;
      if (l != 0.0)
        for (int j = k; j < n; ++j)
          ri[j] -= l * rk[j];
    }
  }
  // A vanishing last pivot divides nothing here but every solve: it is warned about too.
  if (n > 0)
    pivot_check::warnSmall((*this)(n, n), n, noPivoting, warned, pivot_check::tryPivoting);
  // The state is set after the elimination has run to its end, so the early returns above do not
  // mark the matrix as factorized. After such a return the entries may already be partly
  // overwritten.
  resetFact(true, LU_FACT, NO_PIVOT);
  setWork(FACTORIZE_WORK, n * n * n / 3 - n);
  // A false result can thus also mean that the factors exist but that a small pivot was reported;
  // is_factorized tells the two cases apart.
  return !warned;
}

bool Mat_double::factLU(VecSimple_int& piv, Vec_double& scale) {
  if (is_factorized)
    errorFP("Mat(Type)::factLU", "%s", refactorDenseLU);
  const int n = rows();
  if (n != columns()) {
    errorFP("Mat(Type)::factLU", "not a square matrix (%dx%d)", n, columns());
    return false;
  }
  // A pivot list of the caller replaces the one kept for forwBack.
  if (pivots && &piv != pivots)
    dropPivots();
  if (piv.size() != n)
    piv.redim(n);
  if (scale.size() != n)
    scale.redim(n);
  perm_sign = 1;
  // Each row is weighted by the inverse of its largest magnitude, so multiplying a whole equation
  // by a constant does not favour it as a pivot. The entries themselves stay unscaled. A row of
  // zeros has no such weight and ends the factorization before any entry is changed.
  for (int i = 1; i <= n; ++i) {
    double big = 0.0;
    for (int j = 1; j <= n; ++j)
      big = std::max(big, std::fabs((*this)(i, j)));
    if (big == 0.0) {
      errorFP("Mat(Type)::factLU (with pivoting)",
              "Division by zero - singular matrix? Factorization is terminated.");
      return false;
    }
    scale(i) = 1.0 / big;
  }
  bool warned = false;
  for (int k = 1; k <= n; ++k) {
    double big = 0.0;
    int p = k;
    for (int j = k; j <= n; ++j) {
      const double t = scale(j) * std::fabs((*this)(j, k));
      // Starting with big = 0 and using >= means that p is set even in a column of zeros. For rows
      // (2,1) and (4,3) the weights are 1/2 and 1/4, both candidates give 1, and row 2 is chosen.
      if (t >= big) { // among equal candidates the last row wins
        big = t;
        p = j;
      }
    }
    if (p != k) {
      // The whole rows are exchanged, multipliers included, so the finished lower factor belongs
      // to the fully permuted matrix. Each exchange flips the sign that det applies later.
      swapRows(p, k);
      perm_sign = -perm_sign;
      // The old row k now lies at p and takes its weight with it. The weight of the new row k is
      // not copied back, since later steps look at rows below k.
      scale(p) = scale(k);
    }
    // piv(k) records the row exchanged with k at this step, not a finished permutation, so a solve
    // must apply the entries in increasing order of k.
    piv(k) = p;
    // An exactly zero pivot is replaced by 1e-20 to keep the reciprocal finite. The stored factors
    // then belong to a slightly changed matrix.
    if ((*this)(k, k) == 0.0)
      (*this)(k, k) = 1e-20;
    const double d = (*this)(k, k);
    pivot_check::warnSmall(d, k, "Mat(Type)::factLU (w/pivoting)", warned);
    // The last column still needs its entry in piv and the check of its pivot, so the loop runs to
    // n and leaves here, before the elimination.
    if (k == n)
      break;
    const double inv = 1.0 / d;
    const double* rk = &(*this)(k, 1);
    for (int i = k + 1; i <= n; ++i) {
      double* ri = &(*this)(i, 1);
      const double l = ri[k - 1] * inv;
      ri[k - 1] = l;
      if (l != 0.0)
        for (int j = k; j < n; ++j)
          ri[j] -= l * rk[j];
    }
  }
  resetFact(true, LU_FACT, PARTIAL_PIVOT);
  setWork(FACTORIZE_WORK, n * n * n / 3 - n);
  return !warned;
}

// Forward substitution with the unit lower factor (skipping the leading zeros of the right-hand
// side) and back substitution with the upper factor, in place on x; piv, when given, holds the row
// interchanges of the factorization.
void Mat_double::luSolveInPlace(double* x, const int* piv) const {
  const int n = rows();
  // Holds the row of the first nonzero right-hand side value met so far, or 0 if there was none.
  // Solution entries before it are zero, so the inner sum can start there; for (0,0,5) no product
  // is formed in the forward pass.
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    double s;
    if (piv) {
      // Applies one interchange at a time as the sweep goes down. The value in x[i] is moved to
      // x[p] before x[i] is overwritten below; since p is at least i, solved entries are not
      // disturbed.
      const int p = piv[i];
      s = x[p];
      x[p] = x[i];
    } else {
      s = x[i];
    }
    // Shifting the row pointer back by one lets ri[j] mean column j, in step with x and piv, which
    // callers shift in the same way.
    const double* ri = &(*this)(i, 1) - 1;
    if (ii > 0) {
      for (int j = ii; j < i; ++j)
        s -= ri[j] * x[j];
    } else if (s != 0.0) {
      ii = i;
    }
    x[i] = s;
  }
  // Goes from the last row up because x[i] needs the solved entries to its right. The division
  // uses the diagonal of the upper factor, while the forward pass had no division thanks to the
  // unit diagonal.
  for (int i = n; i >= 1; --i) {
    const double* ri = &(*this)(i, 1) - 1;
    double s = x[i];
    for (int j = i + 1; j <= n; ++j)
      s -= ri[j] * x[j];
    x[i] = s / ri[i];
  }
}

// Checks shared by the two LU solves; false when nothing can be solved.
bool Mat_double::luSolveFits(const Vec_double& b, bool pivoted) const {
  const int n = rows();
  if (!is_factorized || fact_tp != LU_FACT)
    errorFP("Mat(Type)::forwBackLU", "%s", notLU);
  else if (pivoted && pivot_tp == NO_PIVOT)
    errorFP("Mat(Type)::forwBackLU", "Pivoting not used in the LU factorization, %s",
            "call corresponding version of forwBackLU");
  else if (!pivoted && pivot_tp != NO_PIVOT)
    errorFP("Mat(Type)::forwBackLU", "Pivoting was used in the LU factorization, %s",
            "call corresponding version of forwBackLU");
  if (b.size() != n) {
    errorFP("Mat(Type)::forwBackLU", "b's size (=%d) != A's size (=%d)", b.size(), n);
    return false;
  }
  // An empty system gives false without a message, so the callers return before they form pointers
  // to first entries.
  return n == columns() && n > 0;
}

void Mat_double::forwBackLU(Vec_double& b, Vec_double& x) {
  if (!luSolveFits(b, false))
    return;
  const int n = rows();
  // The solve works in place, so b is copied first and survives. Passing the same vector twice is
  // allowed and replaces the right-hand side by the solution.
  if (&x != &b) {
    if (x.size() != n)
      x.redim(n);
    x = b;
  }
  luSolveInPlace(x.startOfAlloc() - 1, nullptr);
  setWork(FORWBACK_WORK, n * n);
}

void Mat_double::forwBackLU(Vec_double& b, Vec_double& x, const VecSimple_int& piv) {
  if (!luSolveFits(b, true))
    return;
  const int n = rows();
  // The list must be the one filled by the matching factLU call; its length is checked here, but
  // its contents are taken as given.
  if (piv.size() != n) {
    errorFP("Mat(Type)::forwBackLU", "Permutation vector perm's size (=%d) != A's size (=%d)",
            piv.size(), n);
    return;
  }
  if (&x != &b) {
    if (x.size() != n)
      x.redim(n);
    x = b;
  }
  luSolveInPlace(x.startOfAlloc() - 1, n > 0 ? &piv(1) - 1 : nullptr);
  setWork(FORWBACK_WORK, n * n);
}

// ------------------------------------------------------------------ Cholesky

bool Mat_double::factChol(bool zeroUpper) {
  if (is_factorized)
    errorFP("Mat(Type)::factChol", "%s", refactorChol);
  const int n = rows();
  if (n != columns()) {
    errorFP("Mat(Type)::factChol", "not a square matrix (%dx%d). No factorization.", n, columns());
    return false;
  }
  bool warned = false;
  for (int i = 1; i <= n; ++i) {
    double* ri = &(*this)(i, 1) - 1;
    for (int j = 1; j < i; ++j) {
      const double* rj = &(*this)(j, 1) - 1;
      double s = ri[j];
      for (int k = 1; k < j; ++k)
        s -= ri[k] * rj[k];
      const double d = rj[j];
      if (d == 0.0) {
        fatalerrorFP("Mat(Type)::factChol", "Division by zero, entry (%d,%d)", j, j);
        return false;
      }
      if (std::fabs(d) < pivot_check::tiny && !warned) {
        warningFP("Mat(Type)::factChol",
                  "Dividing by %g (abs) in Cholesky factorization, entry (%d,%d).\n(No more "
                  "warnings about this will be issued)",
                  std::fabs(d), j, j);
        warned = true;
      }
      ri[j] = s / d;
    }
    // What remains of the diagonal entry after subtracting the squares of its row must be
    // positive, or there is no real nonzero root. This is where a matrix that is not positive
    // definite is found.
    double s = ri[i];
    for (int k = 1; k < i; ++k)
      s -= ri[k] * ri[k];
    if (s <= 0.0) {
      fatalerrorFP("Mat(Type)::factChol",
                   "s <= 0 ( abs(s) = %e), can not compute factor (%d,%d)\nThe matrix is probably "
                   "not symmetric, positive definite.\nPrint out the matrix and study the entries.",
                   std::fabs(s), i, i);
      return false;
    }
    ri[i] = std::sqrt(s);
  }
  // Clearing the upper triangle is optional because forwBackChol reads just the lower one. Without
  // it the old upper entries stay beside L, which matters to anyone who uses the matrix as the
  // factor itself.
  if (zeroUpper)
    for (int i = 1; i < n; ++i)
      for (int j = i + 1; j <= n; ++j)
        (*this)(i, j) = 0.0;
  resetFact(true, CHOL_FACT, NO_PIVOT);
  setWork(FACTORIZE_WORK, int(0.5 * (n * n * n / 3 - n)));
  return !warned;
}

void Mat_double::forwBackChol(Vec_double& b, Vec_double& x) {
  const int n = rows();
  if (!is_factorized || fact_tp != CHOL_FACT)
    errorFP("Mat(Type)::forwBackChol", "This matrix is not successfully Cholesky factorized\n(the "
                                       "factorization factChol either broke down or was not "
                                       "called)");
  else if (pivot_tp != NO_PIVOT)
    errorFP("Mat(Type)::forwBackChol", "Pivoting was used in the Cholesky factorization ?, %s",
            "impossible -- internal error");
  if (b.size() != n) {
    errorFP("Mat(Type)::forwBackChol", "b's size (=%d) != A's size (=%d)", b.size(), n);
    return;
  }
  if (n != columns() || n == 0)
    return;
  if (&x != &b) {
    if (x.size() != n)
      x.redim(n);
    x = b;
  }
  double* xp = x.startOfAlloc() - 1;
  // Works as in the LU solve and skips leading zeros, but divides by the diagonal, since L has no
  // unit diagonal here. With L rows (2,0) and (1,2), the right-hand side (6,7) becomes (3,2).
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const double* ri = &(*this)(i, 1) - 1;
    double s = xp[i];
    if (ii > 0) {
      for (int j = ii; j < i; ++j)
        s -= ri[j] * xp[j];
    } else if (s != 0.0) {
      ii = i;
    }
    xp[i] = s / ri[i];
  }
  // Backward with L^T: x(i) -= sum over j > i of L(j,i) x(j), done by columns of L^T (rows of L)
  // from the last row up.
  for (int i = n; i >= 1; --i) {
    const double* ri = &(*this)(i, 1) - 1;
    xp[i] /= ri[i];
    const double xi = xp[i];
    for (int j = 1; j < i; ++j)
      xp[j] -= ri[j] * xi;
  }
  setWork(FORWBACK_WORK, n * n);
}

// ------------------------------------------------------------------ singular value decomposition

// Householder reduction to bidiagonal form, then implicitly shifted QR on the bidiagonal matrix.
// U overwrites the matrix, w gets the singular values (non-negative, unsorted), V the right
// singular vectors.
bool Mat_double::factSVD(Vec_double& w, Mat_double& V, double tol) {
  if (is_factorized)
    errorFP("Mat(Type)::factSVD", "%s", refactorSVD);
  const int m = rows(), n = columns();
  // The method needs at least as many rows as columns. A wider matrix has to be padded with zero
  // rows by the caller.
  if (m < n) {
    errorFP("Mat(Type)::factSVD", "%dx%d matrix must be padded with zeroes to become %dx%d", m, n,
            n, n);
    return false;
  }
  if (w.size() != n)
    w.redim(n);
  V.dropPivots();
  V.reset();
  if (V.rows() != n || V.columns() != n)
    V.MatSimple_double::redim(n, n);
  Mat_double& a = *this;
  // Holds the superdiagonal, with rv1[i] standing above w(i) in column i. Index 0 is unused, and
  // rv1[1] is 0 because scale and g start at zero, which gives the split search below a place to
  // stop.
  std::vector<double> rv1(std::size_t(n) + 1, 0.0);
  double g = 0.0, scale = 0.0, anorm = 0.0;
  int l = 1;
  for (int i = 1; i <= n; ++i) {
    l = i + 1;
    rv1[i] = scale * g;
    g = scale = 0.0;
    double s = 0.0;
    // Dividing the column by the sum of its magnitudes keeps the squares in s from overflowing or
    // underflowing; the factor is multiplied back afterwards. A column of zeros needs no
    // reflection and is skipped.
    for (int k = i; k <= m; ++k)
      scale += std::fabs(a(k, i));
    if (scale != 0.0) {
      for (int k = i; k <= m; ++k) {
        a(k, i) /= scale;
        s += a(k, i) * a(k, i);
      }
      const double f = a(i, i);
      // g gets the sign opposite to f, so f - g adds magnitudes and loses no digits. For the
      // column (3,4) the scale is 7, g is -5/7, and w(i) becomes 7*(-5/7) = -5.
      g = -withSign(std::sqrt(s), f);
      const double h = f * g - s;
      a(i, i) = f - g;
      for (int j = l; j <= n; ++j) {
        double t = 0.0;
        for (int k = i; k <= m; ++k)
          t += a(k, i) * a(k, j);
        const double ff = t / h;
        for (int k = i; k <= m; ++k)
          a(k, j) += ff * a(k, i);
      }
      for (int k = i; k <= m; ++k)
        a(k, i) *= scale;
    }
    w(i) = scale * g;
    g = s = scale = 0.0;
    // The same reflection is applied to the row right of the diagonal, so that one superdiagonal
    // entry remains. The last column has nothing to its right.
    if (i != n) {
      for (int k = l; k <= n; ++k)
        scale += std::fabs(a(i, k));
      if (scale != 0.0) {
        for (int k = l; k <= n; ++k) {
          a(i, k) /= scale;
          s += a(i, k) * a(i, k);
        }
        const double f = a(i, l);
        g = -withSign(std::sqrt(s), f);
        const double h = f * g - s;
        a(i, l) = f - g;
        // The later part of rv1 serves as workspace here; the next pass of the outer loop stores
        // the real superdiagonal value in rv1[l].
        for (int k = l; k <= n; ++k)
          rv1[k] = a(i, k) / h;
        for (int j = l; j <= m; ++j) {
          double t = 0.0;
          for (int k = l; k <= n; ++k)
            t += a(j, k) * a(i, k);
          for (int k = l; k <= n; ++k)
            a(j, k) += t * rv1[k];
        }
        for (int k = l; k <= n; ++k)
          a(i, k) *= scale;
      }
    }
    // The largest column sum of the bidiagonal form is the yardstick for the tests below: a value
    // counts as negligible when adding it to anorm leaves anorm unchanged in floating point.
    anorm = std::max(anorm, std::fabs(w(i)) + std::fabs(rv1[i]));
  }
  // Right-hand transformations into V.
  for (int i = n; i >= 1; --i) {
    if (i < n) {
      if (g != 0.0) {
        // The two divisions in turn avoid forming the product a(i,l)*g, which could underflow.
        for (int j = l; j <= n; ++j)
          V(j, i) = (a(i, j) / a(i, l)) / g;
        for (int j = l; j <= n; ++j) {
          double t = 0.0;
          for (int k = l; k <= n; ++k)
            t += a(i, k) * V(k, j);
          for (int k = l; k <= n; ++k)
            V(k, j) += t * V(k, i);
        }
      }
      for (int j = l; j <= n; ++j)
        V(i, j) = V(j, i) = 0.0;
    }
    V(i, i) = 1.0;
    g = rv1[i];
    l = i;
  }
  // Left-hand transformations into U.
  for (int i = n; i >= 1; --i) {
    l = i + 1;
    g = w(i);
    for (int j = l; j <= n; ++j)
      a(i, j) = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (int j = l; j <= n; ++j) {
        double t = 0.0;
        for (int k = l; k <= m; ++k)
          t += a(k, i) * a(k, j);
        const double f = (t / a(i, i)) * g;
        for (int k = i; k <= m; ++k)
          a(k, j) += f * a(k, i);
      }
      for (int j = i; j <= m; ++j)
        a(j, i) *= g;
    } else {
      for (int j = i; j <= m; ++j)
        a(j, i) = 0.0;
    }
    a(i, i) += 1.0;
  }
  // Diagonalization of the bidiagonal form.
  for (int k = n; k >= 1; --k) {
    for (int its = 1; its <= 30; ++its) {
      bool cancel = true;
      int nm = 0;
      // Searches upward for a negligible superdiagonal entry, which separates the block l..k from
      // the rest. If a negligible w(nm) is met first, cancel stays true and rv1[l] must be rotated
      // away before the block can be treated alone.
      for (l = k; l >= 1; --l) {
        nm = l - 1;
        if (std::fabs(rv1[l]) + anorm == anorm) {
          cancel = false;
          break;
        }
        if (nm < 1) {
          errorFP("Mat(Type)::factSVD", "Internal error, nm = %d", nm);
          return false;
        }
        if (std::fabs(w(nm)) + anorm == anorm)
          break;
      }
      if (cancel) {
        // With c = 0 and s = 1 the first step takes all of rv1[l] into f and sets it to zero.
        // Further rotations push the remainder along the block until it is negligible, and columns
        // nm and i of U follow along.
        double c = 0.0, s = 1.0;
        for (int i = l; i <= k; ++i) {
          const double f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm)
            break;
          g = w(i);
          double h = hypotSafe(f, g);
          w(i) = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (int j = 1; j <= m; ++j) {
            const double y = a(j, nm), z = a(j, i);
            a(j, nm) = y * c + z * s;
            a(j, i) = z * c - y * s;
          }
        }
      }
      double z = w(k);
      // A block of one means that w(k) is no longer coupled to the others. A negative value is
      // made positive by flipping column k of V, which leaves the product of the three factors
      // unchanged.
      if (l == k) {
        if (z < 0.0) {
          w(k) = -z;
          for (int j = 1; j <= n; ++j)
            V(j, k) = -V(j, k);
        }
        break;
      }
      // The test comes after the convergence check, so a value may still be accepted in pass 30,
      // but no sweep follows it. A false return leaves the matrix overwritten.
      if (its == 30) {
        errorFP("Mat(Type)::factSVD", "No convergence in 30 SVDCMP iterations");
        return false;
      }
      double x = w(l);
      nm = k - 1;
      double y = w(nm);
      g = rv1[nm];
      double h = rv1[k];
      // Forms the shift from the trailing 2x2 part of the block, which speeds up the decay of
      // rv1[k]. withSign again makes f and its root add up instead of cancelling in the
      // denominator.
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = hypotSafe(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + withSign(g, f))) - h)) / x;
      double c = 1.0, s = 1.0;
      // Each step uses two rotations: the first acts on columns j and i of V, the second on the
      // same columns of U. Together they move the unwanted entry down the bidiagonal until it
      // leaves the block.
      for (int j = l; j <= nm; ++j) {
        const int i = j + 1;
        g = rv1[i];
        y = w(i);
        h = s * g;
        g = c * g;
        z = hypotSafe(f, h);
        rv1[j] = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (int jj = 1; jj <= n; ++jj) {
          const double xv = V(jj, j), zv = V(jj, i);
          V(jj, j) = xv * c + zv * s;
          V(jj, i) = zv * c - xv * s;
        }
        z = hypotSafe(f, h);
        w(j) = z;
        // If z is zero, any rotation would do, so the previous c and s are kept and the division
        // is avoided.
        if (z != 0.0) {
          z = 1.0 / z;
          c = f * z;
          s = h * z;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (int jj = 1; jj <= m; ++jj) {
          const double ya = a(jj, j), za = a(jj, i);
          a(jj, j) = ya * c + za * s;
          a(jj, i) = za * c - ya * s;
        }
      }
      rv1[l] = 0.0;
      rv1[k] = f;
      w(k) = x;
    }
  }
  // The threshold is relative to the largest singular value: with tol = 0.01 and a largest value
  // of 5, values below 0.05 become zero. A tol of 0 skips this step.
  if (tol != 0.0) {
    double wmax = 0.0;
    for (int j = 1; j <= n; ++j)
      wmax = std::max(wmax, w(j));
    for (int j = 1; j <= n; ++j)
      if (w(j) < tol * wmax)
        w(j) = 0.0;
  }
  is_factorized = true;
  fact_tp = SVD_FACT;
  setWork(FACTORIZE_WORK, 0);
  return true;
}

// Computes x as V times diag(1/w) times U^T b. Unlike the LU and Cholesky solves it does not
// resize x, which must already have one entry per column, while b has one per row.
void Mat_double::forwBackSVD(const Vec_double& w, const Mat_double& V, const Vec_double& b,
                             Vec_double& x) {
  if (!is_factorized || fact_tp != SVD_FACT)
    errorFP("Mat(Type)::forwBackSVD", "This matrix is not successfully SVD factorized\n(the "
                                      "factorization factSVD either broke down or was not "
                                      "called)");
  const int m = rows(), n = columns();
  if (w.size() != n || V.rows() != n || V.columns() != n || b.size() != m || x.size() != n) {
    errorFP("Mat(Type)::forwBackSVD",
            "Incompatible sizes: U (%d x %d), w (%d), V (%d x %d), b (%d), x (%d)", m, n, w.size(),
            V.rows(), V.columns(), b.size(), x.size());
    return;
  }
  std::vector<double> t(std::size_t(n) + 1, 0.0);
  for (int j = 1; j <= n; ++j) {
    // A zero singular value leaves its coefficient t[j] at 0 instead of dividing by it. Directions
    // cut off by tol in factSVD thus add nothing to x.
    if (w(j) == 0.0)
      continue;
    double s = 0.0;
    for (int i = 1; i <= m; ++i)
      s += (*this)(i, j) * b(i);
    t[j] = s / w(j);
  }
  // x is written after b has been fully read into t, so for a square matrix both may be the same
  // vector.
  for (int j = 1; j <= n; ++j) {
    const double* vj = &V(j, 1) - 1;
    double s = 0.0;
    for (int k = 1; k <= n; ++k)
      s += vj[k] * t[k];
    x(j) = s;
  }
  setWork(FORWBACK_WORK, (m + n) * n);
}

// ------------------------------------------------------------------ inverses and determinant

void Mat_double::inverse2D(Mat_double& inv) {
  // All four entries are copied first, so inv may be this matrix. For rows (4,7) and (2,6), d = 10
  // and the inverse has rows (0.6,-0.7) and (-0.2,0.4).
  const double a11 = (*this)(1, 1), a12 = (*this)(1, 2), a21 = (*this)(2, 1), a22 = (*this)(2, 2);
  if (a12 != 0.0 || a21 != 0.0) {
    const double d = a11 * a22 - a12 * a21;
    setWork(DET_WORK, 2);
    inv(1, 1) = a22 / d;
    inv(1, 2) = -a12 / d;
    inv(2, 1) = -a21 / d;
    inv(2, 2) = a11 / d;
    setWork(INVERSE_WORK, 4);
  } else {
    inv(1, 1) = 1.0 / a11;
    inv(1, 2) = inv(2, 1) = 0.0;
    inv(2, 2) = 1.0 / a22;
    setWork(INVERSE_WORK, 2);
  }
}

// Divides the transposed cofactors by the determinant, so inv(1,2) comes from the cofactor of
// entry (2,1). Entries are read while inv is being written, which requires inv to be a different
// matrix.
void Mat_double::inverse3D(Mat_double& inv) {
  const Mat_double& a = *this;
  const double d = det3D();
  inv(1, 1) = (a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2)) / d;
  inv(1, 2) = (a(1, 3) * a(3, 2) - a(1, 2) * a(3, 3)) / d;
  inv(1, 3) = (a(1, 2) * a(2, 3) - a(1, 3) * a(2, 2)) / d;
  inv(2, 1) = (a(2, 3) * a(3, 1) - a(2, 1) * a(3, 3)) / d;
  inv(2, 2) = (a(1, 1) * a(3, 3) - a(1, 3) * a(3, 1)) / d;
  inv(2, 3) = (a(1, 3) * a(2, 1) - a(1, 1) * a(2, 3)) / d;
  inv(3, 1) = (a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1)) / d;
  inv(3, 2) = (a(1, 2) * a(3, 1) - a(1, 1) * a(3, 2)) / d;
  inv(3, 3) = (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) / d;
  setWork(INVERSE_WORK, 27);
}

double Mat_double::det2D() {
  setWork(DET_WORK, 2);
  return (*this)(1, 1) * (*this)(2, 2) - (*this)(1, 2) * (*this)(2, 1);
}

// Expands along the first row. The entries must still be those of the matrix itself and not
// factors, which det ensures by calling this in its unfactorized branch.
double Mat_double::det3D() {
  const Mat_double& a = *this;
  setWork(DET_WORK, 9);
  return a(1, 1) * (a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2)) -
         a(1, 2) * (a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1)) +
         a(1, 3) * (a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1));
}

// inv sized n x n (a new size drops its pivot list and resets it).
static void sizeInverse(Mat_double& inv, int n) {
  if (inv.rows() != n || inv.columns() != n)
    inv.redim(n, n);
}

void Mat_double::inverse(Mat_double& inv) {
  const int n = rows();
  if (!is_factorized) {
    // Without factors just orders one to three are handled, by formulas that leave this matrix
    // unchanged. Larger ones have to go through factLU first.
    if (n != columns() || n < 1 || n > 3) {
      errorFP("Mat(Type)::inverse", "%s", notLUinv);
      return;
    }
    sizeInverse(inv, n);
    if (n == 1) {
      inv(1, 1) = 1.0 / (*this)(1, 1);
      setWork(INVERSE_WORK, 1);
    } else if (n == 2) {
      inverse2D(inv);
    } else {
      inverse3D(inv);
    }
    return;
  }
  Vec_double scratch(n);
  inverse(inv, scratch);
}

// Column c of inv solves A x = e_c with the LU factors (piv: the row interchanges, or null).
void Mat_double::luInverse(Mat_double& inv, Vec_double& scratch, const int* piv) {
  const int n = rows();
  if (scratch.size() != n)
    scratch.redim(n);
  sizeInverse(inv, n);
  if (n == 0)
    return;
  double* x = scratch.startOfAlloc() - 1;
  for (int c = 1; c <= n; ++c) {
    for (int i = 1; i <= n; ++i)
      x[i] = 0.0;
    x[c] = 1.0;
    luSolveInPlace(x, piv);
    for (int i = 1; i <= n; ++i)
      inv(i, c) = x[i];
  }
  setWork(FORWBACK_WORK, n * n);
  setWork(INVERSE_WORK, n * n * n);
}

void Mat_double::inverse(Mat_double& inv, Vec_double& scratch) {
  if (!is_factorized || fact_tp != LU_FACT || rows() != columns()) {
    errorFP("Mat(Type)::inverse", "%s", notLUinv);
    return;
  }
  // This overload depends on the list kept in the matrix. When the interchanges went to a list of
  // the caller, the overload with a piv argument has to be used.
  if (pivot_tp != NO_PIVOT && !pivots) {
    errorFP("Mat(Type)::inverse", "External pivot sequence used in the LU factorization, %s",
            "call other version of inverse");
    return;
  }
  luInverse(inv, scratch, pivot_tp != NO_PIVOT && rows() > 0 ? &(*pivots)(1) - 1 : nullptr);
}

void Mat_double::inverse(Mat_double& inv, VecSimple_int& piv, Vec_double& scratch) {
  if (!is_factorized || fact_tp != LU_FACT || rows() != columns()) {
    errorFP("Mat(Type)::inverse", "%s", notLUinv);
    return;
  }
  if (pivot_tp == NO_PIVOT) {
    errorFP("Mat(Type)::inverse", "No pivoting used in the LU factorization, %s",
            "call other version of inverse");
    return;
  }
  const int n = rows();
  if (piv.size() != n) {
    errorFP("Mat(Type)::inverse", "Permutation vector perm's size (=%d) != A's size (=%d)",
            piv.size(), n);
    return;
  }
  // As in the solves, the pointer is shifted for counting from 1, and the test on n avoids taking
  // the address of an entry in an empty list.
  luInverse(inv, scratch, n > 0 ? &piv(1) - 1 : nullptr);
}

double Mat_double::det() {
  const int n = rows();
  if (is_factorized) {
    if (fact_tp != LU_FACT || n != columns()) {
      errorFP("Mat(Type)::det", "This matrix is not LU decomposed");
      return 0.0;
    }
    // The determinant is the product of the upper factor's diagonal, with the sign from the row
    // exchanges. Rows (2,1) and (4,3) factor with one exchange into the pivots 4 and -0.5, so the
    // result is -1*4*(-0.5) = 2.
    double d = perm_sign == 0 ? 1.0 : double(perm_sign);
    for (int i = 1; i <= n; ++i)
      d *= (*this)(i, i);
    setWork(DET_WORK, n);
    return d;
  }
  if (n == columns()) {
    if (n == 1) {
      setWork(DET_WORK, 0);
      return (*this)(1, 1);
    }
    if (n == 2)
      return det2D();
    if (n == 3)
      return det3D();
  }
  errorFP("Mat(Type)::det", "This %dx%d matrix is not LU decomposed", n, columns());
  // This value accompanies the error report and is not a computed determinant; the factorized
  // branch returns 0.0 in its own error case.
  return -99999.0;
}
