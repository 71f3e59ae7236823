// Multigrid: the multiplicative multigrid cycle on levels 1 (coarsest) .. n (finest): V cycle for
// gamma = 1, W cycle for gamma = 2. AddMultigrid: the additive variant. NestedMultigrid: nested
// iteration (full multigrid), nestedcycles cycles on each intermediate level and one on the
// finest. All problem work goes to the user code.
#pragma once

#include "multilevel/alg/MLSolver.h"

class Multigrid : public MLSolver {
protected:
  VecSimplest_Handle_LinEqVector res; // residual vectors of levels 2..n

  // The user code's smoothing on level k (solution and rhs of level k).
  bool smooth(int k, StartVectorMode start, MLSolverMode mode) {
    return udc->solveSubSystem(*rhs(k), *sol(k), k, start, mode);
  }
  // r_k = b_k - A_k x_k.
  void residual(int k) { udc->residual(*rhs(k), *sol(k), *res(k), k); }
  // A transfer between two levels.
  bool transfer(const LinEqVector& a, int from, LinEqVector& b, int to, bool add,
                MLTransferMode mode) {
    return udc->transfer(a, from, b, to, add, mode);
  }
  // readyToSolve(), and a residual vector on every level above the first.
  bool readyForCycles();
  // MLSolver::init(), and one residual entry per level, left empty (made by makeResidual).
  void initEmptyResiduals();
  // r_k shaped like b_k, when it is missing.
  void makeResidual(int k) {
    if (!res(k).ok())
      makeLike(res(k), *rhs(k));
  }
  // The work of one cycle (W1), each level's share multiplied by `per_level`.
  int cycleWork(PrecondWork w, int per_level) const;

public:
  explicit Multigrid(const MLSolver_prm& p);
  ~Multigrid() override;

  void init() override;
  bool solve(StartVectorMode mode) override;
  String description() const override { return "Multiplicative Multigrid Cycle"; }
  int getWork(PrecondWork w) const override { return cycleWork(w, 1); }
  double getStorage() const override;
  const char* getInfo() const override { return "Multigrid"; }
  // One cycle on level k (level 1: the coarse solve).
  virtual bool cycle(int level, StartVectorMode mode);
};

class AddMultigrid : public Multigrid {
public:
  explicit AddMultigrid(const MLSolver_prm& p);
  ~AddMultigrid() override;
  bool solve(StartVectorMode mode) override;
  String description() const override { return "Additive Multigrid Cycle"; }
  const char* getInfo() const override { return "AddMultigrid"; }
};

class NestedMultigrid : public Multigrid {
public:
  explicit NestedMultigrid(const MLSolver_prm& p);
  ~NestedMultigrid() override;
  void init() override;
  bool solve(StartVectorMode mode) override;
  String description() const override { return "Nested Multigrid Cycle"; }
  int getWork(PrecondWork w) const override { return cycleWork(w, prm->nestedcycles); }
  const char* getInfo() const override { return "NestedMultigrid"; }
  // The residual vector of level k, when it is missing.
  virtual void initRes(int level);
};
