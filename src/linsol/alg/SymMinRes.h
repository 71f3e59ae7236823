// SymMinRes: minimum residuals for symmetric systems with a symmetric positive definite left
// preconditioner C_L. A three-term recurrence makes each direction, whose A-image (a product:
// two products a step) is kept orthonormal to the last two in the C_L inner product; the mixed
// residual (r, s) is tracked by a scalar recurrence and the true residual recomputed only every
// update_frequency iterations.
#pragma once

#include "linsol/gen/IterativeSolver.h"

class SymMinRes : public KrylovItSolver {
protected:
  double alpha = 0.0, beta = 0.0, gamma = 0.0, invGamma = 0.0;
  double mixInner = 0.0; // (r, s), kept non-negative
  int updateFreq = 25;
  bool extraProductWarned = false; // the extra product a monitor costs is said once
  LinEqVector aqvec;               // A C_L A p^
  // Two triples (direction, A-image, C_L A-image) exchanged every iteration.
  Handle_LinEqVector caDirPrev, dirPrev, aDirPrev, caDirCur, dirCur, aDirCur;

public:
  SymMinRes();
  explicit SymMinRes(const LinEqSolver_prm& prm);
  ~SymMinRes() override;
  void redim(LinEqSystem& sys) override;
  bool ok() const override;
  String description() const override {
    return "Minimum Residuals for symmetric systems, SPD left prec.";
  }
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "SymMinRes"; }
  void initDefaultCriterion() override;
  void initCommBlk() override;
  // One update of the mixed inner product (r, s) after a step of length alpha.
  void normMixResidual();
  double getMixInner() const { return mixInner; }
};
