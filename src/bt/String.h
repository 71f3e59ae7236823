// String: the library's counted text type. Copies share one text record; assignment and += give
// the target a text of its own, while the in-place operations change the text for every sharer.
#pragma once
#include <cstdint>
#include <iosfwd>

// The one static empty text; never freed.
extern char bt_nil_str[1];

// One shared text record: the NUL-terminated text and the number of Strings pointing to it.
struct StringRep {
  char* s;
  std::int32_t count;
};

class String {
public:
  String();
  String(const char* s);            // its own copy of s (a null pointer is reported and gives "")
  explicit String(int n);           // n blanks (not the decimal form of n)
  explicit String(char c);          // the one-character text
  String(const String& s);          // shares the record
  String(char* buffer, int length); // not supported: reports an error, gives ""
  ~String();

  String& operator=(const String& s);
  String& operator=(const char* s);
  String& operator=(char c); // every character of the text becomes c; the length is kept
  String& operator+=(const String& s);
  String& operator+=(const char* s) { return *this += String(s); }
  String& operator+=(char c);

  String pureCopy() const;
  void redim(int n); // the shared text becomes n blanks

  // Access
  int size() const;
  bool empty() const { return rep->s[0] == '\0'; }
  bool ok() const { return !empty(); }
  const char* c_str() const { return rep->s; }
  char* c_str() { return rep->s; }
  char& operator[](int i) { return rep->s[i]; }
  char operator[](int i) const { return rep->s[i]; }
  char firstchar() const { return rep->s[0]; }
  char lastchar() const;
  int getRefCount() const { return rep->count; }

  // Search (0-based positions; a negative start searches backwards from size()+start).
  int search(int start, char c) const;
  int search(int start, const String& t) const;
  int index(char c, int start = 0) const { return search(start, c); }
  int index(const String& t, int start = 0) const { return search(start, t); }
  bool contains(char c) const { return search(0, c) >= 0; }
  bool contains(const String& t) const { return search(0, t) >= 0; }
  bool contains(const String& t, int pos) const { return match(pos, 0, t) >= 0; }
  bool matches(const String& t, int pos = 0) const { return match(pos, 1, t) >= 0; }
  int match(int pos, int exact, const String& t) const;

  // Substrings (new Strings). A search that finds nothing gives the empty String; positions
  // outside the text are clamped to it.
  String subString(int pos, int n) const;
  String at(int pos, int n) const { return subString(pos, n); }
  String operator()(int pos, int n) const { return subString(pos, n); }
  String before(int pos) const { return subString(0, pos); }
  String through(int pos) const { return subString(0, pos + 1); }
  String after(int pos) const { return subString(pos + 1, size() - pos - 1); }
  String from(int pos) const { return subString(pos, size() - pos); }
  String at(char c, int start = 0) const;
  String at(const String& t, int start = 0) const;
  String before(char c, int start = 0) const;
  String before(const String& t, int start = 0) const;
  String through(char c, int start = 0) const;
  String through(const String& t, int start = 0) const;
  String after(char c, int start = 0) const;
  String after(const String& t, int start = 0) const;
  String from(char c, int start = 0) const;
  String from(const String& t, int start = 0) const;

  // In-place changes of the shared text.
  void strip();
  void del(int pos, int n);
  void del(const String& t, int start = 0);
  void del(char c, int start = 0);
  void replace(char from, char to);

  // Tokens (delims: a NUL-terminated list of delimiter characters).
  int getNoTokens(const char* delims) const;
  bool getToken(String& token, int k, const char* delims) const;
  bool getToken(String& token, const char* delims) const; // program-wide iteration

  void print(const String& label) const; // "<label><text> [refcount=<n>]\n" on standard output
  bool getBool() const;

private:
  explicit String(StringRep* r) : rep(r) {}
  static StringRep* newRep(const char* text, int len); // own copy of len characters of text
  void release();
  void setText(char* text); // takes over text (new[] or bt_nil_str); other sharers keep theirs
  StringRep* rep;
  friend String operator+(const String& a, const String& b);
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);
String operator+(const String& a, char c);

bool operator==(const String& a, const String& b);
bool operator!=(const String& a, const String& b);
bool operator<(const String& a, const String& b);
bool operator<=(const String& a, const String& b);
bool operator>(const String& a, const String& b);
bool operator>=(const String& a, const String& b);
bool operator==(const String& a, const char* b);
bool operator!=(const String& a, const char* b);
bool operator<(const String& a, const char* b);
bool operator<=(const String& a, const char* b);
bool operator>(const String& a, const char* b);
bool operator>=(const String& a, const char* b);
inline bool operator==(const char* a, const String& b) {
  return b == a;
}
inline bool operator!=(const char* a, const String& b) {
  return b != a;
}

std::ostream& operator<<(std::ostream& os, const String& s); // an empty String is one blank
std::istream& operator>>(std::istream& is, String& s);       // one white-space-delimited word

// Boolean words: form 2 "ON"/"OFF", form 3 "qvSUCCESS"/"qvFAILURE", otherwise "true"/"false".
String bool2text(bool b, int form = 1);
// Reads a boolean word (see the table in String.cpp); an unknown word is reported, gives false.
bool text2bool(const String& text);
// Whether text (blanks aside) is one of those words, and then its value; nothing is reported.
bool booleanWord(const String& text, bool& value);
// Older forms: each warns, then does as its replacement.
bool getValue(const String& text);
String getEnumValue(bool b, int form = 1);
void assignEnum(bool& b, const String& text);
