// Jacobi, SOR and symmetric SOR steps and solves of the general sparse matrix, plain and
// transposed. Each sweep walks the compressed rows once; the transposed forms scatter along rows.
#include <cmath>
#include <cstring>
#include <vector>

#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "la/LaCast.h"
#include "la/MatSparse.h"
#include "la/SparseRows.h"
#include "la/Vec.h"

namespace {

using qv::csr::Rows;

// One-based raw view of a dense vector.
inline double* raw(const Vec_double& v) {
  return const_cast<double*>(v.getPtr1());
}

// Whether the n entries x[1..n] are all zero (stops at the first that is not).
bool allZero(const double* x, int n) {
  for (int i = 1; i <= n; ++i)
    if (x[i] != 0.0)
      return false;
  return true;
}

// Forward weighted (or Gauss-Seidel) sweep for A: lower entries from x, upper from y. With
// `lower` (one-based, n entries) it keeps b(i) minus the lower part of row i there, the value
// the backward sweep of SSOR starts its row from (the lower x are the same in both sweeps).
// From a zero y (a sweep from the zero start) the upper entries, whose terms vanish, are not read.
void sweepForward(const Rows& r, const double* a, double* x, const double* y, const double* b,
                  double omega, bool gs, double* lower = nullptr) {
  const bool zero = allZero(y, r.n);
  for (int i = 1; i <= r.n; ++i) {
    const int d = r.diagonal(i);
    double s = b[i];
    for (int k = r.ia[i]; k < d; ++k)
      s -= a[k] * x[r.ja[k]];
    if (lower)
      lower[i] = s;
    if (zero) {
      x[i] = gs ? s / a[d] : omega * s / a[d];
      continue;
    }
    for (int k = d + 1; k < r.ia[i + 1]; ++k)
      s -= a[k] * y[r.ja[k]];
    x[i] = gs ? s / a[d] : (1.0 - omega) * y[i] + omega * s / a[d];
  }
}

// Backward sweep of SSOR from the rows' starts kept by the forward sweep: only the upper
// entries are read, and every value is the one a full backward sweep computes.
void sweepBackwardUpper(const Rows& r, const double* a, double* x, const double* lower,
                        double omega, bool gs) {
  for (int i = r.n; i >= 1; --i) {
    const int d = r.diagonal(i);
    double s = lower[i];
    for (int k = d + 1; k < r.ia[i + 1]; ++k)
      s -= a[k] * x[r.ja[k]];
    x[i] = gs ? s / a[d] : (1.0 - omega) * x[i] + omega * s / a[d];
  }
}

// One-based scratch of at least n entries for the sweeps of this thread; it grows to the
// largest matrix swept and is kept, so repeated sweeps allocate nothing. A large one is taken
// from the array storage, whose huge pages make its first sweep cheap to touch.
double* sweepScratch(int n) {
  thread_local std::vector<double, qv::ArrayAllocator<double>> scratch;
  if (scratch.size() < std::size_t(n) + 1)
    scratch.resize(std::size_t(n) + 1);
  return scratch.data();
}

// Transposed weighted forward step from xold into x (t is scratch of length n).
void sweepForwardT(const Rows& r, const double* a, double* x, const double* xold, const double* b,
                   double omega, double* t) {
  const int n = r.n;
  for (int i = 1; i <= n; ++i)
    x[i] = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int d = r.diagonal(i);
    x[i] += b[i];
    const double xi = xold[i];
    for (int k = r.ia[i]; k < d; ++k)
      x[r.ja[k]] -= a[k] * xi;
  }
  for (int i = 1; i <= n; ++i) {
    t[i] = omega * x[i];
    x[i] = 0.0;
  }
  for (int i = 1; i <= n; ++i) {
    const int d = r.diagonal(i);
    x[i] = (1.0 - omega) * xold[i] + (t[i] - omega * x[i]) / a[d];
    const double xi = x[i];
    for (int k = d + 1; k < r.ia[i + 1]; ++k)
      x[r.ja[k]] += a[k] * xi;
  }
}

// Forward solve with D + omega L (plain) into x.
void solveLower(const Rows& r, const double* a, double* x, const double* b, double omega) {
  for (int i = 1; i <= r.n; ++i) {
    const int d = r.diagonal(i);
    double s = 0.0;
    for (int k = r.ia[i]; k < d; ++k)
      s += a[k] * x[r.ja[k]];
    x[i] = (b[i] - omega * s) / a[d];
  }
}

// Forward solve with (D + omega L)^T = D + omega U^T by scattering the upper entries.
void solveLowerT(const Rows& r, const double* a, double* x, const double* b, double omega) {
  const int n = r.n;
  for (int i = 1; i <= n; ++i)
    x[i] = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int d = r.diagonal(i);
    x[i] = (b[i] - omega * x[i]) / a[d];
    const double xi = x[i];
    for (int k = d + 1; k < r.ia[i + 1]; ++k)
      x[r.ja[k]] += a[k] * xi;
  }
}

// Backward solve with (D + omega U)^T (scatter of the lower entries), from t into x.
void solveUpperT(const Rows& r, const double* a, double* x, const double* t, double omega) {
  for (int i = 1; i <= r.n; ++i)
    x[i] = 0.0;
  for (int i = r.n; i >= 1; --i) {
    const int d = r.diagonal(i);
    x[i] = (t[i] - omega * x[i]) / a[d];
    const double xi = x[i];
    for (int k = r.ia[i]; k < d; ++k)
      x[r.ja[k]] += a[k] * xi;
  }
}

int lowerCount(const Rows& r) {
  int c = 0;
  for (int i = 1; i <= r.n; ++i)
    c += r.diagonal(i) - r.ia[i];
  return c;
}

} // namespace

void MatSparse_double::countWork(MatrixWork kind, int count) const {
  const_cast<MatSparse_double*>(this)->setWork(kind, count);
}

bool MatSparse_double::relaxChecks(const char* location, int nin, int nout, int nb) const {
  const int n = getNoRows();
  bool sound = true;
  if (is_factorized)
    errorFP(location, "This matrix is factorized");
  else if (n != getNoColumns())
    errorFP(location, "Not a square matrix");
  else if (nin != nout)
    errorFP(location, "size of input vector = %d, output = %d", nin, nout);
  else if (nout != n)
    errorFP(location, "matrix size = %d, vector = %d", n, nout);
  // Sweeps with vectors of another length than the matrix would leave the arrays.
  if (n != getNoColumns() || nin != n || nout != n || !pat.ok())
    sound = false;
  if (sound && nb != n) {
    errorFP(location, "right-hand side of length %d, matrix size = %d", nb, n);
    sound = false;
  }
  // A pattern whose diagonal cache covers every row needs no search for a row without one.
  if (sound && !pat->diagonalComplete()) {
    const int row = qv::csr::Rows(*pat).rowWithoutDiagonal();
    if (row != 0) {
      errorFP(location, "row %d holds no diagonal entry", row);
      sound = false;
    }
  }
  return sound;
}

void MatSparse_double::Jacobi1it(Vector_double& xnewv, const Vector_double& xoldv,
                                 const Vector_double& bv, TransposeMode tp) const {
  const Vec_double* xnew = QV_CAST_REF(xnewv, Vec_double);
  const Vec_double* xold = QV_CAST_REF(xoldv, Vec_double);
  const Vec_double* bb = QV_CAST_REF(bv, Vec_double);
  if (!xnew || !xold || !bb ||
      !relaxChecks("MatSparse(Type)::Jacobi1it", xold->size(), xnew->size(), bb->size()))
    return;
  const Rows r(*pat);
  const double* a = values.getPtr1();
  double* x = raw(*xnew);
  const double* y = raw(*xold);
  const double* b = raw(*bb);
  if (!transposes(tp)) {
    if (x == y) { // the step needs the whole old iterate
      std::vector<double> old(y + 1, y + 1 + r.n);
      for (int i = 1; i <= r.n; ++i) {
        const int d = r.diagonal(i);
        double s = b[i];
        for (int k = r.ia[i]; k < r.ia[i + 1]; ++k)
          if (k != d)
            s -= a[k] * old[r.ja[k] - 1];
        x[i] = s / a[d];
      }
    } else {
      for (int i = 1; i <= r.n; ++i) {
        const int d = r.diagonal(i);
        double s = b[i];
        for (int k = r.ia[i]; k < d; ++k)
          s -= a[k] * y[r.ja[k]];
        for (int k = d + 1; k < r.ia[i + 1]; ++k)
          s -= a[k] * y[r.ja[k]];
        x[i] = s / a[d];
      }
    }
  } else {
    std::vector<double> old;
    if (x == y) {
      old.assign(y + 1, y + 1 + r.n); // entries 1..n
      old.insert(old.begin(), 0.0);
      y = old.data();
    }
    for (int i = 1; i <= r.n; ++i)
      x[i] = 0.0;
    for (int i = 1; i <= r.n; ++i) {
      const int d = r.diagonal(i);
      x[i] += b[i];
      const double yi = y[i];
      for (int k = r.ia[i]; k < r.ia[i + 1]; ++k)
        if (k != d)
          x[r.ja[k]] -= a[k] * yi;
    }
    for (int i = 1; i <= r.n; ++i)
      x[i] /= a[r.diagonal(i)];
  }
  countWork(JACOBI_WORK, getNoNonzeroes());
}

void MatSparse_double::Jacobisolve(Vector_double& xv, const Vector_double& bv,
                                   TransposeMode) const {
  const Vec_double* xx = QV_CAST_REF(xv, Vec_double);
  const Vec_double* bb = QV_CAST_REF(bv, Vec_double);
  if (!xx || !bb ||
      !relaxChecks("MatSparse(Type)::Jacobisolve", bb->size(), xx->size(), bb->size()))
    return;
  const Rows r(*pat);
  const double* a = values.getPtr1();
  double* x = raw(*xx);
  const double* b = raw(*bb);
  for (int i = 1; i <= r.n; ++i)
    x[i] = b[i] / a[r.diagonal(i)];
  countWork(JACOBI_WORK, r.n);
}

void MatSparse_double::SOR1it(Vector_double& xnewv, const Vector_double& xoldv,
                              const Vector_double& bv, double omega, TransposeMode tp) const {
  const Vec_double* xnew = QV_CAST_REF(xnewv, Vec_double);
  const Vec_double* xold = QV_CAST_REF(xoldv, Vec_double);
  const Vec_double* bb = QV_CAST_REF(bv, Vec_double);
  if (!xnew || !xold || !bb ||
      !relaxChecks("MatSparse(Type)::SOR1it", xold->size(), xnew->size(), bb->size()))
    return;
  const Rows r(*pat);
  const double* a = values.getPtr1();
  double* x = raw(*xnew);
  const double* b = raw(*bb);
  std::vector<double> old;
  const double* y = raw(*xold);
  const int nnz = getNoNonzeroes();
  if (!transposes(tp)) {
    const bool gs = std::fabs(1.0 - omega) <= 1e-14;
    sweepForward(r, a, x, y, b, omega, gs);
    countWork(SOR_WORK, gs ? nnz : nnz + r.n);
  } else {
    if (x == y) {
      old.assign(y + 1, y + 1 + r.n); // entries 1..n
      old.insert(old.begin(), 0.0);
      y = old.data();
    }
    std::vector<double> t(r.n + 1);
    sweepForwardT(r, a, x, y, b, omega, t.data());
    countWork(SOR_WORK, nnz + 3 * r.n);
  }
}

void MatSparse_double::SORsolve(Vector_double& xv, const Vector_double& bv, double omega,
                                TransposeMode tp) const {
  const Vec_double* xx = QV_CAST_REF(xv, Vec_double);
  const Vec_double* bb = QV_CAST_REF(bv, Vec_double);
  if (!xx || !bb || !relaxChecks("MatSparse(Type)::SORsolve", bb->size(), xx->size(), bb->size()))
    return;
  const Rows r(*pat);
  const double* a = values.getPtr1();
  double* x = raw(*xx);
  const double* b = raw(*bb);
  const int lower = lowerCount(r);
  if (!transposes(tp)) {
    solveLower(r, a, x, b, omega);
    countWork(SOR_WORK, lower + 2 * r.n);
  } else {
    std::vector<double> copy;
    if (x == b) {
      copy.assign(b + 1, b + 1 + r.n); // entries 1..n
      copy.insert(copy.begin(), 0.0);
      b = copy.data();
    }
    solveLowerT(r, a, x, b, omega);
    countWork(SOR_WORK, getNoNonzeroes() - r.n - lower + 2 * r.n);
  }
}

void MatSparse_double::makeSweepWork(const char* operation) const {
  if (std::strcmp(operation, "SSOR1it") == 0 && pat.ok())
    sweepScratch(getNoRows());
}

void MatSparse_double::SSOR1it(Vector_double& xnewv, const Vector_double& xoldv,
                               const Vector_double& bv, double omega, TransposeMode tp) const {
  const Vec_double* xnew = QV_CAST_REF(xnewv, Vec_double);
  const Vec_double* xold = QV_CAST_REF(xoldv, Vec_double);
  const Vec_double* bb = QV_CAST_REF(bv, Vec_double);
  if (!xnew || !xold || !bb ||
      !relaxChecks("MatSparse(Type)::SSOR1it", xold->size(), xnew->size(), bb->size()))
    return;
  const Rows r(*pat);
  const double* a = values.getPtr1();
  double* x = raw(*xnew);
  const double* b = raw(*bb);
  const double* y = raw(*xold);
  const int n = r.n, nnz = getNoNonzeroes();
  if (!transposes(tp)) {
    const bool gs = std::fabs(1.0 - omega) < 1e-14;
    double* lower = sweepScratch(n);
    sweepForward(r, a, x, y, b, omega, gs, lower);
    sweepBackwardUpper(r, a, x, lower, omega, gs);
    countWork(SSOR_WORK, gs ? 2 * nnz : 2 * (nnz + n));
    return;
  }
  std::vector<double> old;
  if (x == y) {
    old.assign(y + 1, y + 1 + n); // entries 1..n
    old.insert(old.begin(), 0.0);
    y = old.data();
  }
  std::vector<double> t(n + 1);
  sweepForwardT(r, a, x, y, b, omega, t.data()); // half step h in x
  for (int i = 1; i <= n; ++i)
    t[i] = 0.0;
  for (int i = 1; i <= n; ++i) {
    const int d = r.diagonal(i);
    t[i] += b[i];
    const double hi = x[i];
    for (int k = d + 1; k < r.ia[i + 1]; ++k)
      t[r.ja[k]] -= a[k] * hi;
  }
  for (int i = 1; i <= n; ++i)
    t[i] = (1.0 - omega) * a[r.diagonal(i)] * x[i] + omega * t[i];
  solveUpperT(r, a, x, t.data(), omega);
  countWork(SSOR_WORK, 2 * nnz + 4 * n);
}

void MatSparse_double::SSORsolve(Vector_double& xv, const Vector_double& bv, double omega,
                                 TransposeMode tp) const {
  const Vec_double* xx = QV_CAST_REF(xv, Vec_double);
  const Vec_double* bb = QV_CAST_REF(bv, Vec_double);
  if (!xx || !bb || !relaxChecks("MatSparse(Type)::SSORsolve", bb->size(), xx->size(), bb->size()))
    return;
  const Rows r(*pat);
  const double* a = values.getPtr1();
  double* x = raw(*xx);
  const double* b = raw(*bb);
  const int n = r.n;
  if (!transposes(tp)) {
    solveLower(r, a, x, b, omega);
    for (int i = 1; i <= n; ++i)
      x[i] *= a[r.diagonal(i)];
    for (int i = n; i >= 1; --i) {
      const int d = r.diagonal(i);
      double s = 0.0;
      for (int k = d + 1; k < r.ia[i + 1]; ++k)
        s += a[k] * x[r.ja[k]];
      x[i] = (x[i] - omega * s) / a[d];
    }
  } else {
    std::vector<double> copy;
    if (x == b) {
      copy.assign(b + 1, b + 1 + n); // entries 1..n
      copy.insert(copy.begin(), 0.0);
      b = copy.data();
    }
    solveLowerT(r, a, x, b, omega);
    std::vector<double> t(n + 1);
    for (int i = 1; i <= n; ++i)
      t[i] = a[r.diagonal(i)] * x[i];
    solveUpperT(r, a, x, t.data(), omega);
  }
  countWork(SSOR_WORK, getNoNonzeroes() + 4 * n);
}
