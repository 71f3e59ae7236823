/*
 * Converts the text of a number to an integer or a real, accepting it only when the whole text is
 * used and the value fits. The int and float versions go through long and double and then narrow.
 * In the other direction, exactRealText prints a real so that it reads back unchanged.
 */
#include "bt/bt1/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "bt/Format.h"

namespace qv_detail {

namespace {
bool convertible(const std::string& text) {
  return !text.empty() && text.size() <= maxNumberText;
}
} // namespace

bool integerInRange(const std::string& text, long& value) {
  if (!convertible(text)) {
    value = 0;
    return false;
  }
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good number.
  errno = 0;
  value = std::strtol(text.c_str(), &end, 10); // the nearest limit when out of range
  return errno != ERANGE && end == text.c_str() + text.size();
}

bool integerInRange(const std::string& text, int& value) {
  long v = 0;
  const bool fits = integerInRange(text, v);
  value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return fits && v >= INT_MIN && v <= INT_MAX;
}

bool wholeFiniteReal(std::string text, double& value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.back()))
    text.pop_back();
  text.erase(0, std::find_if_not(text.begin(), text.end(), blank) - text.begin());
  return realInRange(text, value) && std::isfinite(value);
}

bool realInRange(const std::string& text, double& value) {
  value = 0;
  if (!convertible(text))
    return false;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The end test refuses a text converted in part: for "1e" strtod stops after the 1.
  if (end != text.c_str() + text.size() || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

bool realInRange(const std::string& text, float& value) {
  // The range is tested on the double, since casting a value beyond float's range is undefined.
  double v = 0;
  value = 0;
  if (!realInRange(text, v) || std::fabs(v) > 3.4028234663852886e38)
    return false;
  value = static_cast<float>(v);
  return true;
}

std::string exactRealText(const char* fmt, double v) {
  const String text = aform(fmt, v);
  if (std::strtod(text.c_str(), nullptr) == v)
    return text.c_str();
  // For 0.1234567 "%g" writes 0.123457, another number, so the text becomes "0.1234567".
  char shortest[32];
  const std::to_chars_result r = std::to_chars(shortest, shortest + sizeof shortest, v);
  return std::string(shortest, r.ptr);
}

} // namespace qv_detail
