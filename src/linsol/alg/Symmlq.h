// Symmlq: the Lanczos process with plane rotations for symmetric indefinite systems, optionally
// shifted to A - shift I, with a symmetric positive definite preconditioner C. Besides the
// monitors it stops on its own tests (acceptable solution, close residual, eigenvector,
// ill-conditioning). During a solve the base class's r holds the previous Lanczos vector.
#pragma once

#include "linsol/gen/IterativeSolver.h"

class Symmlq : public KrylovItSolver {
protected:
  double shift = 0.0;
  double alpha = 0.0, beta = 0.0, beta1 = 0.0, betaOld = 0.0, gamma = 0.0, zeta = 0.0;
  double sinProduct = 0.0, bStep = 0.0, cosRot = 0.0, sinRot = 0.0, normA = 0.0, normY = 0.0;
  double cgNorm = 0.0, gammaMin = 0.0, gammaMax = 0.0, diag = 0.0, gammaBar = 0.0;
  double deltaBar = 0.0, delta = 0.0, rhs1 = 0.0, rhs2 = 0.0;
  int stopState = 0;
  LinEqVector r2vec, vvec, yvec, wvec;
  LinEqVector r0prec; // C r0, the direction of the last step

  // beta = sqrt((r2, y)); a negative product is reported and left as it is (false).
  bool lanczosNorm(double& b, const char* text);

public:
  Symmlq(int, double sigma);
  explicit Symmlq(const LinEqSolver_prm& prm);
  ~Symmlq() override;
  void redim(LinEqSystem& sys) override;
  bool ok() const override;
  String prm2name() const override;
  void name2prm(LinEqSolver_prm& prm, const String& name) const override;
  String description() const override {
    return "Conjugate Gradients for symmetric indefinite systems (Symmlq)";
  }
  void performance(LinEqStatBlk& stat) override;
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "Symmlq"; }
  // The stopping test of the solve: the monitors and the method's own tests; sets convflag.
  virtual bool satisfied();
  virtual Symmlq* cast2Symmlq() const { return const_cast<Symmlq*>(this); }
  String getStopState() const;
  int getStopStateValue() const { return stopState; }
};
