#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <malloc.h>
#include <string>
#include <vector>

#include "RandomBuilders.h"
#include "SparseTestUtil.h"
#include "TestSupport.h"
#include "bt/AddressChecked.h"
#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/MatSparse.h"
#include "la/Vec.h"

namespace {

using sptest::Dense;

FactStrategy strategy(FactType t, double omega = 0.0, int fill = 0) {
  FactStrategy fs;
  fs.fact_tp = t;
  fs.relax_RILU = omega;
  fs.fillin_level = fill;
  return fs;
}

TEST(MatSparseLU, SolvesRandomSystemsWithEveryOrdering) {
  for (int n : {1, 7, 64, 65, 300}) {
    const Dense d = qvtest::randomSparse(n, 40 + n);
    for (int alg : {0, 1, 2, 3, 4, 5, 6}) {
      MatSparse_double a = sptest::fromDense(d);
      a.setAMDalgorithm(alg);
      qvtest::CaptureStdout out;
      {
        ReportCapture cap; // the ordering may compact its lists, with a warning
        ASSERT_TRUE(a.factorize(strategy(LU_FACT))) << "n=" << n << " alg=" << alg;
        for (const auto& r : cap.reports())
          EXPECT_EQ(r.text, "1 compression sweep(s) on IW");
      }
      const Vec_double b = qvtest::randomVec(n, n + alg);
      Vec_double x(n), bcopy = b;
      a.forwBack(bcopy, x);
      EXPECT_EQ(sptest::toStd(bcopy), sptest::toStd(b)); // b unchanged
      EXPECT_LT(sptest::backwardError(d, x, b), 10.0 * n * DBL_EPSILON)
          << "n=" << n << " alg=" << alg;
      EXPECT_EQ(a.getWork(FACTORIZE_WORK), (n - 1) * ((a.getNoNonzeroes() - n) / 2 + 1));
    }
  }
}

namespace {
// The factors of a, refilled as twice d, solve a random right-hand side to rounding.
void expectSolvesTwice(MatSparse_double& a, const Dense& d) {
  const int n = static_cast<int>(d.size());
  Vec_double b = qvtest::randomVec(n, 1), x(n);
  a.forwBackLU(b, x);
  Dense d2 = d;
  for (auto& r : d2)
    for (auto& v : r)
      v *= 2.0;
  EXPECT_LT(sptest::backwardError(d2, x, b), 100 * DBL_EPSILON);
}
} // namespace

TEST(MatSparseLU, ReservesItsWorkspaceOnceAndRefactorizesOnTheSamePattern) {
  const Dense d = sptest::laplace2d(3); // n = 9, nnz = 33
  MatSparse_double a = sptest::fromDense(d);
  qvtest::CaptureStdout out;
  ASSERT_TRUE(a.factLU());
  EXPECT_EQ(out.text(), "MatSparse(Type)::factLU: reserved 114 words\n");
  const int size = a.getLUsize();
  // New values on the same pattern: reset, refill, factorize without a new workspace.
  a.reset();
  a.mult(2.0);
  ASSERT_TRUE(a.factLU());
  EXPECT_EQ(a.getLUsize(), size);
  EXPECT_EQ(out.text(), "MatSparse(Type)::factLU: reserved 114 words\n");
  expectSolvesTwice(a, d);
  // A second factorization without reset only reports.
  ReportCapture cap;
  EXPECT_TRUE(a.factLU());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "This matrix is already factorized");
}

TEST(MatSparseLU, AWorkspaceMadeAheadHoldsTheStructureAndLeavesTheNumbersToTheNextFactorization) {
  // A set-up making the solves' work before the matrix is assembled again: the workspace is made
  // at the size the factors need and the matrix is not factorized; the factorization after the
  // assembly makes no new workspace, and its factors solve the system. A symmetric structure's
  // workspace is counted (its symbolic factorization waits for the numbers); another structure's
  // is found by its symbolic factorization, which the numbers then use.
  Dense oneSided = sptest::laplace2d(4);
  for (std::size_t r = 0; r + 1 < oneSided.size(); ++r)
    oneSided[r][r + 1] = 0.0;
  struct Case {
    const char* what;
    Dense d;
    int words;
  };
  const Case cases[] = {{"symmetric", sptest::laplace2d(3), 114}, // n = 9, nnz = 33
                        {"one-sided", oneSided, 0}};
  for (const Case& c : cases) {
    MatSparse_double a = sptest::fromDense(c.d);
    qvtest::CaptureStdout out;
    FactStrategy aheadOnly;
    aheadOnly.structure_only = true;
    EXPECT_TRUE(a.factorize(aheadOnly)) << c.what;
    EXPECT_FALSE(a.factorized()) << c.what;
    {
      // No solve with what is not yet factors.
      ReportCapture cap;
      Vec_double b(a.getNoRows()), x(a.getNoRows());
      b.fill(1.0);
      x.fill(3.0);
      EXPECT_FALSE(a.forwBackLU(b, x)) << c.what;
      ASSERT_EQ(cap.reports().size(), 1u) << c.what;
      EXPECT_EQ(cap.last().text, "This matrix is not LU factorized, call factLU") << c.what;
      EXPECT_EQ(x(1), 3.0) << c.what;
    }
    const std::string ahead = out.text();
    const int size = a.getLUsize();
    if (c.words > 0) {
      EXPECT_EQ(ahead, "MatSparse(Type)::factLU: reserved 114 words\n");
      EXPECT_EQ(size, c.words);
    }
    a.reset();
    a.mult(2.0);
    ASSERT_TRUE(a.factLU()) << c.what;
    EXPECT_EQ(a.getLUsize(), size) << c.what;
    EXPECT_EQ(out.text(), ahead) << c.what;
    expectSolvesTwice(a, c.d);
  }
}

// The numbers of the factors are made in the workspace a set-up made ahead, and nothing beside it:
// under an address-space limit 1 MB above what the process maps, the factorization of a line of
// 200,000 unknowns (an n-long vector of them is 1.6 MB) factorizes, and its factors solve.
TEST(MatSparseLU, TheFactorizationAfterAWorkspaceMadeAheadMakesNothingBesideIt) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  // Every large block its own mapping, given back when freed (not a hole of the heap that a later
  // block may fill unseen): the limit then sees each block the factorization makes.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  const int n = 200000;
  VecSimple<VecSimple_int> cols(n);
  for (int i = 1; i <= n; ++i) {
    const int first = std::max(i - 1, 1), last = std::min(i + 1, n);
    cols(i).redim(last - first + 1);
    for (int j = first; j <= last; ++j)
      cols(i)(j - first + 1) = j;
  }
  MatSparse_double a(*new SparseDS(cols), false);
  for (int i = 1; i <= n; ++i) {
    a(i, i) = 2.0;
    if (i > 1)
      a(i, i - 1) = -1.0;
    if (i < n)
      a(i, i + 1) = -1.0;
  }
  Vec_double b(n), x(n);
  b.fill(0.0);
  b(1) = b(n) = 1.0; // the solution is all ones
  qvtest::CaptureStdout out;
  FactStrategy aheadOnly;
  aheadOnly.structure_only = true;
  ASSERT_TRUE(a.factorize(aheadOnly));
  const qvtest::ChildOutcome child = qvtest::inChild([&] {
    qvtest::limitAddressSpace(qvtest::mappedBytes() + (1 << 20));
    std::string text = a.factLU() ? "factorized\n" : "not factorized\n";
    x.fill(0.0);
    if (a.forwBackLU(b, x)) {
      double err = 0;
      for (int i = 1; i <= n; ++i)
        err = std::max(err, std::abs(x(i) - 1.0));
      text += err < 1e-6 ? "solved\n" : "wrong solution\n";
    }
    return text;
  });
  ASSERT_TRUE(child.exited) << "the child ended by signal " << child.status << "\n" << child.out;
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out, "factorized\nsolved\n");
#endif
}

TEST(MatSparseLU, FailedSymbolicFactorizationReleasesTheWorkspace) {
  // [0 1; 1 0]: no diagonal in the structure, a structurally zero pivot.
  VecSimple<VecSimple_int> cols(2);
  cols(1).redim(1);
  cols(1)(1) = 2;
  cols(2).redim(1);
  cols(2)(1) = 1;
  MatSparse_double a(*new SparseDS(cols), false);
  a.fill(1.0);
  a.setAMDalgorithm(0);
  qvtest::CaptureStdout out;
  ReportCapture cap;
  EXPECT_FALSE(a.factLU());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "MatSparse(Type):: LU");
  EXPECT_EQ(cap.last().text, "NULL PIVOT  --  ROW = 1");
  EXPECT_EQ(a.getLUsize(), 0);
  EXPECT_FALSE(a.factorized());
  Vec_double b(2), x(2);
  b.fill(1.0);
  x.fill(3.0);
  EXPECT_FALSE(a.forwBackLU(b, x));
  EXPECT_EQ(cap.last().location, "MatSparse(Type)::forwBackLU");
  EXPECT_EQ(cap.last().text, "This matrix is not LU factorized, call factLU");
  EXPECT_EQ(x(1), 3.0);
}

TEST(MatSparseLU, ZeroPivotIsReportedAndLeavesTheMatrixUnfactorized) {
  MatSparse_double a = sptest::fromDense({{1, 1}, {1, 1}});
  a.setAMDalgorithm(0);
  qvtest::CaptureStdout out;
  ReportCapture cap;
  EXPECT_FALSE(a.factLU());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "ZERO PIVOT  --  ROW = 2");
  EXPECT_FALSE(a.factorized());
}

TEST(MatSparseLU, ErrorFlagsNameTheirRow) {
  const int n = 4;
  MatSparse_double a = sptest::fromDense(qvtest::randomSparse(n, 1));
  struct Case {
    int flag;
    const char* text;
  } cases[] = {
      {n + 3, "NULL ROW IN A  --  ROW = 3"},
      {2 * n + n, "DUPLICATE ENTRY IN A -- ROW = 4"},
      {4 * n + 1, "INSUFFICIENT STORAGE FOR L IN NNF"},
      {5 * n + n, "NULL PIVOT  --  ROW = 4"},
      {7 * n + 1, "INSUFFICIENT STORAGE FOR U IN NNF"},
      {8 * n + n, "ZERO PIVOT  --  ROW = 4"},
      {10 * n + 1, "INSUFFICIENT STORAGE IN NDRV"},
      {11 * n + 1, "ILLEGAL PATH SPECIFICATION"},
      {9 * n + 2, "error nr. 38"},
  };
  for (const auto& c : cases) {
    ReportCapture cap;
    EXPECT_FALSE(a.errorLU(0, c.flag));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "MatSparse(Type):: LU");
    EXPECT_EQ(cap.last().text, c.text);
  }
  qvtest::CaptureStdout out;
  EXPECT_TRUE(a.errorLU(-5, 3 * n + n));
  EXPECT_TRUE(a.errorLU(0, 6 * n + 2));
  EXPECT_EQ(out.text(), "MatSparse(Type)::LU: unsufficient memory, missing 5 words\n"
                        "MatSparse(Type)::LU: INSUFFICIENT STORAGE IN NSF -- ROW = 4\n"
                        "MatSparse(Type)::LU: INSUFFICIENT STORAGE IN NSF -- ROW = 2\n");
}

TEST(MatSparseLU, UnsupportedStrategiesAreRefused) {
  MatSparse_double a = sptest::fromDense({{2, 1}, {1, 2}});
  for (FactType t : {CHOL_FACT, MILU_FACT, SVD_FACT}) {
    ReportCapture cap;
    EXPECT_FALSE(a.factorize(strategy(t)));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "Factorization strategy " + std::string(getEnumValue(t).c_str()) +
                                   " is not implemented for this matrix format");
  }
}

TEST(MatSparseRILU, ExactOnTridiagonalMatricesForAnyOmega) {
  for (int n : {1, 7, 64, 65, 300}) {
    Dense d(n, std::vector<double>(n, 0.0));
    const Dense r = qvtest::randomSparse(n, 5 * n);
    for (int i = 0; i < n; ++i) {
      d[i][i] = 4.0 + r[i][i] * 0.1;
      if (i > 0)
        d[i][i - 1] = -1.0 + 0.3 * i / n;
      if (i + 1 < n)
        d[i][i + 1] = -1.2;
    }
    for (double omega : {0.0, 0.5, 1.0}) {
      MatSparse_double a = sptest::fromDense(d);
      ASSERT_TRUE(a.factorize(strategy(RILU_FACT, omega)));
      const Vec_double b = qvtest::randomVec(n, n);
      Vec_double bb = b, x(n);
      a.forwBack(bb, x);
      EXPECT_LT(sptest::backwardError(d, x, b), 10.0 * n * DBL_EPSILON);
      EXPECT_EQ(sptest::toStd(bb), sptest::toStd(x)); // the solution is left in b too
      EXPECT_EQ(a.getWork(FORWBACK_WORK), a.getNoNonzeroes());
      EXPECT_EQ(a.getWork(FACTORIZE_WORK), (n - 1) * ((a.getNoNonzeroes() - n) / 2 + 1));
    }
  }
}

TEST(MatSparseRILU, ModifiedFactorizationKeepsRowSums) {
  // With omega = 1 every dropped fill-in goes to the diagonal: (LU) e = A e for e = (1,...,1).
  const Dense d = sptest::laplace2d(9);
  const int n = 81;
  MatSparse_double a = sptest::fromDense(d);
  Vec_double e(n), ae(n), x(n);
  e.fill(1.0);
  a.prod(e, ae);
  ASSERT_TRUE(a.factRILU(1.0, 0));
  a.forwBackRILU(ae, x);
  for (int i = 1; i <= n; ++i)
    ASSERT_NEAR(x(i), 1.0, 1e-12);
  // omega = 0 drops the fill-in: not exact on this pattern.
  MatSparse_double a0 = sptest::fromDense(d);
  Vec_double ae0(n);
  a0.prod(e, ae0);
  ASSERT_TRUE(a0.factRILU(0.0, 0));
  a0.forwBackRILU(ae0, x);
  EXPECT_GT(x.normDiff(e, Linf), 1e-3);
}

TEST(MatSparseRILU, ReportsItsStateProblems) {
  {
    MatSparse_double a = sptest::fromDense({{2, 1}, {1, 2}});
    ReportCapture cap;
    ASSERT_TRUE(a.factRILU(0.0, 2));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
    EXPECT_EQ(cap.last().text, "Fill-in level = 2 is not supported, reverting to level = 0");
  }
  {
    MatSparse_double a = sptest::fromDense({{2, 1}, {1, 2}});
    Vec_double b(2), x(2);
    b.fill(3.0);
    ReportCapture cap;
    a.forwBackRILU(b, x);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "This matrix is not RILU factorized, call factRILU");
    EXPECT_DOUBLE_EQ(x(1), 1.5); // the solve goes on with the unfactorized values
  }
  {
    VecSimple<VecSimple_int> cols(2);
    cols(1).redim(1);
    cols(1)(1) = 1;
    cols(2).redim(1);
    cols(2)(1) = 1;
    MatSparse_double a(*new SparseDS(cols), false);
    a.fill(2.0);
    ReportCapture cap;
    EXPECT_FALSE(a.factRILU(0.0, 0));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "row 2 holds no diagonal entry");
    EXPECT_FALSE(a.factorized());
    EXPECT_EQ(a(1), 2.0);
  }
  {
    MatSparse_double a(2, 3, 2, false);
    ReportCapture cap;
    EXPECT_FALSE(a.factRILU(0.0, 0));
    EXPECT_EQ(cap.last().text, "Can not factorize a rectangular matrix (2 x 3)");
  }
}

} // namespace
