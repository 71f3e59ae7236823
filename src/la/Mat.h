// Mat_double: the dense real m x n matrix, one contiguous row-ordered block (MatSimple_double)
// joined with the matrix interface Matrix_double.
#pragma once

#include "la/Matrix.h"
#include "la/Vec.h"
#include "templates/MatSimple.h"

// Two bases share the work: MatSimple_double holds the entries and Matrix_double supplies the
// interface and the state flags. In this class rows() and columns() of the array are also the
// matrix size, but a format built on it may store an array of another shape, so code meant for
// derived formats should ask getNoRows and getNoColumns instead.
class Mat_double : public MatSimple_double, public Matrix_double {
protected:
  // Null when there are no row interchanges to remember. Copies get a vector of their own, and
  // swapDense exchanges the pointers.
  VecSimple_int* pivots = nullptr; // row interchanges of a pivoted LU made by factorize (owned)
  // Is 0 after construction, reset and redim; copying and swapping carry it along with the matrix.
  int perm_sign = 0;

  // Setting the pointer to null makes repeated calls harmless, which redim relies on: it drops the
  // pivots itself and again through reset.
  void dropPivots() {
    delete pivots;
    pivots = nullptr;
  }
  void resetDense();
  // In-place LU solve with the factors held (piv: one-based row interchanges, or null).
  void luSolveInPlace(double* x, const int* piv) const;
  bool luSolveFits(const Vec_double& b, bool pivoted) const;
  void luInverse(Mat_double& inv, Vec_double& scratch, const int* piv);
  // Exchanges the dense block, the pivots and the matrix state with other (the formats built
  // on the dense block add their own layout).
  void swapDense(Mat_double& other) noexcept;

public:
  Mat_double() { resetDense(); }
  explicit Mat_double(int n) : MatSimple_double(n, n) { resetDense(); }
  Mat_double(int m, int n) : MatSimple_double(m, n) { resetDense(); }
  explicit Mat_double(const Matrix_prm_double& p);
  Mat_double(const Mat_double& a);
  ~Mat_double() override;

  // Matrix interface.
  void copy_matrix_attributes(const Matrix_double& a) override;
  void reset() override;
  int getNoRows() const override { return rows(); }
  int getNoColumns() const override { return columns(); }
  // Counts every position, including those whose value happens to be zero.
  int getNoNonzeroes() const override { return rows() * columns(); }
  void size(int& m, int& n) const override {
    m = rows();
    n = columns();
  }
  // In units of 1048576 bytes, for the entries alone: a 1024 x 1024 matrix gives 8.0. The
  // conversion to double comes before the products, so large sizes do not overflow int.
  double getStorage() const override { return double(rows()) * columns() * 8.0 / 1048576.0; }
  bool makeItSimilar(Handle_Matrix_double& h) const override;
  double storageBytes(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                      int ncols) const override;
  double storageBytesFor(const Matrix_prm_double& p) const override;
  // The object is made with new and handed over as a bare pointer, so the caller becomes
  // responsible for deleting it.
  Matrix_double* newEmpty() const override { return new Mat_double; }
  void swapContents(Matrix_double& other) override;
  bool redim(const Matrix_prm_double& p) override;
  bool redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int m, int n) override;
  bool redim(int m, int n);
  bool redim(int n) { return redim(n, n); }
  void getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const override;
  bool validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int m, int n) override;
  // Indices are one-based, and the returned reference goes stale once the matrix is resized or
  // swapped.
  double& elm(int i, int j) override { return (*this)(i, j); }
  void fill(const Matrix_double& a) override;
  void fill(double v) override;
  void assemble(const Mat_double& e, const VecSimple_int& rows, const VecSimple_int& cols,
                int) override;
  void add(Matrix_double& B, Matrix_double& C) override;
  void add(Matrix_double& B, char op, Matrix_double& C) override;
  void add(Matrix_double& B, double s, Matrix_double& C) override;
  void add(double a, Matrix_double& B, double b, Matrix_double& C) override;
  // Adds the p-th power of each entry of b to the entry at the same position; p = 1 is plain
  // addition.
  void add(Mat_double& b, int p);
  void add(double v);
  void mult(double s) override;
  void apply(double (*f)(double));
  void prod(const Vector_double& x, Vector_double& y, TransposeMode t = NOT_TRANSPOSED,
            bool add = false) const override;
  void colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) override;
  void rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) override;
  bool factorize(const FactStrategy& s) override;
  bool canFactorize(FactType tp) const override; // LU and Cholesky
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
  const char* getInfo() const override { return "Mat_double"; }
  // Drops the const, so a caller that started from a const matrix must take care not to write
  // through the result.
  Mat_double* cast2Mat_double() const override { return const_cast<Mat_double*>(this); }

  // Own slots.
  virtual void copy_matrix_attributes(const Mat_double& a);
  // The result must be a different object from both factors; it is reset and, if needed, resized
  // to fit the product.
  virtual void prod(const Matrix_double& a, const Matrix_double& b,
                    TransposeMode ta = NOT_TRANSPOSED, TransposeMode tb = NOT_TRANSPOSED);
  virtual void transpose();
  virtual void conjTranspose();
  virtual bool factSVD(Vec_double& sigma, Mat_double& v, double eps);
  virtual void forwBackSVD(const Vec_double& sigma, const Mat_double& v, const Vec_double& b,
                           Vec_double& x);
  virtual bool factChol(bool zero_up);
  virtual void forwBackChol(Vec_double& b, Vec_double& x);
  virtual bool factLU();
  virtual void forwBackLU(Vec_double& b, Vec_double& x);
  virtual bool factLU(VecSimple_int& pivot, Vec_double& scale);
  virtual void forwBackLU(Vec_double& b, Vec_double& x, const VecSimple_int& pivot);
  virtual void inverse(Mat_double& inv);
  virtual void inverse(Mat_double& inv, Vec_double& scale);
  virtual void inverse(Mat_double& inv, VecSimple_int& pivot, Vec_double& scale);
  virtual double det();
  // The former name of factLU().
  bool LU();
  void inverse2D(Mat_double& inv);
  void inverse3D(Mat_double& inv);
  double det2D();
  double det3D();

  Mat_double& operator=(const Mat_double& a);
  // Sets all entries to v and keeps the size. The pivots and perm_sign are not touched, so a
  // factorized matrix should be reset before it is reused this way.
  Mat_double& operator=(double v) {
    fill(v);
    return *this;
  }

  // The vector stays owned by the matrix: the pointer is null without pivots and dangles after the
  // next reset, redim or assignment.
  const VecSimple_int* getPivots() const { return pivots; }
  int getPermutationSign() const { return perm_sign; }
  // Points at the first entry of the block, counted from zero: entry (i,j) lies at offset
  // (i-1)*columns() + j-1. Null for an empty matrix. The pointer is writable even when taken from
  // a const matrix.
  double* startOfAlloc() const {
    return rows() * columns() > 0 ? const_cast<double*>(getData()) : nullptr;
  }
  // Points at the last entry itself, not one past it: for a 2 x 3 matrix it is startOfAlloc() + 5.
  // A loop up to it must therefore include the end.
  double* endOfAlloc() const {
    return rows() * columns() > 0 ? const_cast<double*>(getData()) + rows() * columns() - 1
                                  : nullptr;
  }
  double& entry(double* p) const { return *p; }
};

Os& operator<<(Os& os, const Mat_double& a);
Is& operator>>(Is& is, Mat_double& a);
