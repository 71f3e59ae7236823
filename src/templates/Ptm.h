// Ptm: small dense matrices of at most nine entries that live inside the object (gradients,
// Hessians); a row can be read and written as a point vector through a row view.
#pragma once

#include "templates/Ptv.h"

class Os;

template <class T> class Ptm {
  T entries[9];     // row by row: (i, j) is entries[(i - 1) * num_cols + j - 1]
  Ptv0d<T> rowView; // views the current row

public:
  int num_rows;    // read directly by users
  int& num_cols;   // the row view's length: the column count and that length are one number
  int current_row; // the row rowView views; 0 for none

  Ptm() : entries{}, num_rows(0), num_cols(rowView.n), current_row(0) {}
  Ptm(const Ptm& X) : Ptm() { redim(X); }
  Ptm& operator=(const Ptm& X) {
    redim(X);
    return *this;
  }

  // Rows and 0 columns: the first point vector assigned to row 1 gives the column count.
  void redim(int rows) { setShape(rows, 0); }
  // A shape of more than nine entries is refused with an error and gives a 0 x 0 matrix.
  void redim(int rows, int cols) { setShape(rows, cols); }
  void redim(const Ptv0d<T>& v1);
  void redim(const Ptv0d<T>& v1, const Ptv0d<T>& v2);
  void redim(const Ptv0d<T>& v1, const Ptv0d<T>& v2, const Ptv0d<T>& v3);
  void redim(const Ptm& X);
  bool ok() const { return num_rows > 0 && num_cols > 0 && num_rows * num_cols <= 9; }

  T& operator()(int i, int j) { return entries[(i - 1) * num_cols + (j - 1)]; }
  const T& operator()(int i, int j) const { return entries[(i - 1) * num_cols + (j - 1)]; }
  // Row i as a point vector that reads and writes the matrix.
  Ptv0d<T>& operator()(int i) { return i == current_row ? rowView : getRow(i); }
  Ptv0d<T>& getRow(int i);

  void fill(const T* a);
  void fill(T a);
  Ptm& operator=(const T& a); // a times the identity for a square matrix and a != 0
  void mult(T a);
  void add(const Ptm& X);
  void sub(const Ptm& X);
  void add(T a, const Ptm& X);
  void transpose();
  void symmetric();

  void prod(Ptv0d<T>& y, const Ptv0d<T>& x, bool add = false) const; // y (+)= A x
  Ptv0d<T> operator*(const Ptv0d<T>& x) const;
  void prod(Ptv0d<T>& x) const;                            // x = A x
  void prod(Ptm& R, const Ptm& X, bool add = false) const; // R (+)= A X
  Ptm operator*(const Ptm& X) const;
  T prod(const Ptv0d<T>& x, const Ptv0d<T>& y) const; // x' A y
  T inner(const Ptm& X) const;
  T inner() const;
  T trace() const;
  T dot(int n, const T* a, int stride_a, const T* b, int stride_b) const;

  bool operator==(const Ptm& X) const;
  bool operator!=(const Ptm& X) const { return !(*this == X); }
  bool eq(const Ptm& X, double tol = comparison_tolerance) const;
  bool neq(const Ptm& X, double tol = comparison_tolerance) const { return !eq(X, tol); }

  void print(Os os, const char* label = nullptr) const;

private:
  void setShape(int rows, int cols);
  int count() const { return num_rows * num_cols; }
  template <class Same> bool compare(const Ptm& X, Same same) const;
};

extern template class Ptm<double>;
using Ptm_double = Ptm<double>;
