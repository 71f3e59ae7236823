// MatSimple: one-based dense matrices with value semantics on MatSimplest storage: filling,
// copying, rows and columns, row exchange, in-place transposition and the matrix format
// (print/scan, ASCII or BINARY, with or without labels). Also rows and columns exchanged with
// point vectors.
#pragma once

#include "templates/MatSimplest.h"
#include "templates/Ptv.h"

class Is;
class Os;
template <class T> class VecSimple;

template <class T> class MatSimple : public MatSimplest<T> {
  using Base = MatSimplest<T>;

public:
  MatSimple() = default;
  MatSimple(int m, int n) : Base(m, n) {}
  MatSimple(const MatSimple& X) : Base(X.nrows, X.ncolumns) { copyEntries(X); }
  ~MatSimple() override = default;

  MatSimple& operator=(const MatSimple& X);
  MatSimple& operator=(const T& value) {
    fill(value);
    return *this;
  }
  void fill(T value);

  // v(j) = entry (i, j); v is renewed only when it is shorter than a row.
  void getRow(int i, VecSimple<T>& v) const;
  void getColumn(int j, VecSimple<T>& v) const;
  void swapRows(int i, int k);
  void transpose();

  void print(Os os, const char* label = nullptr, int perLine = 3) const;
  void printAscii(Os os, const char* label = nullptr) const;
  void scan(Is is);

private:
  void copyEntries(const MatSimple& X);
  void scanAnnounced(Is& is, int m, int n, bool labelled, bool binary);
};

template <class T> Os& operator<<(Os& os, const MatSimple<T>& M);
template <class T> Is& operator>>(Is& is, MatSimple<T>& M);

extern template class MatSimple<double>;
extern template class MatSimple<int>;
extern template class MatSimple<char>;

using MatSimple_double = MatSimple<double>;
using MatSimple_int = MatSimple<int>;
using MatSimple_char = MatSimple<char>;

template <class T> struct TypeName<MatSimple<T>> {
  static const char* get() { return ComposedTypeName<MatSimple<T>, T>::make("MatSimple_", ""); }
};

// The size line "[m x n]<marker> ... $" that starts the print form of the matrices, read after
// its '[': the sizes (a missing number is reported), the character right after ']' ('b' before a
// binary record, ' ' or 't' before labelled entries) and the rest of the line through '$'.
// False when no character follows ']'.
bool readMatrixSizeLine(Is& is, int& m, int& n, char& marker);

// Rows and columns of a real matrix exchanged with point vectors. getRow/getColumn give v at
// least a row's (column's) components; putRow/putColumn report a vector longer than the row
// (column) and write only what fits.
void getRow(int i, Ptv0ddouble& v, const MatSimple_double& M);
void getColumn(int j, Ptv0ddouble& v, const MatSimple_double& M);
void putRow(int i, const Ptv0ddouble& v, MatSimple_double& M);
void putColumn(int j, const Ptv0ddouble& v, MatSimple_double& M);
