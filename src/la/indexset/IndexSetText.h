// Readers shared by the text forms of the index sets: skipping to a delimiter, looking at the
// next character, integers and multi-indices such as (1,2,3). A count read from the text never
// sizes anything before the numbers it announces have been read.
#pragma once
#include "bt/Is.h"
#include "templates/Ptv.h"

namespace indexset_text {

// Skips input through c; false when the input ended first.
bool skipTo(Is& is, char c);
// The next character, left in the input; 0 at the end.
char peek(Is& is);
// An optionally signed decimal integer after white space; false (nothing but white space
// consumed) when none follows.
bool readInt(Is& is, int& value);
// n integers, each after white space, '(' or ','; p gets them only when all n were read.
bool readIndex(Is& is, int n, Ptv0dint& p);

} // namespace indexset_text
