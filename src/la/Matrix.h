// Matrix_double: the abstract real matrix. Every storage format derives from it; it holds the
// matrix state (flags, factorization type, work counters), the factorization protocol, constraint
// elimination entry points and the Matlab-script form.
#pragma once

#include <cmath>

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "templates/MatSimplest.h"
#include "templates/VecSimple.h"

class Vector_double;
class Vec_double;
class Mat_double;
class MatSparse_double;
class MatBand_double;
class MatStructSparsedouble;
class MatDiag_double;
class MatTri_double;
class MatEBEdouble;
class Matrix_prm_double;
class FactStrategy;
class LinEqConstraint;
class Matrix_double;
using Handle_Matrix_double = Handle<Matrix_double>;

class Matrix_double : public HandleId {
public:
  static constexpr int n_work = 9;

protected:
  bool symm_storage = false;
  bool pivot_allowed = false;
  bool is_factorized = false;
  FactType fact_tp = LU_FACT;
  PivotType pivot_tp = NO_PIVOT;
  // Work counts of the last operations; the const operations (products, relaxation) record
  // theirs too, so the counters are not part of the matrix's value.
  mutable int work[n_work] = {};

  // Counter slot of a kept kind, -1 for a kind without counter.
  static int workSlot(MatrixWork kind);
  void setWork(MatrixWork kind, int count) const {
    const int s = workSlot(kind);
    if (s >= 0)
      work[s] = count;
  }

public:
  Matrix_double() = default;
  Matrix_double(const Matrix_double&) : HandleId() {}
  ~Matrix_double() override;

  // Virtual operations: "=0" ones every format defines; the others say what the base does.
  // Copies the three flags, the factorization type and the pivot type of A (not the counters).
  virtual void copy_matrix_attributes(const Matrix_double& A);
  // The reset state: flags false, LU_FACT, NO_PIVOT, work counters 0; entries and size stay.
  virtual void reset();
  // The number of rows, of columns and of stored entries; size gives rows and columns at once.
  virtual int getNoRows() const = 0;
  virtual int getNoColumns() const = 0;
  virtual int getNoNonzeroes() const = 0;
  virtual void size(int& rows, int& columns) const = 0;
  // The operation count of the last operation of that kind; a kind without counter is warned
  // about and gives 0.
  virtual int getWork(MatrixWork kind) const;
  // Megabytes (bytes / 2^20) occupied by the entries.
  virtual double getStorage() const = 0;
  // Makes h hold a matrix of this format and size (a new one when h is empty); true when a
  // matrix was created or storage allocated.
  virtual bool makeItSimilar(Handle_Matrix_double& h) const = 0;
  // Dimensions the matrix from the parameter object; true when storage was allocated.
  virtual bool redim(const Matrix_prm_double& p) = 0;
  // Tunes the storage after assembly; the base does nothing.
  virtual void optimizeDataStructure() {}
  // Dimensions the matrix to store every position (rows(k), cols(k)), at least nrows x ncols;
  // true when storage was allocated.
  virtual bool redim(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                     int ncols) = 0;
  // The bytes redim(rows, cols, nrows, ncols) allocates on an empty matrix of this format (a
  // load bounds it before any allocation); the base counts every position of a dense matrix.
  virtual double storageBytes(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                              int ncols) const;
  // The bytes redim(p) allocates on an empty matrix of this format, with p laid out as the
  // matrix will be (its pattern, diagonals or band), asked before the matrix is made; the base:
  // 0, for a format that allocates nothing.
  virtual double storageBytesFor(const Matrix_prm_double&) const { return 0; }
  // What the room for a matrix's storage is made of: the machine's memory (0: not known), the
  // memory limit of the run's control group (0: none) and what this process can still map.
  struct MemoryFigures {
    double machine = 0, groupLimit = 0, mappable = HUGE_VAL;
  };
  // The bytes a matrix's storage may take, and what bounds them (a phrase of a message).
  struct StorageRoom {
    double bytes = HUGE_VAL;
    const char* bound = "";
  };
  // The room the figures give: what this process can still map, and at most half the memory
  // the run may have, the machine's or its control group's limit where one is set (the solves
  // that use the matrix need room beside it).
  static StorageRoom roomFrom(const MemoryFigures& f);
  // The system's figures (or those of setMemoryFigures), and the room of this run from them.
  static MemoryFigures memoryFigures();
  static StorageRoom roomForStorage();
  // Where roomForStorage takes its figures from (tests give theirs); null: the system.
  static void setMemoryFigures(MemoryFigures (*source)());
  // A new empty matrix of this format (a load reads into one); null when the format has none.
  virtual Matrix_double* newEmpty() const { return nullptr; }
  // Exchanges size, entries and state with other, a matrix of this format made by newEmpty (the
  // format's settings stay with each).
  virtual void swapContents(Matrix_double& other);
  // The row and column of every stored position, one pair per k.
  virtual void getIndexSet(VecSimple_int& rows, VecSimple_int& cols) const = 0;
  // True when the matrix has these dimensions and stores every given position.
  virtual bool validIndexSet(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                             int ncols) = 0;
  // The stored entry (i, j), 1-based.
  virtual double& elm(int i, int j) = 0;
  // The entries of A, a matrix of the same format; every stored entry set to v.
  virtual void fill(const Matrix_double& A) = 0;
  virtual void fill(double v) = 0;
  // This matrix made from A of any format, through A's stored positions.
  virtual void convertFrom(Matrix_double& A);
  // Adds the dense element matrix at the global rows and columns; the base reports it.
  virtual void assemble(const Mat_double& elmat, const VecSimple_int& rows,
                        const VecSimple_int& cols, int);
  // this = B + C; B + C for op '+', B - C otherwise; B + s C; a B + b C.
  virtual void add(Matrix_double& B, Matrix_double& C) = 0;
  virtual void add(Matrix_double& B, char op, Matrix_double& C) = 0;
  virtual void add(Matrix_double& B, double s, Matrix_double& C) = 0;
  virtual void add(double a, Matrix_double& B, double b, Matrix_double& C) = 0;
  // Scales every entry by s.
  virtual void mult(double s) = 0;
  // y = op(A) x, or y += op(A) x when add; op(A) is A or its transpose (select_tpmode).
  virtual void prod(const Vector_double& x, Vector_double& y, TransposeMode t = NOT_TRANSPOSED,
                    bool add = false) const = 0;
  // Eliminates a constraint's dependent unknown from the columns (colManip) or replaces its row
  // by the constraint (rowManip), updating b and marking done; the base is a fatal error.
  virtual void colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done);
  virtual void rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done);
  // Operations a storage format may lack: the base reports "not implemented for <class>"
  // (getInfo()) at "Matrix(Type)::<operation>" and changes nothing; factorize then gives false.
  // Factors the matrix in place by the strategy; false when it broke down.
  virtual bool factorize(const FactStrategy& s);
  // Whether factorize offers the factorization tp; on no, the report factorize gives for it.
  virtual bool canFactorize(FactType tp) const;
  // Whether factorize(tp) puts the factors in place of the entries; the base: yes.
  virtual bool factorsReplaceEntries(FactType) const { return true; }
  // The bytes factorize(tp) allocates beside the entries of a matrix laid out as p, asked before
  // the matrix is made; counting may stop once past limit (the answer then exceeds it). The base:
  // 0, for a format whose factors take no storage of their own.
  virtual double factorBytesFor(const Matrix_prm_double&, FactType, double /*limit*/) const {
    return 0;
  }
  // Whether assemble takes element matrices of elementRows rows; on no, the report assemble
  // gives for them. The base takes any.
  virtual bool canAssemble(int elementRows) const;
  // Whether assemble takes element matrices with these rows into a matrix of nrows rows made for
  // the grid's numbering; on no, the report assemble gives. The base takes any.
  virtual bool canAssembleRows(const VecSimple_int&, int) const { return true; }
  // Whether the layout this matrix was made with holds element e with rows x cols entries; on
  // no, the report assemble gives. The base: yes.
  virtual bool holdsElement(int, int, int) const { return true; }
  // Whether the sweep operation ("Jacobi1it", "SORsolve", "SSOR1it", ...) is offered; on no,
  // the report it gives. The base: yes.
  virtual bool canSweep(const char*) const { return true; }
  // Makes what the sweep operation works in, so that its sweeps make nothing more. The base:
  // nothing.
  virtual void makeSweepWork(const char*) const {}
  // Solves A x = b with the factors held.
  virtual void forwBack(Vector_double& b, Vector_double& x);
  // One symmetric SOR step from xold (a forward sweep, then a backward one) into xnew.
  virtual void SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                       double omega, TransposeMode t) const;
  // Solves with the SSOR splitting matrix (the SSOR preconditioner).
  virtual void SSORsolve(Vector_double& x, const Vector_double& b, double omega,
                         TransposeMode t) const;
  // One forward SOR step from xold into xnew.
  virtual void SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                      double omega, TransposeMode t) const;
  // Solves with the SOR splitting matrix (diagonal plus omega times the strict lower part).
  virtual void SORsolve(Vector_double& x, const Vector_double& b, double omega,
                        TransposeMode t) const;
  // One Jacobi step from xold into xnew.
  virtual void Jacobi1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                         TransposeMode t) const;
  // x = b divided entrywise by the diagonal.
  virtual void Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode t) const;
  // The text or binary form of the format, perLine entries a line; the same in ASCII.
  virtual void print(Os os, const char* name, int perLine) const = 0;
  virtual void printAscii(Os os, const char* name) const = 0;
  // Reads what print writes.
  virtual void scan(Is is) = 0;
  // Writes (reads) the matrix as a Matlab script in file under the variable name. A load takes
  // the file only when it reads whole and its storage fits in the memory the process can have;
  // otherwise it reports why and the matrix stays as it was.
  virtual void save(const char* file, const char* name) const;
  virtual void load(const char* file, const char* name);
  // The class name, "Matrix_double" here (each format gives its own).
  virtual const char* getInfo() const;
  // Cast queries: null here; the format named returns itself (the two Lapack ones: none).
  virtual MatBand_double* cast2MatBand_double() const { return nullptr; }
  virtual Mat_double* cast2Mat_double() const { return nullptr; }
  virtual MatStructSparsedouble* cast2MatStructSparsedouble() const { return nullptr; }
  virtual MatSparse_double* cast2MatSparse_double() const { return nullptr; }
  virtual MatDiag_double* cast2MatDiag_double() const { return nullptr; }
  virtual MatTri_double* cast2MatTri_double() const { return nullptr; }
  virtual void* cast2doubleMatLapack() const { return nullptr; }
  virtual void* cast2doubleMatBandLapack() const { return nullptr; }
  virtual MatEBEdouble* cast2MatEBEdouble() const { return nullptr; }

protected:
  // The report of an operation this storage format does not offer.
  void notOffered(const char* operation) const;
  // Exchanges the flags, factorization and pivot types and work counters with other.
  void swapState(Matrix_double& other) noexcept;
  // The order of the smallest square matrix of at least nrows x ncols holding every position.
  static int squareOrder(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                         int ncols);

public:
  void resetFact(bool factorized = false, FactType type = LU_FACT, PivotType pivot = NO_PIVOT) {
    is_factorized = factorized;
    fact_tp = type;
    pivot_tp = pivot;
  }
  bool factorized() const { return is_factorized; }
  bool factorized(FactType& type, PivotType& pivot) const {
    type = fact_tp;
    pivot = pivot_tp;
    return is_factorized;
  }
  bool symmetricStorage() const { return symm_storage; }
  bool pivotingAllowed() const { return pivot_allowed; }

  Matrix_double& operator=(const Matrix_double& A) {
    fill(A);
    return *this;
  }
  Matrix_double& operator=(double v) {
    fill(v);
    return *this;
  }
};

// A matrix handle that carries an integer mark (1 in a new one); the block matrices of linear
// systems keep one per block in a MatSimplest_HandleT_Matrixdouble.
class HandleT_Matrixdouble : public Handle_Matrix_double {
public:
  int mark = 1;
  using Handle_Matrix_double::Handle;
  using Handle_Matrix_double::operator=;
};

double identity(const double& v);
double conjugate(const double& v);
// True when t transposes; f becomes conjugate for CONJ_TRANSPOSED, identity otherwise.
bool select_tpmode(TransposeMode t, double (*&f)(const double&));
// True when t transposes.
bool transposes(TransposeMode t);

extern template class MatSimplest<HandleT_Matrixdouble>;
using MatSimplest_HandleT_Matrixdouble = MatSimplest<HandleT_Matrixdouble>;
