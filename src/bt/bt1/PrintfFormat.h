// Checks of printf formats given to the output back ends: which kind of value a format
// converts, and the field width and precision written in it.
#pragma once

namespace PrintfFormat {

// The kinds of value a format may convert.
enum Kind { Real, Integer, Long, Char, Text };

// True when fmt holds exactly one conversion (besides "%%") and that conversion suits the
// kind; no '*' width or precision. For Long, *takesLong tells whether the conversion has
// the 'l' modifier (the value is then passed as a long, otherwise as an int).
bool suits(const char* fmt, Kind kind, bool* takesLong = nullptr);

// The decimal number that starts at p (digits only), 0 when p holds no digit.
int leadingNumber(const char* p);

} // namespace PrintfFormat
