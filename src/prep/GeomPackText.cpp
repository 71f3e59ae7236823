#include "prep/GeomPackText.h"

#include <cctype>
#include <cstring>
#include <string>
#include <type_traits>

#include "bt/Errors.h"
#include "bt/TextScan.h"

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

// A number after white space that ends where its syntax ends (a blank, ']' or the end); with
// report, what stands there in place of it ("2OO", "200.9" for a whole number, "0.5x") is
// reported.
template <class T> bool number(Is& is, T& v, bool report) {
  std::string seen;
  if (skipBlanks(is) && text_scan::number(is, v, seen))
    return true;
  if (report && !seen.empty())
    errorFP("GeomPack text", "\"%s\" stands where %s belongs", seen.c_str(),
            std::is_same_v<T, int> ? "a whole number" : "a number");
  return false;
}

// What follows a list of numbers of its count: its ']', or the next key when the list was left
// open, but no further number.
bool listEnd(Is& is) {
  if (!skipBlanks(is))
    return true;
  char c = 0;
  is->get(c);
  if (c == ']')
    return true;
  is->putback(c);
  if (!std::isdigit(static_cast<unsigned char>(c)) && !std::strchr("+-.", c))
    return true;
  std::string rest;
  while (rest.size() < 24 && is->get(c) && c != '\n')
    rest += c;
  errorFP("GeomPack text", "\"%s\" follows the last number of a list, where its ']' belongs",
          rest.c_str());
  return false;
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
  return number(is, v, false);
}

bool real(Is& is, double& v) {
  return number(is, v, false);
}

bool scalar(Is& is, int& v) {
  return skipThrough(is, '=') && number(is, v, true);
}

bool scalar(Is& is, double& v) {
  return skipThrough(is, '=') && number(is, v, true);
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
    if (!number(is, x, true))
      return false;
    v.push_back(x);
  }
  return listEnd(is);
}

bool list(Is& is, long long n, std::vector<double>& v) {
  v.clear();
  if (n < 0 || !skipThrough(is, '['))
    return false;
  for (long long k = 0; k < n; ++k) {
    double x = 0;
    if (!number(is, x, true))
      return false;
    v.push_back(x);
  }
  return listEnd(is);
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
  return true; // names past the count are labels of no use
}

} // namespace geompack_text
