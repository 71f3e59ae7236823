// MinRes: minimum residual steps for general systems (Orthomin without memory): every step moves
// x along z so that the left-preconditioned residual s becomes as small as possible.
#pragma once

#include "linsol/gen/IterativeSolver.h"

class MinRes : public KrylovItSolver {
protected:
  double alpha = 0.0;
  LinEqVector azvec;         // q = A z
  Handle_LinEqVector precAz; // C_L q (q itself without a left preconditioner)

public:
  MinRes();
  explicit MinRes(const LinEqSolver_prm& prm);
  ~MinRes() override;
  void redim(LinEqSystem& sys) override;
  bool ok() const override { return KrylovItSolver::ok() && azvec.ok() && precAz.ok(); }
  String description() const override {
    return "Minimum Residuals for nonsymmetric systems (i.e., Orthomin(0))";
  }
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "MinRes"; }
};
