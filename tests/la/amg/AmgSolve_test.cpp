// Convergence of the algebraic multigrid routine on lattice Laplacians and a finite-element
// matrix, over its cycle types, accelerations, coarsest-level solvers and stopping rules.
#include <gtest/gtest.h>

#include <cmath>

#include "AmgTestUtil.h"
#include "la/amg/AmgModule.h"

using namespace amgtest;
using qv::amg::state;

namespace {

// A smooth right-hand side with zero sum (also fits the singular Neumann problem).
std::vector<double> rhs(int n) {
  std::vector<double> f(static_cast<std::size_t>(n));
  double s = 0.0;
  for (int i = 0; i < n; ++i)
    s += f[std::size_t(i)] = std::sin(0.37 * i) + 0.5 * std::cos(1.3 * i);
  for (double& v : f)
    v -= s / n;
  return f;
}

double norm(const std::vector<double>& v) {
  double s = 0.0;
  for (double x : v)
    s += x * x;
  return std::sqrt(s);
}

// The graph Laplacian of a k x k lattice: zero row sums, singular with constant null vector.
Problem neumann(int k) {
  std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(k * k));
  for (int y = 0; y < k; ++y)
    for (int x = 0; x < k; ++x) {
      auto& r = rows[std::size_t(y * k + x)];
      const int id = y * k + x + 1;
      int deg = 0;
      auto nb = [&](int xx, int yy) {
        if (xx < 0 || yy < 0 || xx >= k || yy >= k)
          return;
        r.push_back({yy * k + xx + 1, -1.0});
        ++deg;
      };
      nb(x - 1, y);
      nb(x + 1, y);
      nb(x, y - 1);
      nb(x, y + 1);
      r.push_back({id, double(deg)});
    }
  Problem p = fromRows(rows);
  p.size(2);
  return p;
}

TEST(AmgSolve, VCycleConvergenceFactors) {
  qvtest::ScratchDir dir("qvamg");
  struct Case {
    int k, dim;
    double ecg2, target, acomplexity;
  };
  for (const Case& c : {Case{64, 2, 0.25, 0.15, 2.5}, Case{16, 3, 0.125, 0.3, 4.0}}) {
    Problem p = poisson(c.k, c.dim);
    const auto f0 = rhs(p.n);
    p.load(f0);
    Controls k;
    k.ecg2 = c.ecg2;
    k.iverb = 11;
    k.ncyc = 10108;
    EXPECT_EQ(run(p, k), 0);
    const std::string out = unitText(12);
    const auto& st = state();
    EXPECT_EQ(st.ncyc0, 8);
    EXPECT_NEAR(st.res, p.residual(f0), 1e-12 * st.res0);
    const double perCycle = std::pow(st.res / st.res0, 1.0 / st.ncyc0);
    EXPECT_LT(perCycle, c.target) << out;
    long long all = 0;
    for (int l = 1; l <= st.levels; ++l)
      all += p.ig[std::size_t(st.iminw[l] - 1)] - p.ia[std::size_t(st.imin[l] - 1)];
    EXPECT_LT(double(all) / double(p.a0.size()), c.acomplexity);
  }
}

// Every cycle variant reduces the residual of a 2-D Laplacian to the bound within its cycles.
TEST(AmgSolve, CycleVariantsConverge) {
  qvtest::ScratchDir dir("qvamg");
  struct Case {
    const char* name;
    int ncyc, nsolco, iadapt, nreldn, nrelup;
    double reduction;
  };
  const Case cases[] = {
      {"V", 10110, 110, 27, 1131, 1131, 1e-8},
      {"V scaled", 20110, 110, 27, 1131, 1131, 1e-8},
      {"F", 30110, 110, 27, 1131, 1131, 1e-8},
      {"W", 40110, 110, 27, 1131, 1131, 1e-8},
      {"repeated level 2", -20110, 110, 27, 1131, 1131, 1e-8},
      {"CG step", 11110, 110, 27, 1131, 1131, 1e-8},
      {"CG accelerated", 12110, 110, 27, 1131, 1131, 1e-9},
      {"Yale coarsest", 10110, 2, 27, 1131, 1131, 1e-8},
      {"sweep to 1/100", 10110, 10, 27, 1131, 1131, 1e-8},
      {"fixed coarsest", 10110, 110, 10, 1131, 1131, 1e-8},
      {"all points", 10110, 110, 27, 112, 112, 1e-6},
      {"type 4", 10110, 110, 27, 114, 114, 1e-6},
  };
  for (const Case& c : cases) {
    for (int fe = 0; fe < 2; ++fe) {
      Problem p = fe ? bilinear(40) : poisson(40, 2);
      const auto f0 = rhs(p.n);
      if (c.ncyc / 1000 % 10 != 0)
        p.ndu = p.ndf = 3 * p.n; // room for the previous iterate and the search direction
      p.load(f0);
      Controls k;
      k.ncyc = c.ncyc;
      k.nsolco = c.nsolco;
      k.iadapt = c.iadapt;
      k.nreldn = c.nreldn;
      k.nrelup = c.nrelup;
      EXPECT_EQ(run(p, k), 0) << c.name;
      const std::string out = unitText(12);
      EXPECT_EQ(out.find("WARNG"), std::string::npos) << c.name << out;
      EXPECT_LT(p.residual(f0), c.reduction * norm(f0)) << c.name << (fe ? " (FE)" : "") << out;
      if (c.nsolco == 2) { // the direct solver's level has at least 10 points, for good
        const auto& st = state();
        EXPECT_GE(st.imax[st.levels] - st.imin[st.levels] + 1, 10) << c.name;
      }
    }
  }
}

// The singular Neumann problem: U(NNU) = 0 and the residual of the consistent system falls,
// with relaxation and with the direct solver on the coarsest level.
TEST(AmgSolve, SingularProblemIsNormalised) {
  qvtest::ScratchDir dir("qvamg");
  for (int nsolco : {110, 2}) {
    Problem p = neumann(30);
    const auto f0 = rhs(p.n);
    p.load(f0);
    Controls k;
    k.matrix = 11;
    k.ncyc = 10112;
    k.nsolco = nsolco;
    EXPECT_EQ(run(p, k), 0) << nsolco;
    const std::string out = unitText(12);
    EXPECT_NE(out.find(" CHECK: A PROBABLY SINGULAR - ROWSUMS ARE ZERO\n"), std::string::npos);
    EXPECT_EQ(p.u[std::size_t(p.n - 1)], 0.0);
    EXPECT_LT(p.residual(f0), 1e-7 * norm(f0)) << nsolco << out;
  }
}

// Without room for the conjugate-gradient vectors the cycling goes on without them.
TEST(AmgSolve, ConjugateGradientNeedsRoom) {
  qvtest::ScratchDir dir("qvamg");
  Problem p = poisson(30, 2);
  const auto f0 = rhs(p.n);
  p.load(f0);
  Controls k;
  k.ncyc = 12110;
  EXPECT_EQ(run(p, k), -4);
  const std::string out = unitText(12);
  EXPECT_NE(out.find(" --- WARNG IN USAVE: NO CG BECAUSE OF STORAGE ---\n     REQUIRED: NDU ="),
            std::string::npos)
      << out;
  EXPECT_LT(p.residual(f0), 1e-8 * norm(f0));
}

// Stopping rules 2 to 4 end the cycling once the residual is below their threshold.
TEST(AmgSolve, StoppingRules) {
  qvtest::ScratchDir dir("qvamg");
  for (int iconv : {2, 3, 4}) {
    Problem p = poisson(30, 2);
    const auto f0 = rhs(p.n);
    p.load(f0);
    Controls k;
    k.ncyc = 10000 + 100 * iconv + 50; // up to 50 V-cycles
    k.epscyc = 1e-6;
    EXPECT_EQ(run(p, k), 0);
    unitText(12);
    double fmax = 0.0, umax = 0.0;
    for (int i = 0; i < p.n; ++i) {
      fmax = std::max(fmax, std::fabs(f0[std::size_t(i)]));
      umax = std::max(umax, std::fabs(p.u[std::size_t(i)]));
    }
    const double bound = iconv == 2 ? 1e-6 : iconv == 3 ? 1e-6 * fmax : 1e-6 * 4.0 * umax;
    EXPECT_LT(state().ncyc0, 50) << iconv;
    EXPECT_LT(p.residual(f0), bound) << iconv;
  }
  // A zero right-hand side and a zero start: the first cycle ends it.
  Problem p = poisson(20, 2);
  p.load(std::vector<double>(std::size_t(p.n), 0.0));
  Controls k;
  k.istart = 11;
  k.ncyc = 10250;
  EXPECT_EQ(run(p, k), 0);
  unitText(12);
  EXPECT_EQ(state().ncyc0, 1);
}

// Later calls continue on the hierarchy of the first: start value and cycles, cycles from the
// caller's U, statistics only.
TEST(AmgSolve, LaterCallsReuseTheHierarchy) {
  qvtest::ScratchDir dir("qvamg");
  Problem p = poisson(30, 2);
  const auto f0 = rhs(p.n);
  p.load(f0);
  Controls k;
  k.ncyc = 10102;
  EXPECT_EQ(run(p, k), 0);
  unitText(12);
  const double r2 = p.residual(f0);
  k.iswtch = 2; // two more cycles from U
  EXPECT_EQ(run(p, k), 0);
  unitText(12);
  EXPECT_LT(p.residual(f0), 0.05 * r2);
  k.iswtch = 3; // a new random start, two cycles
  EXPECT_EQ(run(p, k), 0);
  unitText(12);
  EXPECT_NEAR(p.residual(f0), r2, 1e-9 * r2);
  k.iswtch = 1;
  k.iverb = 12;
  EXPECT_EQ(run(p, k), 0);
  const std::string stats = unitText(12);
  EXPECT_NE(stats.find(" ************** WORK COUNT ***************\n"), std::string::npos);
  EXPECT_NE(stats.find(" ******************* COMPLEXITIES ********************\n"),
            std::string::npos);
}

TEST(AmgSolve, CycleLinesWithFullOutput) {
  qvtest::ScratchDir dir("qvamg");
  Problem p = poisson(20, 2);
  p.load(rhs(p.n));
  Controls k;
  k.iverb = 13;
  k.ncyc = 10103;
  EXPECT_EQ(run(p, k), 0);
  const std::string out = unitText(12);
  const auto ls = qvtest::lines(out);
  int cycles = 0;
  for (const std::string& l : ls)
    if (l.rfind(" CYCLE ", 0) == 0 && l.find("RESCG=") != std::string::npos)
      ++cycles;
  EXPECT_EQ(cycles, 3) << out;
  EXPECT_NE(out.find("\n CYCLING BETWEEN GRIDS 1 AND"), std::string::npos);
  EXPECT_NE(out.find(" CYCLE  0:   RES="), std::string::npos);
}

} // namespace

namespace {

// On the coarse levels of a 3-D Laplacian, couplings whose distribution sum nearly cancels go to
// the diagonal: every interpolation weight stays in [-1, 1], each fine point's weights sum to at
// most 1, and the V-cycle keeps its convergence factor.
TEST(AmgSetup, InterpolationWeightsStayBounded) {
  qvtest::ScratchDir dir("qvamg");
  Problem p = poisson(30, 3);
  const auto f0 = rhs(p.n);
  p.load(f0);
  Controls k;
  k.ecg2 = 0.125;
  k.iverb = 11;
  EXPECT_EQ(run(p, k), 0);
  unitText(12);
  const auto& st = state();
  ASSERT_GE(st.levels, 6);
  for (int l = 1; l < st.levels; ++l)
    for (int b = st.iminw[l]; b <= st.imaxw[l]; ++b) {
      const int e = b < st.imaxw[l] ? p.ig[std::size_t(b)] : p.ia[std::size_t(st.imin[l + 1] - 1)];
      double sum = 0.0;
      for (int q = p.ig[std::size_t(b - 1)]; q < e; ++q) {
        const double w = p.a[std::size_t(q - 1)];
        EXPECT_LE(std::fabs(w), 1.0) << "level " << l << " block " << b;
        sum += w;
      }
      EXPECT_LE(sum, 1.0 + 1e-12) << "level " << l << " block " << b;
    }
  EXPECT_LT(std::pow(st.res / st.res0, 1.0 / st.ncyc0), 0.15);
}

} // namespace

// Set-up alone in one call (no cycles), then cycles from the zero start in a second call until
// the residual is below a tolerance: the cycles go on until the true residual is that small.
TEST(AmgSolve, CyclesAfterASeparateSetupStopAtTheTolerance) {
  qvtest::ScratchDir dir("qvamg");
  for (int dim : {2, 3}) {
    Problem p = poisson(dim == 2 ? 40 : 14, dim);
    const auto f0 = rhs(p.n);
    p.load(f0);
    Controls k;
    k.istart = 11;
    k.ncyc = 1010;
    k.epscyc = 0.0;
    ASSERT_EQ(run(p, k), 0);
    const double eps = 1e-8 * norm(f0);
    k.iswtch = 2;
    k.ncyc = 10299;
    k.epscyc = eps;
    ASSERT_EQ(run(p, k), 0);
    unitText(12);
    EXPECT_GT(state().ncyc0, 3) << dim;
    EXPECT_LT(p.residual(f0), eps) << dim;
  }
}
