#include "bt/TextScan.h"

#include <cctype>
#include <climits>

#include "bt/Errors.h"

namespace text_scan {

bool skipTo(Is& is, char c) {
  for (char x; is->get(x);)
    if (x == c)
      return true;
  return false;
}

char peek(Is& is) {
  char c = 0;
  if (!is->get(c))
    return 0;
  is->putback(c);
  return c;
}

bool readInt(Is& is, int& value) {
  is->eat(" \t\r\n");
  char c = 0;
  if (!is->get(c))
    return false;
  bool negative = false;
  if (c == '-' || c == '+') {
    negative = c == '-';
    char d = 0;
    if (!is->get(d) || !std::isdigit(static_cast<unsigned char>(d))) {
      if (d)
        is->putback(d);
      is->putback(c);
      return false;
    }
    c = d;
  } else if (!std::isdigit(static_cast<unsigned char>(c))) {
    is->putback(c);
    return false;
  }
  long long v = 0;
  for (;;) {
    if (v <= INT_MAX)
      v = 10 * v + (c - '0');
    if (!is->get(c))
      break;
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      is->putback(c);
      break;
    }
  }
  if (v > INT_MAX)
    return false; // the digits are taken: a number outside int is refused, not cut
  value = static_cast<int>(negative ? -v : v);
  return true;
}

bool skipTo(Is& is, char c, const char* where, const char* text) {
  if (skipTo(is, c))
    return true;
  errorFP(where, "%s ends before the expected '%c'", text, c);
  return false;
}

} // namespace text_scan
