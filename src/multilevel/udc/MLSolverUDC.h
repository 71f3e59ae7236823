// MLSolverUDC: the user code of a multilevel solver. The solver owns no grid, matrix, smoother
// or transfer; it asks this object for all problem work on its numbered spaces (1-based: for
// multigrid space 1 is the coarsest level and the last the finest; for the Schwarz methods the
// last space is the global problem).
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"

class LinEqVector;

// What a call of solveSubSystem is for.
enum MLSolverMode : int {
  SUBSPACE_SOLVE = 1, // a solve on one space (additive methods, Schwarz sweeps)
  PRE_SMOOTHING = 2,  // smoothing before the coarse-level correction of a cycle
  POST_SMOOTHING = 3  // smoothing after it
};

// The tag of a transfer.
enum MLTransferMode : int {
  CYCLE_TRANSFER = 1, // residual restriction and correction prolongation in a cycle or sweep
  NESTED_TRANSFER = 2 // an approximation or right-hand side carried between levels
};

class MLSolverUDC : public virtual HandleId {
public:
  ~MLSolverUDC() override;

  // The number of spaces.
  virtual int getNoOfSpaces() const = 0;
  // The start vector of a space: USER_START unchanged, RANDOM_START in [-1, 1], ZERO_START 0;
  // another mode is warned about and leaves x unchanged.
  virtual void setStart(LinEqVector& x, int space, StartVectorMode mode);
  // Approximately solves A x = b on the space (smoothing or solving, as mode asks), starting as
  // start says; false when nothing was done.
  virtual bool solveSubSystem(LinEqVector& b, LinEqVector& x, int space, StartVectorMode start,
                              MLSolverMode mode) = 0;
  // r = b - A x on the space; base: error "not implemented".
  virtual void residual(LinEqVector& b, LinEqVector& x, LinEqVector& r, int space);
  // y = A x on the space (the nonlinear and FAS methods); base: error "not implemented".
  virtual void matVec(const LinEqVector& x, LinEqVector& y, int space);
  // Carries `from` into `to` (added when add is true, otherwise replacing it).
  virtual bool transfer(const LinEqVector& from, int from_space, LinEqVector& to, int to_space,
                        bool add, MLTransferMode mode) = 0;
  // Operation counts and storage (reals) of a transfer and of a solve.
  virtual int getWorkTransfer(int from_space, int to_space, PrecondWork w) const = 0;
  virtual double getStorageTransfer(int from_space, int to_space) const = 0;
  virtual int getWorkSolve(int space, PrecondWork w) const = 0;
  virtual double getStorageSolve(int space) const = 0;
  // A text about the user code; base: "not implemented?".
  virtual String comment() { return "not implemented?"; }
  // Whether the user code can serve the level; base: error, false.
  virtual bool ok(int level);
};

using Handle_MLSolverUDC = Handle<MLSolverUDC>;
