// LinNonLin: a linear problem run through the nonlinear interface (one solve, copied into the
// solution). ConjGradNonLin: a method name that can be chosen but cannot solve yet.
#pragma once

#include "nonlinsol/NonLinEqSolver.h"

class LinNonLin : public NonLinEqSolver {
  void step();

public:
  explicit LinNonLin(const NonLinEqSolver_prm& p) : NonLinEqSolver(p) {}
  bool ordinarySolve() override;
  bool singleStep() override;
  bool converged() override { return true; }
  const char* getInfo() const override { return "LinNonLin"; }
  LinNonLin* cast2LinNonLin() const override { return const_cast<LinNonLin*>(this); }
};

class ConjGradNonLin : public NonLinEqSolver {
protected:
  double x_norm = 1.0;
  double dx_norm = 1e20;

public:
  explicit ConjGradNonLin(const NonLinEqSolver_prm& p) : NonLinEqSolver(p) {}
  bool ordinarySolve() override;
  bool singleStep() override;
  const char* getInfo() const override { return "ConjGradNonLin"; }
  ConjGradNonLin* cast2ConjGradNonLin() const override { return const_cast<ConjGradNonLin*>(this); }
  void coreOfAlgorithm();
};
