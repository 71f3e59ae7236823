// TimePrm: the time-stepping parameters of a time-dependent didivution and the state of its time
// loop: time, step length, interval with optional sub-intervals of their own step lengths,
// geometric grading of the steps, the history of the steps used, and an optional time scale.
// Read from and printed as one answer such as "dt =0.1 t in [0,1]".
#pragma once
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "gen/SpaceTimeScale.h"
#include "templates/Interval.h"
#include "templates/SetOfNo.h"
#include "templates/VecSimple.h"

#include <vector>

class CurvePlotFile;
namespace text_scan {
class TextReader;
class Keys;
} // namespace text_scan

class TimePrm : public HandleId {
public:
  // historyRoom and intervalRoom are size hints of the step histories and the interval lists.
  explicit TimePrm(int historyRoom = 100, int intervalRoom = 10);
  TimePrm(const TimePrm&) = delete;
  TimePrm& operator=(const TimePrm&) = delete;
  ~TimePrm() override = default;

  void init();
  // Reads the answer: "dt=0" (stationary), "dt=0.1 t in [0,1]" (optionally followed by a grading
  // number), or "dt=[0.1 0.01] t in [0 1 2]" (optionally followed by one grading number per
  // interval). A grading number g > 0 is the wanted last step, g < 0 minus the number of steps.
  // The words before the first '=' name the step ("dt", "DT"); between the step and the
  // interval stand words, '=', ',' and ';' ("t in", "t=", ", t in", nothing), but no second "dt=".
  // Each number ends where its syntax ends and the lists hold their count: a fault is reported,
  // the parameters left as init() leaves them. The stream is left where the answer ends, the
  // blanks after it read: what it holds from there on is no part of the answer.
  void scan(Is is);
  void print(Os os) const;

  void initTimeLoop();
  // The lengths of the steps a time loop from initTimeLoop on takes, each once, in the order first
  // taken; of an interval whose steps grow or shrink (a grading) the first and the last step's.
  // The loop's own stepping is run and the state this object had is put back.
  std::vector<double> loopStepLengths();
  void increaseTime();
  // The loop test; when true the time is recorded as final and becomes the stop time.
  bool finished();
  void stopTimeLoop() { stopped = true; }
  void stepBack();
  // Constant steps of length dt from now on.
  void setTimeStep(double dt);

  double Delta() const { return dt; }
  // The length of the step that the next increaseTime takes (Delta, or the next interval's
  // step, or Delta times the grading factor).
  double nextDelta() const;
  double time() const { return t; }
  double getTime() const { return t; }
  int getTimeStepNo() const { return stepNo; }
  bool stationary() const { return isStationary; }
  bool constDelta() const;
  double prevDelta() const;
  bool changedInitialTimeStep() const;
  Interval_double getTimeInterval() const { return Interval_double(startTime, stopTime); }
  Interval_double getDeltaInterval() const;
  int getIntervalNo() const { return interval; }
  double getGradingFactor(int i) const { return grading(i); }
  // The intervals of the answer read (1 for "dt=STEP t in [START,STOP]"): interval i and its
  // first step length, as read (before the time loop).
  int getNoIntervals() const;
  Interval_double getInterval(int i) const;
  double getIntervalStep(int i) const;
  int getNoGradingFactors() const { return grading.size(); }
  const SetOfNo_double& getStepHistory() const { return stepHistory; }
  const SetOfNo_double& getTimeHistory() const { return timeHistory; }

  // The factor g for which N steps dt0, dt0*g, ... fill an interval of the given length; dtEnd
  // > 0 is the wanted last step, dtEnd < 0 minus the number of steps, 0 or dt0 constant steps.
  static double findGfactor(double dt0, double dtEnd, double length);

  void plotTimeSteps(CurvePlotFile& file, const char* title = nullptr);

  void attachScale(SpaceTimeScale& s);
  void scale();
  void unscale();
  bool isScaled() const { return scaled; }

private:
  void resetState();
  // The free words between the step and the interval, up to its '[' (keys holds the step's);
  // false after a report.
  static bool freeWords(text_scan::TextReader& r, text_scan::Keys& keys);
  // The grading factor of one interval from its grading number; a factor that is not finite
  // and positive is refused (constant steps).
  double gradingFactor(double dt0, double number, double length);
  // The answer read is refused: the parameters are left as init() leaves them.
  void refuse(const char* why);
  // The same after a refusal reported by the reader.
  void leaveUnset();
  double currentFactor() const;

  double dt = 0;
  double t = 0;
  SetOfNo_double stepHistory;
  SetOfNo_double timeHistory;
  SetOfNo_double inputSteps;
  SetOfNo_double inputLevels;
  VecSimple_double grading;
  int stepNo = 0;
  int interval = 0;
  double initialDt = 0;
  bool isStationary = true;
  double stopTime = 0;
  double startTime = -99999;
  bool stepReset = false;
  bool graded = false;
  Handle_SpaceTimeScale timeScale;
  bool scaled = false;
  bool stopped = true;
};

using Handle_TimePrm = Handle<TimePrm>;
