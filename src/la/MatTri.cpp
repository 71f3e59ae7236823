/*
 * Stores a tridiagonal matrix as three vectors, a_ for the main diagonal, b_ for the one above and
 * c_ for the one below, and does its algebra in time linear in the order. Products and relaxation
 * steps view the diagonals through TriRows, where a transposed matrix is just b_ and c_ exchanged.
 * Factorizations overwrite the diagonals with their factors and record the kind through resetFact;
 * the matching solve, inverse and det read that record and then the same vectors. So a matrix must
 * be factorized before it is solved with, and its original entries are gone afterwards.
 */
#include "la/MatTri.h"

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/FactDispatch.h"
#include "la/FactStrategy.h"
#include "la/LaCast.h"
#include "la/Mat.h"
#include "la/Matrix_prm.h"
#include "la/PivotCheck.h"
#include "la/RelaxArgs.h"

// Being a macro, it can paste the class name into the cast2 call and pass on the line of the
// caller through __LINE__. Callers test the result for null before using it.
#define QV_TRI_CAST_REF(obj, Cls)                                                                  \
  ::qv::la::castRef<Cls>((obj), (obj).cast2##Cls(), #Cls, "templates/MatTri_Type", __LINE__)

namespace {

// The text lives in one static string, so the returned pointer holds only until the next call;
// callers pass it straight on to the report.
const char* refactor(const char* name) {
  static String text;
  text = aform("This matrix is already factorized! If you really mean to\nrefactorize the matrix "
               "(i.e. the matrix has been reinitialized\nsince last time you called %s), you must "
               "call the member\nfunction \"resetFact\" before calling %s.",
               name, name);
  return text.c_str();
}

// Shifts the base so that p[1] is the first entry. Null stays null, which keeps an empty vector
// from yielding a bogus non-null pointer.
double* triBase1(double* p) {
  return p ? p - 1 : nullptr;
}

// Equation i reads l[i] x(i-1) + a[i] x(i) + u[i] x(i+1); the arrays are one-based and l[1],
// u[n] are never read.
struct TriRows {
  int n;
  const double* a;
  const double* l;
  const double* u;
};

// In the plain case row i has c_(i-1) on its left and b_(i) on its right. Row i of the transpose
// has b_(i-1) and c_(i) there, so exchanging the two arrays is the whole transposition. The result
// only points into the vectors, so it must not outlive a redim of them.
TriRows triRows(const Vec_double& a, const Vec_double& b, const Vec_double& c, bool transposed) {
  const double* lower = transposed ? b.startOfAlloc() : c.startOfAlloc();
  const double* upper = transposed ? c.startOfAlloc() : b.startOfAlloc();
  // l[i] is entry i-1 of the lower array, u[i] entry i of the upper one.
  return {a.size(), triBase1(a.startOfAlloc()), lower ? lower - 2 : nullptr,
          upper ? upper - 1 : nullptr};
}

// Off-diagonal part of equation i applied to the values left and right of x(i).
inline double offDiag(const TriRows& T, int i, double left, double right) {
  // The tests on i keep l[1] and u[n] unread; they lie outside the arrays, and for order 1 the
  // pointers may be null.
  double s = 0.0;
  if (i > 1)
    s += T.l[i] * left;
  if (i < T.n)
    s += T.u[i] * right;
  return s;
}

// One forward SOR sweep; xnew may be xold (the old value left of i is not needed).
void triSor(const TriRows& T, double* xnew, const double* xold, const double* rhs, double w) {
  for (int i = 1; i <= T.n; ++i) {
    // Taken from xold before xnew[i] is written; entry i+1 has not been reached yet, so it still
    // holds the old value even when both vectors are the same.
    const double right = i < T.n ? xold[i + 1] : 0.0;
    const double s = rhs[i] - offDiag(T, i, i > 1 ? xnew[i - 1] : 0.0, right);
    // With a = (2,2), off-diagonals -1, rhs = (1,1), xold = 0 and w = 1, this gives x1 = 1/2 = 0.5
    // and then x2 = (1 + 0.5)/2 = 0.75: the second equation already uses the new x1.
    xnew[i] = (1.0 - w) * xold[i] + w * s / T.a[i];
  }
}

// Solves (D + w L) x = rhs by forward substitution, D being the diagonal and L the part below it.
// rhs[i] is read before x[i] is written, so x and rhs may be the same vector.
void triSorSolve(const TriRows& T, double* x, const double* rhs, double w) {
  for (int i = 1; i <= T.n; ++i)
    x[i] = (rhs[i] - (i > 1 ? w * T.l[i] * x[i - 1] : 0.0)) / T.a[i];
}

} // namespace

MatTri_double::MatTri_double(const Matrix_prm_double& p) {
  redim(p.nrows, p.ncolumns);
}

MatTri_double::MatTri_double(const MatTri_double& B) : Matrix_double(B) {
  redim(B.size());
  a_ = B.a_;
  b_ = B.b_;
  c_ = B.c_;
}

MatTri_double::~MatTri_double() = default;

void MatTri_double::copy_matrix_attributes(const Matrix_double& A) {
  Matrix_double::copy_matrix_attributes(A);
  // Comes after the base copy so that flags taken over from A do not stay set on a matrix whose
  // diagonals were not copied.
  clearFlags();
}

void MatTri_double::reset() {
  Matrix_double::reset();
  clearFlags();
}

// Gives the diagonals the lengths n, n-1 and n-1 and returns whether a length was changed.
// Diagonals that already fit are not reallocated, so a caller that needs zeros must call fill
// itself. The flags are cleared in either case.
bool MatTri_double::redim(int n) {
  reset();
  // Order 0 would otherwise ask for off-diagonals of length -1.
  const int off = n > 0 ? n - 1 : 0;
  bool changed = false;
  if (a_.size() != n)
    changed = a_.redim(n) || changed;
  if (a_.size() != n) { // the storage could not be had (reported): an empty matrix
    // Emptying the off-diagonals too keeps the three lengths consistent, since size-dependent
    // loops elsewhere index all of them from one order.
    b_.redim(0);
    c_.redim(0);
    return true;
  }
  if (b_.size() != off)
    changed = b_.redim(off) || changed;
  if (c_.size() != off)
    changed = c_.redim(off) || changed;
  return changed;
}

// Reports only; the callers then carry on with the row count as the order.
static void squareCheck(int n, int m) {
  if (n != m)
    errorFP("MatTri(Type)::redim",
            "Illegal dimensions (%d x %d), tridiagonal matrices should be square", n, m);
}

bool MatTri_double::redim(int n, int m) {
  squareCheck(n, m);
  return redim(n);
}

bool MatTri_double::redim(const Matrix_prm_double& p) {
  return redim(p.nrows, p.ncolumns);
}

// Takes the order from the index set where that is larger than n and m. With n = m = 3 and the
// pairs (4,5) and (5,4) both grow to 5. Only the largest indices matter here; whether the pairs
// lie inside the band is the business of validIndexSet.
bool MatTri_double::redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatTri(Type)::redim", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)", ivec.size(),
            jvec.size());
    return false;
  }
  for (int k = 1; k <= ivec.size(); ++k) {
    if (ivec(k) <= 0 || jvec(k) <= 0) {
      errorFP("MatTri(Type)::redim", "Illegal index (%d,%d) encountered for k=%d", ivec(k), jvec(k),
              k);
      // An illegal pair is left out of the maximum, and the remaining pairs still count.
      continue;
    }
    n = std::max(n, ivec(k));
    m = std::max(m, jvec(k));
  }
  return redim(n, m);
}

double MatTri_double::storageBytes(const VecSimple_int& ivec, const VecSimple_int& jvec, int n,
                                   int m) const {
  // Three doubles of 8 bytes per row. The off-diagonals are counted as if they had n entries, so
  // the figure is 16 bytes above the stored values.
  return 24.0 * squareOrder(ivec, jvec, n, m); // three diagonals
}

double MatTri_double::storageBytesFor(const Matrix_prm_double& p) const {
  return 24.0 * p.nrows; // three diagonals
}

void MatTri_double::swapContents(Matrix_double& other) {
  MatTri_double* o = QV_CAST_REF(other, MatTri_double);
  if (!o)
    return;
  a_.swap(o->a_);
  b_.swap(o->b_);
  c_.swap(o->c_);
  swapState(*o);
}

// Makes h hold a tridiagonal matrix of the same order; the values are not copied. The result is
// true if a matrix was created or resized, so false can mean either that h already fits or that it
// holds another matrix type.
bool MatTri_double::makeItSimilar(Handle_Matrix_double& h) const {
  if (!h.ok()) {
    h.rebind(new MatTri_double(size()));
    return true;
  }
  MatTri_double* t = ::qv::la::castPtr<MatTri_double>(*h, h->cast2MatTri_double(), "MatTri_double",
                                                      "templates/MatTri_Type", __LINE__);
  if (!t)
    return false;
  return t->redim(size());
}

MatTri_double& MatTri_double::operator=(const MatTri_double& B) {
  // Assigning to itself must stop here, because redim resets the flags of the object being read.
  if (this == &B)
    return *this;
  squareCheck(B.getNoRows(), B.getNoColumns());
  redim(B.size());
  // Must follow redim, whose reset clears the flags. The base version is named explicitly because
  // the override in this class would clear them once more.
  Matrix_double::copy_matrix_attributes(B);
  a_ = B.a_;
  b_ = B.b_;
  c_ = B.c_;
  return *this;
}

double& MatTri_double::outside(const char* location, int i, int j) {
  warningFP(location, "index (%d,%d) outside band", i, j);
  // Zeroed at each call, so a value written through an earlier reference is not read back as an
  // entry. All outside references of one matrix share this variable; writes to it never reach the
  // diagonals.
  spare = 0.0;
  return spare;
}

// Row and column are one-based. An entry above the diagonal is indexed by its row and one below by
// its column, so (2,3) is b_(2) and (3,2) is c_(2).
double& MatTri_double::elm(int i, int j) {
  if (j == i)
    return a_(i);
  if (j == i + 1)
    return b_(i);
  if (i == j + 1)
    return c_(j);
  return outside("MatTri(Type)::elm", i, j);
}

// Here k is the column minus the row, not a column: (3,-1) is the entry in row 3, column 2, stored
// in c_(2).
double& MatTri_double::operator()(int i, int k) {
  if (k == 0)
    return a_(i);
  if (k == 1)
    return b_(i);
  if (k == -1)
    return c_(i - 1);
  return outside("MatTri(Type)::operator()", i, k);
}

// Lists the band row by row. For n = 3 the pairs are (1,1), (1,2), (2,1), (2,2), (2,3), (3,2),
// (3,3), which is 3n - 2 = 7. The count from getNoNonzeroes must agree with this loop, as the
// vectors are sized by it beforehand.
void MatTri_double::getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const {
  const int n = size();
  const int nnz = getNoNonzeroes();
  ivec.redim(nnz);
  jvec.redim(nnz);
  int k = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = std::max(1, i - 1); j <= std::min(n, i + 1); ++j) {
      ++k;
      ivec(k) = i;
      jvec(k) = j;
    }
}

// True only if the matrix already has order n and each pair lies in the band. The first pair that
// fails ends the check, so at most one warning is given per call.
bool MatTri_double::validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int n,
                                  int m) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatTri(Type)::validIndexSet", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)",
            ivec.size(), jvec.size());
    return false;
  }
  if (n != size() || m != size())
    return false;
  for (int k = 1; k <= ivec.size(); ++k) {
    const int i = ivec(k), j = jvec(k);
    if (i < 1 || i > n || j < 1 || j > n)
      return false;
    if (std::abs(j - i) > 1) {
      warningFP("MatTri(Type)::validIndexSet",
                "Specified index set is incompatible with MatTri,\nindices outside the tridiagonal "
                "part are neglected!");
      return false;
    }
  }
  return true;
}

void MatTri_double::fill(double v) {
  a_.fill(v);
  b_.fill(v);
  c_.fill(v);
}

void MatTri_double::mult(double s) {
  a_.mult(s);
  b_.mult(s);
  c_.mult(s);
}

// Goes through the assignment, so this matrix also takes the order and attributes of B. If B is of
// another type, nothing changes.
void MatTri_double::fill(const Matrix_double& B) {
  const MatTri_double* t = QV_TRI_CAST_REF(B, MatTri_double);
  if (t)
    *this = *t;
}

bool MatTri_double::canAssemble(int elementRows) const {
  if (elementRows == 2)
    return true;
  errorFP("MatTri::assemble", "The element matrices must be of size 2!");
  return false;
}

// The rows must be ascending neighbours, since assemble derives all four positions from them:
// (3,4) passes, while (4,3) and (3,5) are refused.
bool MatTri_double::canAssembleRows(const VecSimple_int& rows, int nrows) const {
  if (!canAssemble(rows.size()))
    return false;
  const int r1 = rows(1), r2 = rows(2);
  if (r1 >= 1 && r2 == r1 + 1 && r2 <= nrows)
    return true;
  errorFP("MatTri::assemble",
          "element rows (%d,%d) are not two consecutive unknowns of the matrix (1..%d)", r1, r2,
          nrows);
  return false;
}

void MatTri_double::assemble(const Mat_double& e, const VecSimple_int& rows, const VecSimple_int&,
                             int) {
  // An element matrix smaller than 2 x 2 is passed on as size 0, so it gets the same report as a
  // wrong number of rows and is never indexed.
  if (!canAssemble(e.rows() < 2 || e.columns() < 2 ? 0 : rows.size()))
    return;
  if (!canAssembleRows(rows, size()))
    return;
  const int r1 = rows(1), r2 = rows(2);
  // Rows (3,4) add to a_(3), a_(4), b_(3) and c_(3). The column indices are not consulted; the
  // element is taken to couple the same two unknowns both ways.
  a_(r1) += e(1, 1);
  a_(r2) += e(2, 2);
  b_(r1) += e(1, 2);
  c_(r2 - 1) += e(2, 1);
}

void MatTri_double::add(Matrix_double& B, Matrix_double& C) {
  add(1.0, B, 1.0, C);
}

void MatTri_double::add(Matrix_double& B, char op, Matrix_double& C) {
  // Any operator other than '+' subtracts.
  add(1.0, B, op == '+' ? 1.0 : -1.0, C);
}

void MatTri_double::add(Matrix_double& B, double s, Matrix_double& C) {
  add(1.0, B, s, C);
}

// Sets this matrix to s1 B + s2 C, one diagonal at a time. Both casts are done before the first
// write, so a wrong type leaves the matrix as it was.
void MatTri_double::add(double s1, Matrix_double& B, double s2, Matrix_double& C) {
  const MatTri_double* b = QV_TRI_CAST_REF(B, MatTri_double);
  if (!b)
    return;
  const MatTri_double* c = QV_TRI_CAST_REF(C, MatTri_double);
  if (!c)
    return;
  a_.add(s1, b->a_, s2, c->a_);
  b_.add(s1, b->b_, s2, c->b_);
  c_.add(s1, b->c_, s2, c->c_);
}

void MatTri_double::prod(const Vector_double& xv, Vector_double& yv, TransposeMode t,
                         bool add) const {
  const Vec_double* x = QV_TRI_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  Vec_double* y = QV_TRI_CAST_REF(yv, Vec_double);
  if (!y)
    return;
  const int n = size();
  double (*f)(const double&) = nullptr;
  const bool tr = select_tpmode(t, f);
  if (x == y)
    errorFP("MatTri(Type)::prod", "x identical to y, a scratch array is needed!");
  if (y->size() != n || x->size() != n) {
    errorFP("MatTri(Type)::prod",
            tr ? "Incompatible sizes: y (%d) = A^T (%d x %d) * x (%d)"
               : "Incompatible sizes: y (%d) = A (%d x %d) * x (%d)",
            y->size(), n, n, x->size());
    return;
  }
  const TriRows T = triRows(a_, b_, c_, tr);
  const double* xp = triBase1(x->startOfAlloc());
  double* yp = triBase1(y->startOfAlloc());
  // The old value left of i is kept, so y may be x.
  double left = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double xi = xp[i];
    const double v = T.a[i] * xi + offDiag(T, i, left, i < n ? xp[i + 1] : 0.0);
    yp[i] = add ? yp[i] + v : v;
    left = xi;
  }
  // Counts one operation per stored entry, n + 2(n - 1) = 3n - 2.
  setWork(MATVEC_WORK, n > 0 ? 3 * n - 2 : 0);
}

// ------------------------------------------------------------------ factorizations

bool MatTri_double::eliminate() {
  // Gaussian elimination in place, without row exchanges. Afterwards c_ holds the multipliers of a
  // lower factor with unit diagonal, and a_ and b_ hold the upper factor; b_ is unchanged. With a
  // = (2,2), b = (1), c = (1) the multiplier is 0.5 and the second pivot 2 - 0.5 * 1 = 1.5.
  const char* location = "MatTri(Type)::factLU (no pivoting)";
  const int n = size();
  bool warned = false;
  for (int i = 1; i < n; ++i) {
    const double p = a_(i);
    if (!pivot_check::nonzero(p, location, "Division by zero"))
      return false;
    pivot_check::warnSmall(p, i, location, warned);
    c_(i) /= p;
    // Needs the multiplier just stored, not the original entry, so it has to follow the division.
    a_(i + 1) -= c_(i) * b_(i);
  }
  // A vanishing last pivot divides nothing here but every solve: it is warned about too.
  if (n > 0)
    pivot_check::warnSmall(a_(n), n, location, warned);
  setWork(FACTORIZE_WORK, n > 0 ? 2 * n - 2 : 0);
  // A small pivot does not stop the elimination, but it makes the result false, as a zero pivot
  // does.
  return !warned;
}

bool MatTri_double::factLU() {
  if (is_factorized)
    errorFP("MatTri(Type)::factLU", "%s", refactor("factLU"));
  const bool good = eliminate();
  resetFact(true, LU_FACT, NO_PIVOT);
  return good;
}

// Both parameters are ignored. Eliminating a tridiagonal matrix creates no entries outside the
// band, so there is no fill-in to drop or weigh, and the factors equal those of factLU; only the
// recorded type differs.
bool MatTri_double::factRILU(double, int) {
  if (is_factorized)
    errorFP("MatTri(Type)::factRILU", "%s", refactor("factRILU"));
  const bool good = eliminate();
  resetFact(true, RILU_FACT, NO_PIVOT);
  return good;
}

bool MatTri_double::luSolveFits(const char* location, const Vec_double& rhs) const {
  if (rhs.size() != size()) {
    errorFP(location, "b's size (=%d) != A's size (=%d)", rhs.size(), size());
    return false;
  }
  return true;
}

// Forward substitution with the multipliers in c_, then back substitution with a_ and b_. For the
// factors a = (2,1.5), b = (1), c = (0.5) and rhs (3,3), the first pass gives (3,1.5) and the
// second x2 = 1.5/1.5 = 1, x1 = (3 - 1)/2 = 1. Each rhs entry is read before its place in x is
// written, so x may be rhs, which inverse relies on.
void MatTri_double::luSolve(const Vec_double& rhs, Vec_double& x) {
  const int n = size();
  if (x.size() != n)
    x.redim(n);
  // The code below touches entries 1 and n without a test.
  if (n == 0)
    return;
  double* xp = triBase1(x.startOfAlloc());
  const double* r = triBase1(rhs.startOfAlloc());
  xp[1] = r[1];
  for (int i = 1; i < n; ++i)
    xp[i + 1] = r[i + 1] - c_(i) * xp[i];
  xp[n] /= a_(n);
  for (int i = n - 1; i >= 1; --i)
    xp[i] = (xp[i] - b_(i) * xp[i + 1]) / a_(i);
  setWork(FORWBACK_WORK, 3 * (n - 1));
}

void MatTri_double::forwBackLU(Vec_double& rhs, Vec_double& x) {
  if (!is_factorized || fact_tp != LU_FACT)
    errorFP("MatTri(Type)::forwBackLU", "This matrix is not LU factorized, call factLU");
  if (luSolveFits("MatTri(Type)::forwBackLU", rhs))
    luSolve(rhs, x);
}

void MatTri_double::forwBackRILU(Vec_double& rhs, Vec_double& x) {
  if (!is_factorized || fact_tp != RILU_FACT)
    errorFP("MatTri(Type)::forwBackRILU", "This matrix is not RILU factorized, call factRILU");
  if (luSolveFits("MatTri(Type)::forwBackRILU", rhs))
    luSolve(rhs, x);
}

// Builds the lower factor in place, a_ as its diagonal and c_ below it. The matrix is taken to be
// symmetric, as b_ is not read. With a = (4,5) and c = (2): a_(1) = 2, c_(1) = 2/2 = 1, a_(2) =
// sqrt(5 - 1) = 2.
bool MatTri_double::factChol(bool zeroUpper) {
  if (is_factorized)
    errorFP("MatTri(Type)::factChol", "%s", refactor("factChol"));
  const int n = size();
  for (int i = 1; i <= n; ++i) {
    double t = a_(i);
    if (i > 1) {
      // a_(i - 1) is already the square root at this point, which is what the factor needs.
      c_(i - 1) /= a_(i - 1);
      t -= c_(i - 1) * c_(i - 1);
    }
    if (t < 0.0) {
      fatalerrorFP("MatTri(Type)::factChol", "negative entry on diagonal in row %d", i);
      // The rows before i are already overwritten here, so the matrix must be filled again before
      // another attempt; it is not marked as factorized.
      return false;
    }
    a_(i) = std::sqrt(t);
  }
  if (zeroUpper)
    b_.fill(0.0);
  resetFact(true, CHOL_FACT, NO_PIVOT);
  setWork(FACTORIZE_WORK, n > 0 ? 3 * n - 2 : 0);
  return true;
}

void MatTri_double::forwBackChol(Vec_double& rhs, Vec_double& x) {
  if (!is_factorized || fact_tp != CHOL_FACT)
    errorFP("MatTri(Type)::forwBackChol", "This matrix is not Cholesky factorized, call factChol");
  if (!luSolveFits("MatTri(Type)::forwBackChol", rhs))
    return;
  const int n = size();
  if (x.size() != n)
    x.redim(n);
  if (n == 0)
    return;
  double* xp = triBase1(x.startOfAlloc());
  const double* r = triBase1(rhs.startOfAlloc());
  // The first pass solves with the lower factor, the second with its transpose, which is why c_
  // appears in both. For the factor a = (2,2), c = (1) and rhs (8,12) the first pass gives (4,4)
  // and the second (1,2). Unlike in luSolve, both passes divide by the diagonal.
  xp[1] = r[1] / a_(1);
  for (int i = 2; i <= n; ++i)
    xp[i] = (r[i] - c_(i - 1) * xp[i - 1]) / a_(i);
  xp[n] /= a_(n);
  for (int i = n - 1; i >= 1; --i)
    xp[i] = (xp[i] - c_(i) * xp[i + 1]) / a_(i);
  setWork(FORWBACK_WORK, 4 * n - 2);
}

bool MatTri_double::factorize(const FactStrategy& s) {
  return qv::la::factorizeLuCholRilu(*this, s, "MatTri(Type)::factorize");
}
bool MatTri_double::canFactorize(FactType tp) const {
  return qv::la::canFactorizeLuCholRilu(tp, "MatTri(Type)::factorize");
}

void MatTri_double::forwBack(Vector_double& bv, Vector_double& xv) {
  Vec_double* b = QV_TRI_CAST_REF(bv, Vec_double);
  if (!b)
    return;
  Vec_double* x = QV_TRI_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  // Passes on fact_tp, the type recorded by the last factorization, so that the solve can be
  // matched to the factors held in the diagonals.
  qv::la::forwBackLuCholRilu(*this, fact_tp, *b, *x, "MatTri(Type)::forwBack");
}

// Solves for one unit vector after another; the solution for unit vector k is column k of the
// inverse. B is a full matrix, so this takes time and memory of order n squared.
void MatTri_double::inverse(Mat_double& B, Vec_double& scratch) {
  const int n = size();
  if (B.rows() != n || B.columns() != n)
    B.redim(n, n);
  if (!is_factorized || fact_tp != LU_FACT) {
    errorFP("MatTri(Type)::inverse", "Matrix is not LU decomposed");
    return;
  }
  if (scratch.size() != n)
    scratch.redim(n);
  for (int k = 1; k <= n; ++k) {
    // The previous solution was left in scratch, so it has to be cleared before the next unit
    // vector is set.
    scratch.fill(0.0);
    scratch(k) = 1.0;
    luSolve(scratch, scratch);
    for (int i = 1; i <= n; ++i)
      B(i, k) = scratch(i);
  }
  // Each luSolve sets the work of a single solve, hence the multiplication by n.
  setWork(INVERSE_WORK, n * getWork(FORWBACK_WORK));
}

void MatTri_double::inverse(Mat_double& B) {
  if (!is_factorized) {
    errorFP("MatTri(Type)::inverse", "Matrix is not LU decomposed");
    return;
  }
  Vec_double scratch(size());
  inverse(B, scratch);
}

double MatTri_double::det() {
  if (!is_factorized || fact_tp != LU_FACT) {
    errorFP("MatTri(Type)::det", "This matrix is not LU decomposed");
    return 1.0;
  }
  // The lower factor has a unit diagonal and no rows are exchanged, so the product of the pivots
  // is the determinant. With pivots 2 and 1.5 it is 3; for order 0 it stays 1.
  double p = 1.0;
  for (int i = 1; i <= size(); ++i)
    p *= a_(i);
  setWork(DET_WORK, size());
  return p;
}

// ------------------------------------------------------------------ relaxation

namespace {

using qv::la::RelaxArgs;

// For a step, in is the old iterate and rhs the right-hand side. The solves have no old iterate:
// they pass b as in and null as rhs, and so read b through r.i().
RelaxArgs triArgs(const MatTri_double& A, const char* location, Vector_double& out,
                  const Vector_double& in, const Vector_double* rhs) {
  return qv::la::relaxArgs(A, location, out, in, rhs, false, qv::la::RelaxReports::FactorizedFirst);
}

} // namespace

void MatTri_double::Jacobi1it(Vector_double& xnew, const Vector_double& xold,
                              const Vector_double& b, TransposeMode t) const {
  const RelaxArgs r = triArgs(*this, "MatTri(Type)::Jacobi1it", xnew, xold, &b);
  if (!r.fits)
    return;
  const TriRows T = triRows(a_, b_, c_, transposes(t));
  double* x = r.o();
  const double *xo = r.i(), *rhs = r.r();
  // The old value left of i is kept, so xnew may be xold.
  double left = 0.0;
  for (int i = 1; i <= T.n; ++i) {
    const double xi = xo[i];
    x[i] = (rhs[i] - offDiag(T, i, left, i < T.n ? xo[i + 1] : 0.0)) / T.a[i];
    left = xi;
  }
  setWork(JACOBI_WORK, T.n > 0 ? 3 * T.n - 2 : 0);
}

// Only the diagonal is used, and it is the same for the transpose, so the mode has no effect.
void MatTri_double::Jacobisolve(Vector_double& xv, const Vector_double& bv, TransposeMode) const {
  const RelaxArgs r = triArgs(*this, "MatTri(Type)::Jacobisolve", xv, bv, nullptr);
  if (!r.fits)
    return;
  double* x = r.o();
  const double* b = r.i();
  for (int i = 1; i <= size(); ++i)
    x[i] = b[i] / a_(i);
  setWork(JACOBI_WORK, size());
}

void MatTri_double::SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                           double omega, TransposeMode t) const {
  const RelaxArgs r = triArgs(*this, "MatTri(Type)::SOR1it", xnew, xold, &b);
  if (!r.fits)
    return;
  triSor(triRows(a_, b_, c_, transposes(t)), r.o(), r.i(), r.r(), omega);
  setWork(SOR_WORK, size() > 0 ? 5 * size() - 4 : 0);
}

void MatTri_double::SORsolve(Vector_double& xv, const Vector_double& bv, double omega,
                             TransposeMode t) const {
  const RelaxArgs r = triArgs(*this, "MatTri(Type)::SORsolve", xv, bv, nullptr);
  if (!r.fits)
    return;
  triSorSolve(triRows(a_, b_, c_, transposes(t)), r.o(), r.i(), omega);
  setWork(SOR_WORK, size() > 0 ? 3 * size() - 2 : 0);
}

// A forward sweep followed by a backward one, both on the same equations. The second sweep reads b
// again after xnew has been overwritten, so b must not be the same vector as xnew.
void MatTri_double::SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                            double omega, TransposeMode t) const {
  const RelaxArgs r = triArgs(*this, "MatTri(Type)::SSOR1it", xnew, xold, &b);
  if (!r.fits)
    return;
  const TriRows T = triRows(a_, b_, c_, transposes(t));
  double* x = r.o();
  const double* rhs = r.r();
  triSor(T, x, r.i(), rhs, omega);
  for (int i = T.n; i >= 1; --i) {
    // Works in place: x[i + 1] already comes from this backward sweep, x[i - 1] still from the
    // forward one.
    const double s = rhs[i] - offDiag(T, i, i > 1 ? x[i - 1] : 0.0, i < T.n ? x[i + 1] : 0.0);
    x[i] = (1.0 - omega) * x[i] + omega * s / T.a[i];
  }
  setWork(SSOR_WORK, size() > 0 ? 10 * size() - 4 : 0);
}

void MatTri_double::SSORsolve(Vector_double& xv, const Vector_double& bv, double omega,
                              TransposeMode t) const {
  const RelaxArgs r = triArgs(*this, "MatTri(Type)::SSORsolve", xv, bv, nullptr);
  if (!r.fits)
    return;
  const TriRows T = triRows(a_, b_, c_, transposes(t));
  double* x = r.o();
  // Solves (D + w L) D^-1 (D + w U) x = b in three steps: the forward solve, a multiplication by
  // D, and a back substitution with D + w U. With a = (2,4), off-diagonals 1, w = 1 and b = (2,5)
  // the steps give (1,1), (2,4) and finally (0.5,1).
  triSorSolve(T, x, r.i(), omega);
  for (int i = 1; i <= T.n; ++i)
    x[i] *= T.a[i];
  for (int i = T.n; i >= 1; --i)
    x[i] = (x[i] - (i < T.n ? omega * T.u[i] * x[i + 1] : 0.0)) / T.a[i];
  setWork(SSOR_WORK, size() > 0 ? 7 * size() - 4 : 0);
}

// ------------------------------------------------------------------ text form

void MatTri_double::print(Os os, const char* name, int perLine) const {
  if (os->getFormat() == BINARY)
    errorFP("MatTri::print", "Os is binary and this routine may fail.");
  // The order twice, then a, b and c: scan reads them in this same sequence, so the two must be
  // changed together.
  os << size() << " " << size() << "\n";
  const char* nm = name ? name : "";
  a_.print(os, aform("%s, main diagonal (a)", nm).c_str(), perLine);
  b_.print(os, aform("%s, super diagonal (b)", nm).c_str(), perLine);
  c_.print(os, aform("%s, sub diagonal (c)", nm).c_str(), perLine);
}

void MatTri_double::printAscii(Os os, const char* name) const {
  // The format is not put back, so the stream stays in ASCII mode after the call.
  os->setFormat(ASCII);
  print(os, name, 3);
}

void MatTri_double::scan(Is is) {
  int n = 0, m = 0;
  is >> n >> m;
  squareCheck(n, m);
  // Drops the flags of the old contents, since the values read next are not known to be factors.
  reset();
  a_.scan(is);
  b_.scan(is);
  c_.scan(is);
  const int off = n > 0 ? n - 1 : 0;
  // The diagonals bring their own lengths, which must agree with the order read first: 4 calls for
  // lengths 4, 3 and 3. On a mismatch the matrix becomes a zero matrix of the length of a_, so its
  // diagonals fit together again.
  if (a_.size() != n || b_.size() != off || c_.size() != off) {
    errorFP("MatTri(Type)::scan",
            "diagonals of lengths a(%d), b(%d), c(%d) do not form a %dx%d tridiagonal matrix",
            a_.size(), b_.size(), c_.size(), n, n);
    redim(a_.size());
    fill(0.0);
  }
}

Os& operator<<(Os& os, const MatTri_double& A) {
  A.print(os, nullptr, 3);
  return os;
}

Is& operator>>(Is& is, MatTri_double& A) {
  A.scan(is);
  return is;
}
