/*
 * Handles what goes into an outside mesher and what comes back: the switch text is checked
 * character by character, the grid file is read into a separate grid before the target is touched,
 * and the error output is copied to our own with private file names replaced. The functions share
 * no state, and the two that can refuse report the reason and return false.
 */
#include "prep/MesherRun.h"

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/OpSysUtil.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "fem/GridFE.h"

namespace mesher_run {

bool checkSwitches(const String& switches, const char* where) {
  // A null text counts as empty and passes.
  const char* s = switches.c_str() ? switches.c_str() : "";
  for (const char* p = s; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && !std::strchr(".-+", *p)) {
      errorFP(where,
              "the mesher switches \"%s\" hold the character '%c'; only letters, digits, '.', "
              "'-' and '+' are handed to the mesher. No mesh is made.",
              s, *p);
      return false;
    }
  // A switch with its number ("a0.05") stands once: with two the mesher takes one of them.
  std::string valued;
  for (const char* p = s; *p; ++p) {
    const bool letter = std::isalpha(static_cast<unsigned char>(*p));
    // A switch counts as valued when a digit or '.' follows the letter. "q30a0.05" collects "qa"
    // and passes; "a0.05a0.5" meets 'a' again and is refused. Case matters, and letters without a
    // number may repeat.
    if (!letter || !(std::isdigit(static_cast<unsigned char>(p[1])) || p[1] == '.'))
      continue;
    if (valued.find(*p) != std::string::npos) {
      errorFP(where,
              "the mesher switches \"%s\" give the switch '%c' a number twice. No mesh is made.", s,
              *p);
      return false;
    }
    valued += *p;
  }
  return true;
}

bool readGridFile(const String& file, GridFE& grid, const char* where, const String& shown) {
  const String& named = shown.empty() ? file : shown;
  if (!OpSysUtil::fileExists(file)) {
    errorFP(where, "the mesher left no grid file %s; the grid is not changed", named.c_str());
    return false;
  }
  GridFE made;
  made.scan(Is(file, INFILE));
  // Removed before the grid is judged, so an empty result does not stay behind for a later read.
  OpSysUtil::removeFile(file);
  if (made.getNoNodes() == 0 || made.getNoElms() == 0) {
    errorFP(where, "the grid file %s holds no grid; the grid is not changed", named.c_str());
    return false;
  }
  grid = made;
  return true;
}

std::string passOnErrors(const std::string& file, const std::string& privateBase,
                         const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty())
    return text;
  // The search resumes behind the inserted name; otherwise a name that contains privateBase would
  // be replaced without end.
  if (!privateBase.empty())
    for (std::size_t at = text.find(privateBase); at != std::string::npos;
         at = text.find(privateBase, at + name.size()))
      text.replace(at, privateBase.size(), name);
  s_e << text.c_str();
  s_e->flush();
  return text;
}

} // namespace mesher_run
