/*
 * Runs the nonlinear solvers on problems whose linear solves are scripted, so iteration counts,
 * Jacobian updates, relaxation, continuation and reports can be checked against known numbers. A
 * parameter object creates the solver; the solver calls back into the user code, which fills the
 * linear solution y, and the solver then updates x from it. The tests often change the parameters
 * after the solver exists and expect it to follow. The scripts are indexed by the solver's
 * one-based iteration number, so the iteration limit must match their length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "la/Vec.h"
#include "nonlinsol/NewtonRaphson.h"
#include "nonlinsol/NonLinEqSolver.h"
#include "nonlinsol/SuccessiveSubst.h"

using namespace qvtest;

namespace {

// A parameter object for tests: reports off, one lambda value.
Handle_NonLinEqSolver_prm params(const char* method, int maxit, double tol, int criterion) {
  Handle_NonLinEqSolver_prm p(new NonLinEqSolver_prm());
  p->nonlinear_iteration_method = method;
  p->max_nonlinear_iterations = maxit;
  p->max_nonlinit_eps = tol;
  p->nonlinit_stopping_criterion = criterion;
  p->convergence_reports = 0;
  p->max_eps_increases = 3;
  p->lambda.add(1.0);
  return p;
}

// User code given by a function: it fills y from the solver's state and x.
struct ScriptedCode : NonLinEqSolverUDC {
  // These three pointers are borrowed from the enclosing Problem and must be set before the first
  // solve, since assembleAndSolve dereferences them unchecked.
  NonLinEqSolver* solver = nullptr;
  Vec_double* x = nullptr;
  Vec_double* y = nullptr;
  std::function<void(const NonLinEqSolverState&, const Vec_double&, Vec_double&)> step;
  std::function<double()> residual = [] { return -99999.0; };
  std::vector<bool> jacobianFlags;
  std::vector<double> lambdas;
  void assembleAndSolve() override {
    // Recorded before the step runs, so entry k belongs to iteration k + 1.
    jacobianFlags.push_back(solver->getCurrentState().update_jacobian);
    step(solver->getCurrentState(), *x, *y);
  }
  double normOfResidual(Norm_type) override { return residual(); }
  void setContinuationParameter(double l, int) override { lambdas.push_back(l); }
};

// Owns everything one solve needs. The solver and the user code hold references to the members x,
// y and code, so an object must stay where it was built.
struct Problem {
  Handle_NonLinEqSolver_prm prm;
  Handle_NonLinEqSolver solver;
  Vec_double x, y;
  ScriptedCode code;
  Problem(Handle_NonLinEqSolver_prm p, int n) : prm(p), x(n), y(n) {
    solver.rebind(prm->create());
    solver->attachNonLinSol(x);
    solver->attachLinSol(y);
    solver->attachUserCode(code);
    code.solver = solver.getPtr();
    code.x = &x;
    code.y = &y;
  }
  // Members are destroyed in reverse order, so x, y and code would go before the solver that
  // refers to them; the handle is let go here while they still exist.
  ~Problem() { solver.detach(); }
};

TEST(NewtonRaphson, ConvergesQuadratically) {
  // u1^2 + u2 = 3, u1 + u2^2 = 5 with the root (1, 2); the user code solves J y = -F.
  Problem pb(params("NewtonRaphson", 20, 1e-15, 3), 2);
  pb.prm->eps_norm_tp = l2;
  pb.x(1) = 1.6;
  pb.x(2) = 1.4;
  std::vector<double> errors;
  // The error is logged before the correction is applied, so errors[0] belongs to the start
  // vector: hypot(0.6, -0.6), about 0.85.
  pb.code.step = [&](const NonLinEqSolverState&, const Vec_double& u, Vec_double& y) {
    errors.push_back(std::hypot(u(1) - 1.0, u(2) - 2.0));
    const double f1 = u(1) * u(1) + u(2) - 3, f2 = u(1) + u(2) * u(2) - 5;
    // Cramer's rule on the Jacobian [a b; c d]. At the start a = 3.2, d = 2.8 and det = 7.96,
    // which gives y = (-0.519, 0.699) and the next iterate (1.081, 2.099). At the root det is 7,
    // so the system stays solvable there.
    const double a = 2 * u(1), b = 1, c = 1, d = 2 * u(2), det = a * d - b * c;
    y(1) = (-f1 * d + f2 * b) / det;
    y(2) = (-a * f2 + c * f1) / det;
  };
  EXPECT_TRUE(pb.solver->solve());
  EXPECT_NEAR(pb.x(1), 1.0, 1e-14);
  EXPECT_NEAR(pb.x(2), 2.0, 1e-14);
  // e_(k+1) / e_k^2 stays bounded while the error falls from 0.5 to rounding level.
  int quadraticSteps = 0;
  for (std::size_t k = 0; k + 1 < errors.size() && errors[k + 1] > 1e-14; ++k) {
    EXPECT_LT(errors[k + 1], 2.0 * errors[k] * errors[k]) << k;
    // With e_(k+1) = C e_k^2 the quotient of logarithms is 2 + log C / log e_k, which nears 2 only
    // for small errors: C = 0.5 gives 3 at e_k = 0.5 but 2.15 at 0.01.
    if (errors[k] < 0.1) {
      EXPECT_NEAR(std::log(errors[k + 1]) / std::log(errors[k]), 2.0, 0.35) << k;
    }
    ++quadraticSteps;
  }
  // Without this count the loop could pass having checked nothing.
  EXPECT_GE(quadraticSteps, 3);
  EXPECT_LE(pb.solver->getIterationNo(), 8);
}

TEST(NewtonRaphson, JacobianUpdateRules) {
  // Criterion 3 makes eps the norm of the correction, so the scripted corrections fix the eps
  // history: 0.5, 0.3, 0.2, 0.15, 0.02, 0.019, 5e-4, 4e-4, 1e-5, 9e-6, 1e-8, 1e-9.
  const double script[] = {0.5, 0.3, 0.2, 0.15, 0.02, 0.019, 5e-4, 4e-4, 1e-5, 9e-6, 1e-8, 1e-9};
  // Expected flags for negative c: from -1 up to 0 the first -10c steps update, cut to a whole
  // number, so -0.3 gives three and -0.04 none; -3.0 updates at every third step, beginning with
  // the first.
  const struct {
    // Positive c compares the last two eps values. For 0.5 an update follows a quotient above c:
    // 0.3/0.5 = 0.6 gives T at step 3, 0.02/0.15 = 0.13 gives F at step 6. For 1.5 the flags fit
    // the quotient of logarithms, with an update below c: log 0.3 / log 0.5 = 1.74 gives F at step
    // 3, log 0.2 / log 0.3 = 1.34 gives T at step 4.
    double c;
    const char* flags; // steps 1 .. 12
  } cases[] = {
      {0.0, "TTTTTTTTTTTT"},   {-0.3, "TTTFFFFFFFFF"}, {-1.0, "TTTTTTTTTTFF"},
      {-0.04, "FFFFFFFFFFFF"}, {-3.0, "TFFTFFTFFTFF"}, {0.5, "TFTTTFTFTFTF"},
      {1.5, "TTFTTFTFTTTF"},
  };
  for (const auto& c : cases) {
    // A limit of 11 lets the solver take a twelfth step before it gives up, which uses the whole
    // script; no eps gets down to 1e-12.
    Problem pb(params("NewtonRaphson", 11, 1e-12, 3), 1);
    pb.prm->update_Jacobi_criterion = c.c;
    pb.code.step = [&](const NonLinEqSolverState& s, const Vec_double&, Vec_double& y) {
      y(1) = script[s.iteration - 1];
    };
    EXPECT_FALSE(pb.solver->solve());
    std::string got;
    for (bool f : pb.code.jacobianFlags)
      got += f ? 'T' : 'F';
    EXPECT_EQ(got, c.flags) << "c = " << c.c;
  }
}

TEST(NonLinEqSolver, StoppingTestAndReportFile) {
  ScratchDir dir;
  const String file = aform(".%s.nonlinconv", casename.c_str());
  // eps equal to the tolerance goes on; the seventh step of six allowed is not a success.
  const double script[] = {0.5, 1e-4, 0.3, 0.2, 0.1, 0.05, 1e-6};
  Problem pb(params("NewtonRaphson", 6, 1e-4, 3), 1);
  pb.prm->convergence_reports = 2;
  // The report setting was changed after the solver was created, so the solver is set up again
  // from the parameters before the solve.
  pb.solver->redim(*pb.prm);
  pb.solver->attachUserCode(pb.code);
  pb.code.step = [&](const NonLinEqSolverState& s, const Vec_double&, Vec_double& y) {
    y(1) = script[s.iteration - 1];
  };
  CaptureStdout out;
  EXPECT_FALSE(pb.solver->solve());
  EXPECT_EQ(pb.solver->getIterationNo(), 7);
  const std::string text = out.text();
  EXPECT_NE(text.find("NewtonRaphson: it=2 eps=  1.0000e-04\n"), std::string::npos) << text;
  EXPECT_EQ(readFile(file.c_str()),
            " NewtonRaphson:   5.0000e-01  1.0000e-04  3.0000e-01  2.0000e-01  1.0000e-01  "
            "5.0000e-02  1.0000e-06 NOT CONVERGED\n");
  EXPECT_NE(readFile(aform("%s.files", casename_orig.c_str()).c_str()).find(file.c_str()),
            std::string::npos);
}

TEST(NonLinEqSolver, RunsOfIncreasingEps) {
  const struct {
    std::vector<double> eps;
    int increases;
  } cases[] = {{{1.0, 0.5, 0.7, 0.9}, 2}, {{1.0, 0.5, 0.7, 0.6}, 0}};
  for (const auto& c : cases) {
    Problem pb(params("NewtonRaphson", 4, 1e-12, 3), 1);
    // Above the two rises scripted here, so the limit on increases does not end the loop early.
    pb.prm->max_eps_increases = 5;
    pb.code.step = [&](const NonLinEqSolverState& s, const Vec_double&, Vec_double& y) {
      y(1) = c.eps[std::size_t(s.iteration - 1)];
    };
    pb.solver->startIterations();
    // The bound of 4 also keeps the script index inside its four entries. In the second case the
    // fall from 0.7 to 0.6 sets the count back to 0.
    while (pb.solver->singleStep() && pb.solver->getIterationNo() < 4) {
    }
    EXPECT_EQ(pb.solver->getEpsIncreases(), c.increases);
  }
}

TEST(SuccessiveSubst, RelaxationAndNames) {
  for (const char* name : {"SuccessiveSubst", "PicardIt"}) {
    Problem pb(params(name, 1, 1e-12, 1), 2);
    EXPECT_STREQ(pb.solver->getInfo(), "SuccessiveSubst");
    EXPECT_EQ(pb.prm->getMethod(), SUCCESSIVE_SUBST);
    pb.prm->relaxation_prm = 0.5;
    pb.x.fill(2.0);
    pb.code.step = [](const NonLinEqSolverState&, const Vec_double&, Vec_double& y) {
      y.fill(4.0);
    };
    pb.solver->startIterations();
    pb.solver->singleStep();
    // Half of the old 2.0 plus half of the new 4.0.
    EXPECT_EQ(pb.x(1), 3.0);
    pb.prm->relaxation_prm = 1.0 + 1e-12;
    pb.solver->singleStep();
    // The comparison is exact: 3 + (1 + 1e-12) * 1 would miss 4.0, so a factor this close to 1
    // must count as no relaxation.
    EXPECT_EQ(pb.x(2), 4.0);
  }
}

TEST(NonLinEqSolver, ContinuationRefinesAndRetries) {
  // The solve at 1.0 diverges while the last converged lambda is more than 0.3 below it.
  for (bool always : {false, true}) {
    Problem pb(params("SuccessiveSubst", 5, 1e-8, 2), 1);
    // Drops the 1.0 that params() put in, so the continuation starts at 0.5.
    pb.prm->lambda.reset();
    pb.prm->lambda.add(0.5);
    pb.prm->lambda.add(1.0);
    double lambda = 0.0, good = 0.0;
    bool diverging = false;
    pb.code.step = [&](const NonLinEqSolverState& s, const Vec_double& x, Vec_double& y) {
      lambda = s.lambda;
      // From 0.5 the gap to 1.0 is 0.5, so the solve fails; after 0.75 has converged the gap is
      // 0.25 and it succeeds. With always set, no refinement helps.
      diverging = lambda == 1.0 && (always || 1.0 - good > 0.3);
      // A diverging step returns x itself, so the correction is zero and only the huge residual
      // below reveals the failure.
      y(1) = diverging ? x(1) : lambda;
      if (!diverging)
        good = lambda;
    };
    pb.code.residual = [&] { return diverging ? 1e31 : 0.0; };
    ReportCapture cap;
    CaptureStdout out;
    const bool ok = pb.solver->solve();
    if (!always) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(pb.code.lambdas, (std::vector<double>{0.5, 1.0, 0.75, 1.0}));
      EXPECT_EQ(pb.x(1), 1.0);
      EXPECT_TRUE(cap.empty());
      EXPECT_NE(out.text().find("DBP nonlinsol/NonLinEqSolver[262]: divergence of nonlinear solver "
                                "in continuation method, lambda=1, I'll try 0.75\n"),
                std::string::npos);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(pb.code.lambdas.size(), 2u + 6u + 6u); // six refinements, each retried
      // An ASSERT, because last() below needs a report to exist.
      ASSERT_EQ(cap.reports().size(), 1u);
      EXPECT_EQ(cap.last().text, "6 refinements of lambda, beyond the prescribed values.\n"
                                 "Serious convergence problems, give a new set\nof continuation "
                                 "parameters (lambda).");
    }
  }
}

TEST(NonLinEqSolver_prm, DefaultsRegistryAndErrors) {
  NonLinEqSolver_prm p;
  EXPECT_EQ(qvtest::printed(p),
            "Parameters for NonLinEqSolver:\n>nonlinear_iteration_method = LinNonLin "
            ">max_nonlinear_iterations = 6\n >max_nonlinit_eps = 0.0001 >update_Jacobi_criterion "
            "= 0 >nonlinit_stopping_criterion = 1 >eps_norm_tp = l1 >relaxation_prm = 1 "
            ">max_eps_increases = 0\nadjustments = 0 lambda: Set is empty\n\n");
  ReportCapture cap;
  p.nonlinear_iteration_method = "Newton";
  EXPECT_THROW(p.create(), QvException);
  EXPECT_EQ(cap.last().text, "Classname \"Newton\" is not in NonLinEqSolver hierarchy.\nLegal "
                             "names are:\nS/LinNonLin/NewtonRaphson/SuccessiveSubst/PicardIt/"
                             "ConjGradNonLin/");
  // Unlike create(), getMethod() does not throw on the unknown name; it reports and falls back to
  // the linear method.
  EXPECT_EQ(p.getMethod(), LINEAR_1IT);
  EXPECT_EQ(cap.last().text, "Method Newton not impl.");
  cap.clear();
  // LinNonLin: one solve copied into x, no eps, true.
  Problem lin(params("LinNonLin", 6, 1e-4, 1), 1);
  lin.code.step = [](const NonLinEqSolverState&, const Vec_double&, Vec_double& y) { y(1) = 7; };
  EXPECT_TRUE(lin.solver->solve());
  EXPECT_EQ(lin.x(1), 7.0);
  EXPECT_EQ(lin.solver->getEps(), 1e20);
  // A solve without the user code is refused.
  Handle_NonLinEqSolver_prm q(params("NewtonRaphson", 6, 1e-4, 1));
  // Nothing is attached to this solver, so solve() reports the missing solution vector and returns
  // false instead of throwing.
  Handle_NonLinEqSolver bare(q->create());
  EXPECT_FALSE(bare->solve());
  EXPECT_EQ(cap.last().text, "You have forgotten to call attachNonLinSol.");
  EXPECT_THROW(NonLinEqSolver_prm copy(p), QvException);
}

} // namespace
