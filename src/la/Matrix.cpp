/*
 * Holds what the matrix classes share: attributes, work counts, default operations that report an
 * error, and the saving and loading of scripts. A load reads the whole script, reduces its
 * positions to a sorted index set, and fills this matrix in place if it already stores them all.
 * Otherwise it compares the storage needed with the memory available, then builds a fresh matrix
 * and swaps it in. Failures along the way are noticed through the global error count, so the order
 * of calls and checks matters.
 */
#include "la/Matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/MemoryLimit.h"
#include "bt/OpSysUtil.h"
#include "la/LaText.h"
#include "la/MatlabEntries.h"
#include "templates/MatSimplest.templates.h"

Matrix_double::~Matrix_double() = default;

// Maps a kind to its index in work, which therefore needs at least nine elements. An unknown kind
// gives -1, which callers must test before indexing.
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

// The work counts are not copied; they describe operations done on the other matrix.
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

// An unknown kind gives a warning and 0, the same value that reset leaves in each slot.
int Matrix_double::getWork(MatrixWork kind) const {
  const int s = workSlot(kind);
  if (s < 0) {
    warningFP("Matrix(Type)::getWork", "wrong work type = %d", int(kind));
    return 0;
  }
  return work[s];
}

// Storage is remade only when this matrix cannot already hold A's positions. The fill comes first
// because this matrix may store positions that A lacks, and those must read as zero.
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

// Reports and returns, so the defaults below leave their vector arguments untouched and the caller
// carries on.
void Matrix_double::notOffered(const char* operation) const {
  errorFP(aform("Matrix(Type)::%s", operation).c_str(), "not implemented for %s", getInfo());
}

// The result is false whatever canFactorize answers; it is called for the error it reports.
bool Matrix_double::factorize(const FactStrategy& s) {
  canFactorize(s.fact_tp);
  return false;
}
bool Matrix_double::canFactorize(FactType) const {
  notOffered("factorize");
  return false;
}
bool Matrix_double::canAssemble(int) const {
  return true;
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

// Writes only the positions in the index set, numbered from 1. The entry count must precede the
// data, because the reader uses it to know how many entries to expect.
void Matrix_double::save(const char* file, const char* name) const {
  VecSimple_int rows, cols;
  getIndexSet(rows, cols);
  const int nent = rows.size();
  Os os = qv::la::openMatlabScript(file);
  os << "nrows = " << getNoRows() << "; ncolumns = " << getNoColumns() << "; \n";
  os << "nentries = " << nent << "; \n\n";
  os << name << " = spalloc(nrows,ncolumns,nentries);\n\n";
  os << "% Data: \n\n";
  // elm is called on a non-const matrix; the loop only reads through it.
  Matrix_double& self = const_cast<Matrix_double&>(*this);
  for (int k = 1; k <= nent; ++k)
    os << oform("%s(%d,%d) = ", name, rows(k), cols(k)) << self.elm(rows(k), cols(k)) << ";\n";
  qv::la::closeMatlabScript(os);
}

double Matrix_double::storageBytes(const VecSimple_int&, const VecSimple_int&, int nrows,
                                   int ncols) const {
  // Starting with 8.0 keeps the whole product in double: 50000 x 50000 gives 2e10 bytes, far
  // beyond an int. The index set plays no part in this default.
  return 8.0 * nrows * ncols;
}

namespace {
Matrix_double::MemoryFigures systemMemoryFigures() {
  return {OpSysUtil::physicalMemory(), memorylimit::controlGroupLimit(),
          OpSysUtil::bytesAvailable()};
}

// One source serves all matrices, and setMemoryFigures replaces it; passing null restores the
// system figures.
Matrix_double::MemoryFigures (*figuresSource)() = systemMemoryFigures;
} // namespace

Matrix_double::MemoryFigures Matrix_double::memoryFigures() {
  return figuresSource();
}

// Takes the smallest of the bounds. With 16 GB in the machine, a group limit of 4 GB and 3 GB
// mappable, the room goes from 8 GB to 2 GB and stays there. On a tie the earlier explanation is
// kept.
Matrix_double::StorageRoom Matrix_double::roomFrom(const MemoryFigures& f) {
  StorageRoom room;
  if (f.machine > 0)
    room = {f.machine / 2, "half the memory of the machine"};
  if (f.groupLimit > 0 && f.groupLimit / 2 < room.bytes)
    room = {f.groupLimit / 2, "half the memory limit of the run's control group"};
  // Zero counts as a real bound here, unlike the two figures above, which are skipped unless
  // positive. A negative figure becomes 0.
  if (f.mappable < room.bytes)
    room = {std::max(f.mappable, 0.0), "what the run's address-space limit leaves"};
  return room;
}

Matrix_double::StorageRoom Matrix_double::roomForStorage() {
  return roomFrom(memoryFigures());
}

void Matrix_double::setMemoryFigures(MemoryFigures (*source)()) {
  figuresSource = source ? source : systemMemoryFigures;
}

void Matrix_double::swapContents(Matrix_double&) {
  notOffered("swapContents");
}

// Exchanges only the members held in this base class, work counts included; the stored entries are
// left to swapContents.
void Matrix_double::swapState(Matrix_double& other) noexcept {
  std::swap(symm_storage, other.symm_storage);
  std::swap(pivot_allowed, other.pivot_allowed);
  std::swap(is_factorized, other.is_factorized);
  std::swap(fact_tp, other.fact_tp);
  std::swap(pivot_tp, other.pivot_tp);
  std::swap(work, other.work);
}

// Gives the smallest order that covers both sizes and each listed position: a 3 x 5 matrix with an
// entry at (7,2) needs order 7.
int Matrix_double::squareOrder(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                               int ncols) {
  int n = std::max(nrows, ncols);
  for (int k = 1; k <= rows.size() && k <= cols.size(); ++k)
    n = std::max({n, rows(k), cols(k)});
  return n;
}

void Matrix_double::load(const char* file, const char* /*name*/) {
  const char* const where = "Matrix(Type):: load";
  // Any error reported while the load runs, by whatever it calls, leaves the matrix as it was.
  const int errorsBefore = errorCount();
  const auto reported = [errorsBefore] { return errorCount() > errorsBefore; };
  qv::la::MatlabEntries script;
  if (!qv::la::readMatlabEntries(file, where, script) || reported())
    return;
  const int nrows = script.nrows, ncols = script.ncols;
  const std::vector<qv::la::MatlabEntry>& entries = script.entries;
  // The index set in row order, each position once, whatever the order of the file; the values
  // are then set in the file's order, so a repeated position keeps its last value.
  std::vector<std::pair<int, int>> positions;
  positions.reserve(entries.size());
  for (const qv::la::MatlabEntry& e : entries)
    positions.emplace_back(e.row, e.col);
  std::sort(positions.begin(), positions.end());
  // unique drops only neighbouring duplicates, so the sort must come first. Positions (2,1),
  // (1,3), (2,1) become (1,3), (2,1), and keep is 2.
  positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
  const int keep = int(positions.size());
  VecSimple_int rows(keep), cols(keep);
  for (int k = 1; k <= keep; ++k) {
    rows(k) = positions[std::size_t(k - 1)].first;
    cols(k) = positions[std::size_t(k - 1)].second;
  }
  auto setEntries = [&entries](Matrix_double& a) {
    // Stored positions that the file does not list must become zero, not keep their old values.
    a.fill(0.0);
    for (const qv::la::MatlabEntry& e : entries)
      a.elm(e.row, e.col) = e.value;
  };
  // A matrix that stores every position already is filled in place: nothing is allocated.
  if (validIndexSet(rows, cols, nrows, ncols)) {
    // The count is tested again because the index check itself may have reported an error.
    if (!reported())
      setEntries(*this);
    return;
  }
  // An entry may lie outside the declared sizes: nrows = 2 with an entry in row 5 makes m 5. These
  // widened sizes serve the checks and messages, while redim gets the declared ones.
  long long m = nrows, n = ncols;
  for (const qv::la::MatlabEntry& e : entries) {
    m = std::max<long long>(m, e.row);
    n = std::max<long long>(n, e.col);
  }
  // Every storage but the dense one keeps something per row (the sparse ones where each row
  // starts, one past the last included): a row count whose next row cannot be numbered is
  // refused whatever the memory.
  const bool dense = cast2Mat_double() && !cast2MatBand_double() && !cast2MatStructSparsedouble();
  // A row count of 2147483647 is refused, since the next row number would overflow an int;
  // 2147483646 passes.
  if (!dense && m >= std::numeric_limits<int>::max()) {
    errorFP(where,
            "a %lld x %lld matrix has more rows than a %s can number (at most %d); the matrix is "
            "not changed",
            m, n, getInfo(), std::numeric_limits<int>::max() - 1);
    return;
  }
  // What the storage would hold must fit in the memory this process can have.
  const double bytes = storageBytes(rows, cols, int(m), int(n));
  const double have = roomForStorage().bytes;
  // By the default formula, 20000 x 20000 needs 3.2e9 bytes and is refused when only 2e9 are
  // available. An exact fit is accepted.
  if (bytes > have) {
    errorFP(where,
            "a %lld x %lld matrix from %d entries needs %.0f bytes as a %s, more than the %.0f "
            "bytes this process can have; the matrix is not changed",
            m, n, keep, bytes, getInfo(), have);
    return;
  }
  // The new storage is made and filled beside this matrix, which takes it only when all went
  // well: a failed allocation leaves the matrix as it was.
  std::unique_ptr<Matrix_double> fresh(newEmpty());
  // With no empty matrix to build beside this one, this matrix is resized and filled directly,
  // provided nothing was reported.
  if (!fresh) {
    if (!reported()) {
      redim(rows, cols, nrows, ncols);
      setEntries(*this);
    }
    return;
  }
  fresh->redim(rows, cols, nrows, ncols);
  // Tested before filling, because a failed redim shows only in the error count and setEntries
  // would then write to positions that are not stored.
  if (reported())
    return;
  setEntries(*fresh);
  // A class whose newEmpty returns a matrix must also override swapContents, since the base
  // version only reports an error. After the swap, fresh releases the old contents when it goes
  // out of scope.
  if (!reported())
    swapContents(*fresh);
}

double identity(const double& v) {
  return v;
}
double conjugate(const double& v) {
  return v;
}

// Sets f for each mode, so callers may use it without a null test. Modes other than the two
// transposed ones count as plain.
bool select_tpmode(TransposeMode t, double (*&f)(const double&)) {
  f = t == CONJ_TRANSPOSED ? conjugate : identity;
  return t == TRANSPOSED || t == CONJ_TRANSPOSED;
}

bool transposes(TransposeMode t) {
  double (*f)(const double&) = nullptr;
  return select_tpmode(t, f);
}

// Instantiates the handle template's members in this translation unit, which is why the templates
// header is included above.
template class MatSimplest<HandleT_Matrixdouble>;
