// NumberText: the text of a number as every text input back end reads it, so that a non-number,
// a number longer than maxNumberText characters and a value outside its type (a real that
// overflows to inf, an integer beyond its limits) are refused the same way whatever the source;
// the caller reports the refusal ("Next item is not a double", ...).
#pragma once

#include <string>

namespace qv_detail {

constexpr std::size_t maxNumberText = 127;

// Takes the characters of one number from src: a sign and digits, for a real also a point, more
// digits and an exponent ("e", a sign, digits). Source has int peek() (the next character, or a
// negative value at the end) and void take(). Nothing is taken when no number starts here; a
// longer run of such characters is taken whole, so a refused over-long number is passed over.
// complete, when given, gets whether the text is a number to its end: it has digits, and an
// exponent its digits ("-", ".", "1e" and "1e+" are not).
template <class Source> std::string numberText(Source& src, bool real, bool* complete = nullptr) {
  std::string t;
  auto isDigit = [](int c) { return c >= '0' && c <= '9'; };
  auto takeIf = [&](auto pred) {
    const int c = src.peek();
    if (c < 0 || !pred(c))
      return false;
    t += static_cast<char>(c);
    src.take();
    return true;
  };
  takeIf([](int c) { return c == '+' || c == '-'; });
  bool digits = false;
  while (takeIf(isDigit))
    digits = true;
  if (real && takeIf([](int c) { return c == '.'; }))
    while (takeIf(isDigit))
      digits = true;
  bool exponentDigits = true;
  if (real && digits && takeIf([](int c) { return c == 'e' || c == 'E'; })) {
    takeIf([](int c) { return c == '+' || c == '-'; });
    exponentDigits = false;
    while (takeIf(isDigit))
      exponentDigits = true;
  }
  if (complete)
    *complete = digits && exponentDigits;
  return t;
}

// Convert the whole text (from numberText) as strtol and strtod do. False for an empty or
// partly converted text, a text longer than maxNumberText, an integer outside its type (the
// nearest limit is stored, as a standard stream does) and a real that overflows (0 is stored;
// an underflow gives the nearest representable value and is accepted).
bool integerInRange(const std::string& text, int& value);
bool integerInRange(const std::string& text, long& value);
bool realInRange(const std::string& text, double& value);
bool realInRange(const std::string& text, float& value);
// A whole answer as one finite real, blanks and tabs around it allowed: false for anything else
// ("abc", "4 mV", "nan", "1e999", an empty text).
bool wholeFiniteReal(std::string text, double& value);

// The text of v in the printf real format fmt (such as "%g"), or, when that text would read
// back as another number, the shortest text that reads back as v itself: printed reals read
// back unchanged, and values the format writes exactly keep their form.
std::string exactRealText(const char* fmt, double v);

} // namespace qv_detail
