/*
 * Supplies the default behaviour of a problem: a state sized and filled by init, a
 * largest-magnitude error norm, and error reports for constraint calls that a problem with
 * constraints must override.
 */
#include "ode/DynSys.h"

#include <cmath>

#include "bt/Errors.h"

DynSys::DynSys() {
  state_.rebind(new DynamicState());
  comstate_.rebind(new DynamicState());
}

DynSys::~DynSys() = default;

void DynSys::init() {
  const int nd = evalNoDiscrite();
  const int n = evalSize();
  state_->redim(n, nd);
  setIV(*state_);
}

double maxNormPropagatingNaN(const double* e, int n) {
  double m = 0;
  for (int i = 0; i < n; ++i) {
    const double a = std::fabs(e[i]);
    // For 1, NaN, 3 the result is NaN; a test a > m would skip the NaN and return 3.
    if (!(a <= m)) // also taken for NaN, which then stays
      m = a;
    if (std::isnan(m))
      return m;
  }
  return m;
}

double DynSys::evalErrorEstimate(const Vec_double& e) const {
  return maxNormPropagatingNaN(e.getPtr0(), e.size());
}

void DynSys::evalConstraints(Vec_double&, DynamicState&) {
  errorFP("ODEproblem:: evalConstraints",
          "call of evalConstraints but no virtual implementation !");
}

void DynSys::handleRoot(DynamicState&, int) {
  errorFP("ODEproblem:: handleRoot", "call of handleRoot but no virtual implementation !");
}
