#include "prep/GeomPackText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bt/Errors.h"

namespace geompack_text {

namespace {

// Skips white space; false at the end of the input.
bool skipBlanks(Is& is) {
  for (char c; is->get(c);)
    if (!std::strchr(" \t\r\n\f\v", c)) {
      is->putback(c);
      return true;
    }
  return false;
}

// The longest run of characters that may belong to a number (at most 64).
std::string numberChars(Is& is, const char* allowed) {
  std::string s;
  for (char c; s.size() < 64 && is->get(c);) {
    if (!std::strchr(allowed, c) || c == '\0') {
      is->putback(c);
      break;
    }
    s += c;
  }
  return s;
}

} // namespace

bool skipThrough(Is& is, char c) {
  for (char x; is->get(x);)
    if (x == c)
      return true;
  return false;
}

bool word(Is& is, std::string& w, const char* where) {
  w.clear();
  if (!skipBlanks(is))
    return false;
  for (char c; is->get(c);) {
    if (std::strchr(" \t\r\n\f\v", c)) {
      is->putback(c);
      break;
    }
    if (w.size() >= 299) {
      errorFP(where, "a word of the text is longer than 299 characters");
      return false;
    }
    w += c;
  }
  return true;
}

bool integer(Is& is, int& v) {
  if (!skipBlanks(is))
    return false;
  const std::string s = numberChars(is, "+-0123456789");
  char* end = nullptr;
  errno = 0;
  const long x = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || end != s.c_str() + s.size() || errno == ERANGE || x < INT_MIN || x > INT_MAX)
    return false;
  v = static_cast<int>(x);
  return true;
}

bool real(Is& is, double& v) {
  if (!skipBlanks(is))
    return false;
  const std::string s = numberChars(is, "+-0123456789.eE");
  char* end = nullptr;
  const double x = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(x))
    return false;
  v = x;
  return true;
}

bool scalar(Is& is, int& v) {
  return skipThrough(is, '=') && integer(is, v);
}

bool scalar(Is& is, double& v) {
  return skipThrough(is, '=') && real(is, v);
}

bool scalar(Is& is, std::string& w, const char* where) {
  return skipThrough(is, '=') && word(is, w, where);
}

bool list(Is& is, long long n, std::vector<int>& v) {
  v.clear();
  if (n < 0 || !skipThrough(is, '['))
    return false;
  for (long long k = 0; k < n; ++k) {
    int x = 0;
    if (!integer(is, x))
      return false;
    v.push_back(x);
  }
  return true;
}

bool list(Is& is, long long n, std::vector<double>& v) {
  v.clear();
  if (n < 0 || !skipThrough(is, '['))
    return false;
  for (long long k = 0; k < n; ++k) {
    double x = 0;
    if (!real(is, x))
      return false;
    v.push_back(x);
  }
  return true;
}

bool list(Is& is, long long n, std::vector<std::string>& v, const char* where) {
  v.clear();
  if (n < 0 || !skipThrough(is, '['))
    return false;
  for (long long k = 0; k < n; ++k) {
    std::string w;
    if (!word(is, w, where))
      return false;
    v.push_back(w);
  }
  return true;
}

} // namespace geompack_text
