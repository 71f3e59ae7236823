// The overlapping Schwarz methods converge on the one-dimensional Poisson problem (second
// differences on n interior nodes) with three overlapping subdomains and, for the method with a
// coarse correction, the coarse space of every second node with linear interpolation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RandomBuilders.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "la/Vec.h"
#include "multilevel/MLTestUtil.h"
#include "multilevel/alg/MLSolver.h"

using namespace qvtest;

namespace {

// Spaces 1..m: the subdomains, each vector holding its nodes a..b and a ghost node on either
// side (the boundary data of its solves); space m+1 (with a coarse space): the coarse nodes
// 2, 4, ..., n-1; the last space: the global nodes 1..n. A subdomain owns a part of a partition
// of 1..n; a subdomain vector goes to the global space and to other subdomains through the
// values it owns.
class SchwarzLine : public MLSolverUDC {
public:
  struct Domain {
    int a, b, own_lo, own_hi;
  };
  int n;
  std::vector<Domain> D;
  bool coarse;
  std::vector<Handle_LinEqVector> x, b; // per space

  SchwarzLine(int nodes, std::vector<Domain> domains, bool with_coarse)
      : n(nodes), D(std::move(domains)), coarse(with_coarse) {
    for (int s = 1; s <= getNoOfSpaces(); ++s) {
      Handle<Vec_double> xv(new Vec_double(length(s))), bv(new Vec_double(length(s)));
      xv->fill(0.0);
      bv->fill(0.0);
      x.push_back(Handle_LinEqVector(new LinEqVector(*xv)));
      b.push_back(Handle_LinEqVector(new LinEqVector(*bv)));
    }
  }
  int m() const { return int(D.size()); }
  int N() const { return getNoOfSpaces(); }
  int nc() const { return (n - 1) / 2; }
  int length(int s) const {
    return s <= m() ? D[size_t(s - 1)].b - D[size_t(s - 1)].a + 3 : (s == N() ? n : nc());
  }
  static Vec_double& V(LinEqVector& v) { return *v.vec(1).cast2Vec_double(); }
  static const Vec_double& V(const LinEqVector& v) { return *v.vec(1).cast2Vec_double(); }
  Vec_double& global(bool solution) { return V(*(solution ? x : b)[size_t(N() - 1)]); }

  void attach(MLSolver& s) {
    s.attachUserCode(*this);
    for (int i = 1; i <= N(); ++i) {
      s.attachLinSol(*x[size_t(i - 1)], i);
      s.attachLinRhs(*b[size_t(i - 1)], i, i == N());
    }
    s.init();
  }

  // (A v)(g) for the second differences, v given at the global nodes with 0 outside.
  static double Av(const Vec_double& v, int g, int n) {
    return 2 * v(g) - (g > 1 ? v(g - 1) : 0.0) - (g < n ? v(g + 1) : 0.0);
  }

  int getNoOfSpaces() const override { return m() + (coarse ? 2 : 1); }

  bool solveSubSystem(LinEqVector& bl, LinEqVector& xl, int s, StartVectorMode start,
                      MLSolverMode) override {
    Vec_double& xv = V(xl);
    const Vec_double& bv = V(bl);
    if (start == ZERO_START)
      xv.fill(0.0);
    if (s > m()) { // the coarse space: tridiag(-1/2, 1, -1/2) = P^T A P
      thomas(1.0, -0.5, bv, 1, xv, 1, nc(), 0.0, 0.0);
      return true;
    }
    const int len = xv.size();
    thomas(2.0, -1.0, bv, 2, xv, 2, len - 2, xv(1), xv(len));
    return true;
  }

  void residual(LinEqVector& bl, LinEqVector& xl, LinEqVector& r, int) override {
    const Vec_double &xv = V(xl), &bv = V(bl);
    Vec_double& rv = V(r);
    for (int g = 1; g <= n; ++g)
      rv(g) = bv(g) - Av(xv, g, n);
  }

  bool transfer(const LinEqVector& from, int f, LinEqVector& to, int t, bool add,
                MLTransferMode) override {
    const Vec_double& src = V(from);
    Vec_double& dst = V(to);
    if (!add && &from != &to)
      dst.fill(0.0);
    const bool cf = coarse && f == m() + 1, ct = coarse && t == m() + 1;
    if (f == N() && ct) { // P^T
      for (int j = 1; j <= nc(); ++j)
        dst(j) += src(2 * j) + 0.5 * (src(2 * j - 1) + src(2 * j + 1));
    } else if (cf && t == N()) { // P
      for (int j = 1; j <= nc(); ++j) {
        dst(2 * j) += src(j);
        dst(2 * j - 1) += 0.5 * src(j);
        dst(2 * j + 1) += 0.5 * src(j);
      }
    } else if (f == N()) { // restriction to subdomain t, ghosts included
      const Domain& d = D[size_t(t - 1)];
      for (int g = d.a - 1; g <= d.b + 1; ++g)
        dst(g - d.a + 2) += g >= 1 && g <= n ? src(g) : 0.0;
    } else { // the values subdomain f owns, into the global space or into subdomain t
      const Domain& d = D[size_t(f - 1)];
      std::vector<double> owned;
      for (int g = d.own_lo; g <= d.own_hi; ++g)
        owned.push_back(src(g - d.a + 2));
      if (&from == &to) // onto itself: only its own values stay
        dst.fill(0.0);
      for (int g = d.own_lo; g <= d.own_hi; ++g) {
        const double v = owned[size_t(g - d.own_lo)];
        if (t == N()) {
          dst(g) += v;
        } else {
          const Domain& e = D[size_t(t - 1)];
          if (g >= e.a - 1 && g <= e.b + 1)
            dst(g - e.a + 2) += v;
        }
      }
    }
    return true;
  }

  int getWorkTransfer(int, int, PrecondWork) const override { return 1; }
  double getStorageTransfer(int, int) const override { return 0.0; }
  int getWorkSolve(int, PrecondWork) const override { return 1; }
  double getStorageSolve(int) const override { return 0.0; }

private:
  // Solves the tridiagonal system (diag, off) on entries lo..lo+k-1 of x with right-hand side
  // entries blo.. of b, the values left and right outside.
  static void thomas(double diag, double off, const Vec_double& b, int blo, Vec_double& x, int lo,
                     int k, double left, double right) {
    std::vector<double> c(static_cast<size_t>(k)), d(static_cast<size_t>(k));
    for (int i = 0; i < k; ++i) {
      double rhs = b(blo + i);
      if (i == 0)
        rhs -= off * left;
      if (i == k - 1)
        rhs -= off * right;
      const double den = diag - (i > 0 ? off * c[size_t(i - 1)] : 0.0);
      c[size_t(i)] = off / den;
      d[size_t(i)] = (rhs - (i > 0 ? off * d[size_t(i - 1)] : 0.0)) / den;
    }
    for (int i = k - 1; i >= 0; --i)
      x(lo + i) = d[size_t(i)] - (i < k - 1 ? c[size_t(i)] * x(lo + i + 1) : 0.0);
  }
};

// Three subdomains of 31 nodes overlapping by two or more nodes; the owned parts partition 1..31.
std::vector<SchwarzLine::Domain> domains() {
  return {{1, 13, 1, 11}, {10, 23, 12, 21}, {20, 31, 22, 31}};
}

double maxError(const Vec_double& a, const std::vector<double>& u) {
  double m = 0;
  for (int i = 1; i <= a.size(); ++i)
    m = std::max(m, std::fabs(a(i) - u[size_t(i - 1)]));
  return m;
}

} // namespace

TEST(SchwarzDD, SweepsConvergeToTheSolution) {
  struct Case {
    const char* method;
    bool coarse;
    bool preconditioner; // applied to the residual from a zero start inside Richardson
    int iterations;
  };
  const Case cases[] = {{"SchwarzDD", false, false, 40},
                        {"AddSchwarzDD", false, false, 150},
                        {"SymSchwarzDD", false, false, 60},
                        {"CoarseAddCoarseSchwarzDD", true, true, 40}};
  for (const Case& c : cases) {
    SchwarzLine u(31, domains(), c.coarse);
    Handle_MLSolver_prm prm(new MLSolver_prm());
    prm->classname = c.method;
    Handle_MLSolver s(prm->create());
    u.attach(*s);
    const std::vector<double> exact = qvtest::randomValues(31, 11);
    Vec_double ex(31), b(31), x(31);
    for (int g = 1; g <= 31; ++g)
      ex(g) = exact[size_t(g - 1)];
    for (int g = 1; g <= 31; ++g)
      b(g) = SchwarzLine::Av(ex, g, 31);
    x.fill(0.0);
    const double start = maxError(x, exact);
    CaptureStdout out; // the multiplicative sweeps' trace lines
    for (int it = 0; it < c.iterations; ++it) {
      Vec_double &xN = u.global(true), &bN = u.global(false);
      if (c.preconditioner) {
        for (int g = 1; g <= 31; ++g)
          bN(g) = b(g) - SchwarzLine::Av(x, g, 31);
        s->attachLinRhs(*u.b.back(), u.N(), true);
        ASSERT_TRUE(s->solve(ZERO_START)) << c.method;
        for (int g = 1; g <= 31; ++g)
          x(g) += xN(g);
      } else {
        bN = b;
        ASSERT_TRUE(s->solve(it == 0 ? USER_START : RE_START)) << c.method;
        x = xN;
      }
    }
    EXPECT_LT(maxError(x, exact), 1e-8 * start) << c.method;
  }
}
