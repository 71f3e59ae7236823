// A plain 2 x 2 system and a communication block that publishes its residual, for the monitor
// tests; a CG solve of a Poisson problem for the statistics and plots.
#pragma once

#include "datastruct/DsTestUtil.h"
#include "datastruct/LinEqSystemPrec.h"
#include "datastruct/LinEqSystemStd.h"
#include "linsol/alg/SolverTestUtil.h"
#include "linsol/gen/IterativeSolver.h"
#include "linsol/gen/LinEqCommBlk.h"
#include "linsol/gen/ResidualMonitors.h"

namespace montest {

struct Solve {
  Handle_LinEqVector x{dstest::blockVec({{0, 0}})};
  Handle_LinEqVector b{dstest::blockVec({{3, 4}})};
  Handle_LinEqVector r{dstest::blockVec({{3, 4}})};
  LinEqMatrix A{*dstest::newMat({{1, 0}, {0, 1}})};
  LinEqSystemStd sys{A, *x, *b};
  Handle_LinEqCommBlk blk{new LinEqCommBlk("test")};
  explicit Solve(bool publish_r = true) {
    blk->attach(sys);
    if (publish_r) {
      blk->r = r;
      blk->has_r = true;
    }
  }
  // Sets the published residual to the given values.
  void residual(double a, double c) {
    static_cast<Vec_double&>(r->vec(1))(1) = a;
    static_cast<Vec_double&>(r->vec(1))(2) = c;
  }
};

// CG with one relative-residual test of tolerance tol on the 2-D Poisson problem with m x m
// unknowns, b = 1 and x = 0 at the start; solve() runs it and fills stat.
struct PoissonCG {
  int n;
  Handle_Matrix_double A;
  Vec_double x, b;
  LinEqSystemPrec sys;
  Handle_LinEqSolver_prm prm{new LinEqSolver_prm()};
  Handle_LinEqSolver cg;
  LinEqStatBlk stat;
  PoissonCG(int m, double tol, int max_iterations)
      : n(m * m), A(soltest::poisson2d(m)), x(n), b(n), sys(*A, x, b) {
    x.fill(0.0);
    b.fill(1.0);
    prm->solver_classname = "ConjGrad";
    prm->default_criterion = false;
    prm->max_iterations = max_iterations;
    cg.rebind(prm->create());
    cg->cast2IterativeSolver()->attach(*new CMRelResidual(tol, ORIGINAL_RES, l2, 100));
  }
  bool solve() {
    const bool ok = cg->solve(sys);
    cg->performance(stat);
    return ok;
  }
};

} // namespace montest
