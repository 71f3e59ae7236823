// ProjMatrix: a projection stored as a block matrix P (fine rows, coarse columns): prolongation
// P x, restriction P^T x. ProjMatSparse: the same with a compressed-row MatSparse_double P that
// can be scaled.
#pragma once

#include "bt/Handle.h"
#include "datastruct/LinEqMatrix.h"
#include "la/MatSparse.h"
#include "multilevel/proj/Proj.h"

class ProjMatrix : public Proj {
protected:
  Handle<LinEqMatrix> matrix; // the operator P; null until a rebind
  // False (with an error naming the caller) when the projection is not bound.
  bool boundFor(const char* where) const;

public:
  explicit ProjMatrix(const char* descr);
  ProjMatrix(const Proj_prm& prm, const char* descr);
  ~ProjMatrix() override;

  bool rebindMatrix(LinEqMatrix& m) override;
  bool ok() const override { return matrix.ok(); }
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode, bool add) override;
  void scale(const LinEqVector& v, TransposeMode mode) override;
  void scale(double s) override;
  int getWork() const override;
  double getStorage() const override;
  LinEqMatrix& A() override;
  String description() const override { return "Projector Operator using a LinEqMatrix"; }
  void print(Os os, int level) const override;
  const char* getInfo() const override { return "ProjMatrix"; }
};

class ProjMatSparse : public ProjMatrix {
protected:
  int ipos = 0;  // while P is built: next free position; afterwards the number of entries
  int inode = 0; // while P is built: the fine node being processed
  Handle<MatSparse_double> sparse_matrix; // the matrix that `matrix` wraps

public:
  explicit ProjMatSparse(const char* descr);
  ProjMatSparse(const Proj_prm& prm, const char* descr);
  ~ProjMatSparse() override;

  bool rebindMatSparse(MatSparse_double& m) override;
  void scale(const LinEqVector& v, TransposeMode mode) override;
  void scale(double s) override;
  String description() const override { return "Projection using a MatSparse"; }
  void print(Os os, int level) const override;
  const char* getInfo() const override { return "ProjMatSparse"; }
  // The sparse operator (null before a rebind).
  const MatSparse_double* sparse() const { return sparse_matrix.getPtr(); }
};
