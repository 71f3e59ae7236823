// SDIRK: the implicit integrator of stiff cell models: a singly diagonally implicit Runge-Kutta
// method with an explicit first stage and three implicit stages (third order, stiffly accurate,
// with an embedded second-order solution for the error estimate). The stage equations are
// solved by a simplified Newton iteration with the factorized matrix I - h gamma J; the step
// adapts inside the interval advance is asked to cover. The model supplies f, the Jacobian
// (setConstantJacobianElms, recomputeJacobian) and the solve with the factors (forwBackLU).
#pragma once

#include "bt/String.h"
#include "la/Mat.h"
#include "la/Vec.h"
#include "ode/DynamicState.h"

class CellModel;

class SDIRK {
public:
  SDIRK() = default;
  virtual ~SDIRK() = default;
  SDIRK(const SDIRK&) = delete;
  SDIRK& operator=(const SDIRK&) = delete;

  // The error tolerance of every step (no answer changes it).
  static constexpr double fixedTolerance = 1e-5;

  // Binds the model (not owned), sets the method's constants and sizes every work array.
  virtual void attachAndInit(CellModel* m);
  // Advances y (entries 1..n, in place) from time t over the length T; false when the
  // integration had to stop (reported through the model, which may end the run; y then holds
  // the last good state): see advanceOneStep, and a step that does not move the time.
  virtual bool advance(Vec_double& y, double t, double T);
  // One accepted step from the start state, shortening h as needed. False, with one report
  // through the model (ODE::loopFails), when the step is not finite at the minimum step or the
  // maxStepsAboveTolerance-th step in a row failed at the minimum step; y is then the start state.
  virtual bool advanceOneStep(Vec_double& y, double& h);
  // One attempt of length h; true when every stage converged and the error is within tolerance.
  virtual bool doStep(Vec_double& y, const double& h);
  // Solves K = f(y + h a + h gamma K) at the stage time t + c h by simplified Newton; true when
  // the iteration converged.
  virtual bool computeStageVal(Vec_double& K, const Vec_double& a, const double& h, double c);

  void computeFirstJacobian();
  void recomputeJacobian();
  // M := I - h gamma J, factorized (LU without pivoting).
  void computeNewA(const double& h);
  // Shortens h by 0.6 per pass until a tenth of the error per pass is within the tolerance, at
  // most five passes, and not below the minimum step.
  void reduceTimeStep(double& h);
  // The factor of reduceTimeStep for an error and a tolerance.
  static double reductionFactor(double error, double tol);
  void problemEvalStateDot(Vec_double& v, const DynamicState& s);
  // Steps in a row accepted at the minimum step although they failed.
  int getFailedInARow() const { return failedInARow; }

  int getWork() const { return work; }
  int getRejects() const { return rejects; }
  // Evaluations of f so far.
  long getEvaluations() const { return evaluations; }
  int getNewtonIterations() const { return newtonIterations; }
  double getErrorNorm() const { return errorNorm; }
  double getLastStep() const { return lastStep; }
  double getProposal() const { return proposal; }
  double getTolerance() const { return tolerance; }
  double getMinimumStep() const { return minimumStep; }
  void setTolerance(double tol) { tolerance = tol; }

  static constexpr double gamma = 0.435866521508459;
  static constexpr double a20 = 0.49056338842178054, a21 = 0.07357009006976042;
  static constexpr double b0 = 0.30880996997674653, b1 = 1.4905633884217806,
                          b2 = -1.2352398799069861;
  // The largest growth of the step from one step to the next.
  static constexpr double maxGrowth = 10;

private:
  // y := the start state of the step, and the reason the integration stops goes to the model.
  void stops(Vec_double& y, const String& why);

  DynamicState state;
  DynamicState stage;
  double elapsed = 0;
  double lastStep = 0; // 0 until a step has been taken
  double proposal = 0;
  double minimumStep = 1e-5;
  double errorNorm = 0;
  double tolerance = 1e-5;
  double safety = 0.85;
  double eta = 1e-10;
  double etaFloor = 1e-10;
  double kappa = 0.1;
  bool jacobianFresh = false;
  bool first = true;
  bool notFinite = false; // the last attempt gave a non-finite error or state
  int newtonIterations = 0;
  int work = 0;
  int maxIterations = 7;
  int rejects = 0;
  int failedInARow = 0;
  long evaluations = 0;
  Mat_double J, M;
  Vec_double F0, K1, K2, K3, dK, dKprev, R, F, Rcopy;
  int n = 0;
  CellModel* model = nullptr;
};
