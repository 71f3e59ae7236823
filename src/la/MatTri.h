// MatTri_double: the square tridiagonal matrix, its three diagonals held as three vectors, with
// the Thomas algorithm (LU without pivoting), Cholesky, and Jacobi/SOR/SSOR kernels.
#pragma once

#include "la/Matrix.h"
#include "la/Vec.h"

// Presents a square tridiagonal matrix through the general Matrix_double interface while storing
// just its three diagonals. The order n is the length of a_, from which rows, columns, nonzero
// count and storage size are derived, so b_ and c_ have to stay one entry shorter than a_.
// Factorization works in place, which means that the diagonals hold factors afterwards and that a
// solve must follow its matching factorization. The general factorize and forwBack sit beside
// typed LU, Cholesky and RILU pairs that take Vec_double arguments. The accessors at the end hand
// out the diagonals themselves, not copies.
class MatTri_double : public Matrix_double {
protected:
  Vec_double a_; // main diagonal a(i) = A(i,i), length n
  Vec_double b_; // super diagonal b(i) = A(i,i+1), length n-1
  Vec_double c_; // sub diagonal c(i) = A(i+1,i), length n-1
  double spare = 0.0;

  void clearFlags() {
    symm_storage = false;
    pivot_allowed = false;
  }
  bool eliminate();                                   // LU in place, no state change
  void luSolve(const Vec_double& rhs, Vec_double& x); // with the LU factors, no checks
  bool luSolveFits(const char* location, const Vec_double& rhs) const;
  double& outside(const char* location, int i, int j);

public:
  MatTri_double() { reset(); }
  explicit MatTri_double(int n) { redim(n); }
  MatTri_double(int n, int m) { redim(n, m); }
  explicit MatTri_double(const Matrix_prm_double& p);
  MatTri_double(const MatTri_double& B);
  ~MatTri_double() override;

  void copy_matrix_attributes(const Matrix_double& A) override;
  void reset() override;
  int getNoRows() const override { return a_.size(); }
  int getNoColumns() const override { return a_.size(); }
  // The main diagonal gives n entries and each neighbour n-1, so n = 4 gives 3*4-2 = 10. The test
  // for an empty matrix keeps the formula from returning -2.
  int getNoNonzeroes() const override { return a_.size() > 0 ? 3 * a_.size() - 2 : 0; }
  void size(int& r, int& c) const override { r = c = a_.size(); }
  int size() const { return a_.size(); }
  // The 3n-2 stored doubles take 8 bytes each, hence 24n-16 bytes, divided by 1048576 to give
  // megabytes. For n = 4 that is 80 bytes before the division. Index vectors are not counted
  // because the diagonals need none.
  double getStorage() const override {
    return a_.size() > 0 ? (24.0 * a_.size() - 16.0) / 1048576.0 : 0.0;
  }
  bool makeItSimilar(Handle_Matrix_double& h) const override;
  double storageBytes(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                      int ncols) const override;
  double storageBytesFor(const Matrix_prm_double& p) const override;
  // The new object is empty and this matrix keeps no pointer to it, so the receiver has to take
  // over its lifetime.
  Matrix_double* newEmpty() const override { return new MatTri_double; }
  void swapContents(Matrix_double& other) override;
  bool redim(const Matrix_prm_double& p) override;
  bool redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) override;
  bool redim(int n);
  bool redim(int n, int m);
  void getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const override;
  bool validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) override;
  double& elm(int i, int j) override;
  // The second argument is an offset and not a column: A(3,4) is reached with (3,1), and A(3,2)
  // with (3,-1).
  double& operator()(int i, int k); // row i, diagonal offset k in {-1, 0, 1}
  void fill(const Matrix_double& B) override;
  void fill(double v) override;
  bool canAssemble(int elementRows) const override; // two-node elements only
  void assemble(const Mat_double& elmat, const VecSimple_int& rows, const VecSimple_int& cols,
                int flag) override;
  void add(Matrix_double& B, Matrix_double& C) override;
  void add(Matrix_double& B, char op, Matrix_double& C) override;
  void add(Matrix_double& B, double s, Matrix_double& C) override;
  void add(double s1, Matrix_double& B, double s2, Matrix_double& C) override;
  void mult(double s) override;
  void prod(const Vector_double& x, Vector_double& y, TransposeMode t = NOT_TRANSPOSED,
            bool add = false) const override;
  bool factorize(const FactStrategy& s) override;
  bool canFactorize(FactType tp) const override; // LU, Cholesky and RILU
  void forwBack(Vector_double& b, Vector_double& x) override;
  void SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b, double omega,
               TransposeMode t) const override;
  void SSORsolve(Vector_double& x, const Vector_double& b, double omega,
                 TransposeMode t) const override;
  void SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b, double omega,
              TransposeMode t) const override;
  void SORsolve(Vector_double& x, const Vector_double& b, double omega,
                TransposeMode t) const override;
  bool canAssembleRows(const VecSimple_int& rows, int nrows) const override;
  void Jacobi1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                 TransposeMode t) const override;
  void Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode t) const override;
  void print(Os os, const char* name, int perLine) const override;
  void printAscii(Os os, const char* name) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return "MatTri_double"; }
  // The const_cast gives a writable pointer even from a const matrix, so a caller holding a const
  // reference must take care not to change the entries through it.
  MatTri_double* cast2MatTri_double() const override { return const_cast<MatTri_double*>(this); }

  virtual bool factChol(bool zeroUpper);
  virtual void forwBackChol(Vec_double& rhs, Vec_double& x);
  virtual bool factLU();
  virtual void forwBackLU(Vec_double& rhs, Vec_double& x);
  virtual bool factRILU(double omega, int level);
  virtual void forwBackRILU(Vec_double& rhs, Vec_double& x);
  virtual void inverse(Mat_double& B);
  virtual void inverse(Mat_double& B, Vec_double& scratch);
  virtual double det();

  // All three accessors count from the start of their own diagonal. For c that is the column, not
  // the row: the entry left of the diagonal in row i is c(i-1), so A(3,2) is c(2).
  double& a(int i) { return a_(i); }
  double& b(int i) { return b_(i); }
  double& c(int i) { return c_(i); }
  double a(int i) const { return a_(i); }
  double b(int i) const { return b_(i); }
  double c(int i) const { return c_(i); }
  // These pointers and the references below lead straight to the members and last no longer than
  // the matrix. Resizing one vector through them breaks the n, n-1, n-1 lengths, and resizing a_
  // also changes the reported order.
  Vec_double* getaPtr() { return &a_; }
  Vec_double* getbPtr() { return &b_; }
  Vec_double* getcPtr() { return &c_; }
  Vec_double& getaRef() { return a_; }
  Vec_double& getbRef() { return b_; }
  Vec_double& getcRef() { return c_; }

  MatTri_double& operator=(const MatTri_double& B);
  // A scalar goes to fill and leaves the choice of size to redim, so A = 4 passes 4.0 as a value
  // and does not ask for a 4x4 matrix.
  MatTri_double& operator=(double v) {
    fill(v);
    return *this;
  }
};

Os& operator<<(Os& os, const MatTri_double& A);
Is& operator>>(Is& is, MatTri_double& A);
