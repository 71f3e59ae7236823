/*
 * Builds, reshapes, fills, adds and multiplies a sparse matrix whose structure and numbers live
 * apart: a pattern reached through a handle, and a value array with one number per pattern
 * position. Position k in the pattern's column list and values(k) belong together, so any change
 * of structure has to replace both. Patterns can be shared between matrices, which is why the
 * redim routines attach another pattern instead of editing the one held. Changing the pattern also
 * drops the sparse LU workspace, since its symbolic part fits one pattern. A matrix made from
 * sizes alone needs its row starts and columns filled in, then endInit, before it is used.
 */
#include "la/MatSparse.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/ConstraintElim.h"
#include "la/ElmColumns.h"
#include "la/LaCast.h"
#include "la/Mat.h"
#include "la/Matrix_prm.h"
#include "la/SparseKernels.h"
#include "la/SparseLUBound.h"
#include "la/Vec.h"

const char* MatSparse_double::type_info = "MatSparse_double";

// ---------------------------------------------------------------- construction

MatSparse_double::MatSparse_double() {
  reset();
}

MatSparse_double::MatSparse_double(int n, int nnz, bool symm) {
  redim(n, n, nnz, symm);
}

MatSparse_double::MatSparse_double(int n, int m, int nnz, bool symm) {
  redim(n, m, nnz, symm);
}

// The pattern is shared, not copied; the const_cast is there because the handle holds a non-const
// pointer. Later changes to p's structure would leave values out of step with it.
MatSparse_double::MatSparse_double(const SparseDS& p, bool symm) {
  reset();
  refuseSymmetric(symm, "MatSparse(Type)::MatSparse(Type)");
  pat.rebind(const_cast<SparseDS*>(&p));
  values.redim(p.getNoNonzeroes());
}

// Builds a banded pattern from diagonal offsets. For n = 4 and offsets -1, 0, 1 the capacity is 3
// + 4 + 3 = 10, and the row starts become 1, 3, 6, 9 with 11 closing the last row. An offset of
// size n or more adds nothing. Columns are stored in the order of the offsets, so ascending
// offsets give ascending columns.
MatSparse_double::MatSparse_double(int n, const VecSimple_int& offsets, bool symm) {
  int cap = 0;
  for (int q = 1; q <= offsets.size(); ++q)
    cap += std::max(0, n - std::abs(offsets(q)));
  redim(n, n, cap, symm);
  SparseDS& p = pattern();
  int next = 1;
  for (int i = 1; i <= n; ++i) {
    p.irow(i) = next;
    for (int q = 1; q <= offsets.size(); ++q) {
      const int j = i + offsets(q);
      if (j >= 1 && j <= n)
        p.jcol(next++) = j;
    }
  }
  // The extra start, one past the last position, lets every row i be read as irow(i) up to irow(i
  // + 1) - 1.
  p.irow(n + 1) = next;
  p.endInit();
}

// Takes over a dense matrix, leaving out entries not larger than t in size; a negative t keeps all
// of them. The same test runs twice, first to count and then to store, so both passes must agree
// or the arrays would have the wrong length.
MatSparse_double::MatSparse_double(const Mat_double& a, double t) {
  const int m = a.getNoRows(), n = a.getNoColumns();
  auto kept = [&](int i, int j) {
    if (t < 0)
      return true;
    // In a square matrix an entry also stays when its mirror image is large enough, which keeps
    // the pattern symmetric. With t = 0.1, a(1,2) = 5 and a(2,1) = 0, both positions are stored. A
    // diagonal entry gets no special treatment here.
    if (m == n)
      return std::fabs(a(i, j)) > t || std::fabs(a(j, i)) > t;
    return std::fabs(a(i, j)) > t;
  };
  int count = 0;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      if (kept(i, j))
        ++count;
  redim(m, n, count, false);
  threshold = t;
  SparseDS& p = pattern();
  int next = 1;
  for (int i = 1; i <= m; ++i) {
    p.irow(i) = next;
    for (int j = 1; j <= n; ++j)
      if (kept(i, j)) {
        p.jcol(next) = j;
        values(next) = a(i, j);
        ++next;
      }
  }
  p.irow(m + 1) = next;
  p.endInit();
}

// After the assignment the copy has its own values but shares b's pattern. The factorization
// workspace is not taken over, so the copy has to be factorized on its own.
MatSparse_double::MatSparse_double(const MatSparse_double& b) : Matrix_double(b) {
  redim(b.getNoRows(), b.getNoColumns(), b.getNoNonzeroes(), b.symmetricStorage());
  *this = b;
  reset();
}

// When prm carries no pattern, redim reports it and the matrix stays empty, with zero rows and
// columns.
MatSparse_double::MatSparse_double(const Matrix_prm_double& prm) {
  reset();
  redim(prm);
}

MatSparse_double::~MatSparse_double() = default;

// A request for symmetric storage leads to a warning and general storage, not to a failure, so
// callers must supply both triangles.
void MatSparse_double::refuseSymmetric(bool symm, const char* location) {
  if (symm)
    warningFP(location, "Symmetric storage format not implemented yet, request ignored");
  symm_storage = false;
}

// The two flags are cleared after the base class has copied A's attributes; in the other order a
// symmetric A would mark this matrix as symmetric although it stores all its entries.
void MatSparse_double::copy_matrix_attributes(const Matrix_double& A) {
  Matrix_double::copy_matrix_attributes(A);
  symm_storage = false;
  pivot_allowed = false;
}

void MatSparse_double::reset() {
  Matrix_double::reset();
  symm_storage = false;
  pivot_allowed = false;
}

// ---------------------------------------------------------------- structure

bool MatSparse_double::redim(int n, int m, int nnz, bool symm) {
  reset();
  refuseSymmetric(symm, "MatSparse(Type)::redim");
  freeLU();
  // A new pattern is made instead of resizing the held one, which other matrices may be using.
  SparseDS* p = new SparseDS();
  p->redim(n, m, nnz);
  pat.rebind(p);
  values.redim(nnz);
  return true;
}

// Returns true when the structure was replaced. False here means that the pattern and length
// already matched, and then the old values and the LU workspace are kept, so a caller wanting
// zeros must fill.
bool MatSparse_double::redim(const SparseDS& p, bool symm) {
  reset();
  refuseSymmetric(symm, "MatSparse(Type)::redim");
  if (pat.ok() && *pat == p && values.size() == p.getNoNonzeroes())
    return false;
  freeLU();
  pat.rebind(const_cast<SparseDS*>(&p));
  values.redim(p.getNoNonzeroes());
  return true;
}

bool MatSparse_double::redim(const Matrix_prm_double& prm) {
  if (!prm.sparse_adrs.ok()) {
    errorFP("MatSparse(Type)::redim(const Matrix_prm(Type)&)",
            "No sparsity pattern in Matrix_prm object, cannot redim");
    return false;
  }
  // The settings are taken even if the pattern turns out to be the same; threshold is what
  // optimizeDataStructure later passes to compressPattern.
  nsd = prm.space_dim;
  amd_algorithm = prm.amd_algorithm;
  threshold = prm.threshold;
  return redim(prm.sparse_adrs.getRef(), prm.symm_storage);
}

// Builds a pattern from index pairs, with m and n as lower bounds that grow to the largest indices
// found. The pairs must be grouped by ascending row, with no row left out, because a start is
// recorded only where the row number rises. Rows 1, 1, 2, 3, 3 give the starts 1, 3, 4 and the
// closing 6.
bool MatSparse_double::redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int m, int n) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatSparse(Type)::redim", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)",
            ivec.size(), jvec.size());
    return false;
  }
  const int np = ivec.size();
  bool legal = true;
  for (int k = 1; k <= np; ++k) {
    if (ivec(k) <= 0 || jvec(k) <= 0) {
      errorFP("MatSparse(Type)::redim", "Illegal index (%d,%d) encountered for k=%d", ivec(k),
              jvec(k), k);
      legal = false;
      // Going on with the loop reports every illegal pair before the routine gives up.
      continue;
    }
    m = std::max(m, ivec(k));
    n = std::max(n, jvec(k));
  }
  if (!legal)
    return false; // an index <= 0 cannot be stored
  // The handle owns the new pattern, so the early return below releases it; after a successful
  // redim the matrix holds it as well.
  Handle_SparseDS keep(new SparseDS());
  SparseDS* p = keep.getPtr();
  p->redim(m, n, np);
  if (p->getNoRows() != m)
    return false; // the storage could not be had (reported)
  int maxrow = 0;
  for (int k = 1; k <= np; ++k) {
    p->jcol(k) = jvec(k);
    if (ivec(k) > maxrow) {
      maxrow = ivec(k);
      p->irow(maxrow) = k;
    }
  }
  p->irow(m + 1) = np + 1;
  p->endInit();
  return redim(*p, false);
}

// Drops stored entries of size eps or less, except stored diagonal entries, which stay whatever
// their value. For a full 2 x 2 matrix with rows (4, 0.001) and (3, 0) and eps = 0.01, the first
// count finds 4 and 3, the second adds the zero diagonal, and the new row starts are 1, 2, 4. A
// negative eps, such as the default threshold of -1, drops nothing.
void MatSparse_double::compressPattern(double eps) {
  threshold = eps;
  if (!pat.ok()) {
    pat.ok("getRef()");
    return;
  }
  const SparseDS& old = *pat;
  const int n = old.getNoRows(), m = old.getNoColumns();
  const int dmax = std::min(n, m);
  int r = 0;
  for (int k = 1; k <= values.size(); ++k)
    if (std::fabs(values(k)) > eps)
      ++r;
  // Adds the small diagonal entries that the first count left out; those above eps are already in
  // r and must not be counted twice.
  for (int i = 1; i <= dmax; ++i) {
    const int k = old.idx(i, i);
    if (k > 0 && std::fabs(values(k)) <= eps)
      ++r;
  }
  SparseDS* p = new SparseDS();
  Handle_SparseDS keep(p);
  p->redim(n, m, r);
  // The kept values are gathered apart because the old array is still being read and redim below
  // resizes it.
  VecSimple_double nv(r);
  int next = 1;
  for (int i = 1; i <= n; ++i) {
    p->irow(i) = next;
    for (int k = old.irow(i); k < old.irow(i + 1); ++k) {
      const int j = old.jcol(k);
      if (std::fabs(values(k)) > eps || j == i) {
        // Stops before writing past the r positions allocated, should the two counts and this loop
        // ever disagree.
        if (next > r) {
          fatalerrorFP("MatSparse::compressPattern", "Internal error, counter k = %d, new nnz = %d",
                       next, r);
          return;
        }
        p->jcol(next) = j;
        nv(next) = values(k);
        ++next;
      }
    }
  }
  if (next - 1 < r)
    warningFP("MatSparse::compressPattern", "Possible internal error, counter k = %d, new nnz = %d",
              next, r);
  p->irow(n + 1) = r + 1;
  p->endInit();
  // Diagonal positions refer to places in the column list, which have moved, so they are worked
  // out again if the old pattern had them.
  if (old.diagonalComputed() && !p->computeDiagonal())
    errorFP("MatSparse(Type):: compressPattern", "diagonal in SparseDS is not correct");
  // From here on old must not be used, since the matrix may have let go of the pattern it refers
  // to.
  redim(*p, symm_storage);
  values = nv;
}

namespace {
// The bytes of a matrix of m rows storing n positions: the row starts and the diagonal
// positions; a column and a value per position.
double patternBytes(double m, double n) {
  // Per position, 4 bytes for the column and 8 for the value; 1000 rows with 5000 positions give
  // 8016 + 60000 = 68016 bytes. Working in doubles keeps large estimates from overflowing an int.
  return 8.0 * (m + 2.0) + 12.0 * n;
}
} // namespace

double MatSparse_double::storageBytes(const VecSimple_int& ivec, const VecSimple_int& jvec, int m,
                                      int) const {
  // Raises the row count to the largest row index, as the redim from an index set does, so that
  // the estimate matches what would be allocated.
  for (int k = 1; k <= ivec.size(); ++k)
    m = std::max(m, ivec(k));
  return patternBytes(m, std::min(ivec.size(), jvec.size()));
}

double MatSparse_double::storageBytesFor(const Matrix_prm_double& p) const {
  if (!p.sparse_adrs.ok())
    return 0; // redim refuses it
  // The larger figure is used each time, since a pattern can have room for more positions than it
  // has filled.
  return patternBytes(std::max(p.nrows, p.sparse_adrs->getNoRows()),
                      std::max(p.sparse_adrs->getNoNonzeroes(), p.sparse_adrs->maxNonZeroes()));
}

// Estimates the extra bytes a factorization needs. Kinds other than AMG and LU get zero; RILU, for
// one, writes its factors over the matrix entries. For LU the limit is converted from bytes to
// doubles after the fixed part is taken off: with 4-byte ints, n = 1000 sets aside 16000 bytes,
// and a limit of 1016000 leaves 125000 doubles.
double MatSparse_double::factorBytesFor(const Matrix_prm_double& p, FactType tp,
                                        double limit) const {
  if (!p.sparse_adrs.ok())
    return 0;
  if (tp == AMG_FACT)
    return amgBytesFor(p.sparse_adrs->getNoRows(),
                       std::max(p.sparse_adrs->getNoNonzeroes(), p.sparse_adrs->maxNonZeroes()),
                       p.space_dim == 2 ? 2 : 3); // an unknown dimension by its bound
  if (tp != LU_FACT)
    return 0;
  // beside the workspace: the ordering and its inverse, and factLU's right-hand side of zeros
  const double n = p.sparse_adrs->getNoRows(), beside = n * (2 * sizeof(int) + sizeof(double));
  return beside + sizeof(double) * sparseLUWords(*p.sparse_adrs, p.amd_algorithm,
                                                 (limit - beside) / sizeof(double));
}

// Exchanges structure, values and LU state together, because the symbolic factorization is valid
// only with the pattern that lu_pattern points to. If other is not a MatSparse_double, neither
// matrix changes.
void MatSparse_double::swapContents(Matrix_double& other) {
  MatSparse_double* o = QV_CAST_REF(other, MatSparse_double);
  if (!o)
    return;
  // Keeps this matrix's pattern alive while pat is pointed at the other one.
  const Handle_SparseDS held(pat);
  pat = o->pat;
  o->pat = held;
  values.swap(o->values);
  ordering.swap(o->ordering);
  inv_ordering.swap(o->inv_ordering);
  lu_ws.swap(o->lu_ws); // the settings (threshold, reordering, space dimension) stay
  std::swap(lu_size, o->lu_size);
  std::swap(lu_pattern, o->lu_pattern);
  std::swap(lu_n, o->lu_n);
  std::swap(lu_nnz, o->lu_nnz);
  std::swap(lu_structured, o->lu_structured);
  std::swap(forwback_ok, o->forwback_ok);
  swapState(*o);
}

// Gives h a matrix on the same shared pattern, without copying the values. A matrix already held
// is reshaped, and the result is then redim's: false also when it fitted already.
bool MatSparse_double::makeItSimilar(Handle_Matrix_double& h) const {
  if (!pat.ok()) {
    errorFP("MatSparse(Type)::makeItSimilar",
            "No sparsity pattern attached, can not make similar matrix");
    return false;
  }
  if (!h.ok()) {
    h.rebind(new MatSparse_double(*pat, false));
    return true;
  }
  MatSparse_double* s = QV_CAST_PTR(*h, MatSparse_double);
  if (!s)
    return false;
  return s->redim(*pat, symm_storage);
}

// ---------------------------------------------------------------- access

double MatSparse_double::getStorage() const {
  if (!pat.ok())
    return 8.0 * values.size() / 1048576.0;
  // The diagonal positions, once computed, take a second integer per row. With them, 1000 rows and
  // 5000 positions give 4 * 7000 + 4 + 40000 = 68004 bytes, about 0.065 in units of 2^20.
  const int r = pat->diagonalComputed() ? 2 : 1;
  return (4.0 * (double(r) * pat->getNoRows() + pat->maxNonZeroes()) + 4.0 + 8.0 * values.size()) /
         1048576.0;
}

// Writes the pairs row by row, so that pair k describes values(k) and the lists suit the redim
// that takes an index set.
void MatSparse_double::getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const {
  if (!pat.ok()) {
    errorFP("MatSparse(Type)::getIndexSet",
            "No sparsity pattern attached, cannot extract index set");
    return;
  }
  const SparseDS& p = *pat;
  const int nnz = p.getNoNonzeroes();
  if (ivec.size() != nnz)
    ivec.redim(nnz);
  if (jvec.size() != nnz)
    jvec.redim(nnz);
  for (int i = 1; i <= p.getNoRows(); ++i)
    for (int k = p.irow(i); k < p.irow(i + 1); ++k) {
      ivec(k) = i;
      jvec(k) = p.jcol(k);
    }
}

// Checks that each given pair has a place in the pattern, not that the pairs cover it; a subset
// passes. The sizes have to match exactly.
bool MatSparse_double::validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int m,
                                     int n) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatSparse(Type)::validIndexSet", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)",
            ivec.size(), jvec.size());
    return false;
  }
  if (!pat.ok())
    return false;
  if (m != getNoRows() || n != getNoColumns())
    return false;
  for (int k = 1; k <= ivec.size(); ++k) {
    // The range test comes first so that idx is asked only about positions inside the matrix.
    if (ivec(k) < 1 || ivec(k) > m || jvec(k) < 1 || jvec(k) > n)
      return false;
    if (pat->idx(ivec(k), jvec(k)) == 0)
      return false;
  }
  return true;
}

double& MatSparse_double::elm(int i, int j) {
  const int k = idx(i, j);
  if (k == 0) {
    warningFP("MatSparse(Type)::elm", "index (%d,%d) outside sparsity pattern", i, j);
    // Outside the pattern the caller gets a reference to a scratch number, cleared on each such
    // call, so whatever is written there is lost to the matrix.
    spare = 0.0;
    return spare;
  }
  return values(k);
}

double& MatSparse_double::operator()(int i, int j) {
  // Works like elm, but a position outside the pattern is reported as an error instead of a
  // warning.
  const int k = idx(i, j);
  if (k == 0) {
    errorFP("MatSparse::operator ()", "index (%d,%d), not in sparsity pattern", i, j);
    spare = 0.0;
    return spare;
  }
  return values(k);
}

double MatSparse_double::operator()(int i, int j) const {
  const int k = idx(i, j);
  if (k == 0) {
    errorFP("MatSparse::operator ()", "index (%d,%d), not in sparsity pattern", i, j);
    return 0.0;
  }
  return values(k);
}

// ---------------------------------------------------------------- arithmetic

void MatSparse_double::fill(double x) {
  // startOfAlloc gives null for an empty matrix; the loop then runs zero times and does not touch
  // it.
  double* v = startOfAlloc();
  for (int k = 0, n = values.size(); k < n; ++k)
    v[k] = x;
}

// Shifts the stored entries only; positions outside the pattern remain zero.
void MatSparse_double::add(double x) {
  double* v = startOfAlloc();
  for (int k = 0, n = values.size(); k < n; ++k)
    v[k] += x;
}

void MatSparse_double::mult(double x) {
  double* v = startOfAlloc();
  for (int k = 0, n = values.size(); k < n; ++k)
    v[k] *= x;
}

// Copies the values but shares the pattern, so a later edit through pattern() shows in both
// matrices. The settings come along too.
MatSparse_double& MatSparse_double::operator=(const MatSparse_double& b) {
  if (this == &b)
    return *this;
  values = b.values;
  copy_matrix_attributes(b);
  if (b.pat.ok())
    pat.rebind(const_cast<SparseDS*>(b.pat.getPtr()));
  else
    pat.detach();
  nsd = b.nsd;
  threshold = b.threshold;
  amd_algorithm = b.amd_algorithm;
  return *this;
}

void MatSparse_double::fill(const Matrix_double& b) {
  const MatSparse_double* s = QV_CAST_REF(b, MatSparse_double);
  if (s)
    *this = *s;
}

// Returns the two operands as sparse matrices and says whether they can be combined. Both are
// checked before returning, so one call can report several mismatches.
bool MatSparse_double::addOperands(Matrix_double& a, Matrix_double& b, MatSparse_double*& pa,
                                   MatSparse_double*& pb) {
  pa = QV_CAST_REF(a, MatSparse_double);
  if (!pa)
    return false;
  pb = QV_CAST_REF(b, MatSparse_double);
  if (!pb)
    return false;
  bool good = true;
  if (!pat.ok() || !pa->pat.ok() || !(*pa->pat == *pat)) {
    errorFP("MatSparse(Type)::add", "incompatible sparsity pattern for first MatSparse argument");
    good = false;
  }
  if (!pat.ok() || !pb->pat.ok() || !(*pb->pat == *pat)) {
    errorFP("MatSparse(Type)::add", "incompatible sparsity pattern for second MatSparse argument");
    good = false;
  }
  if (pa->values.size() != values.size() || pb->values.size() != values.size()) {
    errorFP("MatSparse(Type)::add", "incompatible size of the matrices !");
    good = false;
  }
  return good; // never combine arrays of other lengths
}

void MatSparse_double::add(Matrix_double& a, Matrix_double& b) {
  add(1.0, a, 1.0, b);
}

void MatSparse_double::add(Matrix_double& a, char op, Matrix_double& b) {
  // Any character other than '+' means subtraction.
  add(1.0, a, op == '+' ? 1.0 : -1.0, b);
}

void MatSparse_double::add(Matrix_double& a, double s, Matrix_double& b) {
  add(1.0, a, s, b);
}

// Sets this matrix to s * a + t * b. Entry k depends only on entry k of the operands, so this
// matrix may itself be an operand: add(1, A, -2, B) called on A turns 5 and 2 into 1.
void MatSparse_double::add(double s, Matrix_double& a, double t, Matrix_double& b) {
  MatSparse_double *pa = nullptr, *pb = nullptr;
  if (!addOperands(a, b, pa, pb))
    return;
  double* v = startOfAlloc();
  const double* va = pa->startOfAlloc();
  const double* vb = pb->startOfAlloc();
  for (int k = 0, n = values.size(); k < n; ++k)
    v[k] = s * va[k] + t * vb[k];
}

// Adds the power of each stored entry of b, not a matrix power: with 1 here, 2 in b and power 3,
// the entry becomes 9. Powers 1 to 4 are multiplied out to spare the call to pow.
void MatSparse_double::add(MatSparse_double& b, int power) {
  bool good = true;
  if (!pat.ok() || !b.pat.ok() || !(*b.pat == *pat)) {
    errorFP("MatSparse(Type)::add", "incompatible sparsity pattern for MatSparse argument");
    good = false;
  }
  if (b.values.size() != values.size()) {
    errorFP("MatSparse(Type)::add", "incompatible matrices sizes !");
    good = false;
  }
  if (!good)
    return;
  double* v = startOfAlloc();
  const double* w = b.startOfAlloc();
  const int n = values.size();
  switch (power) {
  case 1:
    for (int k = 0; k < n; ++k)
      v[k] += w[k];
    break;
  case 2:
    for (int k = 0; k < n; ++k)
      v[k] += w[k] * w[k];
    break;
  case 3:
    for (int k = 0; k < n; ++k)
      v[k] += w[k] * (w[k] * w[k]);
    break;
  case 4:
    for (int k = 0; k < n; ++k) {
      const double q = w[k] * w[k];
      v[k] += q * q;
    }
    break;
  default:
    // Power 0 ends up here and adds 1 at every stored position, even where b holds zero.
    for (int k = 0; k < n; ++k)
      v[k] += std::pow(w[k], double(power));
  }
}

// Adds an element matrix at the global positions named by rows and cols. The index vectors may be
// longer than the element matrix, but a shorter one is refused before anything is added.
void MatSparse_double::assemble(const Mat_double& e, const VecSimple_int& rows,
                                const VecSimple_int& cols, int) {
  if (!pat.ok()) {
    pat.ok("getRef()");
    return;
  }
  const int er = e.getNoRows(), ec = e.getNoColumns();
  if (rows.size() < er || cols.size() < ec) {
    errorFP("MatSparse(Type)::assemble", "element matrix %d x %d, but %d row and %d column indices",
            er, ec, rows.size(), cols.size());
    return;
  }
  if (er == 0 || ec == 0)
    return;
  // One merge walk per element row over the row's columns (the storage kept between calls).
  thread_local qv::csr::ElmColumns columns;
  const SparseDS& p = *pat;
  // Moving the pointer back by one lets irow[r] be read with the global row number r.
  const int* irow = p.getIrowPtr0() - 1; // one-based
  const int* jcol = p.getJcolPtr0();
  const int nrows = p.getNoRows();
  const double* a = e.getData();
  columns.take(cols.getPtr0(), ec);
  int* pos = columns.scratch();
  // The element matrix is stored row by row, so a moves ahead by ec values per row.
  for (int i = 1; i <= er; ++i, a += ec) {
    const int r = rows(i);
    if (r >= 1 && r <= nrows)
      columns.positions(jcol, irow[r], irow[r + 1], pos);
    else
      std::fill(pos, pos + ec, 0);
    // Position 0 marks a column missing from the row, or a row outside the matrix. Such an entry
    // is reported and skipped, and the rest are still added.
    for (int j = 0; j < ec; ++j) {
      const int k = pos[j];
      if (k == 0) {
        errorFP("MatSparse(Type)::assemble", "index (%d,%d), not in sparsity pattern", r,
                cols(j + 1));
        continue;
      }
      // Contributions pile up, so clear the values before a new assembly: 2 from one element and 3
      // from another give 5.
      values(k) += a[j];
    }
  }
}

// ---------------------------------------------------------------- product

void MatSparse_double::prod(const Vector_double& xv, Vector_double& yv, TransposeMode tp,
                            bool add) const {
  // Computes y = A x, or with the transpose y = A^T x, and adds to y when add is set. For a 3 x 2
  // matrix the plain product takes x of length 2 and y of length 3; the transposed one takes the
  // reverse.
  const Vec_double* x = QV_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  Vec_double* y = QV_CAST_REF(yv, Vec_double);
  if (!y)
    return;
  if (!pat.ok()) {
    pat.ok("getRef()");
    return;
  }
  const SparseDS& p = *pat;
  const int n = p.getNoRows(), m = p.getNoColumns();
  double (*f)(const double&) = nullptr;
  const bool transposed = select_tpmode(tp, f);
  const int ylen = y->size(), xlen = x->size();
  // x and y the same vector is the report given (and then computed from a scratch copy of x);
  // the sizes are checked after it.
  const bool same = x == y;
  if (same)
    errorFP("MatSparseType)::prod", "x identical to y, a scratch array is needed!");
  const bool fits = transposed ? ylen == m && xlen == n : ylen == n && xlen == m;
  if (!fits) {
    if (!same)
      errorFP("MatSparseType)::prod", "Incompatible sizes: y (%d) = A%s (%d x %d) * x (%d)", ylen,
              transposed ? "^T" : "", transposed ? m : n, transposed ? n : m, xlen);
    return;
  }
  std::vector<double> scratch;
  const double* xp = xlen > 0 ? x->getPtr0() : nullptr;
  if (same) {
    // Without this copy, writing y would overwrite entries of x that later rows still need.
    scratch.assign(xp, xp + xlen);
    xp = scratch.data();
  }
  double* yp = ylen > 0 ? y->getPtr0() : nullptr;
  if (n > 0 && ylen > 0 && p.getNoNonzeroes() > 0) {
    if (!transposed)
      qv::csr::prod(n, p.getIrowPtr0(), p.getJcolPtr0(), startOfAlloc(), xp, yp, add);
    else
      qv::csr::prodTransposed(n, m, p.getIrowPtr0(), p.getJcolPtr0(), startOfAlloc(), xp, yp, add);
  } else if (!add) {
    // With no stored entries the product is zero, so y is cleared, unless the caller asked to add,
    // which leaves it as it is.
    for (int i = 0; i < ylen; ++i)
      yp[i] = 0.0;
  }
  setWork(MATVEC_WORK, p.getNoNonzeroes());
}

bool MatSparse_double::residual(const Vector_double& xv, const Vector_double& bv,
                                Vector_double& rv) const {
  const Vec_double* x = xv.cast2Vec_double();
  const Vec_double* b = bv.cast2Vec_double();
  Vec_double* r = rv.cast2Vec_double();
  // False comes back without a message, which lets the caller compute the residual some other way.
  // x and r must differ because each row reads x while r is being written.
  if (!x || !b || !r || !pat.ok() || x == r)
    return false;
  const SparseDS& p = *pat;
  const int n = p.getNoRows();
  // An empty matrix is turned down as well, so the kernel gets non-null arrays.
  if (n == 0 || x->size() != p.getNoColumns() || b->size() != n || r->size() != n ||
      p.getNoNonzeroes() == 0)
    return false;
  qv::csr::residual(n, p.getIrowPtr0(), p.getJcolPtr0(), startOfAlloc(), x->getPtr0(), b->getPtr0(),
                    r->getPtr0());
  setWork(MATVEC_WORK, p.getNoNonzeroes());
  return true;
}

// ---------------------------------------------------------------- constraints

namespace {

// The pattern's stored positions, for the constraint elimination.
struct SparseStore {
  // Borrows the pattern and value array for one elimination call and owns neither, so both must
  // outlive it.
  const SparseDS& p;
  double* v; // value(k) is v[k-1]
  int rows() const { return p.getNoRows(); }
  int cols() const { return p.getNoColumns(); }
  // Null tells the elimination that (i, j) has no storage; callers must test for it before reading
  // or writing.
  double* at(int i, int j) {
    const int k = p.idx(i, j);
    return k ? v + (k - 1) : nullptr;
  }
  template <class F> void forRow(int i, F f) {
    // The value is passed as an element of the array itself, so an f taking a reference can change
    // it in place.
    for (int k = p.irow(i); k < p.irow(i + 1); ++k)
      f(p.jcol(k), v[k - 1]);
  }
};

} // namespace

// The elimination is shared code working through SparseStore, so it changes the values in place
// and the pattern stays fixed. The last argument is not used here, while rowManip passes it on.
void MatSparse_double::colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int&) {
  if (!pat.ok()) {
    pat.ok("getRef()");
    return;
  }
  SparseStore s{*pat, startOfAlloc()};
  qv::la::colManip(s, c, b, "MatSparse::colManip");
}

void MatSparse_double::rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) {
  if (!pat.ok()) {
    pat.ok("getRef()");
    return;
  }
  SparseStore s{*pat, startOfAlloc()};
  qv::la::rowManip(s, c, b, done, "MatSparse(Type)::rowManip");
}
