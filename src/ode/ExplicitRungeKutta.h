// ExplicitRungeKutta: the one-step engine behind Euler1, Euler2, RungeKutta23, RungeKutta4 and
// the embedded 4(5) pairs. A method is its coefficient table; the engine keeps one stage state
// and the stage vectors, sized once in newIntegrate, so that a step allocates nothing and runs
// plain loops over contiguous arrays.
#pragma once

#include "ode/ExplicitODEsolver.h"

class ODEsolver_prm;

// Coefficients of an explicit Runge-Kutta method; stage 0 is k1, the derivative at the start
// of the step (the current ydot).
struct RungeKuttaTableau {
  static constexpr int maxStages = 7;
  int stages;                     // s: k1..ks
  int order;                      // of the advancing solution
  double c[maxStages];            // stage times t + c_j h
  double a[maxStages][maxStages]; // a[j][l], l < j
  double b[maxStages];            // weights of the advancing solution
  bool embedded;                  // e holds an embedded error estimate
  double e[maxStages + 1];        // error weights over k1..ks and k(s+1), the new ydot
};

class ExplicitRungeKutta : public ExplicitODEsolver {
public:
  explicit ExplicitRungeKutta(const RungeKuttaTableau& t) : tab_(&t) {}

  void newIntegrate() override;
  void advance(double h) override;
  // The embedded estimate when the method has one, step doubling otherwise.
  double advanceE(double h) override;
  int getOrder() const override { return tab_->order; }
  int getNoOfStepsMethod() const override { return 1; }

protected:
  // Attaches to the parameter object's problem (the concrete classes call it from their
  // constructors, where the overrides of the class are in force).
  void attachTo(ODEsolver_prm& prm);
  // The stage vectors k1..ks; k1 (and k(s+1)) are the previous (current) ydot.
  const double* stage(int j) const { return k_[j].getPtr0(); }

  const RungeKuttaTableau* tab_;
  Handle_DynamicState stage_;
  Vec_double k_[RungeKuttaTableau::maxStages];
};
