// VecSimple: the one-based vector with value semantics. It adds to the storage of VecSimplest
// (a virtual base, so that multi-index arrays deriving from both hold one storage) copying,
// filling, appending, growing and the library's vector format: print to an Os and scan from an
// Is, in ASCII (with or without a header and index labels) or BINARY.
//
// A class deriving from VecSimple must define its own copy assignment and call
// VecSimple::operator= from it (the implicit one would also reach VecSimplest's refusing one).
#pragma once
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/String.h"
#include "templates/VecSimplest.h"
#include <type_traits>

// The element size that the BINARY vector format writes into its header and expects back: the
// entry's size in the library's file format, which is not always its size in memory. Element
// types whose file size differs from sizeof specialize this next to their definition.
template <class T> struct VecFormatSize { static constexpr int value = int(sizeof(T)); };
template <> struct VecFormatSize<long> { static constexpr int value = 4; };
template <> struct VecFormatSize<String> { static constexpr int value = 4; };

template <class T> class VecSimple : public virtual VecSimplest<T> {
  using Base = VecSimplest<T>;

public:
  VecSimple() : Base() {}
  // n fresh entries (default-constructed for classes, undefined for numbers and characters).
  explicit VecSimple(int n) : Base(n) {}
  // Views the caller's array without copying: entry i is a[base + i - 1].
  VecSimple(T* a, int n, int base) : Base(a, n, base) {}
  // An owning copy of x's entries, also when x borrows.
  VecSimple(const VecSimple& x) : Base() { *this = x; }
  // Takes over x's storage; x is left empty.
  VecSimple(VecSimple&& x) noexcept : Base() { this->takeStorage(x); }

  // Copies x's entries. When the lengths differ the vector first gets fresh storage of x's
  // length (a borrowed array is dropped); when they agree the entries are written in place,
  // into the borrowed array when the vector borrows.
  VecSimple& operator=(const VecSimple& x);
  VecSimple& operator=(const T& v) {
    fill(v);
    return *this;
  }
  // Every entry becomes v.
  void fill(const T& v);
  // The vector becomes its entries followed by x's (appending a vector to itself doubles it).
  VecSimple& append(const VecSimple& x);
  // Changes the length to n, keeping the first min(old, n) entries when both are positive;
  // false when the length already is n.
  bool grow(int n);

  // Writes the vector in the stream's format: with a name a header comes first, and in ASCII
  // every entry is labelled with its index and nperline entries go on a line; without a name
  // the entries alone.
  void print(Os os, const char* name = nullptr, int nperline = 3) const;
  // Switches the stream to ASCII (it stays so) and prints.
  void printAscii(Os os, const char* name = nullptr, int nperline = 3) const;
  // Writes "(e1,e2,...)" in ASCII whatever the stream's format (restored afterwards).
  void printAsIndex(Os os) const;
  // Reads any form that print writes; the length becomes the one in the data (an ASCII vector
  // without header is read with the present length).
  void scan(Is is);
  // Reads a file of bare entries separated by white space; the length becomes their number.
  void scanFromFile(const String& filename);

private:
  void writeLabelled(Os& os, int nperline) const;
  bool prepareLength(int n);
  int readEntries(Is& is, int n, bool labelled);
};

// Writes the entries alone: v.print(os, no name, 3).
template <class T> Os& operator<<(Os& os, const VecSimple<T>& v) {
  v.print(os, nullptr, 3);
  return os;
}
template <class T> Is& operator>>(Is& is, VecSimple<T>& v) {
  v.scan(is);
  return is;
}

// Nested vectors are named "VecSimple_int" and carry the 32-bit size of a vector object.
template <class T> struct TypeName<VecSimple<T>> {
  static const char* get() { return ComposedTypeName<VecSimple<T>, T>::make("VecSimple_", ""); }
};
template <class T> struct VecFormatSize<VecSimple<T>> { static constexpr int value = 20; };

// The instantiations the library itself uses are compiled once, in VecSimple.cpp.
extern template class VecSimple<double>;
extern template class VecSimple<int>;
extern template class VecSimple<long>;
extern template class VecSimple<char>;
extern template class VecSimple<String>;
extern template class VecSimple<VecSimple<int>>;
extern template class VecSimple<VecSimple<double>>;
extern template class VecSimplest<VecSimple<int>>;
extern template class VecSimplest<VecSimple<double>>;

using VecSimple_double = VecSimple<double>;
using VecSimple_int = VecSimple<int>;
using VecSimple_long = VecSimple<long>;
using VecSimple_char = VecSimple<char>;
using VecSimple_String = VecSimple<String>;
using VecSimple_VecSimple_int = VecSimple<VecSimple<int>>;
using VecSimple_VecSimple_double = VecSimple<VecSimple<double>>;
