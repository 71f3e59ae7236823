// LinEqSolver: the base of every linear solver (parameters, the bound system, CPU time, work and
// storage figures, statistics). DirectSolver: the base of the factorizing solvers.
//
// A solver is built by LinEqSolver_prm::create() and shares that parameter object (changes reach
// it at its next init). solve(sys) binds the system with redim(sys), runs init, the method and
// exit, and returns whether it succeeded. Iterative solvers: IterativeSolver.h.
#pragma once

#include "bt/CPUclock.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "datastruct/LinEqSystem.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "linsol/gen/LinEqStatBlk.h"

class DirectSolver;
class IterativeSolver;
class BasicItSolver;
class KrylovItSolver;
class MLIter;

class LinEqSolver : public virtual HandleId {
protected:
  Handle_LinEqSolver_prm solverPrm;
  Handle_LinEqSystem msys;
  long long workCount = 0;   // flops of the solver's own operations in the last solve
  double storageCount = 0.0; // Mb of the solver's own vectors
  double cpuStart = 0.0;
  double cpuStop = 0.0;
  CPUclock cpuClock;
  bool firstInit = true;

public:
  LinEqSolver();
  explicit LinEqSolver(const LinEqSolver_prm& prm);
  ~LinEqSolver() override;

  // Binds the system (subclasses also size their work vectors after it).
  virtual void redim(LinEqSystem& sys) { msys.rebind(sys); }
  // True when the solver has what a solve needs (parameters, a bound system).
  virtual bool ok() const = 0;
  // The solver's name as the menus give it (the class name here); name2prm puts the class name
  // back into prm.
  virtual String prm2name() const { return getInfo(); }
  virtual void name2prm(LinEqSolver_prm& prm, const String&) const {
    prm.solver_classname = getInfo();
  }
  // A one-line description of the method for the statistics.
  virtual String description() const { return "Description of this solver is not available"; }
  // The operation count (storage) of the last solve of that kind, the system's included.
  virtual long long getWork(LinEqSysWork kind) const = 0;
  virtual double getStorage(LinEqSysStorage kind) const = 0;
  // Fills the statistics block: the system's figures, the solver's work, names, CPU time; a
  // solver not ok is warned about.
  virtual void performance(LinEqStatBlk& stat);
  // Solves the system, leaving the solution in its x; true on success (convergence).
  virtual bool solve(LinEqSystem& sys) = 0;
  // Makes what a solve of sys (its matrix assembled) works in, so that its solves make nothing
  // more: work vectors, a preconditioner's copy and factors, a direct solver's factors. Base:
  // binds the system and sizes the work vectors (redim).
  virtual void makeWork(LinEqSystem& sys) { redim(sys); }
  // Whether the solver can solve systems whose matrix has this storage (a matrix class name);
  // reports why not, as its solve would. Base: true.
  virtual bool canSolve(const String& storage) const;
  // The solver's state for debugging, more with a higher level.
  virtual void debugPrint(Os os, int level) const = 0;
  // The category ("DirectSolver", "KrylovItSolver", ...) and whether the solver is in c.
  virtual String getCategory() const = 0;
  virtual bool inCategory(const String& c) const { return c == "LinEqSolver"; }
  // The class name, "LinEqSolver" here; the cast queries: null here, the class named itself.
  virtual const char* getInfo() const { return "LinEqSolver"; }
  virtual DirectSolver* cast2DirectSolver() const { return nullptr; }
  virtual IterativeSolver* cast2IterativeSolver() const { return nullptr; }
  virtual BasicItSolver* cast2BasicItSolver() const { return nullptr; }
  virtual KrylovItSolver* cast2KrylovItSolver() const { return nullptr; }
  virtual MLIter* cast2MLIter() const { return nullptr; }

  void startTime() { cpuStart = cpuClock.getTime(); }
  void stopTime() { cpuStop = cpuClock.getTime(); }
  double getCPUtime() const { return cpuStop - cpuStart; }
  LinEqSolver_prm& prm() { return solverPrm.getRef(); }
  LinEqSystem& system() { return msys.getRef(); }
};
using Handle_LinEqSolver = Handle<LinEqSolver>;

// The body of debugPrint that every solver prints first.
void printSolverHeading(const LinEqSolver& s, const Handle_LinEqSolver_prm& prm, Os& os, int level);

class DirectSolver : public LinEqSolver {
public:
  using LinEqSolver::LinEqSolver;
  // Starts a solve: checks the solver, zeroes its counters, starts the clock, inits the system.
  virtual void init();
  // Ends a solve: exits the system and stops the clock.
  virtual void exit();
  void performance(LinEqStatBlk& stat) override;
  void debugPrint(Os os, int level) const override;
  String getCategory() const override { return "DirectSolver"; }
  bool inCategory(const String& c) const override {
    return c == "DirectSolver" || c == "LinEqSolver";
  }
  const char* getInfo() const override { return "DirectSolver"; }
  DirectSolver* cast2DirectSolver() const override { return const_cast<DirectSolver*>(this); }

protected:
  // The work or storage of a direct solver: the system's for the total and A x = b kinds.
  long long systemWork(LinEqSysWork kind, const char* where) const;
  double systemStorage(LinEqSysStorage kind, const char* where) const;
};
