// Readers of the '>'-keyed texts of the GeomPack descriptions: a scalar is the first token after
// the next '=', a list the given number of tokens after the next '['. A list grows as its
// entries are read, so a count in the text sizes nothing the text does not hold.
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
// The next integer or real after white space, as stream extraction reads it (the number's
// characters only); false when none stands there.
bool integer(Is& is, int& v);
bool real(Is& is, double& v);
// The scalar after the next '='.
bool scalar(Is& is, int& v);
bool scalar(Is& is, double& v);
bool scalar(Is& is, std::string& w, const char* where);
// n integers, reals or words after the next '['.
bool list(Is& is, long long n, std::vector<int>& v);
bool list(Is& is, long long n, std::vector<double>& v);
bool list(Is& is, long long n, std::vector<std::string>& v, const char* where);

} // namespace geompack_text
