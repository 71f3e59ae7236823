/*
 * Transfers vectors between grid levels by a stored matrix P with fine rows and coarse columns.
 * Prolongation and restriction are both handed to the bound LinEqMatrix as a product with P or its
 * transpose. A rebind must come first; before it, products and work or storage queries report an
 * error through boundFor, and the queries give zero. The sparse variant holds P through two
 * handles, one for products and one for scaling, so both must be bound together.
 */
#include "multilevel/proj/ProjMatrix.h"

#include "bt/Errors.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"
#include "la/LaCast.h"
#include "la/MatSparse.h"
#include "la/Vec.h"

// ------------------------------------------------------------------ ProjMatrix

ProjMatrix::ProjMatrix(const char* d) : Proj(d) {}
ProjMatrix::ProjMatrix(const Proj_prm& p, const char* d) : Proj(p, d) {}
ProjMatrix::~ProjMatrix() = default;

bool ProjMatrix::boundFor(const char* where) const {
  if (ok())
    return true;
  errorFP(where, "The projection is not ok: no operator has been built or given");
  return false;
}

bool ProjMatrix::rebindMatrix(LinEqMatrix& m) {
  if (matrix.getPtr() != &m)
    matrix.rebind(m);
  return matrix.ok();
}

void ProjMatrix::apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode, bool add) {
  if (boundFor("ProjMatrix::apply"))
    matrix->prod(x, y, mode, add);
}

void ProjMatrix::scale(const LinEqVector&, TransposeMode) {
  errorFP("ProjMatrix:: scale(LinEqVector)", "not implemented, see ProjMatSparse instead");
}

void ProjMatrix::scale(double) {
  errorFP("ProjMatrix:: scale(real)", "not implemented, see ProjMatSparse instead");
}

int ProjMatrix::getWork() const {
  return boundFor("ProjMatrix::getWork") ? int(matrix->getWork(MATVEC_WORK)) : 0;
}

double ProjMatrix::getStorage() const {
  return boundFor("ProjMatrix::getStorage") ? matrix->getStorage() : 0.0;
}

LinEqMatrix& ProjMatrix::A() {
  return matrix.getRef();
}

void ProjMatrix::print(Os os, int level) const {
  if (!ok()) {
    os << "The projection is not ok \n";
    return;
  }
  os << description() << "\nDescription:" << descr << "\n";
  if (level >= 2)
    matrix->debugPrint(os, "Projection matrix");
}

// ------------------------------------------------------------------ ProjMatSparse

ProjMatSparse::ProjMatSparse(const char* d) : ProjMatrix(d) {}
ProjMatSparse::ProjMatSparse(const Proj_prm& p, const char* d) : ProjMatrix(p, d) {}
ProjMatSparse::~ProjMatSparse() = default;

bool ProjMatSparse::rebindMatSparse(MatSparse_double& m) {
  sparse_matrix.rebind(m);
  // The wrapper is made on the heap because `matrix` goes on holding it after this local handle is
  // gone.
  Handle<LinEqMatrix> wrap(new LinEqMatrix(m));
  return rebindMatrix(*wrap);
}

// Multiplies P by a diagonal: TRANSPOSED scales row i by v(i), the other mode scales column j by
// v(j). A 5x3 matrix thus needs a vector of length 5 or 3; another length is reported and P stays
// unchanged.
void ProjMatSparse::scale(const LinEqVector& v, TransposeMode mode) {
  const Vec_double* s = QV_CAST_REF(v.vec(1), Vec_double);
  if (!s || !boundFor("ProjMatSparse:: setScaling"))
    return;
  MatSparse_double& P = *sparse_matrix;
  int m = 0, n = 0;
  P.size(m, n);
  const bool rows = mode == TRANSPOSED;
  if (s->size() != (rows ? m : n)) {
    errorFP("ProjMatSparse:: setScaling",
            rows ? " vector length not compatible m" : " vector length not compatible n");
    s_o << "matrix is " << m << "x" << n << ", vector is " << s->size() << "\n";
    return;
  }
  const SparseDS& p = P.pattern();
  const int* irow = p.getIrowPtr0();
  const int* jcol = p.getJcolPtr0();
  double* a = P.startOfAlloc();
  const double* f = s->getPtr0();
  // The pattern counts from 1 and the arrays from 0: row pointers 1, 3, 4 give k = 0, 1 for the
  // first row and k = 2 for the second.
  for (int i = 0; i < m; ++i)
    for (int k = irow[i] - 1; k < irow[i + 1] - 1; ++k)
      a[k] *= rows ? f[i] : f[jcol[k] - 1];
}

void ProjMatSparse::scale(double s) {
  if (!boundFor("ProjMatSparse::scale"))
    return;
  MatSparse_double& P = *sparse_matrix;
  const int m = P.getNoRows();
  double* a = P.startOfAlloc();
  // The pointer behind the last row is one more than the number of entries: with pointers 1, 3, 4
  // and m = 2, three values are scaled.
  const int end = P.pattern().irow(m + 1) - 1;
  for (int k = 0; k < end; ++k)
    a[k] *= s;
}

void ProjMatSparse::print(Os os, int level) const {
  if (!ok()) {
    os << "The projection is not ok\n";
    return;
  }
  os << description() << "\nDescription: " << descr << "\n";
  if (level >= 2 && sparse_matrix.ok())
    sparse_matrix->print(os, nullptr, 3);
}
