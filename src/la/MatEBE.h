// MatEBEdouble: a finite-element matrix kept element by element: every element's dense block with
// the global rows and columns of its local rows and columns. Products, Jacobi iterations and
// Jacobi preconditioning run on the blocks; operations that need an assembled matrix are refused.
#pragma once
#include "la/ArrayGen.h"
#include "la/Matrix.h"
#include "templates/ArrayGenSimple.h"

// Entries are addressed in two ways: (e, i, j) reaches one element's own block in values, while
// rows and columns give the size of the global matrix the blocks belong to. The two maps tie these
// together, so a global entry can be spread over several blocks, its value being the sum of the
// parts. A default-constructed matrix has zero sizes and needs a redim before it can take blocks.
// The scalar fill and mult change the block values alone; maps and sizes stay as they were.
class MatEBEdouble : public Matrix_double {
public:
  MatEBEdouble() = default;
  MatEBEdouble(int nrows, int ncols, int nelm, int maxeqs, int maxdof, bool sametype);
  // Being explicit, it keeps a parameter object from turning silently into a matrix where a matrix
  // argument is expected.
  explicit MatEBEdouble(const Matrix_prm_double& p);
  MatEBEdouble(const MatEBEdouble& B);
  // The defaulted destructor is enough because the arrays are held by value and there is no raw
  // pointer to free.
  ~MatEBEdouble() override = default;

  bool redim(int nrows, int ncols, int nelm, int maxeqs, int maxdof, bool sametype);
  bool redim(const Matrix_prm_double& p) override;
  double storageBytesFor(const Matrix_prm_double& p) const override;
  bool redim(const VecSimple_int& rows, const VecSimple_int& cols, int nrows, int ncols) override;
  bool makeItSimilar(Handle_Matrix_double& h) const override;
  void reset() override;
  void copy_matrix_attributes(const Matrix_double& B) override;
  void copy_simple_parameters(const MatEBEdouble& B);

  int getNoRows() const override { return rows; }
  int getNoColumns() const override { return columns; }
  // Counts stored block entries, not global positions: a zero inside a block counts, and a
  // position shared by four elements counts four times.
  int getNoNonzeroes() const override { return size(); }
  // Gives the global dimensions, unlike the overload without arguments below, which gives the
  // number of stored block values.
  void size(int& nrows, int& ncols) const override {
    nrows = rows;
    ncols = columns;
  }
  int size() const { return values.size(); }
  // In units of 2^20 bytes, for the block values without the two maps: 64000 values give 512000 /
  // 1048576, about 0.49.
  double getStorage() const override { return 8.0 * size() / 1048576.0; }
  virtual int getMaxNoElmEqs() const { return maxEqs; }
  virtual int getMaxNoElmDof() const { return maxDof; }

  // Here i and j are local to element e, whereas elm(i, j) takes two indices and no element. With
  // the element index running fastest, stepping i by one moves nelm values ahead in memory.
  double& operator()(int e, int i, int j) { return values(e, i, j); }
  double operator()(int e, int i, int j) const { return values(e, i, j); }
  double& elm(int i, int j) override;
  void getIndexSet(VecSimple_int& rows, VecSimple_int& cols) const override;
  bool validIndexSet(const VecSimple_int& rows, const VecSimple_int& cols, int nrows,
                     int ncols) override;
  void assemble(const Mat_double& elmat, const VecSimple_int& rows, const VecSimple_int& cols,
                int e) override;
  void fill(double v) override { values.fill(v); }
  void fill(const Matrix_double& B) override;
  MatEBEdouble& operator=(const MatEBEdouble& B);
  // Goes through fill, so A = 0.0 clears the blocks for a new assembly and keeps the maps and
  // sizes.
  MatEBEdouble& operator=(double v) {
    fill(v);
    return *this;
  }
  void mult(double s) override { values.mult(s); }
  void add(Matrix_double& A, Matrix_double& B) override;
  void add(Matrix_double& A, char op, Matrix_double& B) override;
  void add(Matrix_double& A, double s, Matrix_double& B) override;
  void add(double a, Matrix_double& A, double b, Matrix_double& B) override;

  // Default arguments of a virtual function come from the static type of the call, so these have
  // to agree with the defaults in the other declarations of prod.
  void prod(const Vector_double& x, Vector_double& y, TransposeMode t = NOT_TRANSPOSED,
            bool add = false) const override;
  void Jacobi1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b,
                 TransposeMode t) const override;
  void Jacobisolve(Vector_double& x, const Vector_double& b, TransposeMode t) const override;

  bool factorize(const FactStrategy& s) override;
  bool canFactorize(FactType tp) const override;
  bool holdsElement(int e, int rows, int cols) const override;
  bool canSweep(const char* operation) const override; // the Jacobi sweeps only
  void forwBack(Vector_double& b, Vector_double& x) override;
  void SSOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b, double omega,
               TransposeMode t) const override;
  void SSORsolve(Vector_double& x, const Vector_double& b, double omega,
                 TransposeMode t) const override;
  void SOR1it(Vector_double& xnew, const Vector_double& xold, const Vector_double& b, double omega,
              TransposeMode t) const override;
  void SORsolve(Vector_double& x, const Vector_double& b, double omega,
                TransposeMode t) const override;
  bool factChol(bool);
  void forwBackChol(Vec_double&, Vec_double&);
  bool factLU();
  void forwBackLU(Vec_double&, Vec_double&);
  bool factRILU(double, int);
  void forwBackRILU(Vec_double&, Vec_double&);
  virtual bool inverse(Mat_double& inv);
  bool inverse(MatEBEdouble& inv);
  double det();
  double* startOfAlloc();
  double* endOfAlloc();
  double entry(double*);

  void print(Os os, const char* name, int perLine) const override;
  void printAscii(Os os, const char* name) const override;
  void scan(Is is) override;
  const char* getInfo() const override { return "MatEBEdouble"; }
  // The const_cast hands out a writable pointer even from a const matrix, so callers holding a
  // const reference must keep from changing it.
  MatEBEdouble* cast2MatEBEdouble() const override { return const_cast<MatEBEdouble*>(this); }

private:
  // The checks of the Jacobi operations; only the first failing one is reported. False when
  // going on would leave the vectors.
  bool jacobiChecks(const Vec_double& x, const Vec_double& y, const Vector_double& xv,
                    const Vector_double& yv, const char* where) const;
  // The assembled diagonal; a row outside [1, n] is not added.
  void diagonal(Vec_double& d) const;
  void refused(const char* where) const;
  const MatEBEdouble* same(const Matrix_double& A) const;

  double spare = -99999;
  ArrayGen_double values;    // (element, local row, local column), element fastest
  ArrayGenSimple_int rowMap; // (element, local row)
  ArrayGenSimple_int colMap; // (element, local column)
  // Global dimensions, as returned by getNoRows and getNoColumns; the block dimensions are maxEqs
  // and maxDof.
  int rows = 0;
  int columns = 0;
  int nelm = 0;
  int maxEqs = 0;
  int maxDof = 0;
  bool sameType = true;
};

using Handle_MatEBEdouble = Handle<MatEBEdouble>;
Os& operator<<(Os& os, const MatEBEdouble& A);
Is& operator>>(Is& is, MatEBEdouble& A);
