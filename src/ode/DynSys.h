// DynSys: an initial-value problem: it knows the sizes of its state, writes its initial values
// and may carry constraint functions whose sign changes are events. It owns its state and a
// communication state (the state being evaluated inside a combined system).
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "la/Vec.h"
#include "ode/DynamicState.h"
#include "templates/Ptv.h"

class ExplicitODEeqUDC;

class DynSys : public virtual HandleId {
public:
  DynSys();
  ~DynSys() override;

  Handle_DynamicState& state() { return state_; }
  const Handle_DynamicState& state() const { return state_; }
  Handle_DynamicState& comState() { return comstate_; }
  const Handle_DynamicState& comState() const { return comstate_; }

  // Sizes the state (nd, then n) and writes the initial values into it.
  virtual void init();
  virtual int evalSize() const = 0;
  virtual int evalNoDiscrite() const = 0;
  virtual void setIV(DynamicState& s) = 0;
  // The largest magnitude of e (0 for an empty e); NaN when an entry is NaN, so that a
  // broken step can never pass as a small error.
  virtual double evalErrorEstimate(const Vec_double& e) const;
  virtual int evalNoConstraints() const { return 0; }
  // Fills g(1..m); constraint i is violated when g(i) < 0.
  virtual void evalConstraints(Vec_double& g, DynamicState& s);
  // Called at a located event of constraint i.
  virtual void handleRoot(DynamicState& s, int i);
  virtual void setParameters(Ptv0ddouble& p) = 0;
  virtual const char* getInfo() const { return "DynSys"; }
  virtual ExplicitODEeqUDC* cast2ExplicitODEeqUDC() const { return nullptr; }

protected:
  Handle_DynamicState state_;
  Handle_DynamicState comstate_;
};

using Handle_DynSys = Handle<DynSys>;

// The largest magnitude of the n entries at e; NaN as soon as one entry is NaN.
double maxNormPropagatingNaN(const double* e, int n);
