// The band matrix in its three layouts: products and factorizations against a dense reference,
// the layouts' position counts, element access and the reported cases.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "DenseRef.h"
#include "LaTestUtil.h"
#include "RandomBuilders.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/MatBand.h"
#include "la/Matrix_prm.h"

using namespace denseref;

namespace {

struct Layout {
  const char* name;
  bool symmetric, pivoting;
};
const Layout layouts[] = {
    {"nonsymmetric", false, false}, {"symmetric", true, false}, {"pivoting room", false, true}};

// Random entries within the bandwidth (the pivoting room, the factorization's fill-in space,
// stays zero); a dominant diagonal unless the matrix is to be pivoted.
void fillBand(MatBand_double& A, qvtest::RandomEngine& g, bool dominant, bool room = false) {
  const int w = A.getBandwidth();
  qvtest::fillStoredRandom(A, g, [&](int i, int j) { return room || std::abs(i - j) < w; });
  if (dominant)
    qvtest::makeDiagonallyDominant(A);
}

TEST(MatBand, ProductsMatchTheDenseReferenceInEveryLayout) {
  qvtest::RandomEngine g(3);
  for (const Layout& L : layouts)
    for (int n : {1, 7, 64}) {
      SCOPED_TRACE(std::string(L.name) + " n=" + std::to_string(n));
      MatBand_double A(n, 4, L.symmetric, L.pivoting);
      fillBand(A, g, false, true);
      const Dense d = fromMatrix(A);
      for (TransposeMode t : {NOT_TRANSPOSED, TRANSPOSED}) {
        const Vector x = qvtest::randomValues(n, g), y0 = qvtest::randomValues(n, g);
        const Vector expect = prod(t == TRANSPOSED ? d.transposed() : d, x);
        Vec_double xv = toVec(x), yv = toVec(y0);
        A.prod(xv, yv, t, false);
        EXPECT_LE(diffInf(fromVec(yv), expect), 1e-14 * n);
        A.prod(xv, yv, t, true);
        for (std::size_t i = 0; i < expect.size(); ++i)
          EXPECT_NEAR(yv(int(i) + 1), 2 * expect[i], 1e-13 * n);
        EXPECT_EQ(A.getWork(MATVEC_WORK), L.symmetric ? (2 * 4 - 1) * n : n * A.getStoredWidth());
      }
    }
}

TEST(MatBand, FactorizationsSolveInverseAndDeterminant) {
  qvtest::RandomEngine g(5);
  for (const Layout& L : layouts)
    for (bool pivoted : {false, true}) {
      if (pivoted && !L.pivoting)
        continue;
      for (int n : {1, 7, 64, 65, 300}) {
        SCOPED_TRACE(std::string(L.name) + (pivoted ? " pivoted" : "") + " n=" + std::to_string(n));
        const int b = 4;
        MatBand_double A(n, b, L.symmetric, L.pivoting);
        fillBand(A, g, !pivoted);
        const Dense d = fromMatrix(A);
        FactStrategy s;
        s.pivot_tp = pivoted ? PARTIAL_PIVOT : NO_PIVOT;
        ReportCapture none;
        ASSERT_TRUE(A.factorize(s));
        const int expectFact = pivoted       ? b * (n - 1) * (2 * b - 2)
                               : L.symmetric ? b + b * (n - 1) * (b - 1)
                                             : n * b * (b - 1);
        EXPECT_EQ(A.getWork(FACTORIZE_WORK), expectFact);
        const Vector rhs = qvtest::randomValues(n, g);
        Vec_double bv = toVec(rhs), x;
        A.forwBack(bv, x);
        const int expectSolve =
            pivoted || L.symmetric ? (3 * b - 2) * (n - 1) : b * n + (b - 1) * (n - 1);
        EXPECT_EQ(A.getWork(FORWBACK_WORK), expectSolve);
        const Vector xs = fromVec(x);
        EXPECT_LE(diffInf(prod(d, xs), rhs), 8.0 * n * DBL_EPSILON * normInf(d) * normInf(xs));
        // In place: the right-hand side vector receives the solution.
        A.forwBack(bv, bv);
        EXPECT_LE(diffInf(fromVec(bv), xs), 1e-12 * normInf(xs));
        if (n > 65)
          continue;
        Mat_double inv;
        A.inverse(inv);
        EXPECT_EQ(A.getWork(INVERSE_WORK), n * expectSolve);
        double worst = 0.0;
        for (int j = 1; j <= n; ++j) {
          Vector col(static_cast<std::size_t>(n)), e(static_cast<std::size_t>(n), 0.0);
          for (int i = 1; i <= n; ++i)
            col[std::size_t(i - 1)] = inv(i, j);
          e[std::size_t(j - 1)] = 1.0;
          worst = std::max(worst, diffInf(prod(d, col), e));
        }
        EXPECT_LE(worst, 1e-10);
        // The determinant agrees with the dense one.
        Mat_double dense(n, n);
        for (int i = 1; i <= n; ++i)
          for (int j = 1; j <= n; ++j)
            dense(i, j) = d(i, j);
        FactStrategy dp;
        dp.pivot_tp = PARTIAL_PIVOT;
        ASSERT_TRUE(dense.factorize(dp));
        const double dd = dense.det(), bd = A.det();
        EXPECT_NEAR(bd / dd, 1.0, 1e-9);
        EXPECT_EQ(A.getWork(DET_WORK), n);
        EXPECT_TRUE(none.empty());
      }
    }
}

TEST(MatBand, PivotChoiceTiesAndSign) {
  MatBand_double A(2, 2, false, true);
  A.fill(0.0);
  A.elm(1, 2) = 1.0;
  A.elm(2, 1) = 1.0;
  VecSimple_int p;
  EXPECT_TRUE(A.factLU(p));
  EXPECT_EQ(p(1), 2);
  EXPECT_EQ(A.det(), -1.0);
  // Equal candidates keep the upper row: no exchange, sign +1.
  MatBand_double T(2, 2, false, true);
  T.fill(0.0);
  T.elm(1, 1) = 2.0;
  T.elm(1, 2) = 1.0;
  T.elm(2, 1) = -2.0;
  T.elm(2, 2) = 3.0;
  EXPECT_TRUE(T.factLU(p));
  EXPECT_EQ(p(1), 1);
  EXPECT_DOUBLE_EQ(T.det(), 8.0);
  // Factored with the caller's list: forwBack has none of its own and leaves x alone.
  Vec_double b = latest::vec<Vec_double>({1, 2}), x = latest::vec<Vec_double>({7, 7});
  ReportCapture cap;
  T.forwBack(b, x);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Pivot sequence not stored internally, use other forwBack");
  EXPECT_EQ(latest::values(x), (std::vector<double>{7, 7}));
}

TEST(MatBand, SymmetricSolveCountAndTinyPivot) {
  MatBand_double S(3, 2, true, false);
  S.elm(1, 1) = S.elm(2, 2) = S.elm(3, 3) = 2.0;
  S.elm(1, 2) = S.elm(2, 3) = -1.0;
  EXPECT_TRUE(S.factLU());
  Vec_double b = latest::vec<Vec_double>({1, 0, 1}), x;
  S.forwBackLU(b, x);
  for (double v : latest::values(x))
    EXPECT_NEAR(v, 1.0, 1e-15);
  EXPECT_EQ(S.getWork(FORWBACK_WORK), 8);

  MatBand_double A(3, 2);
  A.fill(0.0);
  A.elm(1, 1) = 1e-13;
  A.elm(2, 2) = 1e-13;
  A.elm(3, 3) = 1.0;
  ReportCapture cap;
  EXPECT_FALSE(A.factLU());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Dividing by 1e-13 (abs) in Gaussian elimination, row=1\n(no more "
                             "warnings about this will be issued)");
  FactStrategy s;
  s.fact_tp = RILU_FACT;
  MatBand_double R(3, 2);
  EXPECT_FALSE(R.factorize(s));
  EXPECT_EQ(cap.last().text,
            "Factorization strategy RILU_FACT is not implemented for this matrix format");
}

TEST(MatBand, LayoutsAndTheirPositionCounts) {
  EXPECT_EQ(MatBand_double(4, 2, true, false).getNoNonzeroes(), 10);
  MatBand_double piv(4, 2, false, true);
  EXPECT_EQ(piv.getStoredWidth(), 4);
  EXPECT_EQ(piv.getNoNonzeroes(), 12);
  EXPECT_EQ(MatBand_double(4, 2).getNoNonzeroes(), 10);
  EXPECT_EQ(MatBand_double(1, 3).getNoNonzeroes(), 1);
  for (const Layout& L : layouts) {
    MatBand_double A(9, 3, L.symmetric, L.pivoting);
    VecSimple_int r, c;
    A.getIndexSet(r, c);
    EXPECT_EQ(r.size(), A.getNoNonzeroes());
    EXPECT_TRUE(A.validIndexSet(r, c, 9, 9));
  }
  {
    ReportCapture cap;
    MatBand_double both(5, 3, true, true);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "MatBand(Type)::actual_bandwidth");
    EXPECT_FALSE(both.symmetricStorage());
    EXPECT_EQ(both.getStoredWidth(), 7);
  }
  {
    ReportCapture cap;
    MatBand_double wide(200, 150);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text.substr(0, 55),
              "The bandwith (299) is larger than the matrix size (200)");
    MatBand_double small(100, 150);
    EXPECT_EQ(cap.reports().size(), 1u);
  }
  MatBand_double idx;
  VecSimple_int iv(3), jv(3);
  iv(1) = 1, jv(1) = 1, iv(2) = 2, jv(2) = 4, iv(3) = 4, jv(3) = 2;
  idx.redim(iv, jv, 0, 0);
  EXPECT_EQ(idx.getNoRows(), 4);
  EXPECT_EQ(idx.getBandwidth(), 3);
  EXPECT_FALSE(idx.pivotingAllowed());
}

// An assembly asks again for the layout its matrix has: a redimension to that layout says
// nothing new, one to a new size, bandwidth or layout gives that layout's warnings once.
TEST(MatBand, ARedimensionWarnsOncePerLayout) {
  struct Step {
    int n, bandwidth;
    bool symmetric, pivoting;
    std::vector<std::string> warnings; // the reporting locations, in order
  };
  const char* const wide = "MatBand::validAttributes";
  const char* const both = "MatBand(Type)::actual_bandwidth";
  const Step steps[] =
      {
          {200, 150, false, false, {wide}}, // 299 stored diagonals for 200 rows
          {200, 150, false, false, {}},
          {200, 160, false, false, {wide}}, // a new bandwidth
          {200, 160, false, false, {}},
          {250, 160, false, false, {wide}}, // a new size
          {250, 160, false, false, {}},
          {250, 160, true, false, {}}, // symmetric: 160 stored diagonals
          {250, 160, false, false, {wide}},
          {9, 3, true, true, {both}}, // symmetric storage refused for pivoting
          {9, 3, true, true, {}},
          {9, 4, true, true, {both}},
          {9, 4, false, true, {}},
      };
  Matrix_prm_double p;
  p.storage = "MatBand";
  MatBand_double A;
  int k = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(aform("step %d: n=%d, bandwidth %d, symmetric %d, pivoting %d", ++k, s.n,
                       s.bandwidth, s.symmetric, s.pivoting)
                     .c_str());
    p.nrows = p.ncolumns = s.n;
    p.bandwidth = s.bandwidth;
    p.symm_storage = s.symmetric;
    p.pivot_allowed = s.pivoting;
    ReportCapture cap;
    A.redim(p);
    ASSERT_EQ(cap.reports().size(), s.warnings.size());
    for (std::size_t i = 0; i < s.warnings.size(); ++i) {
      EXPECT_EQ(cap.reports()[i].kind, ReportCapture::WARNING);
      EXPECT_EQ(cap.reports()[i].location, s.warnings[i]);
    }
    EXPECT_EQ(A.getNoRows(), s.n);
    EXPECT_EQ(A.getBandwidth(), s.bandwidth);
    EXPECT_EQ(A.symmetricStorage(), s.symmetric && !s.pivoting);
    EXPECT_EQ(A.pivotingAllowed(), s.pivoting);
  }
}

TEST(MatBand, ElementAccessAndProductScratch) {
  MatBand_double S(4, 3, true, false);
  S.fill(0.0);
  S.elm(3, 1) = 5.0;
  EXPECT_EQ(S.elm(1, 3), 5.0);
  MatBand_double A(5, 2);
  A.fill(1.0);
  ReportCapture cap;
  A.elm(1, 5) = 9.0;
  EXPECT_EQ(cap.last().text, "index (1,5) outside band");
  EXPECT_EQ(A.elm(1, 5), 0.0);
  cap.clear();
  Vec_double x = latest::vec<Vec_double>({1, 1, 1, 1, 1});
  A.prod(x, x);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "x identical to y, a scratch array is needed!");
  EXPECT_EQ(latest::values(x), (std::vector<double>{2, 3, 3, 3, 2}));
}

TEST(MatBand, PrintScanRoundTripAndCreationByName) {
  Matrix_prm_double p;
  p.nrows = p.ncolumns = 5;
  p.bandwidth = 2;
  Handle_Matrix_double h(p.create()); // the default storage
  MatBand_double& A = *h->cast2MatBand_double();
  EXPECT_EQ(A.getStoredWidth(), 3);
  qvtest::RandomEngine g(1);
  fillBand(A, g, true);
  Is is(qvtest::printed(A, "A", 3).c_str());
  MatBand_double B;
  B.scan(is);
  EXPECT_EQ(B.getBandwidth(), 2);
  const Dense a = fromMatrix(A), b = fromMatrix(B);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j)
      EXPECT_NEAR(b(i, j), a(i, j), 1e-6 * std::fabs(a(i, j)));

  // A refused text allocates nothing and leaves the matrix as it was: data that end early, an
  // entry that is not a number (the reading would otherwise store zeros without taking anything
  // from the text), a header that cannot be read.
  {
    const struct {
      const char* text;
      const char* report;
    } refused[] = {
        {"3 3 2 0 0\n1 2 3",
         "the data end after 3 of the 9 stored entries; the matrix is not changed"},
        {"20000000 20000000 100 0 0 x",
         "entry 1 of the 3980000000 stored entries is not a number; the matrix is not changed"},
        {"3 3 x", "the header line (rows, columns, bandwidth, symmetric storage, pivoting) cannot "
                  "be read; the matrix is not changed"},
    };
    for (const auto& r : refused) {
      ReportCapture cap;
      MatBand_double S(B);
      S.scan(Is(String(r.text)));
      ASSERT_EQ(cap.reports().size(), 1u) << r.text;
      EXPECT_EQ(cap.last().text, r.report);
      EXPECT_EQ(S.getNoRows(), 5) << r.text;
      EXPECT_EQ(S.elm(2, 2), B.elm(2, 2)) << r.text;
    }
  }

  // Illegal headers are refused; a band without diagonals multiplies as zero and refuses to factor.
  {
    ReportCapture cap;
    for (const char* text : {"-1 2 2 0 0", "2 2 999999999 0 0"}) {
      Is bad{String(text)};
      MatBand_double S;
      S.scan(bad);
      EXPECT_EQ(S.getNoRows(), 0);
    }
    EXPECT_EQ(cap.count(ReportCapture::ERROR), 2u);
    cap.clear();
    Is none{String("3 3 0 0 0\n")};
    MatBand_double Z;
    Z.scan(none);
    EXPECT_TRUE(cap.empty());
    Vec_double x = latest::vec<Vec_double>({1, 2, 3}), y(3), b(3);
    Z.prod(x, y);
    EXPECT_EQ(latest::values(y), (std::vector<double>{0, 0, 0}));
    Z.SOR1it(y, x, b, 1.0, NOT_TRANSPOSED);
    EXPECT_FALSE(Z.factLU());
    EXPECT_EQ(cap.last().text, "The matrix has no stored band (bandwidth 0)");
  }

  // The Matlab script lists the band positions; loading it rebuilds the band.
  const std::string file = ::testing::TempDir() + "band_save.m";
  A.save(file.c_str(), "A");
  EXPECT_NE(latest::readFile(file).find("nentries = 13; "), std::string::npos);
  MatBand_double L;
  L.load(file.c_str(), "A");
  EXPECT_EQ(L.getBandwidth(), 2);
  const Dense l = fromMatrix(L);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j)
      EXPECT_NEAR(l(i, j), a(i, j), 1e-9 * std::fabs(a(i, j)));
  std::remove(file.c_str());
}

} // namespace

TEST(MatBand, ZeroEntriesPerLinePrintOnePerLine) {
  MatBand_double A(3, 2, false);
  qvtest::RandomEngine g(2);
  fillBand(A, g, false);
  EXPECT_EQ(qvtest::printed(A, "A", 0), qvtest::printed(A, "A", 1));
  EXPECT_EQ(qvtest::printed(A, "A", -1), qvtest::printed(A, "A", 1));
}

// What a band is priced at before it is made, and what it then takes: n rows of the stored width
// (2b - 1 diagonals; b with symmetric storage; 3b - 2 with pivoting, which keeps no symmetric
// storage) and the row table. 1,000 rows of half-bandwidth 10 with pivoting: 8 x 1000 x (3 x 10 -
// 2 + 1) bytes.
TEST(MatBand, PricedByTheBandItWillStore) {
  struct Row {
    bool symmetric, pivoting;
    double bytes;
  };
  const Row rows[] = {
      {false, false, 8.0 * 1000 * (2 * 10 - 1 + 1)},
      {true, false, 8.0 * 1000 * (10 + 1)},
      {false, true, 8.0 * 1000 * (3 * 10 - 2 + 1)},
      {true, true, 8.0 * 1000 * (3 * 10 - 2 + 1)},
  };
  for (const Row& r : rows) {
    Matrix_prm_double p;
    p.storage = "MatBand";
    p.nrows = p.ncolumns = 1000;
    p.bandwidth = 10;
    p.symm_storage = r.symmetric;
    p.pivot_allowed = r.pivoting;
    const std::string what = aform("symmetric %d, pivoting %d", r.symmetric, r.pivoting).c_str();
    EXPECT_DOUBLE_EQ(MatBand_double().storageBytesFor(p), r.bytes) << what;
    ReportCapture cap; // symmetric storage with pivoting is warned about and not used
    MatBand_double A(p);
    EXPECT_DOUBLE_EQ(A.getStorage() * 1048576.0 + 8.0 * 1000, r.bytes) << what;
  }
}
