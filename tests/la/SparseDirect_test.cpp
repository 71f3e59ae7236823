/*
 * Checks the fill-reducing orderings of AMDrenumber and the sparse direct solver ndrv_ on random,
 * tridiagonal and lattice matrices written as dense arrays. pattern() turns such an array into the
 * SparseDS that AMDrenumber reads, csr() into the compressed rows that ndrv_ reads. ordering()
 * computes and validates a permutation, and fill() measures its quality through the solver's
 * symbolic phase. Solve holds one system with its workspace, because the later solver paths reuse
 * what an earlier run() left there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <numeric>
#include <vector>

#include "RandomBuilders.h"
#include "SparseTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "la/AMDrenumber.h"
#include "la/SparseDS.h"
#include "la/YaleSolver.h"

namespace {

using sptest::Dense;

// Compressed rows with 1-based row starts ia (n + 1 of them) and columns ja; a runs parallel to
// ja.
struct Csr {
  int n = 0;
  std::vector<int> ia, ja;
  std::vector<double> a;
};

// With keepDiagonal a zero diagonal is stored as an explicit entry: {{0}} gives ia = {1, 2}, ja =
// {1}, a = {0}. Without it the row is empty and ia = {1, 1}.
Csr csr(const Dense& d, bool keepDiagonal = true) {
  Csr m;
  m.n = int(d.size());
  m.ia.push_back(1);
  for (int i = 0; i < m.n; ++i) {
    for (int j = 0; j < m.n; ++j)
      if (d[i][j] != 0.0 || (keepDiagonal && i == j)) {
        m.ja.push_back(j + 1);
        m.a.push_back(d[i][j]);
      }
    m.ia.push_back(int(m.ja.size()) + 1);
  }
  if (m.ja.empty()) { // keep the arrays addressable
    m.ja.push_back(0);
    m.a.push_back(0.0);
  }
  return m;
}

// The caller owns the result. Unlike csr(), this leaves out a zero on the diagonal.
SparseDS* pattern(const Dense& d) {
  const int n = int(d.size());
  VecSimple<VecSimple_int> cols(n);
  for (int i = 0; i < n; ++i) {
    std::vector<int> c;
    for (int j = 0; j < n; ++j)
      if (d[i][j] != 0.0)
        c.push_back(j + 1);
    cols(i + 1).redim(int(c.size()));
    for (std::size_t k = 0; k < c.size(); ++k)
      cols(i + 1)(int(k) + 1) = c[k];
  }
  return new SparseDS(cols);
}

// Returns the nodes in order of elimination, as 1-based numbers in a 0-based vector, after
// checking that position is the inverse of order.
std::vector<int> ordering(const Dense& d, int algorithm) {
  Handle<SparseDS> p(pattern(d));
  VecSimplest_int order, position;
  {
    ReportCapture cap; // elimination graphs that outgrow their room compact it, with a warning
    AMDrenumber(order, position, *p, algorithm);
    for (const auto& r : cap.reports()) {
      EXPECT_EQ(r.kind, ReportCapture::WARNING);
      EXPECT_EQ(r.text, "1 compression sweep(s) on IW");
    }
  }
  const int n = int(d.size());
  EXPECT_EQ(order.size(), n);
  EXPECT_EQ(position.size(), n);
  std::vector<int> o(n);
  for (int k = 1; k <= n; ++k) {
    o[k - 1] = order(k);
    EXPECT_GE(order(k), 1);
    EXPECT_LE(order(k), n);
    // The range checks above do not stop the test, so a bad node number must be kept from indexing
    // position.
    if (order(k) >= 1 && order(k) <= n) {
      EXPECT_EQ(position(order(k)), k);
    }
  }
  return o;
}

// Entries of L + U from the symbolic factorization in the given symmetric order.
long fill(const Dense& d, const std::vector<int>& order) {
  Csr m = csr(d);
  const int n = m.n;
  // inv is the inverse of perm: the order {3, 1, 2} gives inv = {2, 3, 1}.
  std::vector<int> perm = order, inv(n);
  for (int k = 0; k < n; ++k)
    inv[perm[k] - 1] = k + 1;
  // Path 5 stops after the symbolic factorization, so the right-hand side and the solution can be
  // a dummy. nsp counts doubles, though the same memory also holds the integers.
  int nsp = 40 * n + 4 * int(m.ja.size()) + 100, esp = 0, path = 5, flag = 0;
  std::vector<double> work(nsp);
  double dummy = 0.0;
  ndrv_(&m.n, perm.data(), perm.data(), inv.data(), m.ia.data(), m.ja.data(), m.a.data(), &dummy,
        &dummy, &nsp, reinterpret_cast<int*>(work.data()), work.data(), &esp, &path, &flag);
  EXPECT_EQ(flag, 0);
  // The workspace begins with two integer arrays of n + 1 row starts, for L and for U. The last
  // start of each, less 1, is its number of entries, without the diagonal; for n = 5 these are
  // w[5] and w[11].
  const int* w = reinterpret_cast<const int*>(work.data());
  return long(w[n] - 1) + long(w[2 * n + 1] - 1);
}

TEST(AMDrenumber, GivesPermutationsAndTheirInverses) {
  for (int n : {1, 7, 64, 65, 300})
    for (int alg = 1; alg <= 6; ++alg) {
      // The checks are inside ordering(), so its result is not needed here.
      ordering(qvtest::randomSparse(n, 9 * n, 5), alg);
      if (n == 64)
        ordering(sptest::laplace2d(8), alg);
    }
}

TEST(AMDrenumber, IdentityWithoutAlgorithmAndForDiagonalPatterns) {
  std::vector<int> id(6);
  std::iota(id.begin(), id.end(), 1);
  const Dense full = qvtest::randomSparse(6, 2, 4);
  EXPECT_EQ(ordering(full, 0), id);
  EXPECT_EQ(ordering(full, -3), id);
  Dense diag(6, std::vector<double>(6, 0.0));
  for (int i = 0; i < 6; ++i)
    diag[i][i] = 1.0;
  for (int alg = 1; alg <= 7; ++alg)
    EXPECT_EQ(ordering(diag, alg), id) << alg;
}

TEST(AMDrenumber, TridiagonalEliminatesTheLastEndNodeFirst) {
  Dense t(5, std::vector<double>(5, 0.0));
  for (int i = 0; i < 5; ++i) {
    t[i][i] = 2;
    if (i > 0)
      t[i][i - 1] = t[i - 1][i] = -1;
  }
  for (int alg = 1; alg <= 6; ++alg) {
    const std::vector<int> o = ordering(t, alg);
    // Nodes 1 and 5 both have a single neighbour; the tie goes to the higher number.
    EXPECT_EQ(o[0], 5) << alg;
    // Four entries below the diagonal and four above, as in the matrix itself.
    EXPECT_EQ(fill(t, o), 8) << alg; // no fill-in
  }
}

TEST(AMDrenumber, IndistinguishableNodesMergeAndTakeConsecutivePlaces) {
  // 2 and 3 are adjacent to each other and to 1 and 4: after 4 is eliminated they merge into
  // the supervariable 3, which is eliminated next and takes 1 with it (1 then has no other
  // neighbour). The nodes eliminated with 3 are placed before it in increasing number.
  const Dense d = {{1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 1, 1}};
  // Nodes 1 and 4 start with two neighbours each, and the tie again goes to the higher number.
  EXPECT_EQ(ordering(d, 1), (std::vector<int>{4, 1, 2, 3}));
}

TEST(AMDrenumber, CompactionOfTheListsIsReported) {
  Handle<SparseDS> p(pattern(sptest::laplace2d(5)));
  VecSimplest_int order, position;
  for (int alg = 1; alg <= 6; ++alg) {
    ReportCapture cap;
    AMDrenumber(order, position, *p, alg);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().location, "AMDrenumber");
    EXPECT_EQ(cap.last().text, "1 compression sweep(s) on IW");
  }
}

TEST(AMDrenumber, LargeAlgorithmNumbersSelectTheExactTrueDegree) {
  const Dense d = qvtest::randomSparse(65, 3, 6);
  const std::vector<int> o6 = ordering(d, 6);
  EXPECT_EQ(ordering(d, 7), o6);
  EXPECT_EQ(ordering(d, 100), o6);
}

TEST(AMDrenumber, ReducesFillOnLatticeMatrices) {
  const Dense d = sptest::laplace2d(20);
  std::vector<int> natural(400);
  std::iota(natural.begin(), natural.end(), 1);
  const long band = fill(d, natural);
  for (int alg = 1; alg <= 6; ++alg)
    EXPECT_LT(fill(d, ordering(d, alg)), band * 2 / 3) << alg;
}

TEST(AMDrenumber, UnsymmetricPatternsAreOrderedAsTheirSymmetricPart) {
  Dense u = sptest::laplace2d(6);
  Dense s = u;
  for (int i = 0; i < 36; ++i)
    for (int j = 0; j < i; ++j)
      u[i][j] = 0.0; // upper triangle only
  for (int alg = 1; alg <= 6; ++alg)
    EXPECT_EQ(ordering(u, alg), ordering(s, alg));
}

// ---------------------------------------------------------------- sparse direct solver

struct Solve {
  Csr m;
  std::vector<int> perm, inv;
  std::vector<double> work;
  // flag starts at -1, so a run that never sets it cannot pass for success, which is 0.
  int nsp = 0, esp = 0, flag = -1;
  // Starts with the natural order. A test that replaces perm must replace inv with its inverse
  // before the first run.
  explicit Solve(const Dense& d, bool keepDiagonal = true) : m(csr(d, keepDiagonal)) {
    perm.resize(m.n);
    std::iota(perm.begin(), perm.end(), 1);
    inv = perm;
    // The n * n term leaves room for factors that fill in heavily.
    nsp = m.n * m.n + 20 * m.n + 4 * int(m.ja.size()) + 50;
    work.assign(nsp, 0.0);
  }
  // Passing perm twice orders rows and columns alike, which keeps the diagonal on the diagonal.
  // Path 1 must come before 2, 3 or 4, which read the structure or factors it stores in work.
  int run(int path, std::vector<double>& b, std::vector<double>& z) {
    ndrv_(&m.n, perm.data(), perm.data(), inv.data(), m.ia.data(), m.ja.data(), m.a.data(),
          b.data(), z.data(), &nsp, reinterpret_cast<int*>(work.data()), work.data(), &esp, &path,
          &flag);
    return flag;
  }
};

TEST(YaleSolver, OneUnknown) {
  Solve s(Dense{{4.0}});
  std::vector<double> b{2.0}, z{0.0};
  EXPECT_EQ(s.run(1, b, z), 0);
  EXPECT_EQ(z[0], 0.5);
  Solve zero(Dense{{0.0}});
  // Flags combine a kind and a row as a multiple of n plus the row: a zero pivot in row 1 gives 8
  // * 1 + 1. The zero is stored as an entry, so the row does not count as empty.
  EXPECT_EQ(zero.run(1, b, z), 9);
}

TEST(YaleSolver, EmptyRowIsFlaggedBySymbolicPaths) {
  Dense d(10, std::vector<double>(10, 0.0));
  for (int i = 0; i < 10; ++i)
    if (i != 2)
      d[i][i] = 1.0;
  std::vector<double> b(10, 1.0), z(10, 0.0);
  for (int path : {1, 5}) {
    // Keeping the diagonal would store an explicit zero in row 3, which would then not be empty.
    // The flag is n + row = 10 + 3.
    Solve s(d, false);
    EXPECT_EQ(s.run(path, b, z), 13) << path;
  }
}

TEST(YaleSolver, IllegalPathTouchesNothing) {
  Solve s(qvtest::randomSparse(7, 1));
  std::vector<double> b(7, 1.0), z(7, 5.0);
  const std::vector<double> before = s.work;
  EXPECT_EQ(s.run(6, b, z), 11 * 7 + 1);
  // Compared as bytes, since the array can hold integers as well as doubles.
  EXPECT_EQ(std::memcmp(before.data(), s.work.data(), before.size() * sizeof(double)), 0);
  EXPECT_EQ(z, std::vector<double>(7, 5.0));
}

TEST(YaleSolver, StoredFactorsSolveTheSystemAndItsTranspose) {
  for (int n : {1, 7, 64, 65, 300}) {
    const Dense d = qvtest::randomSparse(n, 77 + n);
    Solve s(d);
    const std::vector<int> o = ordering(d, 1);
    s.perm = o;
    for (int k = 0; k < n; ++k)
      s.inv[o[k] - 1] = k + 1;
    const Vec_double bv = qvtest::randomVec(n, n);
    std::vector<double> b = sptest::toStd(bv), z(n), zt(n), z3(n);
    ASSERT_EQ(s.run(1, b, z), 0);
    ASSERT_EQ(s.run(3, b, z3), 0);
    ASSERT_EQ(s.run(4, b, zt), 0);
    Vec_double x(n), xt(n), x3(n);
    for (int i = 0; i < n; ++i) {
      x(i + 1) = z[i];
      x3(i + 1) = z3[i];
      xt(i + 1) = zt[i];
    }
    // Rounding error is allowed to grow with n; for n = 300 the bound is about 6.7e-13.
    const double bound = 10.0 * n * DBL_EPSILON;
    EXPECT_LT(sptest::backwardError(d, x, bv), bound) << n;
    EXPECT_LT(sptest::backwardError(d, x3, bv), bound) << n;
    EXPECT_LT(sptest::backwardError(sptest::transposed(d), xt, bv), bound) << n;
    // Path 2 refactorizes new values on the stored structure.
    for (double& v : s.m.a)
      v *= -3.0;
    // With A scaled by -3 and the same b, the solution is x / -3, so -3 z must give x back.
    ASSERT_EQ(s.run(2, b, z), 0);
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(-3.0 * z[i], x(i + 1), 1e-10 * std::max(1.0, sptest::normInf(z)));
  }
}

TEST(YaleSolver, ShortWorkArrayIsFlagged) {
  Solve s(qvtest::randomSparse(20, 4));
  // Only the size told to the solver shrinks; the array keeps its full length.
  s.nsp = 30; // below 2n + 2 integers of pointers
  std::vector<double> b(20, 1.0), z(20);
  EXPECT_EQ(s.run(1, b, z), 10 * 20 + 1);
}

} // namespace
