#include <gtest/gtest.h>

#include <memory>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>

#include "RandomBuilders.h"
#include "SparseTestUtil.h"
#include "TestSupport.h"
#include "bt/AddressChecked.h"
#include "bt/Format.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/MatSparse.h"
#include "la/Matrix_prm.h"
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

// The words factLU reserves, as the trying of sizes found them (a first guess doubled while the
// structure did not fit, then the size the factors asked for; figures of that trying, kept
// here): a symmetric structure now has them counted and made in one block, tried by none
// before, and its factors solve the system; a structure that is not symmetric still tries, and
// ends at the same words.
TEST(SparseLUWords, TheSparseLUMakesTheWorkspaceTheTryingOfSizesFound) {
  struct Case {
    int dim, k;
    bool oneSided;
    int alg, words;
  };
  const Case cases[] = {
      {2, 3, false, 0, 114},     {2, 3, false, 1, 114},    {2, 3, false, 6, 114},
      {2, 12, false, 0, 5362},   {2, 12, false, 1, 3250},  {2, 12, false, 6, 3277},
      {2, 30, false, 0, 81988},  {2, 30, false, 1, 31594}, {2, 30, false, 6, 32275},
      {3, 4, false, 0, 2714},    {3, 4, false, 1, 1676},   {3, 4, false, 6, 1673},
      {3, 7, false, 0, 45491},   {3, 7, false, 1, 17579},  {3, 7, false, 6, 19025},
      {3, 10, false, 0, 276728}, {3, 10, false, 1, 97571}, {3, 10, false, 6, 102965},
      {2, 12, true, 0, 3168},    {2, 12, true, 1, 2175},   {2, 12, true, 6, 2124},
      {3, 7, true, 0, 26582},    {3, 7, true, 1, 11609},   {3, 7, true, 6, 12133}};
  for (const Case& c : cases) {
    const std::string what = "dim " + std::to_string(c.dim) + ", side " + std::to_string(c.k) +
                             (c.oneSided ? ", one-sided" : "") + ", ordering " +
                             std::to_string(c.alg);
    const Dense d = lattice(c.dim, c.k, c.oneSided);
    MatSparse_double a = sptest::fromDense(d);
    a.setAMDalgorithm(c.alg);
    qvtest::CaptureStdout out;
    ReportCapture cap; // the ordering may compact its lists, with a warning
    ASSERT_TRUE(a.factLU()) << what;
    for (const auto& r : cap.reports())
      EXPECT_EQ(r.text, "1 compression sweep(s) on IW") << what;
    EXPECT_EQ(a.getLUsize(), c.words) << what;
    if (!c.oneSided) {
      EXPECT_EQ(out.text(), aform("MatSparse(Type)::factLU: reserved %d words\n", c.words).c_str())
          << what;
    }
    const int n = int(d.size());
    const Vec_double b = qvtest::randomVec(n, c.k);
    Vec_double x(n), rhs = b;
    a.forwBackLU(rhs, x);
    EXPECT_LT(sptest::backwardError(d, x, b), 10.0 * n * DBL_EPSILON) << what;
  }
}

// The address space factLU maps at its peak, measured in a child process (whose peak starts at
// what it mapped when forked), stays within what the set-up's memory check prices for the
// factors: for a symmetric structure, whose workspace is made once at the size counted, and for
// one that is not, whose first workspace holds the structure but not the factors and is given
// back before the one the factors need is made (on this lattice the last workspace too small
// is nearly half that one: both at once took more than the price). Measured in a fresh process
// of the test program, which no earlier test left freed blocks that the workspaces could take
// without mapping them.
TEST(SparseLUWords, TheWorkspaceStaysWithinItsPrice) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "the checking allocator keeps freed blocks in quarantine";
#else
  qvtest::ChildOutcome fresh;
  if (!qvtest::inFreshProcess(fresh)) {
    EXPECT_TRUE(fresh.exited) << fresh.out;
    EXPECT_EQ(fresh.status, 0) << fresh.out;
    return;
  }
  // Blocks of the workspace's size mapped afresh, not taken from what earlier tests freed, and
  // what they freed given back before the child starts its peak.
  mallopt(M_MMAP_THRESHOLD, 64 << 10);
  for (const bool oneSided : {false, true}) {
    const std::unique_ptr<MatSparse_double> owned(sptest::poisson2d(120, oneSided));
    MatSparse_double& a = *owned;
    Matrix_prm_double p;
    p.sparse_adrs.rebind(a.pattern());
    p.amd_algorithm = 1;
    a.setAMDalgorithm(1);
    const double price = a.factorBytesFor(p, LU_FACT, HUGE_VAL);
    malloc_trim(0);
    const qvtest::ChildOutcome child = qvtest::inChild([&a] {
      const double startPeak = double(qvtest::peakMappedBytes());
      qvtest::CaptureStdout out;
      ReportCapture cap; // the ordering may compact its lists, with a warning
      const double before = double(qvtest::mappedBytes());
      const bool done = a.factLU();
      const double peak = double(qvtest::peakMappedBytes()) - before;
      return std::string(aform("%d %.0f %.0f\n", int(done), peak, startPeak - before).c_str()) +
             out.text();
    });
    const std::string what = oneSided ? "one-sided" : "symmetric";
    ASSERT_EQ(child.status, 0) << what;
    int done = 0;
    double peak = 0, startAbove = 0;
    ASSERT_EQ(std::sscanf(child.out.c_str(), "%d %lf %lf", &done, &peak, &startAbove), 3)
        << child.out;
    ASSERT_LE(startAbove, 0) << "the peak did not start at what the child mapped";
    EXPECT_EQ(done, 1) << child.out;
    const auto lines = [&child](const char* text) {
      int k = 0;
      for (std::size_t at = child.out.find(text); at != std::string::npos;
           at = child.out.find(text, at + 1))
        ++k;
      return k;
    };
    if (oneSided) { // the growth path: blocks too small, the size the factors need, the last block
      EXPECT_GE(lines("factLU: reserved"), 2) << child.out;
      EXPECT_EQ(lines("factLU: needs"), 1) << child.out;
    } else {
      EXPECT_EQ(lines("factLU: reserved"), 1) << child.out;
      EXPECT_EQ(lines("factLU: needs"), 0) << child.out;
    }
    // (each block may take a page more than its words)
    EXPECT_LE(peak, price + 2 * 4096) << what << ", price " << price << "\n" << child.out;
    EXPECT_GT(peak, 0.5 * price) << what << ", price " << price << "\n" << child.out;
  }
#endif
}

} // namespace
