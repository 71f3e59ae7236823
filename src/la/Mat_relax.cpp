// Jacobi, SOR and SSOR kernels of the dense matrix, plain and transposed. The dense matrix refuses
// to relax when any argument check fails.
#include "la/Mat.h"
#include "la/RelaxArgs.h"
#include "la/RelaxKernels.h"

namespace {

using qv::la::RelaxArgs;
using qv::la::RelaxReports;

// The dense rows as a band reaching the whole matrix; transposed on request.
qv::relax::BandRows denseRows(const Mat_double& a, bool transposed) {
  qv::relax::BandRows v;
  const int n = a.rows();
  v.diag = a.startOfAlloc();
  v.n = n;
  // With n = 3 the step is 4, so walking from the first stored value meets offsets 0, 4 and 8, the
  // diagonal of a 3 by 3 matrix. Both band widths are then 2, and an empty matrix gets 0 instead
  // of -1.
  v.rowStep = n + 1;
  v.lower = v.upper = n > 0 ? n - 1 : 0;
  return transposed ? v.transposed() : v;
}

// The checked arguments and the view a kernel runs on; run is false when the checks failed.
struct DenseRelax {
  RelaxArgs r;
  qv::relax::BandRows A;
  int n = 0;
  bool tr = false;
  bool run = false;
};

// Callers must test run before using the view, because the view is built even when the checks
// fail. The solve methods pass null for rhs and give b as in.
DenseRelax prepare(const Mat_double& m, const char* location, Vector_double& out,
                   const Vector_double& in, const Vector_double* rhs, bool distinct,
                   TransposeMode t) {
  DenseRelax k;
  k.r = qv::la::relaxArgs(m, location, out, in, rhs, distinct, RelaxReports::All);
  k.run = k.r.fits && !k.r.reported;
  // The function handed back is dropped: a real number is its own conjugate, so the conjugate
  // transpose equals the plain one.
  double (*f)(const double&) = nullptr;
  k.tr = select_tpmode(t, f);
  k.n = m.rows();
  k.A = denseRows(m, k.tr);
  return k;
}

} // namespace

// Jacobi passes true for distinct because each new component needs the old values of the others,
// which writing over xold would destroy. A refused call returns before setWork and so records no
// work.
void Mat_double::Jacobi1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                           TransposeMode t) const {
  const DenseRelax k = prepare(*this, "Mat(Type)::Jacobi1it", xnew, xold, &b, true, t);
  if (!k.run)
    return;
  qv::relax::jacobi1it(k.A, k.r.o(), k.r.i(), k.r.r());
  setWork(JACOBI_WORK, k.n * k.n);
}

void Mat_double::Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode t) const {
  const DenseRelax k = prepare(*this, "Mat(Type)::Jacobisolve", x, b, nullptr, true, t);
  if (!k.run)
    return;
  qv::relax::jacobiSolve(k.A, k.r.o(), k.r.i());
  setWork(JACOBI_WORK, k.n);
}

void Mat_double::SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                        double omega, TransposeMode t) const {
  // distinct is false because a SOR sweep uses the components it has already updated, so it can
  // work in place.
  const DenseRelax k = prepare(*this, "Mat(Type)::SOR1it", xnew, xold, &b, false, t);
  if (!k.run)
    return;
  qv::relax::sor1it(k.A, k.r.o(), k.r.i(), k.r.r(), omega);
  // For n = 10 this records 130 when transposed and 110 when plain.
  setWork(SOR_WORK, k.tr ? k.n * (k.n + 3) : k.n * (k.n + 1));
}

void Mat_double::SORsolve(Vector_double& x, const Vector_double& b, double omega,
                          TransposeMode t) const {
  const DenseRelax k = prepare(*this, "Mat(Type)::SORsolve", x, b, nullptr, false, t);
  if (!k.run)
    return;
  qv::relax::sorSolve(k.A, k.r.o(), k.r.i(), omega);
  // n = 4 gives 8 + 6 = 14.
  setWork(SOR_WORK, k.n * k.n / 2 + 3 * k.n / 2);
}

void Mat_double::SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                         double omega, TransposeMode t) const {
  const DenseRelax k = prepare(*this, "Mat(Type)::SSOR1it", xnew, xold, &b, false, t);
  if (!k.run)
    return;
  qv::relax::ssor1it(k.A, k.r.o(), k.r.i(), k.r.r(), omega);
  // n = 10 gives 260 + 10 = 270 when transposed and 220 when plain.
  setWork(SSOR_WORK, k.tr ? 2 * k.n * (k.n + 3) + k.n : 2 * k.n * (k.n + 1));
}

void Mat_double::SSORsolve(Vector_double& x, const Vector_double& b, double omega,
                           TransposeMode t) const {
  const DenseRelax k = prepare(*this, "Mat(Type)::SSORsolve", x, b, nullptr, false, t);
  if (!k.run)
    return;
  qv::relax::ssorSolve(k.A, k.r.o(), k.r.i(), omega);
  setWork(SSOR_WORK, k.n * (k.n + 4));
}
