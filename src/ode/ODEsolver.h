// ODEsolver: the base of every integrator of initial-value problems. It attaches to a problem
// and works on the problem's own state (the current state), keeps the state at the start of
// the last step (the previous state), the last step length and a componentwise error estimate.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "la/Vec.h"
#include "ode/DynSys.h"
#include "ode/DynamicState.h"

class ExplicitODEsolver;

class ODEsolver : public virtual HandleId {
public:
  ODEsolver();
  // Solvers are shared through handles, never copied: both report a fatal error.
  ODEsolver(const ODEsolver& other);
  ODEsolver& operator=(const ODEsolver& other);
  ~ODEsolver() override;

  // Binds the problem, then newIntegrate().
  virtual void attach(DynSys& p);
  // Starts an integration from the problem's initial values.
  virtual void newIntegrate();
  // Goes on after the caller changed the current state by hand.
  virtual void restartIntegrate();
  virtual void advance(double dt) = 0;
  // One step with an error estimate; returns the problem's norm of the error vector.
  virtual double advanceE(double dt) = 0;
  // Takes the last step back: the current state becomes the previous one.
  virtual void retryNextStep();
  // The state at the fraction theta of the last step.
  virtual void interpolate(double theta, DynamicState& out, bool evalDot) = 0;
  virtual void resetWork() = 0;
  virtual int getOrder() const = 0;
  virtual int getWork() const = 0;
  virtual int getRetries() const { return retries_; }
  virtual bool ok() const { return problem_.ok(); }
  virtual const char* getInfo() const { return "ODEsolver"; }
  virtual ExplicitODEsolver* cast2ExplicitODEsolver() const { return nullptr; }

  Handle_DynamicState& prevState() { return prev_; }
  Handle_DynamicState& currentState() { return cur_; }
  double lastDt() const { return lastdt_; }
  Handle_DynSys& getProblem() { return problem_; }
  bool isErrorVecComputed() const { return errcomputed_; }
  // The error vector of the last step; reported (and returned anyway) when none was computed.
  const Vec_double& errorVec() const;
  String ODEmethod() const { return String(getInfo()); }

protected:
  Handle_DynSys problem_;
  int n_ = 0;
  int nd_ = 0;
  Handle_DynamicState cur_;
  Handle_DynamicState prev_;
  double lastdt_ = 0;
  bool errcomputed_ = false;
  Vec_double err_;
  int retries_ = 0;
};

using Handle_ODEsolver = Handle<ODEsolver>;
