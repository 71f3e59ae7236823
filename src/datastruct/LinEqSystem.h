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
  // Set while what the solves work in is made ahead of a matrix that is assembled again before
  // its first solve (a program's set-up): a direct solver's factorization then makes the room of
  // the factors only (FactStrategy::structure_only), and their numbers wait for that assembly.
  bool assembled_before_solve = false;

  explicit LinEqSystem(LinEqStorageMode mode) : storage_mode(mode) {}
  ~LinEqSystem() override;

  // Every operation is abstract but getInfo and the cast queries.
  // Prepares a solve: checks the system, zeroes the call counters, initialises preconditioners.
  virtual void init() = 0;
  // Ends a solve.
  virtual void exit() = 0;
  // Makes what the system's statistics (performance) work in; the base has nothing to make.
  virtual void makeStatisticsWork() {}
  // True when matrix, solution and right-hand side (and preconditioners) are bound.
  virtual bool ok() const = 0;
  // Whether a left (right) preconditioner other than the identity is attached.
  virtual bool hasLeftPrec() const = 0;
  virtual bool hasRightPrec() const = 0;
  // Connects the system (its preconditioners) to the solver's communication block; receive()
  // takes the block's news after every iteration.
  virtual void connect(Handle_LinEqCommBlk& blk) = 0;
  virtual void receive() = 0;
  // The operation count of the last solve of that kind (products, factorizations, solves,
  // preconditioners); 0 with a warning when the system is not ok.
  virtual long long getWork(LinEqSysWork kind) const = 0;
  // The storage of that kind (matrix and vectors, preconditioners); 0 when not ok.
  virtual double getStorage(LinEqSysStorage kind) const = 0;
  // Fills the statistics block with work, storage, residual norm and block structure.
  virtual void performance(LinEqStatBlk& blk) = 0;
  // r = b - A x (preconditioned systems: the residual of the given type).
  virtual void residual(LinEqVector& r, Residual_type type) = 0;
  // r = b - A x, s = C_L r (and z = C_R C_L r).
  virtual void residuals(LinEqVector& r, LinEqVector& s) = 0;
  virtual void residuals(LinEqVector& r, LinEqVector& s, LinEqVector& z) = 0;
  // y = A x (or y += A x); x and y must be different vectors.
  virtual void matvec(const LinEqVector& x, LinEqVector& y, TransposeMode t = NOT_TRANSPOSED,
                      bool add = false) = 0;
  // y = C_L A x, y = A C_R x and y = C_L A C_R x (a plain system: y = A x).
  virtual void matvecLeftPrec(const LinEqVector& x, LinEqVector& y,
                              TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual void matvecRightPrec(const LinEqVector& x, LinEqVector& y,
                               TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual void matvecPrec(const LinEqVector& x, LinEqVector& y,
                          TransposeMode t = NOT_TRANSPOSED) = 0;
  // y = C_L x, y = C_R x and y = C_R C_L x (a plain system: y = x); x and y may be the same.
  virtual void applyLeftPrec(const LinEqVector& x, LinEqVector& y,
                             TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual void applyRightPrec(const LinEqVector& x, LinEqVector& y,
                              TransposeMode t = NOT_TRANSPOSED) = 0;
  virtual void applyPrec(const LinEqVector& x, LinEqVector& y,
                         TransposeMode t = NOT_TRANSPOSED) = 0;
  // The bound matrix, solution and right-hand side.
  virtual LinEqMatrix& A() = 0;
  virtual const LinEqMatrix& A() const = 0;
  virtual LinEqVector& x() = 0;
  virtual const LinEqVector& x() const = 0;
  virtual LinEqVector& b() = 0;
  virtual const LinEqVector& b() const = 0;
  // Factors A by the strategy (nothing when compute_prec is false); solves A x = b with it.
  virtual bool factorize(const FactStrategy& f) = 0;
  virtual void forwBack() = 0;
  // The system's contents for debugging, more with a higher level.
  virtual void debugPrint(Os os, int level) const = 0;
  // The class name, "LinEqSystem" here; the cast queries: null here, the class named itself.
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
