// Argument checks shared by the relaxation kernels (Jacobi, SOR, SSOR) of every matrix format:
// the vectors must be dense, the matrix unfactorized and square, the vectors of its order. The
// formats differ only in which reports they make; the kernel runs only when the vectors fit.
#pragma once

#include "bt/Errors.h"
#include "la/LaCast.h"
#include "la/Matrix.h"
#include "la/Vec.h"

namespace qv::la {

enum class RelaxReports {
  All,             // every check that fails is reported
  FactorizedFirst, // a factorized matrix is reported and the other checks are skipped
  FirstOnly        // only the first failing check is reported
};

struct RelaxArgs {
  Vec_double* out = nullptr;
  const Vec_double* in = nullptr;  // xold, or b of a solve
  const Vec_double* rhs = nullptr; // b of an iteration step (null for a solve)
  bool reported = false;           // some check was reported
  bool fits = false;               // square matrix, vectors of its order (and distinct if asked)
  // One-based data pointers for the kernels (null for empty vectors).
  double* o() const { return base1(out->startOfAlloc()); }
  const double* i() const { return base1(in->startOfAlloc()); }
  const double* r() const { return base1(rhs->startOfAlloc()); }
  static double* base1(double* p) { return p ? p - 1 : nullptr; }
};

// out/in are the kernel's output and input vectors, rhs the right-hand side of an iteration step
// (null for the solves); distinct asks that out and in are not one vector.
inline RelaxArgs relaxArgs(const Matrix_double& A, const char* location, Vector_double& out,
                           const Vector_double& in, const Vector_double* rhs, bool distinct,
                           RelaxReports mode) {
  RelaxArgs r;
  r.out = QV_CAST_REF(out, Vec_double);
  if (!r.out)
    return r;
  r.in = QV_CAST_REF(in, Vec_double);
  if (!r.in)
    return r;
  if (rhs) {
    r.rhs = QV_CAST_REF(*rhs, Vec_double);
    if (!r.rhs)
      return r;
  }
  const int n = A.getNoColumns();
  const bool square = A.getNoRows() == n;
  const int lo = r.out->size(), li = r.in->size();
  const bool same = static_cast<const Vec_double*>(r.out) == r.in;
  const bool rhsFits = !r.rhs || r.rhs->size() == n;
  r.fits = square && lo == n && li == n && rhsFits && !(distinct && same);

  // A check is reported unless an earlier report ends the reporting.
  auto open = [&](bool failed) {
    if (!failed || (mode == RelaxReports::FirstOnly && r.reported))
      return false;
    r.reported = true;
    return true;
  };
  if (open(A.factorized())) {
    errorFP(location, "This matrix is factorized");
    if (mode == RelaxReports::FactorizedFirst)
      return r;
  }
  if (open(!square))
    errorFP(location, "Not a square matrix");
  if (open(li != lo))
    errorFP(location, "size of input vector = %d, output = %d", li, lo);
  if (open(lo != n))
    errorFP(location, "matrix size = %d, vector = %d", n, lo);
  if (open(!rhsFits))
    errorFP(location, "matrix size = %d, vector = %d", n, r.rhs->size());
  if (open(distinct && same))
    errorFP(location, "input and output vector cannot be the same vector");
  return r;
}

} // namespace qv::la
