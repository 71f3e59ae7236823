// TFQMR: the transpose-free quasi-minimal residual method for general systems, run on
// C_L A C_R while x and the true residual r are kept up to date. niterations counts half steps;
// after each one a residual-norm estimate is published through an LECommBlkTFQMR.
#pragma once

#include "linsol/gen/IterativeSolver.h"

class TFQMR : public KrylovItSolver {
protected:
  double alpha = 0.0, beta = 0.0, tau = 0.0, theta = 0.0, eta = 0.0, rho = 0.0, rhoOld = 0.0;
  double sigma = 0.0, dcoef = 0.0, cosine = 0.0, resEstimate = 0.0;
  LinEqVector wleft, wprec, dvec, advec, rtilde, yvec, tvec, vvec;
  Handle_LinEqVector leftImage; // C_L t (t itself without a left preconditioner)
  Handle_LinEqVector precImage; // C_R C_L t (the left image without a right preconditioner)

  // The half-step update with the given factor under the root of the estimate; false when the
  // quasi-residual norm is exactly zero (then x is final).
  bool halfStepUpdate(int m);

public:
  TFQMR();
  explicit TFQMR(const LinEqSolver_prm& prm);
  ~TFQMR() override;
  void redim(LinEqSystem& sys) override;
  bool ok() const override;
  String description() const override { return "Transpose-free Quasi-minimal Residuals"; }
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "TFQMR"; }
  void initCommBlk() override;
  double getResEstimate() const { return resEstimate; }
};
