/*
 * Reads numbers, words, lines and raw blocks from a stdio file opened by name, as text, as
 * host-order bytes or through an XDR decoder on the same file. For byte characters, get(char&)
 * notes in last that a byte was taken, and putback hands it back to stdio's buffer. Number, word,
 * block, line and position operations call settle first, which turns that note into savedPosition,
 * the place a later putback seeks to. After a failed open file stays null, and the read functions
 * answer false.
 */
#include "bt/bt1/Is_xdr.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "bt/Errors.h"
#include "bt/OpSysUtil.h"
#include "bt/RunSettings.h"
#include "bt/bt1/NumberText.h"
#include "bt/bt1/XdrCoder.h"

Is_xdr::Is_xdr(const String& name, Format_type f, bool xdr)
    : Is_base(f), savedPosition(0), file(nullptr), useXdr(xdr) {
  const char* where = "Is_xdr constructor";
  if (name.empty())
    fatalerrorFP(where, "filename is empty!");
  const char* n = name.c_str();
  if (!OpSysUtil::fileExists(name)) {
    // The parent directory is searched only to give the user a better message; the file is not
    // opened from there. When it is in neither place, the fopen below fails and file stays null.
    if (!(casedir == ".")) {
      warningFP(where,
                "Could not find the file '%s' in the current casedir directory '%s'...trying "
                "the parent directory '../%s'\n",
                n, casedir.c_str(), n);
      if (OpSysUtil::fileExists(String("../") + name))
        fatalerrorFP(where,
                     "Found the file '%s' in the parent directory (..). Please specify\ndatafile "
                     "names related to '%s' as '../%s' on the input and restart\nyour "
                     "application.",
                     n, n, n);
    } else {
      fatalerrorFP(where,
                   "Could not find the file '%s'; it does not exists in the current\nworking "
                   "directory. Please check the filename carefully.",
                   n);
    }
  }
  setFileName(name);
  file = std::fopen(n, format == BINARY ? "rb" : "r");
  if (!file)
    errorFP(where, "unable to open file \"%s\"", n);
  else if (useXdr)
    xdrStream = std::make_unique<XdrCoder>(file, XDR_DECODE);
  // A stdio file asks the system for its offset at each ftell until it has been positioned
  // once: positioned here, the position of a put-back character costs no system call.
  if (file)
    std::fseek(file, 0, SEEK_SET);
  setFormat(f);
  savedPosition = 0;
}

Is_xdr::~Is_xdr() {
  // The decoder works on file, so it must go before the file is closed.
  xdrStream.reset();
  if (file)
    std::fclose(file);
}

namespace {
// One ASCII number: white space, then the text of the number converted as every text back end
// converts it (a non-number, an over-long number or a value outside the type gives false).
template <class T> bool scanText(std::FILE* f, T& value) {
  int c;
  while ((c = std::getc(f)) != EOF && std::isspace(c)) {
  }
  // At the end of the file value keeps what it had.
  if (c == EOF)
    return false;
  std::ungetc(c, f);
  struct Source {
    std::FILE* f;
    int peek() const {
      // The byte is pushed back at once, so at most one is pending, which is all that stdio
      // guarantees.
      const int c = std::getc(f);
      if (c != EOF)
        std::ungetc(c, f);
      return c == EOF ? -1 : c;
    }
    void take() { std::getc(f); }
  } source{f};
  const std::string number = qv_detail::numberText(source, std::is_floating_point_v<T>);
  if constexpr (std::is_floating_point_v<T>)
    return qv_detail::realInRange(number, value);
  else
    return qv_detail::integerInRange(number, value);
}
} // namespace

void Is_xdr::settle() {
  if (last == Last::other)
    return;
  const long at = std::ftell(file);
  // After a take the file stands one past the byte, after a return on it. A byte at offset 10
  // gives ftell 11 in the first case and 10 in the second; both save 10.
  savedPosition = last == Last::byteTaken ? at - 1 : at;
  last = Last::other;
}

template <class T, class XdrCode> bool Is_xdr::getNumber(T& a, XdrCode code) {
  if (!file)
    return false;
  // Must come before the read: afterwards ftell would no longer stand next to the last character.
  settle();
  if (format == ASCII)
    return scanText(file, a);
  if (format != BINARY)
    return false;
  if constexpr (std::is_floating_point_v<T>) {
    if (useXdr)
      return code(&xdrStream->xdr, &a);
    return std::fread(&a, sizeof a, 1, file) == 1;
  } else {
    // The integers are 4 bytes in both binary forms (an XDR long too); a is set only when
    // they were read, keeping the sign on 64-bit hosts.
    std::int32_t v;
    if (useXdr ? !code(&xdrStream->xdr, &v) : std::fread(&v, sizeof v, 1, file) != 1)
      return false;
    a = v;
    return true;
  }
}

bool Is_xdr::get(double& a) {
  return getNumber(a, xdr_double);
}
bool Is_xdr::get(float& a) {
  return getNumber(a, xdr_float);
}
bool Is_xdr::get(int& i) {
  return getNumber(i, xdr_int);
}
bool Is_xdr::get(long& i) {
  return getNumber(i, xdr_int);
}

// Leaves last and savedPosition alone, so ignore and getline settle before they call it.
bool Is_xdr::readChar(char& c) {
  if (!file)
    return false;
  if (format == BINARY && useXdr)
    return xdr_char(&xdrStream->xdr, &c);
  const int got = std::getc(file);
  if (got == EOF)
    return false;
  c = static_cast<char>(got);
  return true;
}

bool Is_xdr::get(char& c) {
  if (!file)
    return false;
  // An XDR char fills four bytes of the file, which one ungetc cannot return. Its position is
  // saved before the read, and putback seeks there.
  if (!byteChars()) {
    last = Last::other;
    savedPosition = std::ftell(file);
    return readChar(c);
  }
  // The position of an earlier byte is no longer needed: a putback returns to this one.
  const int got = std::getc(file);
  if (got == EOF) {
    // No byte was taken, so a putback after this seeks to the end rather than returning an older
    // byte.
    savedPosition = std::ftell(file);
    last = Last::other;
    return false;
  }
  c = lastChar = static_cast<char>(got);
  last = Last::byteTaken;
  return true;
}

int Is_xdr::peek() {
  if (!byteChars())
    return file ? Is_base::peek() : -1;
  // Taking and pushing back leaves the position as it was, so last still holds.
  const int c = std::getc(file);
  if (c == EOF)
    return -1;
  std::ungetc(c, file);
  return c;
}

bool Is_xdr::get(String& word) {
  const char* where = "Is_xdr::get(String&)";
  if (!file)
    return false;
  settle();
  enum { bufferSize = 300 };
  char buffer[bufferSize + 1];
  buffer[0] = '\0';
  if (format == ASCII) {
    if (std::fscanf(file, "%299s", buffer) != 1) {
      errorFP(where, "text buffer too short!");
      return false;
    }
    const int next = std::getc(file);
    if (next != EOF)
      std::ungetc(next, file);
    // No white space after the characters read means that the word is longer than 299. Its rest is
    // skipped so that the next read starts at a new word, and the shortened word is still
    // delivered with true.
    if (next != EOF && !std::isspace(next)) {
      errorFP(where, "text buffer too short!");
      int c;
      while ((c = std::getc(file)) != EOF && !std::isspace(c)) {
      }
      if (c != EOF)
        std::ungetc(c, file);
    }
  } else if (format == BINARY && useXdr) {
    // Since p is not null, xdr_string decodes into buffer instead of allocating; the extra byte of
    // buffer takes the terminator after 300 characters.
    char* p = buffer;
    if (!xdr_string(&xdrStream->xdr, &p, bufferSize)) {
      errorFP(where, "unable to read (arbitrary) string from binary input");
      return false;
    }
  } else {
    errorFP(where, "unable to read (arbitrary) string from binary input");
    return false;
  }
  word = buffer;
  // An XDR string of length zero is read without an error but also gives false.
  return !word.empty();
}

bool Is_xdr::get(char*) {
  errorFP("Is_xdr::get (char*)", "not implemented");
  return false;
}

bool Is_xdr::get(char* data, int size, int count) {
  if (format != BINARY) {
    errorFP("Is_xdr::get(char*,int,int)",
            "binary input of a chunck of data should not be used in ASCII format.");
    return false;
  }
  if (!file || size < 0 || count < 0)
    return false;
  settle();
  if (useXdr)
    return xdrStream->chars(data, size, count);
  // Answered here because fread returns 0 for a size of 0, which would not match a count of 5.
  if (size == 0 || count == 0)
    return true;
  return std::fread(data, size, count, file) == static_cast<size_t>(count);
}

// The argument is ignored: what returns is the character last read by get(char&). A second putback
// in a row does nothing. After another operation the file seeks back instead: a character read at
// offset 10, then a number, then putback leads to offset 10.
void Is_xdr::putback(char) {
  if (!file || last == Last::byteReturned)
    return;
  if (last == Last::byteTaken) {
    // Without the unsigned cast a byte of 255 could equal EOF, which ungetc refuses.
    std::ungetc(static_cast<unsigned char>(lastChar), file);
    last = Last::byteReturned;
    return;
  }
  std::fseek(file, savedPosition, SEEK_SET);
}

bool Is_xdr::eof() {
  // feof turns true only after a read has met the end, so it is still false just after the last
  // byte was read.
  return !file || std::feof(file);
}

void Is_xdr::return2start() {
  errorFP("Is_xdr:: return2start", "function not implemented");
}

long Is_xdr::getPosition() {
  if (file)
    settle();
  return stdio_file::position(file, "Is_xdr::getPosition");
}

void Is_xdr::setPosition(long pos) {
  // Settling before the seek keeps the old character's position, so a putback after the seek
  // returns there.
  if (file)
    settle();
  stdio_file::seek(file, pos, "Is_xdr::setPosition");
}

void Is_xdr::ignore(char end) {
  if (file)
    settle();
  char c;
  for (;;) {
    // The end character is taken too, so reading goes on behind it.
    if (!readChar(c)) {
      warningFP("Is_xdr::ignore", "character not found or IO error");
      return;
    }
    if (c == end)
      return;
  }
}

void Is_xdr::getline(char* s, int length, char end) {
  if (length <= 0)
    return;
  if (file)
    settle();
  int n = 0;
  char c;
  // Room is tested before a character is read, so nothing is lost when s is full: with length 4,
  // "abcdef" gives "abc", then "def". The end character is taken but not stored.
  while (n < length - 1 && readChar(c) && c != end)
    s[n++] = c;
  s[n] = '\0';
}

void Is_xdr::getline(String& line, char end) {
  getline(lineBuffer, lineBufferSize, end);
  line = lineBuffer;
}

void Is_xdr::eat(const char* chars) {
  if (byteChars()) {
    // As get and putback below, without a seek: the byte that stops is returned.
    int c = 0;
    while ((c = std::getc(file)) != EOF && c != '\0' && std::strchr(chars, c)) {
    }
    if (c != EOF)
      std::ungetc(c, file);
    // Marks the stopping byte as returned: a putback right after eat does nothing, and settle
    // takes the present position as that byte's.
    last = Last::byteReturned;
    return;
  }
  char c = '\0';
  bool read = false;
  // Each get saves the position of its XDR char, so the putback below seeks to the one that
  // stopped the loop.
  while ((read = get(c)) && c != '\0' && std::strchr(chars, c)) {
  }
  if (read)
    putback(c);
}
