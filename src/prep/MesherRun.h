// What the preprocessors behind outside meshers share: the check of the switches handed to a
// mesher, and the grid file a mesher leaves, read into a new grid that replaces the target only
// when the whole file was read (the file is then removed).
#pragma once
#include <string>

class GridFE;
class String;

namespace mesher_run {

// True when every character of the switches is a letter, a digit, '.', '-' or '+' (so they
// stay one option word) and no switch is given a number twice ("a0.05a0.5"); otherwise
// reported at where and false.
bool checkSwitches(const String& switches, const char* where);

// Reads the grid file into grid (replaced only by a complete grid) and removes the file;
// false, reported at where and with the grid unchanged, when the file is missing or holds no
// grid. The reports name the file shown (the file itself when empty).
bool readGridFile(const String& file, GridFE& grid, const char* where,
                  const String& shown = String());

// Passes what a mesher wrote to its standard error (the file) on to ours, with the names of the
// private folder's files (privateBase, then an extension) given as the user's (name and the
// extension); returns the text passed on.
std::string passOnErrors(const std::string& file, const std::string& privateBase = std::string(),
                         const std::string& name = std::string());

} // namespace mesher_run
