#include "bt/TextScan.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <type_traits>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/bt1/NumberText.h"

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

namespace {

// The input as the number syntax reads it (see qv_detail::numberText).
struct IsSource {
  Is& is;
  int peek() {
    char c = 0;
    if (!is->get(c))
      return -1;
    is->putback(c);
    return static_cast<unsigned char>(c);
  }
  void take() {
    char c = 0;
    is->get(c);
  }
};

bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character that would go on with a number or a word: a number ends before none of them.
bool continues(int c) {
  return c >= 0 && (std::isalnum(c) || c == '.' || c == '_');
}

template <class T> bool numberOf(Is& is, T& value, std::string& seen, bool real) {
  is->eat(" \t\r\n");
  IsSource src{is};
  seen = qv_detail::numberText(src, real);
  bool whole = true;
  for (int c = src.peek(); continues(c) && seen.size() < 64; c = src.peek()) {
    seen += static_cast<char>(c);
    src.take();
    whole = false;
  }
  T v{};
  bool fits = false;
  if constexpr (std::is_same_v<T, double>)
    fits = qv_detail::realInRange(seen, v);
  else
    fits = qv_detail::integerInRange(seen, v);
  if (!whole || !fits)
    return false;
  value = v;
  return true;
}

} // namespace

bool number(Is& is, double& value, std::string& seen) {
  return numberOf(is, value, seen, true);
}

bool number(Is& is, int& value, std::string& seen) {
  return numberOf(is, value, seen, false);
}

TextReader::TextReader(Is& is_, const char* where_, const char* what, const char* outcome_)
    : is(is_), where(where_), text(what), outcome(outcome_) {}

char TextReader::next() {
  is->eat(" \t\r\n");
  return peek(is);
}

bool TextReader::accept(char c) {
  if (next() != c || c == 0)
    return false;
  char x = 0;
  is->get(x);
  return true;
}

bool TextReader::expect(char c, const char* item) {
  if (accept(c))
    return true;
  return refuse(aform("expected '%c' %s, found %s", c, item, found().c_str()).c_str());
}

bool TextReader::real(double& v, const char* item) {
  std::string seen;
  return number(is, v, seen) || refuseNumber(seen, item, "a number");
}

bool TextReader::whole(int& v, const char* item) {
  std::string seen;
  return number(is, v, seen) || refuseNumber(seen, item, "a whole number");
}

bool TextReader::refuseNumber(std::string seen, const char* item, const char* kind) {
  if (seen.empty())
    return refuse(aform("%s is missing, found %s", item, found().c_str()).c_str());
  // The rest of what stands there ("1.0000Oe+01", "16.5e+1") is part of what was found.
  for (char c = peek(is); c && (continues(c) || std::strchr("+-", c)) && seen.size() < 64;
       c = peek(is)) {
    seen += c;
    is->get(c);
  }
  return refuse(aform("%s is \"%s\", not %s", item, seen.c_str(), kind).c_str());
}

bool TextReader::word(std::string& w, const char* item, const char* stops) {
  w.clear();
  next();
  for (char c = peek(is); c && !isBlank(c) && !std::strchr(stops, c); c = peek(is)) {
    w += c;
    is->get(c);
  }
  if (!w.empty())
    return true;
  return refuse(aform("%s is missing, found %s", item, found().c_str()).c_str());
}

std::string TextReader::name() {
  std::string k;
  next();
  for (char c = peek(is); c && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
       c = peek(is)) {
    k += c;
    is->get(c);
  }
  return k;
}

bool TextReader::key(std::string& k, const char* item) {
  k = name();
  if (k.empty())
    return refuse(aform("expected %s (a word and '='), found %s", item, found().c_str()).c_str());
  if (accept('='))
    return true;
  return refuse(
      aform("expected '=' after \"%s\" (%s), found %s", k.c_str(), item, found().c_str()).c_str());
}

template <class T>
bool TextReader::listOf(int n, std::vector<T>& v, const char* items, const char* form) {
  v.clear();
  if (form[0] != ' ' && !expect(form[0], aform("to open %s", items).c_str()))
    return false;
  for (int k = 1; k <= n; ++k) {
    T x{};
    const std::string item = aform("number %d of %s", k, items).c_str();
    if constexpr (std::is_same_v<T, double>) {
      if (!real(x, item.c_str()))
        return false;
    } else if (!whole(x, item.c_str())) {
      return false;
    }
    v.push_back(x);
    if (k == n)
      break;
    if (form[1] == ' ' ? isBlank(peek(is)) && next() != form[2] : accept(form[1]))
      continue;
    if (next() == form[2])
      return refuse(aform("%s hold %d number%s, not %d", items, k, k > 1 ? "s" : "", n).c_str());
    if (form[1] == ' ')
      return refuse(aform("number %d of %s is followed by %s, where a blank and number %d belong",
                          k, items, found().c_str(), k + 1)
                        .c_str());
    return expect(form[1], aform("after number %d of %s", k, items).c_str());
  }
  if (accept(form[2]))
    return true;
  const char c = next();
  const bool another =
      form[1] == ' ' ? std::isdigit(static_cast<unsigned char>(c)) || (c && std::strchr("+-.", c))
                     : c == form[1];
  if (another)
    return refuse(aform("%s hold more than %d number%s, found %s", items, n, n > 1 ? "s" : "",
                        found().c_str())
                      .c_str());
  return expect(form[2], aform("to close %s", items).c_str());
}

bool TextReader::list(int n, std::vector<double>& v, const char* items, const char* form) {
  return listOf(n, v, items, form);
}

bool TextReader::list(int n, std::vector<int>& v, const char* items, const char* form) {
  return listOf(n, v, items, form);
}

bool TextReader::end(const char* after) {
  if (next() == 0)
    return true;
  return refuse(aform("%s follows %s, where the text ends", found().c_str(), after).c_str());
}

bool TextReader::endOfLine(const char* after) {
  is->eat(" \t\r");
  char c = 0;
  if (!is->get(c) || c == '\n')
    return true;
  is->putback(c);
  return refuse(aform("%s follows %s on its line", found().c_str(), after).c_str());
}

bool TextReader::refuse(const std::string& problem) {
  // A one-line text in memory (an answer) is quoted whole; a file or a text of many lines is
  // named only.
  const std::string whole = is.isString() ? is.getString().c_str() : "\n";
  const std::string quoted = whole.find('\n') == std::string::npos && whole.size() <= 300
                                 ? aform(" \"%s\"", whole.c_str()).c_str()
                                 : "";
  errorFP(where, "%s%s: %s; %s", text.c_str(), quoted.c_str(), problem.c_str(), outcome.c_str());
  return false;
}

std::string TextReader::found() {
  std::string s;
  char c = 0;
  while (s.size() < 24 && is->get(c) && c != '\n' && c != '\r')
    s += c;
  const bool more = s.size() == 24 && is->get(c) && c != '\n';
  if (!more)
    s.erase(s.find_last_not_of(" \t") + 1);
  if (s.empty())
    return "the end of the text";
  return "\"" + s + (more ? "..." : "") + "\"";
}

} // namespace text_scan
