/*
 * Compares the relaxation sweeps and solves of the sparse matrix with plain dense loops that do
 * the same arithmetic on 0-based std::vector data. The reference functions come first. The tests
 * then build a dense matrix, convert it with sptest::fromDense, run a kernel and bring its 1-based
 * result back through sptest::toStd for the comparison. Later tests pin exact equality of in-place
 * and separate sweeps, the one-pass residual, the work counters and the reports given when a sweep
 * is refused. Each test builds its own matrix and vectors, so the tests share no state and can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RandomBuilders.h"
#include "SparseTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/MatSparse.h"
#include "la/Vec.h"

namespace {

using sptest::Dense;

// Dense reference sweeps written from the splitting A = D + L + U.
std::vector<double> refJacobi(const Dense& a, const std::vector<double>& y,
                              const std::vector<double>& b) {
  // Each row reads only the old iterate y, so the order of the rows has no effect on the result.
  // The diagonal must hold no zero, as in the other references here.
  const int n = int(a.size());
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) {
    double s = b[i];
    for (int j = 0; j < n; ++j)
      if (j != i)
        s -= a[i][j] * y[j];
    x[i] = s / a[i][i];
  }
  return x;
}

// One SOR sweep in ascending row order: entries left of the diagonal use the new x, those right of
// it the old y. The order matters, because row i needs x[0] to x[i-1] finished. The caller sizes x
// beforehand.
void forwardSweep(const Dense& a, std::vector<double>& x, const std::vector<double>& y,
                  const std::vector<double>& b, double w) {
  const int n = int(a.size());
  for (int i = 0; i < n; ++i) {
    double s = b[i];
    for (int j = 0; j < n; ++j)
      if (j < i)
        s -= a[i][j] * x[j];
      else if (j > i)
        s -= a[i][j] * y[j];
    // With w = 1 the old value drops out and this is a Gauss-Seidel step. For y[i] = 1, s = 2,
    // a[i][i] = 4 and w = 1.3 it gives -0.3 + 0.65 = 0.35.
    x[i] = (1 - w) * y[i] + w * s / a[i][i];
  }
}

std::vector<double> refSOR(const Dense& a, const std::vector<double>& y,
                           const std::vector<double>& b, double w) {
  std::vector<double> x(a.size());
  forwardSweep(a, x, y, b, w);
  return x;
}

std::vector<double> refSSOR(const Dense& a, const std::vector<double>& y,
                            const std::vector<double>& b, double w) {
  const int n = int(a.size());
  std::vector<double> x(n);
  forwardSweep(a, x, y, b, w);
  // The backward half works in place: at row i the entries after i come from this loop and those
  // before i still come from the forward sweep. The damping term therefore uses the forward
  // result, not y.
  for (int i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int j = 0; j < n; ++j)
      if (j != i)
        s -= a[i][j] * x[j];
    x[i] = (1 - w) * x[i] + w * s / a[i][i];
  }
  return x;
}

// Solves (D + w L) x = b by forward substitution; w scales only the part below the diagonal, not
// b. For [4 -1; -1 4], b = (1, 1) and w = 1 it gives x = (0.25, 1.25 / 4 = 0.3125).
std::vector<double> lowerSolve(const Dense& a, const std::vector<double>& b, double w) {
  const int n = int(a.size());
  std::vector<double> x(n);
  for (int i = 0; i < n; ++i) {
    double s = b[i];
    for (int j = 0; j < i; ++j)
      s -= w * a[i][j] * x[j];
    x[i] = s / a[i][i];
  }
  return x;
}

// Solves (D + w L) D^-1 (D + w U) x = b in three steps: a lower solve, a multiplication by D and
// an upper solve.
std::vector<double> refSSORsolve(const Dense& a, const std::vector<double>& b, double w) {
  const int n = int(a.size());
  std::vector<double> x = lowerSolve(a, b, w);
  // The middle factor is D^-1, so undoing it multiplies by the diagonal. Without this step the
  // result would belong to the product of the two triangles alone.
  for (int i = 0; i < n; ++i)
    x[i] *= a[i][i];
  // Runs from the last row up, so x[j] for j > i is already the solution while x[i] still holds
  // the right-hand side.
  for (int i = n - 1; i >= 0; --i) {
    double s = x[i];
    for (int j = i + 1; j < n; ++j)
      s -= w * a[i][j] * x[j];
    x[i] = s / a[i][i];
  }
  return x;
}

// The tolerance is relative to the largest wanted entry but never falls below tol itself, so a
// near-zero solution is not held to an impossible bound. A failed ASSERT here leaves only this
// function; the calling test goes on with its next check.
void expectNear(const std::vector<double>& got, const std::vector<double>& want, double tol,
                const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  const double scale = std::max(1.0, sptest::normInf(want));
  for (std::size_t i = 0; i < got.size(); ++i)
    ASSERT_NEAR(got[i], want[i], tol * scale) << what << " entry " << i + 1;
}

// Two comparisons back each other up: the plain form is held against the dense reference, and the
// transposed form against the plain form run on an explicitly transposed matrix.
TEST(MatSparseRelax, KernelsMatchDenseSweepsAndTransposedFormsMatchTheTranspose) {
  for (int n : {1, 7, 64, 65, 300}) {
    const Dense d = qvtest::randomSparse(n, 100 + n);
    const MatSparse_double a = sptest::fromDense(d);
    const MatSparse_double at = sptest::fromDense(sptest::transposed(d));
    const Vec_double y = qvtest::randomVec(n, 7 * n), b = qvtest::randomVec(n, 11 * n);
    const auto ys = sptest::toStd(y), bs = sptest::toStd(b);
    const double tol = 1e-12;
    for (double w : {1.0, 1.3}) {
      const std::string tag = "n=" + std::to_string(n) + " w=" + std::to_string(w);
      // The kernels take different arguments, so each is wrapped in a lambda with one common
      // signature. The lambdas hold y, b and w by reference and are run within the same pass of
      // the w loop, while those are still alive.
      struct Kernel {
        const char* name;
        std::function<void(const MatSparse_double&, Vec_double&, TransposeMode)> run;
        std::vector<double> want;
      } kernels[] = {
          {"Jacobi1it",
           [&](const MatSparse_double& m, Vec_double& x, TransposeMode t) {
             m.Jacobi1it(x, y, b, t);
           },
           refJacobi(d, ys, bs)},
          {"Jacobisolve",
           [&](const MatSparse_double& m, Vec_double& x, TransposeMode t) {
             m.Jacobisolve(x, b, t);
           },
           refJacobi(Dense(n, std::vector<double>(n, 0.0)), ys, bs)},
          {"SOR1it",
           [&](const MatSparse_double& m, Vec_double& x, TransposeMode t) {
             m.SOR1it(x, y, b, w, t);
           },
           refSOR(d, ys, bs, w)},
          {"SORsolve",
           [&](const MatSparse_double& m, Vec_double& x, TransposeMode t) {
             m.SORsolve(x, b, w, t);
           },
           lowerSolve(d, bs, w)},
          {"SSOR1it",
           [&](const MatSparse_double& m, Vec_double& x, TransposeMode t) {
             m.SSOR1it(x, y, b, w, t);
           },
           refSSOR(d, ys, bs, w)},
          {"SSORsolve",
           [&](const MatSparse_double& m, Vec_double& x, TransposeMode t) {
             m.SSORsolve(x, b, w, t);
           },
           refSSORsolve(d, bs, w)},
      };
      for (auto& k : kernels) {
        // Jacobisolve has no old iterate, so its result is b divided by the diagonal. That
        // replaces the table's entry, which was made from an all-zero matrix.
        if (std::string(k.name) == "Jacobisolve") {
          k.want.assign(n, 0.0);
          for (int i = 0; i < n; ++i)
            k.want[i] = bs[i] / d[i][i];
        }
        Vec_double x(n), xt(n), xtt(n);
        k.run(a, x, NOT_TRANSPOSED);
        expectNear(sptest::toStd(x), k.want, tol, tag + " " + k.name);
        // xtt is kept for both checks below. The matrix is real, so conjugation changes nothing
        // and CONJ_TRANSPOSED must give the numbers of TRANSPOSED.
        k.run(a, xt, TRANSPOSED);
        k.run(at, xtt, NOT_TRANSPOSED);
        expectNear(sptest::toStd(xt), sptest::toStd(xtt), tol, tag + " transposed " + k.name);
        k.run(a, xt, CONJ_TRANSPOSED);
        expectNear(sptest::toStd(xt), sptest::toStd(xtt), tol, tag + " conj " + k.name);
      }
    }
  }
}

// The smoothers of multigrid sweep in place (the old iterate is the new one) and, in a cycle,
// from a zero start: both give the numbers of the sweep from a separate old iterate.
TEST(MatSparseRelax, InPlaceAndZeroStartSweepsAreTheSeparateOnes) {
  for (int n : {1, 7, 65, 300}) {
    const Dense d = qvtest::randomSparse(n, 300 + n);
    const MatSparse_double a = sptest::fromDense(d);
    const Vec_double y = qvtest::randomVec(n, 5 * n), b = qvtest::randomVec(n, 13 * n);
    for (double w : {1.0, 1.3}) {
      const std::string tag = "n=" + std::to_string(n) + " w=" + std::to_string(w);
      using Sweep = void (MatSparse_double::*)(Vector_double&, const Vector_double&,
                                               const Vector_double&, double, TransposeMode) const;
      // SOR1it and SSOR1it have the same signature, so one pointer to member runs the same checks
      // on both.
      for (Sweep sweep : {&MatSparse_double::SOR1it, &MatSparse_double::SSOR1it}) {
        Vec_double apart(n), inplace(n);
        (a.*sweep)(apart, y, b, w, NOT_TRANSPOSED);
        // Starting from a copy of y and passing inplace as both output and old iterate makes the
        // sweep overwrite what it reads.
        inplace = y;
        (a.*sweep)(inplace, inplace, b, w, NOT_TRANSPOSED);
        // The comparison is exact, not within a tolerance: the in-place sweep has to do the same
        // floating-point operations in the same order as the separate one.
        for (int i = 1; i <= n; ++i)
          ASSERT_EQ(inplace(i), apart(i)) << tag << " entry " << i;
        // Twice in a row: the kept row sums of one sweep do not leak into the next.
        (a.*sweep)(apart, Vec_double(apart), b, w, NOT_TRANSPOSED);
        (a.*sweep)(inplace, inplace, b, w, NOT_TRANSPOSED);
        // The separate run read its old iterate from a temporary copy that lives until the call
        // ends, so overwriting apart could not change its input.
        for (int i = 1; i <= n; ++i)
          ASSERT_EQ(inplace(i), apart(i)) << tag << " second sweep, entry " << i;
      }
      Vec_double zero(n), x(n);
      zero.fill(0.0);
      const std::vector<double> zs(n, 0.0), bs = sptest::toStd(b);
      a.SSOR1it(x, zero, b, w, NOT_TRANSPOSED);
      expectNear(sptest::toStd(x), refSSOR(d, zs, bs, w), 1e-14, tag + " SSOR1it from zero");
      // x still holds the SSOR result, so it must be cleared before it can serve as the zero start
      // of the in-place SOR sweep.
      x.fill(0.0);
      a.SOR1it(x, x, b, w, NOT_TRANSPOSED);
      expectNear(sptest::toStd(x), refSOR(d, zs, bs, w), 1e-14, tag + " SOR1it from zero");
    }
  }
}

// r = b - A x in one pass: the numbers of the product and a subtraction, against the dense
// product too; what it cannot do (r the same as x, other sizes) it leaves to the caller.
TEST(MatSparseRelax, ResidualIsTheProductSubtractedInOnePass) {
  for (int n : {1, 9, 200}) {
    const Dense d = qvtest::randomSparse(n, 40 + n);
    const MatSparse_double a = sptest::fromDense(d);
    const Vec_double x = qvtest::randomVec(n, 3 * n), b = qvtest::randomVec(n, 17 * n);
    Vec_double r(n), ax(n), two(n);
    ASSERT_TRUE(a.residual(x, b, r));
    a.prod(x, ax);
    two.add(b, '-', ax);
    const std::vector<double> dax = sptest::mul(d, sptest::toStd(x));
    for (int i = 1; i <= n; ++i) {
      // Equality with the two-step form is exact, while the dense product also adds the zero
      // entries and gets a small tolerance. dax counts from 0, the vectors from 1.
      ASSERT_EQ(r(i), two(i)) << "n=" << n << " entry " << i;
      ASSERT_NEAR(r(i), b(i) - dax[std::size_t(i - 1)], 1e-13) << "n=" << n << " entry " << i;
    }
    Vec_double rb(b); // r may be b
    ASSERT_TRUE(a.residual(x, rb, rb));
    for (int i = 1; i <= n; ++i)
      ASSERT_EQ(rb(i), r(i));
    // Despite its name, shorter has n + 1 entries, one too many. xr is a copy, so the refused call
    // can be checked against the untouched x.
    Vec_double xr(x), shorter(n + 1);
    EXPECT_FALSE(a.residual(xr, b, xr));
    EXPECT_FALSE(a.residual(x, b, shorter));
    EXPECT_EQ(xr(1), x(1));
  }
}

// The expected counts depend on the weight and on the transposition. SOR1it counts the 7 nonzeroes
// for w = 1 and 7 + 3 = 10 for w = 1.2, and SSOR1it counts twice as much, 14 and 20.
TEST(MatSparseRelax, WorkCounts) {
  // 3 x 3 tridiagonal: 7 nonzeroes, 2 below and 2 above the diagonal.
  const MatSparse_double a = sptest::fromDense({{4, -1, 0}, {-1, 4, -1}, {0, -1, 4}});
  Vec_double x(3), y(3), b(3);
  y.fill(1.0);
  b.fill(1.0);
  struct Case {
    std::function<void()> run;
    MatrixWork kind;
    int work;
  } cases[] = {
      {[&] { a.Jacobi1it(x, y, b, NOT_TRANSPOSED); }, JACOBI_WORK, 7},
      {[&] { a.Jacobisolve(x, b, TRANSPOSED); }, JACOBI_WORK, 3},
      {[&] { a.SOR1it(x, y, b, 1.0, NOT_TRANSPOSED); }, SOR_WORK, 7},
      {[&] { a.SOR1it(x, y, b, 1.2, NOT_TRANSPOSED); }, SOR_WORK, 10},
      {[&] { a.SOR1it(x, y, b, 1.2, TRANSPOSED); }, SOR_WORK, 16},
      {[&] { a.SORsolve(x, b, 1.2, NOT_TRANSPOSED); }, SOR_WORK, 8},
      {[&] { a.SORsolve(x, b, 1.2, TRANSPOSED); }, SOR_WORK, 8},
      {[&] { a.SSOR1it(x, y, b, 1.0, NOT_TRANSPOSED); }, SSOR_WORK, 14},
      {[&] { a.SSOR1it(x, y, b, 1.2, NOT_TRANSPOSED); }, SSOR_WORK, 20},
      {[&] { a.SSOR1it(x, y, b, 1.2, TRANSPOSED); }, SSOR_WORK, 26},
      {[&] { a.SSORsolve(x, b, 1.2, TRANSPOSED); }, SSOR_WORK, 19},
  };
  for (auto& c : cases) {
    // Several cases share one counter and each expects only its own count, so the counter must be
    // overwritten by every call. A running sum would read 7 + 10 = 17 at the second SOR case.
    c.run();
    EXPECT_EQ(a.getWork(c.kind), c.work);
  }
}

TEST(MatSparseRelax, ChecksReportTheFirstProblemOnly) {
  MatSparse_double a = sptest::fromDense({{4, -1}, {-1, 4}});
  Vec_double x2(2), y2(2), b2(2), x3(3);
  b2.fill(1.0);
  y2.fill(1.0);
  {
    ReportCapture cap;
    a.Jacobi1it(x3, y2, b2, NOT_TRANSPOSED);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "MatSparse(Type)::Jacobi1it");
    EXPECT_EQ(cap.last().text, "size of input vector = 2, output = 3");
  }
  {
    ReportCapture cap;
    // The vector passed as both x and b has the wrong length for the 2 x 2 matrix, yet a single
    // report is expected.
    a.SORsolve(x3, x3, 1.0, NOT_TRANSPOSED);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "matrix size = 2, vector = 3");
  }
  FactStrategy fs;
  fs.fact_tp = RILU_FACT;
  // Factorizing replaces the matrix values by factors, so a sweep on them would not relax the
  // original system. The vectors below fit, which leaves the factorized state as the only thing to
  // report.
  ASSERT_TRUE(a.factorize(fs));
  {
    ReportCapture cap;
    a.SSOR1it(x2, y2, b2, 1.0, NOT_TRANSPOSED);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "MatSparse(Type)::SSOR1it");
    EXPECT_EQ(cap.last().text, "This matrix is factorized");
  }
}

TEST(MatSparseRelax, MissingDiagonalIsReportedAndNothingIsComputed) {
  // Row 2 holds no diagonal entry.
  VecSimple<VecSimple_int> cols(2);
  // cols(i) lists the columns stored in row i: row 1 holds columns 1 and 2, row 2 only column 1.
  cols(1).redim(2);
  cols(1)(1) = 1;
  cols(1)(2) = 2;
  cols(2).redim(1);
  cols(2)(1) = 1;
  MatSparse_double a(*new SparseDS(cols), false);
  a.fill(1.0);
  Vec_double x(2), b(2);
  // -5 is a marker no sweep has written yet; finding it afterwards shows that the refusal came
  // before the first write, although row 1 does have a diagonal.
  x.fill(-5.0);
  b.fill(1.0);
  ReportCapture cap;
  a.SOR1it(x, b, b, 1.0, NOT_TRANSPOSED);
  a.Jacobisolve(x, b, TRANSPOSED);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 2u);
  EXPECT_EQ(cap.last().text, "row 2 holds no diagonal entry");
  EXPECT_EQ(x(1), -5.0);
  EXPECT_EQ(x(2), -5.0);
}

// With the diagonal cache computed the checks trust a complete one; a cache entry cleared from
// outside is found again.
TEST(MatSparseRelax, ClearedDiagonalCacheEntryIsReported) {
  MatSparse_double a = sptest::fromDense({{4, -1}, {-1, 4}});
  ASSERT_TRUE(a.pattern().computeDiagonal());
  Vec_double x(2), b(2);
  x.fill(0.0);
  b.fill(1.0);
  a.SSOR1it(x, x, b, 1.0, NOT_TRANSPOSED);
  EXPECT_DOUBLE_EQ(x(2), 1.25 / 4.0);             // forward: x1 = 1/4, then (1 + x1)/4
  EXPECT_DOUBLE_EQ(x(1), (1.0 + 1.25 / 4.0) / 4); // backward: (1 + x2)/4
  // Stored positions count from 1, so 0 stands for no entry. Only the cache changes; the value at
  // (2,2) is still in the matrix.
  a.pattern().diag(2) = 0;
  x.fill(-5.0);
  ReportCapture cap;
  a.SSOR1it(x, x, b, 1.0, NOT_TRANSPOSED);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "row 2 holds no diagonal entry");
  EXPECT_EQ(x(1), -5.0);
  EXPECT_EQ(x(2), -5.0);
}

TEST(MatSparseRelax, GaussSeidelConvergesOnThePoissonMatrix) {
  const Dense d = sptest::laplace2d(8);
  const MatSparse_double a = sptest::fromDense(d);
  const int n = 64;
  // xs is the known solution and b is made from it, so the final error can be measured directly.
  // SSOR converges for symmetric positive definite matrices when the weight lies between 0 and 2,
  // as 1.5 does.
  Vec_double xs = qvtest::randomVec(n, 3), b(n), x(n), xn(n);
  a.prod(xs, b);
  x.fill(0.0);
  for (int it = 0; it < 400; ++it) {
    a.SSOR1it(xn, x, b, 1.5, NOT_TRANSPOSED);
    x = xn;
  }
  EXPECT_LT(x.normDiff(xs, Linf), 1e-8);
}

} // namespace
