// VecSimple: the members' bodies. Included by VecSimple.cpp, which compiles them for the
// library's element types, and by code that needs a vector of another element type.
#pragma once

#include "templates/VecSimple.h"
#include "templates/VecSimplest.templates.h"

#include <string>
#include <type_traits>

namespace qv_detail {
// Number of decimal digits of n > 0.
inline int decimalDigits(int n) {
  int w = 1;
  while (n >= 10) {
    n /= 10;
    ++w;
  }
  return w;
}
// Reads one entry; false when the back end's reader failed or the input position did not move
// (an entry that cannot be read takes nothing from the input; a stream without positions, such
// as a pipe, is judged by the reader alone).
template <class T> bool readEntry(Is& is, T& x) {
  const long before = is->getPosition();
  bool read = true;
  if constexpr (requires(Is_base * b) { b->get(x); })
    read = is->get(x);
  else
    is >> x;
  return read && (before < 0 || is->getPosition() != before);
}
// Reads the label of an entry: "(k)=" or a multi-index "(k1,k2,...)=", each number padded by
// blanks as print writes it. Returns the number of indices (0 when the input holds no such
// label there, which then goes into found, a few characters of it); first is the first index.
inline int readLabel(Is& is, long& first, std::string& found) {
  is->eat(" \n\r\t");
  char c = 0;
  int indices = 0;
  bool digits = false, sign = false, closed = false;
  long number = 0;
  while (found.size() < 40 && is->get(c)) {
    found += (c >= ' ' && c < 127) ? c : '?';
    if (found.size() == 1) {
      if (c != '(')
        return 0;
    } else if (closed) {
      return c == '=' ? indices : 0;
    } else if (c >= '0' && c <= '9' && number < 1000000000L) {
      number = 10 * number + (c - '0');
      digits = true;
    } else if (c == '-' && !digits && !sign) {
      sign = true;
    } else if (c == ' ' && !digits && !sign) {
      continue;
    } else if ((c == ',' || c == ')') && digits) {
      if (++indices == 1)
        first = sign ? -number : number;
      number = 0;
      digits = sign = false;
      closed = c == ')';
    } else {
      return 0;
    }
  }
  return 0;
}
// Whether a number just read ends where a blank, a line end or the data's end follows it: a
// character of another kind means the value was read only in part.
inline bool endsWhole(Is& is, char& next) {
  if (!is->get(next))
    return true;
  is->putback(next);
  return next == ' ' || next == '\t' || next == '\n' || next == '\r';
}
// Vectors announced longer than this are read into storage that grows with the data found, so
// that a corrupted count cannot make the reader allocate more than the data holds.
constexpr int vecTrustedLength = 1 << 16;
} // namespace qv_detail

template <class T> VecSimple<T>& VecSimple<T>::operator=(const VecSimple& x) {
  if (this == &x)
    return *this;
  if (this->length != x.length)
    this->makeNew(x.length);
  if (this->base1 != nullptr && x.base1 != nullptr) {
    T* to = this->base1;
    const T* from = x.base1;
    for (int i = 1; i <= this->length; ++i)
      to[i] = from[i];
  }
  return *this;
}

template <class T> void VecSimple<T>::fill(const T& v) {
  T* e = this->base1;
  if (e == nullptr)
    return;
  switch (this->length) {
  case 4:
    e[4] = v;
    [[fallthrough]];
  case 3:
    e[3] = v;
    [[fallthrough]];
  case 2:
    e[2] = v;
    [[fallthrough]];
  case 1:
    e[1] = v;
    break;
  default:
    for (int i = 1; i <= this->length; ++i)
      e[i] = v;
  }
}

template <class T> VecSimple<T>& VecSimple<T>::append(const VecSimple& x) {
  const int m = this->length > 0 ? this->length : 0;
  const int k = x.length;
  if (k <= 0)
    return *this; // nothing to add: the vector and its storage stay as they are
  VecSimple old(*this);
  this->makeNew(m + k);
  if (this->base1 == nullptr)
    return *this; // the allocation failed and was reported
  T* e = this->base1;
  for (int i = 1; i <= m; ++i)
    e[i] = old.base1[i];
  const T* from = (&x == this) ? old.base1 : x.base1;
  for (int i = 1; i <= k; ++i)
    e[m + i] = from[i];
  return *this;
}

template <class T> bool VecSimple<T>::grow(int n) {
  const int m = this->length;
  if (n > 0 && m > 0 && n != m && this->base1 != nullptr) {
    T* old = this->base1;
    const bool oldOwned = this->ownsStorage;
    this->base1 = nullptr;
    T* fresh = this->allocate(n);
    if (fresh == nullptr) { // reported by allocate; keep the old entries
      this->base1 = old;
      this->length = m;
      this->ownsStorage = oldOwned;
      return false;
    }
    const int keep = m < n ? m : n;
    for (int i = 1; i <= keep; ++i)
      fresh[i] = old[i];
    if (oldOwned) {
      this->freeEntries(old + 1, m);
      this->countDeallocation(static_cast<long long>(m) * static_cast<long long>(sizeof(T)));
    }
    this->base1 = fresh;
    return true;
  }
  if (n == this->length)
    return false;
  this->makeNew(n);
  return true;
}

template <class T> void VecSimple<T>::print(Os os, const char* name, int nperline) const {
  const int n = this->length;
  if (this->base1 == nullptr || n <= 0) {
    errorFP(aform("VecSimple(%s)::print", typeName<T>()).c_str(), "Cannot print un-ok object!");
    return;
  }
  const Format_type f = os->getFormat();
  os->setFormat(ASCII);
  if (name != nullptr) {
    os << "\n[" << n << "]" << (f == BINARY ? 'b' : ' ') << " " << name << " $";
    if (f == ASCII)
      os << "  \n";
  }
  if (f == BINARY) {
    os << '@';
    os->setFormat(BINARY);
    os << n << VecFormatSize<T>::value;
    for (int i = 1; i <= n; ++i)
      os << this->base1[i];
  } else if (name != nullptr) {
    writeLabelled(os, nperline);
  } else {
    for (int i = 1; i <= n; ++i)
      os << this->base1[i] << "  ";
  }
  os->flush();
  os->setFormat(f);
}

template <class T> void VecSimple<T>::writeLabelled(Os& os, int nperline) const {
  const int n = this->length;
  const String label = aform("%c%dd", '%', qv_detail::decimalDigits(n));
  for (int i = 1; i <= n; ++i) {
    os << "  (" << oform(label.c_str(), i) << ")=" << this->base1[i] << "  ";
    if (nperline > 0 && i % nperline == 0)
      os << "\n";
  }
  os << "\n";
}

template <class T> void VecSimple<T>::printAscii(Os os, const char* name, int nperline) const {
  os->setFormat(ASCII);
  print(os, name, nperline);
}

template <class T> void VecSimple<T>::printAsIndex(Os os) const {
  const Format_type f = os->getFormat();
  if (f == BINARY)
    warningFP("VecSimple(Type)::printAsIndex", "Os is in BINARY mode");
  os->setFormat(ASCII);
  os << "(";
  for (int i = 1; i <= this->length && this->base1 != nullptr; ++i) {
    if (i > 1)
      os << ",";
    os << this->base1[i];
  }
  os << ")";
  os->setFormat(f);
}

template <class T> void VecSimple<T>::scan(Is is) {
  static const char asciiFormatMessage[] =
      "something is wrong with the ascii file format, read the              \ncharacter \"%c\" "
      "after $, expected white space (a common              \nerror is to write text in between "
      "arrays - scan expects              \na new vector at its present position!)";
  is->setFormat(ASCII);
  is->eat(" \n\r\t");
  char c = 0;
  const bool gotChar = is->get(c);
  bool labelled = false, binary = false;
  int n = this->length; // the number of entries to read
  if (gotChar && c == '[') {
    is >> n;
    if (!prepareLength(n))
      return;
    is->ignore(']');
    char m = 0;
    is->get(m);
    if (m == ' ' || m == 't')
      labelled = true;
    else if (m == 'b')
      binary = true;
    is->getline('$');
  } else {
    if (gotChar)
      is->putback(c);
    binary = gotChar && c == '@';
  }
  if (binary) {
    char at = 0;
    is->get(at);
    if (at != '@')
      errorFP("VecSimple::scan", "expected @ on binary file, found %c", at);
    is->setFormat(BINARY);
    int found = 0, s = 0;
    is >> found;
    if (found != n) {
      warningFP("VecSimple::scan", "expected %d numbers, found %d, will redim automatically...", n,
                found);
      if (!prepareLength(found))
        return;
      n = found;
    }
    is >> s;
    if (s != VecFormatSize<T>::value)
      errorFP("VecSimple::scan", "expected sizeof=%d, found %d", VecFormatSize<T>::value, s);
  } else {
    char next = 0;
    if (is->get(next)) {
      if (labelled && next != ' ')
        errorFP("VecSimple::scan", asciiFormatMessage, next);
      is->putback(next);
    }
  }
  readEntries(is, n, labelled);
}

// Gives the vector fresh storage for n announced entries when its length differs; a large n
// gets only the first part, the rest comes as the data arrives (readEntries). A negative n is
// reported and nothing is allocated.
template <class T> bool VecSimple<T>::prepareLength(int n) {
  if (n < 0) {
    errorFP("VecSimple::scan", "illegal vector length %d in the data", n);
    return false;
  }
  if (n == this->length)
    return true;
  this->makeNew(n > qv_detail::vecTrustedLength ? qv_detail::vecTrustedLength : n);
  return n == 0 || this->base1 != nullptr;
}

// Reads entries 1 to n, growing the storage when the vector is shorter than n (only after
// prepareLength for a large n). Stops with a report when the data ends early, leaving the
// entries read so far; returns their number.
template <class T> int VecSimple<T>::readEntries(Is& is, int n, bool labelled) {
  // Text input shows its end before the entry (after the white space); binary input only
  // when a read has failed.
  const bool binary = is->getFormat() == BINARY;
  const bool skipWhite = !binary && !std::is_same_v<T, char>;
  auto endsAfter = [&](int read) {
    if (skipWhite)
      is->eat(" \n\r\t");
    if (!is->eof())
      return false;
    errorFP("VecSimple::scan", "the data ends after %d of %d entries", read, n);
    return true;
  };
  long firstLabel = 1;
  for (int i = 1; i <= n; ++i) {
    if (!binary && endsAfter(i - 1))
      return i - 1;
    if (labelled) {
      // The entries are labelled in order: by their number from the first label on, or by their
      // multi-index.
      std::string found;
      long index = 0;
      const int indices = qv_detail::readLabel(is, index, found);
      if (i == 1 && indices > 0)
        firstLabel = index;
      if (indices == 0 || (indices == 1 && index != firstLabel + i - 1)) {
        errorFP("VecSimple::scan",
                indices == 0 ? "entry %d of %d is damaged: its label reads \"%s\" where a label "
                               "such as \"(%ld)=\" is expected; the reading stops"
                             : "entry %d of %d is damaged: its label reads \"%s\" where "
                               "\"(%ld)=\" is expected; the reading stops",
                i, n, found.c_str(), firstLabel + i - 1);
        return i - 1;
      }
      if (endsAfter(i - 1))
        return i - 1;
    }
    if (i > this->length) {
      const int m = this->length;
      if (!this->grow(m > 0 && m <= n / 2 ? 2 * m : n))
        return i - 1; // allocation failed, reported
    }
    const bool read = qv_detail::readEntry(is, this->base1[i]);
    if (binary && endsAfter(i - 1))
      return i - 1;
    if (!read) { // nothing could be read: more attempts would read nothing either
      errorFP("VecSimple::scan", "entry %d of %d cannot be read; the reading stops", i, n);
      return i - 1;
    }
    // A labelled number runs up to the blank before the next label.
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, char>) {
      char next = 0;
      if (labelled && !qv_detail::endsWhole(is, next)) {
        errorFP("VecSimple::scan",
                "entry %d of %d is damaged: its value is followed by \"%c\" where a blank or "
                "the line's end is expected; the reading stops",
                i, n, (next >= ' ' && next < 127) ? next : '?');
        return i - 1;
      }
    }
  }
  return n;
}

template <class T> void VecSimple<T>::scanFromFile(const String& filename) {
  // The entries go into a new vector that grows with them; the vector takes them only when the
  // whole file was read, so an entry that cannot be read leaves it as it was.
  VecSimple<T> read;
  int count = 0;
  Is in(filename, INFILE);
  for (in->eat(" \n\r\t"); !in->eof(); in->eat(" \n\r\t")) {
    if (count == read.length && !read.grow(count > 0 ? 2 * count : 16))
      return; // allocation failed, reported
    if (!qv_detail::readEntry(in, read.base1[count + 1])) {
      errorFP("VecSimple::scanFromFile",
              "cannot read entry %d of the file \"%s\"; the vector is not changed", count + 1,
              filename.c_str());
      return;
    }
    ++count;
  }
  if (count != this->length)
    this->makeNew(count);
  for (int i = 1; i <= count; ++i)
    this->base1[i] = read.base1[i];
}
