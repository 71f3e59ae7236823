// CGS: conjugate gradients squared for general systems, on the true residual, with the whole
// preconditioner C applied to the search vectors (every preconditioning mode).
#pragma once

#include "linsol/gen/IterativeSolver.h"

class CGS : public KrylovItSolver {
protected:
  double alpha = 0.0, beta = 0.0, rho = 0.0, rhoOld = 0.0;
  LinEqVector rtilde, pvec, qvec, uvec, vvec;
  Handle_LinEqVector phat, uhat; // C p and C (u + q); p and u without preconditioner

  // phat and uhat as vectors of their own (own: with a preconditioner, kept from solve to
  // solve) or as p and u.
  void shapePreconditioned(bool own);
  Handle_LinEqVector uqsum; // always v: receives u + q, then A u^

public:
  CGS();
  explicit CGS(const LinEqSolver_prm& prm);
  ~CGS() override;
  void redim(LinEqSystem& sys) override;
  bool ok() const override;
  String description() const override { return "Conjugate Gradients Squared"; }
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "CGS"; }
};
