/*
 * Checks the compressed-row kernels of qv::csr on one small matrix with an empty row, against
 * results worked out by hand. The last argument of both products chooses between overwriting the
 * result and adding to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "la/SparseKernels.h"

namespace {

// 3 x 4 matrix
//   [1 0 2 0]
//   [0 0 0 0]
//   [3 4 0 5]
const std::vector<int> irow = {1, 3, 3, 6};
const std::vector<int> jcol = {1, 3, 1, 2, 4};
const std::vector<double> a = {1, 2, 3, 4, 5};

TEST(CsrKernels, ProductAndTransposedProduct) {
  const std::vector<double> x = {1, 10, 100, 1000};
  // The 7s must vanish, also in row 2, which has no entries.
  std::vector<double> y(3, 7.0);
  qv::csr::prod(3, irow.data(), jcol.data(), a.data(), x.data(), y.data(), false);
  EXPECT_EQ(y, (std::vector<double>{201, 0, 5043}));
  qv::csr::prod(3, irow.data(), jcol.data(), a.data(), x.data(), y.data(), true);
  // Adding the same product again doubles it.
  EXPECT_EQ(y, (std::vector<double>{402, 0, 10086}));

  const std::vector<double> xt = {1, 10, 100};
  std::vector<double> yt(4, 9.0);
  qv::csr::prodTransposed(3, 4, irow.data(), jcol.data(), a.data(), xt.data(), yt.data(), false);
  EXPECT_EQ(yt, (std::vector<double>{301, 400, 2, 500}));
  qv::csr::prodTransposed(3, 4, irow.data(), jcol.data(), a.data(), xt.data(), yt.data(), true);
  EXPECT_EQ(yt, (std::vector<double>{602, 800, 4, 1000}));
}

TEST(CsrKernels, FindByBinarySearch) {
  struct Case {
    // pos is the 1-based place in jcol, or 0 for an absent entry.
    int row, col, pos;
  } cases[] = {{1, 1, 1}, {1, 3, 2}, {1, 2, 0}, {2, 1, 0},
               {3, 1, 3}, {3, 2, 4}, {3, 4, 5}, {3, 3, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(qv::csr::find(jcol.data(), irow[c.row - 1], irow[c.row], c.col), c.pos)
        << c.row << "," << c.col;
}

} // namespace
