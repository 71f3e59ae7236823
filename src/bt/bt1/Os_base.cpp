/*
 * Holds what the output back ends share: a print format for each kind of value with its
 * predecessor, the conversion of numbers to text, and the report that ends a failed output. A new
 * format is taken only if PrintfFormat finds that it suits its kind, and textOf relies on this
 * when it hands the format to snprintf. The text that textOf returns lies in a buffer of the
 * object and lasts until the next textOf call. The put, position and flush functions here report
 * that the class has not implemented them.
 */
#include "bt/bt1/Os_base.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/bt1/PrintfFormat.h"

int Os_base::protection = 0664;

namespace {
// The default formats, made once: every stream's formats share their texts (a run opens several
// streams at each step).
struct DefaultFormats {
  String real{"%g"}, integer{"%d"}, character{"%c"}, text{"%s"};
};
const DefaultFormats& defaults() {
  // Built at the first call, so the formats are ready even for a stream made while other static
  // objects are being initialized.
  static const DefaultFormats d;
  return d;
}
} // namespace

Os_base::Os_base(Format_type f)
    : format(ASCII), savedFormat(ASCII), realFormat(defaults().real), intFormat(defaults().integer),
      longFormat(defaults().integer), charFormat(defaults().character),
      stringFormat(defaults().text), formatWidth(0), savedRealFormat(defaults().real),
      savedIntFormat(defaults().integer), savedLongFormat(defaults().integer),
      savedCharFormat(defaults().character), savedStringFormat(defaults().text),
      longFormatIsLong(false) {
  // Since format starts as ASCII, savedFormat is ASCII after construction whatever f is.
  setFormat(f);
}

Os_base::~Os_base() {
  delete[] numberText;
}

void Os_base::endOutput(int reason) {
  // Only the first failure is reported; later calls return silently.
  if (ended)
    return;
  ended = true;
  // A reason passed in goes before the stored refusedWith; when both are 0 the message falls back
  // to a general text.
  reason = reason ? reason : refusedWith;
  errorFP("Os::write", "could not write %s (%s); the output to it ends here",
          shownName.empty() ? getInfo() : shownName.c_str(),
          reason ? std::strerror(reason) : "the data could not be written");
}

void Os_base::notImplemented(const char* location) const {
  errorFP(location, "Not impl. for class %s", getInfo());
}

bool Os_base::binaryLong(long i, std::int32_t& raw) const {
  if (i >= INT32_MIN && i <= INT32_MAX) {
    raw = static_cast<std::int32_t>(i);
    return true;
  }
  // The nearest limit is stored: 3000000000 gives 2147483647. Only in BINARY, where a long has
  // just 4 bytes, is this an error.
  raw = i > 0 ? INT32_MAX : INT32_MIN;
  if (format != BINARY)
    return true;
  errorFP(aform("%s::put(long)", getInfo()).c_str(),
          "the value %ld does not fit into the 4 bytes of a long in the binary format", i);
  return false;
}

const char* Os_base::getInfo() const {
  return "Os_base";
}

// From here to close, each function names the actual class through getInfo, and those with a
// result return false or 0, so a caller sees that nothing was done.
bool Os_base::ok() {
  notImplemented("Os_base:: ok()");
  return false;
}
bool Os_base::put(const char*) {
  notImplemented("Os_base::put(const char* word)");
  return false;
}
bool Os_base::put(const String&) {
  notImplemented("Os_base::put(const String& word)");
  return false;
}
bool Os_base::put(float) {
  notImplemented("Os_base::put(float  a)");
  return false;
}
bool Os_base::put(double) {
  notImplemented("Os_base::put(double a)");
  return false;
}
bool Os_base::put(int) {
  notImplemented("Os_base::put(int    i)");
  return false;
}
bool Os_base::put(long) {
  notImplemented("Os_base::put(long   i)");
  return false;
}
bool Os_base::put(char) {
  notImplemented("Os_base::put(char   c)");
  return false;
}
bool Os_base::put(char*, int, int) {
  notImplemented("Os_base::put(char* c, int, int)");
  return false;
}
void Os_base::flush() {
  notImplemented("Os_base::flush");
}
long Os_base::getPosition() {
  notImplemented("Os_base::getPosition()");
  return 0;
}
void Os_base::setPosition(long) {
  notImplemented("Os_base::setPosition()");
}
void Os_base::close() {
  notImplemented("Os_base::close");
}

// The former format goes both to the caller, who can set it again, and to savedFormat.
Format_type Os_base::setFormat(Format_type f) {
  const Format_type previous = format;
  savedFormat = format;
  format = f;
  return previous;
}

namespace {

// Takes fmt as the current format of one kind when it suits that kind; reports it otherwise.
bool acceptFormat(const char* location, const char* kindName, const String& fmt,
                  PrintfFormat::Kind kind, String& current, String& saved, bool* takesLong) {
  const char* text = fmt.c_str() ? fmt.c_str() : "";
  // Tested apart from the check below to give a clearer message; the percent sign is passed as an
  // argument so that it is not read as a conversion.
  if (!std::strchr(text, '%')) {
    errorFP(location, "format [%s] is missing %c", text, '%');
    return false;
  }
  if (!PrintfFormat::suits(text, kind, takesLong)) {
    errorFP(location, "format [%s] must hold exactly one %s conversion; [%s] is kept", text,
            kindName, current.c_str());
    return false;
  }
  // Reached only after both checks, so a refused format changes neither string. One step is
  // remembered: after setting A and then B, a reset gives A, and a second reset gives A again.
  saved = current;
  current = fmt.pureCopy();
  return true;
}

} // namespace

void Os_base::setRealFormat(const String& fmt) {
  acceptFormat("Os_base::setRealFormat", "real", fmt, PrintfFormat::Real, realFormat,
               savedRealFormat, nullptr);
}

void Os_base::setIntFormat(const String& fmt) {
  acceptFormat("Os_base::setIntFormat", "int", fmt, PrintfFormat::Integer, intFormat,
               savedIntFormat, nullptr);
}

void Os_base::setLongFormat(const String& fmt) {
  bool takesLong = false;
  // The flag must change together with the format, so a refused format leaves it alone.
  if (acceptFormat("Os_base::setLongFormat", "long", fmt, PrintfFormat::Long, longFormat,
                   savedLongFormat, &takesLong))
    longFormatIsLong = takesLong;
}

void Os_base::setCharFormat(const String& fmt) {
  acceptFormat("Os_base::setCharFormat", "char", fmt, PrintfFormat::Char, charFormat,
               savedCharFormat, nullptr);
}

void Os_base::setStringFormat(const String& fmt) {
  acceptFormat("Os_base::setStringFormat", "string", fmt, PrintfFormat::Text, stringFormat,
               savedStringFormat, nullptr);
}

void Os_base::resetRealFormat() {
  realFormat = savedRealFormat;
}
void Os_base::resetIntFormat() {
  intFormat = savedIntFormat;
}
void Os_base::resetLongFormat() {
  longFormat = savedLongFormat;
  bool takesLong = false;
  // The restored format may take another argument type than the one it replaces, so the flag is
  // worked out again; a stale one would make textOf pass the wrong type to snprintf.
  PrintfFormat::suits(longFormat.c_str(), PrintfFormat::Long, &takesLong);
  longFormatIsLong = takesLong;
}
void Os_base::resetCharFormat() {
  charFormat = savedCharFormat;
}
void Os_base::resetStringFormat() {
  stringFormat = savedStringFormat;
}

int Os_base::getFormatWidth(const String& fmt) {
  const char* p = fmt.c_str();
  formatWidth = 0;
  if (p && *p) {
    // The first character is taken to be the percent sign and skipped, then a minus: "%-12.4f"
    // gives 12.
    ++p;
    if (*p == '-')
      ++p;
    formatWidth = PrintfFormat::leadingNumber(p);
  }
  return formatWidth;
}

int Os_base::getNoDecimals(const String& fmt) const {
  const char* text = fmt.c_str();
  const char* dot = text ? std::strchr(text, '.') : nullptr;
  // "%12.4f" gives 4; a format without a point gives 0, not printf's default of 6.
  return dot ? PrintfFormat::leadingNumber(dot + 1) : 0;
}

namespace {

// printf into reusable storage (new[], size bytes, grown when the text needs more); the format
// has been checked to suit the value.
template <class T> const char* formatInto(char*& out, std::size_t& size, const char* fmt, T value) {
  if (!out) {
    size = 65;
    out = new char[size];
  }
  int n = std::snprintf(out, size, fmt, value);
  // A negative result means that snprintf could not convert, and the caller gets an empty text.
  if (n < 0) {
    out[0] = '\0';
    return out;
  }
  // n leaves out the terminator, so n equal to size is already cut short. A text of 80 characters
  // gets a buffer of 81 bytes and is printed again.
  if (std::size_t(n) >= size) {
    delete[] out;
    size = std::size_t(n) + 1;
    out = new char[size];
    std::snprintf(out, size, fmt, value);
  }
  return out;
}

} // namespace

namespace {

// The plain real conversion fmt is, if it is one: "%", an optional "-", a width and a precision
// of at most two digits each, and e, f or g, with nothing around them.
bool readPlainReal(const char* fmt, char& conversion, bool& left, int& width, int& precision) {
  // Reads at most two digits and fails when a third follows, which keeps width and precision at 99
  // or less: "%8.3f" passes, "%123g" does not. No digits at all count as 0, as printf takes the
  // precision in "%.f".
  const auto digits = [&](int& value) {
    int n = 0;
    for (value = 0; n < 2 && *fmt >= '0' && *fmt <= '9'; ++fmt, ++n)
      value = 10 * value + (*fmt - '0');
    return *fmt < '0' || *fmt > '9';
  };
  if (*fmt++ != '%')
    return false;
  left = *fmt == '-';
  fmt += left;
  // printf's own default when the format names no precision.
  precision = 6;
  // A leading 0 asks printf to pad with zeros, while textOf pads with blanks, so such a format is
  // left to snprintf.
  if (*fmt == '0' || !digits(width))
    return false;
  if (*fmt == '.' && (++fmt, !digits(precision)))
    return false;
  conversion = *fmt;
  return (conversion == 'e' || conversion == 'f' || conversion == 'g') && fmt[1] == '\0';
}

} // namespace

// A plain format is written by to_chars, which gives the text that printf gives in the C locale;
// any other format, or a text too long for the local array, goes to snprintf.
const char* Os_base::textOf(double a) {
  const char* fmt = realFormat.c_str() ? realFormat.c_str() : "";
  // The format is taken apart again only when it differs from the one seen last; a conversion of 0
  // marks it as not plain.
  if (plainRealFrom != fmt) {
    plainRealFrom = fmt;
    PlainReal p;
    if (!readPlainReal(fmt, p.conversion, p.left, p.width, p.precision))
      p.conversion = 0;
    plainReal = p;
  }
  if (plainReal.conversion) {
    char text[64];
    const std::chars_format form = plainReal.conversion == 'e'   ? std::chars_format::scientific
                                   : plainReal.conversion == 'f' ? std::chars_format::fixed
                                                                 : std::chars_format::general;
    const auto [end, fault] = std::to_chars(text, text + sizeof text, a, form, plainReal.precision);
    // Fails when the text needs more than 64 characters, as 1e300 does with "%f"; control then
    // falls through to formatInto.
    if (fault == std::errc()) {
      // With "%8.3f", 3.14159 becomes "3.142", 5 characters, so 3 blanks are added; a text wider
      // than the width gets none.
      const int length = int(end - text), pad = std::max(0, plainReal.width - length);
      // The padded text is at most 99 characters wide, so 164 bytes hold it with its terminator.
      // formatInto uses the same buffer, so the size must be updated with it.
      if (numberTextSize < sizeof text + 100) {
        delete[] numberText;
        numberTextSize = sizeof text + 100;
        numberText = new char[numberTextSize];
      }
      char* out = numberText;
      if (!plainReal.left)
        out = std::fill_n(out, pad, ' ');
      out = std::copy(text, end, out);
      if (plainReal.left)
        out = std::fill_n(out, pad, ' ');
      *out = '\0';
      return numberText;
    }
  }
  return formatInto(numberText, numberTextSize, fmt, a);
}
const char* Os_base::textOf(int i) {
  return formatInto(numberText, numberTextSize, intFormat.c_str(), i);
}
const char* Os_base::textOf(long i) {
  if (longFormatIsLong)
    return formatInto(numberText, numberTextSize, longFormat.c_str(), i);
  // This format's conversion takes an int, and passing a long to it would be undefined.
  return formatInto(numberText, numberTextSize, longFormat.c_str(), static_cast<int>(i));
}
