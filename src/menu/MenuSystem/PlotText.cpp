/*
 * Two checks accept or refuse a file name or window geometry, and three functions return a
 * rewritten copy of a text. The scanners digits and offset advance the caller's pointer, so
 * windowGeometry reads strictly left to right.
 */
#include "menu/MenuSystem/PlotText.h"

#include <cctype>
#include <string>

namespace plottext {

namespace {

bool control(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// Digits from p on; advances p past them; true when there was at least one.
bool digits(const char*& p) {
  const char* start = p;
  while (std::isdigit(static_cast<unsigned char>(*p)))
    ++p;
  return p > start;
}

bool offset(const char*& p) {
  if (*p != '+' && *p != '-')
    return false;
  ++p;
  return digits(p);
}

} // namespace

bool plainFilename(const char* name) {
  if (!name || !*name)
    return false;
  for (const char* p = name; *p; ++p)
    if (control(*p) || *p == '\'' || *p == '"' || *p == '`' || *p == '\\')
      return false;
  return true;
}

bool windowGeometry(const char* geometry) {
  const char* p = geometry;
  if (!p || !*p)
    return true;
  if (*p == '=')
    ++p;
  const char* start = p;
  if (std::isdigit(static_cast<unsigned char>(*p))) {
    digits(p);
    if (*p++ != 'x' || !digits(p))
      return false;
  }
  if (*p) {
    // Offsets come in pairs: 300x200+10-5 passes, 300x200+10 does not.
    if (!offset(p) || !offset(p))
      return false;
  }
  // Trailing characters are refused, and so is a lone "=", which leaves p at start.
  return *p == '\0' && p != start;
}

String fileArgument(const char* name) {
  // "-a.ps" becomes "./-a.ps", which a program cannot read as an option.
  if (name && name[0] == '-')
    return String((std::string("./") + name).c_str());
  return String(name ? name : "");
}

String gnuplotText(const char* text) {
  std::string out;
  for (const char* p = text; p && *p; ++p) {
    // Dropped because gnuplot runs backquoted text as a shell command, even inside double quotes.
    if (*p == '`')
      continue;
    if (control(*p))
      out += ' ';
    else if (*p == '"' || *p == '\\')
      out += std::string("\\") + *p;
    else
      out += *p;
  }
  return String(out.c_str());
}

String quotedValue(const char* text) {
  std::string out;
  for (const char* p = text; p && *p; ++p)
    out += control(*p) ? ' ' : (*p == '"' ? '\'' : *p);
  return String(out.c_str());
}

} // namespace plottext
