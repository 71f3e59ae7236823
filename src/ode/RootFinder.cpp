/*
 * Finds the time within a solver's last step at which a constraint turns negative, by evaluating
 * it on states interpolated in that step. The search reads the previous state and the step length
 * from the solver, so it must run before the step is taken back. Both methods stop when the
 * constraint is within the tolerance of 0 or the iterations run out.
 */
#include "ode/RootFinder.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Registry.h"
#include "ode/ODEsolver.h"

RootFinder::RootFinder() = default;
RootFinder::~RootFinder() = default;

void RootFinder::begin(ODEsolver& solver) {
  iterations_ = 0;
  solver.getProblem()->state()->makeItSimilar(work_);
  const int nc = solver.getProblem()->evalNoConstraints();
  if (g_.size() != nc)
    g_.redim(nc);
}

double RootFinder::constraintOf(ODEsolver& solver, int i, DynamicState& s) {
  solver.getProblem()->evalConstraints(g_, s);
  // A number outside the constraints gives 0, which reads as a root.
  return i >= 1 && i <= g_.size() ? g_(i) : 0.0;
}

double RootFinder::constraintAt(ODEsolver& solver, int i, double tau) {
  const double t0 = solver.prevState()->time();
  // The solver expects a fraction of the step: time 1.25 in a step of 0.5 from 1 gives 0.5.
  solver.interpolate((tau - t0) / solver.lastDt(), *work_, false);
  return constraintOf(solver, i, *work_);
}

// The result is never a time at which the constraint was found negative. With a root at 0.6 in a
// step from 0 to 1 the tries are 0.5, 0.75, 0.625 and 0.5625, and the result is then 0.5625.
double Bisection::rootfind(ODEsolver& solver, int i) {
  begin(solver);
  double a = solver.prevState()->time();
  double step = 0.5 * solver.lastDt();
  double result = a; // the step's start, where the constraint is known non-negative
  double v = 1;
  while (std::fabs(v) > tolerance_ && iterations_ < maxit_) {
    const double m = a + step;
    v = constraintAt(solver, i, m);
    if (v < 0) {
      result = a;
    } else {
      a = m;
      result = m;
    }
    step *= 0.5;
    ++iterations_;
  }
  return result;
}

namespace {
int sign(double x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}
} // namespace

double RegulaFalsi::rootfind(ODEsolver& solver, int i) {
  begin(solver);
  double a = solver.prevState()->time();
  double b = solver.currentState()->time();
  *work_ = *solver.prevState();
  double ga = constraintOf(solver, i, *work_);
  *work_ = *solver.currentState();
  double gb = constraintOf(solver, i, *work_);
  double result = a; // when no secant is taken: the step's start, as Bisection
  double v = 1;
  while (std::fabs(v) > tolerance_ && iterations_ < maxit_) {
    // The zero of the line through both ends: values 3 at 0 and -1 at 1 give 0.75.
    const double c = a - (a - b) * ga / (ga - gb);
    v = constraintAt(solver, i, c);
    result = c;
    // The new point replaces the end with the same sign, which keeps the root between a and b.
    // Unlike in Bisection the result may lie on the negative side.
    if (sign(v) == sign(ga)) {
      a = c;
      ga = v;
    } else {
      b = c;
      gb = v;
    }
    ++iterations_;
  }
  return result;
}

namespace {
using RootFinderRegistry = Registry<RootFinder, RegistryNoPrm>;
const RootFinderRegistry& rootFinderRegistry() {
  using R = RootFinderRegistry;
  static const R table{
      R::lineOfDefault<Bisection>("Bisection"),
      R::lineOfDefault<RegulaFalsi>("RegulaFalsi"),
  };
  return table;
}
} // namespace

RootFinder* createRootFinder(const String& name) {
  const RootFinderRegistry& table = rootFinderRegistry();
  if (const auto* l = table.find(name.c_str()))
    return l->createEmpty();
  fatalerrorFP("createRootFinder", "Cannot make object of class %s\nLegal names are: %s",
               name.c_str(), table.joinedNames(", ").c_str());
  return nullptr;
}

const char** hierRootFinder() {
  return rootFinderRegistry().nullEndedNames();
}
