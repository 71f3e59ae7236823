// ConjGrad: the preconditioned conjugate-gradient method for symmetric positive definite systems
// (any preconditioning mode: the system applies C = C_R C_L at once). Publishes rho = (z, r) and,
// on request, its step parameters in an LECommBlkCG.
#pragma once

#include "linsol/gen/IterativeSolver.h"

class ConjGrad : public KrylovItSolver {
protected:
  double alpha = 0.0;
  double beta = 0.0;
  double rho = 0.0;
  LinEqVector p; // search direction
  LinEqVector q; // A p

public:
  ConjGrad();
  explicit ConjGrad(const LinEqSolver_prm& prm);
  ~ConjGrad() override;
  void redim(LinEqSystem& sys) override;
  bool ok() const override { return KrylovItSolver::ok() && q.ok() && p.ok(); }
  String description() const override { return "Conjugate Gradients"; }
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "ConjGrad"; }
  void initCommBlk() override;
  void updateCommBlk() override;
};
