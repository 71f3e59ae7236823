// ODE: the driver of one initial-value problem over an interval. It owns a time stepper, an
// attached solver with its problem, optionally a root finder, the tolerance of the adaptive
// step control and a result file ("<case>.dat") with the state at evenly spaced times. Its
// loops advance from the time stepper's current time to its upper time with a fixed step,
// an adaptive step, or an adaptive step that stops at constraint events.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Os.h"
#include "la/Vec.h"
#include "ode/DynSys.h"
#include "ode/DynamicState.h"
#include "ode/ODEsolver.h"
#include "ode/RootFinder.h"
#include "ode/TimeStepper.h"
#include "templates/Ptv.h"
#include "templates/SetOfNo.h"
#include "templates/VecSimple.h"

class MenuSystem;

class ODE : public virtual HandleId {
public:
  ODE();
  ~ODE() override;

  virtual void setTolerance(double tol) { tol_ = tol; }
  // Writes the lines of the output times that the last step covered (interpolated).
  virtual void saveODEresults();
  // Fixed steps.
  virtual void timeLoopS();
  // Fixed steps taken with an error estimate that is not used.
  virtual void timeLoopE();
  // Adaptive steps: a step is rejected and halved when its error exceeds step * tolerance and
  // doubled after a step whose error is below 0.8 * step * tolerance / 2^order.
  virtual void timeLoopA();
  // The adaptive loop, recording in p(1) the start of the step after which the slope of y(1)
  // fell (p(2) carries the slope).
  virtual void timeLoopA_aux(Ptv0ddouble& p);
  // The adaptive loop of the Luo-Rudy cell: activation time, the slope of the potential, the
  // state y(4) at activation and the quantity accumulated in the 2 ms after it (see ODE.cpp).
  virtual void timeLoopA_LR(Ptv0ddouble& p);
  // The adaptive loop stopping at every constraint event (needs a root finder).
  virtual void timeLoopDA();
  virtual void define(MenuSystem& menu, int level) { defineStatic(menu, level); }
  virtual bool ok() const { return ts_.ok() && solver_.ok() && problem_.ok(); }
  // A new time stepper from the submenu "time", the plot spacing, the tolerance (positive; a
  // refused answer leaves the tolerance as it was); opens the result file unless it is put off
  // (setResultFileLater).
  virtual void scan(MenuSystem& menu);
  // With later set, scan leaves the result file as it is and openResultFile opens it: for a
  // driver whose scan also checks the answers before the run makes its files.
  void setResultFileLater(bool later) { resultFileLater_ = later; }
  // Opens the result file, the case name followed by ".dat", as a new file.
  void openResultFile();
  virtual const char* getInfo() const { return "ODE"; }
  // The default answer of "plot spacing".
  static constexpr double defaultPlotSpacing = 0.1;
  // The submenu "ode" with the submenu "time" inside; the default answers of "tolerance" and
  // "dt" as given.
  static void defineStatic(MenuSystem& menu, int level, const char* tolerance = "10e-06",
                           const char* dt = "0.1");

  void attachSolver(ODEsolver& s);
  void attachTimeStepper(TimeStepper& ts) { ts_.rebind(ts); }
  void attachRootFinder(RootFinder& r) { rootfinder_.rebind(r); }
  // When set, an adaptive loop that cannot go on ends the run (fatalerrorFP) instead of being
  // reported as an error: for drivers called once per grid node, where one failure would
  // otherwise repeat at every node and step.
  void setFailureEndsRun(bool on) { failureEndsRun_ = on; }
  // Reports why an integration stops at where: an error, or with setFailureEndsRun the end of
  // the run ("; the run is stopped" is added). Also for integrators that drive the problem
  // themselves.
  void loopFails(const char* where, const char* why);
  // What a stop of the integration is put down to first, when something outside the problem
  // explains it (a step of the scheme around it beyond its stability bound); empty: none. The
  // report then begins with it, the integration's own reason follows after ": ", and no advice
  // of the step limit is given.
  void setStopCause(std::string cause) { stopCause_ = std::move(cause); }
  // The most steps in a row taken at the minimum step although their error estimate was above
  // the tolerance before an adaptive loop gives up.
  static constexpr int maxStepsAboveTolerance = 1000;
  // The two stops of an adaptive loop that a change of the solver or its tolerance may avoid:
  // the bound on its steps reached, and the error estimate above the tolerance at the minimum
  // step maxStepsAboveTolerance times in a row.
  enum class Stop { stepLimit, aboveTolerance };
  // The most steps (taken or rejected) one adaptive loop may take; 0 sets no bound. A loop that
  // needs more stops with a report that names the solver, followed by what advice (when given)
  // returns then, as it does after the other stop of Stop: what could do it instead.
  void setStepLimit(int steps, std::function<std::string(Stop)> advice = {});
  int getStepLimit() const { return stepLimit_; }
  // One adaptive step of h that, when a constraint becomes violated, is taken again up to the
  // earliest event, where the problem handles its roots; returns the step's error estimate.
  double advanceD(double h);
  // sw := the numbers of the negative entries of g; returns their count (sw is left as it was
  // when there are none).
  int constraintSwitches(VecSimple_int& sw, const Vec_double& g) const;
  // Evaluates the problem's constraints at s into g; true when one is violated.
  bool checkConstraints(DynamicState& s, Vec_double& g);

  double getTolerance() const { return tol_; }
  double getAccumulatedError() const { return accerr_; }
  double getLastError() const { return lasterr_; }
  double getPlotSpacing() const { return plotdt_; }
  void setPlotSpacing(double dt);
  Handle_TimeStepper& getTimeStepper() { return ts_; }
  Handle_ODEsolver& getSolver() { return solver_; }
  Handle_DynSys& getProblem() { return problem_; }
  Handle_RootFinder& getRootFinder() { return rootfinder_; }
  Os& getResultFile() { return resfile_; }
  const VecSimple_int& getSwitches() const { return switches_; }

private:
  // The checks at the start of a loop; false when the loop must not run.
  bool startLoop(const char* where, bool checkTime, bool needRootFinder);
  void fixedLoop(const char* where, bool estimate);
  // The adaptive loop from the current time to the upper time: advance(h) takes one step and
  // returns its error estimate; accepted(h, err) runs after the step-size update of every
  // accepted step. False when the loop had to stop early, with a report: a non-finite estimate
  // at the minimum step, maxStepsAboveTolerance steps in a row at the minimum step above the
  // tolerance, or a step that is not a positive number that moves the time.
  // What the advice of setStepLimit says after the stop (empty without advice, or with a cause
  // of setStopCause).
  std::string adviceAfter(Stop stop);
  template <class Advance, class Accepted>
  bool adaptiveLoop(const char* where, Advance advance, Accepted accepted);
  void writeResultLine(double t, const Vec_double& y);

  Vec_double g_;
  VecSimple_int switches_;
  VecSimple_double roottimes_;
  SetOfNo_int earliest_;
  double tol_ = 1e-5;
  int stepLimit_ = 0;
  std::function<std::string(Stop)> stepLimitAdvice_;
  std::string stopCause_;
  double accerr_ = 0;
  double lasterr_ = 0;
  bool failureEndsRun_ = false;
  bool resultFileLater_ = false;
  Handle_TimeStepper ts_;
  Handle_RootFinder rootfinder_;
  Handle_ODEsolver solver_;
  Handle_DynSys problem_;
  Os resfile_;
  double plotdt_ = 0;
  double nextplot_ = 0;
  Handle_DynamicState out_;
};

using Handle_ODE = Handle<ODE>;
