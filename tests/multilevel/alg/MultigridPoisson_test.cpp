// The multigrid methods on the Poisson problem of nested linear-triangle grids: V- and W-cycle
// convergence factors that do not grow with the number of levels, nested iteration reaching the
// discretisation error, the additive cycle as a preconditioner, and the nonlinear and
// full-approximation methods on -Laplace(u) + u^3 = f with a known discrete solution.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "multilevel/alg/PoissonLevels.h"

using mltest::PoissonLevels;

namespace {

// u = 16 x (1-x) y (1-y), zero on the boundary.
double bubble(double x, double y) {
  return 16 * x * (1 - x) * y * (1 - y);
}

// The nodal values of f on level k.
void nodal(PoissonLevels& p, int k, Vec_double& v, double (*f)(double, double)) {
  const GridFE& g = p.grid(k);
  for (int n = 1; n <= g.getNoNodes(); ++n)
    v(n) = f(g.getCoor(n, 1), g.getCoor(n, 2));
}

// b_k = F_k(u_k) with u_k the nodal values of u: the discrete solution of level k is u_k.
void rhsOfKnownSolution(PoissonLevels& p, int k, double (*u)(double, double)) {
  Vec_double uk(p.grid(k).getNoNodes());
  nodal(p, k, uk, u);
  p.apply(k, uk, p.b(k));
}

double maxDiff(const Vec_double& a, const Vec_double& b) {
  double m = 0;
  for (int i = 1; i <= a.size(); ++i)
    m = std::max(m, std::fabs(a(i) - b(i)));
  return m;
}

// The average residual reduction per cycle of `method` (gamma) from a zero start, cycles 3..10.
double convergenceFactor(const char* method, int gamma, int levels) {
  PoissonLevels p(levels, 2);
  MLSolver_prm prm;
  prm.classname = method;
  prm.gamma = gamma;
  Handle_MLSolver s(prm.create());
  p.attach(*s, false);
  rhsOfKnownSolution(p, levels, bubble);
  Vec_double r(p.grid(levels).getNoNodes());
  auto resNorm = [&] {
    p.apply(levels, p.x(levels), r);
    double m = 0;
    const Vec_double& bl = p.b(levels);
    for (int i = 1; i <= r.size(); ++i)
      m = std::max(m, std::fabs(bl(i) - r(i)));
    return m;
  };
  s->solve(ZERO_START);
  s->solve(RE_START);
  const double r2 = resNorm();
  for (int c = 3; c <= 10; ++c)
    s->solve(RE_START);
  return std::pow(resNorm() / r2, 1.0 / 8.0);
}

} // namespace

// The convergence factor of the V and W cycles (one Gauss-Seidel sweep before and after) is
// bounded independently of the number of levels, 2 to 5.
TEST(MultigridPoisson, CycleConvergenceDoesNotGrowWithLevels) {
  for (int gamma : {1, 2}) {
    double first = 0, worst = 0;
    for (int levels = 2; levels <= 5; ++levels) {
      const double f = convergenceFactor("Multigrid", gamma, levels);
      if (levels == 2)
        first = f;
      worst = std::max(worst, f);
      EXPECT_LT(f, 0.25) << "gamma " << gamma << ", " << levels << " levels";
    }
    EXPECT_LT(worst, 0.1 + 2 * first) << "gamma " << gamma;
  }
  // The W cycle converges at least as fast as the V cycle.
  EXPECT_LE(convergenceFactor("Multigrid", 2, 5), convergenceFactor("Multigrid", 1, 5) + 1e-3);
}

// One nested-iteration pass (two V(2,2) cycles on the intermediate levels, one on the finest)
// reaches the discretisation error: its distance to the discrete solution stays below the
// discrete solution's own nodal error against u = sin(pi x) sin(pi y), and its error falls as h^2.
TEST(MultigridPoisson, NestedIterationReachesDiscretisationError) {
  const double pi = std::numbers::pi;
  auto exact = [](double x, double y) {
    return std::sin(std::numbers::pi * x) * std::sin(std::numbers::pi * y);
  };
  double previous = 0, previousDiscrete = 0;
  for (int levels = 3; levels <= 5; ++levels) {
    PoissonLevels p(levels, 2);
    for (int k = 1; k <= levels; ++k) // lumped load of f = 2 pi^2 u on every level
      for (int n = 1; n <= p.grid(k).getNoNodes(); ++n) {
        const bool bnd = p.L[size_t(k - 1)].boundary[size_t(n - 1)];
        Vec_double& bk = p.b(k);
        bk(n) = bnd ? 0.0
                    : 2 * pi * pi * exact(p.grid(k).getCoor(n, 1), p.grid(k).getCoor(n, 2)) *
                          p.L[size_t(k - 1)].mass[size_t(n - 1)];
      }
    Vec_double bn(p.b(levels));
    MLSolver_prm prm;
    prm.classname = "NestedMultigrid";
    prm.nestedcycles = 2;
    p.sweeps = 2;
    Handle_MLSolver s(prm.create());
    p.attach(*s, true);
    ASSERT_TRUE(s->solve(ZERO_START));
    Vec_double u(p.grid(levels).getNoNodes()), nested(p.x(levels));
    nodal(p, levels, u, exact);
    const double nestedError = maxDiff(nested, u);
    // The discrete solution: many cycles on the finest level.
    Vec_double& b = p.b(levels);
    b = bn;
    MLSolver_prm vprm;
    Handle_MLSolver v(vprm.create());
    p.attach(*v, false);
    b = bn;
    for (int c = 0; c < 30; ++c)
      v->solve(c == 0 ? ZERO_START : RE_START);
    const double discreteError = maxDiff(p.x(levels), u);
    const double algebraicError = maxDiff(nested, p.x(levels));
    EXPECT_LT(algebraicError, discreteError) << levels << " levels";
    if (previous > 0) {
      EXPECT_GT(previous / nestedError, 3.5) << levels << " levels";
      EXPECT_GT(previousDiscrete / discreteError, 3.5) << levels << " levels";
    }
    previous = nestedError;
    previousDiscrete = discreteError;
  }
}

// The nonlinear and FAS methods (damped and undamped, with and without nested iteration) reach
// the known discrete solution of -Laplace(u) + 10 u^3 = f.
TEST(MultigridPoisson, NonlinearMethodsReachTheKnownSolution) {
  const char* methods[] = {"NonlinearMultigrid", "NonlinearDampedMultigrid",
                           "FASMultigrid",       "FASDampedMultigrid",
                           "NestedFASMultigrid", "NestedFASDampedMultigrid"};
  const int levels = 4;
  for (const char* m : methods) {
    PoissonLevels p(levels, 2, 10.0);
    for (int k = 1; k <= levels; ++k)
      rhsOfKnownSolution(p, k, bubble);
    MLSolver_prm prm;
    prm.classname = m;
    prm.sigma = 0.5;
    Handle_MLSolver s(prm.create());
    EXPECT_EQ(std::string(s->getInfo()), m);
    const bool nested = std::string(m).find("Nonlinear") == 0 || std::string(m).find("Nested") == 0;
    p.attach(*s, nested);
    if (!nested) { // the FAS cycle from the finest level: only b_n is needed
      for (int k = 1; k < levels; ++k)
        ASSERT_FALSE(s->rhsValid(k));
    }
    ASSERT_TRUE(s->solve(ZERO_START)) << m;
    Vec_double u(p.grid(levels).getNoNodes());
    nodal(p, levels, u, bubble);
    double error = maxDiff(p.x(levels), u);
    for (int c = 0; c < 40 && error > 1e-10; ++c) {
      ASSERT_TRUE(s->solve(RE_START)) << m;
      error = maxDiff(p.x(levels), u);
    }
    EXPECT_LT(error, 1e-10) << m;
  }
}

// The additive cycle is a preconditioner: Richardson iteration x += B (b - A x) with it
// converges on 4 levels.
TEST(MultigridPoisson, AdditiveCyclePreconditionsRichardson) {
  const int levels = 4;
  PoissonLevels p(levels, 2);
  MLSolver_prm prm;
  prm.classname = "AddMultigrid";
  Handle_MLSolver s(prm.create());
  p.attach(*s, false);
  Vec_double u(p.grid(levels).getNoNodes()), b(u.size()), x(u.size()), r(u.size());
  nodal(p, levels, u, bubble);
  p.apply(levels, u, b);
  x.fill(0.0);
  const double damping = 0.5;
  double err = maxDiff(x, u);
  const double err0 = err;
  for (int it = 0; it < 60; ++it) {
    p.apply(levels, x, r);
    Vec_double& bl = p.b(levels);
    for (int i = 1; i <= r.size(); ++i)
      bl(i) = b(i) - r(i);
    s->attachLinRhs(*p.L[size_t(levels - 1)].b, levels, true);
    ASSERT_TRUE(s->solve(ZERO_START));
    const Vec_double& xl = p.x(levels);
    for (int i = 1; i <= x.size(); ++i)
      x(i) += damping * xl(i);
    err = maxDiff(x, u);
  }
  EXPECT_LT(err, 1e-6 * err0);
}
