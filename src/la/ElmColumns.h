// ElmColumns: the global columns of one element matrix sorted once, so that the positions of an
// element row's entries in an ascending compressed row come from one merge walk over the row
// instead of a search per entry. Its storage is kept from element to element.
#pragma once

#include <vector>

#include "la/SparseKernels.h"

namespace qv::csr {

class ElmColumns {
public:
  // Takes the element's n global columns cols[0..n-1] (sorted here, equal columns in their
  // local order).
  void take(const int* cols, int n) {
    if (int(sorted_.size()) < n) {
      sorted_.resize(size_t(n));
      local_.resize(size_t(n));
      scratch_.resize(size_t(n));
    }
    n_ = n;
    int* s = sorted_.data();
    int* l = local_.data();
    for (int j = 0; j < n; ++j) {
      const int c = cols[j];
      int k = j;
      for (; k > 0 && s[k - 1] > c; --k) {
        s[k] = s[k - 1];
        l[k] = l[k - 1];
      }
      s[k] = c;
      l[k] = j;
    }
  }

  // pos[j]: the one-based position of the element's column j among the row's columns
  // jcol[lo-1 .. hi-2], 0 when the row lacks it: in a strictly ascending row the positions a
  // search finds. An element column the walk misses (a row out of order) is still searched.
  void positions(const int* jcol, int lo, int hi, int* pos) const {
    if (n_ <= 4) {
      counted<4>(jcol, lo, hi, pos);
      return;
    }
    if (n_ <= 8) {
      counted<8>(jcol, lo, hi, pos);
      return;
    }
    const int* s = sorted_.data();
    const int* l = local_.data();
    int k = lo;
    for (int t = 0; t < n_; ++t) {
      const int c = s[t];
      while (k < hi && jcol[k - 1] < c)
        ++k;
      pos[l[t]] = k < hi && jcol[k - 1] == c ? k : find(jcol, lo, hi, c);
    }
  }

  // Room for the positions of one row (as many entries as the columns taken).
  int* scratch() { return scratch_.data(); }

private:
  // Few columns: the position of each is lo plus the count of the row's columns below it,
  // counted for all of them in one pass without a branch per column.
  template <int W> void counted(const int* jcol, int lo, int hi, int* pos) const {
    int c[W], below[W];
    for (int t = 0; t < W; ++t) {
      c[t] = t < n_ ? sorted_[size_t(t)] : 0;
      below[t] = 0;
    }
    for (int k = lo; k < hi; ++k) {
      const int v = jcol[k - 1];
      for (int t = 0; t < W; ++t)
        below[t] += v < c[t];
    }
    for (int t = 0; t < n_; ++t) {
      const int k = lo + below[t];
      pos[local_[size_t(t)]] = k < hi && jcol[k - 1] == c[t] ? k : find(jcol, lo, hi, c[t]);
    }
  }

  int n_ = 0;
  std::vector<int> sorted_, local_, scratch_;
};

} // namespace qv::csr
