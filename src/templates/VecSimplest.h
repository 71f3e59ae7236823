// VecSimplest: the plainest one-based vector. It owns an array of default-constructed entries
// or views an array that belongs to the caller, and counts its allocations per element type.
// It asks nothing of the element type but a default constructor and a destructor; copying,
// filling, printing and reading come with VecSimple (which derives from it virtually).
#pragma once
#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvAssert.h"
#include "bt/String.h"
#include "templates/ArrayMemory.h"
#include "templates/TypeName.h"
#include <new>
#include <utility>

template <class T> class VecSimplest : public ArrayMemory<ArrayFamily::Vector, T> {
public:
  using value_type = T;

  // Empty vector: no storage, length 0.
  VecSimplest() = default;
  // n entries owned by the vector (n = 0 gives an empty vector; n < 0 is reported).
  explicit VecSimplest(int n) { base1 = allocate(n); }
  // Views the caller's array: entry i is a[base + i - 1] (base 0 for a zero-based array).
  VecSimplest(T* a, int n, int base) { base1 = borrow(a, n, base); }
  // Copying is refused (operator= is not required of T): both report and leave the target as
  // it was; the copy is an empty vector.
  VecSimplest(const VecSimplest&);
  void operator=(const VecSimplest&);
  virtual ~VecSimplest() { deallocate(); }

  // Sets the length, allocates n default-constructed entries and counts them; returns the
  // value for base1 without storing it. Called only on a vector without storage.
  T* allocate(int n);
  // Frees owned entries (last one first, counted), then empties the vector.
  void deallocate();
  // Sets the length and returns the base1 that views a with entry 1 at a[base]; not stored.
  T* borrow(T* a, int n, int base);
  // Releases what the vector holds and allocates n fresh entries; always true.
  bool makeNew(int n);
  // makeNew(n) unless the length already is n (then false, nothing changes).
  bool redim(int n);
  // Views the caller's array; false (and nothing changes) when it is viewed already.
  bool redim(T* a, int n, int base);

  T& operator()(int i) {
    QV_ASSERT(i >= 1 && i <= length, "vector index %d outside [1,%d]", i, length);
    return base1[i];
  }
  const T& operator()(int i) const {
    QV_ASSERT(i >= 1 && i <= length, "vector index %d outside [1,%d]", i, length);
    return base1[i];
  }
  int size() const { return length; }
  bool ok() const { return base1 != nullptr && length > 0; }
  // The checking access: reports and returns false when i is not an index of the vector.
  bool indexOk(int i, const char* check = nullptr) const;
  // True when X has the same length; otherwise reports and returns false.
  bool compatible(const VecSimplest& X) const;
  // Address of entry 1 (for code indexing from 0) and base1 (for code indexing from 1).
  T* getPtr0() { return base1 ? base1 + 1 : nullptr; }
  const T* getPtr0() const { return base1 ? base1 + 1 : nullptr; }
  T* getPtr1() { return base1; }
  const T* getPtr1() const { return base1; }
  bool ownsEntries() const { return ownsStorage; }
  // Exchanges storage and length with x (nothing is allocated or copied).
  void swap(VecSimplest& x) noexcept {
    std::swap(base1, x.base1);
    std::swap(length, x.length);
    std::swap(ownsStorage, x.ownsStorage);
  }

protected:
  // Destroys (last entry first) and frees an array of n entries made by allocate; first is its
  // entry 1.
  static void freeEntries(T* first, int n) {
    if constexpr (qv::plain_array_v<T>) {
      qv::freeArray(first, std::size_t(n) * sizeof(T));
    } else {
#pragma GCC diagnostic push
      // The compiler sees first as base1 + 1 with base1 = array - 1 and mistakes it for an
      // offset into the array.
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
      delete[] first;
#pragma GCC diagnostic pop
    }
  }
  // Takes over the storage of x, which is left empty (for the moving constructors of the
  // families above); what this vector held is released first.
  void takeStorage(VecSimplest& x) noexcept;

  T* base1 = nullptr;      // one element before entry 1; null without storage
  int length = 0;          // number of entries
  bool ownsStorage = true; // the entries were allocated by this vector
};

// The instantiations the library itself uses are compiled once, in VecSimplest.cpp.
extern template class VecSimplest<double>;
extern template class VecSimplest<int>;
extern template class VecSimplest<long>;
extern template class VecSimplest<char>;
extern template class VecSimplest<bool>;
extern template class VecSimplest<String>;

using VecSimplest_double = VecSimplest<double>;
using VecSimplest_int = VecSimplest<int>;
using VecSimplest_long = VecSimplest<long>;
using VecSimplest_char = VecSimplest<char>;
using VecSimplest_bool = VecSimplest<bool>;
using VecSimplest_String = VecSimplest<String>;
