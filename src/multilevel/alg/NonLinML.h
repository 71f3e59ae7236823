// NonLinML: a nonlinear solver whose step is one solve of a (nonlinear) multilevel solver on
// the attached linear solution; the nonlinear solution keeps the previous iterate for the
// stopping test. NonLinEqSolver2_prm: the nonlinear-solver parameters that also create
// "NonLinML" by name (the master after the multilevel start-up).
#pragma once

#include "nonlinsol/NonLinEqSolver.h"
#include "nonlinsol/NonLinEqSolver_prm.h"

class MLSolver;

class NonLinML : public NonLinEqSolver {
protected:
  double solnorm = 1.0;               // norm of the latest solution
  double diffnorm = 1e20;             // norm of the latest change
  MLSolver* mlsolver = nullptr;       // not owned; its owner outlives this solver
  StartVectorMode start = USER_START; // start mode of the next multilevel solve

public:
  explicit NonLinML(const NonLinEqSolver_prm& p);
  ~NonLinML() override;

  // The start of a nonlinear solve: counters reset, the multilevel solver initialized.
  bool startIterations();
  // Steps until converged(); false when the set-up is incomplete (reported by ok()).
  bool ordinarySolve() override;
  // One multilevel solve, the stopping data and the convergence record; true while going on.
  bool singleStep() override;
  const char* getInfo() const override { return "NonLinML"; }
  NonLinML* cast2NonLinML() const override { return const_cast<NonLinML*>(this); }
  virtual void attach(MLSolver& m) { mlsolver = &m; }
  // The base checks and the attached multilevel solver.
  virtual bool ok() const;
  // The stopping-test value eps from the new iterate u and the previous one.
  void calcStoppingCriterionData(LinEqVector& u, LinEqVector& u_prev);
};

class NonLinEqSolver2_prm : public NonLinEqSolver_prm {
public:
  NonLinEqSolver2_prm();
  ~NonLinEqSolver2_prm() override;
  NonLinEqSolver_prm* clone() const override { return new NonLinEqSolver2_prm(); }
  // NON_LIN_ML for "NonLinML", otherwise as the library's parameters.
  NonLinEqMethod getMethod() const override;
  // "NonLinML" from the multilevel table, any other name as the library's parameters do.
  NonLinEqSolver* create() const override;
};
