// Elimination of one linear constraint from a matrix and right-hand side (colManip/rowManip),
// written once for every storage format. A format supplies an adaptor that visits only the
// positions it stores:
//   int rows() const; int cols() const;
//   double* at(int i, int j);               // null when (i,j) is not stored
//   template <class F> void forRow(int i, F f);  // f(j, double& value) for every stored (i,j)
#pragma once

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/LinEqConstraint.h"
#include "la/Vec.h"

namespace qv::la {

// s = -1/c(k) for the last term whose unknown is the dependent one; false when there is none.
inline bool constraintScale(const LinEqConstraint& c, double& s) {
  bool found = false;
  for (int k = 1; k <= c.unknowns.size(); ++k)
    if (c.unknowns(k) == c.dep_unknown) {
      s = -1.0 / c.coeff(k);
      found = true;
    }
  return found;
}

// Every unknown of the constraint must be a row/column of the matrix and the arrays must fit.
inline bool constraintFits(const LinEqConstraint& c, int n, int blen, const char* location) {
  if (c.unknowns.size() != c.coeff.size()) {
    errorFP(location, "constraint has %d unknowns but %d coefficients", c.unknowns.size(),
            c.coeff.size());
    return false;
  }
  if (c.dep_unknown < 1 || c.dep_unknown > n) {
    errorFP(location, "dependent unknown %d outside the matrix (1..%d)", c.dep_unknown, n);
    return false;
  }
  for (int k = 1; k <= c.unknowns.size(); ++k)
    if (c.unknowns(k) < 1 || c.unknowns(k) > n) {
      errorFP(location, "unknown %d of the constraint outside the matrix (1..%d)", c.unknowns(k),
              n);
      return false;
    }
  if (blen < n) {
    errorFP(location, "right-hand side has length %d, the matrix %d rows", blen, n);
    return false;
  }
  return true;
}

template <class Store>
void colManip(Store& A, const LinEqConstraint& c, Vec_double& b, const char* location) {
  const int a = c.dep_unknown;
  double s = 0.0;
  if (!constraintScale(c, s)) {
    fatalerrorFP(location, "Not correct form in constraint equation");
    return;
  }
  if (!constraintFits(c, A.rows() < A.cols() ? A.cols() : A.rows(), b.size(), location))
    return;
  if (A.cols() < a || b.size() < A.rows())
    return;
  const double r = c.rhs_value;
  if (!eq(r, 0.0, comparison_tolerance))
    errorFP(location, "rhs_value in constraint not eq. zero. Not properly tested!");
  for (int j = 1; j <= A.rows(); ++j) {
    double* pa = A.at(j, a);
    if (!pa)
      continue;
    const double aja = *pa;
    for (int k = 1; k <= c.unknowns.size(); ++k) {
      const int u = c.unknowns(k);
      if (u == a || u > A.cols())
        continue;
      if (double* p = A.at(j, u))
        *p += s * c.coeff(k) * aja;
    }
    b(j) += s * r * aja;
    *pa = 0.0;
  }
}

template <class Store>
void rowManip(Store& A, const LinEqConstraint& c, Vec_double& b, VecSimple_int& done,
              const char* location) {
  const int a = c.dep_unknown;
  double s = 0.0;
  if (!constraintScale(c, s)) {
    errorFP(location, "no term of the constraint has its dependent unknown %d; nothing changed", a);
    return;
  }
  const int n = A.rows() < A.cols() ? A.cols() : A.rows();
  if (!constraintFits(c, n, b.size(), location))
    return;
  if (A.rows() < n || done.size() < n) {
    errorFP(location, "matrix (%d x %d) or done array (%d) too small for the constraint", A.rows(),
            A.cols(), done.size());
    return;
  }
  for (int k = 1; k <= c.unknowns.size(); ++k) {
    const int u = c.unknowns(k);
    if (u == a || done(u) != 0)
      continue;
    const double f = s * c.coeff(k);
    A.forRow(a, [&](int j, double& v) {
      if (double* p = A.at(u, j))
        *p += f * v;
    });
    b(u) += f * b(a);
  }
  b(a) = c.rhs_value;
  A.forRow(a, [](int, double& v) { v = 0.0; });
  for (int k = 1; k <= c.unknowns.size(); ++k)
    if (double* p = A.at(a, c.unknowns(k)))
      *p = c.coeff(k);
}

} // namespace qv::la
