// Readers of the '>'-keyed texts of the GeomPack descriptions: a scalar is the first token after
// the next '=' (the names before it are labels), a list the given number of tokens after the
// next '[' (a list of numbers closed by its ']'). A number ends where its syntax ends (a malformed
// one is reported with what stands there). A list grows as its entries are read, so a count in the
// text sizes nothing the text does not hold.
#pragma once

#include <string>
#include <vector>

#include "bt/Is.h"

namespace geompack_text {

// Skips through c; false at the end of the input.
bool skipThrough(Is& is, char c);
// The next word (white space delimited, at most 299 characters; a longer one is reported and
// ends the read); false at the end of the input.
bool word(Is& is, std::string& w, const char* where);
// The next integer or real after white space, ending where its syntax ends (a blank, ']' or the
// end); false when none stands there. The scalars and lists below report what stands in place
// of a number.
bool integer(Is& is, int& v);
bool real(Is& is, double& v);
// The scalar after the next '='.
bool scalar(Is& is, int& v);
bool scalar(Is& is, double& v);
bool scalar(Is& is, std::string& w, const char* where);
// n integers, reals or words after the next '['; a further number after the numbers is
// reported (their ']' is taken, or left out), names past the count are left.
bool list(Is& is, long long n, std::vector<int>& v);
bool list(Is& is, long long n, std::vector<double>& v);
bool list(Is& is, long long n, std::vector<std::string>& v, const char* where);

} // namespace geompack_text
