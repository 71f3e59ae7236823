// MatBand_double: the square band matrix, the default storage. The band is a dense array with
// one row per matrix row and one column per stored diagonal, in one of three layouts: symmetric
// (diagonal and upper band), nonsymmetric (full band), nonsymmetric with room for the fill-in of
// LU with row pivoting.
#pragma once

#include "la/Mat.h"
#include "la/RelaxKernels.h"

// Holds two shapes at once: the inherited dense array, whose columns are stored diagonals, and the
// logical column count in ncols. For bandwidth b the array has b, 2b-1 or 3b-2 columns, with the
// main diagonal in column 1 of the symmetric layout and in column b of the other two. factorize
// picks plain or row-pivoted LU, which overwrites the band with its factors and records the kind
// of pivoting. forwBack reads that record to choose the matching triangular solve, and inverse and
// det also work from the factors. Anything that needs the original entries, such as a product or a
// relaxation sweep, must therefore run before the factorization or on a copy.
class MatBand_double : public Mat_double {
protected:
  // Kept apart from columns(), which counts stored diagonals: a 100x100 nonsymmetric matrix with
  // bw = 3 has ncols = 100 but columns() = 5.
  int ncols = 0; // logical column count
  int bw = 0;    // diagonals on each side of the main diagonal, the main diagonal included
  double spare = 0.0;

  void setLayout(int m, int b, bool symmetric, bool pivoting);
  bool redimBand(int n, int m, int b, bool symmetric, bool pivoting, const char* location);
  // The band rows as a kernel view (plain or transposed).
  qv::relax::BandRows rowsView(bool transposed) const;
  double& outside(int i, int j);
  // The three solves take x shifted so that x[1] is the first component, and overwrite the
  // right-hand side with the solution. They check neither sizes nor the factorization state, so
  // the callers must do that first.
  void solveSymmetric(double* x) const;
  void solveNonsymmetric(double* x) const;
  void solvePivoted(double* x, const int* piv) const;
  // Both eliminations return false on a zero pivot, where they stop at once, and also when a small
  // pivot was warned about, where they still run to the end.
  bool eliminateSymmetric();
  bool eliminateNonsymmetric();
  // With piv null the unpivoted solve for the current layout is used; otherwise piv[1] is the
  // first interchange.
  void bandInverse(Mat_double& B, Vec_double& scratch, const int* piv);

public:
  MatBand_double() = default;
  MatBand_double(int n, int b, bool symmetric = false, bool pivoting = false);
  MatBand_double(int n, int m, int b, bool symmetric, bool pivoting);
  explicit MatBand_double(const Matrix_prm_double& p);
  MatBand_double(const MatBand_double& B);
  ~MatBand_double() override;

  static int actual_bandwidth(int b, bool symmetric, bool pivoting);
  int getBandwidth() const { return bw; }
  int getStoredWidth() const { return columns(); }
  // bw counts the main diagonal, so bw = 3 means two subdiagonals; bw = 1 and the empty bw = 0
  // both give 0.
  int getLowerBandwidth() const { return bw > 1 ? bw - 1 : 0; }
  int getUpperBandwidth() const {
    // Symmetric storage holds no lower diagonals, but the upper ones stand for both sides, so the
    // two widths are equal.
    if (symm_storage)
      return getLowerBandwidth();
    // Counts the array columns right of the diagonal, the pivoting room included. With bw = 3, the
    // full band of 5 columns gives 2 and the pivoting layout of 7 columns gives 4.
    return columns() > bw ? columns() - bw : 0;
  }
  bool insideBand(int i, int j) const;
  // True (after a report at location) for a nonempty matrix without stored diagonals.
  bool noBand(const char* location) const;
  // Array position (r, c) of matrix entry (i, j); false (and r = c = 0) outside the band.
  bool denseIndex2bandIndex(int i, int j, int& r, int& c) const;

  // Matrix interface.
  void copy_matrix_attributes(const Matrix_double& A) override;
  void copy_matrix_attributes(const Mat_double& A) override;
  virtual void copy_matrix_attributes(const MatBand_double& A);
  void reset() override;
  // Must not fall back on columns(), which would report the stored width as the matrix width.
  int getNoColumns() const override { return ncols; }
  int getNoNonzeroes() const override;
  void size(int& r, int& c) const override {
    r = rows();
    c = ncols;
  }
  bool makeItSimilar(Handle_Matrix_double& h) const override;
  double storageBytes(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                      int ncols) const override;
  double storageBytesFor(const Matrix_prm_double& p) const override;
  // The caller receives a matrix allocated with new and has to delete it.
  Matrix_double* newEmpty() const override { return new MatBand_double; }
  void swapContents(Matrix_double& other) override;
  bool redim(const Matrix_prm_double& p) override;
  bool redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) override;
  bool redim(int n, int m, int b, bool symmetric, bool pivoting);
  bool redim(int n, int b, bool symmetric, bool pivoting) {
    return redim(n, n, b, symmetric, pivoting);
  }
  // Passes the present logical shape on to redim, so a rectangular matrix stays rectangular and
  // just the band parameters change.
  bool setBandwidth(int b, bool symmetric, bool pivoting) {
    return redim(rows(), ncols, b, symmetric, pivoting);
  }
  void getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const override;
  bool validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int n, int m) override;
  double& elm(int i, int j) override;
  void fill(const Matrix_double& B) override;
  // Declaring one fill in this class hides the base overloads of that name, so the scalar form is
  // redeclared here and forwarded to the dense code.
  void fill(double v) override { Mat_double::fill(v); }
  void assemble(const Mat_double& elmat, const VecSimple_int& rows, const VecSimple_int& cols,
                int flag) override;
  void add(Matrix_double& B, Matrix_double& C) override;
  void add(Matrix_double& B, char op, Matrix_double& C) override;
  void add(Matrix_double& B, double s, Matrix_double& C) override;
  void add(double s1, Matrix_double& B, double s2, Matrix_double& C) override;
  void add(MatBand_double& y, int p);
  void mult(double s) override { Mat_double::mult(s); }
  void prod(const Vector_double& x, Vector_double& y, TransposeMode t = NOT_TRANSPOSED,
            bool add = false) const override;
  void colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) override;
  void rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) override;
  bool factorize(const FactStrategy& s) override;
  bool canFactorize(FactType tp) const override; // LU only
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
  const char* getInfo() const override { return "MatBand_double"; }
  // Drops const from this, so a caller may write through the result only if the matrix itself was
  // not created const.
  MatBand_double* cast2MatBand_double() const override { return const_cast<MatBand_double*>(this); }

  // Dense slots.
  void prod(const Matrix_double& a, const Matrix_double& b, TransposeMode ta = NOT_TRANSPOSED,
            TransposeMode tb = NOT_TRANSPOSED) override;
  void transpose() override;
  void conjTranspose() override;
  bool factSVD(Vec_double& sigma, Mat_double& v, double eps) override;
  void forwBackSVD(const Vec_double& sigma, const Mat_double& v, const Vec_double& b,
                   Vec_double& x) override;
  bool factChol(bool zero_up) override;
  void forwBackChol(Vec_double& b, Vec_double& x) override;
  bool factLU() override;
  void forwBackLU(Vec_double& b, Vec_double& x) override;
  // The vector argument is ignored: row-pivoted elimination needs no workspace beyond the band and
  // the pivot list.
  bool factLU(VecSimple_int& pivot, Vec_double&) override { return factLU(pivot); }
  void forwBackLU(Vec_double& b, Vec_double& x, const VecSimple_int& pivot) override;
  void inverse(Mat_double& inv) override;
  void inverse(Mat_double& inv, Vec_double& scratch) override;
  void inverse(Mat_double& inv, VecSimple_int& pivot, Vec_double& scratch) override;
  double det() override;
  // Needs a square matrix in the layout with pivoting room. On return the list holds, for each
  // step i, the row that was exchanged with row i.
  virtual bool factLU(VecSimple_int& pivot);

  MatBand_double& operator=(const MatBand_double& B);
  MatBand_double& operator=(double v) {
    fill(v);
    return *this;
  }
};

Os& operator<<(Os& os, const MatBand_double& A);
Is& operator>>(Is& is, MatBand_double& A);
