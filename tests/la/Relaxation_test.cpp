// Every relaxation kernel, plain and transposed, on every matrix format agrees with the dense
// reference formulas, and records its operation count.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DenseRef.h"
#include "RandomBuilders.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/Mat.h"
#include "la/MatBand.h"
#include "la/MatDiag.h"
#include "la/MatTri.h"

using namespace denseref;

namespace {

// One row of the test table. The name up to its first blank must be the class name, because the
// expected report locations are built from it; the rest only tells variants apart. The matrix from
// make belongs to the caller.
struct Format {
  std::string name; // the storage name first

  std::function<Matrix_double*(int n)> make;                   // an n x n matrix of the format
  std::function<int(Kernel, bool, const Matrix_double&)> work; // operation count of a kernel
  // Smaller orders are skipped; no entry of formats() raises it, so every format also runs at n =
  // 1.
  int minOrder = 1;
};

// Random stored entries, then a dominant diagonal (every row sum of magnitudes below it).
void fillDominant(Matrix_double& A, qvtest::RandomEngine& g) {
  qvtest::fillStoredRandom(A, g);
  // Has to come after the random fill, which would otherwise overwrite the diagonal. The kernels
  // divide by the diagonal, and the factorization relies on it too.
  qvtest::makeDiagonallyDominant(A);
}

// Expected operation counts of the dense kernels, compared exactly with what the matrix records.
// Transposition changes the count of the two steps with w, not of the solves: at n = 7 a SOR step
// counts 56 plain and 70 transposed.
int denseWork(Kernel k, bool tr, const Matrix_double& A) {
  const int n = A.getNoRows();
  switch (k) {
  case JACOBI1IT:
    return n * n;
  case JACOBISOLVE:
    return n;
  case SOR1IT:
    return tr ? n * (n + 3) : n * (n + 1);
  case SORSOLVE:
    // Each half is truncated by itself: n = 7 gives 24 + 10 = 34, where halving the sum 70 would
    // give 35.
    return n * n / 2 + 3 * n / 2;
  case SSOR1IT:
    return tr ? 2 * n * (n + 3) + n : 2 * n * (n + 1);
  case SSORSOLVE:
    return n * (n + 4);
  }
  // Reached only by a kernel without a case above; no recorded count equals -1, so the comparison
  // fails.
  return -1;
}

// A diagonal matrix is its own transpose, so the mode is ignored. At n = 7 the counts are 21 for a
// SOR step, 42 for an SSOR step and 7 for the rest.
int diagWork(Kernel k, bool, const Matrix_double& A) {
  const int n = A.getNoRows();
  return k == SOR1IT ? 3 * n : k == SSOR1IT ? 6 * n : n;
}

int triWork(Kernel k, bool, const Matrix_double& A) {
  const int n = A.getNoRows();
  switch (k) {
  case JACOBI1IT:
    // The number of entries in the three diagonals, n + 2 (n - 1): 19 at n = 7 and 1 at n = 1.
    return 3 * n - 2;
  case JACOBISOLVE:
    return n;
  case SOR1IT:
    return 5 * n - 4;
  case SORSOLVE:
    return 3 * n - 2;
  case SSOR1IT:
    // Not twice a SOR step: n = 7 gives 66, against 2 x 31 = 62.
    return 10 * n - 4;
  case SSORSOLVE:
    return 7 * n - 4;
  }
  return -1;
}

// Counts per row times n, with the full band width even in the corner rows where the band is cut
// off. With l = u = 1 and n = 7 a Jacobi step counts 21, not the 19 of the tridiagonal format. The
// cast result is used unchecked, so only MatBand formats may be paired with this function.
int bandWork(Kernel k, bool tr, const Matrix_double& M) {
  const MatBand_double& A = *M.cast2MatBand_double();
  const int n = A.getNoRows(), l = A.getLowerBandwidth(), u = A.getUpperBandwidth();
  switch (k) {
  case JACOBI1IT:
    return (l + u + 1) * n;
  case JACOBISOLVE:
    return n;
  case SOR1IT:
    // Transposing a nonsymmetric band costs two more per row; a symmetric one is its own transpose
    // and keeps the plain count.
    return (l + u + (tr && !A.symmetricStorage() ? 3 : 1)) * n;
  case SORSOLVE:
    // Transposing swaps the triangles, so the solve then runs over the upper band instead of the
    // lower.
    return ((tr ? u : l) + 2) * n;
  case SSOR1IT:
    return (2 * (l + u) + 8) * n;
  case SSORSOLVE:
    return (l + u + 5) * n;
  }
  return -1;
}

// Both table-driven tests loop over this list, so a format added here is covered by them.
std::vector<Format> formats() {
  return {
      {"Mat", [](int n) { return new Mat_double(n, n); }, denseWork},
      {"MatDiag", [](int n) { return new MatDiag_double(n); }, diagWork},
      {"MatTri", [](int n) { return new MatTri_double(n); }, triWork},
      {"MatBand nonsymmetric b=3", [](int n) { return new MatBand_double(n, 3); }, bandWork},
      {"MatBand symmetric b=3", [](int n) { return new MatBand_double(n, 3, true); }, bandWork},
      {"MatBand pivoting room b=3", [](int n) { return new MatBand_double(n, 3, false, true); },
       bandWork},
      {"MatBand b=1", [](int n) { return new MatBand_double(n, 1); }, bandWork},
  };
}

const char* kernelName(Kernel k) {
  static const char* names[] = {"Jacobi1it", "Jacobisolve", "SOR1it",
                                "SORsolve",  "SSOR1it",     "SSORsolve"};
  // Indexed by the enumerator's value, so the names must stay in the order of Kernel. They also
  // form the expected report locations and have to match the method names.
  return names[k];
}

// Runs kernel k of A on the given vectors; in place when xnew is xold (steps) or x is b (solves).
void run(const Matrix_double& A, Kernel k, Vec_double& out, const Vec_double& in,
         const Vec_double& b, double w, TransposeMode t) {
  // The steps read the old iterate from in and the right-hand side from b. The solves take their
  // right-hand side from in and leave b unused; the Jacobi kernels ignore w.
  switch (k) {
  case JACOBI1IT:
    A.Jacobi1it(out, in, b, t);
    break;
  case JACOBISOLVE:
    A.Jacobisolve(out, in, t);
    break;
  case SOR1IT:
    A.SOR1it(out, in, b, w, t);
    break;
  case SORSOLVE:
    A.SORsolve(out, in, w, t);
    break;
  case SSOR1IT:
    A.SSOR1it(out, in, b, w, t);
    break;
  case SSORSOLVE:
    A.SSORsolve(out, in, w, t);
    break;
  }
}

// A step and a solve of one method share a counter, so the count has to be read before the other
// one runs.
MatrixWork workKind(Kernel k) {
  if (k == JACOBI1IT || k == JACOBISOLVE)
    return JACOBI_WORK;
  return k == SOR1IT || k == SORSOLVE ? SOR_WORK : SSOR_WORK;
}

TEST(Relaxation, EveryKernelOnEveryFormatMatchesTheDenseReference) {
  qvtest::RandomEngine g(2024);
  const Kernel kernels[] = {JACOBI1IT, JACOBISOLVE, SOR1IT, SORSOLVE, SSOR1IT, SSORSOLVE};
  const TransposeMode modes[] = {NOT_TRANSPOSED, TRANSPOSED, CONJ_TRANSPOSED};
  for (const Format& f : formats())
    for (int n : {1, 2, 7, 64, 65, 300}) {
      if (n < f.minOrder)
        continue;
      Handle_Matrix_double h(f.make(n));
      Matrix_double& A = *h;
      fillDominant(A, g);
      // Taken once per matrix, after the fill; the kernels get A as const, so the copy serves
      // every mode and kernel.
      const denseref::Dense d = fromMatrix(A);
      const double scale = normInf(d);
      for (TransposeMode t : modes) {
        const bool tr = t != NOT_TRANSPOSED;
        // The reference formulas know no mode: they are given the transposed matrix instead. For
        // real entries the conjugate transpose is the same matrix.
        const denseref::Dense op = tr ? d.transposed() : d;
        for (Kernel k : kernels) {
          SCOPED_TRACE(f.name + " n=" + std::to_string(n) + " " + kernelName(k) +
                       (tr ? " transposed" : ""));
          const double w = 1.3;
          const Vector xold = qvtest::randomValues(n, g), b = qvtest::randomValues(n, g);
          const bool step = k == JACOBI1IT || k == SOR1IT || k == SSOR1IT;
          const Vector expect = relax(k, op, xold, b, w);
          // Grows with the order, the matrix norm and the result; the 1.0 keeps it from vanishing
          // when the expected values are near zero.
          const double tol = 1e-13 * n * scale * (1.0 + denseref::normInf(expect));
          Vec_double out(n), in = toVec(step ? xold : b), rhs = toVec(b);
          run(A, k, out, in, rhs, w, t);
          EXPECT_LE(diffInf(fromVec(out), expect), tol);
          EXPECT_EQ(A.getWork(workKind(k)), f.work(k, tr, A));
          // In place: the output vector is also the input (not for the Jacobi step).
          if (k != JACOBI1IT && k != JACOBISOLVE) {
            // One vector is both input and output here, so a kernel that reads an old value after
            // overwriting it gives a different result. rhs stays a separate vector.
            Vec_double same = toVec(step ? xold : b);
            run(A, k, same, same, rhs, w, t);
            EXPECT_LE(diffInf(fromVec(same), expect), tol);
          }
        }
      }
    }
}

// A factorized matrix is reported at the kernel's location; a vector of another length is reported
// and nothing is touched (the dense matrix computes nothing after any report).
TEST(Relaxation, FactorizedMatrixAndSizeMismatchAreReportedByEveryFormat) {
  qvtest::RandomEngine g(9);
  const Kernel kernels[] = {JACOBI1IT, JACOBISOLVE, SOR1IT, SORSOLVE, SSOR1IT, SSORSOLVE};
  for (const Format& f : formats()) {
    // "MatBand b=1" gives "MatBand"; "Mat" has no blank, so find returns npos and substr keeps the
    // whole name.
    const std::string cls = f.name.substr(0, f.name.find(' '));
    Handle_Matrix_double h(f.make(3));
    fillDominant(*h, g);
    FactStrategy s;
    ASSERT_TRUE(h->factorize(s));
    for (Kernel k : kernels) {
      SCOPED_TRACE(f.name + " " + kernelName(k));
      const std::string location = cls + "(Type)::" + kernelName(k);
      Vec_double out(3), in(3), rhs(3), shortIn(2);
      // A marker value: a changed out(1) shows that the kernel went on to compute.
      out.fill(5.0);
      in.fill(1.0);
      rhs.fill(1.0);
      {
        ReportCapture cap;
        run(*h, k, out, in, rhs, 1.0, NOT_TRANSPOSED);
        ASSERT_GE(cap.reports().size(), 1u);
        EXPECT_EQ(cap.reports()[0].location, location);
        EXPECT_EQ(cap.reports()[0].text, "This matrix is factorized");
        // The band's SSOR solve goes on checking; the others stop at this report.
        EXPECT_EQ(cap.reports().size(), 1u);
        // Compares two truth values: the marker must survive for Mat and must be overwritten for
        // every other class.
        EXPECT_EQ(out(1) == 5.0, cls == "Mat");
      }
      // Clears the factorized state, so the size mismatch becomes the first report of the next
      // run.
      h->resetFact();
      out.fill(5.0);
      ReportCapture cap;
      run(*h, k, out, shortIn, rhs, 1.0, TRANSPOSED);
      ASSERT_GE(cap.reports().size(), 1u);
      EXPECT_EQ(cap.reports()[0].text, "size of input vector = 2, output = 3");
      EXPECT_EQ(out(1), 5.0);
      // Sets the state again for the next kernel, which expects a factorized matrix, without a new
      // factorization.
      h->resetFact(true);
    }
  }
}

TEST(Relaxation, ArgumentChecksAreReported) {
  Mat_double a(2, 2);
  a.fill(1.0);
  Vec_double x(2), y(3), b(2);
  b.fill(1.0);
  ReportCapture cap;
  a.Jacobi1it(x, x, b, NOT_TRANSPOSED);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "Mat(Type)::Jacobi1it");
  EXPECT_EQ(cap.last().text, "input and output vector cannot be the same vector");
  // Drops the first report, so the count of 1 below belongs to the SOR step alone.
  cap.clear();
  x.fill(7.0);
  a.SOR1it(x, y, b, 1.0, NOT_TRANSPOSED);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "size of input vector = 3, output = 2");
  EXPECT_EQ(x(1), 7.0); // the dense matrix computes nothing after a failed check
}

} // namespace
