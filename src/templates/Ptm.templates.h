// Ptm: the members' bodies. Included by Ptm.cpp, which compiles them for double, and by code
// that needs a small matrix of another element type.
#pragma once

#include "templates/Ptm.h"
#include "templates/Ptv.templates.h"

#include <cstring>

#include "bt/Os.h"

// Reshapes, combines, compares and prints small matrices whose entries lie row by row in a
// nine-element array inside the object. Shape changes go through setShape, which also aims the row
// view at the array; the view's length is the column count, so the two cannot be changed
// separately. Element-wise operations then run over the first num_rows * num_cols entries. Matrix
// and vector products that report a size mismatch either clamp their loops to the common sizes or
// return early, and operations that need a square matrix return unchanged.
template <class T> void Ptm<T>::setShape(int rows, int cols) {
  // Dividing avoids the overflow that rows * cols could have. For 2 rows the limit is 9 / 2 = 4
  // columns, so 2 x 4 fits and 2 x 5 is refused.
  if (rows < 0 || cols < 0 || (rows > 0 && cols > 9 / rows)) {
    errorFP("Ptm(Type)::redim", "a %dx%d matrix does not fit the 9 entries of a Ptm", rows, cols);
    rows = cols = 0;
  }
  num_rows = rows;
  // A row view without columns may take its length from the first point vector assigned to
  // it, as long as that many columns fit every row into the nine entries.
  rowView.view(entries, cols, rows > 0 ? 9 / rows : 9);
  // Row numbers start at 1, so 0 makes the next row access go through getRow and place the view
  // anew.
  current_row = 0;
}

// Each matrix has a single view, and this call moves it. A reference obtained earlier for row 1
// therefore shows row 2 once row 2 has been requested.
template <class T> Ptv0d<T>& Ptm<T>::getRow(int i) {
  int start = (i - 1) * num_cols;
  // The limit is the array, not num_rows: in a 2 x 3 matrix, row 3 starts at 6, ends at 9 and is
  // accepted.
  if (num_cols > 0 && (i < 1 || start + num_cols > 9)) {
    errorFP("Ptm(Type)::getRow", "row %d of a %dx%d matrix lies outside the 9 entries of a Ptm", i,
            num_rows, num_cols);
    // The view falls back to the first row's entries, while i = 0 records that no valid row is
    // current.
    start = 0;
    i = 0;
  }
  rowView.view(entries + (num_cols > 0 ? start : 0), num_cols, num_rows > 0 ? 9 / num_rows : 9);
  current_row = i;
  return rowView;
}

template <class T> void Ptm<T>::redim(const Ptv0d<T>& v1) {
  setShape(1, v1.n);
  // The loop is bounded by num_cols, not v1.n: a vector of 10 is refused by setShape, leaving no
  // columns to copy.
  for (int j = 1; j <= num_cols; ++j)
    (*this)(1, j) = v1(j);
}

template <class T> void Ptm<T>::redim(const Ptv0d<T>& v1, const Ptv0d<T>& v2) {
  if (v2.n != v1.n)
    errorFP("Ptm::redim(const Ptv&,const Ptv&)", "invalid vector dimensions, v1=%d v2=%d", v1.n,
            v2.n);
  setShape(2, v1.n);
  // Clearing first gives missing components a value: with v1 of length 3 and v2 of length 2, entry
  // (2,3) is 0. Components of v2 beyond v1's length are dropped.
  fill(T(0));
  const Ptv0d<T>* rows[] = {&v1, &v2};
  for (int i = 1; i <= num_rows; ++i)
    for (int j = 1; j <= num_cols && j <= rows[i - 1]->n; ++j)
      (*this)(i, j) = (*rows[i - 1])(j);
}

template <class T> void Ptm<T>::redim(const Ptv0d<T>& v1, const Ptv0d<T>& v2, const Ptv0d<T>& v3) {
  if (v2.n != v1.n || v3.n != v1.n)
    errorFP("Ptm::redim(const Ptv&,const Ptv&,const Ptv&)",
            "invalid vector dimensions, v1=%d v2=%d v3=%d", v1.n, v2.n, v3.n);
  // The first vector sets the column count for all three rows, so a length above 3 is refused and
  // both loops below find nothing to do.
  setShape(3, v1.n);
  fill(T(0));
  const Ptv0d<T>* rows[] = {&v1, &v2, &v3};
  for (int i = 1; i <= num_rows; ++i)
    for (int j = 1; j <= num_cols && j <= rows[i - 1]->n; ++j)
      (*this)(i, j) = (*rows[i - 1])(j);
}

// Copy construction and assignment both come here. Entries are copied, but the view is aimed at
// this object's own array; a memberwise copy would leave it tied to X.
template <class T> void Ptm<T>::redim(const Ptm& X) {
  if (&X == this)
    return;
  setShape(X.num_rows, X.num_cols);
  for (int k = 0; k < count(); ++k)
    entries[k] = X.entries[k];
}

// The shape must be set beforehand, and a must supply that many values, row by row.
template <class T> void Ptm<T>::fill(const T* a) {
  for (int k = 0; k < count(); ++k)
    entries[k] = a[k];
}

template <class T> void Ptm<T>::fill(T a) {
  for (int k = 0; k < count(); ++k)
    entries[k] = a;
}

template <class T> Ptm<T>& Ptm<T>::operator=(const T& a) {
  if (num_rows == num_cols && a != T(0)) {
    fill(T(0));
    for (int i = 1; i <= num_rows; ++i)
      (*this)(i, i) = a;
  } else {
    // A 2 x 3 matrix assigned 1 gets six ones. Zero also comes here, since filling with it already
    // gives the zero matrix.
    fill(a);
  }
  return *this;
}

template <class T> void Ptm<T>::mult(T a) {
  for (int k = 0; k < count(); ++k)
    entries[k] *= a;
}

// Entries are paired by position in the array, so X must have the same shape as this matrix; sub
// and the scaled add rely on this too.
template <class T> void Ptm<T>::add(const Ptm& X) {
  for (int k = 0; k < count(); ++k)
    entries[k] += X.entries[k];
}

template <class T> void Ptm<T>::sub(const Ptm& X) {
  for (int k = 0; k < count(); ++k)
    entries[k] -= X.entries[k];
}

template <class T> void Ptm<T>::add(T a, const Ptm& X) {
  for (int k = 0; k < count(); ++k)
    entries[k] += a * X.entries[k];
}

template <class T> void Ptm<T>::transpose() {
  if (num_rows != num_cols) {
    errorFP("Ptm(Type)::transpose", "Current implementation works only for square matrices");
    return;
  }
  // Only pairs below the diagonal are visited; covering both halves would exchange each pair twice
  // and undo the work.
  for (int i = 2; i <= num_rows; ++i)
    for (int j = 1; j < i; ++j) {
      const T t = (*this)(i, j);
      (*this)(i, j) = (*this)(j, i);
      (*this)(j, i) = t;
    }
}

template <class T> void Ptm<T>::symmetric() {
  if (num_rows != num_cols) {
    errorFP("Ptm(Type)::symmetric", "*this(%dx%d) is not a square matrix", num_rows, num_cols);
    return;
  }
  // The mean is computed before either entry is written: 2 and 4 both become 3. An integer element
  // type would truncate it.
  for (int i = 2; i <= num_rows; ++i)
    for (int j = 1; j < i; ++j)
      (*this)(i, j) = (*this)(j, i) = ((*this)(i, j) + (*this)(j, i)) / 2;
}

// y must not be the same vector as x, because y(i) is written while later rows still read x.
template <class T> void Ptm<T>::prod(Ptv0d<T>& y, const Ptv0d<T>& x, bool add) const {
  if (x.n != num_cols)
    errorFP("Ptm::prod(Ptv&,const Ptv&) const", "*this(num_cols=%d) and X(n=%d) are not compatible",
            num_cols, x.n);
  if (add) {
    if (y.n != num_rows)
      errorFP("Ptm::prod(Ptv&,const Ptv&) const",
              "*this(num_rows=%d) and Y(n=%d) are not compatible", num_rows, y.n);
  } else {
    y.redim(num_rows);
  }
  // After a reported mismatch the sums use what both sides have: with 3 columns and an x of 2,
  // column 3 is left out.
  const int rows = y.n < num_rows ? y.n : num_rows;
  const int cols = x.n < num_cols ? x.n : num_cols;
  for (int i = 1; i <= rows; ++i) {
    T s = T(0);
    for (int j = 1; j <= cols; ++j)
      s += (*this)(i, j) * x(j);
    y(i) = add ? y(i) + s : s;
  }
}

template <class T> Ptv0d<T> Ptm<T>::operator*(const Ptv0d<T>& x) const {
  // This length is provisional; prod resizes y to num_rows, so a 2 x 3 matrix yields 2 components.
  Ptv0d<T> y(num_cols);
  prod(y, x, false);
  return y;
}

template <class T> void Ptm<T>::prod(Ptv0d<T>& x) const {
  if (num_rows != num_cols || x.n != num_rows) {
    errorFP("Ptm::prod(Ptv&) const", "*this(%dx%d) and X(%d) are not compatible", num_rows,
            num_cols, x.n);
    return;
  }
  // The copy keeps the input intact while x receives the result.
  const Ptv0d<T> copy(x);
  prod(x, copy, false);
}

template <class T> void Ptm<T>::prod(Ptm& R, const Ptm& X, bool add) const {
  if (X.num_rows != num_cols)
    errorFP("Ptm(Type)::operator*", "*this(%dx%d) and T(%dx%d) are not compatible", num_rows,
            num_cols, X.num_rows, X.num_cols);
  if (add) {
    if (R.num_rows != num_rows || R.num_cols != X.num_cols)
      errorFP("Ptm::prod(Ptm&,const Ptm&) const", "*this(%dx%d) and R(%dx%d) are not compatible",
              num_rows, num_cols, R.num_rows, R.num_cols);
  } else {
    // R is reshaped before the operands are read, so it must be a different matrix from both *this
    // and X.
    R.redim(num_rows, X.num_cols);
  }
  const int rows = R.num_rows < num_rows ? R.num_rows : num_rows;
  const int cols = R.num_cols < X.num_cols ? R.num_cols : X.num_cols;
  const int inner = num_cols < X.num_rows ? num_cols : X.num_rows;
  for (int i = 1; i <= rows; ++i)
    for (int k = 1; k <= cols; ++k) {
      T s = T(0);
      for (int j = 1; j <= inner; ++j)
        s += (*this)(i, j) * X(j, k);
      R(i, k) = add ? R(i, k) + s : s;
    }
}

template <class T> Ptm<T> Ptm<T>::operator*(const Ptm& X) const {
  Ptm R;
  R.redim(num_rows, X.num_cols);
  prod(R, X, false);
  return R;
}

template <class T> T Ptm<T>::prod(const Ptv0d<T>& x, const Ptv0d<T>& y) const {
  if (x.n != num_rows || y.n != num_cols) {
    errorFP("Ptm(Type)::prod(const Ptv(Type)&,const Ptv(Type)&) const",
            "Incompatible sizes: x(%d) * this(%dx%d) * y(%d)", x.n, num_rows, num_cols, y.n);
    return T(0);
  }
  const T* a = entries;
  if (num_rows == 1 && num_cols == 1)
    return x(1) * a[0] * y(1);
  // The small square shapes are written out using the row-by-row layout. For the identity, x =
  // (1,2) and y = (3,4), this gives 1*3 + 2*4 = 11, as the general loop would.
  if (num_rows == 2 && num_cols == 2)
    return x(1) * (a[0] * y(1) + a[1] * y(2)) + x(2) * (a[2] * y(1) + a[3] * y(2));
  if (num_rows == 3 && num_cols == 3)
    return x(1) * (a[0] * y(1) + a[1] * y(2) + a[2] * y(3)) +
           x(2) * (a[3] * y(1) + a[4] * y(2) + a[5] * y(3)) +
           x(3) * (a[6] * y(1) + a[7] * y(2) + a[8] * y(3));
  T s = T(0);
  for (int i = 1; i <= num_rows; ++i)
    for (int j = 1; j <= num_cols; ++j)
      s += x(i) * (*this)(i, j) * y(j);
  return s;
}

template <class T> T Ptm<T>::inner(const Ptm& X) const {
  // Only the counts must agree, so a 2 x 3 and a 3 x 2 matrix are accepted and multiplied in
  // storage order.
  if (X.count() != count())
    errorFP("Ptm(Type)::inner(const Ptm(Type)&) const",
            "*this(%dx%d) and T(%dx%d) are not compatible", num_rows, num_cols, X.num_rows,
            X.num_cols);
  const int m = count() < X.count() ? count() : X.count();
  T s = T(0);
  for (int k = 0; k < m; ++k)
    s += entries[k] * X.entries[k];
  return s;
}

// Gives the sum of squares without a root: entries 1, 2, 2, 4 yield 25.
template <class T> T Ptm<T>::inner() const {
  T s = T(0);
  for (int k = 0; k < count(); ++k)
    s += entries[k] * entries[k];
  return s;
}

template <class T> T Ptm<T>::trace() const {
  // The shorter side bounds the diagonal, so a 2 x 3 matrix adds (1,1) and (2,2).
  const int m = num_rows < num_cols ? num_rows : num_cols;
  T s = T(0);
  for (int i = 1; i <= m; ++i)
    s += (*this)(i, i);
  return s;
}

// Uses only its arguments; strides count elements. Column 2 of a row-by-row 3 x 3 array is a
// pointer to its second element with stride 3, reaching elements 1, 4 and 7 from zero.
template <class T> T Ptm<T>::dot(int n, const T* a, int stride_a, const T* b, int stride_b) const {
  T s = T(0);
  for (int k = 0; k < n; ++k)
    s += a[k * stride_a] * b[k * stride_b];
  return s;
}

// Entries both matrices have must be `same`; every other entry of either must be `same` to 0.
template <class T> template <class Same> bool Ptm<T>::compare(const Ptm& X, Same same) const {
  // Taking the larger extents lets different shapes compare equal: a 1 x 2 matrix holding 1, 0
  // matches a 1 x 1 matrix holding 1.
  const int rows = num_rows > X.num_rows ? num_rows : X.num_rows;
  const int cols = num_cols > X.num_cols ? num_cols : X.num_cols;
  for (int i = 1; i <= rows; ++i)
    for (int j = 1; j <= cols; ++j) {
      // The range test has to come first, since a column past num_cols would index into the next
      // row's entries.
      const T a = i <= num_rows && j <= num_cols ? (*this)(i, j) : T(0);
      const T b = i <= X.num_rows && j <= X.num_cols ? X(i, j) : T(0);
      if (!same(a, b))
        return false;
    }
  return true;
}

template <class T> bool Ptm<T>::operator==(const Ptm& X) const {
  return compare(X, [](T a, T b) { return a == b; });
}

template <class T> bool Ptm<T>::eq(const Ptm& X, double tol) const {
  // The leading :: is needed because the member eq would otherwise hide the scalar function.
  return compare(X, [tol](T a, T b) { return ::eq(a, b, tol); });
}

template <class T> void Ptm<T>::print(Os os, const char* label) const {
  if (label)
    os << label << ' ';
  // Later rows are indented by the label's length plus its trailing space, so a label of 3
  // characters gives 4 blanks and the columns start level with row 1.
  const int pad = label ? int(std::strlen(label)) + 1 : 0;
  for (int i = 1; i <= num_rows; ++i) {
    if (i > 1)
      for (int k = 0; k < pad; ++k)
        os << ' ';
    for (int j = 1; j <= num_cols; ++j)
      os << ' ' << (*this)(i, j);
    os << '\n';
  }
}
