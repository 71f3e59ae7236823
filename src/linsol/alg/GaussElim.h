// GaussElim: the direct solver by factorization and forward/back substitution; the matrix does
// the work following the solver's FactStrategy (LU, no or partial pivoting).
#pragma once

#include "la/FactStrategy.h"
#include "linsol/gen/LinEqSolver.h"

class GaussElim : public DirectSolver {
  FactStrategy factStrategy;

public:
  bool canSolve(const String& storage) const override; // the storage factorizes
  GaussElim();
  explicit GaussElim(const LinEqSolver_prm& prm);
  ~GaussElim() override;
  bool ok() const override { return msys.ok(); }
  String description() const override { return "Gaussian Elimination"; }
  long long getWork(LinEqSysWork kind) const override {
    return systemWork(kind, "GaussElim::getWork");
  }
  double getStorage(LinEqSysStorage kind) const override {
    return systemStorage(kind, "GaussElim::getStorage");
  }
  // False (x unchanged) when the factorization fails.
  bool solve(LinEqSystem& sys) override;
  // The factors of the system's matrix (made again by a solve that is asked to factorize).
  void makeWork(LinEqSystem& sys) override;
  const char* getInfo() const override { return "GaussElim"; }
};

// AMG: algebraic multigrid of the sparse matrix used as a direct solver (factorization of type
// AMG_FACT, then one forward/back step that runs the multigrid set-up and solution).
class AMG : public DirectSolver {
public:
  AMG();
  explicit AMG(const LinEqSolver_prm& prm) : DirectSolver(prm) {}
  ~AMG() override;
  bool ok() const override { return msys.ok(); }
  String description() const override {
    return "algebraic multigrid considered as a direct solver";
  }
  long long getWork(LinEqSysWork kind) const override { return systemWork(kind, "AMG::getWork"); }
  double getStorage(LinEqSysStorage kind) const override {
    return systemStorage(kind, "AMG::getStorage");
  }
  // False when the multigrid preparation fails.
  bool solve(LinEqSystem& sys) override;
  // The arrays the multigrid routine works in, kept by the system's matrix for its solves.
  void makeWork(LinEqSystem& sys) override;
  // The multigrid routine works on MatSparse matrices only.
  bool canSolve(const String& storage) const override;
  const char* getInfo() const override { return "AMG"; }
};

// The CPU time in clock ticks as the multigrid routine expects it.
extern "C" void fortrantime_(float* t);
