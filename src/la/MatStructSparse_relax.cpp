// Jacobi, SOR and symmetric SOR steps and solves of the structured sparse matrix, plain and
// transposed, directly on the storage by diagonals (one loop over the rows, an inner loop over
// the diagonals; the transposed forms scatter along the rows).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "la/LaCast.h"
#include "la/MatStructSparse.h"

namespace {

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

double* structRaw(const Vec_double& v) {
  return const_cast<double*>(v.getPtr1());
}

// v itself, or, when v is also the output vector, a copy of entries 1..n in scratch (one-based)
// that the kernel cannot overwrite while it reads.
const double* apart(const double* v, bool aliased, int n, std::vector<double>& scratch) {
  if (!aliased)
    return v;
  scratch.resize(std::size_t(n) + 1);
  scratch[0] = 0.0;
  std::copy(v + 1, v + n + 1, scratch.begin() + 1);
  return scratch.data();
}

} // namespace

// Operands of one relaxation kernel: the storage view and one-based vector data.
struct MatStructSparsedouble::Relax {
  Diags m{};
  double* x = nullptr;
  const double* y = nullptr; // the old iterate of a step (null for a solve)
  const double* b = nullptr;
  bool aliased = false; // x is the input vector (y of a step, b of a solve)
};

bool MatStructSparsedouble::relaxStart(Relax& r, const char* name, Vector_double& xv,
                                       const Vector_double* yv, const Vector_double& bv,
                                       bool refuseSame, bool separateFactorizedCheck) const {
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* yp = yv ? QV_CAST_REF(*yv, Vec_double) : nullptr;
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || (yv && !yp) || !bp)
    return false;
  const Vec_double* in = yv ? yp : bp;
  r.aliased = xp == in;
  const int d =
      relaxChecks(name, in->size(), xp->size(), refuseSame && r.aliased, separateFactorizedCheck);
  if (d == 0 || (yv && bp->size() != rows()))
    return false;
  r.m = Diags{rows(), offset_.size(), d, startOfAlloc(), offset_.getPtr1()};
  r.x = structRaw(*xp);
  r.y = yp ? structRaw(*yp) : nullptr;
  r.b = structRaw(*bp);
  return true;
}

double* MatStructSparsedouble::relaxTemp(int n) const {
  relaxTemp_.resize(std::size_t(n) + 1);
  return relaxTemp_.data();
}

int MatStructSparsedouble::relaxChecks(const char* name, int nin, int nout, bool sameObject,
                                       bool separateFactorizedCheck) const {
  // The location is made only for a report: the checks run at every sweep.
  const auto here = [name] { return std::string("MatStructSparse(Type)::") + name; };
  const int n = rows();
  if (separateFactorizedCheck && is_factorized)
    errorFP(here().c_str(), "This matrix is factorized");
  if (!separateFactorizedCheck && is_factorized)
    errorFP(here().c_str(), "This matrix is factorized");
  else if (n != ncols_)
    errorFP(here().c_str(), "Not a square matrix");
  else if (nin != nout)
    errorFP(here().c_str(), "size of input vector = %d, output = %d", nin, nout);
  else if (nout != ncols_)
    errorFP(here().c_str(), "matrix size = %d, vector = %d", ncols_, nin);
  else if (sameObject)
    errorFP(here().c_str(), "input and output vector cannot be the same vector");
  const int d = mainDiagonal();
  if (d == 0) {
    errorFP(here().c_str(), "Can not run this method, no main diagonal is stored");
    return 0;
  }
  // Vectors of another length than the matrix would take the sweeps outside the arrays.
  if (n != ncols_ || nin != n || nout != n)
    return 0;
  return d;
}

void MatStructSparsedouble::Jacobi1it(Vector_double& xv, const Vector_double& yv,
                                      const Vector_double& bv, TransposeMode tp) const {
  Relax op;
  if (!relaxStart(op, "Jacobi1it", xv, &yv, bv, true, false))
    return;
  const Diags& m = op.m;
  const int d = m.d;
  double* x = op.x;
  const double* b = op.b;
  const double* y = apart(op.y, op.aliased, m.n, relaxCopy_); // the old iterate kept whole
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
  Relax op;
  if (!relaxStart(op, "Jacobisolve", xv, nullptr, bv, true, false))
    return;
  const Diags& m = op.m;
  for (int i = 1; i <= m.n; ++i)
    op.x[i] = op.b[i] / m.row(i)[m.d];
  countWork(JACOBI_WORK, m.n);
}

void MatStructSparsedouble::SOR1it(Vector_double& xv, const Vector_double& yv,
                                   const Vector_double& bv, double omega, TransposeMode tp) const {
  Relax op;
  if (!relaxStart(op, "SOR1it", xv, &yv, bv, false, false))
    return;
  const Diags& m = op.m;
  if (!transposes(tp)) {
    forward(m, op.x, op.y, op.b, omega);
    countWork(SOR_WORK, m.n * (m.nd + 1));
    return;
  }
  const double* y = apart(op.y, op.aliased, m.n, relaxCopy_);
  forwardT(m, op.x, y, op.b, omega, relaxTemp(m.n));
  countWork(SOR_WORK, m.n * (m.nd + 3));
}

void MatStructSparsedouble::SORsolve(Vector_double& xv, const Vector_double& bv, double omega,
                                     TransposeMode tp) const {
  Relax op;
  if (!relaxStart(op, "SORsolve", xv, nullptr, bv, false, false))
    return;
  const Diags& m = op.m;
  if (!transposes(tp)) {
    forwardSolve(m, op.x, op.b, omega);
    countWork(SOR_WORK, m.n * (m.d + 1));
    return;
  }
  forwardSolveT(m, op.x, apart(op.b, op.aliased, m.n, relaxCopy_), omega);
  countWork(SOR_WORK, m.n * (m.nd - m.d + 2));
}

void MatStructSparsedouble::SSOR1it(Vector_double& xv, const Vector_double& yv,
                                    const Vector_double& bv, double omega, TransposeMode tp) const {
  Relax op;
  if (!relaxStart(op, "SSOR1it", xv, &yv, bv, false, false))
    return;
  const Diags& m = op.m;
  const int d = m.d;
  double* x = op.x;
  const double* b = op.b;
  if (!transposes(tp)) {
    forward(m, x, op.y, b, omega);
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
  double* t = relaxTemp(m.n);
  forwardT(m, x, apart(op.y, op.aliased, m.n, relaxCopy_), b, omega, t);
  for (int i = 1; i <= m.n; ++i)
    t[i] = b[i];
  scatter(m, t, x, -1.0, false);
  for (int i = 1; i <= m.n; ++i)
    t[i] = (1.0 - omega) * m.row(i)[d] * x[i] + omega * t[i];
  backwardT(m, x, t, omega);
  countWork(SSOR_WORK, m.n + 2 * m.n * (m.nd + 3));
}

void MatStructSparsedouble::SSORsolve(Vector_double& xv, const Vector_double& bv, double omega,
                                      TransposeMode tp) const {
  Relax op;
  if (!relaxStart(op, "SSORsolve", xv, nullptr, bv, false, true))
    return;
  const Diags& m = op.m;
  const int d = m.d;
  double* x = op.x;
  if (!transposes(tp)) {
    const double* b = op.b;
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
    double* t = relaxTemp(m.n);
    forwardSolveT(m, x, apart(op.b, op.aliased, m.n, relaxCopy_), omega);
    for (int i = 1; i <= m.n; ++i)
      t[i] = m.row(i)[d] * x[i];
    backwardT(m, x, t, omega);
  }
  countWork(SSOR_WORK, m.n * (m.nd + 4));
}
