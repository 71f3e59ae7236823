// VecSimple: the one-based vector with value semantics. It adds to the storage of VecSimplest
// (a virtual base, so that multi-index arrays deriving from both hold one storage) copying,
// filling, appending and growing.
//
// A class deriving from VecSimple must define its own copy assignment and call
// VecSimple::operator= from it (the implicit one would also reach VecSimplest's refusing one).
#pragma once
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/String.h"
#include "templates/VecSimplest.h"
#include <memory>
#include <type_traits>

// The element size that the BINARY vector format writes into its header and expects back: the
// entry's size in the library's file format, which is not always its size in memory. Element
// types whose file size differs from sizeof specialize this next to their definition.
template<class T> struct VecFormatSize { static constexpr int value = int(sizeof(T)); };
template<> struct VecFormatSize<long> { static constexpr int value = 4; };
template<> struct VecFormatSize<String> { static constexpr int value = 4; };

template<class T>
class VecSimple : public virtual VecSimplest<T> {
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
};

// Nested vectors are named "VecSimple_int" and carry the 32-bit size of a vector object.
template<class T> struct TypeName<VecSimple<T>> {
  static const char* get() { return ComposedTypeName<VecSimple<T>, T>::make("VecSimple_", ""); }
};
template<class T> struct VecFormatSize<VecSimple<T>> { static constexpr int value = 20; };

template<class T>
VecSimple<T>& VecSimple<T>::operator=(const VecSimple& x) {
  if (this == &x) return *this;
  if (this->length != x.length) this->makeNew(x.length);
  if (this->base1 != nullptr && x.base1 != nullptr) {
    T* to = this->base1;
    const T* from = x.base1;
    for (int i = 1; i <= this->length; ++i) to[i] = from[i];
  }
  return *this;
}

template<class T>
void VecSimple<T>::fill(const T& v) {
  T* e = this->base1;
  if (e == nullptr) return;
  switch (this->length) {
  case 4: e[4] = v; [[fallthrough]];
  case 3: e[3] = v; [[fallthrough]];
  case 2: e[2] = v; [[fallthrough]];
  case 1: e[1] = v; break;
  default:
    for (int i = 1; i <= this->length; ++i) e[i] = v;
  }
}

template<class T>
VecSimple<T>& VecSimple<T>::append(const VecSimple& x) {
  const int m = this->length > 0 ? this->length : 0;
  const int k = x.length;
  if (k <= 0) return *this; // nothing to add: the vector and its storage stay as they are
  VecSimple old(*this);
  this->makeNew(m + k);
  if (this->base1 == nullptr) return *this; // the allocation failed and was reported
  T* e = this->base1;
  for (int i = 1; i <= m; ++i) e[i] = old.base1[i];
  const T* from = (&x == this) ? old.base1 : x.base1;
  for (int i = 1; i <= k; ++i) e[m + i] = from[i];
  return *this;
}

template<class T>
bool VecSimple<T>::grow(int n) {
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
    for (int i = 1; i <= keep; ++i) fresh[i] = old[i];
    if (oldOwned) {
      this->freeEntries(old + 1);
      this->countDeallocation(static_cast<long long>(m) * static_cast<long long>(sizeof(T)));
    }
    this->base1 = fresh;
    return true;
  }
  if (n == this->length) return false;
  this->makeNew(n);
  return true;
}

// The instantiations the library itself uses are compiled once, in VecSimple.cpp.
extern template class VecSimple<double>;
extern template class VecSimple<int>;
extern template class VecSimple<long>;
extern template class VecSimple<char>;
extern template class VecSimple<String>;
extern template class VecSimple<VecSimple<int>>;
extern template class VecSimple<VecSimple<double>>;

using VecSimple_double = VecSimple<double>;
using VecSimple_int = VecSimple<int>;
using VecSimple_long = VecSimple<long>;
using VecSimple_char = VecSimple<char>;
using VecSimple_String = VecSimple<String>;
using VecSimple_VecSimple_int = VecSimple<VecSimple<int>>;
using VecSimple_VecSimple_double = VecSimple<VecSimple<double>>;
