/*
 * Both read overloads hand the answer to one template, which scans a number from the front, then
 * looks at what is left and either stores the value or reports what stood in the way. The type of
 * the value argument alone decides whether a whole number is demanded. The caller's value is
 * assigned only on success, so a default placed there beforehand survives a refusal.
 */
#include "menu/MenuSystem/MenuNumber.h"

#include <type_traits>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"

namespace menunumber {

namespace {

constexpr const char* blanks = " \t\r\n";

template <class T>
bool readWhole(const std::string& item, const std::string& answer, T& value, const char* where,
               const std::string& lead) {
  constexpr bool whole = std::is_same_v<T, int>;
  Is is(new Is_String(String(answer.c_str())));
  std::string seen, found;
  T v{};
  bool beyondRange = false;
  if (text_scan::number(is, v, seen, &beyondRange)) {
    std::string rest;
    for (char c = 0; is->get(c);)
      rest += c;
    // Blanks alone after the number are accepted, so "300 " passes, while "1.0e-3 5" is refused
    // for the 5.
    const std::size_t first = rest.find_first_not_of(blanks);
    if (first == std::string::npos) {
      value = v;
      return true;
    }
    // The count is last minus first plus one: in the rest " 5 " both are 1, and one character is
    // kept.
    rest = rest.substr(first, rest.find_last_not_of(blanks) + 1 - first);
    found = "\"" + rest + "\" after " + seen;
  } else if (beyondRange) {
    found = "\"" + seen +
            (whole ? "\", beyond the range of a whole number" : "\", beyond the range of a number");
  } else {
    // The word where the number belongs ("3OO", "1.5" for a whole number, "abc"), or what
    // stands there (",5").
    const std::size_t first = answer.find_first_not_of(blanks);
    if (!seen.empty())
      found = "\"" + seen + "\"";
    else if (first == std::string::npos)
      found = "nothing";
    else
      found = "\"" + answer.substr(first, answer.find_last_not_of(blanks) + 1 - first) + "\"";
  }
  errorFP(where, "%sthe answer \"%s\" of \"%s\" is refused: it must be %s, found %s", lead.c_str(),
          text_scan::shown(answer).c_str(), item.c_str(), whole ? "a whole number" : "a number",
          text_scan::shown(found).c_str());
  return false;
}

} // namespace

bool read(const std::string& item, const std::string& answer, int& value, const char* where,
          const std::string& lead) {
  return readWhole(item, answer, value, where, lead);
}

bool read(const std::string& item, const std::string& answer, double& value, const char* where,
          const std::string& lead) {
  return readWhole(item, answer, value, where, lead);
}

} // namespace menunumber
