// MLSolver: a solver on the finest of n numbered spaces that combines work on all of them. It
// keeps per space a solution and a right-hand side, runs its algorithm and asks its user code
// (MLSolverUDC) for every piece of problem work. Made by name through MLSolver_prm.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "datastruct/LinEqVector.h"
#include "multilevel/alg/MLSolver_prm.h"
#include "multilevel/udc/MLSolverUDC.h"
#include "templates/VecSimplest.h"

extern template class VecSimplest<Handle_LinEqVector>;
using VecSimplest_Handle_LinEqVector = VecSimplest<Handle_LinEqVector>;

class MLSolver : public virtual HandleId {
protected:
  MLSolverUDC* udc = nullptr; // the user code; not owned
  bool initialized = false;
  Handle_MLSolver_prm prm;            // gamma, nestedcycles and sigma are read from here
  VecSimplest_Handle_LinEqVector sol; // entry i: solution of space i
  VecSimplest_Handle_LinEqVector rhs; // entry i: right-hand side of space i
  VecSimplest_bool rhs_valid;         // entry i: rhs i holds data for the current solve

  // A new zero vector shaped like the first block of `like` into h.
  static void makeLike(Handle_LinEqVector& h, const LinEqVector& like);
  // ok() and the solution and right-hand side of the finest space attached (reported when not).
  bool readyToSolve() const;
  // The storage of vector i of v, 0 when it is not attached.
  static double storage(const VecSimplest_Handle_LinEqVector& v, int i);

public:
  explicit MLSolver(const MLSolver_prm& p);
  MLSolver(const MLSolver&) = delete;
  MLSolver& operator=(const MLSolver&) = delete;
  ~MLSolver() override;

  bool redim(const MLSolver_prm& p);

  // True when user code, initialisation and the vectors of spaces 1..n-1 are there.
  virtual bool ok() const;
  // Sizes the per-space arrays to the user code's number of spaces; all rhs become invalid, and
  // a changed number of spaces asks for init() again.
  virtual void attachUserCode(MLSolverUDC& u);
  virtual void attachLinSol(LinEqVector& x, int i);
  virtual void attachLinSol(Vector_double& x, int i);
  virtual void attachLinRhs(LinEqVector& b, int i, bool valid);
  virtual void attachLinRhs(Vector_double& b, int i, bool valid);
  virtual void attachLinRhs(const LinEqVector& b, int i, bool valid);
  // Marks every right-hand side invalid.
  virtual void newLinRhs();
  // Lets go of the solution and right-hand side of space i (a caller's vectors attached for one
  // solve only).
  void detachLinSys(int i);
  // Solves on the finest space from the start the mode gives; false when nothing was solved
  // (also when ok() fails).
  virtual bool solve(StartVectorMode mode) = 0;
  // Marks the solver initialized (subclasses make their work vectors here).
  virtual void init() { initialized = true; }
  // The user code's number of spaces (0 with an error without user code).
  virtual int getNoOfSpaces() const;
  virtual String description() const = 0;
  // Operation count and storage (reals) of one solve.
  virtual int getWork(PrecondWork w) const = 0;
  virtual double getStorage() const = 0;
  virtual const char* getInfo() const { return "MLSolver"; }

  const MLSolver_prm& getPrm() const { return *prm; }
  bool rhsValid(int i) const { return rhs_valid(i); }
};

using Handle_MLSolver = Handle<MLSolver>;
