// The solver family over one table of methods: exact steps of y' = 1, one step of y' = y
// against each method's stability polynomial, evaluation counts, the design order measured
// over step halvings, and the shared base operations.
#include <gtest/gtest.h>

#include <cmath>

#include "OdeTestProblems.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "ode/Euler1.h"
#include "ode/RungeKuttaDP45.h"
#include "templates/ArrayMemory.h"

using namespace odetest;

namespace {

// The stability polynomial of each one-step method, R(z) = sum c_k z^k, from its published
// coefficients: the Taylor terms up to the order, then b^T A^(s-1) 1 for the 4(5) pairs.
double stabilityPolynomial(const std::string& name, double z) {
  // Entries are 1/k! for k = 0 to 5. The vector is a local copy because the six-stage methods
  // append their own z^6 coefficient to it.
  std::vector<double> c = {1, 1, 1.0 / 2, 1.0 / 6, 1.0 / 24, 1.0 / 120};
  int terms = 0;
  if (name == "Euler1")
    terms = 2;
  else if (name == "Euler2")
    terms = 3;
  else if (name == "RungeKutta23")
    terms = 4;
  else if (name == "RungeKutta4")
    terms = 5;
  else {
    // For these methods the count is the five orders plus the constant term plus the appended z^6
    // term. Every name not matched above lands here and unknown ones get 1/600, so callers must
    // leave out AdamsMoulton4, which has no polynomial of this kind.
    terms = 7;
    c.push_back(name == "RungeKuttaF45"    ? 1.0 / 2080
                : name == "RungeKuttaCK45" ? 1.0 / 800
                                           : 1.0 / 600);
  }
  // Horner's scheme from the highest coefficient down. For Euler2 at z = 0.1 the value of r runs
  // 0.5, 1.05, 1.105.
  double r = 0;
  for (int k = terms - 1; k >= 0; --k)
    r = r * z + c[k];
  return r;
}

bool isOneStep(const std::string& name) {
  return name != "AdamsMoulton4";
}

// y' = y cos t from t0, y(t0) = e^(sin t0): y = e^(sin t), a problem without special structure
// that could hide an error term.
FnProblem sineExp(double t0 = 0) {
  FnProblem p({std::exp(std::sin(t0))},
              [](double t, const double* y, double* f) { f[0] = y[0] * std::cos(t); });
  // The start time and the start value must be changed together: setIV writes both, and with only
  // one of them moved the solution would no longer be e^(sin t).
  p.t0 = t0;
  return p;
}

// The error at t = 2 with a fixed step 2/steps.
double globalError(const char* name, int steps) {
  FnProblem p = sineExp();
  Handle_ODEsolver s = makeSolver(name, p);
  // The step counts used are powers of two, so h (2/32 = 0.0625) and the summed times are exact in
  // binary and the last step ends at t = 2 without rounding.
  const double h = 2.0 / steps;
  for (int k = 0; k < steps; ++k)
    s->advance(h);
  return std::fabs(s->currentState()->y(1) - std::exp(std::sin(2.0)));
}

} // namespace

TEST(OdeSolverTable, ConstantRateIsIntegratedExactlyWithZeroEmbeddedError) {
  for (const MethodCase& m : methods()) {
    SCOPED_TRACE(m.name);
    FnProblem p = constantRate(3);
    Handle_ODEsolver s = makeSolver(m.name, p);
    for (int k = 1; k <= 6; ++k) {
      // With f = 1 all stages are equal, so the two solutions of a pair, or the whole and the
      // halved step, may differ by rounding only.
      const double err = s->advanceE(0.25);
      EXPECT_LE(err, 1e-15);
      for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(s->currentState()->y(i), 0.25 * k, 1e-14);
      EXPECT_DOUBLE_EQ(s->currentState()->time(), 0.25 * k);
      EXPECT_TRUE(s->isErrorVecComputed());
    }
  }
}

TEST(OdeSolverTable, OneStepOfGrowthFollowsTheTableau) {
  for (const MethodCase& m : methods()) {
    // AdamsMoulton4 takes its first step with its start method, so one step would not show its own
    // formula.
    if (!isOneStep(m.name))
      continue;
    SCOPED_TRACE(m.name);
    FnProblem p = growth();
    Handle_ODEsolver s = makeSolver(m.name, p);
    s->advance(0.1);
    // Neighbouring doubles just above 1 are 2.2e-16 apart, so this tolerance demands the very same
    // double. Reordering the arithmetic in a solver or in stabilityPolynomial can break it.
    EXPECT_NEAR(s->currentState()->y(1), stabilityPolynomial(m.name, 0.1), 2e-16);
    // The new ydot is f at the new point.
    EXPECT_EQ(s->currentState()->ydot(1), s->currentState()->y(1));
  }
  FnProblem p = growth();
  Handle_ODEsolver rk4 = makeSolver("RungeKutta4", p);
  rk4->advance(0.1);
  // A check that does not use stabilityPolynomial: 1 + 0.1 + 0.005 + 0.00016667 + 0.00000417. The
  // literal is cut after ten decimals, which costs about 3.3e-11 of the tolerance.
  EXPECT_NEAR(rk4->currentState()->y(1), 1.1051708333, 5e-11);
}

TEST(OdeSolverTable, EvaluationsPerStep) {
  for (const MethodCase& m : methods()) {
    SCOPED_TRACE(m.name);
    FnProblem p = limitCycle();
    Handle_ODEsolver s = makeSolver(m.name, p);
    ExplicitODEsolver* e = s->cast2ExplicitODEsolver();
    ASSERT_NE(e, nullptr);
    // Both counters are cleared together, so evaluations made while the solver was set up count in
    // neither and the totals can be compared at the end.
    e->resetWork();
    p.evaluations = 0;
    for (int k = 1; k <= 5; ++k) {
      // getWork accumulates over the steps, hence the difference. Over the five steps RungeKutta4
      // needs 5*4 = 20 evaluations and AdamsMoulton4 3*6 + 2*2 = 22.
      const int before = s->getWork();
      s->advance(0.01);
      // Adams takes its first three steps with its six-stage start method.
      const int expected = (!isOneStep(m.name) && k <= 3) ? 6 : m.evalsPerStep;
      EXPECT_EQ(s->getWork() - before, expected) << "step " << k;
    }
    EXPECT_EQ(p.evaluations, s->getWork()); // resetWork also clears a start method's count
  }
}

TEST(OdeSolverTable, DesignOrderOverStepHalvings) {
  for (const MethodCase& m : methods()) {
    SCOPED_TRACE(m.name);
    const double e1 = globalError(m.name, 32);
    const double e2 = globalError(m.name, 64);
    const double e3 = globalError(m.name, 128);
    // With an error of C h^p, halving h divides it by 2^p, so the logarithm gives p: a ratio of 16
    // means order 4. The second rate has the tighter bound because higher terms matter less at
    // smaller steps.
    const double rate1 = std::log2(e1 / e2), rate2 = std::log2(e2 / e3);
    EXPECT_NEAR(rate1, m.order, 0.4) << e1 << " " << e2;
    EXPECT_NEAR(rate2, m.order, 0.25) << e2 << " " << e3;
  }
}

TEST(OdeSolverTable, EmbeddedEstimateFallsWithTheDesignOrderOfTheLowerSolution) {
  // The local error estimate of one step shrinks like h^(p+1) with p the order of the lower
  // solution of the pair (the method's order minus one; step doubling estimates the method's
  // own error, h^(p+1)).
  for (const MethodCase& m : methods()) {
    if (!isOneStep(m.name))
      continue;
    SCOPED_TRACE(m.name);
    // The names are C strings, so the conversion is needed to compare text and not pointers.
    // Euler1 then expects 1 + 1 = 2 and RungeKutta4 4 + 1 = 5, while Euler2 keeps 2 because its
    // lower solution has order 1.
    const bool doubling = std::string(m.name) == "Euler1" || std::string(m.name) == "RungeKutta4";
    const int expected = doubling ? m.order + 1 : m.order;
    double prev = 0;
    for (double h : {0.1, 0.05, 0.025}) {
      // A new problem and solver for each h make every estimate that of a first step from the same
      // point. The third derivative of e^(sin t) is zero at t = 0, so a start there could hide an
      // error term; 0.3 avoids that.
      FnProblem p = sineExp(0.3);
      Handle_ODEsolver s = makeSolver(m.name, p);
      const double est = s->advanceE(h);
      // Zero marks the first step size, which has no predecessor to form a ratio with.
      if (prev > 0) {
        EXPECT_NEAR(std::log2(prev / est), expected, 0.2) << h;
      }
      prev = est;
    }
  }
}

TEST(OdeSolverTable, AStepAllocatesNothing) {
  for (const MethodCase& m : methods()) {
    SCOPED_TRACE(m.name);
    FnProblem p = limitCycle();
    Handle_ODEsolver s = makeSolver(m.name, p);
    for (int k = 0; k < 4; ++k) // Adams past its start phase
      s->advanceE(0.01);
    // Both counters are program-wide, so they are read after the warm-up, and nothing that makes
    // arrays or handles may be added between here and the checks.
    const long long arrays = VecMemory_double::narrays;
    const int handles = HandleId::howManyHandles();
    for (int k = 0; k < 20; ++k) {
      s->advanceE(0.01);
      s->advance(0.01);
    }
    EXPECT_EQ(VecMemory_double::narrays, arrays);
    EXPECT_EQ(HandleId::howManyHandles(), handles);
  }
}

TEST(OdeSolverTable, RetryRestoresThePreviousState) {
  for (const MethodCase& m : methods()) {
    SCOPED_TRACE(m.name);
    FnProblem p = limitCycle();
    Handle_ODEsolver s = makeSolver(m.name, p);
    s->advance(0.1);
    // The state after the first step is what the retry must bring back. The comparisons are exact,
    // so it has to be restored from a stored copy and not recomputed by stepping backwards.
    const double y1 = s->currentState()->y(1), t1 = s->currentState()->time();
    s->advanceE(0.1);
    s->retryNextStep();
    EXPECT_EQ(s->currentState()->y(1), y1);
    EXPECT_EQ(s->currentState()->time(), t1);
    EXPECT_EQ(s->lastDt(), 0.0);
    EXPECT_EQ(s->getRetries(), 1);
  }
}

TEST(OdeSolverBase, StepDoublingOfEuler) {
  FnProblem p = growth();
  Handle_ODEsolver s = makeSolver("Euler1", p);
  const double est = s->advanceE(0.1);
  // Two half steps of 0.05 give 1.05^2 = 1.1025, and the whole step gives 1.1. The solver keeps
  // the halved result, and the error is (1.1025 - 1.1)/(1 - 2^1) = -0.0025; errorVec keeps the
  // sign, while advanceE returns the size.
  const double two = 1.05 * 1.05;
  EXPECT_DOUBLE_EQ(s->currentState()->y(1), two);
  EXPECT_DOUBLE_EQ(s->errorVec()(1), (two - 1.1) / (1 - 2));
  EXPECT_DOUBLE_EQ(est, std::fabs((two - 1.1) / (1 - 2)));
  // The previous state is the start of the whole step.
  EXPECT_EQ(s->prevState()->time(), 0.0);
  EXPECT_EQ(s->prevState()->y(1), 1.0);
  EXPECT_EQ(s->lastDt(), 0.1);
}

TEST(OdeSolverBase, HeunErrorOfATimeRate) {
  FnProblem p({0.0}, [](double t, const double*, double* f) { f[0] = t; });
  p.t0 = 2;
  Handle_ODEsolver s = makeSolver("Euler2", p);
  s->advanceE(0.3);
  // The Euler part gives 0.3*2 = 0.6 and Heun 0.3*(2 + 2.3)/2 = 0.645, so the entry is the lower
  // solution minus the higher, -0.045. Heun is exact for a rate linear in t, as the next check
  // shows.
  EXPECT_NEAR(s->errorVec()(1), -0.3 * 0.3 / 2, 1e-15);
  EXPECT_NEAR(s->currentState()->y(1), (2.3 * 2.3 - 4) / 2, 1e-15);
}

TEST(OdeSolverBase, InterpolationAtTheEndsAndInside) {
  for (const char* name : {"RungeKutta4", "RungeKuttaDP45"}) {
    SCOPED_TRACE(name);
    FnProblem p = constantRate(2);
    Handle_ODEsolver s = makeSolver(name, p);
    DynamicState out(2, 0);
    s->interpolate(0.5, out, false); // no step yet: the current state
    EXPECT_EQ(out.time(), 0.0);
    // Two steps move the previous state away from the initial one, so interpolation at 0 must give
    // t = 0.4 and not the start of the run.
    s->advance(0.4);
    s->advance(0.4);
    s->interpolate(0.0, out, false);
    EXPECT_EQ(out.time(), s->prevState()->time());
    EXPECT_EQ(out.y(1), s->prevState()->y(1));
    s->interpolate(1.0, out, false);
    EXPECT_EQ(out.y(2), s->currentState()->y(2));
    EXPECT_EQ(out.time(), s->currentState()->time());
    p.evaluations = 0;
    // The last argument asks for ydot as well, which costs one evaluation at the interpolated
    // point.
    s->interpolate(0.5, out, true);
    EXPECT_NEAR(out.y(1), 0.4 + 0.2, 1e-15);
    EXPECT_NEAR(out.time(), 0.6, 1e-15);
    EXPECT_EQ(out.ydot(1), 1.0);
    EXPECT_EQ(p.evaluations, 1);
  }
}

TEST(OdeSolverBase, DenseOutputErrorFallsWithItsOrder) {
  // Inside one step the Hermite cubic errs by O(h^4), the Dormand-Prince extension by O(h^5).
  for (const auto& [name, rate] : {std::pair{"RungeKutta4", 4}, std::pair{"RungeKuttaDP45", 5}}) {
    SCOPED_TRACE(name);
    for (double theta : {0.3, 0.5, 0.7}) {
      double prev = 0;
      for (double h : {0.1, 0.05, 0.025}) {
        FnProblem p = sineExp(0.3);
        Handle_ODEsolver s = makeSolver(name, p);
        // The error of the step itself falls one power faster than that of the interpolant (h^5
        // for RungeKutta4, h^6 for RungeKuttaDP45), so the interpolant sets the measured rate.
        s->advance(h);
        DynamicState out(1, 0);
        s->interpolate(theta, out, false);
        const double err = std::fabs(out.y(1) - std::exp(std::sin(0.3 + theta * h)));
        if (prev > 0) {
          EXPECT_NEAR(std::log2(prev / err), rate, 0.3) << theta << " " << h;
        }
        prev = err;
      }
    }
  }
}

TEST(OdeSolverBase, ErrorVectorBeforeAnyEstimateIsReported) {
  FnProblem p = growth();
  Handle_ODEsolver s = makeSolver("RungeKuttaCK45", p);
  ReportCapture cap;
  EXPECT_FALSE(s->isErrorVecComputed());
  // An ERROR report lets the call return, unlike the FATAL ones in the factory tests, which throw.
  s->errorVec();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().location, "ODEsolver()::errorVec()");
  EXPECT_EQ(cap.last().text, "No error estimate computed !");
}

TEST(OdeSolverBase, RestartAfterAHandMadeChange) {
  FnProblem p = growth();
  Handle_ODEsolver s = makeSolver("RungeKutta23", p);
  s->advance(0.1);
  s->currentState()->y(1) = 5;
  // The edit changed y alone, so ydot still belongs to the old value. The restart evaluates f
  // again, makes the previous state equal to the current one and forgets the last step size.
  s->restartIntegrate();
  EXPECT_EQ(s->currentState()->ydot(1), 5.0);
  EXPECT_EQ(s->prevState()->y(1), 5.0);
  EXPECT_EQ(s->lastDt(), 0.0);
  ReportCapture cap;
  // The state now has four variables while the problem still has one; the restart reports this and
  // does not throw.
  s->currentState()->redim(4, 0);
  s->restartIntegrate();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "ODEsolver::restartIntegrate");
  EXPECT_EQ(cap.last().text,
            "Sorry, not implemented, the dynamic state can not changesize during integration !");
}

TEST(OdeSolverFactory, NamesCastsAndRefusals) {
  const char** names = hierODEsolver();
  int k = 0;
  for (const MethodCase& m : methods()) {
    // Stops the test if the list ends early, before a null name is compared. The list must follow
    // the order of methods() and end with a null pointer.
    ASSERT_NE(names[k], nullptr);
    EXPECT_STREQ(names[k++], m.name);
  }
  EXPECT_EQ(names[k], nullptr);

  FnProblem p = growth();
  for (const MethodCase& m : methods()) {
    Handle_ODEsolver s = makeSolver(m.name, p);
    EXPECT_STREQ(s->getInfo(), m.name);
    EXPECT_EQ(s->ODEmethod(), m.name);
    EXPECT_EQ(s->getOrder(), m.order);
    EXPECT_EQ(s->cast2ExplicitODEsolver()->getNoOfStepsMethod(), isOneStep(m.name) ? 1 : 3);
    EXPECT_TRUE(s->ok());
  }

  ReportCapture cap;
  ODEsolver_prm prm;
  prm.classname = "RungeKutta45";
  prm.problem.rebind(p);
  EXPECT_THROW(createODEsolver(prm), QvException);
  ASSERT_EQ(cap.count(ReportCapture::FATAL), 1u);
  EXPECT_EQ(cap.last().location, "createODEsolver");
  EXPECT_EQ(cap.last().text,
            "Cannot make object of class RungeKutta45\nLegal names are: Euler1, Euler2, "
            "RungeKutta23, RungeKutta4, RungeKuttaF45, RungeKuttaCK45, RungeKuttaDP45, "
            "AdamsMoulton4");

  cap.clear();
  // Built without the factory, so the refused classname still in prm does not matter here.
  Euler1 e(prm);
  EXPECT_THROW(Euler1 copy(e), QvException);
  EXPECT_EQ(cap.last().location, "Euler1::copy-constructor");
  EXPECT_EQ(
      cap.last().text,
      "Not impl. Perhaps you have forgotten a * or & in the argument list\nto some function?");
  RungeKuttaDP45 d;
  EXPECT_THROW(d = RungeKuttaDP45(), QvException);
  EXPECT_EQ(cap.last().location, "RungeKuttaDP45::operator=");
  EXPECT_EQ(cap.last().text, "Not impl.");
}

namespace {
// Derives from DynSys directly and has no evalStateDot, so it can be instantiated but is no
// ExplicitODEeqUDC.
class NotExplicit : public DynSys {
public:
  int evalSize() const override { return 1; }
  int evalNoDiscrite() const override { return 0; }
  void setIV(DynamicState&) override {}
  void setParameters(Ptv0ddouble&) override {}
};
} // namespace

TEST(OdeSolverFactory, AProblemThatIsNotExplicitIsReported) {
  NotExplicit p;
  Euler1 e;
  ReportCapture cap;
  // attach accepts any DynSys at compile time and finds the wrong type only at run time. It
  // reports without throwing, and the solver stays not ok.
  e.attach(p);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "macro CAST_REF");
  EXPECT_NE(cap.last().text.find("cannot cast reference of type DynSys to ExplicitODEeqUDC"),
            std::string::npos);
  EXPECT_FALSE(e.ok());
}
