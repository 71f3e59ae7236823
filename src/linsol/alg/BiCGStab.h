// BiCGStab: stabilized biconjugate gradients for general systems. Works on the true residual
// r = b - A x and applies the whole preconditioner C to its search vectors, so every
// preconditioning mode is accepted.
#pragma once

#include "linsol/gen/IterativeSolver.h"

class BiCGStab : public KrylovItSolver {
protected:
  double alpha = 0.0, beta = 0.0, rho = 0.0, rhoOld = 0.0, omega = 0.0;
  LinEqVector rtilde, pvec, qvec, vvec, tvec;
  Handle_LinEqVector phat, qhat; // C p and C q (p and q themselves without preconditioner)

public:
  BiCGStab();
  explicit BiCGStab(const LinEqSolver_prm& prm);
  ~BiCGStab() override;
  void redim(LinEqSystem& sys) override;
  bool ok() const override;
  String description() const override { return "Stabilized Biconjugate Gradients"; }
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "BiCGStab"; }
};
