// Orthomin: Orthomin(k) for general systems. Every step takes z as a new direction, makes its
// image C_L A z orthogonal to the images of up to k earlier directions (held in a circular store
// of k + 1 slots) and minimises the left-preconditioned residual s along it. Truncated mode
// T-OM(k) reuses the store for ever; restart mode R-OM(k) starts again from the current residual
// after every k + 1 directions (the generalized conjugate residual method).
#pragma once

#include <vector>

#include "linsol/alg/LinEqVecVec.h"
#include "linsol/gen/IterativeSolver.h"

class Orthomin : public KrylovItSolver {
protected:
  bool restartMode = false;
  int searchAsked = 5; // k as asked for
  int nsearch = 5;     // k in use: at most the system's size (-1: refused)
  double alpha = 0.0;
  double orthoCoef = 0.0;
  std::vector<double> invNorms; // slot i: 1 / (C_L A p_i, C_L A p_i)
  LinEqVector azvec;            // q = A z
  LinEqVecVec dirs, aDirs;      // p_i and A p_i, slots 0 .. k
  Handle_LinEqVector precAz;    // C_L q (q itself without a left preconditioner)
  Handle_LinEqVecVec caDirs;    // C_L A p_i (aDirs itself without a left preconditioner)

  void setSearchCount(int k, const char* where);

public:
  Orthomin(int k, bool restart);
  Orthomin(int, const LinEqSolver_prm& prm);
  explicit Orthomin(const LinEqSolver_prm& prm) : Orthomin(0, prm) {}
  ~Orthomin() override;
  void redim(LinEqSystem& sys) override;
  bool ok() const override;
  String prm2name() const override;
  void name2prm(LinEqSolver_prm& prm, const String& name) const override;
  String description() const override {
    return restartMode ? "Generalized Conjugate Residuals" : "Truncated Orthomin";
  }
  bool solve(LinEqSystem& sys) override;
  const char* getInfo() const override { return "Orthomin"; }
  int getNoSearchVectors() const { return nsearch; }
};
