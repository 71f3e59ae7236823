// Readers of the '>'-keyed texts of the GeomPack descriptions through the reading primitive: each
// value stands after its key and '=', a number ends where its syntax ends, a list "[ a b ... ]"
// holds exactly its count. A key names one value, in any case (text_scan::Keys): where another
// value belongs it is refused (given twice, or out of its place), but for values read in any
// order; any other word before '=' is a free label. A list grows as its entries are read, so a
// count in the text sizes nothing the text does not hold.
#pragma once

#include <string>
#include <vector>

#include "bt/Is.h"
#include "bt/TextScan.h"

namespace geompack_text {

class Values {
public:
  // names: the keys of every value the text may hold, each value's keys blank-separated and
  // its first the one a report names.
  Values(Is& is, const char* where, const std::string& what, const char* outcome,
         std::vector<const char*> names);
  // The value named by keys (one of names): a number, a word.
  bool scalar(const char* keys, int& v);
  bool scalar(const char* keys, double& v);
  bool scalar(const char* keys, std::string& w);
  // A number of values, each named by its keys (one of names), in any order.
  struct Scalar {
    Scalar(const char* keys_, int& v) : keys(keys_), whole(&v) {}
    Scalar(const char* keys_, double& v) : keys(keys_), real(&v) {}
    const char* keys;
    int* whole = nullptr;
    double* real = nullptr;
  };
  bool scalars(const std::vector<Scalar>& values);
  // Exactly n numbers in '[' ']', separated by blanks (a list left open ends at the next key's
  // '>', as the texts of the standard shapes leave their coordinates).
  bool list(const char* keys, long long n, std::vector<int>& v);
  bool list(const char* keys, long long n, std::vector<double>& v);
  // n names in '[' ']'; names past the count are labels of no use.
  bool list(const char* keys, long long n, std::vector<std::string>& v);
  // A key that follows the values: false after a report when it names one of the text's values
  // (given twice, or one this text does not hold).
  bool after(const std::string& k);
  text_scan::TextReader& reader() { return text; }

private:
  // The key of the value named by keys; false after a report.
  bool key(const char* keys);
  // The key after the '>' (empty for "> ="); false after a report.
  bool keyWord(std::string& k, const char* item);
  // The refusal of k, which names value, one the text being read does not hold.
  bool foreign(const std::string& k, int value);
  // The index of keys in names; -1 for keys that are none of them (those of a hole).
  int indexOf(const char* keys) const;
  template <class T> bool numbers(const char* keys, long long n, std::vector<T>& v);
  text_scan::TextReader text;
  std::vector<const char*> names;
  text_scan::Keys keyed;
};

// A number of a mesher's output after white space, ending where its syntax ends; false when
// none stands there.
bool integer(Is& is, int& v);
bool real(Is& is, double& v);

} // namespace geompack_text
