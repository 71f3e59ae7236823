/*
 * Stores a square band matrix in the dense array of the base class, one stored row per matrix row
 * and one stored column per diagonal. Matrix indices are turned into array positions by
 * denseIndex2bandIndex, and the meaning of the array depends on the bandwidth, the column count
 * and the two storage flags, which must change together with it. Constructors, redim and scan
 * therefore all go through redimBand. Elementwise work is handed to the dense class once the
 * layouts are known to agree, while dense operations that would misread the array are overridden
 * to report an error. In these methods rows() and columns() describe the stored array, and ncols
 * holds the matrix columns.
 */
#include "la/MatBand.h"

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

// Builds the name of the cast method from the class name, so Cls must have a matching cast2
// method. The argument obj is evaluated twice and should have no side effects. Callers test the
// result for null.
#define QV_BAND_CAST_REF(obj, Cls)                                                                 \
  ::qv::la::castRef<Cls>((obj), (obj).cast2##Cls(), #Cls, "templates/MatBand_Type", __LINE__)

namespace {
using qv::la::notProvided;
} // namespace

// ------------------------------------------------------------------ layout

int MatBand_double::actual_bandwidth(int b, bool symmetric, bool pivoting) {
  // Here b counts the diagonal plus the diagonals on one side. For b = 3 the stored width is 3 in
  // symmetric storage, 5 in nonsymmetric storage and 7 with pivoting, where b - 1 further columns
  // leave room for fill-in from row interchanges.
  if (b <= 0)
    return 0;
  if (pivoting)
    return 3 * b - 2;
  return symmetric ? b : 2 * b - 1;
}

bool MatBand_double::insideBand(int i, int j) const {
  if (i < 1 || i > rows() || j < 1 || j > ncols)
    return false;
  // Without pivoting the band is the same on both sides: with bw = 3, (5,7) is inside and (5,8) is
  // outside. With pivoting the upper side is wider, so the two limits are tested separately.
  if (!pivot_allowed)
    return std::abs(i - j) < bw;
  return i - (bw - 1) <= j && j <= i + getUpperBandwidth();
}

// On success r and c address the stored array; otherwise both are 0, which is no valid position,
// and the result is false.
bool MatBand_double::denseIndex2bandIndex(int i, int j, int& r, int& c) const {
  if (!insideBand(i, j)) {
    r = c = 0;
    return false;
  }
  if (symm_storage) {
    // Only the upper half is stored, and a position below the diagonal is mirrored: (5,4) and
    // (4,5) both give r = 4, c = 2.
    r = std::min(i, j);
    c = std::abs(j - i) + 1;
  } else {
    // The diagonal always lands in stored column bw. With bw = 3, (5,5) gives column 3 and (5,4)
    // gives column 2.
    r = i;
    c = j - i + bw;
  }
  return true;
}

// Changes only the description, not the array, so the caller must already have given the array the
// matching width.
void MatBand_double::setLayout(int m, int b, bool symmetric, bool pivoting) {
  ncols = m;
  bw = b;
  symm_storage = symmetric;
  pivot_allowed = pivoting;
}

// The redimension procedure shared by the constructors, redim, setBandwidth and scan.
bool MatBand_double::redimBand(int n, int m, int b, bool symmetric, bool pivoting,
                               const char* location) {
  // A non-square request is reported but still carried out with n rows, and m is recorded as the
  // column count.
  if (n != m)
    errorFP(location, "Only square matrices can be represented by class MatBand");
  // A redimension to the layout the matrix has says nothing new: its warnings were given.
  const bool sameLayout = rows() == n && ncols == m && bw == b &&
                          symm_storage == (symmetric && !pivoting) && pivot_allowed == pivoting;
  if (symmetric && pivoting && !sameLayout) {
    warningFP("MatBand(Type)::actual_bandwidth",
              "Can not use symmetric storage format for band matrix when\npivoting is allowed. "
              "Reverting to nonsymmetric format.");
  }
  // This must come after sameLayout and the warning, since both look at the flag as it was
  // requested.
  if (pivoting)
    symmetric = false;
  const int w = actual_bandwidth(b, symmetric, pivoting);
  // Also drops the pivots and resets the factorization state. When storage is reused the old
  // values remain, and they need not make sense in the new layout.
  const bool fresh = Mat_double::redim(n, w);
  // New storage starts at zero: the pivoting room and the corners are read by the factorizations.
  if (fresh)
    Mat_double::fill(0.0);
  // The flags are set only now because the redimension above runs reset, which keeps the old ones.
  setLayout(m, b, symmetric, pivoting);
  // Small matrices are exempt. For n = 101 and b = 60 without symmetry or pivoting, w = 119
  // exceeds n and the warning appears.
  if (w > n && n > 100 && !sameLayout)
    warningFP("MatBand::validAttributes",
              "The bandwith (%d) is larger than the matrix size (%d)!\nUsually this means that a "
              "(square) dense matrix of type\nMatDense (equiv. to Mat) would be more "
              "appropriate.\nIf the banded matrix arises from discretization of a PDE,\nyou "
              "should renumber the nodes to minimize the bandwidth\n(check the RenumUnknowns "
              "class hierarchy in Quvera).",
              w, n);
  return fresh;
}

MatBand_double::MatBand_double(int n, int b, bool symmetric, bool pivoting) {
  redimBand(n, n, b, symmetric, pivoting, "MatBand(Type)::MatBand(Type)");
}

MatBand_double::MatBand_double(int n, int m, int b, bool symmetric, bool pivoting) {
  redimBand(n, m, b, symmetric, pivoting, "MatBand(Type)::MatBand(Type)");
}

MatBand_double::MatBand_double(const Matrix_prm_double& p) {
  redimBand(p.nrows, p.ncolumns, p.bandwidth, p.symm_storage, p.pivot_allowed,
            "MatBand(Type)::MatBand(Type)");
}

// The base copy constructor knows nothing of ncols and bw, so they are copied here; without them
// the array could not be interpreted.
MatBand_double::MatBand_double(const MatBand_double& B) : Mat_double(B), ncols(B.ncols), bw(B.bw) {}

MatBand_double::~MatBand_double() = default;

bool MatBand_double::redim(int n, int m, int b, bool symmetric, bool pivoting) {
  return redimBand(n, m, b, symmetric, pivoting, "MatBand(Type)::redim");
}

bool MatBand_double::redim(const Matrix_prm_double& p) {
  return redim(p.nrows, p.ncolumns, p.bandwidth, p.symm_storage, p.pivot_allowed);
}

// The current bandwidth is the starting value, so this call can widen the band but never narrow
// it. A pair (2,5) requires b = 4, hence 7 stored columns. The result always uses nonsymmetric
// storage without pivoting.
bool MatBand_double::redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatBand(Type)::redim", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)", ivec.size(),
            jvec.size());
    return false;
  }
  int b = bw;
  for (int k = 1; k <= ivec.size(); ++k) {
    const int i = ivec(k), j = jvec(k);
    if (i <= 0 || j <= 0) {
      errorFP("MatBand(Type)::redim",
              "Illegal index (%d,%d) encountered for k=%d\nType CR to see the index set.", i, j, k);
      ivec.print(s_o, "ivec", 3);
      jvec.print(s_o, "jvec", 3);
      // The illegal pair is left out after the whole index set has been printed; the others still
      // determine the size.
      continue;
    }
    n = std::max(n, i);
    m = std::max(m, j);
    b = std::max(b, std::abs(j - i) + 1);
  }
  return redim(n, m, b, false, false);
}

double MatBand_double::storageBytes(const VecSimple_int& ivec, const VecSimple_int& jvec, int n,
                                    int m) const {
  // Starts from 0 and not from the current bandwidth, since the estimate concerns only the given
  // set. The difference is taken in long long so that extreme indices cannot overflow.
  long long b = 0;
  for (int k = 1; k <= ivec.size() && k <= jvec.size(); ++k)
    b = std::max<long long>(b, std::abs(static_cast<long long>(jvec(k)) - ivec(k)) + 1);
  // n rows of 2b - 1 diagonals, and the row table
  return 8.0 * squareOrder(ivec, jvec, n, m) * (b > 0 ? 2.0 * b : 1.0);
}

double MatBand_double::storageBytesFor(const Matrix_prm_double& p) const {
  // n rows of the stored width (pivoting keeps no symmetric storage), and the row table
  const int w = actual_bandwidth(p.bandwidth, p.symm_storage && !p.pivot_allowed, p.pivot_allowed);
  // With b = 3 and pivoting, w is 7, which makes 64 bytes per row.
  return 8.0 * p.nrows * (w + 1.0);
}

void MatBand_double::swapContents(Matrix_double& other) {
  MatBand_double* o = QV_BAND_CAST_REF(other, MatBand_double);
  if (!o)
    return;
  // The bandwidth and column count must follow the array. If they stayed behind, each matrix would
  // look for its diagonal in the wrong stored column.
  swapDense(*o);
  std::swap(ncols, o->ncols);
  std::swap(bw, o->bw);
}

// The factorization state returns to the start; the layout (bandwidth, columns, storage flags)
// stays, so that the stored array keeps its meaning.
void MatBand_double::reset() {
  // The base reset sets the flags for a full dense matrix, with pivoting allowed and no symmetric
  // storage, so they are saved first and put back afterwards.
  const bool symmetric = symm_storage, pivoting = pivot_allowed;
  Mat_double::reset();
  symm_storage = symmetric;
  pivot_allowed = pivoting;
}

// The column count is taken from any source, but the bandwidth only from another band matrix;
// otherwise bw keeps its value.
void MatBand_double::copy_matrix_attributes(const Matrix_double& A) {
  Mat_double::copy_matrix_attributes(A);
  ncols = A.getNoColumns();
  if (const MatBand_double* b = A.cast2MatBand_double())
    bw = b->bw;
}

void MatBand_double::copy_matrix_attributes(const Mat_double& A) {
  Mat_double::copy_matrix_attributes(A);
  ncols = A.getNoColumns();
  if (const MatBand_double* b = A.cast2MatBand_double())
    bw = b->bw;
}

void MatBand_double::copy_matrix_attributes(const MatBand_double& A) {
  // The cast selects the Mat_double overload. Without it this method would call itself without
  // end.
  copy_matrix_attributes(static_cast<const Mat_double&>(A));
}

MatBand_double& MatBand_double::operator=(const MatBand_double& B) {
  // The base assignment calls reset and copy_matrix_attributes virtually and so reaches the
  // versions of this class.
  if (this != &B)
    Mat_double::operator=(B); // the array, then the attributes with bandwidth and columns
  return *this;
}

bool MatBand_double::makeItSimilar(Handle_Matrix_double& h) const {
  // The name is compared exactly, so a handle to any other format is rebound to a full copy,
  // values included. A matching one is only given the same layout, and its entries should be set
  // before they are read.
  if (h.ok() && String(h->getInfo()) == "MatBand_double") {
    h->cast2MatBand_double()->redim(rows(), ncols, bw, symm_storage, pivot_allowed);
    return true;
  }
  h.rebind(new MatBand_double(*this));
  return true;
}

// Band positions inside the n x n matrix, both halves in symmetric storage.
int MatBand_double::getNoNonzeroes() const {
  const int n = rows(), l = getLowerBandwidth(), u = getUpperBandwidth();
  // Clips the band at the matrix edges row by row. A 5 x 5 matrix with one diagonal on each side
  // gives 2 + 3 + 3 + 3 + 2 = 13.
  long long count = 0;
  for (int i = 1; i <= n; ++i)
    count += std::min(ncols, i + u) - std::max(1, i - l) + 1;
  return int(count);
}

// The loop limits must stay the same as in getNoNonzeroes, which sized the vectors; a wider loop
// would write past their ends. Positions come row by row in matrix indices, not as stored columns.
void MatBand_double::getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const {
  const int nnz = getNoNonzeroes();
  ivec.redim(nnz);
  jvec.redim(nnz);
  const int n = rows(), l = getLowerBandwidth(), u = getUpperBandwidth();
  int k = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = std::max(1, i - l); j <= std::min(ncols, i + u); ++j) {
      ++k;
      ivec(k) = i;
      jvec(k) = j;
    }
}

// Requires the current size and every pair inside the band, clipped at the edges. The set need not
// fill the band, and repeated pairs pass.
bool MatBand_double::validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int n,
                                   int m) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatBand(Type)::validIndexSet", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)",
            ivec.size(), jvec.size());
    return false;
  }
  if (n != rows() || m != ncols)
    return false;
  const int l = getLowerBandwidth(), u = getUpperBandwidth();
  for (int k = 1; k <= ivec.size(); ++k) {
    const int i = ivec(k), j = jvec(k);
    if (i < 1 || i > n || j < std::max(1, i - l) || j > std::min(m, i + u))
      return false;
  }
  return true;
}

double& MatBand_double::outside(int i, int j) {
  warningFP("MatBand(Type)::elm", "index (%d,%d) outside band", i, j);
  // Gives callers something to refer to where no entry exists. It is cleared on each call, so a
  // read yields 0 and a value written earlier is lost; all outside positions share this one
  // variable.
  spare = 0.0;
  return spare;
}

// Takes matrix indices, whereas operator() takes stored positions. In symmetric storage (i,j) and
// (j,i) refer to the same entry, so writing one changes the other.
double& MatBand_double::elm(int i, int j) {
  int r = 0, c = 0;
  if (!denseIndex2bandIndex(i, j, r, c))
    return outside(i, j);
  return (*this)(r, c);
}

// Describes the stored rows by pointers and steps, so kernels can run without converting indices.
// The view points into this matrix and becomes invalid when the storage is replaced.
qv::relax::BandRows MatBand_double::rowsView(bool transposed) const {
  qv::relax::BandRows v;
  const int n = rows(), w = columns();
  if (n == 0 || w == 0 || bw < 1)
    return v; // nothing stored: the kernels have no rows to run over
  v.n = n;
  v.rowStep = w;
  v.lower = getLowerBandwidth();
  v.upper = getUpperBandwidth();
  if (symm_storage) {
    v.diag = &(*this)(1, 1);
    // The lower half of row i is read from the rows above: one step left of the diagonal goes up a
    // row and right a column, so w - 1 entries back. With w = 3, a(5,5) is at offset 12 and
    // a(5,4), stored at (4,2), is at offset 10.
    v.lowStep = w - 1;
    return v; // the transposed matrix is the matrix
  }
  v.diag = &(*this)(1, bw);
  return transposed ? v.transposed() : v;
}

// ------------------------------------------------------------------ assembly and arithmetic

void MatBand_double::assemble(const Mat_double& e, const VecSimple_int& rws,
                              const VecSimple_int& cls, int) {
  // Rows or columns of e without an index, and indices without a row or column of e, are ignored
  // without a report.
  const int er = std::min(e.rows(), rws.size()), ec = std::min(e.columns(), cls.size());
  int dropped = 0, firstI = 0, firstJ = 0;
  for (int k = 1; k <= er; ++k) {
    const int i = rws(k);
    for (int l = 1; l <= ec; ++l) {
      const int j = cls(l);
      // Each stored entry stands for both halves. Adding the lower part as well would count an
      // off-diagonal contribution twice.
      if (symm_storage && j < i)
        continue;
      int r = 0, c = 0;
      if (!denseIndex2bandIndex(i, j, r, c)) {
        // Only the first dropped position is remembered, so a badly chosen band gives one report
        // per element matrix and not one per entry.
        if (dropped++ == 0) {
          firstI = i;
          firstJ = j;
        }
        continue;
      }
      (*this)(r, c) += e(k, l);
    }
  }
  if (dropped > 0)
    errorFP("MatBand(Type)::assemble",
            "%d element entries outside the band were not added, the first at (%d,%d)", dropped,
            firstI, firstJ);
}

void MatBand_double::fill(const Matrix_double& B) {
  const MatBand_double* b = QV_BAND_CAST_REF(B, MatBand_double);
  if (b)
    *this = *b;
}

namespace {

// B and C as band matrices of this bandwidth; false after a report.
bool bandOperands(const MatBand_double& A, Matrix_double& B, Matrix_double& C, MatBand_double*& b,
                  MatBand_double*& c) {
  b = QV_BAND_CAST_REF(B, MatBand_double);
  if (!b)
    return false;
  c = QV_BAND_CAST_REF(C, MatBand_double);
  if (!c)
    return false;
  // Equal array shapes do not prove equal layouts: bandwidth 3 in symmetric storage and bandwidth
  // 2 in nonsymmetric storage are both 3 columns wide. Equal bandwidths with different storage are
  // caught later by the size test of the dense add.
  if (A.getBandwidth() != b->getBandwidth() || A.getBandwidth() != c->getBandwidth()) {
    errorFP("MatBand(Type)::add", "Incompatible bandwidths: this=%d, bm=%d, cm=%d",
            A.getBandwidth(), b->getBandwidth(), c->getBandwidth());
    return false;
  }
  return true;
}

} // namespace

void MatBand_double::add(Matrix_double& B, Matrix_double& C) {
  add(1.0, B, 1.0, C);
}

void MatBand_double::add(Matrix_double& B, char op, Matrix_double& C) {
  add(1.0, B, op == '+' ? 1.0 : -1.0, C);
}

void MatBand_double::add(Matrix_double& B, double s, Matrix_double& C) {
  add(1.0, B, s, C);
}

// With equal layouts each stored column means the same diagonal in all three matrices, so the
// dense addition over the whole array is also the band addition.
void MatBand_double::add(double s1, Matrix_double& B, double s2, Matrix_double& C) {
  MatBand_double *b = nullptr, *c = nullptr;
  if (bandOperands(*this, B, C, b, c))
    Mat_double::add(s1, *b, s2, *c);
}

// The power is applied to stored entries, so positions outside the band stay zero even for p = 0.
void MatBand_double::add(MatBand_double& y, int p) {
  if (y.bw != bw) {
    errorFP("MatBand(Type)::add", "Incompatible bandwidths: this=%d, y=%d", bw, y.bw);
    return;
  }
  Mat_double::add(y, p);
}

void MatBand_double::prod(const Vector_double& xv, Vector_double& yv, TransposeMode t,
                          bool add) const {
  const Vec_double* x = QV_BAND_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  Vec_double* y = QV_BAND_CAST_REF(yv, Vec_double);
  if (!y)
    return;
  const int n = rows();
  double (*f)(const double&) = nullptr;
  const bool tr = select_tpmode(t, f);
  if (!tr && (y->size() != n || x->size() != ncols)) {
    errorFP("MatBand(Type)::prod", "Incompatible sizes: y (%d) = A (%d x %d) * x (%d)", y->size(),
            n, ncols, x->size());
    return;
  }
  if (tr && (y->size() != ncols || x->size() != n)) {
    errorFP("MatBand(Type)::prod", "Incompatible sizes: y (%d) = A^T (%d x %d) * x (%d)", y->size(),
            ncols, n, x->size());
    return;
  }
  if (ncols != n)
    return; // a non-square request was reported when it was made
  std::vector<double> scratch;
  const double* xp = x->startOfAlloc();
  // Without the copy, entries of y already written would be read as x in later rows. The sizes
  // were checked before, so n entries can be copied.
  if (x == y) {
    errorFP("MatBand(Type)::prod", "x identical to y, a scratch array is needed!");
    scratch.assign(xp, xp + n);
    xp = scratch.data();
  }
  if (n == 0)
    return;
  // Has to be handled before the view is used, because rowsView returns an empty one in this case.
  if (columns() == 0 || bw < 1) { // no stored band: the zero matrix
    if (!add)
      y->fill(0.0);
    return;
  }
  // Both pointers are moved back by one so that the loops can use one-based indices; only elements
  // 1 to n may be accessed.
  const double* x1 = xp - 1;
  double* y1 = y->startOfAlloc() - 1;
  const qv::relax::BandRows A = rowsView(false);
  // In symmetric storage the transposed matrix is the matrix itself, so that case takes the
  // ordinary branch below.
  if (tr && !symm_storage) {
    // Row by row on the stored array: row i scatters a(i,j) x(i) into y(j).
    if (!add)
      for (int j = 1; j <= n; ++j)
        y1[j] = 0.0;
    for (int i = 1; i <= n; ++i) {
      const int lo = std::max(1, i - A.lower), hi = std::min(n, i + A.upper);
      const double* row = A.at(i) - i; // row[j] is a(i,j)
      const double xi = x1[i];
      for (int j = lo; j <= hi; ++j)
        y1[j] += row[j] * xi;
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      // The row sum is the diagonal term plus the parts on either side. In symmetric storage the
      // lower part comes from earlier stored rows, through the steps set in rowsView.
      const double s = A.d(i) * x1[i] + A.lowerDot(i, x1) + A.upperDot(i, x1);
      y1[i] = add ? y1[i] + s : s;
    }
  }
  // Symmetric storage uses each off-diagonal entry twice, so the work exceeds the stored size:
  // with bw = 3, 5 products per row against 3 stored entries. Otherwise the full stored width is
  // counted.
  setWork(MATVEC_WORK, symm_storage ? (2 * bw - 1) * n : n * columns());
}

// ------------------------------------------------------------------ constraints

namespace {

// The band positions of the matrix for the constraint elimination.
struct BandStore {
  MatBand_double& a;
  int rows() const { return a.getNoRows(); }
  int cols() const { return a.getNoColumns(); }
  double* at(int i, int j) {
    int r = 0, c = 0;
    // Null tells the elimination that the matrix has no entry there. In symmetric storage (i,j)
    // and (j,i) give the same address.
    return a.denseIndex2bandIndex(i, j, r, c) ? &a(r, c) : nullptr;
  }
  template <class F> void forRow(int i, F f) {
    const int lo = std::max(1, i - a.getLowerBandwidth());
    const int hi = std::min(a.getNoColumns(), i + a.getUpperBandwidth());
    // Passes matrix columns, not stored ones, to f, and visits only the part of row i that lies
    // within the band.
    for (int j = lo; j <= hi; ++j)
      if (double* p = at(i, j))
        f(j, *p);
  }
};

} // namespace

// Same elimination template as for the dense matrix; only the way to the entries differs. The
// third argument is needed by rowManip alone.
void MatBand_double::colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int&) {
  BandStore s{*this};
  qv::la::colManip(s, c, b, "MatBand::colManip");
}

void MatBand_double::rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) {
  BandStore s{*this};
  qv::la::rowManip(s, c, b, done, "MatBand::rowManip");
}

// ------------------------------------------------------------------ operations the band lacks

void MatBand_double::prod(const Matrix_double&, const Matrix_double&, TransposeMode,
                          TransposeMode) {
  // This and the following overrides keep the dense versions from running on the band array, where
  // a column is a diagonal and the dense formulas would give wrong results. They report and change
  // nothing.
  errorFP("MatBand::prod(Matrix&,Matrix&)", "%s", notProvided);
}
void MatBand_double::transpose() {
  errorFP("MatBand::transpose", "%s", notProvided);
}
void MatBand_double::conjTranspose() {
  errorFP("MatBand::conjTranspose", "%s", notProvided);
}
bool MatBand_double::factSVD(Vec_double&, Mat_double&, double) {
  errorFP("MatBand::factSVD", "%s", notProvided);
  // A caller that tests the result sees the operation as failed, and the arguments are untouched.
  return false;
}
void MatBand_double::forwBackSVD(const Vec_double&, const Mat_double&, const Vec_double&,
                                 Vec_double&) {
  errorFP("MatBand::forwbackSVD", "%s", notProvided);
}
bool MatBand_double::factChol(bool) {
  errorFP("MatBand::factChol", "%s", notProvided);
  return false;
}
void MatBand_double::forwBackChol(Vec_double&, Vec_double&) {
  errorFP("MatBand::forwbackChol", "%s", notProvided);
}

// ------------------------------------------------------------------ text form

void MatBand_double::print(Os os, const char* name, int perLine) const {
  // Avoids a division by zero in the remainders by perLine further down.
  if (perLine < 1)
    perLine = 1;
  if (os->getFormat() == BINARY)
    errorFP("MatBand(Type)::print", "Os is binary and this routine may fail.");
  qv::la::printWithDefaultRealFormat(os, [&] {
    const int n = rows(), w = columns();
    // scan reads these five numbers in the same order, so the two methods must be changed
    // together.
    os << n << " " << ncols << " " << bw << " " << (symm_storage ? 1 : 0) << " "
       << (pivot_allowed ? 1 : 0) << "\n";
    // The format is noted before it is switched to ASCII for the labels; asking again later would
    // give the wrong answer.
    const bool binary = os->getFormat() == BINARY;
    const bool listing = name && !binary;
    if (!getData() || n == 0 || w == 0) {
      errorFP("MatBand(Type)::print", "Cannot print un-ok object!");
      return;
    }
    os->setFormat(ASCII);
    if (name) {
      os << "\n[" << n << "x" << w << "]" << (binary ? 'b' : ' ') << " " << name << " $";
      if (!binary)
        os << "  \n";
    }
    // Finds the number of digits for aligned labels: n = 250 gives 3 for rows, and the column
    // field is one wider. The lines below build formats such as %3d from these widths.
    const int dr = int(std::fabs(std::log(double(n)) / std::log(10.0))) + 1;
    const int dc = int(std::fabs(std::log(double(ncols > 0 ? ncols : 1)) / std::log(10.0))) + 2;
    const String rowFmt = aform("%c%dd", '%', dr);
    const String colFmt = aform("%c%dd", '%', dc);
    const String starFmt = aform("%c%dc", '%', dc);
    if (binary) {
      // The marker is written while the format is still ASCII, and the binary data start after it.
      // scan recognizes this form by the same character.
      os << '@';
      os->setFormat(BINARY);
      os << n * w << 8;
    }
    for (int i = 1; i <= n; ++i) {
      for (int k = 1; k <= w; ++k) {
        if (listing) {
          os << "  (" << oform(rowFmt.c_str(), i) << ',' << oform(rowFmt.c_str(), k) << '/';
          // The inverse of denseIndex2bandIndex: with bw = 3, stored position (5,2) is matrix
          // column 4. Position (1,1) gives -1, a corner of the array outside the matrix, which is
          // shown as a star.
          const int j = symm_storage ? i + k - 1 : i + k - bw;
          if (j < 1 || j > ncols)
            os << oform(starFmt.c_str(), '*');
          else
            os << oform(colFmt.c_str(), j);
          os << ")=";
        }
        os << (*this)(i, k);
        if (!binary)
          os << "  ";
        if (listing && k % perLine == 0)
          os << "\n";
      }
      // Ends a row whose last line is not full. With w = 5 and perLine = 3 the listing breaks
      // after 3 entries and again after 5.
      if (!binary && w % perLine != 0)
        os << "\n";
    }
    if (listing)
      os << "\n";
    os->flush();
  });
}

void MatBand_double::printAscii(Os os, const char* name) const {
  os->setFormat(ASCII);
  print(os, name, 3);
}

// The header line of print, then the stored array. Everything is read before the matrix is
// touched: a refused text leaves the matrix as it was, and storage is allocated only for entries
// that were read (or by the dense array's own header in the labelled and binary forms).
void MatBand_double::scan(Is is) {
  const char* location = "MatBand(Type)::scan";
  int n = 0, m = 0, b = 0, symmetric = 0, pivoting = 0;
  if (!is->get(n) || !is->get(m) || !is->get(b) || !is->get(symmetric) || !is->get(pivoting)) {
    errorFP(location, "the header line (rows, columns, bandwidth, symmetric storage, pivoting) "
                      "cannot be read; the matrix is not changed");
    return;
  }
  // The upper limit on b keeps 3 * b - 2 within int when the stored width is computed.
  if (n < 0 || m < 0 || b < 0 || b > (1 << 28)) {
    errorFP(location, "Illegal band matrix: %d x %d, bandwidth %d", n, m, b);
    return;
  }
  // Applies the same rule as redimBand, that pivoting rules out symmetric storage, so the expected
  // width agrees with the one allocated later.
  const bool sym = symmetric != 0 && pivoting == 0;
  const long long w = actual_bandwidth(b, sym, pivoting != 0);
  is->eat(" \n\r\t");
  char c = 0;
  if (!is->eof()) {
    is >> c;
    // The character is only looked at; it belongs to the array header or to the first number and
    // must be there for the next read.
    is->putback(c);
  }
  // These are the characters with which print starts the labelled and the binary array.
  if (c == '[' || c == '@') {
    // The array is read into a temporary matrix, so a wrong size can be refused before this one is
    // changed.
    Mat_double stored;
    stored.scan(is);
    if (stored.rows() != n || stored.columns() != w) {
      errorFP(location, "stored array of %d x %d entries, a band of %d x %lld expected",
              stored.rows(), stored.columns(), n, w);
      return;
    }
    redimBand(n, m, b, symmetric != 0, pivoting != 0, "MatBand(Type)::redim");
    if (n > 0 && w > 0)
      std::copy(stored.startOfAlloc(), stored.startOfAlloc() + n * w, startOfAlloc());
    return;
  }
  std::vector<double> values;
  // w is long long, so the product is formed in 64 bits and a large header does not overflow.
  const long long count = n * w;
  while (static_cast<long long>(values.size()) < count) {
    is->eat(" \n\r\t");
    if (is->eof()) {
      errorFP(location,
              "the data end after %d of the %lld stored entries; the matrix is not changed",
              int(values.size()), count);
      return;
    }
    double v = 0.0;
    if (!is->get(v)) {
      errorFP(location,
              "entry %d of the %lld stored entries is not a number; the matrix is not changed",
              int(values.size()) + 1, count);
      return;
    }
    // Grows with the entries actually read, so a header that promises too much costs no memory
    // beyond the data present.
    values.push_back(v);
  }
  // The flags go in as they were read, so asking for symmetry and pivoting together still gives
  // the usual warning. A band without stored entries, such as b = 0, is accepted and only sets the
  // layout.
  redimBand(n, m, b, symmetric != 0, pivoting != 0, "MatBand(Type)::redim");
  if (count > 0)
    std::copy(values.begin(), values.end(), startOfAlloc());
}

Os& operator<<(Os& os, const MatBand_double& A) {
  // Without a name the text is the header line and the plain values, with no labels, which is the
  // form scan reads number by number.
  A.print(os, nullptr, 3);
  return os;
}

Is& operator>>(Is& is, MatBand_double& A) {
  A.scan(is);
  return is;
}
