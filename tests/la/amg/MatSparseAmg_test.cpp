// Algebraic multigrid as the factorization of the general sparse matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "AmgTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/FactStrategy.h"
#include "la/MatSparse.h"
#include "la/Vec.h"

using namespace amgtest;

namespace {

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

namespace {

// The unit cube in k^3 cubes, each split into six tetrahedra around its main diagonal.
SimplexGrid tetrahedra(int k) {
  SimplexGrid g;
  g.dim = 3;
  for (int z = 0; z <= k; ++z)
    for (int y = 0; y <= k; ++y)
      for (int x = 0; x <= k; ++x)
        g.x.push_back({double(x) / k, double(y) / k, double(z) / k});
  const auto id = [&](int x, int y, int z) { return (z * (k + 1) + y) * (k + 1) + x; };
  const int perm[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (int z = 0; z < k; ++z)
    for (int y = 0; y < k; ++y)
      for (int x = 0; x < k; ++x)
        for (const auto& p : perm) {
          int c[3] = {x, y, z};
          std::vector<int> e{id(c[0], c[1], c[2])};
          for (int s = 0; s < 3; ++s) {
            ++c[p[s]];
            e.push_back(id(c[0], c[1], c[2]));
          }
          g.element.push_back(e);
        }
  return g;
}

// Gaussian elimination without pivoting on the band of a symmetric positive definite matrix.
std::vector<double> gaussBand(const std::vector<std::vector<std::pair<int, double>>>& rows,
                              std::vector<double> b) {
  const int n = int(rows.size());
  int w = 0;
  for (int i = 0; i < n; ++i)
    for (const auto& [c, v] : rows[std::size_t(i)])
      w = std::max(w, std::abs(c - 1 - i));
  // Row i holds columns i - w .. i + w, at row(i)[j]; flat storage and row pointers keep the
  // reference solve of the larger grids cheap (this file compiles unoptimized).
  const std::size_t width = std::size_t(2 * w + 1);
  std::vector<double> band(std::size_t(n) * width);
  const auto row = [&](int i) { return band.data() + std::size_t(i) * (width - 1) + w; };
  for (int i = 0; i < n; ++i)
    for (const auto& [c, v] : rows[std::size_t(i)])
      row(i)[c - 1] = v;
  double* y = b.data();
  for (int k = 0; k < n; ++k) {
    const double* rk = row(k);
    const int last = std::min(n - 1, k + w);
    for (int i = k + 1; i <= last; ++i) {
      double* ri = row(i);
      const double f = ri[k] / rk[k];
      if (f == 0)
        continue;
      for (int j = k; j <= last; ++j)
        ri[j] -= f * rk[j];
      y[i] -= f * y[k];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    const double* ri = row(i);
    double s = y[i];
    for (int j = i + 1, last = std::min(n - 1, i + w); j <= last; ++j)
      s -= ri[j] * y[j];
    y[i] = s / ri[i];
  }
  return b;
}

} // namespace

// Matrices whose coarse operators need more room than the first array lengths give: the solve
// grows the array the routine names and runs again, and delivers what Gaussian elimination does.
TEST(MatSparseAmg, MatricesThatNeedLongerArraysAreSolved) {
  struct Case {
    const char* label;
    SimplexGrid grid;
    double mass, stiffness;
    bool interiorOnly;
    bool grows; // whether the first lengths are too short
  };
  // The slab of the monodomain example on two levels (64 x 32 boxes of [0,40]x[0,20]): mass
  // matrix plus dt k times the stiffness, dt = 0.1, k = 1; the Poisson matrix of tetrahedra on
  // the unit cube with the boundary nodes eliminated.
  const std::vector<Case> cases = {
      {"slab, 2 levels", triangles(40, 20, 64, 32), 1.0, 0.1, false, true},
      {"tetrahedra", tetrahedra(16), 0.0, 1.0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const int k = c.grid.dim == 3 ? 16 : 0;
    std::vector<int> number(c.grid.x.size());
    int n = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
      bool boundary = false;
      for (int r = 0; r < c.grid.dim; ++r)
        boundary = boundary || c.grid.x[i][std::size_t(r)] == 0.0 ||
                   std::fabs(c.grid.x[i][std::size_t(r)] - 1.0) < 0.5 / (k + 1);
      number[i] = c.interiorOnly && boundary ? 0 : ++n;
    }
    const auto rows = assemble(c.grid, c.mass, c.stiffness, number);
    Problem p = fromRows(rows);
    MatSparse_double a = sparse(p);
    a.setSpaceDim(c.grid.dim);
    std::vector<double> rhs(static_cast<std::size_t>(n));
    Vec_double b(n), x(n);
    for (int i = 1; i <= n; ++i)
      b(i) = rhs[std::size_t(i - 1)] = std::cos(0.37 * i) - 0.2;
    const std::vector<double> exact = gaussBand(rows, rhs);
    // The first solve grows the arrays, the second starts from the lengths that sufficed.
    for (int solve = 1; solve <= 2; ++solve) {
      SCOPED_TRACE(solve);
      qvtest::CaptureProcessStdout routineOutput; // the routine's tables and statistics
      ReportCapture rc;
      EXPECT_TRUE(a.factAMG());
      x.fill(0.0);
      a.forwBack(b, x);
      EXPECT_TRUE(a.lastForwBackOk());
      EXPECT_TRUE(rc.reports().empty()) << rc.last().text;
      const std::string text = routineOutput.text();
      EXPECT_EQ(text.find("TOO SMALL") != std::string::npos, c.grows && solve == 1)
          << text.substr(0, 2000);
      double bn = 0, en = 0, dn = 0;
      for (int i = 1; i <= n; ++i) {
        bn += b(i) * b(i);
        en += exact[std::size_t(i - 1)] * exact[std::size_t(i - 1)];
        dn += (x(i) - exact[std::size_t(i - 1)]) * (x(i) - exact[std::size_t(i - 1)]);
      }
      EXPECT_LT(residual(a, x, b), 1e-8 * std::sqrt(bn));
      EXPECT_LT(std::sqrt(dn), 1e-7 * std::sqrt(en));
      a.reset();
    }
  }
}

// Matrices whose coarse operators need longer arrays than the first lengths, as the levels of a
// multigrid hierarchy with an AMG smoother have them: the set-up's solve (sizeAmgArrays) grows
// each matrix's arrays, and the solves that follow, in turn on the two matrices, find them long
// enough (the lengths one matrix's solves grew to are its own: another size does not reset them).
TEST(MatSparseAmg, EachMatrixSolvesInTheArraysItsSetUpMade) {
  struct Level {
    MatSparse_double a;
    Vec_double b, x;
  };
  std::vector<Level> levels;
  for (const SimplexGrid& grid : {triangles(40, 20, 64, 32), triangles(40, 20, 56, 28)}) {
    std::vector<int> number(grid.x.size());
    for (std::size_t i = 0; i < number.size(); ++i)
      number[i] = int(i) + 1;
    Problem p = fromRows(assemble(grid, 1.0, 0.1, number));
    Level l{sparse(p), Vec_double(p.n), Vec_double(p.n)};
    l.a.setSpaceDim(2);
    for (int i = 1; i <= p.n; ++i)
      l.b(i) = std::cos(0.37 * i) - 0.2;
    levels.push_back(std::move(l));
  }
  for (Level& l : levels) {
    SCOPED_TRACE(l.b.size());
    qvtest::CaptureProcessStdout routineOutput;
    ReportCapture rc;
    ASSERT_TRUE(l.a.factAMG());
    EXPECT_TRUE(l.a.sizeAmgArrays());
    EXPECT_TRUE(rc.reports().empty()) << rc.last().text;
    EXPECT_NE(routineOutput.text().find("TOO SMALL"), std::string::npos) << "the case grows";
  }
  for (int step = 1; step <= 2; ++step)
    for (Level& l : levels) {
      SCOPED_TRACE(l.b.size());
      qvtest::CaptureProcessStdout routineOutput;
      ReportCapture rc;
      l.a.reset();
      ASSERT_TRUE(l.a.factAMG());
      l.x.fill(0.0);
      l.a.forwBack(l.b, l.x);
      EXPECT_TRUE(l.a.lastForwBackOk());
      EXPECT_TRUE(rc.reports().empty()) << rc.last().text;
      EXPECT_EQ(routineOutput.text().find("TOO SMALL"), std::string::npos);
      double bn = 0;
      for (int i = 1; i <= l.b.size(); ++i)
        bn += l.b(i) * l.b(i);
      EXPECT_LT(residual(l.a, l.x, l.b), 1e-8 * std::sqrt(bn));
    }
}
