// RootFinder: locates, inside a solver's last step, the time at which one constraint of the
// problem crosses zero, by evaluating the constraint on states interpolated in that step.
// Bisection and RegulaFalsi are made by name through createRootFinder.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"
#include "la/Vec.h"
#include "ode/DynamicState.h"

class ODEsolver;

class RootFinder : public HandleId {
public:
  RootFinder();
  ~RootFinder() override;

  // The event time of constraint i inside the last step of the solver; the constraint is
  // taken as non-negative at the step's start and negative at its end.
  virtual double rootfind(ODEsolver& solver, int i) = 0;
  virtual const char* getInfo() const { return "RootFinder"; }

  int getIterations() const { return iterations_; }
  void setTolerance(double tol) { tolerance_ = tol; }
  void setMaxIterations(int m) { maxit_ = m; }

protected:
  // Prepares the work state and the constraint vector for the solver's problem.
  void begin(ODEsolver& solver);
  // Constraint i at time tau inside the solver's last step.
  double constraintAt(ODEsolver& solver, int i, double tau);
  // Constraint i of the state s.
  double constraintOf(ODEsolver& solver, int i, DynamicState& s);

  int iterations_ = 0;
  double tolerance_ = 1e-15;
  int maxit_ = 100;
  Handle_DynamicState work_;
  Vec_double g_;
};

using Handle_RootFinder = Handle<RootFinder>;

// Halves the bracket [t0, t1] of the last step until the constraint's magnitude at the new
// point is at or below the tolerance.
class Bisection : public RootFinder {
public:
  double rootfind(ODEsolver& solver, int i) override;
  const char* getInfo() const override { return "Bisection"; }
};

// The secant through the bracket's end values; the end with the same sign as the new value is
// replaced (the plain method, without down-weighting).
class RegulaFalsi : public RootFinder {
public:
  double rootfind(ODEsolver& solver, int i) override;
  const char* getInfo() const override { return "RegulaFalsi"; }
};

// A new root finder of the named class. A name that is not one of the library's is a fatal
// error that lists the legal names.
RootFinder* createRootFinder(const String& name);
// The root-finder names, ended by a null entry.
const char** hierRootFinder();
