// Is: the input stream handle of the library. A small value object sharing a counted back end
// (console, file, "FILE=" text, in-memory text, or stdio/XDR file); every class reads itself
// with scan(Is). The global s_i is the console input.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <type_traits>

#include "bt/Handle.h"
#include "bt/String.h"
#include "bt/bt1/Is_base.h"

class Is {
  mutable Handle<Is_base> backEnd; // shared; a handle is pointer-like

  void bindSpec(const String& spec);

public:
  Is() = default;
  Is(const char* s);
  Is(const String& spec);
  Is(const String& name, FileMode mode);
  Is(std::istream& is);
  Is(std::ifstream& f);
  Is(const String& name, Format_type f, FileMode mode, bool useXdr);
  explicit Is(Is_base* b);
  Is(const Is& other) = default;
  Is& operator=(const Is& other) = default;
  ~Is() = default;

  void rebind(const char* s);
  void rebind(const String& spec);
  void rebind(const String& name, FileMode mode);
  void rebind(std::istream& is);
  void rebind(std::ifstream& f);
  void rebind(const String& name, Format_type f, FileMode mode, bool useXdr);
  void rebind(Is_base* b);
  void rebind(const Is& other) { backEnd = other.backEnd; }
  void detach() { backEnd.detach(); }

  bool ok() const { return backEnd.ok(); }
  // The back end; an unbound handle is reported and gives a stand-in that refuses everything.
  Is_base* operator->() const;
  Is_base* getPtr() const { return backEnd.getPtr(); }
  bool isString() const;
  String getString() const;
};

Is& operator>>(Is& is, double& a);
Is& operator>>(Is& is, float& a);
Is& operator>>(Is& is, int& i);
Is& operator>>(Is& is, long& i);
Is& operator>>(Is& is, String& s);
Is& operator>>(Is& is, char& c);

// Reads a word of at most capacity-1 characters into s; a longer word is reported and leaves
// s empty.
Is& readWord(Is& is, char* s, int capacity);
Is& readWordUnsized(Is& is, char* s);

// Reads a word into a character array of known size.
template <std::size_t N> Is& operator>>(Is& is, char (&s)[N]) {
  return readWord(is, s, static_cast<int>(N));
}
// Reads a word into a caller's array through a pointer; the text the array holds at the call
// gives its capacity (an array of known size takes the overload above).
template <class P>
requires(std::is_same_v<P, char*> || std::is_same_v<P, const char*>) Is& operator>>(Is& is, P s) {
  return readWordUnsized(is, const_cast<char*>(s));
}

// The file name a specification text names ("FILE=name"), or "'''" when it names none.
String string2file(const String& spec);
// The text before the "FILE=" of a specification text, without the blanks round it: empty when
// the text begins with "FILE=" or names no file. string2file passes over it (a grid command's
// partition "e=ElmB4n2D FILE=a.part" gives the element type there); an answer that is one text
// refuses it, as it would not be read.
String textBeforeFile(const String& spec);
// For a text that begins with the key of a file written another way than "FILE=" (another case,
// blanks before '=': "file=t.txt", "FILE = t.txt"), which names no file, the refusal's hint
// "the key of a file is written FILE= ...: FILE=t.txt reads the file "t.txt""; else empty.
String misspeltFileKey(const String& spec);
// True when the file can be opened for reading.
bool fileExists(const String& name);
// The number of characters of a text file; 0 when it holds a NUL or cannot be read.
int filesize(const String& name);

extern Is s_i;
