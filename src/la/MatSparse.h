// MatSparse_double: general sparse matrix, one value per position of a shared compressed-row
// pattern (SparseDS). Products and arithmetic run over the contiguous value array.
#pragma once

#include <array>
#include <cstdlib>
#include <memory>

#include "la/Matrix.h"
#include "la/SparseDS.h"
#include "templates/VecSimple.h"

class MatSparse_double : public Matrix_double {
  Handle_SparseDS pat;
  VecSimple_double values;
  VecSimplest_int ordering;
  VecSimplest_int inv_ordering;
  mutable double spare = 0.0;
  double threshold = -1.0;
  int nsd = 2;
  // Sparse direct solver workspace: one untyped block read as ints (structure) and as doubles
  // (factors), lu_size doubles long; it keeps the ordering's symbolic factorization between
  // numeric factorizations on an unchanged pattern.
  struct FreeBlock {
    void operator()(double* p) const { std::free(p); }
  };
  std::unique_ptr<double, FreeBlock> lu_ws;
  int lu_size = 0;
  const SparseDS* lu_pattern = nullptr; // the pattern and size the symbolic factorization is for
  int lu_n = 0, lu_nnz = 0;
  bool lu_structured = false; // the workspace holds the symbolic factorization
  int amd_algorithm = 1;
  bool forwback_ok = true;
  // The arrays the multigrid routine works in, made by factAMG and kept for its solves.
  struct AmgWork;
  std::shared_ptr<AmgWork> amg_ws;
  // Makes amg_ws hold arrays of these lengths (kept when it does); false when the machine has
  // none (under qv::throw_on_failed_allocation it throws std::bad_alloc).
  bool keepAmgArrays(const std::array<long, 6>& lengths, bool fatal);

  void refuseSymmetric(bool symm, const char* location);
  void freeLU() {
    lu_ws.reset();
    lu_size = 0;
    lu_pattern = nullptr;
    lu_structured = false;
  }
  // A workspace of size doubles in place of the one held; false, with none held, when it cannot
  // be made (a size past an int's range is refused with a report).
  bool allocLU(double size);
  // The symbolic factorization in a workspace found by trying sizes (any pattern); false, with
  // the workspace given back, when it cannot be made.
  bool symbolicLU();
  // One call of the sparse direct solver on this matrix's arrays and workspace.
  void callSolver(int path, double* rhs, double* sol, int& excess, int& flag);
  // Checks shared by the relaxation kernels (first failing one reported); false when the kernel
  // cannot run on these vectors.
  bool relaxChecks(const char* location, int nin, int nout, int nb) const;
  void countWork(MatrixWork kind, int count) const;
  int factorizeWork() const;
  // Checks shared by the two-matrix additions; the operands as sparse matrices or null.
  bool addOperands(Matrix_double& a, Matrix_double& b, MatSparse_double*& pa,
                   MatSparse_double*& pb);

public:
  static const char* type_info;

  MatSparse_double();
  MatSparse_double(int n, int nnz, bool symm);
  MatSparse_double(int n, int m, int nnz, bool symm);
  MatSparse_double(const SparseDS& pattern, bool symm);
  MatSparse_double(int n, const VecSimple_int& offsets, bool symm);
  MatSparse_double(const Mat_double& a, double threshold);
  MatSparse_double(const MatSparse_double& b);
  explicit MatSparse_double(const Matrix_prm_double& prm);
  ~MatSparse_double() override;

  void copy_matrix_attributes(const Matrix_double& A) override;
  void reset() override;
  int getNoRows() const override { return pat.ok() ? pat->getNoRows() : 0; }
  int getNoColumns() const override { return pat.ok() ? pat->getNoColumns() : 0; }
  int getNoNonzeroes() const override { return pat.ok() ? pat->getNoNonzeroes() : 0; }
  void size(int& rows, int& columns) const override {
    rows = getNoRows();
    columns = getNoColumns();
  }
  double getStorage() const override;
  bool makeItSimilar(Handle_Matrix_double& h) const override;
  double storageBytes(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                      int ncols) const override;
  // The pattern of the parameters and a value per position (the pattern is laid out first).
  double storageBytesFor(const Matrix_prm_double& p) const override;
  Matrix_double* newEmpty() const override { return new MatSparse_double; }
  void swapContents(Matrix_double& other) override;
  bool redim(const Matrix_prm_double& prm) override;
  void optimizeDataStructure() override { compressPattern(threshold); }
  bool redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int m, int n) override;
  void getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const override;
  bool validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int m, int n) override;
  double& elm(int i, int j) override;
  void fill(const Matrix_double& b) override;
  void fill(double x) override;
  void assemble(const Mat_double& elmat, const VecSimple_int& rows, const VecSimple_int& cols,
                int) override;
  void add(Matrix_double& a, Matrix_double& b) override;
  void add(Matrix_double& a, char op, Matrix_double& b) override;
  void add(Matrix_double& a, double s, Matrix_double& b) override;
  void add(double s, Matrix_double& a, double t, Matrix_double& b) override;
  void mult(double x) override;
  void prod(const Vector_double& x, Vector_double& y, TransposeMode tp = NOT_TRANSPOSED,
            bool add = false) const override;
  void colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) override;
  void rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) override;
  bool factorize(const FactStrategy& s) override;
  bool canFactorize(FactType tp) const override; // RILU, LU and AMG
  bool factorsReplaceEntries(FactType tp) const override { return tp == RILU_FACT; }
  // The sparse direct LU's workspace for the parameters' pattern and ordering (its bound), with
  // the ordering's arrays; the multigrid routine's arrays.
  double factorBytesFor(const Matrix_prm_double& p, FactType tp, double limit) const override;
  void forwBack(Vector_double& b, Vector_double& x) override;
  void SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b, double omega,
               TransposeMode t) const override;
  void makeSweepWork(const char* operation) const override; // the scratch of SSOR1it
  void SSORsolve(Vector_double& x, const Vector_double& b, double omega,
                 TransposeMode t) const override;
  void SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b, double omega,
              TransposeMode t) const override;
  void SORsolve(Vector_double& x, const Vector_double& b, double omega,
                TransposeMode t) const override;
  void Jacobi1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                 TransposeMode t) const override;
  void Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode t) const override;
  // r = b - A x in one pass over the rows, with the numbers of prod() and a subtraction. False
  // (and nothing done) unless x, b and r are dense vectors of the matrix's sizes and r is not x.
  bool residual(const Vector_double& x, const Vector_double& b, Vector_double& r) const;
  void print(Os os, const char* name, int perLine) const override;
  void printAscii(Os os, const char* name) const override;
  void scan(Is is) override;
  void save(const char* file, const char* name) const override;
  const char* getInfo() const override { return type_info; }
  MatSparse_double* cast2MatSparse_double() const override {
    return const_cast<MatSparse_double*>(this);
  }
  virtual void printIndexed(Os os, const char* name) const;

  // Structure.
  bool redim(int n, int m, int nnz, bool symm);
  bool redim(int n, int nnz, bool symm) { return redim(n, n, nnz, symm); }
  bool redim(const SparseDS& p, bool symm);
  void compressPattern(double eps);
  SparseDS& pattern() { return pat.getRef(); }
  const SparseDS& pattern() const { return pat.getRef(); }
  bool ok() const { return pat.ok(); }

  // Element access.
  int idx(int i, int j) const { return pat.ok() ? pat->idx(i, j) : 0; }
  double& operator()(int k) { return values(k); }
  double operator()(int k) const { return values(k); }
  double& operator()(int i, int j);
  double operator()(int i, int j) const;
  double* startOfAlloc() const {
    return values.size() > 0 ? const_cast<double*>(values.getPtr0()) : nullptr;
  }
  double* endOfAlloc() const {
    return values.size() > 0 ? const_cast<double*>(values.getPtr0()) + values.size() - 1 : nullptr;
  }
  double& entry(double* p) const { return *p; }
  int size() const { return values.size(); }

  // Arithmetic on the values.
  MatSparse_double& operator=(const MatSparse_double& b);
  MatSparse_double& operator=(double x) {
    fill(x);
    return *this;
  }
  void add(double x);
  void add(MatSparse_double& b, int power);

  // Factorizations and their solves.
  bool factRILU(double omega, int fill);
  void forwBackRILU(Vec_double& b, Vec_double& x);
  // The sparse LU factors in the workspace (made at the first factorization of a pattern); with
  // structureOnly the workspace and structure only, the matrix left unfactorized.
  bool factLU(bool structureOnly = false);
  // x from the factors; false (reported) when there are none or they do not solve.
  bool forwBackLU(Vec_double& b, Vec_double& x);
  // Reports the sparse solver's flag and missing words; true when it reported an error.
  bool errorLU(int excess, int flag);
  bool factAMG();
  // The multigrid set-up and cycles; false (x unchanged) when the routine ends abnormally.
  bool forwBackAMG(Vec_double& b, Vec_double& x);
  // With the AMG factorization made: one multigrid solve of a zero right-hand side, so that the
  // arrays grow now to the lengths this matrix's solves need (a set-up makes them ahead of the
  // run's work); false, with the routine's report, when it ends abnormally.
  bool sizeAmgArrays();
  // The bytes of the arrays a multigrid solve first allocates for n rows, nnz entries and the
  // space dimension dim (it grows them only when the routine asks, and then stops where the
  // machine gives no more).
  static double amgBytesFor(long n, long nnz, int dim);
  // Whether the last forwBack delivered a solution (false after a failed multigrid run or a
  // failed sparse LU solve).
  bool lastForwBackOk() const { return forwback_ok; }
  // Moves each row's diagonal entry to the front of the row in the given compressed-row arrays
  // (row starts ia[0..n], columns ja and values a, one-based numbers), as the multigrid routine
  // wants them; the matrix's own pattern is not touched.
  static void ReorderRowsDiag(int n, const int* ia, int* ja, double* a);
  int getLUsize() const { return lu_size; }

  // Settings taken from the parameter object.
  double getThreshold() const { return threshold; }
  int getSpaceDim() const { return nsd; }
  void setSpaceDim(int d) { nsd = d; }
  int getAMDalgorithm() const { return amd_algorithm; }
  void setAMDalgorithm(int a) { amd_algorithm = a; }
  const VecSimplest_int& getOrdering() const { return ordering; }
};

Os& operator<<(Os& os, const MatSparse_double& a);
Is& operator>>(Is& is, MatSparse_double& a);
