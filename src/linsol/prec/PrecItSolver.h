// PrecItSolver: a preconditioner that applies C by a fixed number of sweeps of a stationary
// iteration on the basis system M y = x, started from zero. PrecJacobiIter, PrecSORIter and
// PrecSSORIter choose the stationary method.
#pragma once

#include "datastruct/LinEqSystemStd.h"
#include "linsol/gen/LinEqSolver.h"
#include "linsol/prec/Precond.h"

class PrecItSolver : public Precond {
protected:
  Handle<LinEqSystemStd> innerSystem;
  Handle_LinEqSolver innerSolver;
  Handle_LinEqVector output; // the inner solution, copied to the caller's y
  int inner_steps = 1;

  // The inner solver of the given class, run for inner_steps sweeps from zero.
  void makeInnerSolver(const char* classname, double relaxation);
  void relaxationStatistics(PrecondStatistics& st, const char* where, double relaxation);
  // The class name of the stationary inner solver.
  virtual const char* innerMethod() const = 0;

public:
  explicit PrecItSolver(const Precond_prm& p);
  ~PrecItSolver() override;
  void init(PrecBasis& basis) override;
  bool canWorkOn(const Matrix_prm_double& storage) const override; // the inner solver can
  bool ok() const override { return innerSystem.ok() && innerSolver.ok(); }
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override;
  double getStorage() const override;
  void performance(PrecondStatistics& st) override;
  void get(LinEqMatrix& M, String& name) const override;
  const char* getInfo() const override { return "PrecItSolver"; }
  int getInnerSteps() const { return inner_steps; }
};

class PrecJacobiIter : public PrecItSolver {
public:
  explicit PrecJacobiIter(const Precond_prm& p) : PrecItSolver(p) {}
  void init(PrecBasis& basis) override;
  String description() const override { return "Jacobi inner iteration"; }
  const char* getInfo() const override { return "PrecJacobiIter"; }

protected:
  const char* innerMethod() const override { return "Jacobi"; }
};

class PrecSORIter : public PrecItSolver {
protected:
  double relaxation;

public:
  explicit PrecSORIter(const Precond_prm& p) : PrecItSolver(p), relaxation(p.prec_SSOR) {}
  void init(PrecBasis& basis) override;
  void performance(PrecondStatistics& st) override;
  String description() const override { return "SOR inner iteration"; }
  const char* getInfo() const override { return "PrecSORIter"; }

protected:
  const char* innerMethod() const override { return "SOR"; }
};

class PrecSSORIter : public PrecSORIter {
public:
  explicit PrecSSORIter(const Precond_prm& p) : PrecSORIter(p) {}
  void init(PrecBasis& basis) override;
  void performance(PrecondStatistics& st) override;
  String description() const override { return "SSOR inner iteration"; }
  const char* getInfo() const override { return "PrecSSORIter"; }

protected:
  const char* innerMethod() const override { return "SSOR"; }
};
