// PrecML: a preconditioner whose application is one solve of a multilevel solver from a zero
// start (C = one multigrid cycle). Precond2_prm: the preconditioner parameters that also create
// "PrecML" by name (the master after the multilevel start-up).
#pragma once

#include "linsol/prec/Precond.h"
#include "linsol/prec/Precond_prm.h"

class MLSolver;

class PrecML : public Precond {
protected:
  MLSolver* mlsolver = nullptr; // not owned; its owner outlives this preconditioner

public:
  explicit PrecML(const Precond_prm& p);
  ~PrecML() override;

  // The multilevel solver's init(), once.
  void init(PrecBasis& basis) override;
  // The scratch kept for an application in place, written only by such an application.
  bool redim(const LinEqVector& x) override;
  bool ok() const override;
  // y = one multilevel solve of A y = x from y = 0 (x and y may be one vector).
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override;
  double getStorage() const override;
  String description() const override { return "multilevel preconditioner"; }
  void performance(PrecondStatistics& st) override;
  const char* getInfo() const override { return "PrecML"; }
  PrecML* cast2PrecML() const override { return const_cast<PrecML*>(this); }

  // The multilevel solver that each application runs.
  virtual void attach(MLSolver& m) { mlsolver = &m; }
  using Precond::attach; // the preconditioner action
  // attach(m), the solver's init(), and the preconditioner counts as initialized.
  virtual void init(MLSolver& m);
  // Initializes once with the attached solver; false (reported) without one.
  virtual bool autoInit();
  using Precond::autoInit;
};

class Precond2_prm : public Precond_prm {
public:
  Precond2_prm();
  ~Precond2_prm() override;
  Precond_prm* clone() const override { return new Precond2_prm(); }
  // "PrecML" from the multilevel table, any other name as the library's parameters do.
  Precond* create() const override;
};
