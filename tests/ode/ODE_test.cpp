// The time stepper and the driver: fixed-step loops with their result file, the acceptance
// thresholds of the adaptive loop (through a solver with scripted error estimates), the
// activation loop, the event loop and the menu.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "OdeTestProblems.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "ode/Euler1.h"
#include "ode/ODE.h"

using namespace odetest;

namespace {

// Euler steps whose error estimates come from a script (the last value repeats); the state
// follows a given trajectory when one is set.
class Scripted : public Euler1 {
public:
  Scripted(std::vector<double> errors, int order) : errors_(std::move(errors)), order_(order) {}
  double advanceE(double h) override {
    advance(h);
    steps.push_back(h);
    const double e = errors_[next_ < errors_.size() ? next_ : errors_.size() - 1];
    ++next_;
    return e;
  }
  void advance(double h) override {
    Euler1::advance(h);
    if (trajectory)
      trajectory(cur_->time(), *cur_);
  }
  int getOrder() const override { return order_; }
  std::vector<double> steps; // every step attempted
  std::function<void(double, DynamicState&)> trajectory;

private:
  std::vector<double> errors_;
  std::size_t next_ = 0;
  int order_;
};

// A driver over [t0, t1] with step dt for the solver s.
struct Driver {
  Driver(ODEsolver& s, double t0, double t1, double dt, double tol) : ts(t0, t1, dt) {
    ode.attachTimeStepper(ts);
    ode.attachSolver(s);
    ode.setTolerance(tol);
  }
  TimeStepper ts;
  ODE ode;
};

// The numbers of every line of a result file.
std::vector<std::vector<double>> numbers(const std::string& text) {
  std::vector<std::vector<double>> out;
  for (const std::string& l : qvtest::lines(text)) {
    std::istringstream in(l);
    std::vector<double> row;
    for (double x; in >> x;)
      row.push_back(x);
    out.push_back(row);
  }
  return out;
}

} // namespace

TEST(TimeStepper, StepsClipsAndCounts) {
  TimeStepper ts(0, 1, 0.3);
  EXPECT_EQ(ts.getMinStepSize(), 1e-13);
  int steps = 0;
  while (ts.timeLeft()) {
    ts.increaseTime();
    ++steps;
  }
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(ts.getCurrentTime(), 1.0);           // the last step ends exactly at the upper time
  EXPECT_NEAR(ts.getCurrentDelta(), 0.1, 1e-15); // and its shortened length stays
  EXPECT_EQ(ts.getCurrentStep(), 4);
  EXPECT_NEAR(ts.getPreviousTime(), 0.9, 1e-15);
  EXPECT_EQ(ts.getNoUnderFlowSteps(), 0);
  ts.modifyDelta(1e-20);
  EXPECT_EQ(ts.getCurrentDelta(), 1e-13);
  EXPECT_TRUE(ts.StepSizeUnderFlow());
  ts.setNewUpperTime(2);
  ts.increaseTime();
  EXPECT_EQ(ts.getNoUnderFlowSteps(), 1);

  ReportCapture cap;
  ts.setNewUpperTime(0.5);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "TimeStepper::setNewUpperTime()");
  EXPECT_EQ(cap.last().text, "new upper time is lessthan current time !");
  EXPECT_EQ(ts.getUpperTime(), 0.5);
  EXPECT_FALSE(ts.timeLeft());
}

TEST(TimeStepper, RoundingLeavesNoStepPastTheUpperTime) {
  // Ten steps of 0.1 sum to a few ulps below 1: the tenth step is stretched to end at 1.
  TimeStepper ts(0, 1, 0.1);
  while (ts.timeLeft())
    ts.increaseTime();
  EXPECT_EQ(ts.getCurrentStep(), 10);
  EXPECT_EQ(ts.getCurrentTime(), 1.0);
  EXPECT_EQ(ts.getNoUnderFlowSteps(), 0);

  // The adaptive loop with a step that is kept: the same ten steps, the last ending at 1.
  FnProblem p = constantRate(1);
  const double h = 0.1, tol = 0.5;
  Scripted s({0.5 * h * tol}, 1); // accepted, and not small enough to double the step
  s.attach(p);
  Driver d(s, 0, 1, h, tol);
  d.ode.timeLoopA();
  EXPECT_EQ(s.steps.size(), 10u);
  EXPECT_EQ(d.ts.getCurrentTime(), 1.0);
  EXPECT_EQ(d.ts.getNoUnderFlowSteps(), 0);
  EXPECT_EQ(s.getRetries(), 0);
}

TEST(OdeDriver, FixedStepsWriteTheResultFile) {
  qvtest::ScratchDir dir("qvode");
  FnProblem p = constantRate(2);
  Handle_ODEsolver s = makeSolver("RungeKutta4", p);
  Driver d(*s, 0, 1, 0.5, 1e-5);
  d.ode.getResultFile().rebind(String(dir.file("r.dat").c_str()), NEWFILE);
  d.ode.setPlotSpacing(0.25);
  d.ode.timeLoopS();
  d.ode.getResultFile().detach();
  const auto rows = numbers(qvtest::readFile(dir.file("r.dat")));
  ASSERT_EQ(rows.size(), 5u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    ASSERT_EQ(rows[k].size(), 3u);
    EXPECT_NEAR(rows[k][0], 0.25 * k, 1e-15);
    EXPECT_NEAR(rows[k][1], 0.25 * k, 1e-6); // the file holds 7 digits
    EXPECT_NEAR(rows[k][2], 0.25 * k, 1e-6);
  }

  // Another interval continues with the time stepper's step and the solver's state.
  FnProblem q = constantRate(1);
  Handle_ODEsolver e = makeSolver("Euler2", q);
  Driver d2(*e, 0, 1, 0.3, 1e-5);
  d2.ode.getResultFile().rebind(String(dir.file("empty.dat").c_str()), NEWFILE);
  d2.ode.timeLoopE(); // plot spacing 0: nothing written
  EXPECT_EQ(d2.ts.getCurrentTime(), 1.0);
  EXPECT_NEAR(e->currentState()->y(1), 1.0, 1e-14);
  d2.ts.setNewUpperTime(1.5);
  const int before = e->getWork();
  d2.ode.timeLoopS();
  EXPECT_EQ(e->getWork() - before, 2 * 5); // five steps of the shortened 0.1
  EXPECT_NEAR(e->currentState()->y(1), 1.5, 1e-14);
  d2.ode.getResultFile().detach();
  EXPECT_EQ(qvtest::readFile(dir.file("empty.dat")), "");
}

TEST(OdeDriver, AdaptiveAcceptanceThresholds) {
  FnProblem p = constantRate(1);
  const double h = 0.25, tol = 0.5;
  const double accept = h * tol;                          // accepted, step kept
  const double keep = 0.8 * h * tol / 32;                 // not below: step kept
  const double twice = std::nextafter(keep, 0.0);         // below: step doubled
  const double reject = std::nextafter(2 * h * tol, 1.0); // above, for the doubled step
  Scripted s({accept, keep, twice, reject, 0.0}, 5);
  s.attach(p);
  Driver d(s, 0, 2, h, tol);
  d.ode.timeLoopA();
  // 0.25 (kept), 0.25 (kept), 0.25 (doubled to 0.5), 0.5 rejected -> 0.25, then doubling.
  const std::vector<double> expected = {0.25, 0.25, 0.25, 0.5, 0.25, 0.5, 0.5};
  EXPECT_EQ(s.steps, expected);
  EXPECT_EQ(s.getRetries(), 1);
  EXPECT_EQ(d.ts.getCurrentTime(), 2.0);
  EXPECT_EQ(d.ode.getLastError(), 0.0);
}

TEST(OdeDriver, NonFiniteEstimatesAreNeverAccepted) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  FnProblem p = constantRate(1);
  Scripted s({nan, inf, 0.0}, 1);
  s.attach(p);
  Driver d(s, 0, 1, 0.5, 1e-3);
  d.ode.timeLoopA();
  ASSERT_GE(s.steps.size(), 3u);
  EXPECT_EQ(s.steps[0], 0.5);
  EXPECT_EQ(s.steps[1], 0.25);
  EXPECT_EQ(s.steps[2], 0.125);
  EXPECT_EQ(s.getRetries(), 2);
  EXPECT_EQ(d.ts.getCurrentTime(), 1.0);

  // At the minimum step a NaN ends the loop at the last good state, with a report.
  FnProblem q = constantRate(1);
  Scripted t({0.0, nan}, 1);
  t.attach(q);
  Driver e(t, 0, 1, 0.25, 1e-3);
  e.ts.setMinStepSize(0.25);
  ReportCapture cap;
  e.ode.timeLoopA();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "ODE::timeLoopA");
  EXPECT_NE(cap.last().text.find("not a finite number"), std::string::npos);
  EXPECT_EQ(e.ts.getCurrentTime(), 0.25);
  EXPECT_EQ(t.currentState()->time(), 0.25);
  EXPECT_EQ(t.currentState()->y(1), 0.25);
}

// A loop that could not finish in any sensible time stops with one report at its last good
// state: estimates above the tolerance at the minimum step, step after step (a state of 1e308
// crawls at the minimum step for ever), and a step too small to move the time. Where a failure
// ends the run (the cell models), the report is fatal.
TEST(OdeDriver, LoopsThatCannotFinishStopWithAReport) {
  {
    FnProblem p = constantRate(1);
    Scripted s({1e276}, 1);
    s.attach(p);
    const double minStep = 1.0 / 1024;
    Driver d(s, 0, 10, minStep, 1e-3);
    d.ts.setMinStepSize(minStep);
    ReportCapture cap;
    d.ode.timeLoopA();
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, "ODE::timeLoopA");
    EXPECT_EQ(cap.last().text,
              "the error estimate 1e+276 stays above the tolerance at the minimum step "
              "0.000976562 for 1000 steps in a row;\nthe integration stops at t=0.975586");
    EXPECT_EQ(s.steps.size(), std::size_t(ODE::maxStepsAboveTolerance));
    EXPECT_EQ(d.ts.getCurrentTime(), 999 * minStep);
    EXPECT_EQ(s.currentState()->y(1), 999 * minStep);
  }
  {
    // Steps above the tolerance now and then are taken as before.
    FnProblem p = constantRate(1);
    std::vector<double> errors(3000, 1e276);
    for (std::size_t i = 500; i < errors.size(); i += 500)
      errors[i] = 0;
    Scripted s(errors, 1);
    s.attach(p);
    Driver d(s, 0, 2, 1.0 / 1024, 1e-3);
    d.ts.setMinStepSize(1.0 / 1024);
    ReportCapture cap;
    d.ode.timeLoopA();
    EXPECT_TRUE(cap.empty()) << cap.last().text;
    EXPECT_EQ(d.ts.getCurrentTime(), 2.0);
  }
  {
    FnProblem p = constantRate(1);
    Scripted s({1.0}, 1);
    s.attach(p);
    s.currentState()->time() = 1e6;
    Driver d(s, 1e6, 1e6 + 1, 1e-13, 1e-3);
    ReportCapture cap;
    d.ode.timeLoopA();
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().text,
              "the step 1e-13 does not advance the time 1e+06;\nthe integration stops there");
    EXPECT_TRUE(s.steps.empty());
    EXPECT_EQ(d.ts.getCurrentTime(), 1e6);
  }
  {
    FnProblem p = constantRate(1);
    Scripted s({std::numeric_limits<double>::quiet_NaN()}, 1);
    s.attach(p);
    Driver d(s, 0, 1, 0.25, 1e-3);
    d.ts.setMinStepSize(0.25);
    d.ode.setFailureEndsRun(true);
    ReportCapture cap;
    EXPECT_THROW(d.ode.timeLoopA(), QvException);
    ASSERT_EQ(cap.reports().size(), 1u);
    EXPECT_EQ(cap.last().kind, ReportCapture::FATAL);
    EXPECT_EQ(cap.last().text, "the error estimate is not a finite number even at the minimum "
                               "step 0.25;\nthe integration stops at t=0; the run is stopped");
  }
}

TEST(OdeDriver, AdaptiveLoopMeetsTheTolerance) {
  for (const char* name : {"RungeKuttaDP45", "RungeKutta4", "AdamsMoulton4"}) {
    SCOPED_TRACE(name);
    FnProblem p({1.0}, [](double t, const double* y, double* f) { f[0] = y[0] * std::cos(t); });
    Handle_ODEsolver s = makeSolver(name, p);
    Driver d(*s, 0, 3, 0.1, 1e-7);
    d.ode.timeLoopA();
    EXPECT_EQ(d.ts.getCurrentTime(), 3.0);
    EXPECT_NEAR(s->currentState()->time(), 3.0, 1e-14);
    EXPECT_NEAR(s->currentState()->y(1), std::exp(std::sin(3.0)), 3 * 1e-7 * 3);
  }
}

TEST(OdeDriver, LoopsThatAreNotReadyDoNotStep) {
  ODE ode;
  Ptv0ddouble par(5);
  ReportCapture cap;
  ode.timeLoopS();
  ode.timeLoopE();
  ode.timeLoopA();
  ode.timeLoopA_aux(par);
  ode.timeLoopA_LR(par);
  ode.timeLoopDA();
  ASSERT_EQ(cap.reports().size(), 6u);
  const char* where[] = {"ODE::timeLoopS", "ODE::timeLoopE", "ODE::timeLoopA",
                         "ODE::timeLoopA", "ODE::timeLoopA", "ODE::timeLoopDA"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(cap.reports()[k].location, where[k]);
    EXPECT_EQ(cap.reports()[k].text, "not ok !\n");
  }

  // The event loop also needs a root finder.
  FnProblem p = constantRate(1);
  Handle_ODEsolver s = makeSolver("Euler1", p);
  Driver d(*s, 0, 1, 0.5, 1e-3);
  cap.clear();
  d.ode.timeLoopDA();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "not ok !\n");
  EXPECT_EQ(d.ts.getCurrentTime(), 0.0);
  EXPECT_EQ(s->getWork(), 1);

  // A state at another time than the time stepper is reported; the loop goes on.
  cap.clear();
  d.ts.setNewTime(0.25);
  d.ode.timeLoopS();
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "ODE::timeLoopS");
  EXPECT_EQ(cap.last().text, "state time and time stepper have\ndifferent initial time !");
  EXPECT_EQ(d.ts.getCurrentTime(), 1.0);
}

TEST(OdeDriver, ActivationLoopRecordsActivationAndAccumulationOnce) {
  FnProblem p(std::vector<double>(4, 0.0), [](double, const double*, double* f) {
    for (int i = 0; i < 4; ++i)
      f[i] = 0;
  });
  Scripted s({0.0}, 1);
  s.trajectory = [](double t, DynamicState& st) {
    st.y(1) = t < 0.1 ? -80 : 45; // the jump inside the first step
    st.y(4) = t;
  };
  s.attach(p);
  s.currentState()->y(1) = -80;
  Driver d(s, 0, 5, 1.0, 1e-3);
  Ptv0ddouble par(5);
  par(1) = -999.9;
  par(2) = 0;
  par(3) = -100;
  par(4) = 10; // the absolute start of this interval
  par(5) = -999.9;
  qvtest::CaptureStdout out;
  d.ode.timeLoopA_LR(par);
  // Steps 0.125, 0.25, 0.5, 1, 2, then the rest to 5.
  const std::vector<double> expected = {0.125, 0.25, 0.5, 1, 2, 1.125};
  EXPECT_EQ(s.steps, expected);
  EXPECT_EQ(par(1), 10.0); // activated at the start of the first step
  EXPECT_EQ(par(3), 0.0);  // y(4) before that step
  // After 3.875 time units (first later than 2 after activation): 2 * 3.875 / 3.875.
  EXPECT_EQ(par(5), 2.0);
  EXPECT_EQ(out.text(), "accumulation completed: 2\n");
  EXPECT_EQ(par(2), 0.0); // the last slope
}

namespace {
// y' = 1 with two constraints that turn negative at a and b; handling a root switches the
// constraint off through its discrete variable.
class TwoEvents : public FnProblem {
public:
  TwoEvents(double a, double b) : FnProblem({0.0}, rate(), 2), a_(a), b_(b) {}
  int evalNoConstraints() const override { return 2; }
  void evalConstraints(Vec_double& g, DynamicState& s) override {
    g(1) = s.d(1) != 0 ? 1 : a_ - s.y(1);
    g(2) = s.d(2) != 0 ? 1 : b_ - s.y(1);
  }
  void handleRoot(DynamicState& s, int i) override {
    handled.push_back({i, s.time()});
    s.d(i) = 1;
  }
  std::vector<std::pair<int, double>> handled;

private:
  static Rhs rate() {
    return [](double, const double*, double* f) { f[0] = 1; };
  }
  double a_, b_;
};
} // namespace

TEST(OdeDriver, EventLoopHandlesEachEventOnce) {
  struct Case {
    double a, b;
    std::vector<int> order; // constraints in the order their events are handled
  };
  for (const Case& c :
       {Case{0.55, 0.8, {1, 2}}, Case{0.8, 0.55, {2, 1}}, Case{0.55, 0.55, {1, 2}}}) {
    SCOPED_TRACE(c.a);
    TwoEvents p(c.a, c.b);
    Handle_ODEsolver s = makeSolver("RungeKuttaDP45", p);
    RegulaFalsi r;
    Driver d(*s, 0, 1, 0.2, 1e-2);
    d.ode.attachRootFinder(r);
    d.ode.timeLoopDA();
    ASSERT_EQ(p.handled.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(p.handled[k].first, c.order[k]);
      EXPECT_NEAR(p.handled[k].second, c.order[k] == 1 ? c.a : c.b, 1e-12);
    }
    EXPECT_EQ(d.ts.getCurrentTime(), 1.0);
    EXPECT_NEAR(s->currentState()->y(1), 1.0, 1e-12);
    EXPECT_LE(d.ode.getAccumulatedError(), 1e-14);
    EXPECT_EQ(d.ode.getRootFinder().getPtr(), &r);
  }
}

TEST(OdeDriver, ConstraintSwitchesHoldConstraintNumbers) {
  ODE ode;
  Vec_double g(4);
  g(1) = 1;
  g(2) = -1;
  g(3) = 0;
  g(4) = -0.5;
  VecSimple_int sw;
  EXPECT_EQ(ode.constraintSwitches(sw, g), 2);
  ASSERT_EQ(sw.size(), 2);
  EXPECT_EQ(sw(1), 2);
  EXPECT_EQ(sw(2), 4);
  g(2) = 0;
  g(4) = 0;
  EXPECT_EQ(ode.constraintSwitches(sw, g), 0);
  EXPECT_EQ(sw.size(), 2);
}

TEST(OdeDriver, MenuDefinesAndScans) {
  qvtest::ScratchDir dir("qvodemenu");
  qvtest::SetForScope<String> name(casename, String("odecase"));
  qvtest::CommandLine args({"odetest"});
  MenuSystem menu;
  menu.init("ODE test", "ode");
  ODE::defineStatic(menu, 1);
  menu.set("upper time", "2.5");
  menu.set("dt", " 0.05 ");
  ODE ode;
  ode.scan(menu);
  TimeStepper& ts = *ode.getTimeStepper();
  EXPECT_EQ(ts.getLowerTime(), 0.0);
  EXPECT_EQ(ts.getUpperTime(), 2.5);
  EXPECT_EQ(ts.getCurrentDelta(), 0.05);
  EXPECT_EQ(ode.getTolerance(), 1e-5);
  EXPECT_EQ(ode.getPlotSpacing(), 0.1);
  EXPECT_TRUE(ode.getResultFile().ok());
  EXPECT_TRUE(std::filesystem::exists(dir.file("odecase.dat")));
  EXPECT_STREQ(ode.getInfo(), "ODE");
  EXPECT_STREQ(ts.getInfo(), "TimeStepper");
  // An answer that is not one finite number, whole, is refused, one error each; so is a step or
  // a tolerance that is not positive (the tolerance is then kept).
  struct Case {
    const char *item, *answer, *location, *text;
  };
  const Case cases[] = {
      {"dt", "abc", "TimeStepper::scan",
       "the answer \"abc\" of \"dt\" is refused: it is not a positive finite number"},
      {"dt", "0.05 (the first step)", "TimeStepper::scan",
       "the answer \"0.05 (the first step)\" of \"dt\" is refused: it is not a positive finite "
       "number"},
      {"dt", "0", "TimeStepper::scan",
       "the answer \"0\" of \"dt\" is refused: it is not a positive number"},
      {"upper time", "2.5x", "TimeStepper::scan",
       "the answer \"2.5x\" of \"upper time\" is refused: it is not a finite number"},
      {"tolerance", "nan", "ODE::scan",
       "the answer \"nan\" of \"tolerance\" is refused: it is not a positive finite number"},
      {"tolerance", "-1e-3", "ODE::scan",
       "the answer \"-1e-3\" of \"tolerance\" is refused: it is not a positive number"},
      {"plot spacing", "0.1 s", "ODE::scan",
       "the answer \"0.1 s\" of \"plot spacing\" is refused: it is not a finite number"},
  };
  for (const Case& k : cases) {
    MenuSystem m;
    m.init("ODE test", "ode");
    ODE::defineStatic(m, 1, "2e-4");
    m.set(k.item, k.answer);
    ODE o;
    ReportCapture cap;
    o.scan(m);
    ASSERT_EQ(cap.reports().size(), 1u) << k.answer;
    EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
    EXPECT_EQ(cap.last().location, k.location);
    EXPECT_EQ(cap.last().text, k.text);
    EXPECT_EQ(o.getTolerance(), std::string(k.item) == "tolerance" ? 1e-5 : 2e-4);
  }
}

TEST(OdeDriver, AResultFilePutOffIsMadeWhenAsked) {
  // A driver whose scan checks the answers before the run makes its files: the scan leaves an
  // earlier "<case>.dat" as it was, openResultFile makes it anew.
  qvtest::ScratchDir dir("qvodelater");
  qvtest::SetForScope<String> name(casename, String("odecase"));
  qvtest::CommandLine args({"odetest"});
  qvtest::writeFile(dir.file("odecase.dat"), "kept\n");
  MenuSystem menu;
  menu.init("ODE test", "ode");
  ODE::defineStatic(menu, 1);
  ODE ode;
  ode.setResultFileLater(true);
  ode.scan(menu);
  EXPECT_FALSE(ode.getResultFile().ok());
  EXPECT_EQ(qvtest::readFile(dir.file("odecase.dat")), "kept\n");
  ode.openResultFile();
  EXPECT_TRUE(ode.getResultFile().ok());
  ode.getResultFile().detach();
  EXPECT_EQ(qvtest::readFile(dir.file("odecase.dat")), "");
}
