// ExplicitODEeqUDC: the user-code interface of an explicit system y' = f(t, y); the user class
// supplies f in evalStateDot.
#pragma once

#include "ode/DynSys.h"

class ExplicitODEeqUDC : public virtual DynSys {
public:
  // Writes f(t, y) for the time and variables of s into ydot (of length n on entry).
  virtual void evalStateDot(Vec_double& ydot, const DynamicState& s) = 0;
  const char* getInfo() const override { return "ExplicitODEeqUDC"; }
  ExplicitODEeqUDC* cast2ExplicitODEeqUDC() const override {
    return const_cast<ExplicitODEeqUDC*>(this);
  }
};

using Handle_ExplicitODEeqUDC = Handle<ExplicitODEeqUDC>;
