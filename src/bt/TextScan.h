// TextScan: the readers shared by the text forms the library scans (grid files, lattice and
// scattered-point grids, index sets, preprocessor texts): a number that ends where its syntax
// ends, and a reader that takes a text whole (lists of their count, keys, the blank rest),
// besides skipping to a delimiter and looking at the next character.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "bt/Is.h"

namespace text_scan {

// Skips input through c; false when the input ended first.
bool skipTo(Is& is, char c);
// The same; when the input ends first, reports at `where` "<text> ends before the expected
// '<c>'" (text names what is read: "the grid file").
bool skipTo(Is& is, char c, const char* where, const char* text);
// The next character, left in the input; 0 at the end.
char peek(Is& is);
// raw with every character outside printable ASCII (but the tab) shown by its code, "<U+2212>",
// and a byte that is no character of UTF-8 by its value, "<0xA0>": a refusal names what stands
// there, whatever the terminal makes of it.
std::string shown(const std::string& raw);
// The next character taken from the input, a character of UTF-8 whole (a byte that begins none,
// or whose sequence is cut short, alone); empty at the end.
std::string character(Is& is);
// what, with the quoted name of the file the stream reads when it reads one by name ("the grid
// file \"g.grid\""): the text a reader names in its refusals.
std::string namedText(Is& is, const char* what);

// A number after white space whose text ends where its syntax ends: what follows it cannot
// continue a number or a word (a blank, a comma, a bracket, a parenthesis, ';', ':', '>' and the
// end may; a letter, a digit, '.' or '_' may not, so "2O", "16x" and, for a whole number, "16.5"
// are refused). seen gets the characters taken, with those that continue the number, for a
// refusal to quote. False, value unchanged, when no such number stands there or it does not fit.
// beyondRange, when given, gets which of the two: true for a number of the kind that ends where
// its syntax ends but that the type cannot hold ("1e999", "99999999999" for a whole number; a
// number longer than the readers take, qv_detail::maxNumberText characters, is one), false
// otherwise (an underflow, "1e-999", is read as the nearest value).
bool number(Is& is, double& value, std::string& seen, bool* beyondRange = nullptr);
bool number(Is& is, int& value, std::string& seen, bool* beyondRange = nullptr);

// The name of an item for a refusal: a text ("the number of nodes"), or a format with one or
// two whole numbers ("coordinate %d of node %d", 2, 4) put together only when a refusal names
// it, so that a reader of many items formats nothing while they are well-formed.
class Item {
public:
  Item(const char* text) : format(text) {}
  Item(const char* format_, int a_, int b_ = 0) : format(format_), a(a_), b(b_), numbered(true) {}
  std::string text() const;

private:
  const char* format;
  int a = 0, b = 0;
  bool numbered = false;
};

// A text read whole, item by item: a number ends where its syntax ends, a list holds exactly its
// count with its separators, a key is a word and its '=', and what follows the last item is
// blank. Every refusal is reported at `where` naming the text, the item and what stands there:
// "<text>: <what is wrong>; <outcome>", the text quoted whole when it is a line in memory (an
// answer).
class TextReader {
public:
  // what names the text ("the box text", "the grid file"); outcome says what the refusal leaves
  // ("the geometry is not changed").
  TextReader(Is& is, const char* where, const char* what, const char* outcome);

  // The next character after blanks (space, tab, line ends), left in the input; 0 at the end.
  char next();
  // Takes c when it stands next after blanks; false (nothing but blanks taken) otherwise.
  bool accept(char c);
  // Takes c after blanks; else false after the report "expected 'c' <item>, found ...".
  bool expect(char c, const char* item);
  bool expect(char c, const Item& item);
  // A real or a whole number that ends where its syntax ends (see number above).
  bool real(double& v, const char* item);
  bool whole(int& v, const char* item);
  bool real(double& v, const Item& item);
  bool whole(int& v, const Item& item);
  // A word after blanks: characters up to a blank, the end or one of stops; false after a
  // report when it is empty.
  bool word(std::string& w, const char* item, const char* stops = "");
  // A name after blanks: letters, digits and '_', possibly none (no report).
  std::string name();
  // A key: a name after blanks, blanks, and its '='; false after a report when either is missing.
  bool key(std::string& k, const char* item);
  // A list of exactly n numbers: open, the numbers with sep between two, close (form holds the
  // three characters, "[,]", "[:]", "( )" for numbers separated by blanks, a blank for an
  // open already taken); items names the list ("the divisions").
  bool list(int n, std::vector<double>& v, const char* items, const char* form = "[,]");
  bool list(int n, std::vector<int>& v, const char* items, const char* form = "[,]");
  // Nothing but blanks follows (after names the last item read); else false after a report.
  bool end(const char* after);
  // Nothing but blanks and tabs up to the end of the line (taken) or of the text.
  bool endOfLine(const char* after);
  // Reports "<text>: <problem>; <outcome>" and returns false.
  bool refuse(const std::string& problem);
  // What stands next, quoted as a refusal shows it (a few characters of its line), or "the end
  // of the text"; it is taken from the input.
  std::string found();
  Is& stream() { return is; }

private:
  template <class T> bool listOf(int n, std::vector<T>& v, const char* items, const char* form);
  // Reports the number seen (with what continues it) as not a number of the kind, or missing.
  bool refuseNumber(std::string seen, const Item& item, const char* kind);
  Is& is;
  const char* where;
  std::string text, outcome;
};

// The keys of a text's values, each value given once after its key and '='. A key that names
// one of the values, in any case ("R=", "r="), gives that value wherever it stands; any other
// word before '=' is a free label ("radius="), which gives the value its reader says (the next
// one in the text's order) and, as written, names that value from then on ("N=" and "n=" are
// two labels). A value given a second time is refused, naming the key and what gave the value
// before.
class Keys {
public:
  // A value: what a refusal calls it ("the radius R") and the keys that name it, blank-separated
  // ("npts points"); none for a value that only a free label gives.
  struct Value {
    std::string item;
    std::string names;
  };
  explicit Keys(const std::vector<Value>& values);
  Keys(std::initializer_list<Value> values) : Keys(std::vector<Value>(values)) {}
  // The value key k gives. value holds, on entry, the value a free label gives (-1: none), and
  // gets the value given (-1 when k is a free label and none was offered). False after the
  // refusal, through text, of a value given twice.
  bool give(TextReader& text, const std::string& k, int& value);
  // The value k names: one of its keys in any case, or a free label that gave it; -1 when none.
  int named(const std::string& k) const;
  bool given(int value) const { return values[static_cast<size_t>(value)].given; }
  const std::string& item(int value) const { return values[static_cast<size_t>(value)].item; }
  // The first value not given yet; size() when every one is.
  int next() const;
  int size() const { return static_cast<int>(values.size()); }

private:
  struct Entry {
    std::string item;
    std::vector<std::string> names;
    std::string label; // the free label that gave it
    bool given = false;
  };
  std::vector<Entry> values;
};

// a and b are the same key: the same letters in any case.
bool sameKey(const std::string& a, const std::string& b);
// The key k begins with the letter c in any case (the gradings' "g=", "Grading=").
bool keyBegins(const std::string& k, char c);

} // namespace text_scan
