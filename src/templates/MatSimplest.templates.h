// MatSimplest: the members' bodies. Included by MatSimplest.cpp, which compiles them for the
// library's element types, and by code that needs a matrix of another element type.
#pragma once

#include "templates/MatSimplest.h"

#include "bt/ArrayStorage.h"
#include <climits>
#include <cstdlib>
#include <new>

// Creates, releases and borrows the storage behind a one-based matrix: a block of entries and a
// table of row pointers, both addressed one element before their start so that index 1 reaches the
// first item. allocate returns the shifted table, which the caller stores in rowBase1. deallocate
// undoes the shifts to recover the addresses to free, so rowBase1, nrows and ncolumns must still
// describe the same allocation. A borrowed table is dropped without being freed.
template <class T> T** MatSimplest<T>::allocate(int m, int n) {
  if (m < 0 || n < 0) {
    const String location = aform("MatSimplest(%s)::allocate", typeName<T>());
    errorFP(location.c_str(), "m=%d, n=%d", m, n);
    nrows = ncolumns = 0;
    return nullptr;
  }
  nrows = m;
  ncolumns = n;
  // An empty shape keeps its sizes: a 0 x 5 matrix still has 5 columns, but no table.
  if (m == 0 || n == 0)
    return nullptr;
  ownsStorage = true;
  T** table = static_cast<T**>(qv::allocateArray(std::size_t(m) * sizeof(T*)));
  if (table == nullptr) {
    const String location = aform("MatSimplest(%s)::allocate", typeName<T>());
    errorFP(location.c_str(), "calloc (m=%d) had problems...", m);
    nrows = ncolumns = 0;
    if (qv::throw_on_failed_allocation)
      throw std::bad_alloc();
    return nullptr;
  }
  // Widened before multiplying: 50000 x 50000 is 2500000000, beyond a 32-bit int. Such a count
  // leaves block null and takes the failure path below.
  const long long count = static_cast<long long>(m) * n;
  T* block = nullptr;
  if (count <= INT_MAX) {
    if constexpr (qv::plain_array_v<T>)
      block = static_cast<T*>(qv::allocateArray(std::size_t(count) * sizeof(T)));
    else
      block = new (std::nothrow) T[std::size_t(count)];
  }
  if (block == nullptr) {
    // Only this local pointer knows the table, so it must be freed before leaving.
    qv::freeArray(table, std::size_t(m) * sizeof(T*));
    const String location = aform("MatSimplest(%s)::allocate", typeName<T>());
    errorFP(location.c_str(),
            "new [%lld], (m=%d, n=%d) had problems...\nYou can call arrayMemoryReport to see the "
            "use of "
            "matrices\nand vectors for reals and ints.",
            count, m, n);
    nrows = ncolumns = 0;
    if (qv::throw_on_failed_allocation)
      throw std::bad_alloc();
    return nullptr;
  }
  this->countAllocation(count * static_cast<long long>(sizeof(T)));
  // With n = 4, the third row (i = 2) points to block + 7, so its index 1 is block[8].
  for (int i = 0; i < m; ++i)
    table[i] = block + static_cast<long long>(i) * n - 1;
  return table - 1;
}

template <class T> void MatSimplest<T>::deallocate() {
  // Without a table there is nothing to free, so a second call does nothing.
  if (rowBase1 == nullptr)
    return;
  if (ownsStorage) {
#pragma GCC diagnostic push
    // The compiler sees the block and the table as one element past pointers made one before
    // their start and mistakes them for offsets into the allocations.
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
    if constexpr (qv::plain_array_v<T>)
      qv::freeArray(rowBase1[1] + 1, std::size_t(nrows) * std::size_t(ncolumns) * sizeof(T));
    else
      delete[](rowBase1[1] + 1);
    // The table goes after the block, whose address had to be read from row 1 of the table.
    qv::freeArray(rowBase1 + 1, std::size_t(nrows) * sizeof(T*));
#pragma GCC diagnostic pop
    this->countDeallocation(static_cast<long long>(nrows) * ncolumns *
                            static_cast<long long>(sizeof(T)));
  } else {
    warningFP("MatSimplest(Type)::deallocate",
              "Borrowed array, this functionality is not well tested");
  }
  rowBase1 = nullptr;
  nrows = ncolumns = 0;
}

// Copies no entries, so the caller's table must stay alive while it is viewed. Access through
// getData also needs the rows to lie end to end, because it starts at row 1 and treats them as one
// block.
template <class T> void MatSimplest<T>::borrow(T** a, int m, int n, int base) {
  nrows = m;
  ncolumns = n;
  if (m <= 0 || n <= 0)
    errorFP("MatSimplest(Type)::borrow", "illegal m=%d, n=%d", m, n);
  if (base == 1) {
    rowBase1 = a;
    ownsStorage = false;
  } else {
    fatalerrorFP("MatSimplest(Type)::borrow", "base=%d is not impl. (base=1 is ok)", base);
  }
}

// Compares shapes, not entry counts: 2 x 6 and 3 x 4 do not match.
template <class T> bool MatSimplest<T>::compatible(const MatSimplest& X) const {
  if (nrows == X.nrows && ncolumns == X.ncolumns)
    return true;
  errorFP("MatSimplest(Type)::compatible", "incompatible sizes, this is %dx%d, X is %dx%d", nrows,
          ncolumns, X.nrows, X.ncolumns);
  return false;
}

template <class T> bool MatSimplest<T>::indexOk(int i, int j, const char* message) const {
  if (i >= 1 && i <= nrows && j >= 1 && j <= ncolumns)
    return true;
  const String location = message
                              ? aform("matrix (type %s) index check: %s,", typeName<T>(), message)
                              : aform("matrix (type %s) index check ", typeName<T>());
  errorFP(location.c_str(), "Index (%d,%d) out of bounds in matrix (1:%d,1:%d)\n", i, j, nrows,
          ncolumns);
  return false;
}
