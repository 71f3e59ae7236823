// Dense matrices: value operations, rows and columns, transposition and the matrix format.
#include "templates/MatSimple.templates.h"

// Reads the size line that opens a matrix record, copies rows and columns between real matrices
// and point vectors, and compiles the matrix templates. The size line is consumed strictly left to
// right, since each step starts where the previous one left the stream. The four copy functions
// use one-based indices on both sides and stop at the shorter of vector and row or column.
bool readMatrixSizeLine(Is& is, int& m, int& n, char& marker) {
  is >> m;
  is->ignore('x');
  is >> n;
  is->ignore(']');
  const bool gotMarker = is->get(marker);
  is->getline('$');
  return gotMarker;
}

// ---------------------------------------------------------------- point-vector rows and columns

void getRow(int i, Ptv0ddouble& v, const MatSimple_double& M) {
  const int n = M.columns();
  if (v.n < n)
    v.pureRedim(n);
  // The count is taken again from v.n, so a vector that stayed short limits the copy; in a longer
  // one the trailing components keep their values.
  const int k = v.n < n ? v.n : n;
  const double* row = M[i];
  ptv_detail::forEach(k, [&](int j) { v(j + 1) = row[j + 1]; });
}

void getColumn(int j, Ptv0ddouble& v, const MatSimple_double& M) {
  const int m = M.rows();
  if (v.n < m)
    v.pureRedim(m);
  const int k = v.n < m ? v.n : m;
  ptv_detail::forEach(k, [&](int i) { v(i + 1) = M(i + 1, j); });
}

void putRow(int i, const Ptv0ddouble& v, MatSimple_double& M) {
  const int n = M.columns();
  if (v.n > n)
    errorFP("putRow", "Too small matrix (has %d columns, should have %d)", n, v.n);
  const int k = v.n < n ? v.n : n;
  double* row = M[i];
  // A vector of 2 for a row of 3 leaves the third entry unchanged.
  ptv_detail::forEach(k, [&](int j) { row[j + 1] = v(j + 1); });
}

void putColumn(int j, const Ptv0ddouble& v, MatSimple_double& M) {
  const int m = M.rows();
  if (v.n > m)
    errorFP("putColumn", "Too small matrix (has %d rows, should have %d)", m, v.n);
  const int k = v.n < m ? v.n : m;
  ptv_detail::forEach(k, [&](int i) { M(i + 1, j) = v(i + 1); });
}

template class MatSimple<double>;
template class MatSimple<int>;
template class MatSimple<char>;
template Os& operator<<(Os&, const MatSimple<double>&);
template Os& operator<<(Os&, const MatSimple<int>&);
template Os& operator<<(Os&, const MatSimple<char>&);
template Is& operator>>(Is&, MatSimple<double>&);
template Is& operator>>(Is&, MatSimple<int>&);
template Is& operator>>(Is&, MatSimple<char>&);
