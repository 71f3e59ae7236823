// The stationary iterations as solvers: Jacobi (damped when omega != 1), SOR and SSOR. Each step
// is one relaxation sweep of the system's one-block matrix from prev_x into x; preconditioners of
// the system are not used.
#pragma once

#include "linsol/gen/IterativeSolver.h"

class SweepSolver : public BasicItSolver {
protected:
  double omega = 1.0;
  // One sweep from xold into x; xold is prev_x, or x itself when the sweep runs in place.
  virtual void sweep(const LinEqMatrix& A, LinEqVector& x, const LinEqVector& xold,
                     const LinEqVector& b) = 0;
  virtual void afterSweep(LinEqVector&) {}
  // The matrix operation of one sweep ("Jacobi1it", "SOR1it", "SSOR1it").
  virtual const char* sweepOperation() const = 0;
  // The record of the relaxation in the statistics (SOR and SSOR).
  void relaxationStatistics(LinEqStatBlk& stat, const char* where);

public:
  SweepSolver() = default;
  explicit SweepSolver(const LinEqSolver_prm& prm) : BasicItSolver(prm), omega(prm.relaxation) {}
  bool solve(LinEqSystem& sys) override;
  void makeWork(LinEqSystem& sys) override;            // with the matrix's scratch of the sweep
  bool canSolve(const String& storage) const override; // the storage offers the sweep
  double getOmega() const { return omega; }
};

class Jacobi : public SweepSolver {
protected:
  const char* sweepOperation() const override { return "Jacobi1it"; }
  void sweep(const LinEqMatrix& A, LinEqVector& x, const LinEqVector& xold,
             const LinEqVector& b) override;
  void afterSweep(LinEqVector& x) override;

public:
  Jacobi();
  explicit Jacobi(const LinEqSolver_prm& prm) : SweepSolver(prm) {}
  String description() const override { return "Jacobi iteration"; }
  const char* getInfo() const override { return "Jacobi"; }
};

class SOR : public SweepSolver {
protected:
  const char* sweepOperation() const override { return "SOR1it"; }
  void sweep(const LinEqMatrix& A, LinEqVector& x, const LinEqVector& xold,
             const LinEqVector& b) override;
  // Entry i of the old iterate is read before x(i) is written: the sweep runs in place.
  bool readsPreviousIterate() const override { return false; }

public:
  explicit SOR(double w) { omega = w; }
  explicit SOR(const LinEqSolver_prm& prm) : SweepSolver(prm) {}
  String description() const override { return "SOR iteration"; }
  void performance(LinEqStatBlk& stat) override { relaxationStatistics(stat, "SOR::performance"); }
  const char* getInfo() const override { return "SOR"; }
};

class SSOR : public SweepSolver {
protected:
  const char* sweepOperation() const override { return "SSOR1it"; }
  void sweep(const LinEqMatrix& A, LinEqVector& x, const LinEqVector& xold,
             const LinEqVector& b) override;
  // Entry i of the old iterate is read before x(i) is written: the sweep runs in place.
  bool readsPreviousIterate() const override { return false; }

public:
  explicit SSOR(double w) { omega = w; }
  explicit SSOR(const LinEqSolver_prm& prm) : SweepSolver(prm) {}
  String description() const override { return "SSOR iteration"; }
  void performance(LinEqStatBlk& stat) override { relaxationStatistics(stat, "SSOR::performance"); }
  const char* getInfo() const override { return "SSOR"; }
};
