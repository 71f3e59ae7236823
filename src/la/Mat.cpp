/*
 * Works directly on the dense block of a real matrix: sizing, copying, elementwise arithmetic,
 * products, assembly, constraint elimination and text input and output. Operands that arrive
 * through the abstract interfaces are first cast to the dense classes, and a failed cast ends the
 * operation with this matrix unchanged. Resizing and assignment go through the virtual reset, so a
 * format built on this class can keep its own layout flags. The pivots and perm_sign belong to a
 * factorization: reset and redim drop them, while the elementwise operations leave them as they
 * are.
 */
#include "la/Mat.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/ConstraintElim.h"
#include "la/LaCast.h"
#include "la/LaText.h"
#include "la/Matrix_prm.h"

namespace {
const char* symmWarning = "Symmetric storage format not implemented yet, request ignored";
}

// Constructors call this instead of the virtual reset. The base reset runs first, so the flags
// assigned after it are the ones that hold.
void Mat_double::resetDense() {
  Matrix_double::reset();
  pivot_allowed = true;
  symm_storage = false;
  dropPivots();
  perm_sign = 0;
}

// The storage is full size even when p asks for symmetric storage; that request only produces the
// warning.
Mat_double::Mat_double(const Matrix_prm_double& p) : MatSimple_double(p.nrows, p.ncolumns) {
  resetDense();
  if (p.symm_storage)
    warningFP("Mat(Type)::Mat(Type)", "%s", symmWarning);
}

// The copy gets its own pivot vector, because each matrix deletes its pivots in dropPivots and a
// shared pointer would be freed twice.
Mat_double::Mat_double(const Mat_double& a) : MatSimple_double(a), Matrix_double(a) {
  Matrix_double::reset();
  Matrix_double::copy_matrix_attributes(a);
  perm_sign = a.perm_sign;
  if (a.pivots)
    pivots = new VecSimple_int(*a.pivots);
}

Mat_double::~Mat_double() {
  dropPivots();
}

void Mat_double::reset() {
  resetDense();
}

void Mat_double::copy_matrix_attributes(const Matrix_double& a) {
  Matrix_double::copy_matrix_attributes(a);
}

// Unlike the Matrix_double overload, this one also takes perm_sign. Neither overload touches the
// pivots, which the copy constructor and operator= duplicate themselves.
void Mat_double::copy_matrix_attributes(const Mat_double& a) {
  Matrix_double::copy_matrix_attributes(a);
  perm_sign = a.perm_sign;
}

// Factors of the old shape mean nothing in the new one, so the pivots and the state go before the
// size changes. The entries are not set here; a caller that needs zeros must fill them.
bool Mat_double::redim(int m, int n) {
  dropPivots();
  reset();
  return MatSimple_double::redim(m, n);
}

bool Mat_double::redim(const Matrix_prm_double& p) {
  dropPivots();
  reset();
  // A redimension to the size the matrix has says nothing new.
  if (p.symm_storage && (rows() != p.nrows || columns() != p.ncolumns))
    warningFP("Mat(Type)::Mat(Type)", "%s", symmWarning);
  // The size has to change last, since the test above compares the request with the old rows and
  // columns.
  return MatSimple_double::redim(p.nrows, p.ncolumns);
}

// The arguments m and n are lower limits which the index pairs can only raise. With m = n = 2 and
// the pairs (1,4) and (3,2), m becomes 3 and n becomes 4.
bool Mat_double::redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int m, int n) {
  if (ivec.size() != jvec.size()) {
    errorFP("Mat(Type)::redim", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)", ivec.size(),
            jvec.size());
    return false;
  }
  for (int k = 1; k <= ivec.size(); ++k) {
    if (ivec(k) <= 0 || jvec(k) <= 0) {
      errorFP("Mat(Type)::redim", "Illegal index (%d,%d) encountered for k=%d", ivec(k), jvec(k),
              k);
      // An illegal pair is reported and left out, but the remaining pairs still count and the
      // matrix is still resized.
      continue;
    }
    m = std::max(m, ivec(k));
    n = std::max(n, jvec(k));
  }
  return redim(m, n);
}

bool Mat_double::makeItSimilar(Handle_Matrix_double& h) const {
  if (!h.ok()) {
    h.rebind(new Mat_double(rows(), columns()));
    return true;
  }
  // A handle that holds another format is not replaced; the caller learns of it through the false
  // result.
  Mat_double* a = QV_CAST_PTR(*h, Mat_double);
  if (!a)
    return false;
  return a->redim(rows(), columns());
}

double Mat_double::storageBytes(const VecSimple_int& ivec, const VecSimple_int& jvec, int m,
                                int n) const {
  // Lists of unequal length are read only as far as the shorter one, without a report.
  for (int k = 1; k <= ivec.size() && k <= jvec.size(); ++k) {
    m = std::max(m, ivec(k));
    n = std::max(n, jvec(k));
  }
  // Each row costs n entries plus one pointer, 8 bytes apiece: a 3 x 4 matrix gives 8 * 3 * 5 =
  // 120.
  return 8.0 * m * (n + 1.0); // the block and the row table
}

double Mat_double::storageBytesFor(const Matrix_prm_double& p) const {
  return 8.0 * p.nrows * (p.ncolumns + 1.0); // the block and the row table
}

// Only pointers and scalars change hands, so the cost does not depend on the size. ownsStorage
// travels with rowBase1 because it describes that block.
void Mat_double::swapDense(Mat_double& other) noexcept {
  std::swap(rowBase1, other.rowBase1);
  std::swap(nrows, other.nrows);
  std::swap(ncolumns, other.ncolumns);
  std::swap(ownsStorage, other.ownsStorage);
  std::swap(pivots, other.pivots);
  std::swap(perm_sign, other.perm_sign);
  swapState(other);
}

void Mat_double::swapContents(Matrix_double& other) {
  if (Mat_double* o = QV_CAST_REF(other, Mat_double))
    swapDense(*o);
}

// Lists the positions row by row, so (i,j) gets number k = (i-1)*n + j. In a 2 x 3 matrix, (2,2)
// is number 5. The vectors are resized only when their length differs.
void Mat_double::getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const {
  const int m = rows(), n = columns();
  if (ivec.size() != m * n)
    ivec.redim(m * n);
  if (jvec.size() != m * n)
    jvec.redim(m * n);
  int k = 0;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) {
      ++k;
      ivec(k) = i;
      jvec(k) = j;
    }
}

// Tests whether the listed positions fit the matrix as it is now. Repeated positions pass, and the
// list need not cover the whole matrix.
bool Mat_double::validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int m, int n) {
  if (ivec.size() != jvec.size()) {
    errorFP("Mat(Type)::validIndexSet", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)",
            ivec.size(), jvec.size());
    return false;
  }
  if (m != rows() || n != columns())
    return false;
  for (int k = 1; k <= ivec.size(); ++k)
    if (ivec(k) < 1 || ivec(k) > m || jvec(k) < 1 || jvec(k) > n)
      return false;
  return true;
}

// Runs over the block as one array, which works because the rows are contiguous. An empty matrix
// gives a null pointer, but then the loop makes no step.
void Mat_double::fill(double v) {
  double* p = startOfAlloc();
  for (int k = 0, nn = rows() * columns(); k < nn; ++k)
    p[k] = v;
}

Mat_double& Mat_double::operator=(const Mat_double& a) {
  if (this == &a)
    return *this;
  // The array comes first, then the old state is cleared, then the attributes of a are taken.
  // reset and copy_matrix_attributes are virtual, so a derived format adds its own layout at this
  // point.
  MatSimple_double::operator=(a);
  reset();
  copy_matrix_attributes(a);
  if (a.pivots) {
    dropPivots();
    pivots = new VecSimple_int(*a.pivots);
  }
  return *this;
}

void Mat_double::fill(const Matrix_double& a) {
  const Mat_double* m = QV_CAST_REF(a, Mat_double);
  if (m)
    *this = *m;
}

// Adds e(i,j) to position (r(i), c(j)), so contributions that meet at one position accumulate.
// With r = (2,5) and c = (2,5), e(1,2) goes to (2,5). The index vectors may be longer than e; if
// one is shorter, nothing is added.
void Mat_double::assemble(const Mat_double& e, const VecSimple_int& r, const VecSimple_int& c,
                          int) {
  const int er = e.rows(), ec = e.columns();
  if (r.size() < er || c.size() < ec) {
    errorFP("Mat(Type)::assemble", "element matrix %d x %d, but %d row and %d column indices", er,
            ec, r.size(), c.size());
    return;
  }
  for (int i = 1; i <= er; ++i)
    for (int j = 1; j <= ec; ++j) {
      const int gi = r(i), gj = c(j);
      if (gi < 1 || gi > rows() || gj < 1 || gj > columns()) {
        errorFP("Mat(Type)::assemble", "index (%d,%d) outside the matrix (%d x %d)", gi, gj, rows(),
                columns());
        // Only this entry is skipped; the rest of the element matrix is still added.
        continue;
      }
      (*this)(gi, gj) += e(i, j);
    }
}

namespace {

// Goes through all four comparisons before returning, so one call reports every mismatch.
bool addSizes(const Mat_double& a, const Mat_double& b, const Mat_double& c) {
  bool good = true;
  if (a.rows() != b.rows()) {
    errorFP("Mat(Type)::add", "am.getNoRows=%d != bm.getNoRows=%d", a.rows(), b.rows());
    good = false;
  }
  if (a.rows() != c.rows()) {
    errorFP("Mat(Type)::add", "am.getNoRows=%d != cm.getNoRows=%d", a.rows(), c.rows());
    good = false;
  }
  if (a.columns() != b.columns()) {
    errorFP("Mat(Type)::add", "am.getNoColumns=%d != bm.getNoColumns=%d", a.columns(), b.columns());
    good = false;
  }
  if (a.columns() != c.columns()) {
    errorFP("Mat(Type)::add", "am.getNoColumns=%d != cm.getNoColumns=%d", a.columns(), c.columns());
    good = false;
  }
  return good;
}

} // namespace

void Mat_double::add(Matrix_double& B, Matrix_double& C) {
  add(1.0, B, 1.0, C);
}

void Mat_double::add(Matrix_double& B, char op, Matrix_double& C) {
  add(1.0, B, op == '+' ? 1.0 : -1.0, C);
}

void Mat_double::add(Matrix_double& B, double s, Matrix_double& C) {
  add(1.0, B, s, C);
}

// Each result entry depends only on the entries at the same position, so B or C may be this matrix
// itself.
void Mat_double::add(double a, Matrix_double& B, double b, Matrix_double& C) {
  const Mat_double* pb = QV_CAST_REF(B, Mat_double);
  if (!pb)
    return;
  const Mat_double* pc = QV_CAST_REF(C, Mat_double);
  if (!pc)
    return;
  if (!addSizes(*this, *pb, *pc))
    return;
  double* v = startOfAlloc();
  const double* vb = pb->startOfAlloc();
  const double* vc = pc->startOfAlloc();
  for (int k = 0, nn = rows() * columns(); k < nn; ++k)
    v[k] = a * vb[k] + b * vc[k];
}

void Mat_double::add(Mat_double& b, int p) {
  bool good = true;
  if (rows() != b.rows()) {
    errorFP("Mat(Type)::add", "a.getNoRows=%d != b.getNoRows=%d", rows(), b.rows());
    good = false;
  }
  if (columns() != b.columns()) {
    errorFP("Mat(Type)::add", "a.getNoColumns=%d != b.getNoColumns=%d", columns(), b.columns());
    good = false;
  }
  if (!good)
    return;
  double* v = startOfAlloc();
  const double* w = b.startOfAlloc();
  for (int k = 0, nn = rows() * columns(); k < nn; ++k) {
    const double x = w[k];
    // Powers 1 to 4 are plain multiplications and the others go through std::pow. With p = 2 an
    // entry x = 3 adds 9; with p = 0 each entry adds 1.
    switch (p) {
    case 1:
      v[k] += x;
      break;
    case 2:
      v[k] += x * x;
      break;
    case 3:
      v[k] += x * x * x;
      break;
    case 4:
      v[k] += (x * x) * (x * x);
      break;
    default:
      v[k] += std::pow(x, double(p));
    }
  }
}

void Mat_double::add(double c) {
  double* v = startOfAlloc();
  for (int k = 0, nn = rows() * columns(); k < nn; ++k)
    v[k] += c;
}

void Mat_double::mult(double s) {
  double* v = startOfAlloc();
  for (int k = 0, nn = rows() * columns(); k < nn; ++k)
    v[k] *= s;
}

void Mat_double::apply(double (*f)(double)) {
  double* v = startOfAlloc();
  for (int k = 0, nn = rows() * columns(); k < nn; ++k)
    v[k] = f(v[k]);
}

void Mat_double::prod(const Vector_double& xv, Vector_double& yv, TransposeMode t, bool add) const {
  const Vec_double* x = QV_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  Vec_double* y = QV_CAST_REF(yv, Vec_double);
  if (!y)
    return;
  const int m = rows(), n = columns();
  double (*f)(const double&) = nullptr;
  const bool tr = select_tpmode(t, f);
  // x and y the same vector is the report given (and then computed from a scratch copy of x);
  // the sizes are checked after it.
  const bool same = x == y;
  if (same)
    errorFP("Mat(Type)::prod", "x identical to y, a scratch array is needed!");
  const bool fits = tr ? y->size() == n && x->size() == m : y->size() == m && x->size() == n;
  if (!fits) {
    // For identical vectors a report was already given above, so a size mismatch then returns
    // without a second one.
    if (!same)
      errorFP("Mat(Type)::prod", "Incompatible sizes: y (%d) = A%s (%d x %d) * x (%d)", y->size(),
              tr ? "^T" : "", tr ? n : m, tr ? m : n, x->size());
    return;
  }
  std::vector<double> scratch;
  const double* xp = x->startOfAlloc();
  if (same) {
    scratch.assign(xp, xp + x->size());
    xp = scratch.data();
  }
  double* yp = y->startOfAlloc();
  const double* a = startOfAlloc();
  if (!tr) {
    for (int i = 0; i < m; ++i) {
      double s = add ? yp[i] : 0.0;
      // The offset is computed as std::size_t, so i * n cannot overflow int in a large matrix.
      const double* row = a + std::size_t(i) * n;
      for (int j = 0; j < n; ++j)
        s += row[j] * xp[j];
      yp[i] = s;
    }
  } else {
    if (!add)
      for (int j = 0; j < n; ++j)
        yp[j] = 0.0;
    // The transposed product also walks the matrix by rows, scattering a(i,j) * x(i) into y(j),
    // which keeps memory access sequential. Hence y must be cleared beforehand unless the caller
    // wants to add to it.
    for (int i = 0; i < m; ++i) {
      const double* row = a + std::size_t(i) * n;
      const double xi = xp[i];
      for (int j = 0; j < n; ++j)
        yp[j] += row[j] * xi;
    }
  }
  setWork(MATVEC_WORK, m * n);
}

void Mat_double::prod(const Matrix_double& A, const Matrix_double& B, TransposeMode ta,
                      TransposeMode tb) {
  const Mat_double* a = QV_CAST_REF(A, Mat_double);
  if (!a)
    return;
  const Mat_double* b = QV_CAST_REF(B, Mat_double);
  if (!b)
    return;
  // This must be tested before the result is reset and resized, which would destroy a factor that
  // is also the result.
  if (a == this || b == this) {
    errorFP("Mat(Type)::prod", "the result matrix must differ from the factors");
    return;
  }
  double (*f)(const double&) = nullptr;
  const bool at = select_tpmode(ta, f);
  const bool bt = select_tpmode(tb, f);
  // The effective shapes are p x q and qb x r after any transposition. For a' * b with a 3 x 2 and
  // b 3 x 4: p = 2, q = qb = 3, r = 4, and the result is 2 x 4.
  const int p = at ? a->columns() : a->rows();
  const int q = at ? a->rows() : a->columns();
  const int qb = bt ? b->columns() : b->rows();
  const int r = bt ? b->rows() : b->columns();
  if (q != qb) {
    if (!at && !bt)
      errorFP("Mat(Type)::prod", "a * b: a.getNoColumns=%d != b.getNoRows=%d", a->columns(),
              b->rows());
    else if (at && !bt)
      errorFP("Mat(Type)::prod", "a' * b: a.getNoRows=%d != b.getNoRows=%d", a->rows(), b->rows());
    else if (!at && bt)
      errorFP("Mat(Type)::prod", "a * b': a.getNoColumns=%d != b.getNoColumns=%d", a->columns(),
              b->columns());
    else
      errorFP("Mat(Type)::prod", "a' * b': a.getNoRows=%d != b.getNoColumns=%d", a->rows(),
              b->columns());
    return;
  }
  dropPivots();
  reset();
  if (rows() != p || columns() != r)
    MatSimple_double::redim(p, r);
  fill(0.0);
  auto opa = [&](int i, int l) { return at ? (*a)(l, i) : (*a)(i, l); };
  auto opb = [&](int l, int j) { return bt ? (*b)(j, l) : (*b)(l, j); };
  for (int i = 1; i <= p; ++i)
    for (int j = 1; j <= r; ++j) {
      double s = 0.0;
      for (int l = 1; l <= q; ++l)
        s += opa(i, l) * opb(l, j);
      (*this)(i, j) = s;
    }
  setWork(PROD_WORK, p * q * r);
}

// Each pair below and above the diagonal is swapped once. Letting j run over the full row would
// swap every pair twice and restore the matrix.
void Mat_double::transpose() {
  if (rows() != columns()) {
    errorFP("Mat(Type)::transpose", "Current implementation works only for square matrices");
    return;
  }
  for (int i = 2; i <= rows(); ++i)
    for (int j = 1; j < i; ++j)
      std::swap((*this)(i, j), (*this)(j, i));
}

// The entries are real, so conjugation changes nothing and the steps equal those of transpose.
void Mat_double::conjTranspose() {
  if (rows() != columns()) {
    errorFP("Mat(Type)::conjTranspose", "Current implementation works only for square matrices");
    return;
  }
  for (int i = 2; i <= rows(); ++i)
    for (int j = 1; j < i; ++j)
      std::swap((*this)(i, j), (*this)(j, i));
}

namespace {

// Every position of the dense matrix, for the constraint elimination.
struct DenseStore {
  Mat_double& a;
  int rows() const { return a.rows(); }
  int cols() const { return a.columns(); }
  // Every position is stored, so this never yields null, unlike the band counterpart of this
  // adapter.
  double* at(int i, int j) { return &a(i, j); }
  template <class F> void forRow(int i, F f) {
    for (int j = 1; j <= a.columns(); ++j)
      f(j, a(i, j));
  }
};

} // namespace

// The elimination itself is a template that reaches the entries only through DenseStore. The list
// of treated rows matters to rowManip alone, so it stays unnamed here.
void Mat_double::colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int&) {
  DenseStore s{*this};
  qv::la::colManip(s, c, b, "LaplaceExa::colManip");
}

void Mat_double::rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) {
  DenseStore s{*this};
  qv::la::rowManip(s, c, b, done, "Mat(Type)::rowManip");
}

void Mat_double::print(Os os, const char* name, int perLine) const {
  qv::la::printWithDefaultRealFormat(os, [&] { MatSimple_double::print(os, name, perLine); });
}

void Mat_double::printAscii(Os os, const char* name) const {
  os->setFormat(ASCII);
  print(os, name, 3);
}

void Mat_double::scan(Is is) {
  MatSimple_double::scan(is);
}

Os& operator<<(Os& os, const Mat_double& a) {
  a.print(os, nullptr, 3);
  return os;
}

Is& operator>>(Is& is, Mat_double& a) {
  a.scan(is);
  return is;
}
