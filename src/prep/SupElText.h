// Readers shared by the super-element texts: the text up to a delimiter, a leading integer,
// and one bracketed entry "[n(a b c)]" of a node or side list. Nothing read from the text sizes
// anything before the entries it announces are there.
#pragma once

#include <string>
#include <vector>

#include "bt/Is.h"

namespace supel_text {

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
