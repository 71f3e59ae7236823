/*
 * Runs the Krylov solvers through common tables of methods and compares their results with dense
 * eliminations, then probes what is particular to single methods. A Method entry goes to
 * SolverRun, which supplies the solver; the test calls solve on a linear system and reads x, the
 * counts and the captured reports afterwards. Further tests cover the way from a solver name to
 * parameters and back, step and restart counting, and the behaviour at breakdown or at the
 * rounding level. A monitor tolerance of 0.0 stands for a run without a monitor, which ends by the
 * iteration limit or the method's own guards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "KrylovTestUtil.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "datastruct/LinEqSystemPrec.h"
#include "datastruct/LinEqSystemStd.h"
#include "linsol/alg/GMRES.h"
#include "linsol/alg/Orthomin.h"
#include "linsol/alg/Symmlq.h"
#include "linsol/alg/TFQMR.h"
#include "menu/MenuSystem/MenuSystem.h"

using namespace soltest;
using namespace krytest;

namespace {

// Each entry gives the registered class name, the number of search vectors, the restart flag and a
// label for failure messages. Orthomin appears in both forms: the flag false is the truncated
// T-OM, true the restarted R-OM.
const Method nonsymmetricMethods[] = {
    {"GMRES", 7, true, "GMRES(7)"},     {"GMRES", 30, true, "GMRES(30)"},
    {"BiCGStab", 5, false, "BiCGStab"}, {"CGS", 5, false, "CGS"},
    {"TFQMR", 5, false, "TFQMR"},       {"MinRes", 5, false, "MinRes"},
    {"Orthomin", 4, false, "T-OM(4)"},  {"Orthomin", 4, true, "R-OM(4)"},
    {"Orthomin", 0, false, "T-OM(0)"},
};
const Method indefiniteMethods[] = {
    {"GMRES", 10, true, "GMRES(10)"},
    {"SymMinRes", 5, false, "SymMinRes"},
    {"Symmlq", 5, false, "Symmlq"},
};

// The accuracy a method reaches when its monitor asks for tol: Symmlq also ends on its own test,
// which accepts a residual estimate below 1e-6 ||A|| ||x||.
double reached(const Method& m, double tol, double own) {
  // For example, with tol = 1e-10 and own = 1e-5, GMRES is held to 1e-10 and Symmlq to 1e-5.
  return String(m.classname) == "Symmlq" ? own : tol;
}

// Solves A x = b from x = 0 and checks the true residual and the agreement with a dense
// elimination.
void expectSolves(const Method& m, Matrix_double& A, unsigned seed, double monitorTol) {
  // The solver gets monitorTol, but the checks below use this value, which is looser for Symmlq.
  const double tol = reached(m, monitorTol, 1e-5);
  const int n = A.getNoRows();
  Handle_Vector_double b(randomVec(n, seed));
  Vec_double& bv = static_cast<Vec_double&>(*b);
  Vec_double x(n);
  LinEqSystemStd sys(A, x, *b);
  SolverRun run(m, monitorTol);
  EXPECT_TRUE(run.solver->solve(sys)) << m.label << " n=" << n;
  EXPECT_LE(trueResidual(A, x, bv), tol * bv.norm(l2)) << m.label << " n=" << n;
  // The error can exceed the residual by the conditioning of A, so it gets a factor of 1000: a
  // tolerance of 1e-10 allows an error of 1e-7.
  EXPECT_LE(maxError(x, denseSolve(A, bv)), 1e3 * tol) << m.label << " n=" << n;
  // For a single unknown no step count is demanded.
  if (n > 1) {
    EXPECT_GT(run.it().getItCount(), 0) << m.label;
  }
}

TEST(KrylovSolvers, NonsymmetricSystemsAgreeWithADenseSolve) {
  for (const Method& m : nonsymmetricMethods)
    for (int n : {1, 7, 64, 65, 300}) {
      // The seeds depend on n alone, so at a given size all methods face the same matrix and
      // right-hand side.
      Handle_Matrix_double A(randomNonsymmetric(n, 17u * unsigned(n) + 3u));
      expectSolves(m, *A, 5u + unsigned(n), 1e-10);
    }
}

TEST(KrylovSolvers, SymmetricIndefiniteSystemsAgreeWithADenseSolve) {
  for (const Method& m : indefiniteMethods)
    for (int n : {1, 7, 64, 65}) {
      Handle_Matrix_double A(randomIndefinite(n, 31u * unsigned(n)));
      expectSolves(m, *A, 9u + unsigned(n), 1e-10);
    }
}

TEST(KrylovSolvers, LeftAndRightPreconditioning) {
  // Poisson with the diagonal scaling on either side (SymMinRes only on the left).
  const int m = 10, n = m * m;
  Handle_Matrix_double A(poisson2d(m));
  Handle_Vector_double b(randomVec(n, 77));
  Vec_double& bv = static_cast<Vec_double&>(*b);
  const Method all[] = {{"GMRES", 10, true, "GMRES"},
                        {"BiCGStab", 5, false, "BiCGStab"},
                        {"CGS", 5, false, "CGS"},
                        {"TFQMR", 5, false, "TFQMR"},
                        {"MinRes", 5, false, "MinRes"},
                        {"Orthomin", 5, false, "T-OM"},
                        {"SymMinRes", 5, false, "SymMinRes"},
                        {"Symmlq", 5, false, "Symmlq"}};
  for (bool left : {true, false})
    for (const Method& meth : all) {
      // SymMinRes throws on a right-preconditioned system, so 15 of the 16 combinations run.
      if (!left && String(meth.classname) == "SymMinRes")
        continue;
      Precond_prm p;
      p.preconditioner = "PrecUserDefInv";
      p.left_prec = left;
      Vec_double x(n);
      LinEqSystemPrec sys(*A, x, *b);
      Mat_double* D = new Mat_double(n, n);
      D->fill(0.0);
      // The Poisson matrix has 4 on its diagonal, so 0.25 is the inverse of that diagonal.
      for (int i = 1; i <= n; ++i)
        (*D)(i, i) = 0.25;
      // The preconditioner has to be attached before solve; precMode below then reports the side
      // chosen in p.left_prec.
      sys.attach(p, *D, false);
      SolverRun run(meth, 1e-10);
      const bool symMinRes = String(meth.classname) == "SymMinRes";
      {
        ReportCapture cap; // SymMinRes: a true-residual test costs a product per step
        EXPECT_TRUE(run.solver->solve(sys)) << meth.label << left;
        // The capture covers the solve alone, so the count is exact: one warning for SymMinRes,
        // none for the others.
        EXPECT_EQ(cap.count(ReportCapture::WARNING), symMinRes ? 1u : 0u);
        if (symMinRes) {
          EXPECT_EQ(cap.last().text,
                    "Convergence monitor 1 request  ORIGINAL_RES of the preconditioned system,\n"
                    "this implies an extra matrix/vector product for each iteration !");
        }
      }
      EXPECT_EQ(sys.precMode(), left ? LEFT_PREC : RIGHT_PREC);
      // Symmlq is held only to 1e-3 here, because its own stopping test may end the run before the
      // monitor does.
      EXPECT_LE(trueResidual(*A, x, bv), reached(meth, 1e-10, 1e-3) * bv.norm(l2))
          << meth.label << left;
    }
}

TEST(KrylovSolvers, RegistryBuildsEveryName) {
  LinEqSolver_prm p;
  // GMRES reports a correction when restart is off, so it is switched on for the whole loop.
  p.restart = true;
  for (const char* name :
       {"GaussElim", "Jacobi", "SOR", "SSOR", "ConjGrad", "Symmlq", "CGS", "BiCGStab", "TFQMR",
        "MinRes", "GMRES", "Orthomin", "AMG", "SymMinRes"}) {
    p.solver_classname = name;
    Handle_LinEqSolver s(p.create());
    EXPECT_STREQ(s->getInfo(), name);
  }
  // "Gmres" is accepted as a second spelling and builds the same class, but the validation string
  // does not list it. Names are otherwise case-sensitive: "gmres" ends in a fatal report and an
  // exception.
  p.solver_classname = "Gmres";
  Handle_LinEqSolver g(p.create());
  EXPECT_STREQ(g->getInfo(), "GMRES");
  EXPECT_EQ(validationString(p.hier()),
            "S/GaussElim/Jacobi/SOR/SSOR/ConjGrad/Symmlq/CGS/BiCGStab/TFQMR/MinRes/GMRES/"
            "Orthomin/AMG/SymMinRes/");
  p.solver_classname = "gmres";
  ReportCapture cap;
  EXPECT_THROW(p.create(), QvException);
  EXPECT_EQ(cap.count(ReportCapture::FATAL), 1u);
}

// prm2name writes a solver's settings as a short name and name2prm reads such a name back into a
// parameter object. One object p is passed through all the calls, so each block starts from what
// the previous one left there.
TEST(KrylovSolvers, NameForms) {
  GMRES g(12);
  EXPECT_EQ(g.prm2name(), "GMRES(12)");
  LinEqSolver_prm p;
  g.name2prm(p, "GMRES(12)");
  EXPECT_EQ(p.solver_classname, "GMRES");
  EXPECT_EQ(p.nsearchvec, 12);

  Orthomin om(3, true);
  EXPECT_EQ(om.prm2name(), "R-OM(3)");
  EXPECT_EQ(om.description(), "Generalized Conjugate Residuals");
  om.name2prm(p, "T-OM(7)");
  EXPECT_FALSE(p.restart);
  EXPECT_EQ(p.nsearchvec, 7);
  EXPECT_EQ(p.solver_classname, "Orthomin");
  // Completes the round trip: name to parameters, parameters to solver, solver back to the same
  // name.
  Handle_LinEqSolver fromPrm(p.create());
  EXPECT_EQ(fromPrm->prm2name(), "T-OM(7)");
  om.name2prm(p, "R-OM(3)");
  EXPECT_TRUE(p.restart);
  EXPECT_EQ(p.nsearchvec, 3);

  Symmlq sq(0, 0.0);
  sq.name2prm(p, "Symmlq(0.5)");
  EXPECT_EQ(p.solver_classname, "Symmlq");
  EXPECT_EQ(p.shift, 0.5);
  Handle_LinEqSolver shifted(p.create());
  EXPECT_EQ(shifted->prm2name(), "Symmlq(0.5)");

  ReportCapture cap;
  // A different class name is planted first, so that its survival shows that the rejected name
  // "GCR(3)" did not change the solver choice.
  p.solver_classname = "SOR";
  p.restart = false;
  om.name2prm(p, "GCR(3)");
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().text, "name=[GCR(3)] does not contain R/T-OM?, R-OM or T-OM expected");
  EXPECT_EQ(p.nsearchvec, 3);
  EXPECT_EQ(p.solver_classname, "SOR");
  cap.clear();
  // The shift was 0.5 from the earlier name, so reading 0.0 afterwards proves that it was reset.
  sq.name2prm(p, "Symmlq");
  EXPECT_EQ(cap.last().text, "name=[Symmlq] does not contain '(', shift set to 0.0");
  EXPECT_EQ(p.shift, 0.0);
  cap.clear();
  // A missing number is an error here, whereas Symmlq can fall back on a shift of zero.
  g.name2prm(p, "GMRES");
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_EQ(cap.last().text, "name=[GMRES] does not contain '(', # search dir. vectors=?");
}

// Creating a solver from unusable parameters reports the problem and continues with corrected
// values. For GMRES the corrections are written back into p, which therefore still has restart
// switched on when the Orthomin solver is built from it.
TEST(KrylovSolvers, ParameterCorrections) {
  ReportCapture cap;
  Handle_LinEqSolver_prm p(new LinEqSolver_prm());
  p->solver_classname = "GMRES";
  p->restart = false;
  p->nsearchvec = 0;
  Handle_LinEqSolver g(p->create());
  ASSERT_EQ(cap.reports().size(), 2u);
  EXPECT_EQ(cap.reports()[0].text, "the algorithm must be in restart mode!");
  EXPECT_EQ(cap.reports()[1].text, "LinEqSolver_prm.nsearchv must be bigger than 0. (default 5)");
  EXPECT_TRUE(p->restart);
  EXPECT_EQ(p->nsearchvec, 5);
  cap.clear();
  p->solver_classname = "Orthomin";
  p->nsearchvec = -2;
  Handle_LinEqSolver o(p->create());
  EXPECT_EQ(cap.last().text, "Negative no of search vectors encountered, reset to k = 5");
  EXPECT_EQ(static_cast<Orthomin&>(*o).getNoSearchVectors(), 5);
  // The solver works with 5 vectors, but the name still shows the requested -2. The R comes from
  // the restart flag that the GMRES correction set.
  EXPECT_EQ(o->prm2name(), "R-OM(-2)");
  p->solver_classname = "Symmlq";
  p->default_criterion = true;
  Handle_LinEqSolver s(p->create());
  // Symmlq has stopping tests of its own, and creating it switches the default criterion off.
  EXPECT_FALSE(p->default_criterion);
}

// The shift moves the unit vector b to a new position with every product, so within 7 steps
// nothing can reduce the residual and every restart begins where the last one did. The limit of
// 300 takes effect only between cycles: 42 cycles give 294 steps, the 43rd brings the count to
// 301. The first cycle is not a restart, which leaves 42.
TEST(GMRES, CountsWholeCyclesUpToTheLimit) {
  const int n = 40;
  Handle_Matrix_double A(cyclicShift(n));
  Vec_double x(n), b(n);
  b.fill(0.0);
  b(1) = 1.0;
  LinEqSystemStd sys(*A, x, b);
  SolverRun run({"GMRES", 7, true, "GMRES(7)"}, 1e-8, 300);
  EXPECT_FALSE(run.solver->solve(sys));
  EXPECT_EQ(run.it().getItCount(), 301);
  EXPECT_EQ(run.it().getRestartCount(), 42);
  EXPECT_TRUE(finite(x));
}

TEST(GMRES, MoreVectorsThanUnknownsGiveTheExactSolution) {
  Mat_double* A = dstest::newMat({{4, 1, 0}, {2, 5, 1}, {0, -1, 3}});
  Vec_double x(3), b(3);
  b(1) = 1;
  b(2) = 2;
  b(3) = 3;
  LinEqSystemStd sys(*A, x, b);
  for (int k : {3, 10}) {
    // The previous pass left the solution in x, so it is cleared before the next one.
    x.fill(0.0);
    SolverRun run({"GMRES", k, true, "GMRES"}, 1e-12, 50);
    EXPECT_TRUE(run.solver->solve(sys));
    EXPECT_TRUE(finite(x));
    EXPECT_LE(maxError(x, denseSolve(*A, b)), 1e-12) << k;
    // A cycle keeps at most as many vectors as the system has unknowns.
    EXPECT_EQ(run.it().getItCount(), std::min(k, 3));
  }
}

// The true residual after max_iterations = 1, 2, ... steps (whole cycles for GMRES).
std::vector<double> residualHistory(const Method& m, int steps, int stride) {
  // Size and seeds are fixed, so every call works on the same system and the histories of
  // different methods are comparable.
  const int n = 65;
  Handle_Matrix_double A(randomNonsymmetric(n, 99));
  Handle_Vector_double b(randomVec(n, 98));
  std::vector<double> h;
  // Each entry comes from a fresh run with a larger limit, not from observing one run. With stride
  // 3 the limits are 3, 6, 9 and so on, which are the cycle ends of GMRES(3).
  for (int c = 1; c <= steps; ++c) {
    Vec_double x(n);
    LinEqSystemStd sys(*A, x, *b);
    SolverRun run(m, 0.0, c * stride);
    run.solver->solve(sys);
    h.push_back(trueResidual(*A, x, static_cast<Vec_double&>(*b)));
  }
  return h;
}

TEST(KrylovSolvers, ResidualsAtStepEndsNeverIncrease) {
  const struct {
    Method m;
    int stride;
  } cases[] = {{{"GMRES", 3, true, "GMRES(3)"}, 3},
               {{"MinRes", 5, false, "MinRes"}, 1},
               {{"Orthomin", 2, false, "T-OM(2)"}, 1},
               {{"Orthomin", 2, true, "R-OM(2)"}, 1}};
  for (const auto& c : cases) {
    const auto h = residualHistory(c.m, 12, c.stride);
    // The slack is rounding only: a relative part, and an absolute part scaled by the first
    // residual for histories that get close to zero.
    for (std::size_t i = 1; i < h.size(); ++i)
      EXPECT_LE(h[i], h[i - 1] * (1 + 1e-12) + 1e-14 * h[0]) << c.m.label << " step " << i;
    // A method that stood still would pass the check above, so the residual must also at least
    // halve over the 12 entries.
    EXPECT_LT(h.back(), 0.5 * h.front()) << c.m.label;
  }
}

TEST(TFQMR, CountsHalfSteps) {
  const int m = 20, n = m * m;
  Handle_Matrix_double A(poisson2d(m));
  Handle_Vector_double b(randomVec(n, 4));
  // Each pair is a limit and the expected count. Half steps are counted, but a full step begins
  // only if both halves fit: 301 stops at 300, and a limit of 1 allows none. The tolerance of
  // 1e-300 is out of reach, so the limit ends these runs.
  for (const auto& c : {std::pair{300, 300}, std::pair{301, 300}, std::pair{1, 0}}) {
    Vec_double x(n);
    LinEqSystemStd sys(*A, x, *b);
    SolverRun run({"TFQMR", 0, false, "TFQMR"}, 1e-300, c.first);
    EXPECT_FALSE(run.solver->solve(sys));
    EXPECT_EQ(run.it().getItCount(), c.second) << c.first;
  }
  // One unknown: the first half step solves it, and the stop after it leaves an odd count.
  Mat_double* a = dstest::newMat({{4}});
  Vec_double x(1), b1(1);
  b1(1) = 2;
  LinEqSystemStd sys(*a, x, b1);
  SolverRun run({"TFQMR", 0, false, "TFQMR"}, 1e-12, 50);
  EXPECT_TRUE(run.solver->solve(sys));
  EXPECT_EQ(run.it().getItCount(), 1);
  // 4 x = 2 gives x = 0.5, and the residual estimate checked below must then be exactly zero.
  EXPECT_DOUBLE_EQ(x(1), 0.5);
  LECommBlkTFQMR* blk = run.it().getCommBlk()->cast2LECommBlkTFQMR();
  ASSERT_NE(blk, nullptr);
  EXPECT_TRUE(blk->has_resnormest);
  EXPECT_EQ(*blk->resnormest, 0.0);
}

TEST(Orthomin, RestartCounts) {
  const int n = 64;
  Handle_Matrix_double A(randomNonsymmetric(n, 5));
  Handle_Vector_double b(randomVec(n, 6));
  for (int k : {0, 2}) {
    Vec_double x(n);
    LinEqSystemStd sys(*A, x, *b);
    SolverRun run({"Orthomin", k, true, "R-OM"}, 0.0, 9);
    run.solver->solve(sys);
    EXPECT_EQ(run.it().getItCount(), 9);
    // A restart follows every k + 1 steps, so 9 steps give 9 / 1 = 9 restarts for k = 0 and 9 / 3
    // = 3 for k = 2.
    EXPECT_EQ(run.it().getRestartCount(), 9 / (k + 1)) << k;
  }
}

TEST(SymMinRes, RefusesRightAndSplitPreconditioning) {
  const int n = 9;
  Handle_Matrix_double A(poisson2d(3));
  Precond_prm p;
  p.preconditioner = "PrecJacobi";
  p.left_prec = false;
  Vec_double x(n), b(n);
  b.fill(1.0);
  LinEqSystemPrec sys(*A, x, b);
  sys.attach(p);
  SolverRun run({"SymMinRes", 0, false, "SymMinRes"}, 1e-8);
  ReportCapture cap;
  // Building the solver and the system separately raises nothing; the combination is rejected in
  // solve.
  EXPECT_THROW(run.solver->solve(sys), QvException);
  EXPECT_EQ(cap.last().text, "Incompatible pair of LinEqSystem and LinEqSolver");
}

TEST(SymMinRes, DefaultMixedResidualTest) {
  const int n = 64;
  Handle_Matrix_double A(randomIndefinite(n, 2));
  Handle_Vector_double b(randomVec(n, 3));
  Vec_double x(n);
  LinEqSystemStd sys(*A, x, *b);
  Handle_LinEqSolver_prm p(new LinEqSolver_prm());
  p->solver_classname = "SymMinRes";
  p->startvector = ZERO_START;
  p->update_frequency = 1;
  Handle_LinEqSolver s(p->create());
  EXPECT_TRUE(s->solve(sys));
  Handle_ConvMonitorList list;
  ASSERT_EQ(s->cast2IterativeSolver()->getConvMonitors(list), 1);
  // Nothing was attached by hand, so the single monitor found here is the one that SymMinRes
  // installs as its default.
  EXPECT_STREQ((*list)(1).getInfo(), "CMRelMixResidual");
  const double rel = trueResidual(*A, x, static_cast<Vec_double&>(*b)) / b->norm(l2);
  EXPECT_LE(rel, 1.1e-4);
}

TEST(SymMinRes, SymmetricPositiveDefiniteSystemsStayFinitePastTheAttainableAccuracy) {
  // A mass matrix (the diffusion system with k = 0) and the Poisson matrix, solved to a
  // tolerance that can be reached and to one that cannot (300 iterations past the rounding
  // level), from x = 0 and from the solution itself (a residual of rounding size, as in a time
  // step that changes nothing): x agrees with the dense elimination every time (the directions
  // grew without bound past the attainable accuracy, and x became inf and nan).
  const int m = 12, n = m * m;
  MatSparse_double* mass = poisson2d(m);
  // Rewrites the stored values in place and keeps the sparsity pattern: the diagonal 4 becomes
  // 8/36, every other stored entry 1/36.
  for (int q = 1; q <= mass->getNoNonzeroes(); ++q)
    (*mass)(q) = (*mass)(q) == 4.0 ? 8.0 / 36 : 1.0 / 36;
  Handle_Matrix_double matrices[] = {Handle_Matrix_double(mass),
                                     Handle_Matrix_double(poisson2d(m))};
  Handle_Vector_double b(randomVec(n, 21));
  Vec_double& bv = static_cast<Vec_double&>(*b);
  for (int which : {0, 1}) {
    Matrix_double& A = *matrices[which];
    const std::vector<double> ref = denseSolve(A, bv);
    for (double tol : {1e-10, 1e-300})
      for (bool fromSolution : {false, true}) {
        SCOPED_TRACE(testing::Message() << (which ? "Poisson" : "mass") << " tol " << tol
                                        << (fromSolution ? " from the solution" : " from 0"));
        Vec_double x(n);
        // Filling x with the reference matters for USER_START; the other runs begin at zero.
        for (int i = 1; i <= n; ++i)
          x(i) = fromSolution ? ref[std::size_t(i - 1)] : 0.0;
        LinEqSystemStd sys(A, x, *b);
        SolverRun run({"SymMinRes", 0, false, "SymMinRes"}, tol, 300,
                      fromSolution ? USER_START : ZERO_START);
        // From the solution even 1e-10 of the first residual is below the rounding level.
        const bool reachable = tol > 1e-200 && !fromSolution;
        // Of the four runs per matrix only the one with 1e-10 from zero may report convergence.
        // The other three must use up their 300 steps and return false.
        EXPECT_EQ(run.solver->solve(sys), reachable);
        // Asserted rather than expected, because the comparisons below mean nothing for inf or
        // nan.
        ASSERT_TRUE(finite(x));
        // The converged run stops at its tolerance and gets the looser bound. The others iterate
        // down to the rounding level, so they must match the reference more closely.
        EXPECT_LE(maxError(x, ref), reachable ? 1e-8 : 1e-12);
        EXPECT_LE(trueResidual(A, x, bv), (reachable ? tol : 1e-13) * bv.norm(l2));
      }
  }
}

TEST(SymMinRes, ResolvesTwoCloseEigenvaluesInsteadOfStoppingAsIfTheSpaceWereExhausted) {
  // diag(1, 1 + 1e-7) from b = (1, 1): the second direction's squared size is about 1e-15 of
  // what the orthogonalization removed. Small, but far above rounding: the space is not
  // exhausted, and without that direction the residual stays near 5e-8.
  Mat_double* d = new Mat_double(2, 2);
  d->fill(0.0);
  (*d)(1, 1) = 1.0;
  (*d)(2, 2) = 1.0 + 1e-7;
  Handle_Matrix_double A(d);
  Vec_double x(2);
  Handle_Vector_double b(new Vec_double(2));
  b->fill(1.0);
  LinEqSystemStd sys(*A, x, *b);
  SolverRun run({"SymMinRes", 0, false, "SymMinRes"}, 1e-10, 10);
  EXPECT_TRUE(run.solver->solve(sys));
  // Two distinct eigenvalues take two steps. Stopping after one would leave both entries near 1 -
  // 5e-8, which the bounds of 1e-12 below reject.
  EXPECT_EQ(run.it().getItCount(), 2);
  EXPECT_NEAR(x(1), 1.0, 1e-12);
  EXPECT_NEAR(x(2), 1.0 / (1.0 + 1e-7), 1e-12);
}

// Covers four ways in which a Symmlq run can end: by its own tests, at the iteration limit, from a
// nonzero start vector, and by refusing an indefinite preconditioner. The stop state is read from
// the solver after solve.
TEST(Symmlq, OwnStopsAndStopStates) {
  const int n = 64;
  Handle_Matrix_double A(randomIndefinite(n, 8));
  Handle_Vector_double b(randomVec(n, 9));
  Vec_double& bv = static_cast<Vec_double&>(*b);
  {
    // No monitor: the method's own tests end it, the CG point is taken.
    Vec_double x(n);
    LinEqSystemStd sys(*A, x, *b);
    SolverRun run({"Symmlq", 0, false, "Symmlq"}, 0.0);
    EXPECT_TRUE(run.solver->solve(sys));
    Symmlq& s = *static_cast<Symmlq*>(run.solver.getPtr());
    // A positive value marks a stop by the method's own tests; its text also appears in the
    // termination message below.
    EXPECT_GT(s.getStopStateValue(), 0);
    EXPECT_LE(trueResidual(*A, x, bv), 1e-5 * bv.norm(l2));
    LinEqStatBlk stat;
    s.performance(stat);
    EXPECT_EQ(stat.termination, "Convergence reached within the maximum number of iterations (" +
                                    s.getStopState() + ")");
  }
  {
    // The iteration limit: no convergence, the LQ iterate is kept.
    Vec_double x(n);
    LinEqSystemStd sys(*A, x, *b);
    // Three steps are far too few for 64 unknowns, so the limit ends the run.
    SolverRun run({"Symmlq", 0, false, "Symmlq"}, 0.0, 3);
    EXPECT_FALSE(run.solver->solve(sys));
    Symmlq& s = *static_cast<Symmlq*>(run.solver.getPtr());
    EXPECT_EQ(s.getStopState(), "It seems that no convergance is gained.");
    EXPECT_TRUE(finite(x));
  }
  {
    // A nonzero start vector: the last step goes along C r0, so the answer is still right.
    Vec_double x(n);
    x.fill(0.3);
    LinEqSystemStd sys(*A, x, *b);
    SolverRun run({"Symmlq", 0, false, "Symmlq"}, 1e-10, 2000, USER_START);
    EXPECT_TRUE(run.solver->solve(sys));
    EXPECT_LE(trueResidual(*A, x, bv), 1e-3 * bv.norm(l2));
    EXPECT_LE(maxError(x, denseSolve(*A, bv)), 1e-3);
  }
  {
    // An indefinite preconditioner: (r, C r) < 0 is reported and the iteration does not start.
    Precond_prm p;
    p.preconditioner = "PrecUserDefInv";
    Vec_double x(n);
    LinEqSystemPrec sys(*A, x, *b);
    Mat_double* M = new Mat_double(n, n);
    M->fill(0.0);
    // M = -I makes (r, M r) = -||r||^2, which is negative for every nonzero residual.
    for (int i = 1; i <= n; ++i)
      (*M)(i, i) = -1.0;
    sys.attach(p, *M, false);
    SolverRun run({"Symmlq", 0, false, "Symmlq"}, 0.0);
    ReportCapture cap;
    EXPECT_FALSE(run.solver->solve(sys));
    EXPECT_EQ(cap.last().text, "Matrix M is not positive definite!");
    // The refusal comes before the first step, so the count and x are both still zero.
    EXPECT_EQ(run.it().getItCount(), 0);
    EXPECT_EQ(x.norm(l2), 0.0);
  }
}

TEST(KrylovSolvers, ExhaustedSpacesEndCleanly) {
  // No monitors: only the guards end the iteration once the space is exhausted.
  const Method all[] = {{"GMRES", 5, true, "GMRES"},    {"BiCGStab", 5, false, "BiCGStab"},
                        {"CGS", 5, false, "CGS"},       {"TFQMR", 5, false, "TFQMR"},
                        {"MinRes", 5, false, "MinRes"}, {"Orthomin", 3, false, "T-OM"},
                        {"Orthomin", 3, true, "R-OM"},  {"SymMinRes", 5, false, "SymMinRes"},
                        {"Symmlq", 5, false, "Symmlq"}};
  // The matrix is symmetric positive definite, so every method in the table may be applied to it.
  // With two unknowns the space is exhausted after two steps, long before the limit of 200.
  Handle_Matrix_double A(dstest::newMat({{3, 1}, {1, 2}}));
  for (const Method& m : all) {
    for (double rhs : {0.0, 1.0}) {
      Vec_double x(2), b(2);
      b.fill(rhs);
      LinEqSystemStd sys(*A, x, b);
      SolverRun run(m, 0.0, 200);
      // The return value is left unchecked: for the nonzero right-hand side, only the accuracy of
      // x is required.
      run.solver->solve(sys);
      EXPECT_TRUE(finite(x)) << m.label << " rhs " << rhs;
      if (rhs == 0.0) {
        EXPECT_TRUE(run.it().converged()) << m.label;
        EXPECT_EQ(x.norm(l2), 0.0) << m.label;
      } else {
        // Solving 3 x1 + x2 = 1 and x1 + 2 x2 = 1 gives x1 = 1/5 and x2 = 2/5.
        EXPECT_NEAR(x(1), 0.2, 1e-12) << m.label;
        EXPECT_NEAR(x(2), 0.4, 1e-12) << m.label;
      }
    }
  }
}

} // namespace

namespace {

TEST(GMRES, ManySolvesGiveNoBlockAccessWarnings) {
  // After the block-access counter has passed its limit, GMRES solves still report nothing.
  const int n = 7;
  Handle_Matrix_double A(randomNonsymmetric(n, 1));
  Handle_Vector_double b(randomVec(n, 2));
  Vec_double x(n);
  LinEqSystemStd sys(*A, x, *b);
  LinEqVector v(x);
  // These accesses push the counter past its limit before the capture begins, so reports from the
  // loop itself do not count.
  for (int i = 0; i < 5000; ++i)
    v.getVec(1);
  SolverRun run({"GMRES", 5, true, "GMRES(5)"}, 1e-10);
  {
    ReportCapture cap;
    // The same solver object is used three times, so reuse after a finished solve is covered as
    // well.
    for (int i = 0; i < 3; ++i) {
      x.fill(0.0);
      EXPECT_TRUE(run.solver->solve(sys));
    }
    EXPECT_TRUE(cap.empty());
  }
  // The counter is shared by all LinEqVector objects; it is reset so that later tests start
  // afresh.
  LinEqVector::resetCastCounters();
}

} // namespace

namespace {

TEST(Symmlq, ShiftedSystem) {
  // Symmlq(0.5) solves (A - 0.5 I) x = b.
  const int n = 64;
  Handle_Matrix_double A(randomIndefinite(n, 12));
  Handle_Vector_double b(randomVec(n, 13));
  Vec_double& bv = static_cast<Vec_double&>(*b);
  Vec_double x(n);
  LinEqSystemStd sys(*A, x, *b);
  Handle_LinEqSolver_prm p(new LinEqSolver_prm());
  // The temporary solver serves only to parse the name, which sets both the class name and the
  // shift in p.
  Symmlq(0, 0.0).name2prm(*p, "Symmlq(0.5)");
  p->startvector = ZERO_START;
  Handle_LinEqSolver s(p->create());
  EXPECT_TRUE(s->solve(sys));
  // The reference works on a dense copy with 0.5 taken off the diagonal, so A itself stays
  // unshifted for the solver.
  Mat_double shifted(soltest::dense(*A));
  for (int i = 1; i <= n; ++i)
    shifted(i, i) -= 0.5;
  // The bound is loose because Symmlq ends on its own tests here.
  EXPECT_LE(maxError(x, denseSolve(shifted, bv)), 1e-4);
}

} // namespace
