// The procedure preconditioners, which have no matrix of their own: PrecProcedure, the base with
// the two work vectors (a copy of the input and of the output of an application), and
// PrecUserDefProc, which runs the user's PrecAction::genAction at every application.
#pragma once

#include "linsol/prec/Precond.h"

class PrecProcedure : public Precond {
protected:
  Handle_LinEqVector out; // the second work vector: the output of an application

public:
  explicit PrecProcedure(const Precond_prm& p) : Precond(p) {}
  // Creates missing work vectors and shapes them like x; true when that changed the second one.
  bool redim(const LinEqVector& x) override;
  // Builds nothing: checks that redim came first and marks the preconditioner initialised.
  void init(PrecBasis& basis) override;
  bool ok() const override { return true; }
  // The base has no procedure: reports and leaves y as it is.
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  // The action's storage; 0 with a warning without one.
  double getStorage() const override;
  const char* getInfo() const override { return "PrecProcedure"; }
};

// Without an action it reports and acts as the identity.
class PrecUserDefProc : public PrecProcedure {
public:
  explicit PrecUserDefProc(const Precond_prm& p);
  bool ok() const override { return action.ok(); }
  void apply(const LinEqVector& x, LinEqVector& y, TransposeMode mode = NOT_TRANSPOSED) override;
  long long getWork(PrecondWork kind) const override;
  String description() const override { return "User defined preconditioner of procedural form"; }
  const char* getInfo() const override { return "PrecUserDefProc"; }
};
