// Dense factorizations, solves, inverses and determinants: residual bounds on seeded random
// systems, and the reported cases (zero and tiny pivots, ties, refactorization, wrong state).
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>

#include "DenseRef.h"
#include "LaTestUtil.h"
#include "RandomBuilders.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/Mat.h"
#include "la/MatBand.h"
#include "la/MatTri.h"

using namespace denseref;

namespace {

// Copies the reference matrix into the class under test. Factorizations overwrite the copy, while
// d stays intact for the residual checks.
Mat_double toMat(const Dense& d) {
  Mat_double a(d.n, d.m);
  for (int i = 1; i <= d.n; ++i)
    for (int j = 1; j <= d.m; ++j)
      a(i, j) = d(i, j);
  return a;
}

// The numeric value shows up in the trace text of a failing case, from 0 for LU_PLAIN to 2 for
// CHOLESKY.
enum Kind { LU_PLAIN, LU_PIVOTED, CHOLESKY };

// A matrix the factorization can take: diagonally dominant for LU without pivoting, general for
// pivoted LU, B^T B + I for Cholesky.
Dense systemFor(Kind k, int n, qvtest::RandomEngine& g) {
  if (k == LU_PLAIN)
    return qvtest::randomShifted<Dense>(n, n, g);
  if (k == CHOLESKY)
    return qvtest::randomSPD<Dense>(n, 1.0, g);
  return qvtest::randomMatrix<Dense>(n, n, g);
}

TEST(MatFact, SolvesAndInversesMeetTheBackwardErrorBound) {
  // One seeded engine feeds all cases in turn, so runs repeat exactly, but adding or reordering a
  // kind or size changes the data of the cases after it.
  qvtest::RandomEngine g(7);
  const double eps = DBL_EPSILON;
  for (Kind k : {LU_PLAIN, LU_PIVOTED, CHOLESKY})
    for (int n : {1, 7, 64, 65, 300}) {
      SCOPED_TRACE("kind " + std::to_string(k) + " n=" + std::to_string(n));
      const Dense d = systemFor(k, n, g);
      Mat_double a = toMat(d);
      FactStrategy s;
      s.fact_tp = k == CHOLESKY ? CHOL_FACT : LU_FACT;
      s.pivot_tp = k == LU_PIVOTED ? PARTIAL_PIVOT : NO_PIVOT;
      ReportCapture none;
      ASSERT_TRUE(a.factorize(s));
      // The count uses integer arithmetic and the order matters: for n = 7, 343 / 3 truncates to
      // 114, minus 7 gives 107, and Cholesky takes int(53.5) = 53. For n = 1 LU expects 0 - 1 = -1
      // and Cholesky int(-0.5) = 0.
      EXPECT_EQ(a.getWork(FACTORIZE_WORK),
                k == CHOLESKY ? int(0.5 * (n * n * n / 3 - n)) : n * n * n / 3 - n);
      const Vector b = qvtest::randomValues(n, g);
      Vec_double bv = toVec(b), x;
      a.forwBack(bv, x);
      EXPECT_EQ(a.getWork(FORWBACK_WORK), n * n);
      EXPECT_EQ(fromVec(bv), b); // the right-hand side is kept
      const Vector xs = fromVec(x);
      // Bounds the residual and not the error in x, so an ill-conditioned random matrix does not
      // fail the test. The limit scales with n, the size of the matrix and the size of the
      // solution.
      const double bound = 4.0 * n * eps * normInf(d) * normInf(xs);
      EXPECT_LE(diffInf(prod(d, xs), b), bound);
      EXPECT_TRUE(none.empty());
      if (k == CHOLESKY)
        continue;
      Mat_double inv;
      a.inverse(inv);
      EXPECT_EQ(a.getWork(INVERSE_WORK), n * n * n);
      // Column j of the inverse must solve d * col = e_j. The largest residual over the columns is
      // held against the largest column norm, with one more factor n than for a single solve.
      double worst = 0.0, invNorm = 0.0;
      for (int j = 1; j <= n; ++j) {
        Vector col(static_cast<std::size_t>(n)), e(static_cast<std::size_t>(n), 0.0);
        for (int i = 1; i <= n; ++i)
          col[std::size_t(i - 1)] = inv(i, j);
        e[std::size_t(j - 1)] = 1.0;
        worst = std::max(worst, diffInf(prod(d, col), e));
        invNorm = std::max(invNorm, normInf(col));
      }
      EXPECT_LE(worst, 4.0 * n * n * eps * normInf(d) * invNorm);
    }
}

TEST(MatFact, SingularValueDecompositionReconstructsTheMatrix) {
  qvtest::RandomEngine g(11);
  // Only the first item names std::pair, which is enough to deduce the element type for the braced
  // ones. Each shape has m >= n, as factSVD requires.
  for (auto [m, n] : {std::pair{1, 1}, {7, 7}, {9, 4}, {64, 64}, {65, 30}}) {
    SCOPED_TRACE(std::to_string(m) + "x" + std::to_string(n));
    const Dense d = qvtest::randomMatrix<Dense>(m, n, g);
    Mat_double u = toMat(d), v;
    Vec_double w;
    // u goes in as the matrix and comes back as the left factor; w and v are dimensioned by the
    // call. A tolerance of 0.0 drops no singular values.
    ASSERT_TRUE(u.factSVD(w, v, 0.0));
    EXPECT_EQ(u.getWork(FACTORIZE_WORK), 0);
    const double tol = 50.0 * m * DBL_EPSILON * normInf(d);
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= n; ++j) {
        double s = 0.0;
        // Rebuilds entry (i,j) of U * diag(w) * V^T. v is stored untransposed, hence v(j, k).
        for (int k = 1; k <= n; ++k)
          s += u(i, k) * w(k) * v(j, k);
        EXPECT_NEAR(s, d(i, j), tol);
      }
    for (int k = 1; k <= n; ++k) {
      EXPECT_GE(w(k), 0.0);
      // The columns of both factors must be orthonormal: dot product 1 for k == l and 0 otherwise.
      // The order of the singular values is not checked.
      for (int l = 1; l <= n; ++l) {
        double uu = 0.0, vv = 0.0;
        for (int i = 1; i <= m; ++i)
          uu += u(i, k) * u(i, l);
        for (int i = 1; i <= n; ++i)
          vv += v(i, k) * v(i, l);
        EXPECT_NEAR(uu, k == l ? 1.0 : 0.0, 50.0 * m * DBL_EPSILON);
        EXPECT_NEAR(vv, k == l ? 1.0 : 0.0, 50.0 * n * DBL_EPSILON);
      }
    }
    // Only a square system is solved. With more rows than columns a random b generally has no
    // exact solution, so its residual would not vanish.
    if (m != n)
      continue;
    const Vector b = qvtest::randomValues(n, g);
    Vec_double x(n);
    u.forwBackSVD(w, v, toVec(b), x);
    EXPECT_EQ(u.getWork(FORWBACK_WORK), (m + n) * n);
    EXPECT_LE(diffInf(prod(d, fromVec(x)), b), 1e-9 * normInf(fromVec(x)) * normInf(d));
  }
}

TEST(MatFact, SvdToleranceAndPadding) {
  Mat_double a = latest::dense<Mat_double>({{3, 0}, {0, 0.2}, {0, 0}}), v;
  Vec_double w;
  ASSERT_TRUE(a.factSVD(w, v, 0.1));
  // max and min keep the check independent of the order in which the values are returned. The
  // cutoff is relative to the largest one, so 0.2 is set to zero by a tolerance of 0.1.
  EXPECT_DOUBLE_EQ(std::max(w(1), w(2)), 3.0);
  EXPECT_EQ(std::min(w(1), w(2)), 0.0); // 0.2 < 0.1 * 3
  Mat_double wide(2, 3);
  wide.fill(1.0);
  ReportCapture cap;
  // Fewer rows than columns is refused with false and a report, not an exception.
  EXPECT_FALSE(wide.factSVD(w, v, 0.0));
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "2x3 matrix must be padded with zeroes to become 3x3");
}

TEST(MatFact, ZeroPivotAndPivotedExchange) {
  // The matrix is invertible but its first pivot is 0, so only the version with row exchanges can
  // factor it.
  Mat_double a = latest::dense<Mat_double>({{0, 1}, {1, 0}});
  {
    ReportCapture cap;
    EXPECT_THROW(a.factLU(), QvException);
    ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
    EXPECT_EQ(cap.last().location, "Mat(Type)::factLU (no pivoting)");
    EXPECT_EQ(cap.last().text, "Division by zero - try LU with pivoting");
  }
  // The failed attempt worked in place, so the entries are set again before the next one.
  a = latest::dense<Mat_double>({{0, 1}, {1, 0}});
  VecSimple_int p;
  Vec_double scale;
  EXPECT_TRUE(a.factLU(p, scale));
  // p(k) is the row exchanged with row k at step k, not a permutation: (2,2) means swap rows 1 and
  // 2, then leave row 2 alone. One swap gives sign -1.
  EXPECT_EQ(p(1), 2);
  EXPECT_EQ(p(2), 2);
  EXPECT_EQ(a.getPermutationSign(), -1);
  EXPECT_EQ(a.det(), -1.0);
  EXPECT_EQ(a.getWork(DET_WORK), 2);
  // Factored directly: forwBack has no pivot list of its own, the caller's list solves.
  Vec_double b = latest::vec<Vec_double>({2, 3}), x;
  {
    ReportCapture cap;
    a.forwBack(b, x);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "Pivot sequence not stored internally, use other forwBack");
  }
  // The first equation reads x(2) = 2 and the second x(1) = 3.
  a.forwBackLU(b, x, p);
  EXPECT_EQ(latest::values(x), (std::vector<double>{3, 2}));
}

TEST(MatFact, PivotTiesChooseTheLastRowAndTheSignFollows) {
  // Scaled candidates |1|/1 and |1|/1 in the first column: the last row is chosen.
  Mat_double a = latest::dense<Mat_double>({{1, 1}, {1, 0.5}});
  FactStrategy s;
  s.pivot_tp = PARTIAL_PIVOT;
  EXPECT_TRUE(a.factorize(s));
  // factorize keeps its own pivot list, unlike the direct factLU call with a caller's list. The
  // assertion guards the dereference on the next line.
  ASSERT_NE(a.getPivots(), nullptr);
  EXPECT_EQ((*a.getPivots())(1), 2);
  // With row 2 on top the pivots are 1 and 1 - 0.5 = 0.5; the single exchange turns their product
  // into -0.5.
  EXPECT_DOUBLE_EQ(a.det(), 0.5 - 1.0);
  // Three exchanges of a permutation matrix: determinant -1; none: +1.
  Mat_double perm = latest::dense<Mat_double>({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}});
  Mat_double copy = perm;
  EXPECT_EQ(perm.det(), 1.0); // 3 x 3 without factors: the cofactor expansion
  EXPECT_EQ(perm.getWork(DET_WORK), 9);
  EXPECT_TRUE(copy.factorize(s));
  // Two exchanges sort this cyclic matrix, rows 1 and 2 and then rows 2 and 3, so the signs cancel
  // to +1.
  EXPECT_EQ(copy.det(), 1.0);
  Mat_double odd = latest::dense<Mat_double>({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
  EXPECT_TRUE(odd.factorize(s));
  // A single exchange is needed here, so the sign stays negative. Using the factors is counted as
  // 3, against 9 for the expansion above.
  EXPECT_EQ(odd.det(), -1.0);
  EXPECT_EQ(odd.getWork(DET_WORK), 3);
}

TEST(MatFact, TinyPivotIsWarnedOnceAndTheResultIsFalse) {
  for (bool pivoted : {false, true}) {
    // Two of the pivots are tiny, yet just one report may appear.
    Mat_double a = latest::dense<Mat_double>({{1e-13, 0, 0}, {0, 1e-13, 0}, {0, 0, 1}});
    FactStrategy s;
    s.pivot_tp = pivoted ? PARTIAL_PIVOT : NO_PIVOT;
    ReportCapture cap;
    EXPECT_FALSE(a.factorize(s));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
    if (pivoted)
      EXPECT_EQ(cap.last().text.substr(0, 16), "Dividing by 1e-1");
    else
      EXPECT_EQ(cap.last().text, "Dividing by 1e-13 (abs) in Gaussian elimination, row=1.\n\nTry "
                                 "factorization with pivoting.\n(no more warnings about this will "
                                 "be issued)");
    // False here does not mean unfactored: the elimination ran to its end and the matrix is marked
    // as factorized, so callers must look at the return value.
    EXPECT_TRUE(a.factorized());
  }
}

// A singular matrix whose last pivot vanishes is not reported as factored.
TEST(MatFact, VanishingLastPivotIsWarnedAndTheResultIsFalse) {
  for (bool pivoted : {false, true}) {
    // Row 2 is twice row 1, so the last pivot is 4 - 2 * 2 = 0. No later row is divided by it,
    // which is why it gives a warning and false rather than the fatal error of an earlier zero
    // pivot.
    Mat_double a = latest::dense<Mat_double>({{1, 2}, {2, 4}});
    FactStrategy s;
    s.pivot_tp = pivoted ? PARTIAL_PIVOT : NO_PIVOT;
    ReportCapture cap;
    EXPECT_FALSE(a.factorize(s));
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
    EXPECT_NE(cap.last().text.find("row=2"), std::string::npos);
  }
  // The same singular 2x2 matrix in tridiagonal storage has to give the same outcome.
  MatTri_double t(2);
  t.a(1) = 1;
  t.b(1) = 2;
  t.c(1) = 2;
  t.a(2) = 4;
  ReportCapture cap;
  EXPECT_FALSE(t.factLU());
  EXPECT_EQ(cap.last().text, "Dividing by 0 (abs) in Gaussian elimination, row=2\n(no more "
                             "warnings about this will be issued)");
}

TEST(MatFact, CholeskyUpperPartAndBreakdown) {
  Mat_double a = latest::dense<Mat_double>({{4, 2}, {2, 5}});
  Mat_double keep = a;
  // The factor is 2, then 2/2 = 1, then sqrt(5 - 1) = 2. Passing true also zeroes the entry above
  // the diagonal; with false, as for keep below, the original 2 remains there.
  EXPECT_TRUE(a.factChol(true));
  EXPECT_EQ(a(1, 1), 2.0);
  EXPECT_EQ(a(2, 1), 1.0);
  EXPECT_EQ(a(2, 2), 2.0);
  EXPECT_EQ(a(1, 2), 0.0);
  EXPECT_TRUE(keep.factChol(false));
  EXPECT_EQ(keep(1, 2), 2.0);
  {
    ReportCapture cap;
    // A second factorization is reported, and the message names the method that did the first.
    keep.factChol(false);
    EXPECT_EQ(cap.last().text.substr(0, 34), "This matrix is already factorized!");
    EXPECT_NE(cap.last().text.find("called factChol"), std::string::npos);
  }
  // The second pivot would be 1 - 2 * 2 = -3, which is the 3 printed in the message.
  Mat_double indef = latest::dense<Mat_double>({{1, 2}, {2, 1}});
  ReportCapture cap;
  EXPECT_THROW(indef.factChol(true), QvException);
  EXPECT_EQ(cap.last().text, "s <= 0 ( abs(s) = 3.000000e+00), can not compute factor (2,2)\nThe "
                             "matrix is probably not symmetric, positive definite.\nPrint out the "
                             "matrix and study the entries.");
}

TEST(MatFact, RefusedStrategiesReturnFalse) {
  // The matrix is symmetric and positive definite, so both refusals come from the requested
  // strategy and not from the entries. It must stay unfactored afterwards.
  Mat_double a = latest::dense<Mat_double>({{4, 1}, {1, 3}});
  FactStrategy s;
  s.fact_tp = CHOL_FACT;
  s.pivot_tp = PARTIAL_PIVOT;
  ReportCapture cap;
  EXPECT_FALSE(a.factorize(s));
  EXPECT_EQ(cap.last().text, "Pivoting not available for CHOL_FACT, use LU_FACT instead");
  s.fact_tp = RILU_FACT;
  EXPECT_FALSE(a.factorize(s));
  EXPECT_EQ(cap.last().text,
            "Factorization strategy RILU_FACT is not implemented for this matrix format");
  EXPECT_FALSE(a.factorized());
}

TEST(MatFact, SmallInversesAndDeterminantsWithoutFactors) {
  Mat_double a = latest::dense<Mat_double>({{4, 7}, {2, 6}}), inv;
  // Small matrices are inverted without factors. Here the determinant is 4 * 6 - 7 * 2 = 10,
  // giving 6/10 and -7/10.
  a.inverse(inv);
  EXPECT_DOUBLE_EQ(inv(1, 1), 0.6);
  EXPECT_DOUBLE_EQ(inv(1, 2), -0.7);
  EXPECT_EQ(a.getWork(INVERSE_WORK), 4);
  Mat_double diag = latest::dense<Mat_double>({{2, 0}, {0, 4}});
  // With zeros off the diagonal the count is 2 instead of 4.
  diag.inverse(inv);
  EXPECT_EQ(inv(2, 2), 0.25);
  EXPECT_EQ(diag.getWork(INVERSE_WORK), 2);
  Mat_double b3 = latest::dense<Mat_double>({{2, 0, 1}, {1, 3, 0}, {0, 1, 4}}), inv3;
  b3.inverse(inv3);
  // 2 * (3 * 4) + 1 * (1 * 1) = 25. b3 is also multiplied with its inverse below, so inverse must
  // leave it unchanged.
  EXPECT_DOUBLE_EQ(b3.det(), 25.0);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double s = 0.0;
      for (int k = 1; k <= 3; ++k)
        s += b3(i, k) * inv3(k, j);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-15);
    }
  Mat_double four(4, 4);
  four.fill(1.0);
  ReportCapture cap;
  // At order 4 factors are required: det reports and returns -99999, so a caller cannot tell
  // failure from the value alone.
  EXPECT_EQ(four.det(), -99999.0);
  EXPECT_EQ(cap.last().text, "This 4x4 matrix is not LU decomposed");
  four.inverse(inv);
  EXPECT_EQ(cap.last().text, "Matrix is not LU decomposed");
}

} // namespace

// The pivot checks of every elimination: a zero pivot is fatal and ends the factorization, the
// first small one is warned about once, each with its own location and words.
TEST(MatFact, EveryEliminationChecksItsPivots) {
  const std::string once = "\n(no more warnings about this will be issued)";
  // Each helper returns a callable that builds a fresh matrix when run, since factorizing destroys
  // the entries. d is captured by value because the helper has returned by then.
  auto dense = [](double d) {
    return [d](bool pivoted) {
      Mat_double a = latest::dense<Mat_double>({{d, 0}, {0, 1}});
      FactStrategy s;
      s.pivot_tp = pivoted ? PARTIAL_PIVOT : NO_PIVOT;
      return a.factorize(s);
    };
  };
  // The flag passed at call time is ignored here; pivoting is fixed at construction and selects
  // the factLU overload that takes a pivot list.
  auto band = [](double d, bool symmetric, bool pivoting) {
    return [=](bool) {
      MatBand_double a(2, 2, symmetric, pivoting);
      a.fill(0.0);
      a.elm(1, 1) = d;
      a.elm(2, 2) = 1;
      if (!pivoting)
        return a.factLU();
      VecSimple_int p;
      return a.factLU(p);
    };
  };
  auto tri = [](double d) {
    return [d](bool) {
      MatTri_double t(2);
      t.a(1) = d;
      t.a(2) = 1;
      t.b(1) = t.c(1) = 0;
      return t.factLU();
    };
  };
  // kind also decides the expected outcome: FATAL must throw, anything else must return false.
  // Only the dense cases make use of pivoted.
  struct Case {
    std::function<bool(bool)> factor;
    bool pivoted;
    ReportCapture::Kind kind;
    const char* location;
    std::string text;
  };
  const std::string small = "Dividing by 1e-13 (abs) in Gaussian elimination, row=1";
  // Locations and texts are compared in full and differ between formats. The band format with
  // pivoting ends its text without the closing parenthesis, hence the substr.
  const Case cases[] = {
      {dense(0), false, ReportCapture::FATAL, "Mat(Type)::factLU (no pivoting)",
       "Division by zero - try LU with pivoting"},
      {dense(1e-13), false, ReportCapture::WARNING, "Mat(Type)::factLU (no pivoting)",
       small + ".\n\nTry factorization with pivoting." + once},
      {dense(1e-13), true, ReportCapture::WARNING, "Mat(Type)::factLU (w/pivoting)", small + once},
      {band(0, true, false), false, ReportCapture::FATAL,
       "MatBand(Type)::factLU_symm (no pivoting)", "Division by zero - try LU with pivoting"},
      {band(1e-13, true, false), false, ReportCapture::WARNING,
       "MatBand(Type)::factLU_symm (no pivoting)", small + once},
      {band(0, false, false), false, ReportCapture::FATAL,
       "MatBand(Type)::factLU_nonsymm (no pivoting)", "Division by zero - try LU with pivoting"},
      {band(1e-13, false, false), false, ReportCapture::WARNING,
       "MatBand(Type)::factLU (no pivoting)", small + once},
      {band(1e-13, false, true), false, ReportCapture::WARNING,
       "MatBand(Type)::factLU (w/ pivoting)", small + once.substr(0, once.size() - 1)},
      {tri(0), false, ReportCapture::FATAL, "MatTri(Type)::factLU (no pivoting)",
       "Division by zero"},
      {tri(1e-13), false, ReportCapture::WARNING, "MatTri(Type)::factLU (no pivoting)",
       small + once},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location + (" " + c.text));
    ReportCapture cap;
    if (c.kind == ReportCapture::FATAL)
      EXPECT_THROW(c.factor(c.pivoted), QvException);
    else
      EXPECT_FALSE(c.factor(c.pivoted));
    // Exactly one report per case: a fatal pivot ends the run, and the second pivot is 1, which
    // raises no warning.
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, c.kind);
    EXPECT_EQ(cap.last().location, c.location);
    EXPECT_EQ(cap.last().text, c.text);
  }
}
