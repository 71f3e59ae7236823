/*
 * Reads numbers, words, keys and lists of a fixed length from an input stream and reports what
 * does not fit, quoting what stands there. Numbers pass through numberOf; the TextReader methods
 * skip blanks with next, look one character ahead and, on failure, end in refuse, whose false
 * result travels up to the caller. The stream position is the state they share: nothing is put
 * back, and a refusal takes the text it quotes, so reading should stop at the first false. Keys
 * remembers between calls of give which values were given and by which free label.
 */
#include "bt/TextScan.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <type_traits>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/bt1/NumberText.h"

namespace text_scan {

bool skipTo(Is& is, char c) {
  for (char x; is->get(x);)
    if (x == c)
      return true;
  return false;
}

// A NUL byte in the input gives the same 0 as the end, so the loops built on this stop at either.
char peek(Is& is) {
  const int c = is->peek();
  return c < 0 ? 0 : static_cast<char>(c);
}

std::string namedText(Is& is, const char* what) {
  const String& name = is->fileName();
  return name.empty() ? what : aform("%s \"%s\"", what, name.c_str()).c_str();
}

bool skipTo(Is& is, char c, const char* where, const char* text) {
  if (skipTo(is, c))
    return true;
  errorFP(where, "%s ends before the expected '%c'", text, c);
  return false;
}

namespace {

// The input as the number syntax reads it (see qv_detail::numberText).
struct IsSource {
  Is& is;
  int peek() { return is->peek(); }
  void take() {
    char c = 0;
    is->get(c);
  }
};

bool isBlank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A character that would go on with a number or a word: a number ends before none of them.
bool continues(int c) {
  // The test for c >= 0 comes first because isalnum is defined only for unsigned char values and
  // EOF; the end and a negative char both give false.
  return c >= 0 && (std::isalnum(c) || c == '.' || c == '_');
}

// The number of bytes of a character written in UTF-8 that starts with the byte b; 1 for a byte
// that starts none.
int utf8Length(unsigned char b) {
  return b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
}

// Takes the number its syntax allows, then whatever would continue it. For "16x" the syntax ends
// after "16", the x is added to seen and whole becomes false, so the text is refused although 16
// itself would fit. value is written only on success, and beyondRange is true only for a complete
// number with nothing attached that T cannot hold.
template <class T>
bool numberOf(Is& is, T& value, std::string& seen, bool real, bool* beyondRange) {
  is->eat(" \t\r\n");
  IsSource src{is};
  bool complete = false;
  seen = qv_detail::numberText(src, real, &complete);
  bool whole = true;
  for (int c = src.peek(); continues(c) && seen.size() < 64; c = src.peek()) {
    seen += static_cast<char>(c);
    src.take();
    whole = false;
  }
  T v{};
  bool fits = false;
  if constexpr (std::is_same_v<T, double>)
    fits = qv_detail::realInRange(seen, v);
  else
    fits = qv_detail::integerInRange(seen, v);
  if (beyondRange)
    *beyondRange = whole && complete && !fits;
  if (!whole || !fits)
    return false;
  value = v;
  return true;
}

} // namespace

// Decodes UTF-8 by hand: the first byte gives the length n and its low bits, each further byte six
// more bits. The bytes E2 88 92 give 2, then 0x88, then 0x2212, shown as "<U+2212>". Control
// characters take the same path with n = 1. An invalid sequence costs one byte only, so the bytes
// after it are judged anew.
std::string shown(const std::string& raw) {
  std::string s;
  for (size_t i = 0; i < raw.size();) {
    const auto b = static_cast<unsigned char>(raw[i]);
    if ((b >= 0x20 && b < 0x7F) || b == '\t') {
      s += raw[i++];
      continue;
    }
    const int n = b < 0x80 ? 1 : utf8Length(b);
    long code = n == 1 ? b : b & (0x7F >> n);
    bool valid = b < 0x80 || n > 1;
    for (int k = 1; valid && k < n; ++k) {
      const auto c = i + k < raw.size() ? static_cast<unsigned char>(raw[i + k]) : 0;
      valid = (c & 0xC0) == 0x80;
      code = code << 6 | (c & 0x3F);
    }
    // least[n] is the smallest code that needs n bytes, which refuses overlong forms; the upper
    // limit and the surrogates D800 to DFFF are refused as well.
    const long least[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= least[n] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    if (valid) {
      s += aform("<U+%04lX>", code).c_str();
      i += n;
    } else {
      s += aform("<0x%02X>", b).c_str();
      ++i;
    }
  }
  return s;
}

std::string character(Is& is) {
  std::string s;
  char c = 0;
  if (!is->get(c))
    return s;
  s += c;
  for (int k = utf8Length(static_cast<unsigned char>(c)); k > 1; --k) {
    // Looks before taking: a byte that does not continue the sequence stays in the input as the
    // start of the next character.
    const int next = is->peek();
    if (next < 0 || (next & 0xC0) != 0x80)
      break;
    is->get(c);
    s += c;
  }
  return s;
}

bool number(Is& is, double& value, std::string& seen, bool* beyondRange) {
  return numberOf(is, value, seen, true, beyondRange);
}

bool number(Is& is, int& value, std::string& seen, bool* beyondRange) {
  return numberOf(is, value, seen, false, beyondRange);
}

std::string Item::text() const {
  // A plain text bypasses aform, so a '%' in it stands for itself.
  return numbered ? aform(format, a, b).c_str() : format;
}

bool sameKey(const std::string& a, const std::string& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool keyBegins(const std::string& k, char c) {
  return !k.empty() && std::tolower(static_cast<unsigned char>(k[0])) ==
                           std::tolower(static_cast<unsigned char>(c));
}

Keys::Keys(const std::vector<Value>& given) {
  for (const Value& v : given) {
    Entry e;
    e.item = v.item;
    const std::string& names = v.names;
    for (std::size_t a = names.find_first_not_of(' '); a != std::string::npos;
         a = names.find_first_not_of(' ', a)) {
      // The last name has no blank after it, so find gives npos and min turns that into the
      // length: "npts points" is cut at 0 to 4 and 5 to 11.
      const std::size_t b = std::min(names.find(' ', a), names.size());
      e.names.push_back(names.substr(a, b - a));
      a = b;
    }
    values.push_back(e);
  }
}

int Keys::named(const std::string& k) const {
  // A value without a free label has an empty label, which an empty k would match in the second
  // loop. Keys are searched before labels, so a key wins over a label of the same spelling.
  if (k.empty())
    return -1;
  for (std::size_t j = 0; j < values.size(); ++j)
    for (const std::string& name : values[j].names)
      if (sameKey(name, k))
        return static_cast<int>(j);
  for (std::size_t j = 0; j < values.size(); ++j)
    if (values[j].label == k)
      return static_cast<int>(j);
  return -1;
}

int Keys::next() const {
  int j = 0;
  while (j < size() && values[static_cast<size_t>(j)].given)
    ++j;
  return j;
}

bool Keys::give(TextReader& text, const std::string& k, int& value) {
  const int j = named(k);
  const bool label = j < 0;
  if (!label)
    value = j;
  // An unknown word with no valid value offered is no refusal: the result is true with value -1,
  // which the caller has to check.
  if (value < 0 || value >= size()) {
    value = -1;
    return true;
  }
  Entry& e = values[static_cast<size_t>(value)];
  // After "radius=" gave R, a later "R=" finds the label "radius" and is refused by naming it; a
  // second "radius=" equals the label and is refused as given twice.
  if (e.given) {
    if (!e.label.empty() && e.label != k)
      return text.refuse(aform("\"%s=\" names %s, which the free label \"%s=\" gave before",
                               k.c_str(), e.item.c_str(), e.label.c_str())
                             .c_str());
    return text.refuse(aform("\"%s=\" is given twice (%s)", k.c_str(), e.item.c_str()).c_str());
  }
  e.given = true;
  if (label)
    e.label = k;
  return true;
}

// is and where are kept as a reference and a pointer, so both must outlive the reader; what and
// outcome are copied.
TextReader::TextReader(Is& is_, const char* where_, const char* what, const char* outcome_)
    : is(is_), where(where_), text(what), outcome(outcome_) {}

char TextReader::next() {
  is->eat(" \t\r\n");
  return peek(is);
}

bool TextReader::accept(char c) {
  // next returns 0 at the end, so without the second test accept(0) would succeed there.
  if (next() != c || c == 0)
    return false;
  char x = 0;
  is->get(x);
  return true;
}

bool TextReader::expect(char c, const char* item) {
  return expect(c, Item(item));
}

bool TextReader::expect(char c, const Item& item) {
  if (accept(c))
    return true;
  return refuse(
      aform("expected '%c' %s, found %s", c, item.text().c_str(), found().c_str()).c_str());
}

bool TextReader::real(double& v, const char* item) {
  return real(v, Item(item));
}

bool TextReader::whole(int& v, const char* item) {
  return whole(v, Item(item));
}

bool TextReader::real(double& v, const Item& item) {
  std::string seen;
  return number(is, v, seen) || refuseNumber(seen, item, "a number");
}

bool TextReader::whole(int& v, const Item& item) {
  std::string seen;
  return number(is, v, seen) || refuseNumber(seen, item, "a whole number");
}

// numberOf stops at a sign, so for "16.5e+1" read as a whole number seen arrives as "16.5e" and
// the loop adds "+1". The test of c before strchr matters, since strchr also finds the terminating
// NUL.
bool TextReader::refuseNumber(std::string seen, const Item& item, const char* kind) {
  if (seen.empty())
    return refuse(aform("%s is missing, found %s", item.text().c_str(), found().c_str()).c_str());
  // The rest of what stands there ("1.0000Oe+01", "16.5e+1") is part of what was found.
  for (char c = peek(is); c && (continues(c) || std::strchr("+-", c)) && seen.size() < 64;
       c = peek(is)) {
    seen += c;
    is->get(c);
  }
  return refuse(aform("%s is \"%s\", not %s", item.text().c_str(), seen.c_str(), kind).c_str());
}

bool TextReader::word(std::string& w, const char* item, const char* stops) {
  w.clear();
  next();
  for (char c = peek(is); c && !isBlank(c) && !std::strchr(stops, c); c = peek(is)) {
    w += c;
    is->get(c);
  }
  if (!w.empty())
    return true;
  return refuse(aform("%s is missing, found %s", item, found().c_str()).c_str());
}

std::string TextReader::name() {
  std::string k;
  next();
  for (char c = peek(is); c && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
       c = peek(is)) {
    k += c;
    is->get(c);
  }
  return k;
}

bool TextReader::key(std::string& k, const char* item) {
  k = name();
  if (k.empty())
    return refuse(aform("expected %s (a word and '='), found %s", item, found().c_str()).c_str());
  if (accept('='))
    return true;
  return refuse(
      aform("expected '=' after \"%s\" (%s), found %s", k.c_str(), item, found().c_str()).c_str());
}

// Reads the opening character, n numbers with their separators and the closing character; v holds
// the numbers read so far when it fails. With n = 3, "[1,2]" meets ']' after the second number and
// is refused as holding 2 numbers, not 3. An n of 0 accepts only an opening directly closed,
// blanks aside.
template <class T>
bool TextReader::listOf(int n, std::vector<T>& v, const char* items, const char* form) {
  v.clear();
  if (form[0] != ' ' && !expect(form[0], aform("to open %s", items).c_str()))
    return false;
  for (int k = 1; k <= n; ++k) {
    T x{};
    const std::string item = aform("number %d of %s", k, items).c_str();
    if constexpr (std::is_same_v<T, double>) {
      if (!real(x, item.c_str()))
        return false;
    } else if (!whole(x, item.c_str())) {
      return false;
    }
    v.push_back(x);
    if (k == n)
      break;
    // With blanks as separators, the blank must be seen by peek before next skips it.
    if (form[1] == ' ' ? isBlank(peek(is)) && next() != form[2] : accept(form[1]))
      continue;
    if (next() == form[2])
      return refuse(aform("%s hold %d number%s, not %d", items, k, k > 1 ? "s" : "", n).c_str());
    if (form[1] == ' ')
      return refuse(aform("number %d of %s is followed by %s, where a blank and number %d belong",
                          k, items, found().c_str(), k + 1)
                        .c_str());
    // accept has just failed on this character, so expect reports it and returns false.
    return expect(form[1], aform("after number %d of %s", k, items).c_str());
  }
  if (accept(form[2]))
    return true;
  // Tells a list that is too long from one left open: with n = 2, "[1,2,3]" shows ',' here.
  // Between blanks there is no separator to see, so the start of a number decides.
  const char c = next();
  const bool another =
      form[1] == ' ' ? std::isdigit(static_cast<unsigned char>(c)) || (c && std::strchr("+-.", c))
                     : c == form[1];
  if (another)
    return refuse(aform("%s hold more than %d number%s, found %s", items, n, n > 1 ? "s" : "",
                        found().c_str())
                      .c_str());
  return expect(form[2], aform("to close %s", items).c_str());
}

bool TextReader::list(int n, std::vector<double>& v, const char* items, const char* form) {
  return listOf(n, v, items, form);
}

bool TextReader::list(int n, std::vector<int>& v, const char* items, const char* form) {
  return listOf(n, v, items, form);
}

bool TextReader::end(const char* after) {
  if (next() == 0)
    return true;
  return refuse(aform("%s follows %s, where the text ends", found().c_str(), after).c_str());
}

bool TextReader::endOfLine(const char* after) {
  // The line end is not among the blanks eaten here, so it can be recognised and taken without
  // touching the next line.
  is->eat(" \t\r");
  const int c = is->peek();
  if (c < 0)
    return true;
  if (c == '\n') {
    char x = 0;
    is->get(x);
    return true;
  }
  return refuse(aform("%s follows %s on its line", found().c_str(), after).c_str());
}

bool TextReader::refuse(const std::string& problem) {
  // A one-line text in memory (an answer) is quoted whole; a file or a text of many lines is
  // named only.
  const std::string whole = is.isString() ? is.getString().c_str() : "\n";
  // The "\n" put in whole for a stream that is no string makes this test fail, so nothing is
  // quoted.
  const std::string quoted = whole.find('\n') == std::string::npos && whole.size() <= 300
                                 ? aform(" \"%s\"", whole.c_str()).c_str()
                                 : "";
  errorFP(where, "%s%s: %s; %s", text.c_str(), shown(quoted).c_str(), shown(problem).c_str(),
          outcome.c_str());
  return false;
}

std::string TextReader::found() {
  // Up to 24 characters of the line, a character of UTF-8 taken whole.
  std::string s;
  int characters = 0;
  bool more = false;
  for (std::string c = character(is); !c.empty() && c != "\n" && c != "\r"; c = character(is)) {
    if (characters == 24) {
      more = true;
      break;
    }
    s += c;
    ++characters;
  }
  // Trailing blanks are cut only when the line was taken to its end; if s is all blanks, npos + 1
  // is 0 and erase clears it.
  if (!more)
    s.erase(s.find_last_not_of(" \t") + 1);
  if (s.empty())
    return "the end of the text";
  return "\"" + shown(s) + (more ? "..." : "") + "\"";
}

} // namespace text_scan
