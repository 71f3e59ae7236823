// DynamicState: the state of an initial-value problem: the time, the continuous variables y
// with their derivatives ydot, and the discrete variables d. The solvers, the driver and the
// problem all work on one shared state object.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "la/Vec.h"

class DynamicState;
class CombinedDynamicState;
using Handle_DynamicState = Handle<DynamicState>;

class DynamicState : public HandleId {
public:
  DynamicState();
  DynamicState(int n, int nd);
  // Same lengths, same values, same time; the time lives in the copy itself.
  DynamicState(const DynamicState& s);
  ~DynamicState() override;
  // Copies y, ydot, the time and d (entries in place when the lengths agree).
  DynamicState& operator=(const DynamicState& s);

  int size() const { return y_.size(); }
  int noDiscrite() const { return d_.size(); }
  double& y(int i) { return y_(i); }
  double y(int i) const { return y_(i); }
  double& ydot(int i) { return ydot_(i); }
  double ydot(int i) const { return ydot_(i); }
  double& d(int i) { return d_(i); }
  double d(int i) const { return d_(i); }
  // The time: the state's own, or the one it shares with a combined state.
  double& time() const { return *tref_; }
  Vec_double& yvec() { return y_; }
  const Vec_double& yvec() const { return y_; }
  Vec_double& ydotvec() { return ydot_; }
  const Vec_double& ydotvec() const { return ydot_; }
  Vec_double& dvec() { return d_; }
  const Vec_double& dvec() const { return d_; }

  // Resizes lazily: y first; ydot only when y was resized; d only when nd > 0 and ydot was
  // resized. A resized vector loses its contents. True when the last vector looked at was
  // resized.
  virtual bool redim(int n, int nd);
  // h becomes a new copy of this state.
  virtual void makeItSimilar(Handle_DynamicState& h) const;
  virtual const char* getInfo() const { return "DynamicState"; }
  virtual CombinedDynamicState* cast2CombinedDynamicState() const { return nullptr; }

  // "t=<time>", then y, ydot and d (or " d is empty !") in the vector text form.
  void print(Os& os) const;
  // Reads what print writes; " d is empty !" leaves d as it is.
  void scan(Is& is);

private:
  friend class CombinedDynamicState; // binds its parts' time to its own

  double t_ = 0;
  double* tref_;
  Vec_double y_, ydot_, d_;
};
