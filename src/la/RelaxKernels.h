// Jacobi, SOR and SSOR sweeps written once for every matrix stored as strided rows of a band
// (dense, band in all its layouts). A BandRows view gives entry (i,j) of the matrix at a fixed
// address step from the diagonal; the transposed view of the same storage is another BandRows,
// so the transposed kernels are the plain ones on that view. Plain loops, no allocation, no
// virtual calls.
#pragma once

#include <algorithm>

namespace qv::relax {

// Entry (i,j), one-based, with max(1,i-lower) <= j <= min(n,i+upper), lies at
//   diag + (i-1)*rowStep + (j-i)*(j < i ? lowStep : upStep).
struct BandRows {
  const double* diag = nullptr; // address of entry (1,1)
  int n = 0;
  int rowStep = 0;
  int lowStep = 1;
  int upStep = 1;
  int lower = 0;
  int upper = 0;

  const double* at(int i) const { return diag + std::ptrdiff_t(i - 1) * rowStep; }
  double d(int i) const { return *at(i); }
  // Sum over j < i of a(i,j) x(j); x is one-based.
  double lowerDot(int i, const double* x) const {
    const int lo = std::max(1, i - lower);
    const double* p = at(i) - std::ptrdiff_t(i - lo) * lowStep;
    double s = 0.0;
    for (int j = lo; j < i; ++j, p += lowStep)
      s += *p * x[j];
    return s;
  }
  // Sum over j > i of a(i,j) x(j).
  double upperDot(int i, const double* x) const {
    const int hi = std::min(n, i + upper);
    const double* p = at(i) + upStep;
    double s = 0.0;
    for (int j = i + 1; j <= hi; ++j, p += upStep)
      s += *p * x[j];
    return s;
  }
  // The transposed matrix on the same storage: a'(i,j) = a(j,i).
  BandRows transposed() const {
    BandRows t = *this;
    t.lowStep = rowStep - upStep;
    t.upStep = rowStep - lowStep;
    t.lower = upper;
    t.upper = lower;
    return t;
  }
};

// The vectors are one-based pointers (x[1] is the first entry).

inline void jacobi1it(const BandRows& A, double* xnew, const double* xold, const double* b) {
  for (int i = 1; i <= A.n; ++i)
    xnew[i] = (b[i] - A.lowerDot(i, xold) - A.upperDot(i, xold)) / A.d(i);
}

inline void jacobiSolve(const BandRows& A, double* x, const double* b) {
  for (int i = 1; i <= A.n; ++i)
    x[i] = b[i] / A.d(i);
}

// Forward SOR sweep; xnew may be xold.
inline void sor1it(const BandRows& A, double* xnew, const double* xold, const double* b,
                   double omega) {
  for (int i = 1; i <= A.n; ++i) {
    const double s = b[i] - A.lowerDot(i, xnew) - A.upperDot(i, xold);
    xnew[i] = (1.0 - omega) * xold[i] + omega * s / A.d(i);
  }
}

// Solve with D + omega L by forward substitution; x may be b.
inline void sorSolve(const BandRows& A, double* x, const double* b, double omega) {
  for (int i = 1; i <= A.n; ++i)
    x[i] = (b[i] - omega * A.lowerDot(i, x)) / A.d(i);
}

// Forward SOR sweep, then a backward one on the new values.
inline void ssor1it(const BandRows& A, double* xnew, const double* xold, const double* b,
                    double omega) {
  sor1it(A, xnew, xold, b, omega);
  for (int i = A.n; i >= 1; --i) {
    const double s = b[i] - A.lowerDot(i, xnew) - A.upperDot(i, xnew);
    xnew[i] = (1.0 - omega) * xnew[i] + omega * s / A.d(i);
  }
}

// Solve with (D + omega U) D^-1 (D + omega L).
inline void ssorSolve(const BandRows& A, double* x, const double* b, double omega) {
  sorSolve(A, x, b, omega);
  for (int i = 1; i <= A.n; ++i)
    x[i] *= A.d(i);
  for (int i = A.n; i >= 1; --i)
    x[i] = (x[i] - omega * A.upperDot(i, x)) / A.d(i);
}

} // namespace qv::relax
