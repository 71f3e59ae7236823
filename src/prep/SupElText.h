// Readers shared by the super-element texts: the text up to a delimiter, a leading integer,
// and one bracketed entry "[n(a b c)]" of a node or side list. Nothing read from the text sizes
// anything before the entries it announces are there.
#pragma once

#include <string>
#include <vector>

#include "bt/Is.h"
#include "bt/TextScan.h"

namespace supel_text {

// A key of a super-element text: '>' (optional), its name and '='. False after the reader's
// report.
bool key(text_scan::TextReader& text, std::string& name, const char* item);
// The first key of a super element: what stands before its '=' is free (">SupEl; >m=",
// ">SupEl; 3 >material_no=", what a set's header leaves); false after a report when no '='
// follows.
bool firstKey(text_scan::TextReader& text, const char* item);
// The end of one super element's text: the end of the input, or the '>' of what follows it (the
// next super element of a set); anything else is reported (after names the last item read).
bool ends(text_scan::TextReader& text, const char* after);

// Reads through c; before gets the text in front of it. False (before holds the rest) when the
// input ended first.
bool readThrough(Is& is, char c, std::string& before);
// The decimal integer at the start of text (after white space); 0 when none stands there.
int leadingInt(const std::string& text);
// The text without white space at both ends.
std::string stripped(const std::string& text);
// The entries of a list "[1(x y)]+[2(x y)]+...": the pieces between the separators '+' (a '+'
// inside the parentheses of an entry is the sign of a number or of its exponent, as in "1e+42");
// a separator at the end gives no empty last piece.
std::vector<std::string> splitEntries(const std::string& list);
// One entry "[n(a b ...)]": its number and the numbers in parentheses. False when the entry has
// no '[', no number or no parenthesised list; a token that is no number is reported and left out.
bool parseEntry(const std::string& entry, const char* where, int& no, std::vector<double>& values);

} // namespace supel_text
