/*
 * Scans printf formats by hand, so that a format can be matched to its value type before it is
 * used for printing.
 */
#include "bt/bt1/PrintfFormat.h"

#include <climits>
#include <cstring>

namespace PrintfFormat {

int leadingNumber(const char* p) {
  long n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p - '0');
    // Checked after each digit, so n cannot grow far past the limit: "99999999999" gives INT_MAX.
    if (n > INT_MAX)
      return INT_MAX;
    ++p;
  }
  return static_cast<int>(n);
}

bool suits(const char* fmt, Kind kind, bool* takesLong) {
  if (!fmt)
    return false;
  int conversions = 0;
  bool isLong = false;
  for (const char* p = fmt; *p; ++p) {
    if (*p != '%')
      continue;
    ++p;
    if (*p == '%')
      continue;
    // Flags, width, precision and 'l' are skipped in printf's order. A '*' is skipped nowhere, so
    // it ends up as conv and suits no kind.
    while (*p && std::strchr("-+ #0'", *p))
      ++p;
    while (*p >= '0' && *p <= '9')
      ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9')
        ++p;
    }
    int lCount = 0;
    while (*p == 'l') {
      ++lCount;
      ++p;
    }
    const char conv = *p;
    // A format such as "%5" ends here. strchr would also find the terminating zero, and the loop
    // would step past the end.
    if (!conv)
      return false;
    bool fits = false;
    switch (kind) {
    case Real:
      fits = std::strchr("eEfFgGaA", conv) && lCount <= 1;
      break;
    case Integer:
      fits = std::strchr("diouxX", conv) && lCount == 0;
      break;
    case Long:
      fits = std::strchr("diouxX", conv) && lCount <= 1;
      isLong = lCount == 1;
      break;
    case Char:
      fits = conv == 'c' && lCount == 0;
      break;
    case Text:
      fits = conv == 's' && lCount == 0;
      break;
    }
    if (!fits)
      return false;
    ++conversions;
  }
  if (takesLong)
    *takesLong = isLong;
  return conversions == 1;
}

} // namespace PrintfFormat
