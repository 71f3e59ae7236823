// Readers of the text forms of the index sets: the general ones of bt/TextScan.h and
// multi-indices such as (1,2,3). A count read from the text never sizes anything before the
// numbers it announces have been read.
#pragma once
#include "bt/Is.h"
#include "bt/TextScan.h"
#include "templates/Ptv.h"

namespace indexset_text {

using text_scan::peek;
using text_scan::skipTo;
// n whole numbers, each after white space, '(' or ',' and ending where its syntax ends ("16x"
// is none); p gets them only when all n were read.
bool readIndex(Is& is, int n, Ptv0dint& p);
// A key of the print forms: '>', the name given and its '='; false after a report otherwise.
bool printKey(text_scan::TextReader& text, const char* name);

} // namespace indexset_text
