// MenuText: small conversions between the library's String and std::string used
// inside the menu system, and the console streams the menu writes its dialogue to.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

#include "bt/String.h"

namespace menutext {

inline std::string str(const String& s) {
  return std::string(s.c_str());
}
inline String S(const std::string& s) {
  return String(s.c_str());
}

// Blanks, tabs, returns and line breaks removed at both ends.
std::string strip(const std::string& s);
// True when s holds t anywhere.
inline bool contains(const std::string& s, const std::string& t) {
  return s.find(t) != std::string::npos;
}
// True when w is a non-empty beginning of full (full itself included).
bool isPrefixOf(const std::string& w, const std::string& full);
// A level given by the submenus entered to reach it: "the top level", "sub A > sub B".
std::string levelText(const std::vector<String>& path);

// The stream that receives the menu's standard-output texts (std::cout unless a test
// redirected it) and the redirection hook for tests; null restores std::cout.
std::ostream& out();
void setOut(std::ostream* os);

} // namespace menutext

namespace menutext {
// The console input the dialogue and the question-and-answer mode read from
// (std::cin unless a test redirected it; null restores std::cin).
std::istream& in();
void setIn(std::istream* is);
} // namespace menutext
