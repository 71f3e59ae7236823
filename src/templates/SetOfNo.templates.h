// SetOfNo: the members' bodies. Included by SetOfNo.cpp, which compiles them for double and
// int, and by code that needs a number set of another type.
#pragma once

#include "templates/SetOfNo.h"
#include "templates/VecSort.templates.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "templates/TypeName.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace setofno_detail {

template <class T> T absval(T x) {
  return x < 0 ? -x : x;
}

// Reads a number written in text after white space; it ends where its syntax ends (see
// text_scan::number: "0.1x", "2O" and, for a whole number, "2.5" are no numbers). seen gets what
// stood there, for a refusal to quote.
template <class T> bool readNumber(Is& is, T& x, std::string& seen) {
  if constexpr (std::is_floating_point_v<T>) {
    double v = 0;
    if (!text_scan::number(is, v, seen))
      return false;
    x = static_cast<T>(v);
  } else {
    int v = 0;
    if (!text_scan::number(is, v, seen))
      return false;
    x = static_cast<T>(v);
  }
  return true;
}

// Takes c after blanks; false, nothing but the blanks taken, when another character stands there.
inline bool acceptAfterBlanks(Is& is, char c) {
  is->eat(" \t");
  char x = 0;
  if (!is->get(x))
    return false;
  if (x == c)
    return true;
  is->putback(x);
  return false;
}

} // namespace setofno_detail

template <class T> SetOfNo<T>::SetOfNo(int n) : internalSize(n > 0 ? n : 1) {
  allocate();
}

template <class T> void SetOfNo<T>::allocate() {
  values.redim(internalSize);
  marks.redim(internalSize);
  values.fill(T(0));
  marks.fill(0);
  nmembers = 0;
}

template <class T> bool SetOfNo<T>::newMember() {
  const bool full = nmembers >= internalSize;
  if (!room())
    return false;
  ++nmembers;
  return !full;
}

template <class T> bool SetOfNo<T>::room() {
  return nmembers < internalSize || growTo(2LL * internalSize);
}

template <class T> bool SetOfNo<T>::growTo(long long size) {
  if (size <= internalSize)
    return true;
  const String where = aform("SetOfNo(%s)::growTo", typeName<T>());
  if (size > INT_MAX) {
    if (internalSize == INT_MAX) {
      errorFP(where.c_str(), "the set cannot hold more than %d members", INT_MAX);
      return false;
    }
    size = INT_MAX;
  }
  const int oldSize = internalSize;
  const int n = static_cast<int>(size);
  // grow keeps the entries, and when the new storage cannot be had, the old one (reported).
  if (values.size() < n)
    values.grow(n);
  if (marks.size() < n)
    marks.grow(n);
  if (values.size() >= n && marks.size() >= n) {
    for (int i = oldSize + 1; i <= n; ++i) {
      values(i) = T(0);
      marks(i) = 0;
    }
    internalSize = n;
    ++nreallocs;
    return true;
  }
  // (values may have grown; the entries past internalSize are not used)
  errorFP(where.c_str(),
          "there is not memory enough for %d members; the set keeps its %d members and its "
          "room for %d",
          n, nmembers, oldSize);
  return false;
}

template <class T> void SetOfNo<T>::mark(int i) {
  if (i < 1 || i > nmembers) {
    errorFP("SetOfNo(Type)::mark", "index %d is outside set limit (=%d)", i, nmembers);
    return;
  }
  marks(i) = 1;
}

template <class T> bool SetOfNo<T>::indexOk(int i) const {
  if (i >= 1 && i <= nmembers)
    return true;
  const String where = aform("SetOfNo(%s)::indexOk", typeName<T>());
  errorFP(where.c_str(), "index %d is out of bounds [1:%d]", i, nmembers);
  return false;
}

template <class T> bool SetOfNo<T>::operator==(T x) const {
  for (int i = 1; i <= nmembers; ++i)
    if (values(i) == x)
      return true;
  return false;
}

template <class T> bool SetOfNo<T>::within(T x, T tol, int& i) const {
  for (i = 1; i <= nmembers; ++i)
    if (setofno_detail::absval(x - values(i)) <= tol)
      return true;
  i = 0;
  return false;
}

template <class T> bool SetOfNo<T>::withinUnmarked(T x, T tol, int& i) {
  for (i = 1; i <= nmembers; ++i)
    if (!marks(i) && setofno_detail::absval(x - values(i)) < tol) {
      marks(i) = 1;
      return true;
    }
  i = 0;
  return false;
}

template <class T> bool SetOfNo<T>::convert2vector(VecSimple<T>& v) const {
  if (nmembers == 0)
    return false;
  v.redim(nmembers);
  for (int i = 1; i <= nmembers; ++i)
    v(i) = values(i);
  return true;
}

template <class T> bool SetOfNo<T>::convert2vector(Ptv0d<T>& v) const {
  if (nmembers == 0)
    return false;
  v.redim(nmembers);
  for (int i = 1; i <= nmembers; ++i)
    v(i) = values(i);
  return true;
}

template <class T> void SetOfNo<T>::print(Os os, int k, bool unmarkedOnly) const {
  if (nmembers == 0)
    os << "Set is empty\n";
  if (nmembers > 8)
    os << "\n";
  for (int i = 1; i <= nmembers; ++i) {
    if (!(unmarkedOnly && marks(i)))
      os << values(i) << " ";
    if (k >= 1 && i % k == 0)
      os << "\n"; // k below 1: no line breaks
  }
  os->flush();
}

// Reads one member at the input position; a number that cannot be read leaves no member (it
// is reported), nor does one past maxMembers (bounded is then set).
template <class T> bool SetOfNo<T>::readMember(Is& is, int maxMembers, bool& bounded) {
  T x{};
  std::string seen;
  if (!setofno_detail::readNumber(is, x, seen)) {
    const String where = aform("SetOfNo(%s)::scan", typeName<T>());
    const std::string item = seen.empty() ? std::string("") : " \"" + seen + "\"";
    errorFP(where.c_str(), "Next item%s is not a number (a %s); reading of the set stopped",
            item.c_str(), typeName<T>());
    return false;
  }
  if (nmembers >= maxMembers) {
    bounded = true;
    return false;
  }
  return add(x);
}

// The members of the range [a:b,s]; false (reported) when the range has no end, and false with
// bounded set, and none of its members kept, when it would take the set past maxMembers.
template <class T> bool SetOfNo<T>::addRange(T a, T b, T s, int maxMembers, bool& bounded) {
  const String where = aform("SetOfNo(%s)::scan", typeName<T>());
  const T tol = std::is_floating_point_v<T> ? setofno_detail::absval(s) / 10 : T(0);
  const bool entered = std::is_floating_point_v<T> ? le(double(a), double(b), double(tol)) : a <= b;
  if (s == 0 || (s < 0 && entered)) {
    errorFP(
        where.c_str(),
        "the range [%g:%g,%g] never reaches its upper bound (step %s); reading of the set stopped",
        double(a), double(b), double(s), s == 0 ? "0" : "of the wrong sign");
    return false;
  }
  if (std::is_floating_point_v<T> && (a + s == a || b + s == b)) {
    errorFP(where.c_str(),
            "the step %g of the range [%g:%g,%g] does not change the value; reading of the set "
            "stopped",
            double(s), double(a), double(b), double(s));
    return false;
  }
  // The number of steps, in floating point so that no range can overflow it.
  const double steps = std::floor(std::fabs(double(b) - double(a)) / std::fabs(double(s)));
  if (!std::isfinite(steps) || steps + 1 > double(maxRangeMembers)) {
    errorFP(where.c_str(),
            "the range [%g:%g,%g] gives more than %d members; reading of the set stopped",
            double(a), double(b), double(s), maxRangeMembers);
    return false;
  }
  const long long m = static_cast<long long>(steps);
  // A range gives at least m members (m + 1 or m + 2 where its end is met within the tolerance).
  if (entered && nmembers + m > maxMembers) {
    bounded = true;
    return false;
  }
  if (nmembers + m > 2LL * internalSize)
    warningFP(where.c_str(),
              "This set has internal size %d. However, the\n"
              "set to be read in scan will lead to size %d.\n"
              "It is recommended to find the allocation of this\n"
              "set variable and send a proper size to the\n"
              "constructor (if the set is a class member, the\n"
              "SetOfNo-constructor call is a part of the\n"
              "initialization in the class' constructor).",
              internalSize, static_cast<int>(nmembers + m));
  // Room for the whole range at once, as far as the bound lets the set grow.
  const long long needed = std::min<long long>(nmembers + m + 2, maxMembers);
  if (needed > internalSize && !growTo(std::max<long long>(needed, 2LL * internalSize)))
    return false;
  const int before = nmembers;
  const auto take = [&](T x) {
    if (nmembers >= maxMembers) {
      nmembers = before;
      bounded = true;
      return false;
    }
    return add(x);
  };
  if constexpr (std::is_floating_point_v<T>) {
    for (T x = a; le(x, b, tol); x = x + s)
      if (!take(x))
        return false;
  } else {
    if (a <= b)
      for (long long x = a; x <= b; x += s)
        if (!take(static_cast<T>(x)))
          return false;
  }
  return true;
}

template <class T> void SetOfNo<T>::scan(Is is, char start, char separator, char end) {
  if (!scanAtMost(is, start, separator, end, maxScanMembers)) {
    const String where = aform("SetOfNo(%s)::scan", typeName<T>());
    errorFP(where.c_str(), "the set would hold more than %d members; reading of the set stopped",
            maxScanMembers);
  }
}

template <class T>
bool SetOfNo<T>::scanAtMost(Is is, char start, char separator, char end, int maxMembers) {
  bool bounded = false;
  const Ending e = scanMembers(is, start, separator, end, maxMembers, bounded);
  return e != Ending::bounded;
}

template <class T>
typename SetOfNo<T>::Ending SetOfNo<T>::scanMembers(Is& is, char start, char separator, char end,
                                                    int maxMembers, bool& bounded) {
  marks.fill(0);
  nmembers = 0;
  const String where = aform("SetOfNo(%s)::scan", typeName<T>());
  if (start != '\0' && !setofno_detail::acceptAfterBlanks(is, start)) {
    errorFP(where.c_str(), "the set does not begin with '%c'; it is not read", start);
    return Ending::fault;
  }
  const char* skip = end == '\n' ? oform("%c", separator) : oform("\r\n%c", separator);
  const std::string skipSet(skip); // oform's buffers rotate; keep a copy
  for (;;) {
    is->eat(skipSet.c_str());
    char c;
    if (!is->get(c))
      return Ending::input; // the input ended: the members read so far stay
    if (c == end)
      return Ending::end;
    if (c == '[') {
      // A range is read whole: each number ends at its delimiter, and no text is passed over.
      T a{}, b{}, step{};
      std::string seen;
      const bool complete =
          setofno_detail::readNumber(is, a, seen) && setofno_detail::acceptAfterBlanks(is, ':') &&
          setofno_detail::readNumber(is, b, seen) && setofno_detail::acceptAfterBlanks(is, ',') &&
          setofno_detail::readNumber(is, step, seen) && setofno_detail::acceptAfterBlanks(is, ']');
      if (!complete) {
        errorFP(where.c_str(), "incomplete range [a:b,step]; reading of the set stopped");
        return Ending::fault;
      }
      if (!addRange(a, b, step, maxMembers, bounded))
        return bounded ? Ending::bounded : Ending::fault;
      continue;
    }
    is->putback(c);
    const bool numberStart = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!numberStart) {
      // (nothing is passed over to find the next member)
      // (a character outside ASCII is shown by its code)
      if (c == '\n')
        errorFP("SetOfNo(Type)::scan", "Illegal character: newline; reading of the set stopped");
      else
        errorFP("SetOfNo(Type)::scan", "Illegal character: '%s'; reading of the set stopped",
                text_scan::shown(text_scan::character(is)).c_str());
      return Ending::fault;
    }
    if (!readMember(is, maxMembers, bounded))
      return bounded ? Ending::bounded : Ending::fault;
  }
}

template <class T> bool SetOfNo<T>::scanText(const String& text) {
  Is is(new Is_String(text));
  bool bounded = false;
  const Ending e = scanMembers(is, '\0', ' ', ';', maxScanMembers, bounded);
  const String where = aform("SetOfNo(%s)::scan", typeName<T>());
  if (e == Ending::bounded)
    errorFP(where.c_str(), "the set would hold more than %d members; reading of the set stopped",
            maxScanMembers);
  if (e != Ending::end)
    return e == Ending::input;
  is->eat(" \t\r\n");
  // What follows, up to 24 characters of its line.
  std::string rest;
  int characters = 0;
  for (std::string c = text_scan::character(is); !c.empty() && c != "\n" && characters < 24;
       c = text_scan::character(is), ++characters)
    rest += c;
  if (rest.empty())
    return true;
  errorFP(where.c_str(), "\"%s\" follows the ';' that ends the set; reading of the set stopped",
          text_scan::shown(rest).c_str());
  return false;
}
