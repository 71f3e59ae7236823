// Compressed-row kernels shared by the sparse matrix, its pattern and the benchmarks.
// Plain inline loops over contiguous arrays: no lookups, no allocation, no virtual calls.
#pragma once

namespace qv::csr {

// The arrays are passed by the address of their first entry; the numbers they hold are one-based:
// irow[0..n] are the row starts (irow[0] == 1), jcol[k-1] the column of position k, a[k-1] its
// value, x[j-1] entry j of the input and y[i-1] entry i of the output.

// Software prefetch distance (entries) for the value and column streams of the product; measured
// to help the 3-D matrices whose gathers compete with the two streams.
constexpr int prefetch_ahead = 64;

// y = A x (or y += A x when add).
inline void prod(int nrows, const int* __restrict irow, const int* __restrict jcol,
                 const double* __restrict a, const double* __restrict x, double* __restrict y,
                 bool add) {
  int k = irow[0] - 1;
  for (int i = 0; i < nrows; ++i) {
    const int kend = irow[i + 1] - 1;
    __builtin_prefetch(a + k + prefetch_ahead);
    __builtin_prefetch(jcol + k + prefetch_ahead);
    double s = add ? y[i] : 0.0;
    for (; k < kend; ++k)
      s += a[k] * x[jcol[k] - 1];
    y[i] = s;
  }
}

// r = b - A x, in one pass: entry i is b[i] minus the sum that prod() forms for row i. r may be
// b, not x.
inline void residual(int nrows, const int* __restrict irow, const int* __restrict jcol,
                     const double* __restrict a, const double* __restrict x, const double* b,
                     double* r) {
  int k = irow[0] - 1;
  for (int i = 0; i < nrows; ++i) {
    const int kend = irow[i + 1] - 1;
    __builtin_prefetch(a + k + prefetch_ahead);
    __builtin_prefetch(jcol + k + prefetch_ahead);
    double s = 0.0;
    for (; k < kend; ++k)
      s += a[k] * x[jcol[k] - 1];
    r[i] = b[i] - s;
  }
}

// y = A^T x (or y += A^T x when add); y has ncols entries.
inline void prodTransposed(int nrows, int ncols, const int* __restrict irow,
                           const int* __restrict jcol, const double* __restrict a,
                           const double* __restrict x, double* __restrict y, bool add) {
  if (!add)
    for (int j = 0; j < ncols; ++j)
      y[j] = 0.0;
  int k = irow[0] - 1;
  for (int i = 0; i < nrows; ++i) {
    const int kend = irow[i + 1] - 1;
    const double xi = x[i];
    for (; k < kend; ++k)
      y[jcol[k] - 1] += a[k] * xi;
  }
}

// Position (one-based) of column j in the ascending columns jcol[lo-1 .. hi-2], 0 when absent.
inline int find(const int* jcol, int lo, int hi, int j) {
  while (hi - lo > 0) {
    const int mid = (lo + hi) / 2;
    const int c = jcol[mid - 1];
    if (c == j)
      return mid;
    if (c < j)
      lo = mid + 1;
    else
      hi = mid;
  }
  return 0;
}

} // namespace qv::csr
