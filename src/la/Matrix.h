// Matrix_double: the abstract real matrix. Every storage format derives from it; it holds the
// matrix state (flags, factorization type, work counters), the factorization protocol, constraint
// elimination entry points and the Matlab-script form.
#pragma once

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

  virtual void copy_matrix_attributes(const Matrix_double& A);
  virtual void reset();
  virtual int getNoRows() const = 0;
  virtual int getNoColumns() const = 0;
  virtual int getNoNonzeroes() const = 0;
  virtual void size(int& rows, int& columns) const = 0;
  virtual int getWork(MatrixWork kind) const;
  virtual double getStorage() const = 0;
  virtual bool makeItSimilar(Handle_Matrix_double& h) const = 0;
  virtual bool redim(const Matrix_prm_double& p) = 0;
  virtual void optimizeDataStructure() {}
  virtual bool redim(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                     int ncols) = 0;
  virtual void getIndexSet(VecSimple_int& rows, VecSimple_int& cols) const = 0;
  virtual bool validIndexSet(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                             int ncols) = 0;
  virtual double& elm(int i, int j) = 0;
  virtual void fill(const Matrix_double& A) = 0;
  virtual void fill(double v) = 0;
  virtual void convertFrom(Matrix_double& A);
  virtual void assemble(const Mat_double& elmat, const VecSimple_int& rows,
                        const VecSimple_int& cols, int);
  virtual void add(Matrix_double& B, Matrix_double& C) = 0;
  virtual void add(Matrix_double& B, char op, Matrix_double& C) = 0;
  virtual void add(Matrix_double& B, double s, Matrix_double& C) = 0;
  virtual void add(double a, Matrix_double& B, double b, Matrix_double& C) = 0;
  virtual void mult(double s) = 0;
  virtual void prod(const Vector_double& x, Vector_double& y, TransposeMode t = NOT_TRANSPOSED,
                    bool add = false) const = 0;
  virtual void colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done);
  virtual void rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done);
  // Operations a storage format may lack: the base reports "not implemented for <class>"
  // (getInfo()) at "Matrix(Type)::<operation>" and changes nothing; factorize then gives false.
  virtual bool factorize(const FactStrategy& s);
  virtual void forwBack(Vector_double& b, Vector_double& x);
  virtual void SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                       double omega, TransposeMode t) const;
  virtual void SSORsolve(Vector_double& x, const Vector_double& b, double omega,
                         TransposeMode t) const;
  virtual void SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                      double omega, TransposeMode t) const;
  virtual void SORsolve(Vector_double& x, const Vector_double& b, double omega,
                        TransposeMode t) const;
  virtual void Jacobi1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                         TransposeMode t) const;
  virtual void Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode t) const;
  virtual void print(Os os, const char* name, int perLine) const = 0;
  virtual void printAscii(Os os, const char* name) const = 0;
  virtual void scan(Is is) = 0;
  virtual void save(const char* file, const char* name) const;
  virtual void load(const char* file, const char* name);
  virtual const char* getInfo() const;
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
