/*
 * Keeps a matrix as separate element blocks instead of summing them into a global one. Element e
 * has its block in values(e,i,j), while rowMap and colMap give the global row and column of each
 * local index. The order of use is redim, which zeroes the maps, then assemble for every element,
 * then prod or the Jacobi routines, which add up the contributions through the maps. These refuse
 * to run while a map entry lies outside the matrix. Operations such as factorizations and SOR only
 * report that they are not implemented.
 */
#include "la/MatEBE.h"

#include <algorithm>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/LaCast.h"
#include "la/Mat.h"
#include "la/Matrix_prm.h"
#include "la/Vec.h"

MatEBEdouble::MatEBEdouble(int nr, int nc, int ne, int meq, int mdof, bool st) {
  redim(nr, nc, ne, meq, mdof, st);
  reset();
}

MatEBEdouble::MatEBEdouble(const Matrix_prm_double& p) {
  redim(p);
  reset();
}

MatEBEdouble::MatEBEdouble(const MatEBEdouble& B) : Matrix_double(B) {
  redim(B.rows, B.columns, B.nelm, B.maxEqs, B.maxDof, B.sameType);
  *this = B;
  reset();
}

// Negative element and block sizes are clipped to 0. The maps are zeroed even if no size changes,
// so every element has to be assembled again afterwards.
bool MatEBEdouble::redim(int nr, int nc, int ne, int meq, int mdof, bool st) {
  rows = nr;
  columns = nc;
  nelm = ne > 0 ? ne : 0;
  maxEqs = meq > 0 ? meq : 0;
  maxDof = mdof > 0 ? mdof : 0;
  sameType = st;
  const int before[3] = {values.size(), rowMap.size(), colMap.size()};
  values.redim(nelm, maxEqs, maxDof);
  rowMap.redim(nelm, maxEqs);
  colMap.redim(nelm, maxDof);
  // Maps of elements not yet assembled point nowhere (0), so that the kernels refuse them.
  if (rowMap.size() > 0)
    rowMap.fill(0);
  if (colMap.size() > 0)
    colMap.fill(0);
  // Comparing three totals is enough for nonzero sizes, because together they fix each dimension.
  // Going from 2 elements of 3 x 2 to 3 of 2 x 2 keeps 12 values and 6 row entries, but colMap
  // grows from 4 to 6.
  return before[0] != values.size() || before[1] != rowMap.size() || before[2] != colMap.size();
}

bool MatEBEdouble::redim(const Matrix_prm_double& p) {
  return redim(p.ebe_rows, p.ebe_columns, p.ebe_elements, p.ebe_block_rows, p.ebe_block_columns,
               p.ebe_flag);
}

// Computed in double, so large products cannot overflow an int. For 100 elements of 4 x 4 it gives
// 100 * (128 + 32) = 16000 bytes.
double MatEBEdouble::storageBytesFor(const Matrix_prm_double& p) const {
  // an element matrix of values per element, and its rows' and columns' maps
  const double elements = std::max(p.ebe_elements, 0), eqs = std::max(p.ebe_block_rows, 0),
               dofs = std::max(p.ebe_block_columns, 0);
  return elements * (8.0 * eqs * dofs + 4.0 * (eqs + dofs));
}

bool MatEBEdouble::redim(const VecSimple_int&, const VecSimple_int&, int, int) {
  errorFP("MatEBE(type):: redim(VecSimple&,VecSimple&,int,int)", "Not implemented!");
  return false;
}

// An empty handle gets a full copy, values and maps included. An existing matrix is only resized,
// and redim zeroes its maps, so it needs assembling before use.
bool MatEBEdouble::makeItSimilar(Handle_Matrix_double& h) const {
  if (!h.ok()) {
    h.rebind(new MatEBEdouble(*this));
    return true;
  }
  MatEBEdouble* m = QV_CAST_PTR(*h, MatEBEdouble);
  if (m)
    m->redim(rows, columns, nelm, maxEqs, maxDof, sameType);
  return true;
}

void MatEBEdouble::reset() {
  Matrix_double::reset();
  symm_storage = false;
  pivot_allowed = false;
  is_factorized = false;
}

void MatEBEdouble::copy_matrix_attributes(const Matrix_double& B) {
  Matrix_double::copy_matrix_attributes(B);
  symm_storage = false;
  pivot_allowed = false;
  is_factorized = false;
}

void MatEBEdouble::copy_simple_parameters(const MatEBEdouble& B) {
  rows = B.rows;
  columns = B.columns;
  nelm = B.nelm;
  maxEqs = B.maxEqs;
  maxDof = B.maxDof;
  sameType = B.sameType;
}

// Several elements may contribute to one global entry, so there is no single place to refer to.
// The reference returned is to spare, which is overwritten on each call.
double& MatEBEdouble::elm(int, int) {
  warningFP("MatEBE(Type):: operator (int,int)",
            "Not implemented for the present class; see elm(e,i,j)");
  spare = -99999;
  return spare;
}

void MatEBEdouble::getIndexSet(VecSimple_int&, VecSimple_int&) const {
  errorFP("MatEBE(Type):: getIndexSet(VecSimple(int)&,VecSimple(int)&)", "Not implemented");
}

bool MatEBEdouble::validIndexSet(const VecSimple_int&, const VecSimple_int&, int, int) {
  errorFP("MatEBE(Type):: validIndexSet(VecSimple&,VecSimple&,int,int)", "Not implemented");
  return false;
}

// The limits are upper ones, so a smaller element passes. Its unused map places keep what they
// held, 0 after redim: with maxEqs = 4 and three rows, rowMap(e,4) stays 0 and mapInside later
// refuses the product.
bool MatEBEdouble::holdsElement(int e, int nr, int nc) const {
  if (e >= 1 && e <= nelm && nr <= maxEqs && nc <= maxDof)
    return true;
  errorFP("MatEBE(Type)::assemble",
          "element %d with %d x %d entries does not fit %d elements of at most %d x %d", e, nr, nc,
          nelm, maxEqs, maxDof);
  return false;
}

// Looks at the first six characters, so both Jacobi1it and Jacobisolve pass; any other name is
// reported and refused.
bool MatEBEdouble::canSweep(const char* operation) const {
  if (std::strncmp(operation, "Jacobi", 6) == 0)
    return true;
  refused(aform("MatEBE(Type):: %s", operation).c_str());
  return false;
}

// Stores the block instead of adding to it, so a second call for the same e replaces the first.
// elmat must have at least r.size() rows and c.size() columns.
void MatEBEdouble::assemble(const Mat_double& elmat, const VecSimple_int& r, const VecSimple_int& c,
                            int e) {
  if (!holdsElement(e, r.size(), c.size()))
    return;
  for (int j = 1; j <= c.size(); ++j) {
    colMap(e, j) = c(j);
    for (int i = 1; i <= r.size(); ++i)
      values(e, i, j) = elmat(i, j);
  }
  for (int i = 1; i <= r.size(); ++i)
    rowMap(e, i) = r(i);
}

const MatEBEdouble* MatEBEdouble::same(const Matrix_double& A) const {
  return QV_CAST_REF(A, MatEBEdouble);
}

void MatEBEdouble::fill(const Matrix_double& B) {
  if (const MatEBEdouble* b = same(B))
    *this = *b;
}

MatEBEdouble& MatEBEdouble::operator=(const MatEBEdouble& B) {
  if (this == &B)
    return *this;
  values = B.values;
  copy_matrix_attributes(B);
  rowMap = B.rowMap;
  colMap = B.colMap;
  copy_simple_parameters(B);
  return *this;
}

// Combines the values alone. The maps of this matrix stay as they are, so all three matrices need
// the same element layout and this one must already have its maps.
void MatEBEdouble::add(Matrix_double& A, Matrix_double& B) {
  const MatEBEdouble *a = same(A), *b = same(B);
  if (a && b)
    values.add(a->values, b->values);
}

void MatEBEdouble::add(Matrix_double& A, char op, Matrix_double& B) {
  const MatEBEdouble *a = same(A), *b = same(B);
  if (a && b)
    values.add(a->values, op, b->values);
}

void MatEBEdouble::add(Matrix_double& A, double s, Matrix_double& B) {
  const MatEBEdouble *a = same(A), *b = same(B);
  if (a && b)
    values.add(a->values, s, b->values);
}

void MatEBEdouble::add(double ca, Matrix_double& A, double cb, Matrix_double& B) {
  const MatEBEdouble *a = same(A), *b = same(B);
  if (a && b)
    values.add(ca, a->values, cb, b->values);
}

namespace {
// Every map entry lies in [1, n]; the kernels then run without per-entry checks.
bool mapInside(const ArrayGenSimple_int& map, int n) {
  const int* p = map.getPtr1();
  for (int k = 1; k <= map.size(); ++k)
    if (p[k] < 1 || p[k] > n)
      return false;
  return true;
}
} // namespace

void MatEBEdouble::prod(const Vector_double& xv, Vector_double& yv, TransposeMode t,
                        bool add) const {
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  Vec_double* yp = QV_CAST_REF(yv, Vec_double);
  if (!xp || !yp)
    return;
  const Vec_double& x = *xp;
  Vec_double& y = *yp;
  // Without add, y is cleared before x is read, so the two must be different vectors; y is also
  // left zero when a later check ends the call.
  if (!add)
    y.fill(0.0);
  const bool trans = t != NOT_TRANSPOSED;
  const int ny = trans ? columns : rows, nx = trans ? rows : columns;
  if (y.size() != ny || x.size() != nx) {
    errorFP("MatEBE(Type)::prod",
            trans ? "Incompatible sizes: y (%d) = A^T (%d x %d) * x (%d)"
                  : "Incompatible sizes: y (%d) = A (%d x %d) * x (%d)",
            y.size(), ny, nx, x.size());
    return; // the maps index vectors of the matrix's sizes
  }
  if (!sameType) {
    errorFP("MatEBE(Type):: prod(Vector,Vector,TransposeMODE,bool)",
            "The function is not implemented for problems where the\nelements are of different "
            "types");
    const_cast<MatEBEdouble*>(this)->setWork(MATVEC_WORK, 0);
    return;
  }
  if (!mapInside(rowMap, rows) || !mapInside(colMap, columns)) {
    errorFP("MatEBE(Type)::prod",
            "an element maps a local row or column outside the %d x %d matrix "
            "(not assembled?); no product is formed",
            rows, columns);
    return;
  }
  const int E = nelm, m = maxEqs, q = maxDof;
  const double* v = values.storage1();
  const int* R = rowMap.getPtr1();
  const int* C = colMap.getPtr1();
  const double* xs = x.getPtr1();
  double* ys = y.getPtr1();
  for (int j = 1; j <= q; ++j)
    for (int i = 1; i <= m; ++i) {
      // The element number runs fastest, then i, then j. With E = 10 and m = 4, value (e,i,j) =
      // (3,2,3) lies at 3 + 10 + 80 = 93. The maps follow the same layout, so one offset per local
      // index is enough.
      const double* vij = v + (i - 1) * E + (j - 1) * E * m;
      const int* Ri = R + (i - 1) * E;
      const int* Cj = C + (j - 1) * E;
      // Elements that share a global row add to the same entry of y, which takes the place of a
      // global assembly. The transpose swaps the roles of the two maps.
      if (!trans)
        for (int e = 1; e <= E; ++e)
          ys[Ri[e]] += vij[e] * xs[Cj[e]];
      else
        for (int e = 1; e <= E; ++e)
          ys[Cj[e]] += vij[e] * xs[Ri[e]];
    }
  const_cast<MatEBEdouble*>(this)->setWork(MATVEC_WORK, E * m * q);
}

// The chain reports the first mismatch it meets; whether to go on is decided by the return
// expression. maxEqs <= maxDof is required there so that each local row i has a diagonal value
// (i,i).
bool MatEBEdouble::jacobiChecks(const Vec_double& x, const Vec_double& y, const Vector_double& xv,
                                const Vector_double& yv, const char* where) const {
  const int n = rows;
  if (is_factorized)
    errorFP(where, "This matrix is already factorized");
  else if (n != columns)
    errorFP(where, "Not a square matrix");
  else if (x.size() != y.size())
    errorFP(where, "size of input vector = %d, output = %d", y.size(), x.size());
  else if (x.size() != n)
    errorFP(where, "matrix size = %d x %d, vector = %d", n, n, x.size());
  else if (&xv == &yv)
    errorFP(where, "input and output vector cannot be the same vector");
  else if (!sameType)
    errorFP(where, "Only implemented for problems where all elements are of the same type");
  // Going on needs two distinct vectors of the matrix's size and maps inside it (the output is
  // written before the input is read through).
  return n == columns && x.size() == n && y.size() == n && &xv != &yv && maxEqs <= maxDof &&
         mapInside(rowMap, n) && mapInside(colMap, n);
}

// Sums the local diagonals per global row: two elements with 4 and 6 for row 2 give d(2) = 10.
// This is the matrix diagonal when rowMap(e,i) and colMap(e,i) agree. The map entries index d
// directly, so they must have been checked first.
void MatEBEdouble::diagonal(Vec_double& d) const {
  d.redim(rows);
  d.fill(0.0);
  const int E = nelm, m = maxEqs < maxDof ? maxEqs : maxDof;
  for (int i = 1; i <= m; ++i)
    for (int e = 1; e <= E; ++e)
      d(rowMap(e, i)) += values(e, i, i);
}

// Computes x = (b - R y) / D, where R is the matrix without its local diagonals. With D = 4, b =
// 10, one off-diagonal value 1 and y = 2 the result is (10 - 2) / 4 = 2. Each row needs a nonzero
// D, and a row no element maps to has D = 0.
void MatEBEdouble::Jacobi1it(Vector_double& xv, const Vector_double& yv, const Vector_double& bv,
                             TransposeMode t) const {
  const char* where = "MatEBE(Type)::Jacobi1it";
  Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* yp = QV_CAST_REF(yv, Vec_double);
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || !yp || !bp)
    return;
  Vec_double& x = *xp;
  const Vec_double& y = *yp;
  if (!jacobiChecks(x, y, xv, yv, where) || bp->size() != rows)
    return;
  x = *bp;
  Vec_double D;
  diagonal(D);
  const bool trans = t != NOT_TRANSPOSED;
  for (int i = 1; i <= maxEqs; ++i)
    for (int j = 1; j <= maxDof; ++j) {
      if (j == i)
        continue;
      for (int e = 1; e <= nelm; ++e) {
        // The transposed block (j, i) needs j to be a row of the block as well.
        if (trans && j > maxEqs)
          continue;
        x(rowMap(e, i)) -= (trans ? values(e, j, i) : values(e, i, j)) * y(colMap(e, j));
      }
    }
  for (int k = 1; k <= rows; ++k)
    x(k) /= D(k);
  const_cast<MatEBEdouble*>(this)->setWork(JACOBI_WORK, getNoNonzeroes());
}

// Divides by the diagonal once, which equals one Jacobi sweep from a zero start. The transpose has
// the same diagonal, so the mode is not needed.
void MatEBEdouble::Jacobisolve(Vector_double& xv, const Vector_double& bv, TransposeMode) const {
  const char* where = "MatEBE(Type)::Jacobisolve";
  Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  const Vec_double* bp = QV_CAST_REF(bv, Vec_double);
  if (!xp || !bp)
    return;
  if (!jacobiChecks(*xp, *bp, xv, bv, where))
    return;
  Vec_double D;
  diagonal(D);
  for (int k = 1; k <= rows; ++k)
    (*xp)(k) = (*bp)(k) / D(k);
  const_cast<MatEBEdouble*>(this)->setWork(JACOBI_WORK, rows);
}

// Common end of the unsupported operations below, which report and then return a fixed result
// without changing their arguments.
void MatEBEdouble::refused(const char* where) const {
  errorFP(where, "not implemented");
}

bool MatEBEdouble::factorize(const FactStrategy& s) {
  canFactorize(s.fact_tp);
  return false;
}
bool MatEBEdouble::canFactorize(FactType) const {
  refused("MatEBE(Type):: factorize");
  return false;
}
void MatEBEdouble::forwBack(Vector_double&, Vector_double&) {
  refused("MatEBE(Type):: forwBack");
}
void MatEBEdouble::SSOR1it(Vector_double&, const Vector_double&, const Vector_double&, double,
                           TransposeMode) const {
  refused("MatEBE(Type):: SSOR1it");
}
void MatEBEdouble::SSORsolve(Vector_double&, const Vector_double&, double, TransposeMode) const {
  refused("MatEBE(Type):: SSORsolve");
}
void MatEBEdouble::SOR1it(Vector_double&, const Vector_double&, const Vector_double&, double,
                          TransposeMode) const {
  refused("MatEBE(Type):: SOR1it");
}
void MatEBEdouble::SORsolve(Vector_double&, const Vector_double&, double, TransposeMode) const {
  refused("MatEBE(Type):: SORsolve");
}
bool MatEBEdouble::factChol(bool) {
  refused("MatEBE(Type):: factChol");
  return false;
}
void MatEBEdouble::forwBackChol(Vec_double&, Vec_double&) {
  refused("MatEBE(Type):: forwBackChol");
}
bool MatEBEdouble::factLU() {
  refused("MatEBE(Type):: factLU");
  return false;
}
void MatEBEdouble::forwBackLU(Vec_double&, Vec_double&) {
  refused("MatEBE(Type):: forwBackLU");
}
bool MatEBEdouble::factRILU(double, int) {
  refused("MatEBE(Type):: factRILU");
  return false;
}
void MatEBEdouble::forwBackRILU(Vec_double&, Vec_double&) {
  refused("MatEBE(Type):: forwBackRILU");
}
bool MatEBEdouble::inverse(Mat_double&) {
  refused("MatEBE(Type):: inverse");
  return false;
}
bool MatEBEdouble::inverse(MatEBEdouble&) {
  refused("MatEBE(Type):: inverse");
  return false;
}
double MatEBEdouble::det() {
  refused("MatEBE(Type):: det");
  return -99999;
}
double* MatEBEdouble::startOfAlloc() {
  refused("MatEBE(Type):: startOfAlloc");
  return nullptr;
}
double* MatEBEdouble::endOfAlloc() {
  refused("MatEBE(Type):: endOfAlloc");
  return nullptr;
}
double MatEBEdouble::entry(double*) {
  refused("MatEBE(Type):: entry");
  return 0;
}
void MatEBEdouble::scan(Is) {
  refused("MatEBE(Type):: scan");
}

void MatEBEdouble::print(Os os, const char* name, int perLine) const {
  if (os->getFormat() == BINARY)
    errorFP("MatEBE(Type)::print", "Os is binary and this routine may fail.");
  // The header gives the array dimensions, not rows and columns, and the maps are left out, so the
  // text does not describe the whole matrix.
  os << "size: " << nelm << " " << maxEqs << " " << maxDof << "\n";
  values.print(os, name, perLine);
}

void MatEBEdouble::printAscii(Os os, const char* name) const {
  os->setFormat(ASCII);
  print(os, name, 3);
}

Os& operator<<(Os& os, const MatEBEdouble& A) {
  A.print(os, nullptr, 3);
  return os;
}

// Ends in scan, which reports and reads nothing from the stream, so A stays as it was.
Is& operator>>(Is& is, MatEBEdouble& A) {
  A.scan(is);
  return is;
}
