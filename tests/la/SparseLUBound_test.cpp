#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SparseTestUtil.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "la/MatSparse.h"
#include "la/SparseLUBound.h"

namespace {

using sptest::Dense;

// The Laplacian's stencil on a lattice of side k in dim dimensions (natural order); oneSided
// keeps only the lower neighbour along x, a pattern that is not symmetric.
Dense lattice(int dim, int k, bool oneSided) {
  const int n = dim == 2 ? k * k : k * k * k;
  Dense d(std::size_t(n), std::vector<double>(std::size_t(n), 0.0));
  const int strides[3] = {1, k, k * k};
  for (int r = 0; r < n; ++r) {
    d[std::size_t(r)][std::size_t(r)] = 2.0 * dim;
    for (int a = 0; a < dim; ++a) {
      const int at = r / strides[a] % k;
      if (at > 0)
        d[std::size_t(r)][std::size_t(r - strides[a])] = -1.0;
      if (at < k - 1 && !(oneSided && a == 0))
        d[std::size_t(r)][std::size_t(r + strides[a])] = -1.0;
    }
  }
  return d;
}

// The bound of the sparse LU's workspace against the words factLU really reserves, on Laplacian
// patterns in 2-D and 3-D of a few sizes, with the natural and two minimum-degree orderings:
// never below, and at most half again above (exact but for the first guess factLU may keep).
// On one-sided patterns, whose fill the symmetric count overstates: never below, at most twice.
TEST(SparseLUWords, BoundsWhatTheSparseLUReserves) {
  struct Case {
    int dim, k;
    bool oneSided;
  };
  const Case cases[] = {{2, 3, false}, {2, 12, false}, {2, 30, false}, {3, 4, false},
                        {3, 7, false}, {3, 10, false}, {2, 12, true},  {3, 7, true}};
  for (const Case& c : cases)
    for (int alg : {0, 1, 6}) {
      const std::string what = "dim " + std::to_string(c.dim) + ", side " + std::to_string(c.k) +
                               (c.oneSided ? ", one-sided" : "") + ", ordering " +
                               std::to_string(alg);
      MatSparse_double a = sptest::fromDense(lattice(c.dim, c.k, c.oneSided));
      a.setAMDalgorithm(alg);
      const double bound = sparseLUWords(a.pattern(), alg, HUGE_VAL);
      qvtest::CaptureStdout out;
      ReportCapture cap; // the ordering may compact its lists, with a warning
      ASSERT_TRUE(a.factLU()) << what;
      for (const auto& r : cap.reports())
        EXPECT_EQ(r.text, "1 compression sweep(s) on IW") << what;
      EXPECT_GE(bound, a.getLUsize()) << what;
      EXPECT_LE(bound, (c.oneSided ? 2.0 : 1.5) * a.getLUsize()) << what;
    }
}

// A limit stops the count early (short of the whole) with an answer past it; a limit above the
// bound changes nothing.
TEST(SparseLUWords, StopsPastItsLimit) {
  const MatSparse_double a = sptest::fromDense(lattice(3, 10, false));
  const double whole = sparseLUWords(a.pattern(), 1, HUGE_VAL);
  const double stopped = sparseLUWords(a.pattern(), 1, whole / 4);
  EXPECT_GT(stopped, whole / 4);
  EXPECT_LT(stopped, whole);
  EXPECT_EQ(sparseLUWords(a.pattern(), 1, whole), whole);
}

} // namespace
