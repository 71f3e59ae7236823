// TextScan: the small readers shared by the text forms the library scans (grid files, lattice and
// scattered-point grids, index sets, preprocessor texts): skipping to a delimiter, looking at
// the next character and reading an integer, with forms that report where the text ends short.
#pragma once
#include "bt/Is.h"

namespace text_scan {

// Skips input through c; false when the input ended first.
bool skipTo(Is& is, char c);
// The same; when the input ends first, reports at `where` "<text> ends before the expected
// '<c>'" (text names what is read: "the grid file").
bool skipTo(Is& is, char c, const char* where, const char* text);
// The next character, left in the input; 0 at the end.
char peek(Is& is);
// An optionally signed decimal integer after white space; false (nothing but white space
// consumed) when none follows. A number outside int is refused, its digits taken.
bool readInt(Is& is, int& value);

} // namespace text_scan
