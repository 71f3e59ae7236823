// Dense matrices: value operations, rows and columns, transposition and the matrix format.
#include "templates/MatSimple.h"

#include <cmath>
#include <utility>

#include "templates/VecSimple.h"

namespace {
// p[0..K-1] = v without a loop.
template <class T, std::size_t... I>
inline void fillFixed(T* p, const T& v, std::index_sequence<I...>) {
  ((p[I] = v), ...);
}
}  // namespace

template <class T>
void MatSimple<T>::copyEntries(const MatSimple& X) {
  if (!this->rowBase1 || !X.rowBase1) return;
  const int count = this->nrows * this->ncolumns;
  T* to = this->getData();
  const T* from = X.getData();
  for (int k = 0; k < count; ++k) to[k] = from[k];
}

template <class T>
MatSimple<T>& MatSimple<T>::operator=(const MatSimple& X) {
  if (&X == this) return *this;
  if (this->nrows != X.nrows || this->ncolumns != X.ncolumns) this->makeNew(X.nrows, X.ncolumns);
  copyEntries(X);
  return *this;
}

template <class T>
void MatSimple<T>::fill(T value) {
  if (!this->rowBase1) return;
  T* p = this->getData();
  const int m = this->nrows, n = this->ncolumns;
  if (m == n && m == 2)
    fillFixed(p, value, std::make_index_sequence<4>());
  else if (m == n && m == 3)
    fillFixed(p, value, std::make_index_sequence<9>());
  else if (m == n && m == 4)
    fillFixed(p, value, std::make_index_sequence<16>());
  else
    for (int k = 0; k < m * n; ++k) p[k] = value;
}

template <class T>
void MatSimple<T>::getRow(int i, VecSimple<T>& v) const {
  const int n = this->ncolumns;
  if (v.size() < n) v.makeNew(n);
  if (i < 1 || i > this->nrows || !this->rowBase1) {
    errorFP("MatSimple(Type)::getRow", "Can not get row no. %d, out of bounds !", i);
    return;
  }
  const T* row = (*this)[i];
  ptv_detail::forEach(n, [&](int k) { v(k + 1) = row[k + 1]; });
}

template <class T>
void MatSimple<T>::getColumn(int j, VecSimple<T>& v) const {
  const int m = this->nrows;
  if (v.size() < m) v.makeNew(m);
  if (j < 1 || j > this->ncolumns || !this->rowBase1) {
    errorFP("MatSimple(Type)::getColumn", "Can not get column no. %d, out of bounds !", j);
    return;
  }
  ptv_detail::forEach(m, [&](int k) { v(k + 1) = (*this)(k + 1, j); });
}

template <class T>
void MatSimple<T>::swapRows(int i, int k) {
  T* a = (*this)[i];
  T* b = (*this)[k];
  for (int j = 1; j <= this->ncolumns; ++j) std::swap(a[j], b[j]);
}

template <class T>
void MatSimple<T>::transpose() {
  const int m = this->nrows;
  if (m != this->ncolumns) {
    errorFP("MatSimple::transpose", "This is not a square matrix, transpose() will yield wrong results");
    return;  // exchanging (i, j) and (j, i) would leave the matrix
  }
  for (int i = 2; i <= m; ++i)
    for (int j = 1; j < i; ++j) std::swap((*this)(i, j), (*this)(j, i));
}

// ---------------------------------------------------------------- point-vector rows and columns

void getRow(int i, Ptv0ddouble& v, const MatSimple_double& M) {
  const int n = M.columns();
  if (v.n < n) v.pureRedim(n);
  const int k = v.n < n ? v.n : n;
  const double* row = M[i];
  ptv_detail::forEach(k, [&](int j) { v(j + 1) = row[j + 1]; });
}

void getColumn(int j, Ptv0ddouble& v, const MatSimple_double& M) {
  const int m = M.rows();
  if (v.n < m) v.pureRedim(m);
  const int k = v.n < m ? v.n : m;
  ptv_detail::forEach(k, [&](int i) { v(i + 1) = M(i + 1, j); });
}

void putRow(int i, const Ptv0ddouble& v, MatSimple_double& M) {
  const int n = M.columns();
  if (v.n > n) errorFP("putRow", "Too small matrix (has %d columns, should have %d)", n, v.n);
  const int k = v.n < n ? v.n : n;
  double* row = M[i];
  ptv_detail::forEach(k, [&](int j) { row[j + 1] = v(j + 1); });
}

void putColumn(int j, const Ptv0ddouble& v, MatSimple_double& M) {
  const int m = M.rows();
  if (v.n > m) errorFP("putColumn", "Too small matrix (has %d rows, should have %d)", m, v.n);
  const int k = v.n < m ? v.n : m;
  ptv_detail::forEach(k, [&](int i) { M(i + 1, j) = v(i + 1); });
}

template class MatSimple<double>;
template class MatSimple<int>;
template class MatSimple<char>;

