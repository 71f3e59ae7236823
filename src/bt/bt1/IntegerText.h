// IntegerText: the conversion of the text of an integer that every input back end uses, so
// that a value outside the integer type is refused the same way whatever the source.
#pragma once

namespace qv_detail {
// Converts text as strtol does (an empty text gives 0). A value outside the range of the type
// stores the nearest limit and gives false, as a standard stream does.
bool integerInRange(const char* text, int& value);
bool integerInRange(const char* text, long& value);
} // namespace qv_detail
