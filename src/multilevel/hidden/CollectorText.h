// CollectorText: the texts of the grid collector's menu answers: the element type inside a
// preprocessor command, bracketed integer lists such as "[2,2]", plain integers, and the
// geometry, partition and indicator texts of the box subdomains of the unit box. Every reader
// reports what it cannot read and bounds what it reads.
#pragma once

#include <string>
#include <vector>

#include "bt/String.h"

namespace collector {

// The element type named in "P=PreproBox | geometry | d=2 e=ElmT3n2D div=[4,4] ...": of the
// text after the first '|', the text after the next '|', of that the value of the first key word
// that starts with 'e' (e=, elm_tp=, ...; not the e of a number such as 1e-6), up to the first
// blank. False after a report at where when a part is missing or the name is empty.
bool elmTypeOfCommand(const String& command, String& type, const char* where);

// Reads d integers of a list "[a,b,c]" from text: past the first '[', then the numbers with a
// ',' between two of them. False after a report at where (a missing '[', a number outside
// [lo,hi], fewer than d numbers, more than most numbers). With fillMissing a list of fewer
// numbers is completed with its last one. A list may hold up to most numbers (at least d): those
// past the first d are not read.
bool readIntList(const String& text, int d, int lo, int hi, std::vector<int>& v, const char* where,
                 const char* item, bool fillMissing, int most = 0);

// A decimal integer in [lo,hi] (leading and trailing blanks allowed); false after a report.
bool readInt(const String& text, int lo, int hi, int& v, const char* where, const char* item);

// The box [a_1,b_1]x...x[a_d,b_d] of subdomain j (0-based position per axis) of a partition P
// of subdomains of S elements with overlap o; global: the whole unit box.
String subdomainGeometry(const std::vector<int>& P, const std::vector<int>& S, int o,
                         const std::vector<int>& j, bool global);
// "d=%d elm_tp=%s div=[..] grading=[1,..]".
String boxPartition(const std::vector<int>& div, const String& elmType);
// "nb=2 names= global inner 1=(..), 2=(..)": the box sides of subdomain j on the boundary of the
// unit box (all of them for the global grid) and those inside it.
String subdomainIndicators(const std::vector<int>& P, const std::vector<int>& j, bool global);

} // namespace collector
