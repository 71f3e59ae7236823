// LinEqMatrix: the block matrix of linear systems; an m by n table of shared Matrix_double blocks,
// each entering as itself or as its transpose. LinEqMatrix_prm: the block layout (one
// Matrix_prm_double per block) from which a LinEqMatrix is built.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "datastruct/LinEqVector.h"
#include "la/Matrix.h"
#include "la/Matrix_prm.h"
#include "templates/MatSimplest.h"

extern template class MatSimplest<Handle_Matrix_prm_double>;
using MatSimplest_Handle_Matrix_prm_double = MatSimplest<Handle_Matrix_prm_double>;

class LinEqMatrix_prm : public HandleId {
  MatSimplest_Handle_Matrix_prm_double blocks;

public:
  LinEqMatrix_prm() = default;
  LinEqMatrix_prm(int m, int n, bool make);
  LinEqMatrix_prm(const LinEqMatrix_prm&) = delete;
  ~LinEqMatrix_prm() override;

  // m by n entries (replaced when the size changes); make gives every empty entry a new
  // parameter object. True when the size changed.
  bool redim(int m, int n, bool make);
  // Shares p's parameter objects entry by entry.
  LinEqMatrix_prm& operator=(const LinEqMatrix_prm& p);
  void size(int& m, int& n) const { blocks.size(m, n); }
  Matrix_prm_double& mat(int i, int j) { return blocks(i, j).getRef(); }
  const Matrix_prm_double& mat(int i, int j) const { return blocks(i, j).getRef(); }
  void attach(const Matrix_prm_double& p, int i, int j) { blocks(i, j).rebind(p); }
  bool ok() const;
};
using Handle_LinEqMatrix_prm = Handle<LinEqMatrix_prm>;

// The mode in which a block stored with mode `stored` enters an operation asked for mode `asked`.
TransposeMode effectiveMode(TransposeMode stored, TransposeMode asked);

class LinEqMatrix : public HandleId {
  MatSimplest_HandleT_Matrixdouble blocks;
  bool single_mat = false;
  bool is_factorized = false;

  static long long dense_calls, dense_calls_c, sparse_calls, ss_calls, ss_calls_c, band_calls,
      band_calls_c;
  Matrix_double& checkedBlock(int i, int j) const;
  TransposeMode mode(int i, int j) const { return TransposeMode(blocks(i, j).mark); }
  // One-block sweeps: reported for a block matrix (false), else true.
  bool sweepable(const char* location) const;

public:
  LinEqMatrix() = default;
  LinEqMatrix(int m, int n) { redim(m, n); }
  explicit LinEqMatrix(Matrix_double& A);
  LinEqMatrix(const LinEqMatrix& M);
  ~LinEqMatrix() override;

  void redim(int m, int n);
  bool redim(const LinEqMatrix& M);
  bool redim(const LinEqMatrix_prm& p);
  void attach(const Matrix_double& A, int i, int j, TransposeMode t = NOT_TRANSPOSED);

  Matrix_double& mat(int i, int j) { return blocks(i, j).getRef(); }
  const Matrix_double& mat(int i, int j) const { return blocks(i, j).getRef(); }
  TransposeMode transposeMode(int i, int j) const { return mode(i, j); }
  void size(int& m, int& n) const { blocks.size(m, n); }
  Mat_double& getMatDense(int i, int j);
  const Mat_double& getMatDense(int i, int j) const;
  MatSparse_double& getMatSparse(int i, int j);
  MatStructSparsedouble& getMatStructSparse(int i, int j);
  const MatStructSparsedouble& getMatStructSparse(int i, int j) const;
  MatBand_double& getMatBand(int i, int j);
  const MatBand_double& getMatBand(int i, int j) const;
  int getNoRows() const;
  int getNoColumns() const;
  void optimizeDataStructure();
  bool single() const;
  bool ok() const;
  bool factorized() const { return is_factorized; }
  void trace() const {}
  // Sets the block-access call counters back to 0 (for tests).
  static void resetCastCounters();

  LinEqMatrix& operator=(const LinEqMatrix& M);
  LinEqMatrix& operator=(double a);
  // y = op(A) x, or y += op(A) x when add is true. x and y must be different vectors; the
  // same vector is reported and multiplied through a copy.
  void prod(const LinEqVector& x, LinEqVector& y, TransposeMode t = NOT_TRANSPOSED,
            bool add = false) const;
  // r = b - A x (r may be b, not x): one pass for a one-block sparse matrix, else the product
  // and a subtraction.
  void residual(const LinEqVector& x, const LinEqVector& b, LinEqVector& r) const;
  bool blockCompatible(const LinEqVector& x, const LinEqVector& b,
                       TransposeMode t = NOT_TRANSPOSED) const;
  // Factorizes the one-block matrix; false (and not marked factorized) when the block's
  // factorization fails or the matrix has several blocks.
  bool factorize(const FactStrategy& f);
  // x from the factors and the right-hand side b; x stays as it was after an error.
  void forwBack(LinEqVector& b, LinEqVector& x);
  void resetFact();
  void Jacobi1it(LinEqVector& xnew, const LinEqVector& xold, const LinEqVector& b,
                 TransposeMode t = NOT_TRANSPOSED) const;
  void SOR1it(LinEqVector& xnew, const LinEqVector& xold, const LinEqVector& b, double omega,
              TransposeMode t = NOT_TRANSPOSED) const;
  void SSOR1it(LinEqVector& xnew, const LinEqVector& xold, const LinEqVector& b, double omega,
               TransposeMode t = NOT_TRANSPOSED) const;
  void Jacobisolve(LinEqVector& x, const LinEqVector& b, TransposeMode t = NOT_TRANSPOSED) const;
  // Makes what the sweep operation of a one-block matrix works in.
  void makeSweepWork(const char* operation) const;
  void SORsolve(LinEqVector& x, const LinEqVector& b, double omega,
                TransposeMode t = NOT_TRANSPOSED) const;
  void SSORsolve(LinEqVector& x, const LinEqVector& b, double omega,
                 TransposeMode t = NOT_TRANSPOSED) const;
  void assemble(const Mat_double& em, const VecSimple_int& rows, const VecSimple_int& cols, int k,
                int i, int j);
  void assemble(const Mat_double& em, const VecSimple_int& idx, int k, int i, int j);
  long long getWork(MatrixWork w) const;
  double getStorage() const;

  void debugPrint(Os os, const char* label = nullptr) const;
};
using Handle_LinEqMatrix = Handle<LinEqMatrix>;

Os& operator<<(Os& os, const LinEqMatrix& M);
