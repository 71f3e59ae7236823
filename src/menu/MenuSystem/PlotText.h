// Checks and escapes for what reaches outside plotting programs: plain file names, X11 window
// geometries, texts inside the double quotes of gnuplot and MTV command files.
#pragma once

#include "bt/String.h"

namespace plottext {

// Not empty, and free of quotes, backquotes, backslashes and control characters.
bool plainFilename(const char* name);
// An X11 geometry: WxH, +X+Y or WxH+X+Y (each offset with + or -), or empty.
bool windowGeometry(const char* geometry);
// A file name as a program argument: never taken for an option ("./" before a leading '-').
String fileArgument(const char* name);
// For a gnuplot double-quoted string: backquotes (command substitution) removed, line breaks
// and other control characters as blanks, double quotes and backslashes escaped.
String gnuplotText(const char* text);
// For an MTV double-quoted value: control characters as blanks, double quotes as single ones.
String quotedValue(const char* text);

} // namespace plottext
