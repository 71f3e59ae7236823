/*
 * Keeps the clock of an integration. init sets the interval and the first step, increaseTime moves
 * the time on, and getNewDelta trims the last step so that it ends at the upper time. define puts
 * the three settings in the menu, and scan reads them back through odeMenuReal and hands them to
 * init.
 */
#include "ode/TimeStepper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/bt1/NumberText.h"
#include "menu/MenuSystem/MenuSystem.h"

void TimeStepper::init(double t0, double t1, double dt) {
  steps_ = 0;
  underflow_ = 0;
  t_ = t0;
  lower_ = t0;
  upper_ = t1;
  dt_ = dt;
  prev_ = t0;
  // init puts the minimum step back to this value, so setMinStepSize has to come after init or
  // scan.
  minstep_ = 1e-13;
}

double TimeStepper::getNewDelta() {
  // A step that would end within a few ulps short of the upper time is stretched to it as well,
  // so that rounding never leaves a remainder for one more (minimum) step.
  const double ulps =
      4 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(upper_), std::fabs(t_));
  // With t = 0.75, dt = 0.5 and upper = 1, dt becomes 0.25. At or past the upper time the step is
  // left alone.
  if (upper_ > t_ && t_ + dt_ > upper_ - ulps)
    modifyDelta(upper_ - t_);
  return dt_;
}

void TimeStepper::increaseTime() {
  prev_ = t_;
  t_ += getNewDelta();
  if (minstep_ >= dt_)
    ++underflow_;
  ++steps_;
}

void TimeStepper::setNewUpperTime(double T) {
  if (T < t_)
    errorFP("TimeStepper::setNewUpperTime()", "new upper time is lessthan current time !");
  upper_ = T;
}

void TimeStepper::defineStatic(MenuSystem& menu, int level, const char* dt) {
  MenuSystem::makeSubMenuHeader(menu, "TimeStepper", "time", level, 'G');
  menu.addItem(level, "lower time", "lt", "start time", aform("%.1f", defaultLowerTime), "R");
  menu.addItem(level, "upper time", "ut", "end time", aform("%.1f", defaultUpperTime), "R");
  menu.addItem(level, "dt", "dt", "initial time stepping parameter", dt, "R");
}

void TimeStepper::define(MenuSystem& menu, int level) {
  defineStatic(menu, level);
}

bool odeMenuReal(MenuSystem& menu, const char* item, const char* where, double& value,
                 bool positive) {
  const String answer = menu.get(item);
  double v = 0;
  const bool number = qv_detail::wholeFiniteReal(answer.c_str(), v);
  if (number && (!positive || v > 0)) {
    value = v;
    return true;
  }
  // Where a positive number is asked, "-1" is reported as not positive and "abc" as not positive
  // finite.
  errorFP(where, "the answer \"%s\" of \"%s\" is refused: it is not a %s number", answer.c_str(),
          item,
          number     ? "positive"
          : positive ? "positive finite"
                     : "finite");
  return false;
}

void TimeStepper::scan(MenuSystem& menu) {
  const char* where = "TimeStepper::scan";
  double lower = 0, upper = 0, dt = 0;
  odeMenuReal(menu, "lower time", where, lower);
  odeMenuReal(menu, "upper time", where, upper);
  odeMenuReal(menu, "dt", where, dt, true);
  // A refused answer leaves its variable at 0, and init still runs with it.
  init(lower, upper, dt);
}
