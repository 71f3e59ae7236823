// LinEqSystemStd: the plain linear system A x = b without preconditioning (its preconditioner
// operations are the identity); binds or allocates A, x and b under a storage mode and counts
// its matrix operations for the work estimate.
#pragma once

#include "datastruct/LinEqSystem.h"

class LinEqSystemStd : public LinEqSystem {
protected:
  Handle_LinEqMatrix Amat;
  Handle_LinEqVector sol;
  Handle_LinEqVector rhs;
  int matvecCalls = 0;
  int factorizeCalls = 0;
  int forwbackCalls = 0;
  LinEqVector work; // the residual of performance
  bool keep_whole = false;
  Handle_LinEqMatrix factors; // the copy of A factorize made when A is kept whole

public:
  explicit LinEqSystemStd(LinEqStorageMode mode);
  LinEqSystemStd(LinEqMatrix& A, LinEqVector& x, LinEqVector& b);
  LinEqSystemStd(Matrix_double& A, Vector_double& x, Vector_double& b);
  ~LinEqSystemStd() override;

  void attach(LinEqMatrix& A);
  void attach(LinEqVector& x, LinEqVector& b);
  void attach(LinEqVector& x);
  void attach(LinEqMatrix& A, LinEqVector& x, LinEqVector& b);
  void attach(Matrix_double& M);
  void attach(Vector_double& xv, Vector_double& bv);
  void attach(Vector_double& xv);
  void attach(Matrix_double& M, Vector_double& xv, Vector_double& bv);
  bool redim(const LinEqMatrix_prm& mp, const LinEqVector_prm& vp);
  bool redim(const LinEqMatrix& M, const LinEqVector& v);

  void init() override;
  void exit() override {}
  bool ok() const override;
  bool hasLeftPrec() const override { return false; }
  bool hasRightPrec() const override { return false; }
  void connect(Handle_LinEqCommBlk&) override {}
  void receive() override {}
  long long getWork(LinEqSysWork kind) const override;
  double getStorage(LinEqSysStorage kind) const override;
  void performance(LinEqStatBlk& blk) override;
  // The vector of the residual performance measures.
  void makeStatisticsWork() override;
  void residual(LinEqVector& r, Residual_type type = ORIGINAL_RES) override;
  void residuals(LinEqVector& r, LinEqVector& s) override;
  void residuals(LinEqVector& r, LinEqVector& s, LinEqVector& z) override;
  void matvec(const LinEqVector& x, LinEqVector& y, TransposeMode t = NOT_TRANSPOSED,
              bool add = false) override;
  void matvecLeftPrec(const LinEqVector& x, LinEqVector& y,
                      TransposeMode t = NOT_TRANSPOSED) override;
  void matvecRightPrec(const LinEqVector& x, LinEqVector& y,
                       TransposeMode t = NOT_TRANSPOSED) override;
  void matvecPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t = NOT_TRANSPOSED) override;
  void applyLeftPrec(const LinEqVector& x, LinEqVector& y,
                     TransposeMode t = NOT_TRANSPOSED) override;
  void applyRightPrec(const LinEqVector& x, LinEqVector& y,
                      TransposeMode t = NOT_TRANSPOSED) override;
  void applyPrec(const LinEqVector& x, LinEqVector& y, TransposeMode t = NOT_TRANSPOSED) override;
  LinEqMatrix& A() override { return Amat.getRef(); }
  const LinEqMatrix& A() const override { return Amat.getRef(); }
  LinEqVector& x() override { return sol.getRef(); }
  const LinEqVector& x() const override { return sol.getRef(); }
  LinEqVector& b() override { return rhs.getRef(); }
  const LinEqVector& b() const override { return rhs.getRef(); }
  bool factorize(const FactStrategy& f) override;
  void forwBack() override;
  void debugPrint(Os os, int level) const override;
  const char* getInfo() const override { return "LinEqSystemStd"; }
  LinEqSystemStd* cast2LinEqSystemStd() const override { return const_cast<LinEqSystemStd*>(this); }

  // Whether A is attached (or allocated), and whether A, x and b all are; nothing is reported.
  bool hasMatrix() const { return Amat.ok(); }
  bool hasData() const { return Amat.ok() && sol.ok() && rhs.ok(); }
  // Whether a solution vector with every block set is attached (or allocated); nothing reported.
  bool hasSolution() const { return sol.ok() && sol->ok(); }
  int getMatvecCalls() const { return matvecCalls; }
  int getFactorizeCalls() const { return factorizeCalls; }
  int getForwbackCalls() const { return forwbackCalls; }
  // With on, factorize leaves A's entries as they are (for an A other solvers multiply with):
  // a storage whose factors replace its entries factorizes a copy of A instead.
  void keepMatrixWhole(bool on) { keep_whole = on; }
};
using Handle_LinEqSystemStd = Handle<LinEqSystemStd>;
