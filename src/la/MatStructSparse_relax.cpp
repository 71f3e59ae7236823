// Jacobi, SOR and symmetric SOR steps and solves of the structured sparse matrix, plain and
// transposed, directly on the storage by diagonals (one loop over the rows, an inner loop over
// the diagonals; the transposed forms scatter along the rows).
#include <cmath>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "la/LaCast.h"
#include "la/MatStructSparse.h"

namespace {

bool transposes(TransposeMode t) {
  double (*f)(const double&) = nullptr;
  return select_tpmode(t, f);
}

// Raw view: row i, diagonal k is a[(i-1)*nd + k] with k one-based; off[k] the offset.
struct Diags {
  int n, nd, d;
  const double* a;
  const int* off;
  const double* row(int i) const { return a + std::size_t(i - 1) * nd - 1; }
};

// Forward sweep for A from y into x (weighted; omega = 1 gives Gauss-Seidel).
void forward(const Diags& m, double* x, const double* y, const double* b, double omega) {
  for (int i = 1; i <= m.n; ++i) {
    const double* r = m.row(i);
    double s = b[i];
    for (int k = 1; k < m.d; ++k) {
      const int j = i + m.off[k];
      if (j >= 1)
        s -= r[k] * x[j];
    }
    for (int k = m.d + 1; k <= m.nd; ++k) {
      const int j = i + m.off[k];
      if (j <= m.n)
        s -= r[k] * y[j];
    }
    x[i] = (1.0 - omega) * y[i] + omega * s / r[m.d];
  }
}

// Scatter x(j_k) op= A(i,k) v(i) over the lower (lower = true) or upper diagonals of every row.
void scatter(const Diags& m, double* x, const double* v, double sign, bool lower) {
  const int k0 = lower ? 1 : m.d + 1, k1 = lower ? m.d - 1 : m.nd;
  for (int i = 1; i <= m.n; ++i) {
    const double* r = m.row(i);
    const double vi = sign * v[i];
    for (int k = k0; k <= k1; ++k) {
      const int j = i + m.off[k];
      if (j >= 1 && j <= m.n)
        x[j] += r[k] * vi;
    }
  }
}

// Transposed forward sweep: x from y (t scratch of length n+1).
void forwardT(const Diags& m, double* x, const double* y, const double* b, double omega,
              double* t) {
  for (int i = 1; i <= m.n; ++i)
    x[i] = b[i];
  scatter(m, x, y, -1.0, true);
  for (int i = 1; i <= m.n; ++i) {
    t[i] = omega * x[i];
    x[i] = 0.0;
  }
  for (int i = 1; i <= m.n; ++i) {
    const double* r = m.row(i);
    x[i] = (1.0 - omega) * y[i] + (t[i] - omega * x[i]) / r[m.d];
    const double xi = x[i];
    for (int k = m.d + 1; k <= m.nd; ++k) {
      const int j = i + m.off[k];
      if (j <= m.n)
        x[j] += r[k] * xi;
    }
  }
}

// Transposed backward solve from t into x: x(i) = (t(i) - omega sum) / A(i,d), scattering the
// lower diagonals, i = n down to 1.
void backwardT(const Diags& m, double* x, const double* t, double omega) {
  for (int i = 1; i <= m.n; ++i)
    x[i] = 0.0;
  for (int i = m.n; i >= 1; --i) {
    const double* r = m.row(i);
    x[i] = (t[i] - omega * x[i]) / r[m.d];
    const double xi = x[i];
    for (int k = 1; k < m.d; ++k) {
      const int j = i + m.off[k];
      if (j >= 1)
        x[j] += r[k] * xi;
    }
  }
}

// Transposed forward solve with D + omega L^T... scattering the upper diagonals.
void forwardSolveT(const Diags& m, double* x, const double* b, double omega) {
  for (int i = 1; i <= m.n; ++i)
    x[i] = 0.0;
  for (int i = 1; i <= m.n; ++i) {
    const double* r = m.row(i);
    x[i] = (b[i] - omega * x[i]) / r[m.d];
    const double xi = x[i];
    for (int k = m.d + 1; k <= m.nd; ++k) {
      const int j = i + m.off[k];
      if (j <= m.n)
        x[j] += r[k] * xi;
    }
  }
}

void forwardSolve(const Diags& m, double* x, const double* b, double omega) {
  for (int i = 1; i <= m.n; ++i) {
    const double* r = m.row(i);
    double s = 0.0;
    for (int k = 1; k < m.d; ++k) {
      const int j = i + m.off[k];
      if (j >= 1)
        s += r[k] * x[j];
    }
    x[i] = (b[i] - omega * s) / r[m.d];
  }
}

double* raw(const Vec_double& v) {
  return const_cast<double*>(v.getPtr1());
}

} // namespace

int MatStructSparsedouble::relaxChecks(const char* name, int nin, int nout, bool sameObject,
                                       bool separateFactorizedCheck) const {
  const std::string here = std::string("MatStructSparse(Type)::") + name;
  const int n = rows();
  if (separateFactorizedCheck && is_factorized)
    errorFP(here.c_str(), "This matrix is factorized");
  if (!separateFactorizedCheck && is_factorized)
    errorFP(here.c_str(), "This matrix is factorized");
  else if (n != ncols_)
    errorFP(here.c_str(), "Not a square matrix");
  else if (nin != nout)
    errorFP(here.c_str(), "size of input vector = %d, output = %d", nin, nout);
  else if (nout != ncols_)
    errorFP(here.c_str(), "matrix size = %d, vector = %d", ncols_, nin);
  else if (sameObject)
    errorFP(here.c_str(), "input and output vector cannot be the same vector");
  const int d = mainDiagonal();
  if (d == 0) {
    errorFP(here.c_str(), "Can not run this method, no main diagonal is stored");
    return 0;
  }
  // Vectors of another length than the matrix would take the sweeps outside the arrays.
  if (n != ncols_ || nin != n || nout != n)
    return 0;
  return d;
}

void MatStructSparsedouble::Jacobi1it(Vector_double& xv, const Vector_double& yv,
                                      const Vector_double& bv, TransposeMode tp) const {
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* yp = QV_CAST_REF(yv, Vec_double);
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || !yp || !bp)
    return;
  const int d = relaxChecks("Jacobi1it", yp->size(), xp->size(), xp == yp, false);
  if (d == 0 || bp->size() != rows())
    return;
  const Diags m{rows(), offset_.size(), d, startOfAlloc(), offset_.getPtr1()};
  double* x = raw(*xp);
  const double* b = raw(*bp);
  std::vector<double> old;
  const double* y = raw(*yp);
  if (xp == yp) {                   // keep the old iterate whole
    old.assign(y + 1, y + m.n + 1); // entries 1..n
    old.insert(old.begin(), 0.0);
    y = old.data();
  }
  if (!transposes(tp)) {
    for (int i = 1; i <= m.n; ++i) {
      const double* r = m.row(i);
      double s = b[i];
      for (int k = 1; k <= m.nd; ++k) {
        const int j = i + m.off[k];
        if (k != d && j >= 1 && j <= m.n)
          s -= r[k] * y[j];
      }
      x[i] = s / r[d];
    }
  } else {
    for (int i = 1; i <= m.n; ++i)
      x[i] = b[i];
    scatter(m, x, y, -1.0, true);
    scatter(m, x, y, -1.0, false);
    for (int i = 1; i <= m.n; ++i)
      x[i] /= m.row(i)[d];
  }
  countWork(JACOBI_WORK, m.n * m.nd);
}

void MatStructSparsedouble::Jacobisolve(Vector_double& xv, const Vector_double& bv,
                                        TransposeMode) const {
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || !bp)
    return;
  const int d = relaxChecks("Jacobisolve", bp->size(), xp->size(), xp == bp, false);
  if (d == 0)
    return;
  const Diags m{rows(), offset_.size(), d, startOfAlloc(), offset_.getPtr1()};
  double* x = raw(*xp);
  const double* b = raw(*bp);
  for (int i = 1; i <= m.n; ++i)
    x[i] = b[i] / m.row(i)[d];
  countWork(JACOBI_WORK, m.n);
}

void MatStructSparsedouble::SOR1it(Vector_double& xv, const Vector_double& yv,
                                   const Vector_double& bv, double omega, TransposeMode tp) const {
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* yp = QV_CAST_REF(yv, Vec_double);
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || !yp || !bp)
    return;
  const int d = relaxChecks("SOR1it", yp->size(), xp->size(), false, false);
  if (d == 0 || bp->size() != rows())
    return;
  const Diags m{rows(), offset_.size(), d, startOfAlloc(), offset_.getPtr1()};
  double* x = raw(*xp);
  const double* b = raw(*bp);
  const double* y = raw(*yp);
  if (!transposes(tp)) {
    forward(m, x, y, b, omega);
    countWork(SOR_WORK, m.n * (m.nd + 1));
    return;
  }
  std::vector<double> old, t(m.n + 1);
  if (xp == yp) {
    old.assign(y + 1, y + m.n + 1); // entries 1..n
    old.insert(old.begin(), 0.0);
    y = old.data();
  }
  forwardT(m, x, y, b, omega, t.data());
  countWork(SOR_WORK, m.n * (m.nd + 3));
}

void MatStructSparsedouble::SORsolve(Vector_double& xv, const Vector_double& bv, double omega,
                                     TransposeMode tp) const {
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || !bp)
    return;
  const int d = relaxChecks("SORsolve", bp->size(), xp->size(), false, false);
  if (d == 0)
    return;
  const Diags m{rows(), offset_.size(), d, startOfAlloc(), offset_.getPtr1()};
  double* x = raw(*xp);
  const double* b = raw(*bp);
  if (!transposes(tp)) {
    forwardSolve(m, x, b, omega);
    countWork(SOR_WORK, m.n * (d + 1));
    return;
  }
  std::vector<double> copy;
  if (xp == bp) {
    copy.assign(b + 1, b + m.n + 1); // entries 1..n
    copy.insert(copy.begin(), 0.0);
    b = copy.data();
  }
  forwardSolveT(m, x, b, omega);
  countWork(SOR_WORK, m.n * (m.nd - d + 2));
}

void MatStructSparsedouble::SSOR1it(Vector_double& xv, const Vector_double& yv,
                                    const Vector_double& bv, double omega, TransposeMode tp) const {
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* yp = QV_CAST_REF(yv, Vec_double);
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || !yp || !bp)
    return;
  const int d = relaxChecks("SSOR1it", yp->size(), xp->size(), false, false);
  if (d == 0 || bp->size() != rows())
    return;
  const Diags m{rows(), offset_.size(), d, startOfAlloc(), offset_.getPtr1()};
  double* x = raw(*xp);
  const double* b = raw(*bp);
  const double* y = raw(*yp);
  if (!transposes(tp)) {
    forward(m, x, y, b, omega);
    for (int i = m.n; i >= 1; --i) {
      const double* r = m.row(i);
      double s = b[i];
      for (int k = 1; k <= m.nd; ++k) {
        const int j = i + m.off[k];
        if (k != d && j >= 1 && j <= m.n)
          s -= r[k] * x[j];
      }
      x[i] = (1.0 - omega) * x[i] + omega * s / r[d];
    }
    countWork(SSOR_WORK, 2 * m.n * (m.nd + 1));
    return;
  }
  std::vector<double> old, t(m.n + 1);
  if (xp == yp) {
    old.assign(y + 1, y + m.n + 1); // entries 1..n
    old.insert(old.begin(), 0.0);
    y = old.data();
  }
  forwardT(m, x, y, b, omega, t.data());
  for (int i = 1; i <= m.n; ++i)
    t[i] = b[i];
  scatter(m, t.data(), x, -1.0, false);
  for (int i = 1; i <= m.n; ++i)
    t[i] = (1.0 - omega) * m.row(i)[d] * x[i] + omega * t[i];
  backwardT(m, x, t.data(), omega);
  countWork(SSOR_WORK, m.n + 2 * m.n * (m.nd + 3));
}

void MatStructSparsedouble::SSORsolve(Vector_double& xv, const Vector_double& bv, double omega,
                                      TransposeMode tp) const {
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || !bp)
    return;
  const int d = relaxChecks("SSORsolve", bp->size(), xp->size(), false, true);
  if (d == 0)
    return;
  const Diags m{rows(), offset_.size(), d, startOfAlloc(), offset_.getPtr1()};
  double* x = raw(*xp);
  const double* b = raw(*bp);
  if (!transposes(tp)) {
    forwardSolve(m, x, b, omega);
    for (int i = 1; i <= m.n; ++i)
      x[i] *= m.row(i)[d];
    for (int i = m.n; i >= 1; --i) {
      const double* r = m.row(i);
      double s = 0.0;
      for (int k = d + 1; k <= m.nd; ++k) {
        const int j = i + m.off[k];
        if (j <= m.n)
          s += r[k] * x[j];
      }
      x[i] = (x[i] - omega * s) / r[d];
    }
  } else {
    std::vector<double> copy, t(m.n + 1);
    if (xp == bp) {
      copy.assign(b + 1, b + m.n + 1); // entries 1..n
      copy.insert(copy.begin(), 0.0);
      b = copy.data();
    }
    forwardSolveT(m, x, b, omega);
    for (int i = 1; i <= m.n; ++i)
      t[i] = m.row(i)[d] * x[i];
    backwardT(m, x, t.data(), omega);
  }
  countWork(SSOR_WORK, m.n * (m.nd + 4));
}
