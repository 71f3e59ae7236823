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
  const T* const* getPtr1() const { return rowBase1; } // one-based rows, for hot loops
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
