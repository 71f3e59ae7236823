// VecSimplest: the members' bodies. Included by VecSimplest.cpp, which compiles them for the
// library's element types, and by code that needs a vector of another element type.
#pragma once

#include "templates/VecSimplest.h"

#include <new>
#include <utility>

template <class T> VecSimplest<T>::VecSimplest(const VecSimplest&) {
  errorFP(aform("VecSimplest(%s): copy-constructor", typeName<T>()).c_str(),
          "No copy constructor can be available for this class\nsince operator= is not required "
          "for class %s. Use\nclass VecSimple instead.",
          typeName<T>());
}

template <class T> void VecSimplest<T>::operator=(const VecSimplest&) {
  errorFP(aform("VecSimplest(%s)::operator=", typeName<T>()).c_str(),
          "No assignment operator can be available for this class\nsince operator= is not "
          "required for class %s. Use\nclass VecSimple instead. When you get this message,\nyou "
          "can take two weeks off, that is about the time it\ntook to discover that some core "
          "dump was due to a\nVecSimplest=VecSimplest, where the operator= was undefined\nand C++ "
          "made its own, wrong version.",
          typeName<T>());
}

template <class T> T* VecSimplest<T>::allocate(int n) {
  length = n;
  if (n < 0) {
    errorFP("Vec(Type)::allocate", "illegal length=%d", n);
    return nullptr;
  }
  // An empty vector leaves ownsStorage as it was; the flag has no effect while base1 is null,
  // because deallocate then returns at once.
  if (n == 0)
    return nullptr;
  T* p = nullptr;
  // freeEntries chooses by the same test, so the two must change together: memory from
  // allocateArray goes back through freeArray, memory from new[] through delete[].
  if constexpr (qv::plain_array_v<T>)
    p = static_cast<T*>(qv::allocateArray(std::size_t(n) * sizeof(T)));
  else
    p = new (std::nothrow) T[n];
  ownsStorage = true;
  if (p == nullptr) {
    // Set back before the report and the possible throw, so that a failed makeNew, which has
    // already cleared base1, leaves an empty vector.
    length = 0;
    errorFP(aform("VecSimplest(%s)::allocate", typeName<T>()).c_str(),
            "new had problems, length=%d, you can call arrayMemoryReport", n);
    if (qv::throw_on_failed_allocation)
      throw std::bad_alloc();
    return nullptr;
  }
  this->countAllocation(static_cast<long long>(n) * static_cast<long long>(sizeof(T)));
  // Shifted one entry down so that index 1 is the first entry: with n = 3, base1[1] to base1[3]
  // are p[0] to p[2].
  return p - 1;
}

template <class T> void VecSimplest<T>::deallocate() {
  if (base1 == nullptr)
    return;
  // A viewed array belongs to the caller, so it is neither freed nor counted, only forgotten.
  if (ownsStorage) {
    // Needs the length the array was allocated with, which is why length is cleared only at the
    // end.
    freeEntries(base1 + 1, length);
    this->countDeallocation(static_cast<long long>(length) * static_cast<long long>(sizeof(T)));
  }
  base1 = nullptr;
  length = 0;
}

template <class T> T* VecSimplest<T>::borrow(T* a, int n, int base) {
  length = n;
  if (n <= 0) {
    errorFP("VecSimplest(Type)::borrow", "illegal length=%d of a", n);
    return nullptr;
  }
  ownsStorage = false;
  // With base 0 this is a - 1, so entry 1 is a[0]; with base 1 it is a itself, and entry 1 is
  // a[1].
  return a + (base - 1);
}

template <class T> bool VecSimplest<T>::makeNew(int n) {
  // Must come before allocate, which overwrites the length that freeing and counting the old
  // entries depend on.
  deallocate();
  base1 = allocate(n);
  return true;
}

template <class T> bool VecSimplest<T>::redim(int n) {
  // Ownership is not looked at: a vector viewing n entries of a caller's array goes on viewing
  // them.
  if (n == length)
    return false;
  return makeNew(n);
}

template <class T> bool VecSimplest<T>::redim(T* a, int n, int base) {
  if (a + (base - 1) == base1)
    return false;
  deallocate();
  base1 = borrow(a, n, base);
  return true;
}

template <class T> bool VecSimplest<T>::indexOk(int i, const char* check) const {
  if (base1 != nullptr && i >= 1 && i <= length)
    return true;
  const String where = check ? aform("vector (type %s) index check: %s,", typeName<T>(), check)
                             : aform("vector (type %s) index check ", typeName<T>());
  if (base1 == nullptr)
    errorFP(where.c_str(), "Current array is of length 0, call redim!");
  else
    errorFP(where.c_str(), "Index (%d) out of bounds in array (1:%d)\n", i, length);
  return false;
}

template <class T> bool VecSimplest<T>::compatible(const VecSimplest& X) const {
  if (length == X.length)
    return true;
  errorFP("VecSimplest(Type)::compatible",
          "incompatible sizes, this has length %d, X has length %d", length, X.length);
  return false;
}

template <class T> void VecSimplest<T>::takeStorage(VecSimplest& x) noexcept {
  // Without this test, deallocate would free the very storage that is to be taken over.
  if (&x == this)
    return;
  deallocate();
  // x gives up its pointer, so its destructor finds null and the entries are freed once.
  base1 = std::exchange(x.base1, nullptr);
  length = std::exchange(x.length, 0);
  // The flag travels with the pointer, so a view taken over remains a view.
  ownsStorage = x.ownsStorage;
}
