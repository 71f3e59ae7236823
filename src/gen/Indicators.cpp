/*
 * Holds a table of on/off marks, one row of 64-bit words per item and one bit per indicator,
 * together with the indicator names. Resizing the marks clears them, so operations that must keep
 * old marks first copy the whole object and then refill from the copy. An item's marks can also
 * travel as one decimal number, which getCode builds and setCode applies through set and clear.
 */
#include "gen/Indicators.h"

#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "templates/SetOfNo.h"

String Indicators::defaultName(int ind) {
  return aform("boind%d", ind);
}

// The HandleId base is default-constructed rather than copied; the assignment transfers only the
// table and the names.
Indicators::Indicators(const Indicators& other) : HandleId() {
  *this = other;
}

Indicators& Indicators::operator=(const Indicators& other) {
  if (this == &other)
    return *this;
  nitems = other.nitems;
  nind = other.nind;
  words = other.words;
  bits = other.bits;
  names = other.names;
  return *this;
}

// Rounds up to whole words: 64 indicators need 1 word per item, 65 need 2. The assign sets every
// mark to off, so nind and nitems must be final and needed marks saved before the call.
void Indicators::allocateMarks() {
  words = (nind + 63) / 64;
  bits.assign(static_cast<size_t>(nitems) * static_cast<size_t>(words), 0);
}

void Indicators::redim(int nitems_, int nind_) {
  // Compared before nind is overwritten. When the number of indicators stays the same, the names
  // survive while the marks are still cleared.
  const bool namesChange = nind_ != nind || names.size() != nind_;
  nitems = nitems_ > 0 ? nitems_ : 0;
  nind = nind_ > 0 ? nind_ : 0;
  allocateMarks();
  if (namesChange) {
    names.makeNew(nind);
    for (int j = 1; j <= nind; ++j)
      names(j) = defaultName(j);
  }
}

void Indicators::grow(int n) {
  if (n <= 0)
    return;
  // The copy is needed because allocateMarks clears the bits, and the row length may change too,
  // for example when 64 indicators become 65.
  const Indicators old(*this);
  VecSimple_String oldNames(names);
  const int oldNind = nind;
  nind += n;
  allocateMarks();
  for (int i = 1; i <= nitems; ++i)
    for (int j = 1; j <= oldNind; ++j)
      setBit(i, j, old.bit(i, j));
  names.makeNew(nind);
  for (int j = 1; j <= nind; ++j)
    names(j) = j <= oldNames.size() ? oldNames(j) : defaultName(j);
}

void Indicators::copyNames(const Indicators& other) {
  if (other.names.size() != nind)
    errorFP("Indicators::copyNames",
            "This Indicators object was initialized\nwith %d indicators. Trying to copy the "
            "names from\na Indicators with %d indicators. This mismatch is illegal.",
            nind, other.names.size());
  // After a mismatch is reported, only the common part is copied: with 3 indicators here and 5
  // there, names 1 to 3.
  const int n = nind < other.names.size() ? nind : other.names.size();
  for (int j = 1; j <= n && j <= names.size(); ++j)
    names(j) = other.names(j);
}

void Indicators::set(int item, int ind) {
  if (ind < 1 || ind > nind || item < 1 || item > nitems) {
    // Numbers from 20 up are what setCode treats as codes, so the message suggests that one was
    // passed here by mistake.
    if (ind > 19)
      fatalerrorFP("Indicators::set",
                   "invalid ind=%d, perhaps it is a coded information?\nThen setCode must be "
                   "called instead of set.",
                   ind);
    else
      fatalerrorFP("Indicators::set",
                   "invalid ind=%d, not in range [1:%d] (or wrong node %d in [1:%d])", ind, nind,
                   item, nitems);
    return;
  }
  setBit(item, ind, true);
}

void Indicators::clear(int item, int ind) {
  if (ind < 1 || ind > nind || item < 1 || item > nitems) {
    fatalerrorFP("Indicators::clear", "invalid ind=%d, not in range [1:%d] (or wrong node %d)", ind,
                 nind, item);
    return;
  }
  setBit(item, ind, false);
}

// An invalid number yields a text saying so instead of an error, so the result can be printed
// directly.
String Indicators::getName(int ind) const {
  if (ind < 1 || ind > nind || ind > names.size())
    return aform("Bo.ind. %d out of range", ind);
  return names(ind);
}

void Indicators::putName(const String& name, int ind) {
  if (ind < 1 || ind > nind || ind > names.size()) {
    fatalerrorFP("Indicators::putName", "invalid ind=%d, not in range [1:%d]", ind, nind);
    return;
  }
  names(ind) = name;
}

long Indicators::getCode(int item) const {
  // With 18 indicators the code has 19 digits starting with 2, which stays below the 64-bit limit
  // of about 9.2e18; one more digit would exceed it.
  if (nind > maxCodedIndicators) {
    errorFP("Indicators::getCode",
            "the %d indicators of this table do not fit the coded form (at most %d)", nind,
            maxCodedIndicators);
    return 0;
  }
  // The leading 2 keeps the zeros that follow it from being lost. With indicators 1 and 3 of 3 on,
  // the code grows 2, 21, 210, 2101.
  long code = 2;
  for (int j = 1; j <= nind; ++j)
    code = 10 * code + (on(item, j) ? 1 : 0);
  return code;
}

// Counts the digits first and then fills from the right, so digits(1) is the leading one: 2101
// gives 2, 1, 0, 1. Zero or a negative code gives an empty vector.
void Indicators::splitDigits(long code, VecSimple_int& digits) {
  if (code <= 0) {
    digits.makeNew(0);
    return;
  }
  int n = 0;
  for (long c = code; c > 0; c /= 10)
    ++n;
  digits.makeNew(n);
  for (int k = n; k >= 1; --k, code /= 10)
    digits(k) = static_cast<int>(code % 10);
}

void Indicators::setCode(int item, long code) {
  if (item < 1) {
    fatalerrorFP("Indicators::setCode", "item=%d < 1 invalid", item);
    return;
  }
  // A small number is an indicator number, not a code; the item's other indicators keep their
  // state.
  if (code <= 19) {
    set(item, static_cast<int>(code));
    return;
  }
  VecSimple_int d;
  splitDigits(code, d);
  if (d(1) != 2)
    errorFP("Indicators::setCode", "Wrong code=%ld, must start with 2", code);
  if (d.size() != nind + 1) {
    fatalerrorFP("Indicators::setCode", "Wrong code=%ld, should have %d digits", code, nind + 1);
    return;
  }
  // Digit j+1 belongs to indicator j, because digit 1 is the leading 2. Code 2101 sets 1, clears 2
  // and sets 3. A digit other than 0 or 1 is reported and leaves its indicator unchanged.
  for (int j = 1; j <= nind; ++j) {
    if (d(j + 1) == 1)
      set(item, j);
    else if (d(j + 1) == 0)
      clear(item, j);
    else
      errorFP("Indicators::setCode", "Wrong code=%ld, digit %d must 0 or 1", code, d(j + 1));
  }
}

long Indicators::intersectionCode(long code1, long code2) {
  const char* where = "Indicators::intersectionCode";
  // Equal numbers are their own intersection, which also covers plain indicator numbers below 20;
  // different ones need the coded form.
  if (code1 == code2)
    return code1;
  if (code1 < 20 || code2 < 20) {
    fatalerrorFP(where,
                 "Only one indicator per point, cannot make intersection.\nThat is, a point "
                 "cannot share indicator %ld and %ld when\nnone of these are on the code format: "
                 "200101.\nSee documentation of class Indicators. The problem is in\nthe routine "
                 "that calls intersectionCode.",
                 code1, code2);
    return 0;
  }
  VecSimple_int d1, d2;
  splitDigits(code1, d1);
  splitDigits(code2, d2);
  if (d1(1) != 2)
    errorFP(where, "Wrong code1=%ld, must start with 2", code1);
  if (d2(1) != 2)
    errorFP(where, "Wrong code2=%ld, must start with 2", code2);
  if (d1.size() != d2.size()) {
    fatalerrorFP(where, "the codes have different length - illegal!");
    return 0;
  }
  // Keeps a 1 only where both codes have one: 2110 and 2011 give 2010.
  long r = 2;
  for (int k = 2; k <= d1.size(); ++k)
    r = 10 * r + (d1(k) == 1 && d2(k) == 1 ? 1 : 0);
  return r;
}

void Indicators::redefine(Is is) {
  const char* where = "Indicators::redefine";
  if (!ok())
    errorFP(where, "The object is not in an ok state");
  // The unions are evaluated against this copy, since the table's own marks are cleared before the
  // new ones are set.
  const Indicators old(*this);
  is->ignore('=');
  int n = 0;
  is >> n;
  if (n < 1) {
    fatalerrorFP(where, "number of indicators=%d <= 0", n);
    return;
  }
  // The names are read before anything is sized by the number given: a number that the
  // text does not back with names allocates nothing.
  is->ignore('=');
  std::vector<String> newNames;
  for (int k = 1; k <= n; ++k) {
    String w;
    if (!is->get(w) || w.empty()) {
      errorFP(where, "the text ends after %d of the %d indicator names; nothing is redefined",
              k - 1, n);
      return;
    }
    newNames.push_back(w);
  }
  std::vector<std::vector<int>> unions(n);
  SetOfNo_int set(10);
  for (int k = 1; k <= n; ++k) {
    // The label before the parenthesis is skipped without being checked, so the groups belong to
    // the new indicators by their order in the text.
    is->ignore('(');
    set.scan(is, '\0', ' ', ')');
    for (int m = 1; m <= set.getNoMembers(); ++m) {
      const int o = set(m);
      if (o < 1 || o > old.nind) {
        fatalerrorFP(where, "wrong map, invalid old ind. %d .", o);
        return;
      }
      unions[k - 1].push_back(o);
    }
  }
  // The names and the whole map have been read and checked by now, so the returns above leave the
  // table as it was.
  nind = n;
  names.makeNew(n);
  for (int k = 1; k <= n; ++k)
    names(k) = newNames[k - 1];
  // Needs the new nind for the row length, and leaves all marks off so that only the on marks have
  // to be set below.
  allocateMarks();
  // A new indicator is on if at least one of its old ones was. For 1=(1 2) 2=(), an item with only
  // old indicator 2 on gets new indicator 1, and new indicator 2 is on nowhere.
  for (int k = 1; k <= n; ++k)
    for (int item = 1; item <= nitems; ++item)
      for (int o : unions[k - 1])
        if (old.on(item, o)) {
          setBit(item, k, true);
          break;
        }
  if (verbose > 0) {
    s_o << "\nIndicators are redefined:\n";
    for (int k = 1; k <= n; ++k) {
      for (int o : unions[k - 1])
        s_o << old.getName(o) << " ";
      s_o << " -> " << names(k) << "\n";
    }
    s_o << "Indicators::redefine, the new object contains\n";
    print(s_o);
  }
}

void Indicators::print(Os os) const {
  for (int j = 1; j <= nind; ++j) {
    os << "\n"
       << "BI: "
       << "\"" << getName(j) << "\""
       << " at item(s) ";
    int count = 0;
    for (int i = 1; i <= nitems; ++i)
      if (on(i, j)) {
        os << i << " ";
        // Starts a new line after every fifth item; the count also tells below whether any item
        // was listed.
        if (++count % 5 == 0)
          os << "\n    ";
      }
    if (count == 0)
      os << "none\n";
  }
  os << "\n";
  os->flush();
}

// Goes on after a failed check, so one call reports each problem it finds. A table with no items
// or no indicators counts as not ok.
bool Indicators::ok() const {
  const char* where = "Indicators:: ok";
  bool good = true;
  if (bits.empty() || nitems <= 0 || nind <= 0) {
    errorFP(where, "indicators is not ok.");
    good = false;
  }
  if (names.size() <= 0) {
    errorFP(where, "names is not ok.");
    good = false;
  } else if (names.size() != nind) {
    errorFP(where, "nind=%d, but names has size %d.", nind, names.size());
    good = false;
  }
  // The product is formed in 64 bits so that a large table cannot overflow int in the comparison.
  if (!bits.empty() &&
      static_cast<long long>(bits.size()) != static_cast<long long>(nitems) * words) {
    errorFP(where, "Wrong size for indicators: %d words, but nind=%d and nitems=%d.",
            static_cast<int>(bits.size()), nind, nitems);
    good = false;
  }
  return good;
}
