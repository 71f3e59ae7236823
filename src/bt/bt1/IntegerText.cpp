/*
 * Converts decimal text through strtol, the int version by way of the long one, clamping what does
 * not fit.
 */
#include "bt/bt1/IntegerText.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace qv_detail {

bool integerInRange(const char* text, long& value) {
  // strtol leaves errno alone on success, so an old ERANGE would pass for a failure.
  errno = 0;
  value = std::strtol(text, nullptr, 10); // the nearest limit when out of range
  return errno != ERANGE;
}

bool integerInRange(const char* text, int& value) {
  long v = 0;
  const bool fits = integerInRange(text, v);
  value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return fits && v >= INT_MIN && v <= INT_MAX;
}

} // namespace qv_detail
