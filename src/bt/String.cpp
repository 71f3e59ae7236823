/*
 * Implements a text string whose copies share one reference-counted record, freed when its last
 * String lets go. Assignment and += build the new text first and then give this String its own
 * text, leaving other sharers as they were. strip, del, replace and redim instead change the
 * shared record in place, so every String sharing it sees the change; take a pureCopy first where
 * that is unwanted. The length is not stored but found from the terminator, and the substring
 * methods build on search, which returns an index or -1.
 */
#include "bt/String.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

// The common text of empty strings, which saves an allocation. freeText recognizes it by address
// and must not delete it. An empty string can also own a heap block that starts with the
// terminator, as after strip, so emptiness cannot be judged by this address.
char bt_nil_str[1] = {'\0'};

namespace {
// len excludes the terminator, which is added here, so text may be a part of a longer string.
char* newText(const char* text, int len) {
  char* s = new char[len + 1];
  if (len > 0)
    std::memcpy(s, text, len);
  s[len] = '\0';
  return s;
}
void freeText(char* s) {
  if (s && s != bt_nil_str)
    delete[] s;
}
bool isDelim(char c, const char* delims) {
  // strchr also finds the terminator of delims, so '\0' has to be ruled out first.
  return c != '\0' && std::strchr(delims, c) != nullptr;
}
} // namespace

StringRep* String::newRep(const char* text, int len) {
  return new StringRep{len > 0 ? newText(text, len) : bt_nil_str, 1};
}

String::String() : rep(new StringRep{bt_nil_str, 1}) {}

String::String(const char* s) {
  if (!s) {
    errorFP("String::constructor (const char* s)", " s = null pointer");
    s = "";
  }
  rep = newRep(s, int(std::strlen(s)));
}

// Gives n blanks, not the number as text: String(3) holds three blanks. A negative n counts as 0.
String::String(int n) : rep(nullptr) {
  if (n < 0)
    n = 0;
  rep = new StringRep{n > 0 ? new char[n + 1] : bt_nil_str, 1};
  if (n > 0) {
    std::memset(rep->s, ' ', n);
    rep->s[n] = '\0';
  }
}

String::String(char c) : rep(newRep(&c, c == '\0' ? 0 : 1)) {}

String::String(const String& s) : rep(s.rep) {
  ++rep->count;
}

// The buffer is not taken over: the result is an empty string and the buffer stays with the
// caller.
String::String(char*, int) : rep(nullptr) {
  errorFP("String::constructor(buffer,length)",
          "String cannot make use of buffer yet (it will try to delete it!)");
  rep = new StringRep{bt_nil_str, 1};
}

String::~String() {
  release();
}

// GCC 12 inlines this into the copies of a sort and cannot see that another reference keeps the
// shared text alive: its use-after-free report here is wrong (the sort tests run clean under ASan).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
// Gives up this String's share; the last holder frees the text and then the record. Clearing rep
// makes a second call do nothing, but other methods read rep unchecked, so operator= must set it
// again at once.
void String::release() {
  if (!rep)
    return;
  if (--rep->count <= 0) {
    freeText(rep->s);
    delete rep;
  }
  rep = nullptr;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Takes ownership of text, which must come from new[] or be bt_nil_str. A shared record is left to
// its other holders: with a count of 3 it drops to 2 and this String gets a new record with count
// 1. A sole holder keeps its record and frees the old text, so callers must finish reading that
// text before the call.
void String::setText(char* text) {
  if (rep->count > 1) {
    --rep->count;
    rep = new StringRep{text, 1};
  } else {
    freeText(rep->s);
    rep->s = text;
  }
}

String& String::operator=(const String& s) {
  StringRep* r = s.rep;
  ++r->count; // first, so that self-assignment is safe
  release();
  rep = r;
  return *this;
}

String& String::operator=(const char* s) {
  if (!s) {
    const String old = pureCopy();
    errorFP(aform("String::operator=, string=\"%s\"", old.c_str()).c_str(), "%s",
            "=NULL-pointer! UNEXPECTED BEHAVIOUR! String is set to \"\"");
    s = "";
  }
  const int len = int(std::strlen(s));
  char* text = len > 0 ? newText(s, len) : bt_nil_str; // copied before the old text goes
  setText(text);
  return *this;
}

// Overwrites each character and keeps the length: "abc" assigned 'x' becomes "xxx", and an empty
// string stays empty.
String& String::operator=(char c) {
  const int n = size();
  if (n == 0)
    return *this;
  char* text = new char[n + 1];
  std::memset(text, c, n);
  text[n] = '\0';
  setText(text);
  return *this;
}

String operator+(const String& a, const String& b) {
  const int na = a.size(), nb = b.size();
  char* text = new char[na + nb + 1];
  std::memcpy(text, a.c_str(), na);
  std::memcpy(text + na, b.c_str(), nb);
  text[na + nb] = '\0';
  // Two empty operands give the common empty text in place of a one-byte block.
  if (na + nb == 0) {
    delete[] text;
    text = bt_nil_str;
  }
  return String(new StringRep{text, 1});
}
String operator+(const String& a, const char* b) {
  return a + String(b);
}
String operator+(const char* a, const String& b) {
  return String(a) + b;
}
String operator+(const String& a, char c) {
  return a + String(c);
}

String& String::operator+=(const String& s) {
  String sum = *this + s; // complete before the old record is released
  return *this = sum;
}

String& String::operator+=(char c) {
  return *this += String(c);
}

String String::pureCopy() const {
  return String(newRep(rep->s, size()));
}

// The old content is dropped, not kept or extended: the result is n blanks. The count is not
// looked at, so all Strings sharing the record get the new text.
void String::redim(int n) {
  if (n < 0)
    n = 0;
  char* text = n > 0 ? new char[n + 1] : bt_nil_str;
  if (n > 0) {
    std::memset(text, ' ', n);
    text[n] = '\0';
  }
  freeText(rep->s);
  rep->s = text;
}

// Scans the text at each call, so loops here keep the length in a local variable.
int String::size() const {
  return int(std::strlen(rep->s));
}

char String::lastchar() const {
  const int n = size();
  return n > 0 ? rep->s[n - 1] : '\0';
}

// ---------------------------------------------------------------- search

int String::search(int start, char c) const {
  // A start >= 0 searches forward from that index; a negative one searches backward, -1 meaning
  // the last character. In "a.b.c", search(0, '.') gives 1 and search(-1, '.') gives 3.
  const int n = size();
  if (n == 0)
    return -1;
  if (start >= 0) {
    for (int i = start; i < n; ++i)
      if (rep->s[i] == c)
        return i;
  } else {
    for (int i = n + start; i >= 0; --i)
      if (rep->s[i] == c)
        return i;
  }
  return -1;
}

// With a negative start, the match's last character may lie at n + start at the latest, yet the
// index of its first character is returned. In "abcabc", searching for "bc" from -1 gives 4, and
// from -2 gives 1. An empty t is not found anywhere.
int String::search(int start, const String& t) const {
  const int n = size(), m = t.size();
  if (n == 0 || m == 0)
    return -1;
  const char* s = rep->s;
  const char* ts = t.c_str();
  if (start >= 0) {
    for (int i = start; i <= n - m; ++i) {
      int k = 0;
      while (k < m && s[i + k] == ts[k])
        ++k;
      if (k == m)
        return i;
    }
  } else {
    for (int end = n + start; end >= m - 1; --end) {
      int k = 0;
      while (k < m && s[end - k] == ts[m - 1 - k])
        ++k;
      if (k == m)
        return end - m + 1;
    }
  }
  return -1;
}

// Tests t at one position only and returns its length, or -1. A negative pos fixes where the last
// character of t must lie. exact further demands that the match runs to the end of the text for
// pos >= 0, or starts at index 0 for a negative pos.
int String::match(int pos, int exact, const String& t) const {
  const int n = size(), m = t.size();
  if (n == 0 || m == 0)
    return -1;
  int begin;
  if (pos >= 0) {
    begin = pos;
    if (exact && n - pos != m)
      return -1;
  } else {
    // For "file.txt", ".txt" and pos -1 this is 8 - 1 - 4 + 1 = 4, which matches; with exact set
    // it fails, since 4 is not 0.
    begin = n + pos - m + 1;
    if (begin < 0)
      return -1;
    if (exact && begin != 0)
      return -1;
  }
  if (begin >= n || n - begin < m)
    return -1;
  return std::strncmp(rep->s + begin, t.c_str(), m) == 0 ? m : -1;
}

// ---------------------------------------------------------------- substrings

String String::subString(int pos, int n) const {
  const int len = size();
  // Characters before the start count against n: subString(-2, 5) of "abcdef" becomes pos 0, n 3
  // and gives "abc". Other excess is clipped, so a pos past the end gives an empty string.
  if (pos < 0) {
    n += pos;
    pos = 0;
  }
  if (pos > len)
    pos = len;
  if (n > len - pos)
    n = len - pos;
  if (n < 0)
    n = 0;
  return String(newRep(rep->s + pos, n));
}

// This and the following methods cut around the occurrence that search finds: for "key=val" and
// '=', before gives "key", through "key=", after "val" and from "=val". Not found gives an empty
// string, which before and after can also return for a match at the edge of the text.
String String::at(char c, int start) const {
  const int i = search(start, c);
  return i < 0 ? String() : subString(i, 1);
}
String String::at(const String& t, int start) const {
  const int i = search(start, t);
  return i < 0 ? String() : subString(i, t.size());
}
String String::before(char c, int start) const {
  const int i = search(start, c);
  return i < 0 ? String() : subString(0, i);
}
String String::before(const String& t, int start) const {
  const int i = search(start, t);
  return i < 0 ? String() : subString(0, i);
}
String String::through(char c, int start) const {
  const int i = search(start, c);
  return i < 0 ? String() : subString(0, i + 1);
}
String String::through(const String& t, int start) const {
  const int i = search(start, t);
  return i < 0 ? String() : subString(0, i + t.size());
}
// A negative start selects the last occurrence: after('/', -1) of "a/b/c" is "c".
String String::after(char c, int start) const {
  const int i = search(start, c);
  return i < 0 ? String() : subString(i + 1, size() - i - 1);
}
String String::after(const String& t, int start) const {
  const int i = search(start, t);
  return i < 0 ? String() : subString(i + t.size(), size() - i - t.size());
}
String String::from(char c, int start) const {
  const int i = search(start, c);
  return i < 0 ? String() : subString(i, size() - i);
}
String String::from(const String& t, int start) const {
  const int i = search(start, t);
  return i < 0 ? String() : subString(i, size() - i);
}

// ---------------------------------------------------------------- in-place changes

void String::strip() {
  const int n = size();
  // A single character is left alone even when it is a blank; callers that want it empty must test
  // for " ".
  if (n < 2)
    return;
  char* s = rep->s;
  int i = 0;
  while (i < n && std::isspace(static_cast<unsigned char>(s[i])))
    ++i;
  int last = n - 1;
  while (last >= i && std::isspace(static_cast<unsigned char>(s[last])))
    --last;
  // For "  ab " i is 2 and last is 3, so 2 characters are kept. In an all-blank text i reaches n
  // and last stays at n - 1, giving 0.
  const int kept = last - i + 1;
  if (kept == n)
    return;
  std::memmove(s, s + i, kept);
  s[kept] = '\0';
}

void String::del(int pos, int n) {
  const int len = size();
  // A range that does not lie wholly inside the text is ignored, not clipped.
  if (pos < 0 || n <= 0 || pos + n > len)
    return;
  // The extra 1 moves the terminator too: del(1, 2) on "abcdef" shifts the 4 bytes of "def" and
  // its terminator, leaving "adef".
  std::memmove(rep->s + pos, rep->s + pos + n, len - pos - n + 1);
}

void String::del(const String& t, int start) {
  if (t.empty())
    return;
  const int i = search(start, t);
  if (i >= 0)
    del(i, t.size());
}

void String::del(char c, int start) {
  const int i = search(start, c);
  if (i >= 0)
    del(i, 1);
}

void String::replace(char from, char to) {
  for (char* p = rep->s; *p; ++p)
    if (*p == from)
      *p = to;
}

// ---------------------------------------------------------------- tokens

namespace {
// Finds the next token of text at or after pos; gives its start and length, or false.
bool nextToken(const std::string& text, std::size_t& pos, const char* delims, std::size_t& begin,
               std::size_t& len) {
  // A whole run of delimiters is skipped, so there are no empty tokens: "a,,b" split at ',' gives
  // "a" and "b". pos ends just behind the token, ready for the next call.
  while (pos < text.size() && isDelim(text[pos], delims))
    ++pos;
  if (pos >= text.size())
    return false;
  begin = pos;
  while (pos < text.size() && !isDelim(text[pos], delims))
    ++pos;
  len = pos - begin;
  return true;
}

// The one program-wide token iteration of getToken(String&, const char*).
struct TokenIteration {
  // While false, the next getToken call starts a new iteration on its own String.
  bool active = false;
  // A private copy, so changing the String, or using it as the token output, does not disturb the
  // iteration.
  std::string buffer;
  std::size_t pos = 0;
} token_iteration;
} // namespace

int String::getNoTokens(const char* delims) const {
  if (!delims) {
    errorFP("String::getNoTokens(const char*)", "null pointer");
    return 0;
  }
  const std::string text(rep->s);
  std::size_t pos = 0, b, l;
  int count = 0;
  while (nextToken(text, pos, delims, b, l))
    ++count;
  return count;
}

bool String::getToken(String& token, int k, const char* delims) const {
  if (!delims) {
    errorFP("String::getToken (String&, int, const char*)", "delimiter string is a NULL pointer");
    return false;
  }
  const std::string text(rep->s);
  std::size_t pos = 0, b, l;
  // Tokens count from 1. A k below 1 or beyond the last token returns false and leaves token
  // unchanged.
  for (int i = 1; nextToken(text, pos, delims, b, l); ++i)
    if (i == k) {
      token = text.substr(b, l).c_str();
      return true;
    }
  return false;
}

bool String::getToken(String& token, const char* delims) const {
  if (!delims) {
    errorFP("String::getToken (String&, const char*)", "null pointer");
    return false;
  }
  TokenIteration& it = token_iteration;
  // Only the first call of an iteration reads this String; later calls continue in the buffer,
  // whichever String they are made on. A loop must therefore run until false before another text
  // is split, and two such loops cannot be nested. The delimiters may differ from call to call.
  if (!it.active) {
    it.active = true;
    it.buffer = rep->s;
    it.pos = 0;
  }
  std::size_t b, l;
  if (nextToken(it.buffer, it.pos, delims, b, l)) {
    token = it.buffer.substr(b, l).c_str();
    return true;
  }
  // Reaching the end resets the state, so the next call starts afresh.
  it.active = false;
  it.buffer.clear();
  token = "";
  return false;
}

// ---------------------------------------------------------------- comparisons and output

namespace {
// Replaces a null operand by "" after reporting it, since strcmp must not get null; a null
// therefore compares equal to an empty string.
const char* rhsText(const String& a, const char* b, const char* op) {
  if (b)
    return b;
  errorFP(aform("String::op %s, string=\"%s\"", op, a.c_str()).c_str(), "%s",
          "rhs argument is a NULL string");
  return "";
}
} // namespace

bool operator==(const String& a, const String& b) {
  return std::strcmp(a.c_str(), b.c_str()) == 0;
}
bool operator!=(const String& a, const String& b) {
  return std::strcmp(a.c_str(), b.c_str()) != 0;
}
// The order is by byte value, so in ASCII "Z" comes before "a".
bool operator<(const String& a, const String& b) {
  return std::strcmp(a.c_str(), b.c_str()) < 0;
}
bool operator<=(const String& a, const String& b) {
  return std::strcmp(a.c_str(), b.c_str()) <= 0;
}
bool operator>(const String& a, const String& b) {
  return std::strcmp(a.c_str(), b.c_str()) > 0;
}
bool operator>=(const String& a, const String& b) {
  return std::strcmp(a.c_str(), b.c_str()) >= 0;
}
bool operator==(const String& a, const char* b) {
  return std::strcmp(a.c_str(), rhsText(a, b, "==")) == 0;
}
bool operator!=(const String& a, const char* b) {
  return std::strcmp(a.c_str(), rhsText(a, b, "!=")) != 0;
}
bool operator<(const String& a, const char* b) {
  return std::strcmp(a.c_str(), rhsText(a, b, "<")) < 0;
}
bool operator<=(const String& a, const char* b) {
  return std::strcmp(a.c_str(), rhsText(a, b, "<=")) <= 0;
}
bool operator>(const String& a, const char* b) {
  return std::strcmp(a.c_str(), rhsText(a, b, ">")) > 0;
}
bool operator>=(const String& a, const char* b) {
  return std::strcmp(a.c_str(), rhsText(a, b, ">=")) >= 0;
}

std::ostream& operator<<(std::ostream& os, const String& s) {
  // An empty string is written as one blank.
  return os << (s.empty() ? " " : s.c_str());
}

std::istream& operator>>(std::istream& is, String& s) {
  std::string word;
  // Reads one word up to white space; when none can be read, s keeps its value.
  if (is >> word)
    s = word.c_str();
  return is;
}

void String::print(const String& label) const {
  if (label.empty())
    std::fputs("empty\n", stdout);
  else
    std::printf("%s%s [refcount=%d]\n", label.c_str(), rep->s, int(rep->count));
}

bool String::getBool() const {
  return text2bool(String(rep->s));
}

// ---------------------------------------------------------------- boolean words

String bool2text(bool b, int form) {
  if (form == 2)
    return b ? "ON" : "OFF";
  if (form == 3)
    return b ? "qvSUCCESS" : "qvFAILURE";
  return b ? "true" : "false";
}

// Words must match in full and in case: "ON" is known, "On" is not. value is set only on a match,
// and stripping a pureCopy leaves the caller's text as it was.
bool booleanWord(const String& text, bool& value) {
  static const struct {
    const char* word;
    bool value;
  } words[] = {{"false", false}, {"true", true}, {"qvFALSE", false},   {"qvTRUE", true},
               {"OFF", false},   {"ON", true},   {"qvFAILURE", false}, {"qvSUCCESS", true},
               {"1", true},      {"0", false}};
  String w = text.pureCopy();
  w.strip();
  for (const auto& e : words)
    if (w == e.word) {
      value = e.value;
      return true;
    }
  return false;
}

// An unknown word is reported and gives false, the same result as a valid "OFF"; booleanWord tells
// the two apart.
bool text2bool(const String& text) {
  bool value = false;
  if (booleanWord(text, value))
    return value;
  String w = text.pureCopy();
  w.strip();
  errorFP("text2bool", "Illegal boolean name = [%s]", w.c_str());
  return false;
}

// Like getEnumValue and assignEnum below, an older name that warns at each call and then forwards
// to the current function.
bool getValue(const String& text) {
  warningFP("bool getValue(string)", "Old function. Use text2bool or String::getBool().");
  return text2bool(text);
}

String getEnumValue(bool b, int form) {
  warningFP("String getEnumValue (bool,int)", "Old function. Please use bool2text.");
  return bool2text(b, form);
}

void assignEnum(bool& b, const String& text) {
  warningFP("assignEnum(bool,string)", "Old function. Please use text2bool or String::getBool().");
  b = text2bool(text);
}
