/*
 * Reads characters, words, lines and numbers from a private copy of a text by moving one index
 * over it. The reads share that index, so different kinds can follow one another, each starting
 * where the last one stopped. Words and numbers skip white space first, while single characters
 * and lines take it as it comes.
 */
#include "bt/bt1/Is_String.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "bt/Errors.h"
#include "bt/bt1/NumberText.h"

Is_String::Is_String() : Is_base(ASCII), index(0), text(""), length(0) {}

// A null pointer counts as an empty text. length can be taken from text because text is declared
// before it and is therefore initialised first.
Is_String::Is_String(const String& s)
    : Is_base(ASCII), index(0), text(s.c_str() ? s.c_str() : ""), length(text.size()) {}

Is_String::Is_String(const char* s)
    : Is_base(ASCII), index(0), text(s ? s : ""), length(text.size()) {}

bool Is_String::ok() {
  return length > 0;
}

bool Is_String::get(char& c) {
  if (eof()) {
    c = '\0';
    return false;
  }
  c = text[index++];
  return true;
}

bool Is_String::get(String& word) {
  eat(" \t\n\r");
  if (eof()) {
    word = "";
    return false;
  }
  const int start = index;
  while (index < length && !std::isspace(static_cast<unsigned char>(text[index])))
    ++index;
  word = text.subString(start, index - start);
  return !word.empty();
}

bool Is_String::get(char* s) {
  // The text the array holds at the call gives its capacity.
  const int capacity = static_cast<int>(std::strlen(s));
  String word;
  const bool read = get(word);
  if (read && word.size() > capacity)
    errorFP("Is::operator>>", "the word \"%s\" does not fit into %d characters", word.c_str(),
            capacity);
  // A word of exactly capacity characters still fits, as the old terminator has room for the new
  // one: an array holding "abcd" takes four letters. A longer word is consumed all the same.
  if (!read || word.size() > capacity) {
    s[0] = '\0';
    return false;
  }
  std::memcpy(s, word.c_str(), word.size() + 1);
  return true;
}

// At the end of the text value keeps what it held, whereas the binary format sets it to 0.
template <class T> bool Is_String::getNumber(T& value, bool real) {
  if (format == BINARY) {
    errorFP("String class", "Binary format is nonsense! '");
    value = 0;
    return false;
  }
  eat(" \n\r\t");
  if (eof())
    return false;
  // take moves the index of this object itself, so whatever is taken for the number counts as
  // read. The unsigned cast keeps a byte such as 0xFF at 255, apart from the -1 that marks the
  // end.
  struct Source {
    Is_String& s;
    int peek() const {
      return s.index < s.length ? static_cast<unsigned char>(s.text[s.index]) : -1;
    }
    void take() { ++s.index; }
  } source{*this};
  const std::string number = qv_detail::numberText(source, real);
  if constexpr (std::is_floating_point_v<T>)
    return qv_detail::realInRange(number, value);
  else
    return qv_detail::integerInRange(number, value); // out of range: reported by the handle
}

bool Is_String::get(double& a) {
  return getNumber(a, true);
}
bool Is_String::get(float& a) {
  return getNumber(a, true);
}
bool Is_String::get(int& i) {
  return getNumber(i, false);
}
bool Is_String::get(long& i) {
  return getNumber(i, false);
}

bool Is_String::get(char*, int, int) {
  errorFP("Is_String::get(char*,int,int)", "binary read of a chunk of data not impl. for strings");
  return false;
}

void Is_String::putback(char c) {
  if (index <= 0) {
    errorFP("Is_String::putback", "indx is 0! ?? ");
    return;
  }
  if (c == '\0') {
    errorFP("Is_String::putback", "Put back '");
    --index;
    return;
  }
  --index;
  // A different character overwrites the private copy, so the next get returns c and a later pass
  // from the start sees it too.
  if (text[index] != c) {
    warningFP("Is_String::putback", "putback %c, orig. char was %c", c, text[index]);
    text[index] = c;
  }
}

int Is_String::peek() {
  return eof() ? -1 : static_cast<unsigned char>(text[index]);
}

// The end itself is refused: a text of 5 characters accepts 0 to 4, and a refused position leaves
// index where it was.
void Is_String::setPosition(long pos) {
  if (pos < 0 || pos >= length) {
    errorFP("Is_String:: setPosition", "position less than 0 or greater than length of string");
    return;
  }
  index = static_cast<int>(pos);
}

void Is_String::ignore(char end) {
  const int found = index < length ? text.search(index, end) : -1;
  if (found < 0) {
    errorFP("Is_String::ignore",
            "Trying to ignore input up to and including the character '%c' in the string:\n"
            "\"%s\"\nwhich is a substring of\n\"%s\"\nbut '%c' is not found. The syntax of the "
            "string is probably wrong.",
            end, chars(), text.c_str(), end);
    // With no end character the rest is given up, so later reads find the end of the text.
    index = length;
    return;
  }
  index = found + 1;
}

// The end character is consumed but not stored. Reading "ab;cd" up to ';' gives "ab" and index 3;
// the next call finds no ';' and gives "cd" and index 5.
void Is_String::getline(String& line, char end) {
  if (eof()) {
    line = "";
    return;
  }
  const int found = text.search(index, end);
  const int stop = found < 0 ? length : found;
  line = text.subString(index, stop - index);
  index = found < 0 ? length : found + 1;
}

void Is_String::getline(char* s, int room, char end) {
  if (room <= 0)
    return;
  String line;
  getline(line, end);
  int n = line.size();
  // room includes the terminator. What is cut off is lost to later reads, since index has already
  // passed the whole line.
  if (n > room - 1) {
    errorFP("Is_String::getline", "s[] is too short (length too small)");
    n = room - 1;
  }
  std::memcpy(s, line.c_str(), n);
  s[n] = '\0';
}

void Is_String::eat(const char* chars) {
  while (index >= 0 && index < length && std::strchr(chars, text[index]))
    ++index;
}
