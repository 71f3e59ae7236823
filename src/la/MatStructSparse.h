// MatStructSparsedouble: square matrix whose entries lie on a fixed set of diagonals (lattice
// stencils). Row i keeps one value per stored diagonal in an n x ndiags dense block; the diagonals
// are named by their offsets (column minus row), ascending.
#pragma once

#include "la/Mat.h"
#include "templates/VecSort.h"

#include <vector>

class MatStructSparsedouble : public Mat_double {
  int ncols_ = 0;
  VecSort_int offset_;
  mutable double spare_ = 0.0;

  // Copies and sorts the offsets; a diagonal wholly outside an n x n matrix is refused.
  void setOffsets(const VecSimple_int& offsets, int n, const char* location);
  bool structureChecks(int nrows, int ncols, int ndiags, const VecSimple_int& offsets) const;
  bool sameOffsets(const MatStructSparsedouble& b) const;
  void countWork(MatrixWork kind, int count) const;
  // Kernel checks (first failing one reported) and the main-diagonal position; 0 when the
  // kernel cannot run.
  int relaxChecks(const char* name, int nin, int nout, bool sameObject, bool chainFactorized) const;
  // Operands of one relaxation kernel (defined with the kernels).
  struct Relax;
  // The common start of the relaxation kernels: casts x, y (null for the solves) and b, runs the
  // checks (refuseSame: x being the input vector is reported) and fills r; false when the kernel
  // cannot run.
  bool relaxStart(Relax& r, const char* name, Vector_double& x, const Vector_double* y,
                  const Vector_double& b, bool refuseSame, bool chainFactorized) const;
  // One-based scratch vector of n entries for the transposed sweeps.
  double* relaxTemp(int n) const;
  // Scratch of the relaxation kernels, kept between calls: a copy of an input vector that is also
  // the output, and the intermediate vector of the transposed sweeps.
  mutable std::vector<double> relaxCopy_, relaxTemp_;

public:
  static const char* type_info;

  MatStructSparsedouble();
  MatStructSparsedouble(int n, int ndiags, const VecSimple_int& offsets);
  MatStructSparsedouble(int nrows, int ncols, int ndiags, const VecSimple_int& offsets);
  explicit MatStructSparsedouble(const Matrix_prm_double& prm);
  MatStructSparsedouble(const MatStructSparsedouble& b);
  ~MatStructSparsedouble() override;

  // Structure.
  bool redim(int nrows, int ncols, int ndiags, const VecSimple_int& offsets);
  bool redim(int n, int ndiags, const VecSimple_int& offsets) {
    return redim(n, n, ndiags, offsets);
  }
  bool redim(const Matrix_prm_double& prm) override;
  bool redim(const VecSimple_int& ivec, const VecSimple_int& jvec, int nrows, int ncols) override;
  bool redim(int n) { return Mat_double::redim(n, n); }
  bool redim(int nrows, int ncols) { return Mat_double::redim(nrows, ncols); }
  bool makeItSimilar(Handle_Matrix_double& h) const override;
  double storageBytes(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                      int ncols) const override;
  double storageBytesFor(const Matrix_prm_double& p) const override;
  Matrix_double* newEmpty() const override { return new MatStructSparsedouble; }
  void swapContents(Matrix_double& other) override;
  void reset() override;
  void copy_matrix_attributes(const Matrix_double& b) override;
  void copy_matrix_attributes(const Mat_double& b) override;
  virtual void copy_matrix_attributes(const MatStructSparsedouble& b);

  // Access.
  int getNoColumns() const override { return ncols_; }
  void size(int& nrows, int& ncols) const override {
    nrows = rows();
    ncols = ncols_;
  }
  int getNoDiags() const { return columns(); }
  int index2offset(int k) const { return offset_(k); }
  int offset2index(int o) const;
  bool insideDiags(int i, int j) const { return offset2index(j - i) != 0; }
  int getNoNonzeroes() const override;
  int mainDiagonal() const { return offset2index(0); }
  const VecSort_int& offsets() const { return offset_; }
  double& elm(int i, int j) override;
  void getIndexSet(VecSimple_int& ivec, VecSimple_int& jvec) const override;
  bool validIndexSet(const VecSimple_int& ivec, const VecSimple_int& jvec, int nrows,
                     int ncols) override;

  // Arithmetic and assembly.
  using Mat_double::fill;
  void fill(const Matrix_double& b) override;
  void fill(double v) override { Mat_double::fill(v); }
  MatStructSparsedouble& operator=(const MatStructSparsedouble& b);
  MatStructSparsedouble& operator=(double v) {
    fill(v);
    return *this;
  }
  void assemble(const Mat_double& elmat, const VecSimple_int& rows, const VecSimple_int& cols,
                int) override;
  void add(Matrix_double& a, Matrix_double& b) override;
  void add(Matrix_double& a, char op, Matrix_double& b) override;
  void add(Matrix_double& a, double s, Matrix_double& b) override;
  void add(double s, Matrix_double& a, double t, Matrix_double& b) override;
  void add(MatStructSparsedouble& b, int power);
  void add(Mat_double& b, int power) { Mat_double::add(b, power); }
  void add(double v) { Mat_double::add(v); }
  void prod(const Vector_double& x, Vector_double& y, TransposeMode tp = NOT_TRANSPOSED,
            bool add = false) const override;
  void colManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) override;
  void rowManip(LinEqConstraint& c, Vec_double& b, VecSimple_int& done) override;

  // Factorization and solves.
  bool factorize(const FactStrategy& s) override;
  bool canFactorize(FactType tp) const override; // LU, Cholesky and RILU
  void forwBack(Vector_double& b, Vector_double& x) override;
  bool factRILU(double omega, int fill);
  void forwBackRILU(Vec_double& b, Vec_double& x);

  // Relaxation kernels.
  void SSOR1it(Vector_double& x, const Vector_double& y, const Vector_double& b, double omega,
               TransposeMode t) const override;
  void SSORsolve(Vector_double& x, const Vector_double& b, double omega,
                 TransposeMode t) const override;
  void SOR1it(Vector_double& x, const Vector_double& y, const Vector_double& b, double omega,
              TransposeMode t) const override;
  void SORsolve(Vector_double& x, const Vector_double& b, double omega,
                TransposeMode t) const override;
  void Jacobi1it(Vector_double& x, const Vector_double& y, const Vector_double& b,
                 TransposeMode t) const override;
  void Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode t) const override;

  // Output and input.
  void print(Os os, const char* name, int nperline) const override;
  void printAscii(Os os, const char* name) const override;
  void scan(Is is) override;
  void save(const char* file, const char* name) const override;
  void load(const char* file, const char* name) override;
  const char* getInfo() const override { return type_info; }
  MatStructSparsedouble* cast2MatStructSparsedouble() const override {
    return const_cast<MatStructSparsedouble*>(this);
  }

  // Operations of the dense matrix this format does not offer.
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
  bool factLU(VecSimple_int& pivot, Vec_double& scale) override;
  virtual bool factLU(VecSimple_int& pivot);
  void forwBackLU(Vec_double& b, Vec_double& x, const VecSimple_int& pivot) override;
  void inverse(Mat_double& inv) override;
  void inverse(Mat_double& inv, Vec_double& scale) override;
  void inverse(Mat_double& inv, VecSimple_int& pivot, Vec_double& scale) override;
  double det() override;
};

Os& operator<<(Os& os, const MatStructSparsedouble& a);
Is& operator>>(Is& is, MatStructSparsedouble& a);
