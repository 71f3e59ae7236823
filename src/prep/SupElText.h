// Readers shared by the super-element texts: the keys, the text up to a delimiter and the counts
// of a set's header. Nothing read from the text sizes
// anything before the entries it announces are there.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bt/Is.h"
#include "bt/TextScan.h"

namespace supel_text {

// A key of a super-element text: '>' (optional), its name and '='. False after the reader's
// report.
bool key(text_scan::TextReader& text, std::string& name, const char* item);
// The first key of a super element: what stands before its '=' is free (">SupEl; >m=",
// ">SupEl; 3 >material_no=", what a set's header leaves); name gets the word just before the
// '='. False after a report when no '=' follows.
bool firstKey(text_scan::TextReader& text, const char* item, std::string& name);
// A key as key() reads it, giving value of keys (the keys of a super-element text are free
// labels); false after the report of a key given twice.
bool newKey(text_scan::TextReader& text, text_scan::Keys& keys, int value, std::string& name);
// The end of one super element's text: the end of the input, or the '>' of what follows it (the
// next super element of a set); anything else is reported (after names the last item read).
bool ends(text_scan::TextReader& text, const char* after);

// Reads through c; before gets the text in front of it. False (before holds the rest) when the
// input ended first.
bool readThrough(Is& is, char c, std::string& before);
// The counts that head a set's file (">no_of_dimensions=2; >materials=1; ..."), in their order:
// what stands before the first '=' is free, each count is a whole number after its key and '='
// with an optional ';' or '>' after it, and a key given twice is refused. False after a report.
bool header(text_scan::TextReader& text,
            std::initializer_list<std::pair<const char*, int*>> counts);
// The text without white space at both ends.
std::string stripped(const std::string& text);

} // namespace supel_text
