// TimeStepper: the time bookkeeping of an ODE integration: current time, the step to take next
// (never below the minimum step and shortened to end at the upper time), the interval and the
// step counters. Configured from the menu's submenu "time".
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"

class MenuSystem;

class TimeStepper : public virtual HandleId {
public:
  TimeStepper() { init(0, 0, 0); }
  TimeStepper(double t0, double t1, double dt) { init(t0, t1, dt); }

  void init(double t0, double t1, double dt);
  // The step, first shortened to upper - t when t < upper < t + dt (the shortening stays).
  double getNewDelta();
  // dt := x, but not below the minimum step.
  void modifyDelta(double x) { dt_ = x < minstep_ ? minstep_ : x; }
  // One step forward with getNewDelta(); counts the step and the steps at the minimum step.
  void increaseTime();
  bool StepSizeUnderFlow() const { return minstep_ >= dt_; }
  bool timeLeft() const { return upper_ > t_; }
  // Reports an upper time before the current time, and sets it in any case.
  void setNewUpperTime(double T);
  void setNewTime(double t) { t_ = t; }
  void setMinStepSize(double m) { minstep_ = m; }

  double getCurrentTime() const { return t_; }
  double getCurrentDelta() const { return dt_; }
  int getCurrentStep() const { return steps_; }
  double getLowerTime() const { return lower_; }
  double getUpperTime() const { return upper_; }
  double getPreviousTime() const { return prev_; }
  double getMinStepSize() const { return minstep_; }
  int getNoUnderFlowSteps() const { return underflow_; }

  virtual void define(MenuSystem& menu, int level);
  // Reads "lower time", "upper time" and "dt" (positive) and calls init with them.
  virtual void scan(MenuSystem& menu);
  virtual const char* getInfo() const { return "TimeStepper"; }
  // The default answers of "lower time" and "upper time".
  static constexpr double defaultLowerTime = 0.0, defaultUpperTime = 1.0;
  // The submenu "time" with its three items; dt is the default answer of "dt".
  static void defineStatic(MenuSystem& menu, int level, const char* dt = "0.1");

private:
  double t_ = 0;
  double dt_ = 0;
  double minstep_ = 1e-13;
  int steps_ = 0;
  double lower_ = 0;
  double upper_ = 0;
  double prev_ = 0;
  int underflow_ = 0;
};

using Handle_TimeStepper = Handle<TimeStepper>;

// The answer of item read whole as one finite number (blanks around it allowed), positive when
// asked; anything else ("abc", "0.1x", "nan", "1e999", and 0 or below where a positive number is
// asked) is reported as an error at where and gives false, value left as it was.
bool odeMenuReal(MenuSystem& menu, const char* item, const char* where, double& value,
                 bool positive = false);
