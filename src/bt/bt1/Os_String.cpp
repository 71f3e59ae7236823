/*
 * Collects output by appending it to one string; numbers are first turned into text by the base
 * class's textOf. Block writes and setPosition just report an error.
 */
#include "bt/bt1/Os_String.h"

#include "bt/Errors.h"

// The blanks stay in front of what is appended, and they make ok() true from the start.
Os_String::Os_String() : Os_base(ASCII), text(50, ' ') {}

Os_String::Os_String(const String& s) : Os_base(ASCII), text(s.c_str() ? s.c_str() : "") {}

bool Os_String::append(const char* s) {
  // A null pointer appends nothing.
  if (s)
    text += s;
  return ok();
}

bool Os_String::put(const char* word) {
  return append(word);
}
bool Os_String::put(const String& word) {
  return append(word.c_str());
}

bool Os_String::put(char c) {
  text += c;
  return ok();
}

namespace {
// In BINARY the number is still kept after the report, in brackets: 12 becomes "[B12]". The result
// tells whether the text holds anything, not whether this number was added.
bool putNumber(Format_type format, std::string& text, const char* number) {
  if (format == ASCII) {
    text += number;
  } else if (format == BINARY) {
    errorFP("String class", "Binary format is nonsense! '");
    text += "[B";
    text += number;
    text += "]";
  }
  return !text.empty();
}
} // namespace

bool Os_String::put(double a) {
  return putNumber(format, text, textOf(a));
}
bool Os_String::put(float a) {
  return putNumber(format, text, textOf(static_cast<double>(a)));
}
bool Os_String::put(int i) {
  return putNumber(format, text, textOf(i));
}
bool Os_String::put(long i) {
  return putNumber(format, text, textOf(i));
}

bool Os_String::put(char*, int, int) {
  errorFP("Os_String::put(char*,int,int)", "binary put of a chunk of data not impl. for strings");
  return false;
}

void Os_String::setPosition(long) {
  errorFP("Os_string:: setPosition", "not implemented");
}
