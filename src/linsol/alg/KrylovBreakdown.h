// A Krylov method may divide only by a nonzero, finite number; otherwise the space is exhausted
// (or the method broke down) and the iteration ends with x as it is.
#pragma once

#include <cmath>

namespace qv::krylov {

inline bool divisor(double d) {
  return d != 0.0 && std::isfinite(d);
}

} // namespace qv::krylov
