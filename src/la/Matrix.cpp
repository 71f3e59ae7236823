#include "la/Matrix.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/LaText.h"
#include "templates/MatSimplest.templates.h"

Matrix_double::~Matrix_double() = default;

int Matrix_double::workSlot(MatrixWork kind) {
  switch (kind) {
  case PROD_WORK:
    return 0;
  case MATVEC_WORK:
    return 1;
  case FACTORIZE_WORK:
    return 2;
  case FORWBACK_WORK:
    return 3;
  case INVERSE_WORK:
    return 4;
  case DET_WORK:
    return 5;
  case JACOBI_WORK:
    return 6;
  case SOR_WORK:
    return 7;
  case SSOR_WORK:
    return 8;
  default:
    return -1;
  }
}

void Matrix_double::copy_matrix_attributes(const Matrix_double& A) {
  symm_storage = A.symm_storage;
  pivot_allowed = A.pivot_allowed;
  is_factorized = A.is_factorized;
  fact_tp = A.fact_tp;
  pivot_tp = A.pivot_tp;
}

void Matrix_double::reset() {
  symm_storage = false;
  pivot_allowed = false;
  is_factorized = false;
  fact_tp = LU_FACT;
  pivot_tp = NO_PIVOT;
  for (int& w : work)
    w = 0;
}

int Matrix_double::getWork(MatrixWork kind) const {
  const int s = workSlot(kind);
  if (s < 0) {
    warningFP("Matrix(Type)::getWork", "wrong work type = %d", int(kind));
    return 0;
  }
  return work[s];
}

void Matrix_double::convertFrom(Matrix_double& A) {
  VecSimple_int rows, cols;
  A.getIndexSet(rows, cols);
  if (!validIndexSet(rows, cols, A.getNoRows(), A.getNoColumns()))
    redim(rows, cols, A.getNoRows(), A.getNoColumns());
  fill(0.0);
  copy_matrix_attributes(A);
  for (int k = 1; k <= rows.size(); ++k)
    elm(rows(k), cols(k)) = A.elm(rows(k), cols(k));
}

void Matrix_double::assemble(const Mat_double&, const VecSimple_int&, const VecSimple_int&, int) {
  errorFP("Matrix::assemble", "Not implemented for class %s", getInfo());
}

void Matrix_double::colManip(LinEqConstraint&, Vec_double&, VecSimple_int&) {
  fatalerrorFP("Matrix::colManip", "not yet impl. for subclass %s", getInfo());
}

void Matrix_double::rowManip(LinEqConstraint&, Vec_double&, VecSimple_int&) {
  fatalerrorFP("Matrix::rowManip", "not yet impl. for subclass %s", getInfo());
}

void Matrix_double::notOffered(const char* operation) const {
  errorFP(aform("Matrix(Type)::%s", operation).c_str(), "not implemented for %s", getInfo());
}

bool Matrix_double::factorize(const FactStrategy& s) {
  canFactorize(s.fact_tp);
  return false;
}
bool Matrix_double::canFactorize(FactType) const {
  notOffered("factorize");
  return false;
}
void Matrix_double::forwBack(Vector_double&, Vector_double&) {
  notOffered("forwBack");
}
void Matrix_double::SSOR1it(Vector_double&, const Vector_double&, const Vector_double&, double,
                            TransposeMode) const {
  notOffered("SSOR1it");
}
void Matrix_double::SSORsolve(Vector_double&, const Vector_double&, double, TransposeMode) const {
  notOffered("SSORsolve");
}
void Matrix_double::SOR1it(Vector_double&, const Vector_double&, const Vector_double&, double,
                           TransposeMode) const {
  notOffered("SOR1it");
}
void Matrix_double::SORsolve(Vector_double&, const Vector_double&, double, TransposeMode) const {
  notOffered("SORsolve");
}
void Matrix_double::Jacobi1it(Vector_double&, const Vector_double&, const Vector_double&,
                              TransposeMode) const {
  notOffered("Jacobi1it");
}
void Matrix_double::Jacobisolve(Vector_double&, const Vector_double&, TransposeMode) const {
  notOffered("Jacobisolve");
}

const char* Matrix_double::getInfo() const {
  return "Matrix_double";
}

void Matrix_double::save(const char* file, const char* name) const {
  VecSimple_int rows, cols;
  getIndexSet(rows, cols);
  const int nent = rows.size();
  Os os = qv::la::openMatlabScript(file);
  os << "nrows = " << getNoRows() << "; ncolumns = " << getNoColumns() << "; \n";
  os << "nentries = " << nent << "; \n\n";
  os << name << " = spalloc(nrows,ncolumns,nentries);\n\n";
  os << "% Data: \n\n";
  Matrix_double& self = const_cast<Matrix_double&>(*this);
  for (int k = 1; k <= nent; ++k)
    os << oform("%s(%d,%d) = ", name, rows(k), cols(k)) << self.elm(rows(k), cols(k)) << ";\n";
  qv::la::closeMatlabScript(os);
}

namespace {
// The positions a dense matrix loaded from a Matlab script may have without entries of the file
// behind them (128 MB of zeros), and the rows of the other forms (64 MB of row starts).
constexpr long long maxUnbackedDensePositions = 1LL << 24;
} // namespace

void Matrix_double::load(const char* file, const char* /*name*/) {
  Is is = qv::la::openMatlabInput(file);
  int nrows = 0, ncols = 0, nent = 0;
  is->ignore('=');
  is >> nrows;
  is->ignore('=');
  is >> ncols;
  is->ignore('=');
  is >> nent;
  if (nent <= 0 || nrows < 0 || ncols < 0 || double(nrows) * double(ncols) < double(nent))
    errorFP("Matrix(Type):: load", "Inconsistent file: nrows = %d, ncolumns = %d, nentries = %d",
            nrows, ncols, nent);
  if (nrows < 0 || ncols < 0)
    return; // no matrix has such sizes: nothing is read or changed
  if (nent < 0)
    nent = 0;
  is->ignore(':');
  // Entries are collected as they come (a wrong count line allocates nothing); only positive
  // indices can be stored.
  struct Entry {
    int row, col;
    double value;
  };
  std::vector<Entry> entries;
  for (int k = 1; k <= nent; ++k) {
    is->ignore('(');
    if (is->eof())
      break;
    Entry e{0, 0, 0.0};
    is >> e.row;
    is->ignore(',');
    is >> e.col;
    is->ignore('=');
    is >> e.value;
    if (e.row > 0 && e.col > 0)
      entries.push_back(e);
  }
  // The index set in row order, each position once, whatever the order of the file; the values
  // are then set in the file's order, so a repeated position keeps its last value.
  std::vector<std::pair<int, int>> positions;
  positions.reserve(entries.size());
  for (const Entry& e : entries)
    positions.emplace_back(e.row, e.col);
  std::sort(positions.begin(), positions.end());
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const int keep = int(positions.size());
  VecSimple_int rows(keep), cols(keep);
  for (int k = 1; k <= keep; ++k) {
    rows(k) = positions[std::size_t(k - 1)].first;
    cols(k) = positions[std::size_t(k - 1)].second;
  }
  // A dense matrix stores every position: beyond a size any file may ask for, its positions must
  // be backed by entries of the file, as the sparse forms store only what the file holds.
  long long m = nrows, n = ncols;
  for (const Entry& e : entries) {
    m = std::max<long long>(m, e.row);
    n = std::max<long long>(n, e.col);
  }
  const long long backed = static_cast<long long>(entries.size());
  if (cast2Mat_double() && !cast2MatBand_double()) {
    if (m * n > maxUnbackedDensePositions && m * n > backed) {
      errorFP("Matrix(Type):: load",
              "a dense %lld x %lld matrix from %d entries: the file does not back its %lld "
              "positions (load it into a sparse matrix); the matrix is not changed",
              m, n, int(entries.size()), m * n);
      return;
    }
  } else if ((m > maxUnbackedDensePositions && m > backed) ||
             m >= std::numeric_limits<int>::max()) {
    // The other forms store something per row (the sparse ones where each row starts, one past
    // the last included): their rows must be backed as well.
    errorFP("Matrix(Type):: load",
            "a %lld x %lld matrix from %d entries: the file does not back its %lld rows; the "
            "matrix is not changed",
            m, n, int(entries.size()), m);
    return;
  }
  if (!validIndexSet(rows, cols, nrows, ncols))
    redim(rows, cols, nrows, ncols);
  fill(0.0);
  for (const Entry& e : entries)
    elm(e.row, e.col) = e.value;
}

double identity(const double& v) {
  return v;
}
double conjugate(const double& v) {
  return v;
}

bool select_tpmode(TransposeMode t, double (*&f)(const double&)) {
  f = t == CONJ_TRANSPOSED ? conjugate : identity;
  return t == TRANSPOSED || t == CONJ_TRANSPOSED;
}

bool transposes(TransposeMode t) {
  double (*f)(const double&) = nullptr;
  return select_tpmode(t, f);
}

template class MatSimplest<HandleT_Matrixdouble>;
