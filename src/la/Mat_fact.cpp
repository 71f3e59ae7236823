// Factorizations, solves and relaxation kernels of the dense matrix. The LU factorization without
// pivoting is here; the operations not offered yet report so and change nothing.
#include <cmath>

#include "bt/Errors.h"
#include "la/FactStrategy.h"
#include "la/LaCast.h"
#include "la/Mat.h"

namespace {
void notImplemented(const char* location) {
  errorFP(location, "not implemented");
}
} // namespace

bool Mat_double::factorize(const FactStrategy& s) {
  if (is_factorized)
    errorFP("Mat(Type)::factorize", "This matrix is already factorized (%s)",
            getEnumValue(fact_tp).c_str());
  if (s.fact_tp == LU_FACT && s.pivot_tp == NO_PIVOT) {
    const bool good = factLU();
    is_factorized = true;
    fact_tp = LU_FACT;
    pivot_tp = NO_PIVOT;
    perm_sign = 0;
    return good;
  }
  errorFP("Mat(Type)::factorize",
          "Factorization strategy %s is not implemented for this matrix format",
          getEnumValue(s.fact_tp).c_str());
  return false;
}

void Mat_double::forwBack(Vector_double& bv, Vector_double& xv) {
  Vec_double* b = QV_CAST_REF(bv, Vec_double);
  if (!b)
    return;
  Vec_double* x = QV_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  if (is_factorized && fact_tp == LU_FACT && pivot_tp == NO_PIVOT) {
    forwBackLU(*b, *x);
    return;
  }
  errorFP("Mat(Type)::forwBack", "Triangular solves for factorization %s not available",
          getEnumValue(fact_tp).c_str());
}

// Doolittle LU in place, no pivoting: L (unit diagonal) below, U on and above the diagonal.
bool Mat_double::factLU() {
  const int n = rows();
  if (n != columns()) {
    errorFP("Mat(Type)::factLU", "the matrix is %d x %d, not square", n, columns());
    return false;
  }
  bool good = true;
  for (int k = 1; k <= n; ++k) {
    const double piv = (*this)(k, k);
    if (std::fabs(piv) < 1e-12) {
      if (good)
        warningFP("Mat(Type)::factLU", "tiny pivot %g in row %d", piv, k);
      good = false;
      if (piv == 0.0)
        return false;
    }
    for (int i = k + 1; i <= n; ++i) {
      const double l = (*this)(i, k) / piv;
      (*this)(i, k) = l;
      for (int j = k + 1; j <= n; ++j)
        (*this)(i, j) -= l * (*this)(k, j);
    }
  }
  setWork(FACTORIZE_WORK, (2 * n * n * n) / 3);
  return good;
}

void Mat_double::forwBackLU(Vec_double& b, Vec_double& x) {
  const int n = rows();
  if (b.size() != n) {
    errorFP("Mat(Type)::forwBackLU", "b has length %d, the matrix %d rows", b.size(), n);
    return;
  }
  if (x.size() != n)
    x.redim(n);
  for (int i = 1; i <= n; ++i) {
    double s = b(i);
    for (int j = 1; j < i; ++j)
      s -= (*this)(i, j) * x(j);
    x(i) = s;
  }
  for (int i = n; i >= 1; --i) {
    double s = x(i);
    for (int j = i + 1; j <= n; ++j)
      s -= (*this)(i, j) * x(j);
    x(i) = s / (*this)(i, i);
  }
  setWork(FORWBACK_WORK, 2 * n * n);
}

bool Mat_double::factSVD(Vec_double&, Mat_double&, double) {
  notImplemented("Mat(Type)::factSVD");
  return false;
}
void Mat_double::forwBackSVD(const Vec_double&, const Mat_double&, const Vec_double&, Vec_double&) {
  notImplemented("Mat(Type)::forwBackSVD");
}
bool Mat_double::factChol(bool) {
  notImplemented("Mat(Type)::factChol");
  return false;
}
void Mat_double::forwBackChol(Vec_double&, Vec_double&) {
  notImplemented("Mat(Type)::forwBackChol");
}
bool Mat_double::factLU(VecSimple_int&, Vec_double&) {
  notImplemented("Mat(Type)::factLU");
  return false;
}
void Mat_double::forwBackLU(Vec_double&, Vec_double&, const VecSimple_int&) {
  notImplemented("Mat(Type)::forwBackLU");
}
void Mat_double::inverse(Mat_double&) {
  notImplemented("Mat(Type)::inverse");
}
void Mat_double::inverse(Mat_double&, Vec_double&) {
  notImplemented("Mat(Type)::inverse");
}
void Mat_double::inverse(Mat_double&, VecSimple_int&, Vec_double&) {
  notImplemented("Mat(Type)::inverse");
}
double Mat_double::det() {
  notImplemented("Mat(Type)::det");
  return 0.0;
}
void Mat_double::SSOR1it(Vector_double&, const Vector_double&, const Vector_double&, double,
                         TransposeMode) const {
  notImplemented("Mat(Type)::SSOR1it");
}
void Mat_double::SSORsolve(Vector_double&, const Vector_double&, double, TransposeMode) const {
  notImplemented("Mat(Type)::SSORsolve");
}
void Mat_double::SOR1it(Vector_double&, const Vector_double&, const Vector_double&, double,
                        TransposeMode) const {
  notImplemented("Mat(Type)::SOR1it");
}
void Mat_double::SORsolve(Vector_double&, const Vector_double&, double, TransposeMode) const {
  notImplemented("Mat(Type)::SORsolve");
}
void Mat_double::Jacobi1it(Vector_double&, const Vector_double&, const Vector_double&,
                           TransposeMode) const {
  notImplemented("Mat(Type)::Jacobi1it");
}
void Mat_double::Jacobisolve(Vector_double&, const Vector_double&, TransposeMode) const {
  notImplemented("Mat(Type)::Jacobisolve");
}
