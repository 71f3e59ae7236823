/*
 * Drives one initial-value problem from the time stepper's current time to its upper time. Each
 * loop asks the stepper for a length, lets the solver move the problem's state, and only then
 * moves the stepper's time and writes the output times the step covered. The adaptive loops share
 * adaptiveLoop, which judges a step by its error estimate and either accepts it or has the solver
 * take it back; they differ in how a step is made and in what runs after an accepted one. A time
 * stepper and a solver already bound to its problem must be attached before a loop starts.
 */
#include "ode/ODE.h"

#include <cmath>
#include <string>
#include <utility>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/RunSettings.h"
#include "bt/WholeFile.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {
// The marker of "not yet" in the parameter vector of the activation loop.
constexpr double notSet = -999.9;
} // namespace

ODE::ODE() = default;
ODE::~ODE() = default;

void ODE::defineStatic(MenuSystem& menu, int level, const char* tolerance, const char* dt) {
  MenuSystem::makeSubMenuHeader(menu, "ode", "ode", level, 'G');
  TimeStepper::defineStatic(menu, level + 1, dt);
  menu.addItem(level, "tolerance", "tol", "error tolerance parameter", tolerance, "S");
  menu.addItem(level, "plot spacing", "plotdt", "spacing between plot values ",
               aform("%g", defaultPlotSpacing), "R");
}

void ODE::scan(MenuSystem& menu) {
  ts_.rebind(new TimeStepper());
  ts_->scan(menu);
  plotdt_ = 0;
  odeMenuReal(menu, "plot spacing", "ODE::scan", plotdt_);
  // With a positive spacing the output starts at the current time, so the first line holds the
  // initial state.
  nextplot_ = ts_->getCurrentTime();
  // A step's error is held against the step times the tolerance: 0 or below rejects every step.
  double tol = tol_;
  if (odeMenuReal(menu, "tolerance", "ODE::scan", tol, true))
    setTolerance(tol);
  if (!resultFileLater_)
    openResultFile();
}

void ODE::openResultFile() {
  // A link in the file's place is replaced by a file of the run's own, never written through.
  const String name = casename + ".dat";
  if (std::string why; !wholefile::replaceLink(name.c_str(), why)) {
    errorFP("ODE::openResultFile", "could not write \"%s\" (%s)", name.c_str(),
            wholefile::reasonAfterName(name.c_str(), why).c_str());
    return;
  }
  resfile_.rebind(name, NEWFILE);
}

void ODE::setStepLimit(int steps, std::function<std::string(Stop)> advice) {
  stepLimit_ = steps > 0 ? steps : 0;
  stepLimitAdvice_ = std::move(advice);
}

void ODE::setPlotSpacing(double dt) {
  plotdt_ = dt;
  if (ts_.ok())
    nextplot_ = ts_->getCurrentTime();
}

// The solver must have its problem by now: the problem is taken from it, and out_, the state that
// output is interpolated into, gets its shape from the problem's state. Without a problem ok()
// stays false and no loop starts.
void ODE::attachSolver(ODEsolver& s) {
  solver_.rebind(s);
  problem_ = s.getProblem();
  if (problem_.ok())
    problem_->state()->makeItSimilar(out_);
}

void ODE::writeResultLine(double t, const Vec_double& y) {
  resfile_ << t << " " << y << "\n";
}

void ODE::saveODEresults() {
  if (plotdt_ <= 0 || !resfile_.ok())
    return;
  TimeStepper& ts = *ts_;
  // Before the first step there is nothing to interpolate in, so the state itself is written. The
  // exact comparison works because nextplot_ was copied from the stepper's time.
  if (nextplot_ == ts.getLowerTime()) {
    writeResultLine(nextplot_, solver_->currentState()->yvec());
    nextplot_ += plotdt_;
    return;
  }
  const double t = ts.getCurrentTime();
  const double dt = ts.getCurrentDelta();
  const double tS = t - dt;
  // One step may cover several output times or none. A step from 1 to 2 with spacing 0.5 and
  // nextplot_ 1.5 writes at the fractions 0.5 and 1 and leaves nextplot_ at 2.5.
  while (tS <= nextplot_ && nextplot_ <= t) {
    solver_->interpolate((nextplot_ - tS) / dt, *out_, false);
    writeResultLine(out_->time(), out_->yvec());
    nextplot_ += plotdt_;
  }
}

bool ODE::startLoop(const char* where, bool checkTime, bool needRootFinder) {
  if (!ok() || (needRootFinder && !rootfinder_.ok())) {
    errorFP(where, "not ok !\n");
    return false;
  }
  // A difference in time is reported, but the loop still runs.
  if (checkTime && solver_->currentState()->time() != ts_->getCurrentTime())
    errorFP(where, "state time and time stepper have\ndifferent initial time !");
  return true;
}

void ODE::fixedLoop(const char* where, bool estimate) {
  if (!startLoop(where, true, false))
    return;
  TimeStepper& ts = *ts_;
  ODEsolver& s = *solver_;
  saveODEresults();
  while (ts.getUpperTime() > ts.getCurrentTime()) {
    const double h = ts.getNewDelta();
    if (estimate)
      s.advanceE(h);
    else
      s.advance(h);
    ts.increaseTime();
    saveODEresults();
  }
}

void ODE::timeLoopS() {
  fixedLoop("ODE::timeLoopS", false);
}

void ODE::timeLoopE() {
  fixedLoop("ODE::timeLoopE", true);
}

void ODE::loopFails(const char* where, const char* why) {
  const std::string text = stopCause_.empty() ? std::string(why) : stopCause_ + ": " + why;
  // The text is passed through "%s" because it is built from outside strings, where a percent sign
  // would be read as a format.
  if (failureEndsRun_)
    fatalerrorFP(where, "%s; the run is stopped", text.c_str());
  else
    errorFP(where, "%s", text.c_str());
}

std::string ODE::adviceAfter(Stop stop) {
  return stepLimitAdvice_ && stopCause_.empty() ? stepLimitAdvice_(stop) : std::string();
}

// The stepper's time moves only when a step is accepted. A rejected step therefore needs just the
// solver's state put back and a shorter length, and the next pass starts from the same time.
template <class Advance, class Accepted>
bool ODE::adaptiveLoop(const char* where, Advance advance, Accepted accepted) {
  TimeStepper& ts = *ts_;
  ODEsolver& s = *solver_;
  int aboveTolerance = 0; // steps in a row taken at the minimum step above the tolerance
  int steps = 0;          // steps taken or rejected
  const double start = ts.getCurrentTime();
  while (ts.getUpperTime() > ts.getCurrentTime()) {
    const double h = ts.getNewDelta();
    const double t = ts.getCurrentTime();
    // The count is raised before the step is tried: a limit of 100 allows 100 tries, and the loop
    // stops on the pass that would make the 101st.
    if (stepLimit_ > 0 && ++steps > stepLimit_) {
      const String why = aform("the solver %s took %d steps from t=%g without reaching t=%g (the "
                               "step is now %g, the tolerance %g)",
                               s.getInfo(), stepLimit_, start, ts.getUpperTime(), h, tol_);
      loopFails(where, (why + adviceAfter(Stop::stepLimit).c_str()).c_str());
      return false;
    }
    // The last test catches a step lost in rounding, such as 1e-17 at time 1, with which the loop
    // would never end.
    if (!std::isfinite(h) || !(h > 0) || t + h == t) {
      loopFails(
          where,
          aform("the step %g does not advance the time %g;\nthe integration stops there", h, t)
              .c_str());
      return false;
    }
    const double err = advance(h);
    lasterr_ = err;
    // A NaN or infinite estimate is never accepted: such a step is halved like a too large
    // one, and at the minimum step the loop stops at the last good state.
    const bool finite = std::isfinite(err);
    // The bound is on the error per unit of time: with h = 0.1 and a tolerance of 1e-5 an estimate
    // above 1e-6 is rejected and 0.05 is tried next. At the minimum step halving is no longer
    // possible, so the cases below decide.
    if ((!finite || err > h * tol_) && ts.getMinStepSize() < ts.getCurrentDelta()) {
      ts.modifyDelta(0.5 * h);
      s.retryNextStep();
      continue;
    }
    if (!finite) {
      s.retryNextStep();
      loopFails(where, aform("the error estimate is not a finite number even at the minimum "
                             "step %g;\nthe integration stops at t=%g",
                             ts.getMinStepSize(), t)
                           .c_str());
      return false;
    }
    // A step at the minimum step above the tolerance is taken; a long run of them would take
    // (upper time - t) / minimum step steps to finish: the loop stops instead.
    aboveTolerance = err > h * tol_ ? aboveTolerance + 1 : 0;
    // A step within the tolerance sets the count back to 0. Of an unbroken run the first 999 steps
    // are kept and the 1000th is taken back before the stop.
    if (aboveTolerance >= maxStepsAboveTolerance) {
      s.retryNextStep();
      const String why = aform("the error estimate %g stays above the tolerance at the minimum "
                               "step %g for %d steps in a row;\nthe integration stops at t=%g",
                               err, h, aboveTolerance, t);
      loopFails(where, (why + adviceAfter(Stop::aboveTolerance).c_str()).c_str());
      return false;
    }
    ts.increaseTime();
    // This must come before modifyDelta: the output finds the start of the step from the stepper's
    // current delta.
    saveODEresults();
    // For an error that grows as h^(order+1), doubling h multiplies the error by 2^(order+1) but
    // the bound only by 2, hence the division by 2^order; 0.8 leaves a margin. With order 4, h =
    // 0.1 and tolerance 1e-5 the step doubles when the estimate is below 5e-8. Both branches start
    // from h, even when advanceD has shortened the step to an event.
    if (0.8 * h * tol_ / std::ldexp(1.0, s.getOrder()) > err)
      ts.modifyDelta(2 * h);
    else
      ts.modifyDelta(h);
    accepted(h, err);
  }
  return true;
}

void ODE::timeLoopA() {
  const char* where = "ODE::timeLoopA";
  if (!startLoop(where, true, false))
    return;
  accerr_ = 0;
  saveODEresults();
  ODEsolver& s = *solver_;
  adaptiveLoop(
      where, [&](double h) { return s.advanceE(h); }, [](double, double) {});
}

void ODE::timeLoopA_aux(Ptv0ddouble& p) {
  const char* where = "ODE::timeLoopA";
  if (!startLoop(where, false, false))
    return;
  if (p.n < 2 || solver_->currentState()->size() < 1) {
    errorFP(where, "the loop needs 2 parameters and a state of 1 variable, got %d and %d", p.n,
            solver_->currentState()->size());
    return;
  }
  saveODEresults();
  DynamicState& cur = *solver_->currentState();
  double slopePrev = p(2);
  double elapsed = 0;
  double vPrev = cur.y(1);
  accerr_ = 0;
  ODEsolver& s = *solver_;
  adaptiveLoop(
      where, [&](double h) { return s.advanceE(h); },
      [&](double h, double) {
        const double v = cur.y(1);
        const double slope = (v - vPrev) / ((elapsed + h) - elapsed);
        // On entry p(2) is the slope the first step is compared with, and p(1) must be 0 for a
        // time to be recorded. Slopes of 2, 5 and 3 put the start of the third step into p(1),
        // counted from the start of the loop.
        if (slope < slopePrev && p(1) == 0)
          p(1) = elapsed;
        elapsed += h;
        vPrev = v;
        slopePrev = slope;
        p(2) = slope;
      });
}

void ODE::timeLoopA_LR(Ptv0ddouble& p) {
  const char* where = "ODE::timeLoopA";
  if (!startLoop(where, false, false))
    return;
  if (p.n < 5 || solver_->currentState()->size() < 4) {
    errorFP(where, "the loop needs 5 parameters and a state of 4 variables, got %d and %d", p.n,
            solver_->currentState()->size());
    return;
  }
  saveODEresults();
  problem_->setParameters(p);
  DynamicState& cur = *solver_->currentState();
  double slopePrev = p(2);
  double elapsed = 0;
  double vPrev = cur.y(1);
  double cPrev = cur.y(4);
  accerr_ = 0;
  ts_->modifyDelta(0.125);
  ODEsolver& s = *solver_;
  adaptiveLoop(
      where, [&](double h) { return s.advanceE(h); },
      [&](double h, double) {
        const double tNew = elapsed + h;
        const double v = cur.y(1);
        const double slope = (v - vPrev) / (tNew - elapsed);
        // Activation is taken at the first step whose slope is falling but still positive with
        // y(1) above -40, or whose y(1) exceeds 40. The time and y(4) stored are both those at the
        // start of that step; p(4) shifts the loop's own time to the caller's.
        if (p(1) == notSet && ((slope < slopePrev && slope > 0 && v > -40) || v > 40)) {
          p(1) = elapsed + p(4);
          p(3) = cPrev;
          problem_->setParameters(p);
        }
        if (p(1) != notSet && p(1) + 2 < tNew + p(4) && p(5) == notSet) {
          // The step rarely ends exactly 2 after activation, so the mean rate so far is scaled to
          // 2: a rise of 0.5 over 2.5 gives 0.4.
          p(5) = 2 * (cur.y(4) - p(3)) / (tNew + p(4) - p(1));
          s_o << "accumulation completed: " << p(5) << "\n";
          problem_->setParameters(p);
        }
        elapsed = tNew;
        vPrev = v;
        slopePrev = slope;
        cPrev = cur.y(4);
        p(2) = slope;
      });
}

void ODE::timeLoopDA() {
  const char* where = "ODE::timeLoopDA";
  if (!startLoop(where, true, true))
    return;
  g_.redim(problem_->evalNoConstraints());
  accerr_ = 0;
  saveODEresults();
  adaptiveLoop(
      where, [&](double h) { return advanceD(h); }, [&](double, double err) { accerr_ += err; });
}

int ODE::constraintSwitches(VecSimple_int& sw, const Vec_double& g) const {
  int m = 0;
  for (int i = 1; i <= g.size(); ++i)
    if (g(i) < 0)
      ++m;
  if (m == 0)
    return 0;
  sw.redim(m);
  int j = 0;
  for (int i = 1; i <= g.size(); ++i)
    if (g(i) < 0)
      sw(++j) = i;
  return m;
}

bool ODE::checkConstraints(DynamicState& s, Vec_double& g) {
  const int nc = problem_->evalNoConstraints();
  if (nc <= 0)
    return false;
  if (g.size() != nc)
    g.redim(nc);
  problem_->evalConstraints(g, s);
  for (int i = 1; i <= nc; ++i)
    if (g(i) < 0)
      return true;
  return false;
}

// The full step is tried first, and only a constraint that is negative at its end starts a search
// for the event inside it.
double ODE::advanceD(double h) {
  ODEsolver& s = *solver_;
  const double t0 = s.currentState()->time();
  double err = s.advanceE(h);
  lasterr_ = err;
  if (!std::isfinite(err))
    return err; // the loop rejects the step before any event is looked for
  if (!checkConstraints(*s.currentState(), g_))
    return err;
  const int m = constraintSwitches(switches_, g_);
  double tEvent = t0 + h;
  if (m == 1) {
    tEvent = rootfinder_->rootfind(s, switches_(1));
  } else {
    roottimes_.redim(m);
    for (int i = 1; i <= m; ++i) {
      roottimes_(i) = rootfinder_->rootfind(s, switches_(i));
      if (roottimes_(i) < tEvent)
        tEvent = roottimes_(i);
    }
    // Only the constraints that share the earliest root are handled: roots 0.3, 0.5 and 0.3 of
    // constraints 1, 4 and 6 leave 1 and 6 in switches_.
    earliest_.reset();
    for (int i = 1; i <= m; ++i)
      if (roottimes_(i) == tEvent)
        earliest_.add(switches_(i));
    earliest_.convert2vector(switches_);
  }
  const double he = tEvent - t0;
  ts_->modifyDelta(he);
  // The step can be taken back only after the root search, which interpolates in it and divides by
  // its length; retryNextStep sets that length to 0.
  s.retryNextStep();
  err = s.advanceE(he);
  lasterr_ = err;
  for (int i = 1; i <= switches_.size(); ++i)
    problem_->handleRoot(*s.currentState(), switches_(i));
  // handleRoot may have changed the state, so the solver has to start afresh from it.
  s.restartIntegrate();
  return err;
}
