/*
 * Holds the matrix of a linear system as a table of shared blocks and passes products,
 * factorizations and sweeps on to them. A layout of parameter objects, or another matrix, gives
 * the table its size and blocks through redim; the numbers then come by fill or assemble. Each
 * block handle carries a mark telling whether the block enters as itself or transposed, and the
 * operations combine this mark with the mode they are asked for. Products run over the whole
 * table, while factorization, solves and sweeps need a one-block matrix, which single() decides.
 * Block indices start at 1.
 */
#include "datastruct/LinEqMatrix.h"

#include <cstring>

#include "datastruct/CastCounter.h"
#include "la/LaCast.h"
#include "la/Mat.h"
#include "la/MatSparse.h"
#include "templates/MatSimplest.templates.h"

// The one explicit instantiation behind the extern template declaration in the header; it needs
// the template bodies included above, and without it users of the layout table would not link.
template class MatSimplest<Handle_Matrix_prm_double>;

// ------------------------------------------------------------------ LinEqMatrix_prm

LinEqMatrix_prm::LinEqMatrix_prm(int m, int n, bool make) {
  redim(m, n, make);
}

LinEqMatrix_prm::~LinEqMatrix_prm() = default;

// With an unchanged size the present entries stay, and make fills only the empty ones. The result
// speaks of the size alone: entries made here do not turn it true.
bool LinEqMatrix_prm::redim(int m, int n, bool make) {
  const bool changed = m != blocks.rows() || n != blocks.columns();
  if (changed)
    blocks.makeNew(m, n);
  if (make)
    for (int i = 1; i <= blocks.rows(); ++i)
      for (int j = 1; j <= blocks.columns(); ++j)
        if (!blocks(i, j).ok())
          blocks(i, j).rebind(Matrix_prm_double::construct());
  return changed;
}

// Since the parameter objects are shared, a later change to one of them shows in both layouts.
LinEqMatrix_prm& LinEqMatrix_prm::operator=(const LinEqMatrix_prm& p) {
  if (&p == this)
    return *this;
  int m, n;
  p.size(m, n);
  if (m != blocks.rows() || n != blocks.columns())
    blocks.makeNew(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      blocks(i, j) = p.blocks(i, j);
  return *this;
}

// A layout without entries passes, as there is no empty entry to find; LinEqMatrix::ok differs and
// demands at least one block.
bool LinEqMatrix_prm::ok() const {
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      if (!blocks(i, j).ok())
        return false;
  return true;
}

// ------------------------------------------------------------------ LinEqMatrix

TransposeMode effectiveMode(TransposeMode stored, TransposeMode asked) {
  // Two transpositions cancel: a block stored transposed and asked for transposed enters as
  // itself. When just one of the two modes is a transposition, that mode is the result.
  if (stored == NOT_TRANSPOSED)
    return asked;
  return asked == NOT_TRANSPOSED ? stored : NOT_TRANSPOSED;
}

// The counters are static, so calls on different matrices add up towards the same warning limit.
// Const and non-const access count apart where both exist.
long long LinEqMatrix::dense_calls = 0;
long long LinEqMatrix::dense_calls_c = 0;
long long LinEqMatrix::sparse_calls = 0;
long long LinEqMatrix::ss_calls = 0;
long long LinEqMatrix::ss_calls_c = 0;
long long LinEqMatrix::band_calls = 0;
long long LinEqMatrix::band_calls_c = 0;

void LinEqMatrix::resetCastCounters() {
  dense_calls = dense_calls_c = sparse_calls = ss_calls = ss_calls_c = band_calls = band_calls_c =
      0;
}

// Wraps A as a 1 by 1 table without copying it: changes made through this matrix reach A. The
// factorized state is taken over, so an already factorized A can go straight to forwBack.
LinEqMatrix::LinEqMatrix(Matrix_double& A) {
  blocks.makeNew(1, 1);
  blocks(1, 1).rebind(A);
  blocks(1, 1).mark = NOT_TRANSPOSED;
  single_mat = true;
  is_factorized = A.factorized();
}

LinEqMatrix::LinEqMatrix(const LinEqMatrix& M) : HandleId() {
  if (!M.ok())
    fatalerrorFP("LinEqMatrix::LinEqMatrix (const LinEqMatrix& M)",
                 "can not assign, argument matrix is not ok");
  // redim must come first, because fill is called through the block handles and these have to hold
  // matrices by then.
  redim(M);
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      blocks(i, j)->fill(M.mat(i, j));
  is_factorized = M.is_factorized;
}

LinEqMatrix::~LinEqMatrix() = default;

namespace {
// Whether the block holds a matrix of the format the parameters name.
bool sameFormat(const HandleT_Matrixdouble& block, const Matrix_prm_double& p) {
  if (!block.ok())
    return false;
  // An empty matrix is made from p just to learn its format name, which is compared with the
  // block's. If p yields none, the answer is false and redim creates a new block.
  const Handle<Matrix_double> empty(p.createEmpty());
  return empty.ok() && std::strcmp(empty->getInfo(), block->getInfo()) == 0;
}
} // namespace

void LinEqMatrix::redim(int m, int n) {
  // An unchanged size returns before anything is touched, so blocks, marks and the factorized flag
  // all stay. This call therefore cannot be used to clear a matrix.
  if (m == blocks.rows() && n == blocks.columns())
    return;
  blocks.makeNew(m, n);
  single_mat = m == 1 && n == 1;
  is_factorized = false;
}

bool LinEqMatrix::redim(const LinEqMatrix& M) {
  if (&M == this)
    return false;
  int m, n;
  M.size(m, n);
  bool changed = false;
  if (m != blocks.rows() || n != blocks.columns()) {
    blocks.makeNew(m, n);
    changed = true;
  }
  single_mat = m == 1 && n == 1;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) {
      HandleT_Matrixdouble& e = blocks(i, j);
      // Read before makeItSimilar, which works on the handle itself: afterwards one could not tell
      // whether it had been empty. Only a handle that was empty gets its mark set here.
      const bool had = e.ok();
      if (M.blocks(i, j).getRef().makeItSimilar(e))
        changed = true;
      if (!had)
        e.mark = NOT_TRANSPOSED;
    }
  is_factorized = M.is_factorized;
  return changed;
}

bool LinEqMatrix::redim(const LinEqMatrix_prm& p) {
  int m, n;
  p.size(m, n);
  bool changed = false;
  if (m != blocks.rows() || n != blocks.columns()) {
    blocks.makeNew(m, n);
    changed = true;
  }
  single_mat = m == 1 && n == 1;
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) {
      HandleT_Matrixdouble& e = blocks(i, j);
      e.mark = NOT_TRANSPOSED;
      // A block of the format asked for is redimensioned, so that whoever shares it sees the
      // new system (each assembly asks again for the layout it has: the matrix then says
      // nothing new); any other block is made anew.
      if (sameFormat(e, p.mat(i, j))) {
        e->reset();
        // The call stands to the left of || on purpose: the other way round, one changed block
        // would make the later ones skip their redim.
        changed = e->redim(p.mat(i, j)) || changed;
        continue;
      }
      e.detach();
      e.rebind(p.mat(i, j).create());
      changed = true;
    }
  is_factorized = false; // every block is reset or new
  return changed;
}

// Binds the matrix itself and changes neither the table's size nor the factorized flag, so redim
// must have given the table its size first and (i,j) must lie within it.
void LinEqMatrix::attach(const Matrix_double& A, int i, int j, TransposeMode t) {
  blocks(i, j).rebind(A);
  blocks(i, j).mark = t;
}

// Adds up the heights of the first block column, swapping the dimensions of a block stored
// transposed. A plain 4 by 5 block above a transposed 3 by 6 one gives 4 + 6 = 10. Empty blocks
// add nothing.
int LinEqMatrix::getNoRows() const {
  int r = 0;
  for (int i = 1; i <= blocks.rows(); ++i)
    if (blocks(i, 1).ok())
      r += mode(i, 1) == NOT_TRANSPOSED ? blocks(i, 1)->getNoRows() : blocks(i, 1)->getNoColumns();
  return r;
}

// The same along the first block row: a block stored transposed adds its rows to the width.
int LinEqMatrix::getNoColumns() const {
  int c = 0;
  for (int j = 1; j <= blocks.columns(); ++j)
    if (blocks(1, j).ok())
      c += mode(1, j) == NOT_TRANSPOSED ? blocks(1, j)->getNoColumns() : blocks(1, j)->getNoRows();
  return c;
}

void LinEqMatrix::optimizeDataStructure() {
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      blocks(i, j).getRef().optimizeDataStructure();
}

bool LinEqMatrix::single() const {
  // The flag is set by the constructor from one matrix and by redim, not by attach. A 1 by 1 table
  // without it is reported and treated as not single.
  if (blocks.rows() == 1 && blocks.columns() == 1 && !single_mat) {
    errorFP("LinEqMatrix::single", "single_mat is not properly initialized");
    return false;
  }
  return single_mat;
}

bool LinEqMatrix::ok() const {
  if (blocks.rows() < 1 || blocks.columns() < 1)
    return false;
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      if (!blocks(i, j).ok())
        return false;
  return true;
}

LinEqMatrix& LinEqMatrix::operator=(const LinEqMatrix& M) {
  if (&M == this)
    return *this;
  if (!M.ok())
    fatalerrorFP("LinEqMatrix::operator=", "can not assign, rhs matrix is not ok");
  int m, n;
  M.size(m, n);
  // A matrix that is complete and of the same table size keeps its own blocks, and fill writes
  // into them; whoever shares these blocks sees the new values.
  if (!ok() || m != blocks.rows() || n != blocks.columns())
    redim(M);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j)
      blocks(i, j)->fill(M.mat(i, j));
  is_factorized = M.is_factorized;
  return *this;
}

LinEqMatrix& LinEqMatrix::operator=(double a) {
  // Cleared before the check, so that the flag is down even when an empty matrix is refused.
  is_factorized = false;
  if (!ok()) {
    errorFP("LinEqMatrix::operator=(real a)",
            "Empty LinEqMatrix cannot use this function, use redim first");
    return *this;
  }
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      blocks(i, j)->fill(a);
  return *this;
}

bool LinEqMatrix::blockCompatible(const LinEqVector& x, const LinEqVector& b,
                                  TransposeMode t) const {
  const char* where = "LinEqMatrix::blockCompatible";
  if (!ok()) {
    warningFP(where, "This matrix is not ok");
    return false;
  }
  if (!x.ok() || !b.ok()) {
    warningFP(where, "Argument vector(s) not ok");
    return false;
  }
  const bool T = t != NOT_TRANSPOSED;
  const int m = blocks.rows(), n = blocks.columns();
  // For a table of 2 by 3 blocks, x needs 3 blocks and b 2; asked for transposed, x needs 2 and b
  // 3.
  const int xb = T ? m : n, bb = T ? n : m;
  if (x.size() != xb || b.size() != bb) {
    warningFP(where, "incompatible block system, matrix (%d by%d), x (%d), b (%d)", T ? n : m,
              T ? m : n, x.size(), b.size());
    return false;
  }
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) {
      const Matrix_double& A = *blocks(i, j);
      // Dimensions are taken as the block enters the product. A 4 by 5 block stored plain and
      // asked for transposed counts as r = 5, c = 4, so x(i) must have 4 entries and b(j) 5.
      const bool tr = effectiveMode(mode(i, j), t) != NOT_TRANSPOSED;
      const int r = tr ? A.getNoColumns() : A.getNoRows();
      const int c = tr ? A.getNoRows() : A.getNoColumns();
      if (!T) {
        const int xe = x.vec(j).getNoEntries(), be = b.vec(i).getNoEntries();
        if (xe != c || be != r) {
          warningFP(where, "block (%d,%d): matrix(i,j) (%d by %d), x(j) (%d), b(i) (%d)", i, j, r,
                    c, xe, be);
          return false;
        }
      } else {
        const int xe = x.vec(i).getNoEntries(), be = b.vec(j).getNoEntries();
        if (xe != c || be != r) {
          warningFP(where, "block ^t(%d,%d): matrix(i,j) (%d by %d), x(j) (%d), b(i) (%d)", i, j, r,
                    c, xe, be);
          return false;
        }
      }
    }
  return true;
}

void LinEqMatrix::prod(const LinEqVector& x, LinEqVector& y, TransposeMode t, bool add) const {
  if (&x == &y) {
    errorFP("prod (y,A,x)", "y is identical to x (same adress) - illegal!");
    // The product writes y while still reading x, so x is copied first and the call repeated with
    // the copy.
    const LinEqVector copy(x);
    prod(copy, y, t, add);
    return;
  }
  if (!blockCompatible(x, y, t))
    fatalerrorFP("LinEqMatrix::prod", "incompatible operands, can not multiply");
  if (single()) {
    const Vector_double& xb = x.vec(1);
    Vector_double& yb = y.vec(1);
    // Two different LinEqVector objects can still hold the same inner vector, which the first
    // check does not see.
    if (&xb == &yb) {
      errorFP("prod (y,A,x)", "y is identical to x (same adress) - illegal!");
      const LinEqVector copy(x);
      blocks(1, 1)->prod(copy.vec(1), yb, effectiveMode(mode(1, 1), t), add);
      return;
    }
    blocks(1, 1)->prod(xb, yb, effectiveMode(mode(1, 1), t), add);
    return;
  }
  // Only the one-block case above handles a transposed request; here y is left as it was.
  if (t != NOT_TRANSPOSED) {
    errorFP("LinEqMatrix::prod", "Transposed block version not impl.");
    return;
  }
  // Each inner vector of x is compared with each of y before y is zeroed. If x(2) were y(1),
  // zeroing y would wipe out input that the second block column still needs.
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      if (&x.vec(j) == &y.vec(i)) {
        errorFP("prod (y,A,x)", "y is identical to x (same adress) - illegal!");
        const LinEqVector copy(x);
        prod(copy, y, t, add);
        return;
      }
  // The blocks below always add into y, as with two columns y(1) = A(1,1) x(1) + A(1,2) x(2).
  // Without zeroing here, the old contents of y would enter the sum.
  if (!add)
    y = 0.0;
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      blocks(i, j)->prod(x.vec(j), y.vec(i), mode(i, j), true);
}

void LinEqMatrix::residual(const LinEqVector& x, const LinEqVector& b, LinEqVector& r) const {
  // The one-pass route needs a single untransposed sparse block, one-block vectors and an r that
  // is not x. If the block's residual returns false, the general route below is taken.
  if (single() && &x != &r && effectiveMode(mode(1, 1), NOT_TRANSPOSED) == NOT_TRANSPOSED &&
      x.size() == 1 && b.size() == 1 && r.size() == 1)
    if (const MatSparse_double* m = blocks(1, 1)->cast2MatSparse_double())
      if (m->residual(x.vec(1), b.vec(1), r.vec(1)))
        return;
  prod(x, r, NOT_TRANSPOSED, false);
  // r holds A x at this point and is both operand and result, giving b - A x.
  r.add(b, '-', r);
}

bool LinEqMatrix::factorize(const FactStrategy& f) {
  if (!single()) {
    errorFP("LinEqMatrix::factorize", "not implemented on block level");
    return false;
  }
  const bool good = blocks(1, 1).getRef().factorize(f);
  // Set from the outcome, so a failed attempt also clears a flag left by an earlier success.
  is_factorized = good;
  return good;
}

void LinEqMatrix::forwBack(LinEqVector& b, LinEqVector& x) {
  const char* where = "LinEqMatrix::forwBack";
  if (!blockCompatible(x, b, NOT_TRANSPOSED)) {
    errorFP(where, "incompatible system, can not factorize");
    return;
  }
  const bool one = single();
  // With one block the block itself is asked, since it may be shared and factorized through
  // another owner; the flag kept here serves only the case of several blocks.
  if ((one && !blocks(1, 1)->factorized()) || (!one && !is_factorized)) {
    errorFP(where, "the matrix is not factorized");
    return;
  }
  if (!one) {
    errorFP(where, "not implemented on block level");
    return;
  }
  blocks(1, 1)->forwBack(b.vec(1), x.vec(1));
}

void LinEqMatrix::resetFact() {
  if (!single()) {
    errorFP("LinEqMatrix::resetFact", "not implemented on block level");
    return;
  }
  blocks(1, 1)->resetFact(false, LU_FACT, NO_PIVOT);
}

// Guards the sweeps below: on a block matrix they report under their own name and return with the
// vectors untouched. They do not compare sizes, so the caller must pass vectors that fit the
// block.
bool LinEqMatrix::sweepable(const char* location) const {
  if (single())
    return true;
  errorFP(location, "not implemented for block matrices");
  return false;
}

void LinEqMatrix::Jacobi1it(LinEqVector& xnew, const LinEqVector& xold, const LinEqVector& b,
                            TransposeMode t) const {
  if (sweepable("LinEqMatrix::Jacobi1it"))
    blocks(1, 1)->Jacobi1it(xnew.vec(1), xold.vec(1), b.vec(1), effectiveMode(mode(1, 1), t));
}

void LinEqMatrix::SOR1it(LinEqVector& xnew, const LinEqVector& xold, const LinEqVector& b,
                         double omega, TransposeMode t) const {
  if (sweepable("LinEqMatrix::SOR1it"))
    blocks(1, 1)->SOR1it(xnew.vec(1), xold.vec(1), b.vec(1), omega, effectiveMode(mode(1, 1), t));
}

void LinEqMatrix::SSOR1it(LinEqVector& xnew, const LinEqVector& xold, const LinEqVector& b,
                          double omega, TransposeMode t) const {
  if (sweepable("LinEqMatrix::SSOR1it"))
    blocks(1, 1)->SSOR1it(xnew.vec(1), xold.vec(1), b.vec(1), omega, effectiveMode(mode(1, 1), t));
}

// Does nothing for a matrix of several blocks or an empty block, where the sweeps would report an
// error.
void LinEqMatrix::makeSweepWork(const char* operation) const {
  if (single() && blocks(1, 1).ok())
    blocks(1, 1)->makeSweepWork(operation);
}

void LinEqMatrix::Jacobisolve(LinEqVector& x, const LinEqVector& b, TransposeMode t) const {
  if (sweepable("LinEqMatrix::Jacobisolve"))
    blocks(1, 1)->Jacobisolve(x.vec(1), b.vec(1), effectiveMode(mode(1, 1), t));
}

void LinEqMatrix::SORsolve(LinEqVector& x, const LinEqVector& b, double omega,
                           TransposeMode t) const {
  if (sweepable("LinEqMatrix::SORsolve"))
    blocks(1, 1)->SORsolve(x.vec(1), b.vec(1), omega, effectiveMode(mode(1, 1), t));
}

void LinEqMatrix::SSORsolve(LinEqVector& x, const LinEqVector& b, double omega,
                            TransposeMode t) const {
  if (sweepable("LinEqMatrix::SSORsolve"))
    blocks(1, 1)->SSORsolve(x.vec(1), b.vec(1), omega, effectiveMode(mode(1, 1), t));
}

void LinEqMatrix::assemble(const Mat_double& em, const VecSimple_int& rows,
                           const VecSimple_int& cols, int k, int i, int j) {
  blocks(i, j)->assemble(em, rows, cols, k);
}

// For element matrices whose rows and columns are numbered alike: idx serves as both index lists.
void LinEqMatrix::assemble(const Mat_double& em, const VecSimple_int& idx, int k, int i, int j) {
  blocks(i, j)->assemble(em, idx, idx, k);
}

// Empty blocks are skipped, so a partly filled matrix can be asked too. A matrix bound at two
// places is counted twice.
long long LinEqMatrix::getWork(MatrixWork w) const {
  long long s = 0;
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      if (blocks(i, j).ok())
        s += blocks(i, j)->getWork(w);
  return s;
}

double LinEqMatrix::getStorage() const {
  double s = 0.0;
  for (int i = 1; i <= blocks.rows(); ++i)
    for (int j = 1; j <= blocks.columns(); ++j)
      if (blocks(i, j).ok())
        s += blocks(i, j)->getStorage();
  return s;
}

// ------------------------------------------------------------------ block access by class

Matrix_double& LinEqMatrix::checkedBlock(int i, int j) const {
  if (i < 1 || j < 1 || i > blocks.rows() || j > blocks.columns())
    fatalerrorFP("LinEqMatrix:: casting routines", "(i,j)=(%d,%d) > (%d,%d)", i, j, blocks.rows(),
                 blocks.columns());
  // The const_cast lets the const and non-const access functions share this one check; the const
  // ones add const again in their return type.
  return const_cast<HandleT_Matrixdouble&>(blocks(i, j)).getRef();
}

namespace {
// A null t means that the block is of another class. The report must not return, as t is
// dereferenced right after it.
template <class Target> Target& castBlock(Target* t, const Matrix_double& A, const char* wanted) {
  if (!t)
    fatalerrorFP("LinEqMatrix:: casting routines", "the block is a %s, not a %s", A.getInfo(),
                 wanted);
  return *t;
}
} // namespace

// Forms the whole body of an access function: it uses that function's i and j, counts the call,
// checks the indices, then casts and returns. The final semicolon comes from the place of use.
#define QV_BLOCK_CAST(Cls, counter, where)                                                         \
  qv::ds::countCastCall(counter, where);                                                           \
  Matrix_double& A = checkedBlock(i, j);                                                           \
  return castBlock<Cls>(                                                                           \
      ::qv::la::castRef<Cls>(A, A.cast2##Cls(), #Cls, "datastruct/LinEqMatrix", __LINE__), A,      \
      #Cls)

Mat_double& LinEqMatrix::getMatDense(int i, int j) {
  QV_BLOCK_CAST(Mat_double, dense_calls, "LinEqMatrix::getMatDense");
}
const Mat_double& LinEqMatrix::getMatDense(int i, int j) const {
  QV_BLOCK_CAST(Mat_double, dense_calls_c, "LinEqMatrix::getMatDense");
}
MatSparse_double& LinEqMatrix::getMatSparse(int i, int j) {
  QV_BLOCK_CAST(MatSparse_double, sparse_calls, "LinEqMatrix::getMatSparse");
}
MatStructSparsedouble& LinEqMatrix::getMatStructSparse(int i, int j) {
  QV_BLOCK_CAST(MatStructSparsedouble, ss_calls, "LinEqMatrix::getMatStructSparse");
}
const MatStructSparsedouble& LinEqMatrix::getMatStructSparse(int i, int j) const {
  QV_BLOCK_CAST(MatStructSparsedouble, ss_calls_c, "LinEqMatrix::getMatStructSparse");
}
MatBand_double& LinEqMatrix::getMatBand(int i, int j) {
  QV_BLOCK_CAST(MatBand_double, band_calls, "LinEqMatrix::getMatBand");
}
const MatBand_double& LinEqMatrix::getMatBand(int i, int j) const {
  QV_BLOCK_CAST(MatBand_double, band_calls_c, "LinEqMatrix::getMatBand");
}
#undef QV_BLOCK_CAST

// ------------------------------------------------------------------ printing

void LinEqMatrix::debugPrint(Os os, const char* label) const {
  if (!ok())
    fatalerrorFP("LinEqMatrix::debugPrint", "Cannot print, matrix not ok");
  os << (label ? label : "") << "\n";
  // A single block is printed without a heading; in a larger table each block is preceded by its
  // indices and storage format.
  if (single()) {
    blocks(1, 1)->print(os, label, 3);
  } else {
    for (int i = 1; i <= blocks.rows(); ++i)
      for (int j = 1; j <= blocks.columns(); ++j) {
        os << aform("\nLinEqMatrix, block (%d,%d), storage %s\n", i, j, blocks(i, j)->getInfo());
        blocks(i, j)->print(os, label, 3);
      }
  }
  os->flush();
}

// Prints without a label, so the output begins with an empty line; an incomplete matrix is a fatal
// error here too.
Os& operator<<(Os& os, const LinEqMatrix& M) {
  M.debugPrint(os);
  return os;
}
