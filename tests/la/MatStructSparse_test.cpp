/*
 * Checks a square matrix stored by diagonals: structure, element access, assembly, products, RILU
 * factorization, relaxation kernels and text input. Helpers build a random diagonally dominant
 * matrix from a list of offsets and expand it to a dense one, which serves as the reference for
 * products and, turned into a general sparse matrix, for the kernels. Bad calls are expected to
 * report and return, so a ReportCapture is put in scope before the call and its texts are read
 * afterwards. In a(i, k) the second index is a diagonal number, while elm(i, j) takes a row and a
 * column.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <string>
#include <vector>

#include "RandomBuilders.h"
#include "SparseTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/MatStructSparse.h"
#include "la/Vec.h"

namespace {

using sptest::Dense;

// Copies 0-based std::vector values into the 1-based vector the matrix interface takes, hence the
// shift by one.
VecSimple_int ivec(const std::vector<int>& v) {
  VecSimple_int r(int(v.size()));
  for (std::size_t k = 0; k < v.size(); ++k)
    r(int(k) + 1) = v[k];
  return r;
}

// Random values on the stored diagonals, diagonally dominant.
MatStructSparsedouble randomStruct(int n, const std::vector<int>& offs, unsigned seed) {
  MatStructSparsedouble a(n, int(offs.size()), ivec(offs));
  qvtest::RandomEngine gen(seed);
  // A result of 0 means that no main diagonal is stored; the dominance step below is then skipped.
  const int d = a.mainDiagonal();
  for (int i = 1; i <= n; ++i) {
    double s = 0.0;
    for (int k = 1; k <= a.getNoDiags(); ++k) {
      a(i, k) = qvtest::uniform(gen);
      // Row i on diagonal k belongs to column i + offset. Near the corners that column falls
      // outside 1..n: such a slot gets a random value too, but must not count in the row sum.
      const int j = i + a.index2offset(k);
      if (k != d && j >= 1 && j <= n)
        s += std::fabs(a(i, k));
    }
    // Making the diagonal one larger than the sum of the other absolute values gives strict
    // dominance, so elimination without pivoting meets no zero pivot. With n = 1 and offset 0 the
    // sum is 0 and the matrix is the single value 1.
    if (d)
      a(i, d) = s + 1.0;
  }
  return a;
}

// Expands the diagonals to a 0-based dense matrix. Slots whose column lies outside the matrix are
// left out, so two matrices that differ just there compare as equal.
Dense toDense(const MatStructSparsedouble& a) {
  const int n = a.getNoRows();
  Dense d(n, std::vector<double>(n, 0.0));
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= a.getNoDiags(); ++k) {
      const int j = i + a.index2offset(k);
      if (j >= 1 && j <= n)
        d[i - 1][j - 1] = a(i, k);
    }
  return d;
}

// Offsets of a five-point pattern with the outer diagonals about sqrt(n) away: n = 7 gives -2, -1,
// 0, 1, 2 and n = 300 gives -17, -1, 0, 1, 17. The lower bound of 2 keeps the outer offset from
// repeating 1.
std::vector<int> stencil(int n) {
  const int m = std::max(2, int(std::sqrt(double(n))));
  std::vector<int> o{-1, 0, 1};
  // An offset of n or more has no entry in an n x n matrix and would be refused, so n = 2 keeps
  // the three inner diagonals.
  if (m < n) {
    o.insert(o.begin(), -m);
    o.push_back(m);
  }
  // For a single row even the offsets -1 and 1 lie outside, which leaves the main diagonal.
  if (n == 1)
    o = {0};
  return o;
}

TEST(MatStructSparse, StructureFromOffsetsAndFromIndexPairs) {
  // The offsets are given out of order on purpose: they must come back ascending, which makes the
  // main diagonal number 2. The nonzeroes are the slots inside the matrix, 2 + 3 + 2 = 7, not the
  // 9 allocated.
  MatStructSparsedouble a(3, 3, ivec({1, -1, 0}));
  EXPECT_EQ(a.offsets()(1), -1);
  EXPECT_EQ(a.offsets()(3), 1);
  EXPECT_EQ(a.mainDiagonal(), 2);
  EXPECT_EQ(a.getNoNonzeroes(), 7);
  EXPECT_EQ(a.getNoColumns(), 3);
  EXPECT_STREQ(a.getInfo(), "MatStructSparsedouble");
  EXPECT_EQ(a.cast2MatStructSparsedouble(), &a);

  MatStructSparsedouble b;
  // The differences j - i of these pairs are 0, 1, -1, 0, 0, so three diagonals result. Both sizes
  // are passed as 0, and the largest index, 3, sets the order.
  b.redim(ivec({1, 1, 2, 2, 3}), ivec({1, 2, 1, 2, 3}), 0, 0);
  EXPECT_EQ(b.getNoRows(), 3);
  EXPECT_EQ(b.getNoDiags(), 3);
  EXPECT_EQ(b.offsets()(1), -1);

  VecSimple_int i, j;
  // The pairs come out row by row with ascending columns, without the slots outside the matrix.
  a.getIndexSet(i, j);
  const std::vector<std::pair<int, int>> want = {{1, 1}, {1, 2}, {2, 1}, {2, 2},
                                                 {2, 3}, {3, 2}, {3, 3}};
  ASSERT_EQ(i.size(), 7);
  for (int k = 1; k <= 7; ++k)
    EXPECT_EQ(std::make_pair(i(k), j(k)), want[k - 1]);
  VecSimple_int none;
  // An empty index set is accepted when the sizes match, and the size check still applies to it.
  EXPECT_TRUE(a.validIndexSet(none, none, 3, 3));
  EXPECT_FALSE(a.validIndexSet(none, none, 4, 4));
  EXPECT_TRUE(a.validIndexSet(i, j, 3, 3));
}

TEST(MatStructSparse, StructureErrors) {
  struct Case {
    std::function<void()> run;
    std::string text;
  } cases[] = {
      {[] { MatStructSparsedouble(3, 4, 1, ivec({0})); },
       "Only square matrices can be represented by class MatStructSparse"},
      {[] { MatStructSparsedouble(3, 2, ivec({0})); },
       "Incompatible arguments, ndiags = 2, offset.size() = 1"},
      {[] {
         MatStructSparsedouble(3, 3, ivec({-3, 0, 1}));
       },
       "offset -3 refused: the diagonal lies outside the 3 x 3 matrix"},
  };
  for (const auto& c : cases) {
    // A fresh capture per case, made before the constructor runs, keeps the counts apart. The size
    // is asserted first because last() needs a report to return.
    ReportCapture cap;
    c.run();
    ASSERT_EQ(cap.reports().size(), 1u) << c.text;
    EXPECT_EQ(cap.last().location, "MatStructSparse(Type)::MatStructSparse(Type)");
    EXPECT_EQ(cap.last().text, c.text);
  }
  ReportCapture cap;
  // A refused offset is reported but does not spoil the object: offsets 0 and 1 remain, with 3 + 2
  // = 5 entries inside the matrix.
  MatStructSparsedouble a(3, 3, ivec({-3, 0, 1}));
  EXPECT_EQ(a.getNoDiags(), 2); // the refused diagonal has no storage
  EXPECT_EQ(a.getNoNonzeroes(), 5);
}

TEST(MatStructSparse, ElementAccessOffTheDiagonalsUsesTheSpareEntry) {
  MatStructSparsedouble a(3, 3, ivec({-1, 0, 1}));
  a.fill(2.0);
  ReportCapture cap;
  // Entry (1,3) has offset 2, which is not stored. The call warns and still returns a usable
  // reference, to a spare value that reads 0; writing 5 there must not reach the matrix.
  double& s = a.elm(1, 3);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().text, "index (1,3) outside diags");
  EXPECT_EQ(s, 0.0);
  s = 5.0;
  EXPECT_EQ(toDense(a)[0][2], 0.0);
  EXPECT_EQ(a.elm(2, 3), 2.0);
}

TEST(MatStructSparse, AssemblyDropsEntriesOffTheDiagonals) {
  MatStructSparsedouble a(3, 3, ivec({-1, 0, 1}));
  a.fill(0.0);
  Mat_double e(2, 2);
  e(1, 1) = 1;
  e(1, 2) = 2;
  e(2, 1) = 3;
  e(2, 2) = 4;
  ReportCapture cap;
  // Local indices 1 and 2 map to global 1 and 3, so the off-diagonal values go to (1,3) and (3,1),
  // with offsets 2 and -2. Neither is stored: both are reported and dropped, while the two
  // diagonal values are still added.
  a.assemble(e, ivec({1, 3}), ivec({1, 3}), 0);
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].text, "entry (1,3) lies on no stored diagonal and is dropped");
  EXPECT_EQ(cap.reports()[1].text, "entry (3,1) lies on no stored diagonal and is dropped");
  const Dense d = toDense(a);
  EXPECT_EQ(d[0][0], 1.0);
  EXPECT_EQ(d[2][2], 4.0);
}

TEST(MatStructSparse, ProductsMatchTheDenseMatrix) {
  for (int n : {1, 7, 64, 65, 300}) {
    const MatStructSparsedouble a = randomStruct(n, stencil(n), n);
    const Dense d = toDense(a), dt = sptest::transposed(d);
    const Vec_double x = qvtest::randomVec(n, 2 * n);
    for (TransposeMode t : {NOT_TRANSPOSED, TRANSPOSED, CONJ_TRANSPOSED}) {
      const auto want = sptest::mul(t == NOT_TRANSPOSED ? d : dt, sptest::toStd(x));
      Vec_double y(n);
      // Starting from ones shows that the call with false overwrites y. The later call with true
      // adds to that result, hence twice the expected product.
      y.fill(1.0);
      a.prod(x, y, t, false);
      for (int i = 0; i < n; ++i)
        ASSERT_NEAR(y(i + 1), want[i], 1e-13 * n);
      a.prod(x, y, t, true);
      for (int i = 0; i < n; ++i)
        ASSERT_NEAR(y(i + 1), 2 * want[i], 1e-13 * n);
    }
    // The count covers the full storage, including slots outside the matrix, and belongs to the
    // last product alone: n = 7 with 5 diagonals gives 35.
    EXPECT_EQ(a.getWork(MATVEC_WORK), n * a.getNoDiags());
  }
}

TEST(MatStructSparse, ProductReportsItsArguments) {
  MatStructSparsedouble a(3, 3, ivec({-1, 0, 1}));
  a.fill(1.0);
  Vec_double x(3), y2(2);
  x.fill(1.0);
  ReportCapture cap;
  // Passing the same vector twice is reported, yet the product is still right: row 1 sums two ones
  // and row 2 sums three. Without a scratch copy row 2 would read the already changed x(1).
  a.prod(x, x, NOT_TRANSPOSED, false);
  EXPECT_EQ(cap.last().text, "x identical to y, a scratch array is needed!");
  EXPECT_EQ(x(1), 2.0);
  EXPECT_EQ(x(2), 3.0);
  // The call above overwrote x, so it is filled again before the next one.
  x.fill(1.0);
  a.prod(x, y2, TRANSPOSED, false);
  EXPECT_EQ(cap.last().text, "Incompatible sizes: y (2) = A^T (3 x 3) * x (3)");
  EXPECT_EQ(cap.reports().size(), 2u);
}

TEST(MatStructSparse, RILUIsExactForTridiagonalAndKeepsRowSumsWhenModified) {
  for (int n : {1, 7, 64, 65, 300}) {
    const std::vector<int> tri = n == 1 ? std::vector<int>{0} : std::vector<int>{-1, 0, 1};
    for (double omega : {0.0, 1.0}) {
      MatStructSparsedouble a = randomStruct(n, tri, 3 * n);
      // The dense copy is taken before the factorization, since the backward error must be
      // measured against the original matrix.
      const Dense d = toDense(a);
      FactStrategy fs;
      fs.fact_tp = RILU_FACT;
      fs.relax_RILU = omega;
      fs.fillin_level = 3; // not passed on: no warning
      // Eliminating a tridiagonal matrix creates no fill-in, so nothing is dropped and the
      // incomplete factors are exact for both values of omega.
      ASSERT_TRUE(a.factorize(fs));
      const Vec_double b = qvtest::randomVec(n, n);
      Vec_double x(n), bb = b;
      // The right-hand side goes in as a copy, bb, so the next check can show that the solve
      // leaves it unchanged.
      a.forwBack(bb, x);
      EXPECT_EQ(sptest::toStd(bb), sptest::toStd(b));
      EXPECT_LT(sptest::backwardError(d, x, b), 10.0 * n * DBL_EPSILON);
    }
  }
  // Five-point stencil: omega = 1 moves the dropped fill-in to the diagonal, (LU) e = A e.
  const int n = 49;
  for (double omega : {0.0, 1.0}) {
    MatStructSparsedouble a = randomStruct(n, {-7, -1, 0, 1, 7}, 1);
    Vec_double e(n), ae(n), x(n);
    e.fill(1.0);
    // The product A e must be formed while a is still unfactorized.
    a.prod(e, ae);
    ASSERT_TRUE(a.factRILU(omega, 0));
    EXPECT_EQ(a.getWork(FACTORIZE_WORK), 0);
    a.forwBackRILU(ae, x);
    // With omega = 1 the row sums survive, so solving with A e gives back the vector of ones. With
    // omega = 0 the dropped fill-in must show as a clear difference, which proves that the pattern
    // really loses entries.
    if (omega == 1.0)
      EXPECT_LT(x.normDiff(e, Linf), 1e-12);
    else
      EXPECT_GT(x.normDiff(e, Linf), 1e-6);
  }
}

TEST(MatStructSparse, FactorizationStateErrors) {
  MatStructSparsedouble noDiag(3, 2, ivec({-1, 1}));
  noDiag.fill(1.0);
  MatStructSparsedouble a = randomStruct(3, {-1, 0, 1}, 2);
  Vec_double b(3), x(3);
  b.fill(1.0);
  FactStrategy fs;
  struct Case {
    std::function<void()> run;
    const char* location;
    const char* text;
  } cases[] = {
      {[&] { EXPECT_FALSE(noDiag.factRILU(0.0, 0)); }, "MatStructSparse(Type)::factRILU",
       "Can not run this method, no main diagonal is stored"},
      {[&] {
         // fs is captured by reference, so the strategy changes when this case runs, not when the
         // table is built.
         fs.fact_tp = MILU_FACT;
         EXPECT_FALSE(a.factorize(fs));
       },
       "MatStructSparse(Type)::factorize",
       "Factorization strategy MILU_FACT is not implemented for this matrix format"},
      {[&] { a.forwBack(b, x); }, "MatStructSparse::forwBackLU",
       "Sorry, this functionality is not implemented"},
      {[&] { a.forwBackRILU(b, x); }, "MatStructSparse(Type)::forwBackRILU",
       "This matrix is not RILU factorized, call factRILU"},
      {[&] { a.transpose(); }, "MatStructSparse::transpose",
       "Sorry, this functionality is not implemented"},
      {[&] { EXPECT_FALSE(a.factChol(true)); }, "MatStructSparse::factChol",
       "Sorry, this functionality is not implemented"},
      {[&] { EXPECT_EQ(a.det(), 0.0); }, "MatStructSparse(Type)::det", "Not implemented"},
      {[&] {
         Mat_double inv;
         a.inverse(inv);
       },
       "MatStructSparse(Type)::inverse", "Matrix is not LU decomposed"},
  };
  // The cases share one matrix a and run in table order. The refused factorize must leave it
  // unfactorized, because the later forwBackRILU and inverse cases expect exactly that state.
  for (const auto& c : cases) {
    ReportCapture cap;
    c.run();
    ASSERT_EQ(cap.reports().size(), 1u) << c.text;
    EXPECT_EQ(cap.last().location, c.location);
    EXPECT_EQ(cap.last().text, c.text);
  }
}

TEST(MatStructSparse, SumsNeedEqualOffsets) {
  MatStructSparsedouble a = randomStruct(4, {-1, 0, 1}, 1), b = randomStruct(4, {-1, 0, 1}, 2);
  MatStructSparsedouble c = randomStruct(4, {0, 1}, 3);
  MatStructSparsedouble s(4, 3, ivec({-1, 0, 1}));
  s.add(a, b);
  // The index pair means row 2 on diagonal 2, which is the main diagonal for offsets -1, 0, 1.
  EXPECT_EQ(s(2, 2), a(2, 2) + b(2, 2));
  // Read before the refused sum, to show that differing offsets leave the target as it was.
  const double before = s(1, 1);
  ReportCapture cap;
  s.add(a, '-', c);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "incompatible matrices, different offsets");
  EXPECT_EQ(s(1, 1), before);
}

TEST(MatStructSparse, KernelsAgreeWithTheGeneralSparseMatrix) {
  for (int n : {1, 7, 64, 65, 300}) {
    const MatStructSparsedouble a = randomStruct(n, stencil(n), 9 * n);
    // The same values in general sparse storage act as the reference for the diagonal kernels.
    const MatSparse_double s = sptest::fromDense(toDense(a));
    const Vec_double y = qvtest::randomVec(n, n + 1), b = qvtest::randomVec(n, n + 2);
    for (double w : {1.0, 0.8})
      for (TransposeMode t : {NOT_TRANSPOSED, TRANSPOSED}) {
        using Run = std::function<void(const Matrix_double&, Vec_double&)>;
        // The kernels are called through the base class, so one lambda runs on both storages. The
        // 1it forms take the old iterate y, the solve forms just the right-hand side. The table
        // captures w and t by reference and is therefore built inside their loops.
        const std::pair<const char*, Run> kernels[] = {
            {"Jacobi1it", [&](const Matrix_double& m, Vec_double& x) { m.Jacobi1it(x, y, b, t); }},
            {"Jacobisolve", [&](const Matrix_double& m, Vec_double& x) { m.Jacobisolve(x, b, t); }},
            {"SOR1it", [&](const Matrix_double& m, Vec_double& x) { m.SOR1it(x, y, b, w, t); }},
            {"SORsolve", [&](const Matrix_double& m, Vec_double& x) { m.SORsolve(x, b, w, t); }},
            {"SSOR1it", [&](const Matrix_double& m, Vec_double& x) { m.SSOR1it(x, y, b, w, t); }},
            {"SSORsolve", [&](const Matrix_double& m, Vec_double& x) { m.SSORsolve(x, b, w, t); }},
        };
        for (const auto& [name, run] : kernels) {
          Vec_double xs(n), xm(n);
          run(a, xs);
          run(s, xm);
          // The tolerance is relative for values above 1 in size and absolute below: 1e-12 at 0.5,
          // but 1e-10 at 100.
          for (int i = 1; i <= n; ++i)
            ASSERT_NEAR(xs(i), xm(i), 1e-12 * std::max(1.0, std::fabs(xm(i))))
                << name << " n=" << n << " t=" << t;
        }
      }
  }
}

TEST(MatStructSparse, KernelWorkCountsAndChecks) {
  MatStructSparsedouble a = randomStruct(4, {-1, 0, 2}, 5); // d = 2, ndiags = 3
  Vec_double x(4), y(4), b(4), x5(5);
  y.fill(1.0);
  b.fill(1.0);
  const int n = 4;
  // The counter holds the work of the latest call, not a running sum: with n = 4 it reads 16 here
  // and 24, not 40, after the transposed call.
  a.SOR1it(x, y, b, 1.2, NOT_TRANSPOSED);
  EXPECT_EQ(a.getWork(SOR_WORK), n * 4);
  a.SOR1it(x, y, b, 1.2, TRANSPOSED);
  EXPECT_EQ(a.getWork(SOR_WORK), n * 6);
  a.SORsolve(x, b, 1.2, NOT_TRANSPOSED);
  EXPECT_EQ(a.getWork(SOR_WORK), n * 3);
  a.SORsolve(x, b, 1.2, TRANSPOSED);
  EXPECT_EQ(a.getWork(SOR_WORK), n * 3);
  a.SSOR1it(x, y, b, 1.2, TRANSPOSED);
  EXPECT_EQ(a.getWork(SSOR_WORK), n + 2 * n * 6);
  a.SSORsolve(x, b, 1.2, NOT_TRANSPOSED);
  EXPECT_EQ(a.getWork(SSOR_WORK), n * 7);
  a.Jacobi1it(x, y, b, NOT_TRANSPOSED);
  EXPECT_EQ(a.getWork(JACOBI_WORK), n * 3);
  {
    ReportCapture cap;
    a.Jacobi1it(x, x, b, NOT_TRANSPOSED);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "MatStructSparse(Type)::Jacobi1it");
    EXPECT_EQ(cap.last().text, "input and output vector cannot be the same vector");
  }
  // From here on a is factorized, which the relaxation kernels must refuse.
  ASSERT_TRUE(a.factRILU(0.0, 0));
  {
    ReportCapture cap;
    // SSORsolve goes on to compare the sizes after reporting the factorized state, so this call
    // gives two reports. SORsolve below, with the same vectors, gives one.
    a.SSORsolve(x5, b, 1.0, NOT_TRANSPOSED);
    ASSERT_EQ(cap.reports().size(), 2u);
    EXPECT_EQ(cap.reports()[0].text, "This matrix is factorized");
    EXPECT_EQ(cap.reports()[1].text, "size of input vector = 4, output = 5");
  }
  {
    ReportCapture cap;
    a.SORsolve(x5, b, 1.0, NOT_TRANSPOSED);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text, "This matrix is factorized");
  }
  MatStructSparsedouble noDiag(4, 2, ivec({-1, 1}));
  noDiag.fill(1.0);
  ReportCapture cap;
  noDiag.SSOR1it(x, y, b, 1.0, NOT_TRANSPOSED);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Can not run this method, no main diagonal is stored");
}

TEST(MatStructSparse, PrintAndScanRoundTrip) {
  const MatStructSparsedouble a = randomStruct(5, {-2, 0, 1}, 4);
  // The text must be readable with a name and with a null name.
  for (const char* name : {"A", static_cast<const char*>(nullptr)}) {
    Is is(qvtest::printed(a, name, 3).c_str());
    MatStructSparsedouble b;
    b.scan(is);
    ASSERT_EQ(b.getNoRows(), 5);
    ASSERT_EQ(b.getNoDiags(), 3);
    EXPECT_EQ(b.offsets()(1), -2);
    const Dense da = toDense(a), db = toDense(b);
    // The tolerance is relative, so it is 0 for a zero entry: places off the diagonals must come
    // back as exactly 0.
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(da[i][j], db[i][j], 1e-6 * std::fabs(da[i][j]));
  }
}

TEST(MatStructSparse, ShortInputLeavesAnEmptyMatrix) {
  const MatStructSparsedouble a = randomStruct(5, {-2, 0, 1}, 4);
  std::string text = qvtest::printed(a, "A", 3);
  // Cutting 60 characters removes the end of the text, so 13 of the 5 * 3 = 15 entries can still
  // be read.
  text.resize(text.size() - 60);
  Is is(String(text.c_str()));
  // b starts as a full copy, so the zero sizes checked below show that a failed scan discards the
  // old content instead of keeping it.
  MatStructSparsedouble b = a;
  ReportCapture cap;
  b.scan(is);
  ASSERT_EQ(cap.count(ReportCapture::ERROR), 2u); // the stream's own report of the cut label
  EXPECT_EQ(cap.reports()[0].location, "Is_String::ignore");
  EXPECT_EQ(cap.last().text, "the input holds 13 of the 15 entries of a 5 x 3 block");
  EXPECT_EQ(b.getNoRows(), 0);
  EXPECT_EQ(b.getNoDiags(), 0);
}

} // namespace
