/*
 * Reads words, numbers, characters, lines and raw blocks from a standard stream. Words, text
 * numbers and skipped characters go through nextChar, which looks at or takes one character;
 * binary values and blocks are read straight from the stream and judged by the count received. The
 * text of a number is collected and converted by the shared NumberText functions.
 */
#include "bt/bt1/Is_istream.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <istream>
#include <string>
#include <type_traits>

#include "bt/Errors.h"
#include "bt/bt1/NumberText.h"

namespace {
// The word buffer shared by every standard-stream input back end.
enum { wordBufferSize = 300 };
// Holds 299 characters and the terminator. Its content lasts until the next get(String&) on any of
// these back ends.
char wordBuffer[wordBufferSize];
} // namespace

Is_istream::Is_istream(std::istream& s) : Is_base(ASCII), stream(&s) {}

bool Is_istream::ok() {
  return stream->good();
}

void Is_istream::recoverFromFailure() {
  // A failure without bad or eof means a refused extraction, such as a line longer than its room.
  // The end of the input stays recorded, so eof() still tells it.
  if (stream->fail() && !stream->bad() && !stream->eof())
    stream->clear();
}

int Is_istream::nextChar(bool take) {
  using traits = std::istream::traits_type;
  int c = traits::eof();
  // On a tied stream get and peek must do the work, because their sentry flushes the tied output,
  // such as a prompt. On a stream that is not good they set the failure state themselves.
  if (stream->tie() || !stream->good()) {
    c = take ? stream->get() : stream->peek();
  } else {
    c = take ? stream->rdbuf()->sbumpc() : stream->rdbuf()->sgetc();
    // The buffer calls leave the stream's state alone, so the end is recorded here: a look ahead
    // sets eofbit, a take failbit as well.
    if (c == traits::eof())
      stream->setstate(take ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
  }
  return c == traits::eof() ? -1 : c;
}

template <class T> bool Is_istream::getNumber(T& a) {
  if (format != ASCII)
    return false;
  eat(" \t\n\r\f\v");
  struct Source {
    Is_istream& in;
    int peek() const { return in.nextChar(false); }
    void take() { in.nextChar(true); }
  } source{*this};
  // At the end a keeps its value, whereas a text that is no number sets it to 0 in the conversion
  // below.
  if (source.peek() < 0)
    return false;
  const std::string number = qv_detail::numberText(source, std::is_floating_point_v<T>);
  if constexpr (std::is_floating_point_v<T>)
    return qv_detail::realInRange(number, a);
  else
    return qv_detail::integerInRange(number, a);
}

template <class T> bool Is_istream::getRaw4(T& a) {
  std::int32_t v = 0;
  // Read into v first, so a short read leaves a unchanged; the cast to long keeps the sign.
  stream->read(reinterpret_cast<char*>(&v), sizeof v);
  if (stream->gcount() != static_cast<std::streamsize>(sizeof v))
    return false;
  a = static_cast<T>(v);
  return true;
}

template <class T> bool Is_istream::getValue(T& a) {
  if (format != BINARY)
    return getNumber(a);
  if constexpr (std::is_floating_point_v<T>) {
    stream->read(reinterpret_cast<char*>(&a), sizeof a);
    return stream->gcount() == static_cast<std::streamsize>(sizeof a);
  } else {
    return getRaw4(a);
  }
}

bool Is_istream::get(double& a) {
  return getValue(a);
}
bool Is_istream::get(float& a) {
  return getValue(a);
}
bool Is_istream::get(int& i) {
  return getValue(i);
}
bool Is_istream::get(long& i) {
  return getValue(i);
}

// Counts the whole word but stores only what fits: with capacity 4, "abcdef" leaves "abc" in buf
// and returns 6. The white space that ends the word stays in the stream.
int Is_istream::readWord(char* buf, int capacity) {
  int length = 0;
  buf[0] = '\0';
  eat(" \t\n\r\f\v");
  for (;;) {
    const int c = nextChar(false);
    if (c < 0 || std::isspace(c))
      break;
    nextChar(true);
    if (length < capacity - 1)
      buf[length] = static_cast<char>(c);
    ++length;
  }
  buf[length < capacity - 1 ? length : capacity - 1] = '\0';
  return length;
}

bool Is_istream::get(String& word) {
  if (format == BINARY)
    fatalerrorFP("Is_stream::get(String&)",
                 "BINARY format, can never know where the string is terminated!");
  const int length = readWord(wordBuffer, wordBufferSize);
  // A longer word is reported, yet its first 299 characters are still delivered with true.
  if (length > wordBufferSize - 1)
    errorFP("Is_istream::get(String&)", "text buffer too short!");
  word = wordBuffer;
  return wordBuffer[0] != '\0';
}

bool Is_istream::get(char* s) {
  // The text the array holds at the call gives its capacity.
  const int capacity = static_cast<int>(std::strlen(s)) + 1;
  const int length = readWord(s, capacity);
  // An array holding "abc" has capacity 4, so a word of four characters is taken from the stream
  // but leaves s empty and gives false.
  if (length > capacity - 1)
    s[0] = '\0';
  return s[0] != '\0' && !stream->bad();
}

bool Is_istream::get(char& c) {
  const int x = nextChar(true);
  if (x < 0)
    return false;
  c = static_cast<char>(x);
  return true;
}

bool Is_istream::get(char* data, int size, int count) {
  const long expected = static_cast<long>(size) * count;
  // An empty block succeeds without touching the stream; a negative size is refused.
  if (expected <= 0)
    return expected == 0;
  stream->read(data, expected);
  const long received = static_cast<long>(stream->gcount());
  if (received != expected) {
    errorFP("Is_istream::get(char* data, int,int",
            "binary read of a data chunk. Expected %d bytes, got %d", static_cast<int>(expected),
            static_cast<int>(received));
    return false;
  }
  return true;
}

void Is_istream::putback(char c) {
  if (stream->good())
    stream->putback(c);
}

int Is_istream::peek() {
  return nextChar(false);
}

bool Is_istream::eof() {
  return stream->eof();
}

void Is_istream::return2start() {
  // The state must be cleared first, since seekg does nothing on a failed stream.
  stream->clear();
  stream->seekg(0, std::ios::beg);
}

long Is_istream::getPosition() {
  return static_cast<long>(stream->tellg());
}

void Is_istream::setPosition(long pos) {
  stream->seekg(pos, std::ios::beg);
}

void Is_istream::ignore(char end) {
  // The unsigned cast makes a byte above 127 match the value the stream compares; a negative char
  // could equal the end mark.
  stream->ignore(999999, static_cast<unsigned char>(end));
}

void Is_istream::getline(String& line, char end) {
  getline(lineBuffer, lineBufferSize - 1, end);
  line = lineBuffer;
}

void Is_istream::getline(char* s, int length, char end) {
  if (length <= 0)
    return;
  // At most length-1 characters are stored, and end is taken but not stored. With length 5,
  // "abcdefg" gives "abcd" now and "efg" at the next call.
  stream->getline(s, length, end);
  // A line longer than the room: what fitted is kept, the rest is read next.
  recoverFromFailure();
}

void Is_istream::eat(const char* chars) {
  for (;;) {
    const int c = nextChar(false);
    // A zero byte must stop the loop by itself, because strchr would find it as the terminator of
    // chars.
    if (c <= 0 || !std::strchr(chars, c))
      break;
    nextChar(true);
  }
}
