// Small explicit systems with known solutions for the ODE tests, and a helper that makes a
// solver by name for one of them.
#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ode/ExplicitODEeqUDC.h"
#include "ode/ExplicitODEsolver.h"
#include "ode/ODEsolver_prm.h"

namespace odetest {

// y' = f(t, y) given as a function, with n variables, nd discrete ones and fixed initial
// values; counts its evaluations.
class FnProblem : public ExplicitODEeqUDC {
public:
  using Rhs = std::function<void(double t, const double* y, double* f)>;
  FnProblem(std::vector<double> y0, Rhs rhs, int nd = 0)
      : y0_(std::move(y0)), rhs_(std::move(rhs)), nd_(nd) {}
  int evalSize() const override { return int(y0_.size()); }
  int evalNoDiscrite() const override { return nd_; }
  void setIV(DynamicState& s) override {
    for (int i = 1; i <= int(y0_.size()); ++i)
      s.y(i) = y0_[i - 1];
    for (int i = 1; i <= nd_; ++i)
      s.d(i) = 0;
    s.time() = t0;
  }
  void setParameters(Ptv0ddouble&) override {}
  void evalStateDot(Vec_double& ydot, const DynamicState& s) override {
    ++evaluations;
    rhs_(s.time(), s.yvec().getPtr0(), ydot.getPtr0());
  }
  double t0 = 0;
  int evaluations = 0;

private:
  std::vector<double> y0_;
  Rhs rhs_;
  int nd_;
};

// y' = 1 in every component.
inline FnProblem constantRate(int n = 1) {
  return FnProblem(std::vector<double>(n, 0.0), [n](double, const double*, double* f) {
    for (int i = 0; i < n; ++i)
      f[i] = 1;
  });
}
// y' = y, y(0) = 1: y = e^t.
inline FnProblem growth() {
  return FnProblem({1.0}, [](double, const double* y, double* f) { f[0] = y[0]; });
}
// The attracting circle of a nonlinear oscillator: y = (cos t, sin t) from (1, 0).
inline FnProblem limitCycle() {
  return FnProblem({1.0, 0.0}, [](double, const double* y, double* f) {
    const double r = 1 - y[0] * y[0] - y[1] * y[1];
    f[0] = -y[1] + y[0] * r;
    f[1] = y[0] + y[1] * r;
  });
}

// The solver of that name attached to p (made by the factory).
inline Handle_ODEsolver makeSolver(const char* name, ExplicitODEeqUDC& p) {
  ODEsolver_prm prm;
  prm.classname = name;
  prm.problem.rebind(p);
  return Handle_ODEsolver(createODEsolver(prm));
}

// Every solver name with its order and its evaluations of f per step.
struct MethodCase {
  const char* name;
  int order;
  int evalsPerStep;
};
inline const std::vector<MethodCase>& methods() {
  static const std::vector<MethodCase> m = {
      {"Euler1", 1, 1},         {"Euler2", 2, 2},        {"RungeKutta23", 3, 3},
      {"RungeKutta4", 4, 4},    {"RungeKuttaF45", 5, 6}, {"RungeKuttaCK45", 5, 6},
      {"RungeKuttaDP45", 5, 6}, {"AdamsMoulton4", 4, 2},
  };
  return m;
}

} // namespace odetest
