// The nonlinear multigrid methods on levels 1 .. n: NonlinearMultigrid keeps a coarse
// approximation v_k from nested iteration and its image w_k = A_k(v_k); the full approximation
// storage scheme (FAS) restricts the fine approximation in every cycle, with nested iteration
// (NestedFASMultigrid) or from the finest level (FASMultigrid); the damped forms scale the coarse
// defect by s_k = sigma / |d| and the correction back by 1 / s_k. They need at least two levels
// except FASMultigrid and FASDampedMultigrid, which on one level smooth once.
#pragma once

#include "multilevel/alg/Multigrid.h"

class NonlinearMultigrid : public Multigrid {
protected:
  VecSimplest_Handle_LinEqVector coarse_approx; // v_k, levels 1..n-1
  VecSimplest_Handle_LinEqVector coarse_image;  // w_k = A_k(v_k), levels 1..n-1

  // The coarse correction of a cycle on level k once b_{k-1} holds the restricted defect (and
  // v_{k-1}, w_{k-1} are set): solve for x_{k-1} from v_{k-1}, prolong x_{k-1} - v_{k-1},
  // post-smooth. scale: the damping of the defect (1: none).
  void coarseCorrection(int k, double scale);
  // The defect scaling of a damped method for level k (1 in the undamped ones).
  virtual double defectScale(int k) {
    (void)k;
    return 1.0;
  }
  // Nested iteration of S4/S5: false (with the warnings) when a level's rhs is missing.
  bool nestedSolve(StartVectorMode mode, bool images, const char* restart_where,
                   const char* first_where);
  // False (with a warning at where) on fewer than two levels.
  bool twoLevels(const char* where) const;

public:
  explicit NonlinearMultigrid(const MLSolver_prm& p);
  ~NonlinearMultigrid() override;
  void init() override;
  bool solve(StartVectorMode mode) override;
  bool cycle(int level, StartVectorMode mode) override;
  String description() const override { return "Multiplicative (Nonlinear) Multigrid Cycle"; }
  double getStorage() const override;
  const char* getInfo() const override { return "NonlinearMultigrid"; }
  // The residual vector of level k, when it is missing.
  virtual void initRes(int level);
  // v_k and w_k of level k, when missing.
  virtual void initRhs(int level);
};

class NestedFASMultigrid : public NonlinearMultigrid {
public:
  explicit NestedFASMultigrid(const MLSolver_prm& p);
  ~NestedFASMultigrid() override;
  bool solve(StartVectorMode mode) override;
  bool cycle(int level, StartVectorMode mode) override;
  String description() const override {
    return "nested FAS full approximation storage Multigrid Cycle";
  }
  const char* getInfo() const override { return "NestedFASMultigrid"; }
};

class FASMultigrid : public NestedFASMultigrid {
public:
  explicit FASMultigrid(const MLSolver_prm& p);
  ~FASMultigrid() override;
  bool solve(StartVectorMode mode) override;
  String description() const override { return "FAS full approximation storage Multigrid Cycle"; }
  const char* getInfo() const override { return "FASMultigrid"; }
};

// The scale factors of the damped methods and their computation.
class DampedScales {
protected:
  VecSimplest_double scale; // s_k of the last coarse problem on level k
  // sigma / |d| (root mean square), 1.0 for a zero d.
  static double sigmaOver(double sigma, LinEqVector& d);
  void sizeScales(int n) {
    if (scale.size() != n - 1)
      scale.redim(n - 1 > 0 ? n - 1 : 0);
  }
};

class NestedFASDampedMultigrid : public NestedFASMultigrid, protected DampedScales {
protected:
  double defectScale(int k) override;

public:
  explicit NestedFASDampedMultigrid(const MLSolver_prm& p);
  ~NestedFASDampedMultigrid() override;
  void init() override;
  String description() const override { return "NestedFAS Multigrid Cycle with damping sigma"; }
  const char* getInfo() const override { return "NestedFASDampedMultigrid"; }
  virtual double getSigma(int level, LinEqVector& d) {
    (void)level;
    return sigmaOver(prm->sigma, d);
  }
};

class FASDampedMultigrid : public FASMultigrid, protected DampedScales {
protected:
  double defectScale(int k) override;

public:
  explicit FASDampedMultigrid(const MLSolver_prm& p);
  ~FASDampedMultigrid() override;
  void init() override;
  String description() const override { return "FAS Multigrid Cycle with damping sigma"; }
  const char* getInfo() const override { return "FASDampedMultigrid"; }
  virtual double getSigma(int level, LinEqVector& d) {
    (void)level;
    return sigmaOver(prm->sigma, d);
  }
};

class NonlinearDampedMultigrid : public NonlinearMultigrid, protected DampedScales {
protected:
  double defectScale(int k) override;

public:
  explicit NonlinearDampedMultigrid(const MLSolver_prm& p);
  ~NonlinearDampedMultigrid() override;
  void init() override;
  String description() const override { return "Nonlinear Multigrid Cycle with damping sigma"; }
  const char* getInfo() const override { return "NonlinearDampedMultigrid"; }
  virtual double getSigma(int level, LinEqVector& d) {
    (void)level;
    return sigmaOver(prm->sigma, d);
  }
};
