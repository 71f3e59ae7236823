// MLIter: a basic iterative solver whose iteration step is one solve of a multilevel solver
// (a multigrid cycle, a Schwarz sweep) on the system's x and b. LinEqSolver2_prm: the solver
// parameters that also create "MLIter" by name (the master after the multilevel start-up).
#pragma once

#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqSolver_prm.h"

class MLSolver;

class MLIter : public BasicItSolver {
protected:
  MLSolver* mlsolver = nullptr; // not owned; its owner outlives this solver

public:
  explicit MLIter(const LinEqSolver_prm& p);
  explicit MLIter(MLSolver& m);
  ~MLIter() override;

  // The multilevel solver that each iteration runs.
  virtual void attach(MLSolver& m) { mlsolver = &m; }
  using IterativeSolver::attach; // the stopping tests

  bool ok() const override;
  String description() const override { return "multilevel iteration"; }
  void performance(LinEqStatBlk& stat) override;
  // Iterates x <- one multilevel solve on (x, b) until the stopping test or the limit.
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "MLIter"; }
  MLIter* cast2MLIter() const override { return const_cast<MLIter*>(this); }
};

class LinEqSolver2_prm : public LinEqSolver_prm {
public:
  LinEqSolver2_prm();
  ~LinEqSolver2_prm() override;
  LinEqSolver_prm* clone() const override { return new LinEqSolver2_prm(); }
  // "MLIter" from the multilevel table, any other name as the library's parameters do.
  LinEqSolver* create() const override;
};
