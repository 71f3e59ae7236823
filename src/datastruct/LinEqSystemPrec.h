// LinEqSystemPrec: the linear system with a left preconditioner C_L and a right one C_R, so that
// Krylov solvers work on C_L A C_R with r = b - A x, s = C_L r and z = C_R C_L r. Sides without a
// preconditioner get the identity at init, which also records the preconditioning mode. A basis
// marked as the system matrix is the A attached at init.
#pragma once

#include "datastruct/LinEqSystemStd.h"
#include "linsol/prec/Precond.h"

class LinEqSystemPrec : public LinEqSystemStd {
protected:
  Handle_Precond Cleft, Cright;
  bool attachedCleft = false, attachedCright = false;
  PrecBasis ApbLeft, ApbRight;
  int applyLeftCalls = 0, applyRightCalls = 0;
  LinEqVector pwork; // intermediate of the preconditioned products

  void attachSide(Precond& p, const PrecBasis* basis);
  void initSide(bool left);
  bool sidesOk() const;
  // The work of the pair of preconditioners L (left) and R (right): their initialisations, their
  // applications at the counted calls and their updates.
  long long pairWork(const Precond& L, const Precond& R) const;
  // The work of all the system's preconditioners (getWork's PREC_WORK); here the pair C_L, C_R.
  virtual long long precWork() const;

public:
  explicit LinEqSystemPrec(LinEqStorageMode mode);
  LinEqSystemPrec(LinEqMatrix& A, LinEqVector& x, LinEqVector& b);
  LinEqSystemPrec(Matrix_double& A, Vector_double& x, Vector_double& b);
  ~LinEqSystemPrec() override;

  using LinEqSystemStd::attach;
  void attach(Precond_prm& p);
  void attach(Precond_prm& p, PrecBasis& pb);
  void attach(Precond_prm& p, LinEqMatrix& M, bool isA);
  void attach(Precond_prm& p, Matrix_double& M, bool isA);
  void attach(Precond& p, PrecBasis& pb);
  void attach(Precond& p);
  void attach(Precond& p, LinEqMatrix& M, bool isA);
  void attach(Precond& p, Matrix_double& M, bool isA);
  // A preconditioner built on the system's own matrix: the one attached when the system is
  // initialised, also when A is attached after this call.
  void attachOnA(Precond_prm& p);

  Handle_Precond getPrec(bool left);
  // The preconditioner attached on a side to be built on A, also before init; else nullptr.
  const Precond* precOnA(bool left) const {
    const bool on = (left ? attachedCleft : attachedCright) && (left ? ApbLeft : ApbRight).Apb_is_A;
    return on ? (left ? Cleft : Cright).getPtr() : nullptr;
  }
  void getPrec(LinEqMatrix& M, String& name, bool left) const;
  int getApplyLeftCalls() const { return applyLeftCalls; }
  int getApplyRightCalls() const { return applyRightCalls; }

  void init() override;
  void exit() override {}
  bool ok() const override;
  bool hasLeftPrec() const override { return attachedCleft; }
  bool hasRightPrec() const override { return attachedCright; }
  void connect(Handle_LinEqCommBlk& blk) override;
  void receive() override;
  long long getWork(LinEqSysWork kind) const override;
  double getStorage(LinEqSysStorage kind) const override;
  void performance(LinEqStatBlk& blk) override;
  void residual(LinEqVector& r, Residual_type type = ORIGINAL_RES) override;
  void residuals(LinEqVector& r, LinEqVector& s) override;
  void residuals(LinEqVector& r, LinEqVector& s, LinEqVector& z) override;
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
  void debugPrint(Os os, int level) const override;
  const char* getInfo() const override { return "LinEqSystemPrec"; }
  LinEqSystemPrec* cast2LinEqSystemPrec() const override {
    return const_cast<LinEqSystemPrec*>(this);
  }
};
using Handle_LinEqSystemPrec = Handle<LinEqSystemPrec>;
