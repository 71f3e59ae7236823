// MatSimplest: the storage of the one-based dense matrices. m rows of n entries lie in one
// contiguous block reached through a one-based row table; the block is owned (and counted per
// element type) or the whole table is borrowed from the caller.
#pragma once

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvAssert.h"
#include "templates/ArrayMemory.h"
#include "templates/TypeName.h"

template <class T> class MatSimplest : public ArrayMemory<ArrayFamily::Matrix, T> {
public:
  using value_type = T;

  // The empty matrix: no storage, 0 x 0, not owner.
  MatSimplest() = default;
  MatSimplest(int m, int n) { rowBase1 = allocate(m, n); }
  // Views the caller's one-based row table a (a[i][j] is entry (i, j)); only base 1 exists.
  MatSimplest(T** a, int m, int n, int base) { borrow(a, m, n, base); }
  // Storage is not shared between matrices; MatSimple copies entries.
  MatSimplest(const MatSimplest&) = delete;
  MatSimplest& operator=(const MatSimplest&) = delete;
  virtual ~MatSimplest() { deallocate(); }

  // Sets the size and returns a new owned one-based row table (null for an empty or failed
  // request); called on a matrix without storage.
  T** allocate(int m, int n);
  void deallocate();
  bool makeNew(int m, int n) {
    deallocate();
    rowBase1 = allocate(m, n);
    return true;
  }
  bool redim(int m, int n) { return m == nrows && n == ncolumns ? false : makeNew(m, n); }
  void borrow(T** a, int m, int n, int base);

  void size(int& m, int& n) const {
    m = nrows;
    n = ncolumns;
  }
  int rows() const { return nrows; }
  int columns() const { return ncolumns; }
  bool ok() const { return rowBase1 != nullptr && nrows > 0 && ncolumns > 0; }
  bool compatible(const MatSimplest& X) const;
  bool indexOk(int i, int j, const char* message = nullptr) const;

  T& operator()(int i, int j) {
    QV_ASSERT(inRange(i, j), "matrix index (%d,%d) outside (1:%d,1:%d)", i, j, nrows, ncolumns);
    return rowBase1[i][j];
  }
  const T& operator()(int i, int j) const {
    QV_ASSERT(inRange(i, j), "matrix index (%d,%d) outside (1:%d,1:%d)", i, j, nrows, ncolumns);
    return rowBase1[i][j];
  }
  T* operator[](int i) { // row i, one-based
    QV_ASSERT(i >= 1 && i <= nrows, "matrix row %d outside [1,%d]", i, nrows);
    return rowBase1[i];
  }
  const T* operator[](int i) const {
    QV_ASSERT(i >= 1 && i <= nrows, "matrix row %d outside [1,%d]", i, nrows);
    return rowBase1[i];
  }
  T** getPtr1() { return rowBase1; }
  T* getData() { return rowBase1 ? rowBase1[1] + 1 : nullptr; }
  const T* getData() const { return rowBase1 ? rowBase1[1] + 1 : nullptr; }
  // The block as a vector whose first entry has index base.
  T* getVec(int base) { return rowBase1 ? getData() - base : nullptr; }
  int getVecSize() const { return nrows * ncolumns; }
  bool ownsEntries() const { return ownsStorage; }

protected:
  bool inRange(int i, int j) const { return i >= 1 && i <= nrows && j >= 1 && j <= ncolumns; }

  T** rowBase1 = nullptr; // one-based table of one-based rows; null without storage
  int nrows = 0;
  int ncolumns = 0;
  bool ownsStorage = false;
};

extern template class MatSimplest<double>;
extern template class MatSimplest<int>;
extern template class MatSimplest<char>;
extern template class MatSimplest<bool>;

using MatSimplest_double = MatSimplest<double>;
using MatSimplest_int = MatSimplest<int>;
using MatSimplest_char = MatSimplest<char>;
using MatSimplest_bool = MatSimplest<bool>;

// ---------------------------------------------------------------- members

#include <climits>
#include <cstdlib>
#include <new>

template <class T> T** MatSimplest<T>::allocate(int m, int n) {
  if (m < 0 || n < 0) {
    const String location = aform("MatSimplest(%s)::allocate", typeName<T>());
    errorFP(location.c_str(), "m=%d, n=%d", m, n);
    nrows = ncolumns = 0;
    return nullptr;
  }
  nrows = m;
  ncolumns = n;
  if (m == 0 || n == 0)
    return nullptr;
  ownsStorage = true;
  T** table = static_cast<T**>(std::calloc(std::size_t(m), sizeof(T*)));
  if (table == nullptr) {
    const String location = aform("MatSimplest(%s)::allocate", typeName<T>());
    errorFP(location.c_str(), "calloc (m=%d) had problems...", m);
    nrows = ncolumns = 0;
    return nullptr;
  }
  const long long count = static_cast<long long>(m) * n;
  T* block = count <= INT_MAX ? new (std::nothrow) T[std::size_t(count)] : nullptr;
  if (block == nullptr) {
    std::free(table);
    const String location = aform("MatSimplest(%s)::allocate", typeName<T>());
    errorFP(location.c_str(),
            "new [%lld], (m=%d, n=%d) had problems...\nYou can call arrayMemoryReport to see the "
            "use of "
            "matrices\nand vectors for reals and ints.",
            count, m, n);
    nrows = ncolumns = 0;
    return nullptr;
  }
  this->countAllocation(count * static_cast<long long>(sizeof(T)));
  for (int i = 0; i < m; ++i)
    table[i] = block + static_cast<long long>(i) * n - 1;
  return table - 1;
}

template <class T> void MatSimplest<T>::deallocate() {
  if (rowBase1 == nullptr)
    return;
  if (ownsStorage) {
#pragma GCC diagnostic push
    // The compiler sees the block and the table as one element past pointers made one before
    // their start and mistakes them for offsets into the allocations.
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
    delete[](rowBase1[1] + 1);
    std::free(rowBase1 + 1);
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
