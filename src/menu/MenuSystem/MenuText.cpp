/*
 * Trims, compares and words text for the menu, and keeps the console streams behind two pointers
 * that mean std::cout and std::cin while null.
 */
#include "menu/MenuSystem/MenuText.h"

#include <iostream>
#include <istream>

namespace menutext {

std::string strip(const std::string& s) {
  const char* ws = " \t\r\n";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos)
    return "";
  std::size_t e = s.find_last_not_of(ws);
  return s.substr(b, e - b + 1);
}

bool isPrefixOf(const std::string& w, const std::string& full) {
  return !w.empty() && w.size() <= full.size() && full.compare(0, w.size(), w) == 0;
}

std::string levelText(const std::vector<String>& path) {
  if (path.empty())
    return "the top level";
  // An empty t marks the first name, so A and B give "sub A > sub B".
  std::string t;
  for (const String& s : path)
    t += (t.empty() ? "sub " : " > sub ") + str(s);
  return t;
}

namespace {
// Not owned: the stream given to setOut must stay alive until it is replaced.
std::ostream* redirected = nullptr;
}

std::ostream& out() {
  return redirected ? *redirected : std::cout;
}
void setOut(std::ostream* os) {
  redirected = os;
}

} // namespace menutext

namespace menutext {
namespace {
std::istream* redirected_in = nullptr;
}
std::istream& in() {
  return redirected_in ? *redirected_in : std::cin;
}
void setIn(std::istream* is) {
  redirected_in = is;
}
} // namespace menutext
