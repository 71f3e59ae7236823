/*
 * Keeps a square matrix by its diagonals in a dense block: row i, column k of the block holds the
 * entry (i, i + offset(k)). The redim functions and scan settle the offsets first, in ascending
 * order, and size the block from them; factorization, solve and comparison then rely on that
 * order. Block positions whose matrix column falls outside the matrix are padding, which the
 * products and solves step over. The RILU factors overwrite the entries, so a solve needs factRILU
 * to have run on the same object. Operations the layout does not support report an error and
 * compute nothing.
 */
#include "la/MatStructSparse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/ConstraintElim.h"
#include "la/FactDispatch.h"
#include "la/FactStrategy.h"
#include "la/LaCast.h"
#include "la/LaText.h"
#include "la/Matrix_prm.h"

const char* MatStructSparsedouble::type_info = "MatStructSparsedouble";

namespace {
// The redim functions and scan report under this name too, so a message that names the constructor
// can come from a later resize or from reading input.
const char* ctorLocation = "MatStructSparse(Type)::MatStructSparse(Type)";
using qv::la::notProvided;
} // namespace

// ---------------------------------------------------------------- structure

MatStructSparsedouble::MatStructSparsedouble() {
  reset();
}

MatStructSparsedouble::MatStructSparsedouble(int n, int ndiags, const VecSimple_int& offsets) {
  redim(n, n, ndiags, offsets);
}

MatStructSparsedouble::MatStructSparsedouble(int nrows, int ncols, int ndiags,
                                             const VecSimple_int& offsets) {
  redim(nrows, ncols, ndiags, offsets);
}

MatStructSparsedouble::MatStructSparsedouble(const Matrix_prm_double& prm) {
  redim(prm);
}

// The base copy brings the block and offset_ gives its columns their meaning, so both must be
// taken over. The scratch members relaxCopy_ and relaxTemp_ are not copied.
MatStructSparsedouble::MatStructSparsedouble(const MatStructSparsedouble& b) : Mat_double(b) {
  Mat_double::copy_matrix_attributes(static_cast<const Mat_double&>(b));
  symm_storage = false;
  pivot_allowed = false;
  ncols_ = b.ncols_;
  offset_ = b.offset_;
}

MatStructSparsedouble::~MatStructSparsedouble() = default;

// Makes offset_ the ascending list of the diagonals that cross an n x n matrix. For n = 5 and
// offsets 1, -5, 0, -1, the -5 is reported and left out, and -1, 0, 1 remain. With n = 0 nothing
// is kept and nothing is reported. The input is read completely before offset_ is resized, so a
// caller may pass this object's own offset_. The sorting puts the lower diagonals before the main
// one and the upper ones after it, which factRILU and forwBackRILU depend on.
void MatStructSparsedouble::setOffsets(const VecSimple_int& offsets, int n, const char* location) {
  std::vector<int> kept;
  for (int k = 1; k <= offsets.size(); ++k) {
    const int o = offsets(k);
    if (std::abs(o) >= n && n > 0) {
      errorFP(location, "offset %d refused: the diagonal lies outside the %d x %d matrix", o, n, n);
      continue;
    }
    if (n > 0)
      kept.push_back(o);
  }
  std::sort(kept.begin(), kept.end());
  offset_.redim(int(kept.size()));
  for (std::size_t k = 0; k < kept.size(); ++k)
    offset_(int(k) + 1) = kept[k];
}

// Reports each mismatch separately, so one call can give two messages. It changes nothing and
// leaves the consequence to the caller.
bool MatStructSparsedouble::structureChecks(int nrows, int ncols, int ndiags,
                                            const VecSimple_int& offsets) const {
  bool good = true;
  if (nrows != ncols) {
    errorFP(ctorLocation, "Only square matrices can be represented by class MatStructSparse");
    good = false;
  }
  if (offsets.size() != ndiags) {
    errorFP(ctorLocation, "Incompatible arguments, ndiags = %d, offset.size() = %d", ndiags,
            offsets.size());
    good = false;
  }
  return good;
}

// The checks only report here: the layout is built from the offsets that remain, and ncols_ keeps
// the requested value, by which factRILU later refuses a matrix that is not square. ncols_ must be
// set after reset, which zeroes it. The result is passed on from MatSimple_double::redim and does
// not say whether the checks passed.
bool MatStructSparsedouble::redim(int nrows, int ncols, int ndiags, const VecSimple_int& offsets) {
  structureChecks(nrows, ncols, ndiags, offsets);
  reset();
  // The offsets decide the layout; refused or missing ones leave no storage column.
  setOffsets(offsets, nrows, ctorLocation);
  const bool realloc = MatSimple_double::redim(nrows, offset_.size());
  ncols_ = ncols;
  return realloc;
}

bool MatStructSparsedouble::redim(const Matrix_prm_double& prm) {
  return redim(prm.nrows, prm.ncolumns, prm.no_of_diagonals, prm.offsets);
}

// Derives the diagonals from index pairs (i,j): each pair needs the diagonal j - i. The pairs
// (1,1), (1,2), (2,1), (2,2) give 0, 1, -1, 0 and so the offsets -1, 0, 1. Lists of unequal length
// are refused before anything is changed.
bool MatStructSparsedouble::redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int nrows,
                                  int ncols) {
  const char* here = "MatStructSparse(Type)::redim";
  if (ivec.size() != jvec.size()) {
    errorFP(here, "Inconsistent index set, ivec(1..%d)/jvec(1..%d)", ivec.size(), jvec.size());
    return false;
  }
  std::vector<int> diffs;
  for (int k = 1; k <= ivec.size(); ++k) {
    const int i = ivec(k), j = jvec(k);
    if (i < 1 || j < 1)
      errorFP(here, "Illegal index (%d,%d) encountered for k=%d", i, j, k);
    // The given dimensions are lower limits: an index beyond them enlarges the matrix, so the
    // largest index always fits.
    nrows = std::max(nrows, i);
    ncols = std::max(ncols, j);
    diffs.push_back(j - i);
  }
  // unique removes neighbouring repeats only, so the differences have to be sorted first.
  std::sort(diffs.begin(), diffs.end());
  diffs.erase(std::unique(diffs.begin(), diffs.end()), diffs.end());
  VecSimple_int offs(int(diffs.size()));
  for (std::size_t k = 0; k < diffs.size(); ++k)
    offs(int(k) + 1) = diffs[k];
  if (nrows != ncols)
    errorFP(ctorLocation, "Only square matrices can be represented by class MatStructSparse");
  reset();
  setOffsets(offs, nrows, ctorLocation);
  const bool realloc = MatSimple_double::redim(nrows, offset_.size());
  ncols_ = ncols;
  return realloc;
}

// Prices the layout that redim would derive from the same pairs, without building it and without
// reports. Pairs beyond the shorter list are ignored. For 4 rows and 3 distinct differences the
// answer is 8 * 4 * (3 + 1) = 128 bytes.
double MatStructSparsedouble::storageBytes(const VecSimple_int& ivec, const VecSimple_int& jvec,
                                           int nrows, int) const {
  std::vector<int> diffs;
  for (int k = 1; k <= ivec.size() && k <= jvec.size(); ++k) {
    nrows = std::max(nrows, ivec(k));
    diffs.push_back(jvec(k) - ivec(k));
  }
  std::sort(diffs.begin(), diffs.end());
  const auto diagonals = std::unique(diffs.begin(), diffs.end()) - diffs.begin();
  return 8.0 * nrows * (double(diagonals) + 1.0); // a row of values each, and the row table
}

// For 5 rows and offsets -1, 0, 1, 7 the last one lies outside and is not counted, which gives 8 *
// 5 * (3 + 1) + 8 * 3 = 184 bytes.
double MatStructSparsedouble::storageBytesFor(const Matrix_prm_double& p) const {
  // the offsets of the layout that lie inside the matrix (redim keeps those): a row of values
  // for each such diagonal, and the row table; the offsets of the layout and the matrix's copy
  double diagonals = 0;
  for (int k = 1; k <= p.offsets.size(); ++k)
    diagonals += std::abs(p.offsets(k)) < p.nrows ? 1 : 0;
  return 8.0 * p.nrows * (diagonals + 1.0) + 8.0 * diagonals;
}

// The offsets and the column count must travel with the block, because without them its columns
// cannot be assigned to diagonals. A matrix of another type leaves both objects as they were.
void MatStructSparsedouble::swapContents(Matrix_double& other) {
  MatStructSparsedouble* o = QV_CAST_REF(other, MatStructSparsedouble);
  if (!o)
    return;
  swapDense(*o);
  std::swap(ncols_, o->ncols_);
  offset_.swap(o->offset_);
  relaxCopy_.swap(o->relaxCopy_);
  relaxTemp_.swap(o->relaxTemp_);
}

// Passes on the layout only: dimensions and offsets, not the values. A handle that already holds a
// structured matrix has that object resized; an empty one gets a new object.
bool MatStructSparsedouble::makeItSimilar(Handle_Matrix_double& h) const {
  if (h.ok()) {
    MatStructSparsedouble* m = QV_CAST_PTR(*h, MatStructSparsedouble);
    if (m)
      m->redim(rows(), ncols_, offset_.size(), offset_);
  } else {
    h.rebind(new MatStructSparsedouble(rows(), ncols_, offset_.size(), offset_));
  }
  return true;
}

// offset_ is not cleared here, so a caller that wants an empty matrix must also empty offset_, as
// scan does.
void MatStructSparsedouble::reset() {
  Mat_double::reset();
  symm_storage = false;
  pivot_allowed = false;
  ncols_ = 0;
}

// The base copy may bring over flags that were set in b, so both are put back to false afterwards,
// here and in the two overloads below. None of the three copies offset_: the copy constructor and
// the assignment do that themselves.
void MatStructSparsedouble::copy_matrix_attributes(const Matrix_double& b) {
  Mat_double::copy_matrix_attributes(b);
  symm_storage = false;
  pivot_allowed = false;
  ncols_ = b.getNoColumns();
}

void MatStructSparsedouble::copy_matrix_attributes(const Mat_double& b) {
  Mat_double::copy_matrix_attributes(b);
  symm_storage = false;
  pivot_allowed = false;
  ncols_ = b.getNoColumns();
}

void MatStructSparsedouble::copy_matrix_attributes(const MatStructSparsedouble& b) {
  Mat_double::copy_matrix_attributes(static_cast<const Mat_double&>(b));
  symm_storage = false;
  pivot_allowed = false;
  ncols_ = b.ncols_;
}

// ---------------------------------------------------------------- access

int MatStructSparsedouble::offset2index(int o) const {
  // Gives the 1-based block column of a diagonal, or 0 when it is not stored; callers test for 0
  // before they index. With offsets -1, 0, 1 the offset 0 gives 2 and the offset 3 gives 0.
  for (int k = 1; k <= offset_.size(); ++k)
    if (offset_(k) == o)
      return k;
  return 0;
}

// Counts positions, not values, so a stored 0.0 counts as well. The diagonal at offset o has n -
// |o| places inside the matrix: for n = 5 and offsets -1, 0, 1 that is 4 + 5 + 4 = 13. No term is
// negative, because setOffsets refuses |o| >= n.
int MatStructSparsedouble::getNoNonzeroes() const {
  int count = 0;
  for (int k = 1; k <= offset_.size(); ++k)
    count += rows() - std::abs(offset_(k));
  return count;
}

double& MatStructSparsedouble::elm(int i, int j) {
  const int k = offset2index(j - i);
  if (k == 0 || i < 1 || i > rows()) {
    warningFP("MatStructSparse(Type)::elm", "index (%d,%d) outside diags", i, j);
    // The caller gets a reference in every case, so an entry off the stored diagonals is directed
    // to a spare value. It is zeroed at each such call: a read gives 0, and a written value never
    // reaches the matrix.
    spare_ = 0.0;
    return spare_;
  }
  return (*this)(i, k);
}

// Lists the positions row by row, with columns rising within a row because the offsets ascend.
void MatStructSparsedouble::getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const {
  const int nnz = getNoNonzeroes();
  ivec.redim(nnz);
  jvec.redim(nnz);
  int next = 0;
  for (int i = 1; i <= rows(); ++i)
    for (int k = 1; k <= offset_.size(); ++k) {
      const int j = i + offset_(k);
      // getNoNonzeroes counts with the row number alone. Where ncols_ is larger than that, more
      // positions can pass the column test than were counted, and the limit on next keeps the
      // writes inside the two vectors.
      if (j >= 1 && j <= ncols_ && next < nnz) {
        ++next;
        ivec(next) = i;
        jvec(next) = j;
      }
    }
}

// Tells whether the present layout can take all the given pairs. The dimensions must agree
// exactly, but stored diagonals that no pair uses do not matter: a tridiagonal layout accepts a
// purely diagonal index set.
bool MatStructSparsedouble::validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec,
                                          int nrows, int ncols) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatStructSparse(Type)::validIndexSet",
            "Inconsistent index set, ivec(1..%d)/jvec(1..%d)", ivec.size(), jvec.size());
    return false;
  }
  if (nrows != rows() || ncols != ncols_)
    return false;
  for (int k = 1; k <= ivec.size(); ++k) {
    const int i = ivec(k), j = jvec(k);
    if (i < 1 || i > rows() || j < 1 || j > ncols_ || !insideDiags(i, j))
      return false;
  }
  return true;
}

// ---------------------------------------------------------------- arithmetic

MatStructSparsedouble& MatStructSparsedouble::operator=(const MatStructSparsedouble& b) {
  // Self-assignment returns early. Otherwise the block, the attributes and the offsets are copied;
  // all three are needed for the columns to mean the same diagonals as in b.
  if (this == &b)
    return *this;
  Mat_double::operator=(b);
  copy_matrix_attributes(b);
  offset_ = b.offset_;
  return *this;
}

void MatStructSparsedouble::fill(const Matrix_double& b) {
  const MatStructSparsedouble* m = QV_CAST_REF(b, MatStructSparsedouble);
  if (m)
    *this = *m;
}

// Comparing position by position is enough because setOffsets keeps both lists sorted.
bool MatStructSparsedouble::sameOffsets(const MatStructSparsedouble& b) const {
  if (b.offset_.size() != offset_.size())
    return false;
  for (int k = 1; k <= offset_.size(); ++k)
    if (b.offset_(k) != offset_(k))
      return false;
  return true;
}

namespace {
// Both operands as structured matrices with this matrix's offsets, else null after the report.
bool operands(const MatStructSparsedouble& self, Matrix_double& a, Matrix_double& b,
              bool (MatStructSparsedouble::*same)(const MatStructSparsedouble&) const) {
  const MatStructSparsedouble* pa = QV_CAST_REF(a, MatStructSparsedouble);
  if (!pa)
    return false;
  const MatStructSparsedouble* pb = QV_CAST_REF(b, MatStructSparsedouble);
  if (!pb)
    return false;
  // self is the matrix that receives the sum, so both operands have to match its layout and not
  // merely each other.
  if (!(self.*same)(*pa) || !(self.*same)(*pb)) {
    errorFP("MatStructSparse(Type)::add", "incompatible matrices, different offsets");
    return false;
  }
  return true;
}
} // namespace

// The base class adds block column to block column. That is the matrix sum only if column k stands
// for the same diagonal in every matrix involved, so the other overloads make the same check
// before they hand over.
void MatStructSparsedouble::add(Matrix_double& a, Matrix_double& b) {
  if (operands(*this, a, b, &MatStructSparsedouble::sameOffsets))
    Mat_double::add(a, b);
}

void MatStructSparsedouble::add(Matrix_double& a, char op, Matrix_double& b) {
  if (operands(*this, a, b, &MatStructSparsedouble::sameOffsets))
    Mat_double::add(a, op, b);
}

void MatStructSparsedouble::add(Matrix_double& a, double s, Matrix_double& b) {
  if (operands(*this, a, b, &MatStructSparsedouble::sameOffsets))
    Mat_double::add(a, s, b);
}

void MatStructSparsedouble::add(double s, Matrix_double& a, double t, Matrix_double& b) {
  if (operands(*this, a, b, &MatStructSparsedouble::sameOffsets))
    Mat_double::add(s, a, t, b);
}

void MatStructSparsedouble::add(MatStructSparsedouble& b, int power) {
  if (!sameOffsets(b)) {
    errorFP("MatStructSparse(Type)::add", "incompatible matrices, different offsets");
    return;
  }
  Mat_double::add(b, power);
}

// Adds the element matrix e into the global positions (r(i), c(j)). The index lists may be longer
// than e needs; if one is shorter, the call returns before the first addition and the matrix keeps
// its values.
void MatStructSparsedouble::assemble(const Mat_double& e, const VecSimple_int& r,
                                     const VecSimple_int& c, int) {
  const char* here = "MatStructSparse(Type)::assemble";
  const int er = e.rows(), ec = e.columns();
  if (r.size() < er || c.size() < ec) {
    errorFP(here, "element matrix %d x %d, but %d row and %d column indices", er, ec, r.size(),
            c.size());
    return;
  }
  for (int i = 1; i <= er; ++i)
    for (int j = 1; j <= ec; ++j) {
      const int gi = r(i), gj = c(j);
      const int k = offset2index(gj - gi);
      // With offsets -1, 0, 1 an entry for (2,5) would need offset 3, gets k = 0 and is left out.
      // A zero entry is skipped silently, since nothing is lost by it.
      if (gi < 1 || gi > rows() || k == 0) {
        if (e(i, j) != 0.0)
          warningFP(here, "entry (%d,%d) lies on no stored diagonal and is dropped", gi, gj);
        continue;
      }
      (*this)(gi, k) += e(i, j);
    }
}

// The cast lets the const prod record its work through the non-const setWork.
void MatStructSparsedouble::countWork(MatrixWork kind, int count) const {
  const_cast<MatStructSparsedouble*>(this)->setWork(kind, count);
}

// Computes y = A x or, in the transposed mode, y = A^T x, and adds to the old y when add is set.
// Both vectors must already have the right length: a mismatch is reported and y is left alone.
void MatStructSparsedouble::prod(const Vector_double& xv, Vector_double& yv, TransposeMode tp,
                                 bool add) const {
  const char* here = "MatStructSparse(Type)::prod";
  const Vec_double* xp = QV_CAST_REF(xv, Vec_double);
  if (!xp)
    return;
  Vec_double* yp = QV_CAST_REF(yv, Vec_double);
  if (!yp)
    return;
  const int n = rows(), nd = offset_.size();
  double (*f)(const double&) = nullptr;
  const bool tr = select_tpmode(tp, f);
  if (xp == yp)
    errorFP(here, "x identical to y, a scratch array is needed!");
  if (!tr && (yp->size() != n || xp->size() != ncols_)) {
    errorFP(here, "Incompatible sizes: y (%d) = A (%d x %d) * x (%d)", yp->size(), n, ncols_,
            xp->size());
    return;
  }
  if (tr && (yp->size() != ncols_ || xp->size() != n)) {
    errorFP(here, "Incompatible sizes: y (%d) = A^T (%d x %d) * x (%d)", yp->size(), ncols_, n,
            xp->size());
    return;
  }
  std::vector<double> scratch;
  const double* x = xp->getPtr1();
  // When x and y are one vector, writing y(1) would change the x that later rows still read, so
  // the product reads from a copy. The leading 0.0 fills index 0 and keeps the copy 1-based like
  // the pointer it replaces.
  if (xp == yp) {
    scratch.assign(x + 1, x + xp->size() + 1); // entries 1..n
    scratch.insert(scratch.begin(), 0.0);
    x = scratch.data();
  }
  double* y = yp->getPtr1();
  const int* off = offset_.getPtr1();
  const double* a = startOfAlloc(); // row i, diagonal k: a[(i-1)*nd + k-1]
  if (!tr) {
    // Each y(i) is gathered from its own row. With offsets -1, 0, 1 row 1 gives j = 0 for k = 1;
    // that is padding, and the range test keeps it from reading outside x.
    for (int i = 1; i <= n; ++i) {
      const double* row = a + std::size_t(i - 1) * nd;
      double s = add ? y[i] : 0.0;
      for (int k = 1; k <= nd; ++k) {
        const int j = i + off[k];
        if (j >= 1 && j <= ncols_)
          s += row[k - 1] * x[j];
      }
      y[i] = s;
    }
  } else {
    // The transposed product scatters row i over several y(j), so y has to be cleared completely
    // before the first row and cannot be set row by row as above.
    if (!add)
      for (int j = 1; j <= ncols_; ++j)
        y[j] = 0.0;
    for (int i = 1; i <= n; ++i) {
      const double* row = a + std::size_t(i - 1) * nd;
      const double xi = x[i];
      for (int k = 1; k <= nd; ++k) {
        const int j = i + off[k];
        if (j >= 1 && j <= ncols_)
          y[j] += row[k - 1] * xi;
      }
    }
  }
  countWork(MATVEC_WORK, xp->size() * nd);
}

namespace {
// The storage's stored positions, for the constraint elimination.
struct StructStore {
  // Held by reference: what the elimination writes through at goes straight into the matrix, which
  // must outlive this adapter.
  MatStructSparsedouble& m;
  int rows() const { return m.getNoRows(); }
  int cols() const { return m.getNoColumns(); }
  // Null means that the position has no storage or is padding. For n = 3 and a stored offset 1,
  // the position (3,4) does have a block column but still gives null, because column 4 is outside.
  double* at(int i, int j) {
    const int k = m.offset2index(j - i);
    return (k && i >= 1 && i <= rows() && j >= 1 && j <= cols()) ? &m(i, k) : nullptr;
  }
  // Visits the stored entries of row i in ascending column order and passes over the padding.
  template <class F> void forRow(int i, F f) {
    for (int k = 1; k <= m.getNoDiags(); ++k) {
      const int j = i + m.index2offset(k);
      if (j >= 1 && j <= cols())
        f(j, m(i, k));
    }
  }
};
} // namespace

void MatStructSparsedouble::colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int&) {
  StructStore s{*this};
  qv::la::colManip(s, c, b, "MatStructSparse(Type)::colManip");
}

void MatStructSparsedouble::rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) {
  StructStore s{*this};
  qv::la::rowManip(s, c, b, done, "MatStructSparse(Type)::rowManip");
}

// ---------------------------------------------------------------- factorization

bool MatStructSparsedouble::factorize(const FactStrategy& s) {
  return qv::la::factorizeLuCholRilu(*this, s, "MatStructSparse(Type)::factorize");
}
// Tells beforehand whether factorize can serve the type, and reports when it cannot.
bool MatStructSparsedouble::canFactorize(FactType tp) const {
  // The structure offers RILU only: LU and Cholesky give the reports of their functions.
  if (tp == LU_FACT || tp == CHOL_FACT) {
    errorFP(tp == LU_FACT ? "MatStructSparse::factLU" : "MatStructSparse::factChol", "%s",
            notProvided);
    return false;
  }
  return qv::la::canFactorizeLuCholRilu(tp, "MatStructSparse(Type)::factorize");
}

void MatStructSparsedouble::forwBack(Vector_double& bv, Vector_double& xv) {
  Vec_double* b = QV_CAST_REF(bv, Vec_double);
  if (!b)
    return;
  Vec_double* x = QV_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  qv::la::forwBackLuCholRilu(*this, fact_tp, *b, *x, "MatStructSparse(Type)::forwBack");
}

// Incomplete LU within the stored diagonals. Afterwards the multipliers of L stand below the main
// diagonal and U on and above it; the ones on L's diagonal are not stored. A change that would
// fall on a diagonal that is not stored is multiplied by omega and taken from the main diagonal of
// its row, so omega = 0 discards it.
bool MatStructSparsedouble::factRILU(double omega, int fill) {
  const char* here = "MatStructSparse(Type)::factRILU";
  if (is_factorized)
    errorFP(here, "This matrix is already factorized");
  if (fill != 0)
    warningFP(here, "Fill-in level = %d is not supported, reverting to level = 0", fill);
  const int n = rows(), nd = offset_.size();
  if (n != ncols_) {
    errorFP(here, "Can not factorize a rectangular matrix (%d x %d)", n, ncols_);
    return false;
  }
  // The pivots and the relaxation both need a stored main diagonal, and d also divides the lower
  // block columns (k < d) from the upper ones (k > d).
  const int d = mainDiagonal();
  if (d == 0) {
    errorFP(here, "Can not run this method, no main diagonal is stored");
    return false;
  }
  MatSimple_double& A = *this;
  for (int i = 1; i < n; ++i) {
    // Row i is final at this point, because the steps for all earlier pivots have already updated
    // it. The loop stops at n - 1 since the last row has none below it.
    const double piv = A(i, d);
    for (int k = d - 1; k >= 1; --k) {
      // Below the main diagonal the offset is negative, so row r = i + |offset(k)| holds its entry
      // for column i in block column k. For i = 1 and offset -1 that is A(2,1).
      const int r = i + std::abs(offset_(k));
      if (r > n)
        continue;
      const double l = A(r, k) / piv;
      A(r, k) = l;
      for (int m = d + 1; m <= nd; ++m) {
        const double u = A(i, m);
        const int j = i + offset_(m);
        if (u == 0.0 || j > n)
          continue;
        // The update belongs to (r,j), which lies on the diagonal j - r. With offsets -3, -1, 0,
        // 1, 3, pivot i = 1 and r = 2, the upper entry at j = 2 gives offset 0 and is stored. The
        // one at j = 4 gives offset 2, which is not, so its share goes to A(2,2) with the factor
        // omega.
        const int p = offset2index(j - r);
        if (p != 0)
          A(r, p) -= l * u;
        else
          A(r, d) -= omega * l * u;
      }
    }
  }
  is_factorized = true;
  fact_tp = RILU_FACT;
  pivot_tp = NO_PIVOT;
  setWork(FACTORIZE_WORK, 0);
  return true;
}

// Solves L y = b downwards and U x = y upwards, both in x. Take the rows (4,1) and (2,3): factRILU
// leaves the multiplier 2/4 = 0.5 and the second pivot 3 - 0.5 * 1 = 2.5. For b = (5,5) the first
// sweep gives (5, 2.5), the second x(2) = 2.5 / 2.5 = 1 and x(1) = (5 - 1) / 4 = 1.
void MatStructSparsedouble::forwBackRILU(Vec_double& bv, Vec_double& xv) {
  const char* here = "MatStructSparse(Type)::forwBackRILU";
  if (!is_factorized || fact_tp != RILU_FACT)
    errorFP(here, "This matrix is not RILU factorized, call factRILU");
  const int n = rows(), nd = offset_.size(), d = mainDiagonal();
  if (d == 0) {
    errorFP(here, "Can not run this method, no main diagonal is stored");
    return;
  }
  if (bv.size() != n || n != ncols_) {
    errorFP(here, "matrix size = %d, vector = %d", n, bv.size());
    return;
  }
  // Resizing has to come before the pointers are taken. If xv and bv are the same vector it
  // already has length n and is not resized; the sweep may then overwrite it, since b(i) is read
  // before x(i) is written and not needed again.
  if (xv.size() != n)
    xv.redim(n);
  const double* b = bv.getPtr1();
  double* x = xv.getPtr1();
  const int* off = offset_.getPtr1();
  const double* a = startOfAlloc();
  // No division in this sweep, as the diagonal of L is one. A lower column satisfies j < i, so
  // only j >= 1 has to be tested; the upper sweep correspondingly tests only j <= n.
  for (int i = 1; i <= n; ++i) {
    const double* row = a + std::size_t(i - 1) * nd;
    double s = b[i];
    for (int k = 1; k < d; ++k) {
      const int j = i + off[k];
      if (j >= 1)
        s -= row[k - 1] * x[j];
    }
    x[i] = s;
  }
  for (int i = n; i >= 1; --i) {
    const double* row = a + std::size_t(i - 1) * nd;
    double s = x[i];
    for (int k = nd; k > d; --k) {
      const int j = i + off[k];
      if (j <= n)
        s -= row[k - 1] * x[j];
    }
    x[i] = s / row[d - 1];
  }
}

// Both paths end in a report and inv is not filled: the overload called for a factorized matrix is
// not implemented.
void MatStructSparsedouble::inverse(Mat_double& inv) {
  if (!is_factorized) {
    errorFP("MatStructSparse(Type)::inverse", "Matrix is not LU decomposed");
    return;
  }
  Vec_double v(rows());
  inverse(inv, v);
}

void MatStructSparsedouble::inverse(Mat_double&, Vec_double&) {
  errorFP("MatStructSparse(Type)::inverse", "Not implemented");
}

void MatStructSparsedouble::inverse(Mat_double&, VecSimple_int&, Vec_double&) {
  errorFP("MatStructSparse(Type)::inverse", "Not implemented");
}

// The 0.0 only satisfies the return type and says nothing about whether the matrix is singular.
double MatStructSparsedouble::det() {
  errorFP("MatStructSparse(Type)::det", "Not implemented");
  return 0.0;
}

// From here to the forwBackLU overloads the functions only report. The factorizations among them
// return false and leave the entries and is_factorized unchanged, so an existing RILU
// factorization stays usable.
void MatStructSparsedouble::prod(const Matrix_double&, const Matrix_double&, TransposeMode,
                                 TransposeMode) {
  errorFP("MatStructSparse::prod(Matrix&,Matrix&)", "%s", notProvided);
}

void MatStructSparsedouble::transpose() {
  errorFP("MatStructSparse::transpose", "%s", notProvided);
}

void MatStructSparsedouble::conjTranspose() {
  errorFP("MatStructSparse::conjTranspose", "%s", notProvided);
}

bool MatStructSparsedouble::factSVD(Vec_double&, Mat_double&, double) {
  errorFP("MatStructSparse::factSVD", "%s", notProvided);
  return false;
}

void MatStructSparsedouble::forwBackSVD(const Vec_double&, const Mat_double&, const Vec_double&,
                                        Vec_double&) {
  errorFP("MatStructSparse::forwbackSVD", "%s", notProvided);
}

bool MatStructSparsedouble::factChol(bool) {
  errorFP("MatStructSparse::factChol", "%s", notProvided);
  return false;
}

void MatStructSparsedouble::forwBackChol(Vec_double&, Vec_double&) {
  errorFP("MatStructSparse::forwbackChol", "%s", notProvided);
}

bool MatStructSparsedouble::factLU() {
  errorFP("MatStructSparse::factLU", "%s", notProvided);
  return false;
}

bool MatStructSparsedouble::factLU(VecSimple_int&, Vec_double&) {
  return factLU();
}

bool MatStructSparsedouble::factLU(VecSimple_int&) {
  return factLU();
}

void MatStructSparsedouble::forwBackLU(Vec_double&, Vec_double&) {
  errorFP("MatStructSparse::forwBackLU", "%s", notProvided);
}

void MatStructSparsedouble::forwBackLU(Vec_double& b, Vec_double& x, const VecSimple_int&) {
  forwBackLU(b, x);
}

// ---------------------------------------------------------------- output and input

void MatStructSparsedouble::print(Os os, const char* name, int nperline) const {
  const char* here = "MatStructSparse(Type)::print";
  const Format_type format = os->getFormat();
  if (format == BINARY)
    errorFP(here, "Os is binary and this routine may fail.");
  if (os->getFormatWidth(0.0) <= 0)
    os->setRealFormat("%13e");
  const int n = rows(), nd = offset_.size();
  // The sizes and offsets come first because scan needs them to know how many values follow. The
  // block is then written whole, padding included, so that count is always n * nd.
  os << n << " " << ncols_ << " " << nd << "\n";
  offset_.print(os, "offset", nperline);
  const bool labels = name != nullptr && format == ASCII;
  if (n == 0 || nd == 0 || startOfAlloc() == nullptr) {
    errorFP(here, "Cannot print un-ok object!");
    return;
  }
  os->setFormat(ASCII);
  if (name != nullptr) {
    os << "\n[" << n << "x" << nd << "]" << (format == BINARY ? 'b' : ' ') << " " << name << " $";
    if (format == ASCII)
      os << "  \n";
  }
  // Field widths from the number of digits: n = 120 gives 1 + 2 = 3. n is not 0 here, because the
  // empty case has returned above, and ncols_ is raised to at least 1 for the logarithm.
  const int wi = 1 + int(std::log10(double(n)));
  const int wj = 2 + int(std::log10(double(std::max(ncols_, 1))));
  // nperline divides in the line-break tests below, so it must not be 0.
  if (nperline < 1)
    nperline = 1;
  // The binary record is the mark '@', the number of values and the size of one value, then the
  // raw numbers. readEntries checks all three before it accepts a value.
  if (format == BINARY) {
    os << '@';
    os->setFormat(BINARY);
    os << n * nd << int(sizeof(double));
  }
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= nd; ++k) {
      // A label shows the row, the block column and, after the slash, the matrix column. Padding
      // shows '*' there: with offsets -1, 0, 1 the first value of row 1 has no matrix column.
      if (labels) {
        const int j = i + offset_(k);
        os << "  (" << oform("%*d", wi, i) << "," << oform("%*d", wi, k) << "/";
        if (j >= 1 && j <= ncols_)
          os << oform("%*d", wj, j);
        else
          os << oform("%*c", wj, '*');
        os << ")=";
      }
      os << (*this)(i, k);
      if (format == ASCII) {
        os << "  ";
        if (labels && k % nperline == 0)
          os << '\n';
      }
    }
    if (format == ASCII && nd % nperline != 0)
      os << '\n';
  }
  if (labels)
    os << '\n';
  os->flush();
  os->resetRealFormat();
  os->setFormat(format);
}

// The stream stays in ASCII format afterwards, since print restores the format it finds on entry.
void MatStructSparsedouble::printAscii(Os os, const char* name) const {
  os->setFormat(ASCII);
  print(os, name, 3);
}

namespace {

// Reads the entry block print writes (labelled or plain ASCII, or the "@" binary record) as the
// numbers come, at most `want` of them; false when the input holds fewer or another record.
bool readEntries(Is& is, std::size_t want, std::vector<double>& vals) {
  is->setFormat(ASCII);
  is->eat(" \n\r\t");
  char c = 0;
  is >> c;
  bool labelled = false, binary = false;
  // The first character decides the form. A '[' starts the title line that print writes for a
  // named matrix, and its marker tells text from binary. Any other character is put back, as it
  // may be the first digit of a value or the '@' that is read again below.
  if (c == '[') {
    int m = 0, k = 0;
    char marker = 0;
    readMatrixSizeLine(is, m, k, marker);
    labelled = marker == ' ';
    binary = marker == 'b';
  } else {
    binary = c == '@';
    is->putback(c);
  }
  if (binary) {
    char at = 0;
    is >> at;
    if (at != '@')
      return false;
    is->setFormat(BINARY);
    int stored = 0, size = 0;
    is->get(stored);
    is->get(size);
    // The sign is tested before the conversion to an unsigned type, which would turn a negative
    // count into a huge one. A count or value size that differs from the expected one refuses the
    // record before any number is read.
    bool good = size == int(sizeof(double)) && stored >= 0 && std::size_t(stored) == want;
    for (std::size_t k = 0; good && k < want; ++k) {
      double v = 0.0;
      good = is->get(v);
      vals.push_back(v);
    }
    is->setFormat(ASCII);
    return good;
  }
  for (std::size_t k = 0; k < want; ++k) {
    // The label itself contains numbers, so the reader skips past its '=' before each value.
    if (labelled)
      is->ignore('=');
    double v = 0.0;
    if (!is->get(v))
      return false;
    vals.push_back(v);
  }
  return true;
}

} // namespace

void MatStructSparsedouble::scan(Is is) {
  int n = 0, nc = 0, nd = 0;
  is >> n >> nc >> nd;
  VecSimple_int offs;
  offs.scan(is);
  // Resets the attributes, the block and the offsets together, so that a failed read leaves an
  // empty matrix and not a layout without matching values.
  auto empty = [this] {
    reset();
    MatSimple_double::redim(0, 0);
    offset_.redim(0);
  };
  if (n < 0 || nd < 0 || nd != offs.size()) {
    // Called for its reports only; the header is refused whatever it returns.
    structureChecks(n, nc, nd, offs);
    empty();
    return;
  }
  // The entries are collected as they come; the storage is sized once they are all there.
  std::vector<double> vals;
  // Multiplied as std::size_t, because the product of two int values could overflow. Both factors
  // are known to be non-negative here.
  const std::size_t want = std::size_t(n) * std::size_t(nd);
  if (want == 0) { // no stored entry: nothing to size from the header
    empty();
    return;
  }
  if (!readEntries(is, want, vals)) {
    errorFP(ctorLocation, "the input holds %d of the %lu entries of a %d x %d block",
            int(vals.size()), (unsigned long)want, n, nd);
    empty();
    return;
  }
  redim(n, nc, nd, offs);
  if (offset_.size() != nd) { // a refused diagonal: the stored block no longer fits
    empty();
    return;
  }
  // The values are copied by position, so the input must list its diagonals in ascending order of
  // offset, as print writes them.
  std::copy(vals.begin(), vals.end(), startOfAlloc());
}

void MatStructSparsedouble::save(const char* file, const char* name) const {
  Matrix_double::save(file, name);
}

void MatStructSparsedouble::load(const char* file, const char* name) {
  Matrix_double::load(file, name);
}

// Without a name print writes no title line and no labels, a form that operator>> reads back
// through scan.
Os& operator<<(Os& os, const MatStructSparsedouble& a) {
  a.print(os, nullptr, 3);
  return os;
}

Is& operator>>(Is& is, MatStructSparsedouble& a) {
  a.scan(is);
  return is;
}
