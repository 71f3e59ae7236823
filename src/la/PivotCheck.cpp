/*
 * Tests pivots for exact zero and for smallness.
 */
#include "la/PivotCheck.h"

#include <cmath>

#include "bt/Errors.h"

namespace pivot_check {

bool nonzero(double d, const char* location, const char* text) {
  if (d != 0.0)
    return true;
  fatalerrorFP(location, "%s", text);
  return false;
}

void warnSmall(double d, int row, const char* location, bool& warned, const char* end) {
  // The comparison is strict: 5e-13 warns, 1e-12 does not. The negated form also lets a NaN return
  // here.
  if (warned || !(std::fabs(d) < tiny))
    return;
  warningFP(location, "Dividing by %g (abs) in Gaussian elimination, row=%d%s", std::fabs(d), row,
            end);
  warned = true;
}

} // namespace pivot_check
