#include "bt/RealizationName.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Digits of a realization's number from the second realization on (at least 2).
int numberWidth(long count) {
  int w = 1;
  for (long c = count; c >= 10; c /= 10)
    ++w;
  return w < 2 ? 2 : w;
}
} // namespace

std::string realizationName(const std::string& caseName, long k, long count) {
  std::string number = std::to_string(k);
  const std::size_t width = k <= 1 ? 2 : static_cast<std::size_t>(numberWidth(count));
  if (number.size() < width)
    number.insert(0, width - number.size(), '0');
  return caseName + "_m" + number;
}

long realizationNumber(const std::string& name, const std::string& caseName, long count) {
  const std::size_t digits = caseName.size() + 2;
  // (a number of more digits than count's, at least two, is no realization's)
  if (count < 0 || name.size() <= digits || name.size() > digits + 19 ||
      name.compare(0, caseName.size(), caseName) != 0 ||
      name.compare(caseName.size(), 2, "_m") != 0 ||
      name.find_first_not_of("0123456789", digits) != std::string::npos)
    return 0;
  const long k = std::strtol(name.c_str() + digits, nullptr, 10);
  if (count == 0) {
    // the count of as many digits as the name's number has, and at least k
    long least = 1;
    for (std::size_t d = digits + 1; d < name.size(); ++d)
      least *= 10;
    count = std::max({k, least, 2L});
  }
  return k >= 1 && k <= count && realizationName(caseName, k, count) == name ? k : 0;
}
