// Algebraic multigrid as the factorization of the general sparse matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "AmgTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/MatSparse.h"
#include "la/Vec.h"

using namespace amgtest;

namespace {

// The sparse matrix of a problem's rows, columns ascending in the pattern.
MatSparse_double sparse(const Problem& p) {
  VecSimple<VecSimple_int> cols(p.n);
  for (int i = 1; i <= p.n; ++i) {
    std::vector<int> c(p.ja0.begin() + p.ia0[std::size_t(i - 1)] - 1,
                       p.ja0.begin() + p.ia0[std::size_t(i)] - 1);
    std::sort(c.begin(), c.end());
    cols(i).redim(int(c.size()));
    for (std::size_t q = 0; q < c.size(); ++q)
      cols(i)(int(q) + 1) = c[q];
  }
  MatSparse_double a(*new SparseDS(cols), false);
  for (int i = 1; i <= p.n; ++i)
    for (int q = p.ia0[std::size_t(i - 1)]; q < p.ia0[std::size_t(i)]; ++q)
      a(i, p.ja0[std::size_t(q - 1)]) = p.a0[std::size_t(q - 1)];
  return a;
}

double residual(const MatSparse_double& a, const Vec_double& x, const Vec_double& b) {
  Vec_double ax(b.size());
  a.prod(x, ax);
  double r = 0.0;
  for (int i = 1; i <= b.size(); ++i)
    r += (ax(i) - b(i)) * (ax(i) - b(i));
  return std::sqrt(r);
}

TEST(MatSparseAmg, SolvesPoissonAndKeepsThePattern) {
  struct Case {
    int k, dim;
  };
  for (const Case& c : {Case{40, 2}, Case{14, 3}}) {
    Problem p = poisson(c.k, c.dim);
    MatSparse_double a = sparse(p);
    a.setSpaceDim(c.dim);
    const std::vector<int> jcol(a.pattern().getJcolPtr0(),
                                a.pattern().getJcolPtr0() + a.getNoNonzeroes());
    FactStrategy fs;
    fs.fact_tp = AMG_FACT;
    EXPECT_TRUE(a.factorize(fs));
    FactType type;
    PivotType pivot;
    EXPECT_TRUE(a.factorized(type, pivot));
    EXPECT_EQ(type, AMG_FACT);
    Vec_double b(p.n), x(p.n);
    for (int i = 1; i <= p.n; ++i)
      b(i) = std::sin(0.1 * i) + 1.0;
    const Vec_double b0 = b;
    a.forwBack(b, x);
    double bn = 0.0;
    for (int i = 1; i <= p.n; ++i) {
      bn += b(i) * b(i);
      EXPECT_EQ(b(i), b0(i));
    }
    EXPECT_LT(residual(a, x, b), 1e-8 * std::sqrt(bn)) << c.dim;
    // The shared pattern keeps its ascending columns, so lookups still work.
    EXPECT_TRUE(std::equal(jcol.begin(), jcol.end(), a.pattern().getJcolPtr0()));
    EXPECT_EQ(a(2, 1), -1.0);
    EXPECT_EQ(a(1, 1), 2.0 * c.dim);
  }
}

TEST(MatSparseAmg, FiniteElementMatrix) {
  Problem p = bilinear(50);
  MatSparse_double a = sparse(p);
  EXPECT_TRUE(a.factAMG());
  Vec_double b(p.n), x(p.n);
  b.fill(1.0);
  a.forwBack(b, x);
  EXPECT_LT(residual(a, x, b), 1e-8 * std::sqrt(double(p.n)));
}

TEST(MatSparseAmg, ReportsOfTheSolve) {
  Problem p = poisson(20, 2);
  MatSparse_double a = sparse(p);
  a.setSpaceDim(1);
  EXPECT_TRUE(a.factAMG());
  {
    ReportCapture rc;
    EXPECT_TRUE(a.factAMG());
    ASSERT_EQ(rc.reports().size(), 1u);
    EXPECT_EQ(rc.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(rc.last().location, "MatSparse(Type):: factAMG");
    EXPECT_EQ(rc.last().text, "This matrix is already factorized");
  }
  Vec_double b(p.n), x(p.n);
  b.fill(1.0);
  {
    ReportCapture rc;
    a.forwBack(b, x);
    ASSERT_EQ(rc.reports().size(), 1u);
    EXPECT_EQ(rc.last().kind, ReportCapture::WARNING);
    EXPECT_EQ(rc.last().location, "MatSparse(Type):: forwBackAMG");
    EXPECT_EQ(rc.last().text, "space dimension??");
  }
  EXPECT_LT(residual(a, x, b), 1e-6 * std::sqrt(double(p.n)));
  // A negative diagonal: the routine stops with code 14, reported twice.
  a(5, 5) = -1.0;
  {
    ReportCapture rc;
    a.forwBack(b, x);
    ASSERT_EQ(rc.reports().size(), 3u);
    EXPECT_EQ(rc.reports()[1].text, "FATAL ERROR (ABNORMAL TERMINATION OF AMG1R5)");
    EXPECT_EQ(rc.reports()[2].kind, ReportCapture::ERROR);
    EXPECT_EQ(rc.reports()[2].text, "DIAGONAL ELEMENT NOT POSITIV");
  }
}

} // namespace
