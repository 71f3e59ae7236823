#include "prep/SupElText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "bt/Errors.h"
#include "bt/Format.h"

namespace supel_text {

bool key(text_scan::TextReader& text, std::string& name, const char* item) {
  text.accept('>');
  return text.key(name, item);
}

bool firstKey(text_scan::TextReader& text, const char* item) {
  std::string before;
  if (readThrough(text.stream(), '=', before))
    return true;
  return text.refuse(aform("expected %s, found the end of the text", item).c_str());
}

bool ends(text_scan::TextReader& text, const char* after) {
  return text.next() == '>' || text.end(after);
}

bool readThrough(Is& is, char c, std::string& before) {
  before.clear();
  for (char x; is->get(x);) {
    if (x == c)
      return true;
    before += x;
  }
  return false;
}

int leadingInt(const std::string& text) {
  errno = 0;
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (errno == ERANGE || v > INT_MAX || v < INT_MIN)
    return 0;
  return static_cast<int>(v);
}

std::string stripped(const std::string& text) {
  const char* blanks = " \t\r\n";
  const std::size_t a = text.find_first_not_of(blanks);
  if (a == std::string::npos)
    return "";
  return text.substr(a, text.find_last_not_of(blanks) - a + 1);
}

std::vector<std::string> splitEntries(const std::string& list) {
  std::vector<std::string> pieces;
  std::size_t from = 0;
  bool inside = false; // between an entry's '(' and its ')' (or ']')
  for (std::size_t i = 0; i < list.size(); ++i) {
    const char c = list[i];
    if (c == '(')
      inside = true;
    else if (c == ')' || c == ']')
      inside = false;
    else if (c == '+' && !inside) {
      pieces.push_back(list.substr(from, i - from));
      from = i + 1;
    }
  }
  if (from < list.size() || pieces.empty())
    pieces.push_back(list.substr(from));
  return pieces;
}

bool parseEntry(const std::string& entry, const char* where, int& no, std::vector<double>& values) {
  values.clear();
  const std::size_t open = entry.find('[');
  if (open == std::string::npos)
    return false;
  const char* p = entry.c_str() + open + 1;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(p, &end, 10);
  if (end == p || errno == ERANGE || n > INT_MAX || n < INT_MIN)
    return false;
  no = static_cast<int>(n);
  const std::size_t lp = entry.find('(', static_cast<std::size_t>(end - entry.c_str()));
  if (lp == std::string::npos)
    return false;
  const std::size_t rp = entry.find(')', lp);
  const std::string list =
      entry.substr(lp + 1, rp == std::string::npos ? std::string::npos : rp - lp - 1);
  const char* blanks = " \t\r\n";
  for (std::size_t at = list.find_first_not_of(blanks); at != std::string::npos;) {
    const std::size_t stop = list.find_first_of(blanks, at);
    const std::string token = list.substr(at, stop == std::string::npos ? stop : stop - at);
    char* tend = nullptr;
    const double v = std::strtod(token.c_str(), &tend);
    if (tend == token.c_str() || *tend != '\0' || !std::isfinite(v))
      errorFP(where, "entry [%d(...)]: \"%s\" is not a finite number; it is left out", no,
              token.c_str());
    else
      values.push_back(v);
    at = stop == std::string::npos ? stop : list.find_first_not_of(blanks, stop);
  }
  return true;
}

} // namespace supel_text
