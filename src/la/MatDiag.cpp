/*
 * Implements a square matrix that stores its main diagonal in the 1-based array d, so products,
 * solves and relaxation sweeps become loops over single entries. Operands arrive through the
 * abstract matrix and vector interfaces, are cast to concrete types and checked for size; a call
 * gives up when either step fails. After a Cholesky factorization d holds square roots, and
 * cholFactors tells det, inverse and the solves to square them again. The factorization state must
 * therefore stay in step with d, and a factorization must come before its matching solve.
 */
#include "la/MatDiag.h"

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "la/FactDispatch.h"
#include "la/FactStrategy.h"
#include "la/LaCast.h"
#include "la/Mat.h"
#include "la/Matrix_prm.h"
#include "la/RelaxArgs.h"

// Builds the name of the virtual cast from the class name, so Vec_double leads to
// cast2Vec_double(). The result is a pointer, which callers test for null.
#define QV_DIAG_CAST_REF(obj, Cls)                                                                 \
  ::qv::la::castRef<Cls>((obj), (obj).cast2##Cls(), #Cls, "templates/MatDiag_Type", __LINE__)

// Reports a mismatch but returns nothing, so callers that carry on take n as the order: (3, 4)
// leads to three entries.
void MatDiag_double::squareCheck(int n, int m) {
  if (n != m)
    errorFP("MatDiag(Type)::MatDiag(Type)",
            "Illegal dimensions (%d x %d), diagonal matrices should be square", n, m);
}

MatDiag_double::MatDiag_double(int n, int m) : d(n) {
  squareCheck(n, m);
  reset();
}

MatDiag_double::MatDiag_double(const Matrix_prm_double& p) : d(p.nrows) {
  squareCheck(p.nrows, p.ncolumns);
  reset();
}

MatDiag_double::MatDiag_double(const MatDiag_double& B) : Matrix_double(B), d(B.d) {
  reset();
}

MatDiag_double::~MatDiag_double() = default;

// The source may be another matrix type with symmetric storage or pivoting, so the flags are
// cleared after the base copy, not before it.
void MatDiag_double::copy_matrix_attributes(const Matrix_double& A) {
  Matrix_double::copy_matrix_attributes(A);
  clearFlags();
}

void MatDiag_double::reset() {
  Matrix_double::reset();
  clearFlags();
}

bool MatDiag_double::redim(int n, int m) {
  squareCheck(n, m);
  reset();
  return d.redim(n);
}

bool MatDiag_double::redim(const Matrix_prm_double& p) {
  return redim(p.nrows, p.ncolumns);
}

// Takes the largest of n, m and the indices given. With n = m = 3 and a pair (5,5) the order
// becomes 5; a pair (2,4) from n = m = 0 gives 2 x 4, which squareCheck reports.
bool MatDiag_double::redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatDiag(Type)::redim", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)", ivec.size(),
            jvec.size());
    return false;
  }
  for (int k = 1; k <= ivec.size(); ++k) {
    if (ivec(k) <= 0 || jvec(k) <= 0) {
      errorFP("MatDiag(Type)::redim", "Illegal index (%d,%d) encountered for k=%d", ivec(k),
              jvec(k), k);
      continue;
    }
    n = std::max(n, ivec(k));
    m = std::max(m, jvec(k));
  }
  return redim(n, m);
}

double MatDiag_double::storageBytes(const VecSimple_int& ivec, const VecSimple_int& jvec, int n,
                                    int m) const {
  return 8.0 * squareOrder(ivec, jvec, n, m);
}

double MatDiag_double::storageBytesFor(const Matrix_prm_double& p) const {
  return 8.0 * p.nrows;
}

// Array and base state must move together, because cholFactors reads that state to tell whether d
// holds entries or their roots.
void MatDiag_double::swapContents(Matrix_double& other) {
  MatDiag_double* o = QV_CAST_REF(other, MatDiag_double);
  if (!o)
    return;
  d.swap(o->d);
  swapState(*o);
}

bool MatDiag_double::makeItSimilar(Handle_Matrix_double& h) const {
  if (!h.ok()) {
    h.rebind(new MatDiag_double(size()));
    return true;
  }
  MatDiag_double* a = ::qv::la::castPtr<MatDiag_double>(
      *h, h->cast2MatDiag_double(), "MatDiag_double", "templates/MatDiag_Type", __LINE__);
  if (!a)
    return false;
  return a->redim(size());
}

// Positions off the diagonal have no storage and share the member spare. It is zeroed on each such
// access, so a read gives 0 and a value written there is lost.
double& MatDiag_double::operator()(int i, int j) {
  if (i == j)
    return d(i);
  warningFP("MatDiag(Type)::op()", "index (%d,%d) outside diagonal", i, j);
  spare = 0.0;
  return spare;
}

void MatDiag_double::getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const {
  const int n = size();
  ivec.redim(n);
  jvec.redim(n);
  for (int i = 1; i <= n; ++i)
    ivec(i) = jvec(i) = i;
}

bool MatDiag_double::validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int n,
                                   int m) {
  if (ivec.size() != jvec.size()) {
    errorFP("MatDiag(Type)::validIndexSet", "Inconsistent index set, ivec(1..%d)/jvec(1..%d)",
            ivec.size(), jvec.size());
    return false;
  }
  if (n != size() || m != size())
    return false;
  for (int k = 1; k <= ivec.size(); ++k) {
    if (ivec(k) < 1 || ivec(k) > size())
      return false;
    // With ivec(k) already in range, equality also proves that jvec(k) is in range.
    if (ivec(k) != jvec(k)) {
      warningFP("MatDiag(Type)::validIndexSet",
                "Specified index set is incompatible with MatDiag,\nindices outside the main "
                "diagonal are neglected!");
      return false;
    }
  }
  return true;
}

MatDiag_double& MatDiag_double::operator=(const MatDiag_double& B) {
  if (this != &B) {
    d = B.d;
    copy_matrix_attributes(B);
  }
  return *this;
}

void MatDiag_double::fill(const Matrix_double& B) {
  const MatDiag_double* b = QV_DIAG_CAST_REF(B, MatDiag_double);
  if (b)
    *this = *b;
}

// Adds up each row of the element matrix and puts the sum on the diagonal of its global row: a row
// (2, -1) with rows(k) = 5 adds 1 to d(5). Sums accumulate, so a new assembly has to start from a
// zeroed matrix.
void MatDiag_double::assemble(const Mat_double& e, const VecSimple_int& rows, const VecSimple_int&,
                              int) {
  // Columns beyond the number of rows stay out of the sum: a 2 x 3 element uses columns 1 and 2.
  const int R = e.rows(), C = std::min(e.rows(), e.columns());
  for (int k = 1; k <= R && k <= rows.size(); ++k) {
    const int r = rows(k);
    if (r < 1 || r > size()) {
      errorFP("MatDiag(Type)::assemble", "row %d outside the matrix (1..%d)", r, size());
      continue;
    }
    double s = 0.0;
    for (int j = 1; j <= C; ++j)
      s += e(k, j);
    d(r) += s;
  }
}

namespace {

// The diagonals of B and C, each reported when its length is not n; false when one does not fit.
bool diagOperands(int n, Matrix_double& B, Matrix_double& C, const MatDiag_double*& b,
                  const MatDiag_double*& c) {
  b = QV_DIAG_CAST_REF(B, MatDiag_double);
  if (!b)
    return false;
  c = QV_DIAG_CAST_REF(C, MatDiag_double);
  if (!c)
    return false;
  bool fits = true;
  for (const MatDiag_double* x : {b, c})
    if (x->size() != n) {
      errorFP("MatDiag(Type)::add", "incompatible size of the matrices !");
      fits = false;
    }
  return fits;
}

} // namespace

void MatDiag_double::add(Matrix_double& B, Matrix_double& C) {
  add(1.0, B, 1.0, C);
}

// Any character other than '+' means subtraction.
void MatDiag_double::add(Matrix_double& B, char op, Matrix_double& C) {
  add(1.0, B, op == '+' ? 1.0 : -1.0, C);
}

void MatDiag_double::add(Matrix_double& B, double s, Matrix_double& C) {
  add(1.0, B, s, C);
}

// The other forms that combine two matrices end here. Entry i needs only entry i of the operands,
// so this matrix may itself be B or C.
void MatDiag_double::add(double s1, Matrix_double& B, double s2, Matrix_double& C) {
  const MatDiag_double *b = nullptr, *c = nullptr;
  if (!diagOperands(size(), B, C, b, c))
    return;
  for (int i = 1; i <= size(); ++i)
    d(i) = s1 * b->d(i) + s2 * c->d(i);
}

// Adds the p-th power of each entry of y: with p = 3 an entry 2 adds 8. Powers outside 1 to 4 go
// through std::pow.
void MatDiag_double::add(MatDiag_double& y, int p) {
  if (y.size() != size()) {
    errorFP("MatDiag(Type)::add", "incompatible matrices sizes !");
    return;
  }
  for (int i = 1; i <= size(); ++i) {
    const double v = y.d(i);
    switch (p) {
    case 1:
      d(i) += v;
      break;
    case 2:
      d(i) += v * v;
      break;
    case 3:
      d(i) += v * v * v;
      break;
    case 4:
      d(i) += (v * v) * (v * v);
      break;
    default:
      d(i) += std::pow(v, double(p));
    }
  }
}

void MatDiag_double::add(double v) {
  for (int i = 1; i <= size(); ++i)
    d(i) += v;
}

void MatDiag_double::mult(double s) {
  for (int i = 1; i <= size(); ++i)
    d(i) *= s;
}

// A diagonal matrix equals its transpose, so the mode affects the error text but not the result. x
// and y may be the same vector, since entry i is read before it is written and no other row needs
// it.
void MatDiag_double::prod(const Vector_double& xv, Vector_double& yv, TransposeMode t,
                          bool add) const {
  const Vec_double* x = QV_DIAG_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  Vec_double* y = QV_DIAG_CAST_REF(yv, Vec_double);
  if (!y)
    return;
  const int n = size();
  double (*f)(const double&) = nullptr;
  const bool tr = select_tpmode(t, f);
  if (y->size() != n || x->size() != n) {
    errorFP("MatDiag(Type)::prod",
            tr ? "Incompatible sizes: y (%d) = A^T (%d x %d) * x (%d)"
               : "Incompatible sizes: y (%d) = A (%d x %d) * x (%d)",
            y->size(), n, n, x->size());
    return;
  }
  for (int i = 1; i <= n; ++i)
    (*y)(i) = add ? (*y)(i) + d(i) * (*x)(i) : d(i) * (*x)(i);
  setWork(MATVEC_WORK, n);
}

// Entries must be nonzero. After factChol an original 4 is stored as 2, so the inverse entry is 1
// / (2 * 2) = 0.25.
void MatDiag_double::inverse(Mat_double& B) {
  const int n = size();
  if (B.rows() != n || B.columns() != n)
    B.redim(n, n);
  B.fill(0.0);
  const bool chol = cholFactors();
  for (int i = 1; i <= n; ++i)
    B(i, i) = chol ? 1.0 / (d(i) * d(i)) : 1.0 / d(i);
  setWork(INVERSE_WORK, chol ? 2 * n : n);
}

void MatDiag_double::inverse(MatDiag_double& B) {
  const int n = size();
  if (B.size() != n) {
    // The one-argument redim leaves attributes alone, so the earlier state of B is reset here
    // first.
    B.reset();
    B.redim(n);
  }
  const bool chol = cholFactors();
  for (int i = 1; i <= n; ++i)
    B.d(i) = chol ? 1.0 / (d(i) * d(i)) : 1.0 / d(i);
  setWork(INVERSE_WORK, chol ? 2 * n : n);
}

// With Cholesky factors the product of the roots is squared: 4 and 9 are stored as 2 and 3, so p =
// 6 and the determinant is 36.
double MatDiag_double::det() {
  double p = 1.0;
  for (int i = 1; i <= size(); ++i)
    p *= d(i);
  if (cholFactors()) {
    setWork(DET_WORK, size() + 1);
    return p * p;
  }
  setWork(DET_WORK, size());
  return p;
}

// A diagonal matrix is its own LU factorization with L the identity, so only the state changes and
// no work is counted.
bool MatDiag_double::factLU() {
  resetFact(true, LU_FACT, NO_PIVOT);
  setWork(FACTORIZE_WORK, 0);
  return true;
}

bool MatDiag_double::factRILU(double, int) {
  resetFact(true, RILU_FACT, NO_PIVOT);
  setWork(FACTORIZE_WORK, 0);
  return true;
}

// Takes square roots in place. A negative entry stops the loop with earlier rows already replaced:
// for (4, -1) d(1) is 2 when false comes back, so the matrix must be filled again before further
// use. Zero passes here and is refused by forwBackChol.
bool MatDiag_double::factChol(bool) {
  if (cholFactors())
    errorFP("MatDiag(Type)::factChol", "This matrix is already Cholesky factorized");
  for (int i = 1; i <= size(); ++i) {
    if (d(i) < 0.0) {
      errorFP("MatDiag(Type)::factChol", "Breakdown in row %d, entry=%e < 0", i, d(i));
      return false;
    }
    d(i) = std::sqrt(d(i));
  }
  resetFact(true, CHOL_FACT, NO_PIVOT);
  setWork(FACTORIZE_WORK, size());
  return true;
}

void MatDiag_double::forwBackLU(Vec_double& b, Vec_double& x) {
  const int n = size();
  if (cholFactors())
    errorFP("MatDiag(Type)::forwBackLU",
            "This matrix is Cholesky factorized, call factChol instead");
  if (b.size() != n) {
    errorFP("MatDiag(Type)::forwBackLU", "b's size (=%d) != A's size (=%d)", b.size(), n);
    return;
  }
  if (x.size() != n)
    x.redim(n);
  for (int i = 1; i <= n; ++i)
    x(i) = b(i) / d(i);
  setWork(FORWBACK_WORK, n);
}

void MatDiag_double::forwBackChol(Vec_double& b, Vec_double& x) {
  const int n = size();
  if (!cholFactors())
    errorFP("MatDiag(Type)::forwBackChol", "This matrix is not Cholesky factorized, call factLU");
  if (b.size() != n) {
    errorFP("MatDiag(Type)::forwBackChol", "b's size (=%d) != A's size (=%d)", b.size(), n);
    return;
  }
  if (x.size() != n)
    x.redim(n);
  for (int i = 1; i <= n; ++i) {
    const double v = d(i);
    if (v == 0.0) {
      fatalerrorFP("MatDiag(Type)::forwBackChol", "Division by zero in row %d", i);
      return;
    }
    // The limit applies to the stored root and so corresponds to an original entry below 1e-24.
    // The division still follows the report; only an exact zero ends the solve, with earlier rows
    // of x already written.
    if (std::fabs(v) < 1e-12)
      errorFP("MatDiag(Type)::forwBackChol", "Dividing by %g (abs) in row %d", std::fabs(v), i);
    x(i) = b(i) / (v * v);
  }
  setWork(FORWBACK_WORK, 2 * n);
}

bool MatDiag_double::factorize(const FactStrategy& s) {
  return qv::la::factorizeLuCholRilu(*this, s, "MatDiag(Type)::factorize");
}
bool MatDiag_double::canFactorize(FactType tp) const {
  return qv::la::canFactorizeLuCholRilu(tp, "MatDiag(Type)::factorize");
}

void MatDiag_double::forwBack(Vector_double& bv, Vector_double& xv) {
  Vec_double* b = QV_DIAG_CAST_REF(bv, Vec_double);
  if (!b)
    return;
  Vec_double* x = QV_DIAG_CAST_REF(xv, Vec_double);
  if (!x)
    return;
  qv::la::forwBackLuCholRilu(*this, fact_tp, *b, *x, "MatDiag(Type)::forwBack");
}

// ------------------------------------------------------------------ relaxation

namespace {

using qv::la::RelaxArgs;

RelaxArgs diagArgs(const MatDiag_double& A, const char* location, Vector_double& out,
                   const Vector_double& in, const Vector_double* rhs) {
  return qv::la::relaxArgs(A, location, out, in, rhs, false, qv::la::RelaxReports::FactorizedFirst);
}

} // namespace

// Without off-diagonal entries one sweep gives the exact solution b / d, so the values of the old
// iterate do not matter.
void MatDiag_double::Jacobi1it(Vector_double& xnew, const Vector_double& xold,
                               const Vector_double& b, TransposeMode) const {
  const RelaxArgs r = diagArgs(*this, "MatDiag(Type)::Jacobi1it", xnew, xold, &b);
  if (!r.fits)
    return;
  double* x = r.o();
  const double* rhs = r.r();
  for (int i = 1; i <= size(); ++i)
    x[i] = rhs[i] / d(i);
  setWork(JACOBI_WORK, size());
}

// Here b is passed as the input vector and the right-hand side is null, so r.i() is b, whereas the
// sweeps read theirs from r.r().
void MatDiag_double::divideByDiagonal(const char* location, MatrixWork kind, Vector_double& xv,
                                      const Vector_double& bv) const {
  const RelaxArgs r = diagArgs(*this, location, xv, bv, nullptr);
  if (!r.fits)
    return;
  double* x = r.o();
  const double* b = r.i();
  for (int i = 1; i <= size(); ++i)
    x[i] = b[i] / d(i);
  setWork(kind, size());
}

void MatDiag_double::Jacobisolve(Vector_double& xv, const Vector_double& bv, TransposeMode) const {
  divideByDiagonal("MatDiag(Type)::Jacobisolve", JACOBI_WORK, xv, bv);
}

// Mixes the old value with the exact one. With d = 2, b = 4, xold = 0 and omega = 1.5 the result
// is 1.5 * 4 / 2 = 3, past the solution 2; omega = 1 hits it at once.
void MatDiag_double::SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                            double omega, TransposeMode) const {
  const RelaxArgs r = diagArgs(*this, "MatDiag(Type)::SOR1it", xnew, xold, &b);
  if (!r.fits)
    return;
  double* x = r.o();
  const double *xo = r.i(), *rhs = r.r();
  for (int i = 1; i <= size(); ++i)
    x[i] = (1.0 - omega) * xo[i] + omega * rhs[i] / d(i);
  setWork(SOR_WORK, 3 * size());
}

void MatDiag_double::SORsolve(Vector_double& xv, const Vector_double& bv, double,
                              TransposeMode) const {
  divideByDiagonal("MatDiag(Type)::SORsolve", SOR_WORK, xv, bv);
}

void MatDiag_double::SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                             double omega, TransposeMode) const {
  const RelaxArgs r = diagArgs(*this, "MatDiag(Type)::SSOR1it", xnew, xold, &b);
  if (!r.fits)
    return;
  double* x = r.o();
  const double *xo = r.i(), *rhs = r.r();
  for (int i = 1; i <= size(); ++i)
    x[i] = (1.0 - omega) * xo[i] + omega * rhs[i] / d(i);
  // The backward half starts from the forward result: for d = 2, b = 4 and omega = 1.5 it turns 3
  // into -0.5 * 3 + 3 = 1.5. Rows are independent, so the loop direction does not affect the
  // values.
  for (int i = size(); i >= 1; --i)
    x[i] = (1.0 - omega) * x[i] + omega * rhs[i] / d(i);
  setWork(SSOR_WORK, 6 * size());
}

void MatDiag_double::SSORsolve(Vector_double& xv, const Vector_double& bv, double,
                               TransposeMode) const {
  divideByDiagonal("MatDiag(Type)::SSORsolve", SSOR_WORK, xv, bv);
}

// ------------------------------------------------------------------ text form

void MatDiag_double::print(Os os, const char* name, int perLine) const {
  if (os->getFormat() == BINARY)
    errorFP("MatDiag(Type)::print", "Os is binary and this routine may fail.");
  // The order is written twice, as rows and columns, because scan reads two sizes before the
  // entries.
  os << size() << " " << size() << "\n";
  d.print(os, name, perLine);
}

void MatDiag_double::printAscii(Os os, const char* name) const {
  os->setFormat(ASCII);
  print(os, name, 3);
}

void MatDiag_double::scan(Is is) {
  int n = 0, m = 0;
  is >> n >> m;
  squareCheck(n, m);
  reset();
  d.scan(is);
}

Os& operator<<(Os& os, const MatDiag_double& A) {
  A.print(os, nullptr, 3);
  return os;
}

Is& operator>>(Is& is, MatDiag_double& A) {
  A.scan(is);
  return is;
}
