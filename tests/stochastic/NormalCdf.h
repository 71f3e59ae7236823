// The exact standard normal cumulative distribution function, the reference of the distribution
// and generator tests.
#pragma once

#include <cmath>

namespace stochtest {

inline double Phi(double x) {
  return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

} // namespace stochtest
