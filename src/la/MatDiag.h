// MatDiag_double: the square diagonal matrix. Only the main diagonal is stored; factorizations
// are trivial (Cholesky takes square roots in place) and element assembly lumps rows onto the
// diagonal.
#pragma once

#include "la/Matrix.h"
#include "la/Vec.h"

// The order is d.size(), the one size on record, and indices start at 1. What d means depends on
// the factorization state in the base: the entries themselves, or their square roots after
// factChol. Code that reads d as matrix entries must therefore ask cholFactors first.
class MatDiag_double : public Matrix_double {
protected:
  VecSimple_double d;
  double spare = 0.0; // handed out for positions off the diagonal

  // Runs after each base reset or attribute copy, which could leave other values. Pivoting stays
  // off because exchanging rows would move entries off the diagonal, where there is no storage.
  void clearFlags() {
    symm_storage = false;
    pivot_allowed = false;
  }
  // Both tests are needed: fact_tp alone does not say that a factorization was carried out.
  bool cholFactors() const { return is_factorized && fact_tp == CHOL_FACT; }
  static void squareCheck(int n, int m);

public:
  MatDiag_double() { reset(); }
  explicit MatDiag_double(int n) : d(n) { reset(); }
  MatDiag_double(int n, int m);
  explicit MatDiag_double(const Matrix_prm_double& p);
  MatDiag_double(const MatDiag_double& B);
  ~MatDiag_double() override;

  void copy_matrix_attributes(const Matrix_double& A) override;
  void reset() override;
  int getNoRows() const override { return d.size(); }
  int getNoColumns() const override { return d.size(); }
  int getNoNonzeroes() const override { return d.size(); }
  void size(int& r, int& c) const override { r = c = d.size(); }
  int size() const { return d.size(); }
  // In units of 2^20 bytes: 131072 entries of 8 bytes give 1.0.
  double getStorage() const override { return 8.0 * d.size() / 1048576.0; }
  bool makeItSimilar(Handle_Matrix_double& h) const override;
  double storageBytes(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                      int ncols) const override;
  double storageBytesFor(const Matrix_prm_double& p) const override;
  Matrix_double* newEmpty() const override { return new MatDiag_double; }
  void swapContents(Matrix_double& other) override;
  bool redim(const Matrix_prm_double& p) override;
  bool redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) override;
  // Resizes d alone; the attributes stay, so a caller reusing a matrix resets it first, as inverse
  // does.
  bool redim(int n) { return d.redim(n); }
  bool redim(int n, int m);
  void getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const override;
  bool validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) override;
  // Takes the route of operator()(i, j), so an off-diagonal position yields spare with a warning
  // and writes to it are lost.
  double& elm(int i, int j) override { return (*this)(i, j); }
  double& operator()(int i) { return d(i); }
  double operator()(int i) const { return d(i); }
  double& operator()(int i, int j);
  void fill(const Matrix_double& B) override;
  void fill(double v) override { d.fill(v); }
  void assemble(const Mat_double& elmat, const VecSimple_int& rows, const VecSimple_int& cols,
                int flag) override;
  void add(Matrix_double& B, Matrix_double& C) override;
  void add(Matrix_double& B, char op, Matrix_double& C) override;
  void add(Matrix_double& B, double s, Matrix_double& C) override;
  void add(double s1, Matrix_double& B, double s2, Matrix_double& C) override;
  // Here p is an exponent applied to the entries of y, unlike the scale factors of the other
  // forms.
  void add(MatDiag_double& y, int p);
  void add(double v);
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
  void Jacobi1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                 TransposeMode t) const override;
  void Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode t) const override;
  void print(Os os, const char* name, int perLine) const override;
  void printAscii(Os os, const char* name) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return "MatDiag_double"; }
  // The cast macros rely on this override to recognise the type. It drops const, so code that got
  // the pointer from a const matrix must treat it as read-only.
  MatDiag_double* cast2MatDiag_double() const override { return const_cast<MatDiag_double*>(this); }
  virtual void inverse(Mat_double& B);

  void inverse(MatDiag_double& B);
  double det();
  bool factLU();
  bool factRILU(double omega, int level);
  bool factChol(bool zeroUpper);
  void forwBackLU(Vec_double& b, Vec_double& x);
  // factRILU leaves the same entries as factLU, so one solve serves both.
  void forwBackRILU(Vec_double& b, Vec_double& x) { forwBackLU(b, x); }
  void forwBackChol(Vec_double& b, Vec_double& x);

  MatDiag_double& operator=(const MatDiag_double& B);
  // Sets the diagonal only: A = 2.0 gives twice the identity.
  MatDiag_double& operator=(double v) {
    fill(v);
    return *this;
  }
  // d(1) exists only in a non-empty matrix, so an empty one yields null.
  double* startOfAlloc() const { return d.size() > 0 ? const_cast<double*>(&d(1)) : nullptr; }
  // Points at the last entry, not one past it, so a loop from startOfAlloc has to include this
  // address.
  double* endOfAlloc() const { return d.size() > 0 ? const_cast<double*>(&d(d.size())) : nullptr; }
  double& entry(double* p) const { return *p; }

private:
  // x = D^{-1} b after the usual argument checks; the three solves of a diagonal matrix.
  void divideByDiagonal(const char* location, MatrixWork kind, Vector_double& x,
                        const Vector_double& b) const;
};

Os& operator<<(Os& os, const MatDiag_double& A);
Is& operator>>(Is& is, MatDiag_double& A);
