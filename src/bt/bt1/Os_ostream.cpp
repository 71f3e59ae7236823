/*
 * Writes values to a borrowed standard stream, with the current format choosing between the text
 * from textOf and raw host bytes for numbers. The number overloads meet in putNumber, while chunks
 * go through putRaw whatever the format. Results come from the stream's state, so one failed write
 * makes later puts return false until that state is cleared.
 */
#include "bt/bt1/Os_ostream.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "bt/Errors.h"

Os_ostream::Os_ostream(std::ostream& s) : Os_base(ASCII), stream(&s) {}

bool Os_ostream::ok() {
  return stream->good();
}

bool Os_ostream::putRaw(const void* data, long bytes) {
  stream->write(static_cast<const char*>(data), bytes);
  return stream->good();
}

template <class Ascii, class Raw> bool Os_ostream::putNumber(Ascii ascii, Raw raw) {
  if (format == ASCII)
    *stream << textOf(ascii);
  else if (format == BINARY)
    stream->write(reinterpret_cast<const char*>(&raw), sizeof raw);
  return stream->good();
}

bool Os_ostream::put(double a) {
  return putNumber(a, a);
}
bool Os_ostream::put(float a) {
  // Widened for the text only, since textOf has no float overload; BINARY still writes the float's
  // own bytes.
  return putNumber(static_cast<double>(a), a);
}
bool Os_ostream::put(int i) {
  return putNumber(i, static_cast<std::int32_t>(i));
}
bool Os_ostream::put(long i) {
  std::int32_t raw = 0;
  binaryLong(i, raw); // reported here; the nearest limit keeps the record's layout
  return putNumber(i, raw);
}

bool Os_ostream::put(char c) {
  stream->put(c);
  return ok();
}

bool Os_ostream::put(const char* word) {
  if (format == ASCII) {
    if (word)
      *stream << word;
  } else if (format == BINARY) {
    if (word)
      *stream << word;
    // The zero byte ends the record: "ab" takes 3 bytes, a null word 1.
    stream->put('\0');
  } else {
    return false;
  }
  return ok();
}

bool Os_ostream::put(const String& word) {
  return put(word.c_str());
}

bool Os_ostream::put(char* data, int size, int count) {
  const long bytes = static_cast<long>(size) * count;
  if (outputEnded())
    return false;
  // Cleared so that a nonzero errno after a failed write is that write's own reason, not an older
  // one.
  errno = 0;
  if (bytes >= 0 && !putRaw(data, bytes) && errno != 0) {
    endOutput(errno);
    return false;
  }
  if (bytes < 0 || !ok()) {
    errorFP("Os_ostream::put(char* data, int,int",
            "binary put of a data chunk was not successful.");
    return false;
  }
  return true;
}

void Os_ostream::flush() {
  stream->flush();
}

long Os_ostream::getPosition() {
  return static_cast<long>(stream->tellp());
}

void Os_ostream::setPosition(long pos) {
  stream->seekp(pos, std::ios::beg);
}

void Os_ostream::close() {}
