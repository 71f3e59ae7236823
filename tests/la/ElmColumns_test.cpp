// Positions of an element's columns in a compressed row by one pass over the row: those the
// search finds, for few and many columns, repeated and absent columns and rows amid others;
// rows out of order still give only true positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "la/ElmColumns.h"
#include "la/SparseKernels.h"

namespace {

// A row of the given columns placed amid other entries: the array starts with `before` columns
// and ends with `after` columns that must not be taken for the row's. lo and hi are the one-based
// positions [lo, hi) of the row.
struct PlacedRow {
  std::vector<int> jcol;
  int lo = 1, hi = 1;
  PlacedRow(const std::vector<int>& row, int before, int after) {
    for (int k = 0; k < before; ++k)
      jcol.push_back(1 + k % 7); // small columns, as a previous row would hold
    lo = int(jcol.size()) + 1;
    jcol.insert(jcol.end(), row.begin(), row.end());
    hi = int(jcol.size()) + 1;
    for (int k = 0; k < after; ++k)
      jcol.push_back(90 - k % 5); // large columns, as the next row would hold
  }
};

// n element columns from 1..range: some in the row, some not, some repeated.
std::vector<int> elementColumns(std::mt19937& rng, int n, int range) {
  std::uniform_int_distribution<int> col(1, range);
  std::vector<int> cols(size_t(n), 0);
  for (int& c : cols)
    c = col(rng);
  if (n > 2)
    cols[size_t(n - 1)] = cols[0];
  return cols;
}

} // namespace

TEST(ElmColumns, PositionsAreThoseTheSearchFinds) {
  std::mt19937 rng(5);
  qv::csr::ElmColumns ec;
  // Counts of columns up to 24 (the counted forms up to 8, the walk beyond), rows from empty
  // to 40 entries, rows at the start of the array and amid others.
  for (int n = 1; n <= 24; ++n)
    for (int len : {0, 1, 3, 9, 17, 40})
      for (int before : {0, 5}) {
        std::vector<int> all(60);
        for (int c = 1; c <= 60; ++c)
          all[size_t(c - 1)] = c;
        std::shuffle(all.begin(), all.end(), rng);
        std::vector<int> row(all.begin(), all.begin() + len);
        std::sort(row.begin(), row.end());
        const PlacedRow p(row, before, 4);
        const std::vector<int> cols = elementColumns(rng, n, 64);
        ec.take(cols.data(), n);
        std::vector<int> pos(size_t(n), -1);
        ec.positions(p.jcol.data(), p.lo, p.hi, pos.data());
        for (int j = 0; j < n; ++j)
          EXPECT_EQ(pos[size_t(j)], qv::csr::find(p.jcol.data(), p.lo, p.hi, cols[size_t(j)]))
              << "n=" << n << " len=" << len << " column " << cols[size_t(j)];
      }
}

TEST(ElmColumns, RowsOutOfOrderGiveOnlyTruePositions) {
  std::mt19937 rng(11);
  qv::csr::ElmColumns ec;
  for (int n : {2, 4, 7, 12})
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<int> row(30);
      for (int c = 1; c <= 30; ++c)
        row[size_t(c - 1)] = 2 * c;
      std::shuffle(row.begin(), row.end(), rng);
      const PlacedRow p(row, 3, 3);
      const std::vector<int> cols = elementColumns(rng, n, 62);
      ec.take(cols.data(), n);
      std::vector<int> pos(size_t(n), -1);
      ec.positions(p.jcol.data(), p.lo, p.hi, pos.data());
      for (int j = 0; j < n; ++j) {
        const int k = pos[size_t(j)], c = cols[size_t(j)];
        if (k != 0) {
          EXPECT_GE(k, p.lo);
          EXPECT_LT(k, p.hi);
          EXPECT_EQ(p.jcol[size_t(k - 1)], c);
        }
        // Whatever the search finds is found.
        if (qv::csr::find(p.jcol.data(), p.lo, p.hi, c) != 0) {
          EXPECT_NE(k, 0) << "column " << c;
        }
      }
    }
}
