#include "prep/GeomPackText.h"

#include <cctype>
#include <cstring>
#include <string>
#include <type_traits>

#include "bt/Errors.h"
#include "bt/Format.h"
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

// Reads through c; key gets the name before it (the text after the last '>', blanks stripped),
// for a report to name.
bool throughKey(Is& is, char c, std::string& key) {
  key.clear();
  for (char x; is->get(x);) {
    if (x == c) {
      key.erase(0, key.find_first_not_of(" \t\r\n"));
      key.erase(key.find_last_not_of(" \t\r\n=") + 1);
      return true;
    }
    key = x == '>' ? std::string() : key + x;
    if (key.size() > 64)
      key.erase(0, 1);
  }
  return false;
}

// A number after white space that ends where its syntax ends (a blank, ']' or the end); when
// what names the item, what stands there in place of it ("2OO", "200.9" for a whole number,
// "0.5x") is reported.
template <class T> bool number(Is& is, T& v, const std::string& what) {
  std::string seen;
  if (skipBlanks(is) && text_scan::number(is, v, seen))
    return true;
  if (!what.empty() && !seen.empty())
    errorFP("GeomPack text", "%s is \"%s\", not %s", what.c_str(), seen.c_str(),
            std::is_same_v<T, int> ? "a whole number" : "a number");
  return false;
}

// n numbers after the next '[', and what follows them: their ']', or the next key when the
// list was left open, but no further number.
template <class T> bool numbers(Is& is, long long n, std::vector<T>& v) {
  v.clear();
  std::string key;
  if (n < 0 || !throughKey(is, '[', key))
    return false;
  for (long long k = 1; k <= n; ++k) {
    T x = 0;
    if (!number(is, x, aform("number %lld of \"%s\"", k, key.c_str()).c_str()))
      return false;
    v.push_back(x);
  }
  if (!skipBlanks(is))
    return true;
  char c = 0;
  is->get(c);
  if (c == ']')
    return true;
  is->putback(c);
  if (c == 0 || (!std::isdigit(static_cast<unsigned char>(c)) && !std::strchr("+-.", c)))
    return true;
  std::string rest;
  while (rest.size() < 24 && is->get(c) && c != '\n')
    rest += c;
  rest.erase(rest.find_last_not_of(" \t\r") + 1);
  errorFP("GeomPack text", "\"%s\" follows the %lld numbers of \"%s\", where its ']' belongs",
          rest.c_str(), n, key.c_str());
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
  return number(is, v, "");
}

bool real(Is& is, double& v) {
  return number(is, v, "");
}

bool scalar(Is& is, int& v) {
  std::string key;
  return throughKey(is, '=', key) && number(is, v, "the value of \"" + key + "\"");
}

bool scalar(Is& is, double& v) {
  std::string key;
  return throughKey(is, '=', key) && number(is, v, "the value of \"" + key + "\"");
}

bool scalar(Is& is, std::string& w, const char* where) {
  return skipThrough(is, '=') && word(is, w, where);
}

bool list(Is& is, long long n, std::vector<int>& v) {
  return numbers(is, n, v);
}

bool list(Is& is, long long n, std::vector<double>& v) {
  return numbers(is, n, v);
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
