// LinEqSystem: the interface of a linear system A x = b as solvers see it (products, residuals,
// preconditioner application, factorization, work, storage, statistics). Solvers call only these
// virtual operations, so preconditioned systems can change the operator underneath.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "datastruct/LinEqMatrix.h"
#include "datastruct/LinEqVector.h"

class LinEqStatBlk;
class LinEqCommBlk;
class LinEqSystemStd;
class LinEqSystemPrec;
class LinEqSystemBlockPrec;
using Handle_LinEqCommBlk = Handle<LinEqCommBlk>;

class LinEqSystem : public HandleId {
protected:
  LinEqPrecMode sysprec_mode = UNKNOWN_PREC;
  LinEqStorageMode storage_mode;

public:
  // Whether matrix-dependent data (factorization, preconditioners) is computed anew.
  bool compute_prec = true;

  explicit LinEqSystem(LinEqStorageMode mode) : storage_mode(mode) {}
  ~LinEqSystem() override;

  virtual void init() = 0;
  virtual void exit() = 0;
  virtual bool ok() const = 0;
  virtual bool hasLeftPrec() const = 0;
  virtual bool hasRightPrec() const = 0;
  virtual void connect(Handle_LinEqCommBlk& blk) = 0;
  virtual void receive() = 0;
  virtual long long getWork(LinEqSysWork kind) const = 0;
  virtual double getStorage(LinEqSysStorage kind) const = 0;
  virtual void performance(LinEqStatBlk& blk) = 0;
  // r = b - A x (preconditioned systems: the residual of the given type).
  virtual void residual(LinEqVector& r, Residual_type type) = 0;
  // r = b - A x, s = C_L r (and z = C_R C_L r).
  virtual void residuals(LinEqVector& r, LinEqVector& s) = 0;
  virtual void residuals(LinEqVector& r, LinEqVector& s, LinEqVector& z) = 0;
  // y = A x (or y += A x); x and y must be different vectors.
  virtual void matvec(const LinEqVector& x, LinEqVector& y, TransposeMode t = NOT_TRANSPOSED,
                      bool add = false) = 0;
  virtual void matvecLeftPrec(const LinEqVector& x, LinEqVector& y,
                              TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual void matvecRightPrec(const LinEqVector& x, LinEqVector& y,
                               TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual void matvecPrec(const LinEqVector& x, LinEqVector& y,
                          TransposeMode t = NOT_TRANSPOSED) = 0;
  // y = C x; x and y may be the same vector.
  virtual void applyLeftPrec(const LinEqVector& x, LinEqVector& y,
                             TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual void applyRightPrec(const LinEqVector& x, LinEqVector& y,
                              TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual void applyPrec(const LinEqVector& x, LinEqVector& y,
                         TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual LinEqMatrix& A() = 0;
  virtual const LinEqMatrix& A() const = 0;
  virtual LinEqVector& x() = 0;
  virtual const LinEqVector& x() const = 0;
  virtual LinEqVector& b() = 0;
  virtual const LinEqVector& b() const = 0;
  virtual bool factorize(const FactStrategy& f) = 0;
  virtual void forwBack() = 0;
  virtual void debugPrint(Os os, int level) const = 0;
  virtual const char* getInfo() const { return "LinEqSystem"; }
  virtual LinEqSystemStd* cast2LinEqSystemStd() const { return nullptr; }
  virtual LinEqSystemPrec* cast2LinEqSystemPrec() const { return nullptr; }
  virtual LinEqSystemBlockPrec* cast2LinEqSystemBlockPrec() const { return nullptr; }

  // Whether a solver working in the given preconditioning mode may run on this system.
  bool compatible(LinEqPrecMode solver_mode) const;
  LinEqPrecMode precMode() const { return sysprec_mode; }
  LinEqStorageMode storageMode() const { return storage_mode; }
};
using Handle_LinEqSystem = Handle<LinEqSystem>;
