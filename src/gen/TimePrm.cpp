/*
 * Reads the time-stepping answer and runs the time loop that follows from it. scan fills the step
 * length, the interval levels and one grading factor per interval; initTimeLoop then starts the
 * loop, finished() tests it and increaseTime() advances it. dt is the length of the step in use
 * and changes during the loop, while inputSteps and inputLevels keep the answer as read. The two
 * histories record where the step length changes, not each step, and serve print, prevDelta and
 * plotTimeSteps. A refused answer leaves the object stationary.
 */
#include "gen/TimePrm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/TextScan.h"
#include "menu/MenuSystem/CurvePlot.h"
#include "menu/MenuSystem/CurvePlotFile.h"

namespace {
bool finitePositive(double x) {
  return std::isfinite(x) && x > 0;
}

// One more number, a grading number, when the next character after blanks begins one; false
// with nothing but the blanks taken otherwise (the answer then ends there). A number that does
// not end where its syntax ends is refused (reported, ok false).
bool furtherNumber(text_scan::TextReader& r, double& x, const char* item, bool& ok) {
  const char c = r.next();
  // The cast is needed because std::isdigit is undefined for negative char values.
  if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.'))
    return false;
  ok = r.real(x, item);
  return ok;
}

// Numbers separated by blanks between '[' and ']', as many as stand there.
bool blankList(text_scan::TextReader& r, SetOfNo_double& set, const char* items) {
  set.reset();
  if (!r.expect('[', aform("to open %s", items).c_str()))
    return false;
  for (int k = 1; !r.accept(']'); ++k) {
    double x = 0;
    if (!r.real(x, aform("number %d of %s", k, items).c_str()) || !set.add(x))
      return false;
    // Uses peek because next() skips blanks, and the blank is what is tested here: "[0.1 0.01]"
    // passes, "[0.1,0.01]" is refused at the comma.
    const char c = text_scan::peek(r.stream());
    if (c != ']' && !std::isspace(static_cast<unsigned char>(c)))
      return r.refuse(aform("number %d of %s is followed by %s, where a blank or ']' belongs", k,
                            items, r.found().c_str())
                          .c_str());
  }
  return true;
}
} // namespace

// The time and level sets get one place more than the step sets, since n steps or intervals are
// bounded by n + 1 times. Hints below 1 count as 1.
TimePrm::TimePrm(int historyRoom, int intervalRoom)
    : stepHistory(historyRoom > 0 ? historyRoom : 1),
      timeHistory(historyRoom > 0 ? historyRoom + 1 : 2),
      inputSteps(intervalRoom > 0 ? intervalRoom : 1),
      inputLevels(intervalRoom > 0 ? intervalRoom + 1 : 2), grading(1) {
  grading(1) = 1;
  init();
}

// Does not touch grading, initialDt or the attached scale; scan and leaveUnset reset the grading
// themselves.
void TimePrm::resetState() {
  isStationary = true;
  stopped = true;
  stepNo = 0;
  interval = 0;
  stepReset = false;
  startTime = -99999;
  dt = 0;
  t = 0;
  stopTime = 0;
  stepHistory.reset();
  timeHistory.reset();
  inputSteps.reset();
  inputLevels.reset();
  graded = false;
  scaled = false;
}

void TimePrm::init() {
  resetState();
}

void TimePrm::leaveUnset() {
  resetState();
  grading.redim(1);
  grading(1) = 1;
}

void TimePrm::refuse(const char* why) {
  errorFP("TimePrm::scan", "%s; the time parameters are left unset (stationary)", why);
  leaveUnset();
}

double TimePrm::gradingFactor(double dt0, double number, double length) {
  const double g = findGfactor(dt0, number, length);
  if (finitePositive(g))
    return g;
  errorFP("TimePrm::scan",
          "grading number %g gives the grading factor %g, which is not a finite positive "
          "number; constant steps are used",
          number, g);
  return 1;
}

void TimePrm::scan(Is is) {
  // Everything is cleared before reading, so nothing of an earlier answer survives in the
  // intervals, histories or grading.
  resetState();
  grading.redim(1);
  grading(1) = 1;
  is->setFormat(ASCII);
  // The destructor puts the stream format back on each of the early returns below.
  struct Reset {
    Is& is;
    ~Reset() { is->resetFormat(); }
  } reset{is};
  text_scan::TextReader r(is, "TimePrm::scan", "the time parameters",
                          "the time parameters are left unset (stationary)");
  // The key of the step: words (dt, DT, time step dt) and its '='.
  while (std::isalpha(static_cast<unsigned char>(r.next())))
    r.name();
  if (!r.expect('=', "after the name of the time step (dt=)"))
    return leaveUnset();
  text_scan::Keys keys({{"the time step dt", "dt"}});
  int step = 0;
  // Marks the step's key as given; freeWords gets the same keys and so can refuse a second one.
  keys.give(r, "", step);
  if (r.next() == '[') {
    isStationary = false;
    if (!blankList(r, inputSteps, "the time step lengths"))
      return leaveUnset();
    if (!freeWords(r, keys) || !blankList(r, inputLevels, "the time levels"))
      return leaveUnset();
    const int n = inputSteps.getNoMembers();
    // n intervals need n + 1 levels: "dt=[0.1 0.01] t in [0 1 2]" has two steps and three levels.
    if (n == 0 || inputLevels.getNoMembers() != n + 1) {
      r.refuse(oform("%d time levels follow %d time step lengths; the levels must be one more "
                     "than the step lengths",
                     inputLevels.getNoMembers(), n));
      return leaveUnset();
    }
    grading.redim(n);
    grading.fill(1.0);
    for (int i = 1; i <= n; ++i)
      if (!finitePositive(inputSteps(i))) {
        refuse(oform("time step length %d is %g; every step length must be positive", i,
                     inputSteps(i)));
        return;
      }
    dt = inputSteps(1);
    startTime = inputLevels(1);
    stopTime = inputLevels(n + 1);
    double number = 0;
    bool ok = true;
    // Grading numbers may be fewer than the intervals: the loop ends at the first one missing and
    // the remaining factors stay 1. Testing i first keeps it from reading a number beyond the last
    // interval.
    for (int i = 1; i <= n && furtherNumber(r, number, "the grading number", ok); ++i) {
      grading(i) = gradingFactor(inputSteps(i), number, inputLevels(i + 1) - inputLevels(i));
      if (grading(i) != 1)
        graded = true;
    }
    // Tells a malformed number, which refuses the whole answer, from an absent one, which is
    // allowed.
    if (!ok)
      return leaveUnset();
  } else {
    if (!r.real(dt, "the time step dt"))
      return leaveUnset();
    // A zero step makes the problem stationary, and no time interval is read after it.
    if (dt == 0) {
      isStationary = true;
    } else {
      if (!finitePositive(dt)) {
        refuse(oform("the time step dt=%g is not a positive number", dt));
        return;
      }
      isStationary = false;
      std::vector<double> span;
      if (!freeWords(r, keys) || !r.list(2, span, "the time interval [start,stop]"))
        return leaveUnset();
      startTime = span[0];
      stopTime = span[1];
      double number = 0;
      bool ok = true;
      if (furtherNumber(r, number, "the grading number", ok)) {
        grading(1) = gradingFactor(dt, number, stopTime - startTime);
        graded = grading(1) != 1;
      }
      if (!ok)
        return leaveUnset();
    }
  }
  is->eat(" \t\r\n");
  interval = 1;
  // increaseTime overwrites dt, so the length as read is kept for getIntervalStep and
  // changedInitialTimeStep.
  initialDt = dt;
}

bool TimePrm::freeWords(text_scan::TextReader& r, text_scan::Keys& keys) {
  // Words, '=', ',' and ';' between the step and the interval ("t in", "t=", ", t in") are free;
  // a second key of the step is not.
  for (char c = r.next(); c != '['; c = r.next()) {
    if (c == '=' || c == ',' || c == ';') {
      r.accept(c);
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(c)))
      return r.expect('[', "to open the time interval");
    const std::string w = r.name();
    int again = -1;
    // Only a word followed by '=' is tried as a key, so the words of "t in" pass freely.
    if (r.next() == '=' && !keys.give(r, w, again))
      return false;
  }
  return true;
}

// N steps d0, d0*g, ... fill L when g^N - o*g + o - 1 = 0 with o = L / d0. The code first finds N
// and a starting g, then solves this by Newton's method. For d0 = 1, L = 7 and de = -3, N is 3 and
// g is 2: 1 + 2 + 4 = 7.
double TimePrm::findGfactor(double d0, double de, double L) {
  const char* where = "TimePrm::findGfactor";
  if (d0 <= 0 || d0 >= L) {
    errorFP(where, "Invalid initial time step dt=%g, interval length = %g\nReturning unity", d0, L);
    return 1;
  }
  if (de == 0 || de == d0)
    return 1;
  // Past this test L - de is at least d0 and so positive, which the quotient and the logarithm
  // below rely on. de == d0 has returned already, so log(r) is not zero.
  if (de > 0 && d0 + de > L) {
    errorFP(where,
            "The initial and final time steps are too large: %g %g\nThe sum must not be larger "
            "that the length of the interval: %g\nReturning unity",
            d0, de, L);
    return 1;
  }
  const double o = L / d0;
  int N;
  double g;
  if (de > 0) {
    // For a geometric series from d0 to de with sum L, the ratio is (L - d0) / (L - de) and the
    // number of steps is q + 1. With d0 = 1, de = 4, L = 7 this gives r = 2, q = 2 and N = 3. A
    // fractional count is rounded up for growing steps and down for shrinking ones, so the last
    // step may differ from de.
    const double r = (L - d0) / (L - de);
    const double q = std::log(de / d0) / std::log(r);
    const double steps = de > d0 ? q + 1.999999 : q + 1;
    // Written as a negation so that NaN returns here too; it also keeps the conversion to int in
    // range.
    if (!(steps < 1e9))
      return 1; // no grading reaches that step length in a sensible number of steps
    N = static_cast<int>(steps);
    if (N <= 1)
      return 1;
    g = r;
  } else {
    const double steps = -de + 0.5;
    if (!(steps < 1e9))
      return 1;
    N = static_cast<int>(steps);
    // o is the number of constant steps that would fill the interval. Fewer steps must grow and
    // more must shrink, so the search starts at 2 or 0.5, away from g = 1, which is a root for any
    // N. Within one step of o, constant steps are used.
    if (N + 1 < o)
      g = 2;
    else if (N - 1 > o)
      g = 0.5;
    else
      return 1;
  }
  for (int it = 0; it < 100; ++it) {
    const double gN1 = pow_int(g, N - 1);
    const double f = gN1 * g - o * g + o - 1;
    // The divisor is the derivative N * g^(N-1) - o. If the iteration ends in a value that is not
    // finite and positive, gradingFactor replaces it by 1.
    const double delta = f / (N * gN1 - o);
    g -= delta;
    if (std::fabs(delta) <= 1e-16)
      break;
  }
  return g;
}

void TimePrm::initTimeLoop() {
  // Puts the start below the stop, so that finished() lets a stationary problem take its single
  // step; stepNo then ends the loop.
  if (isStationary) {
    startTime = -99999;
    stopTime = 0;
  }
  stepNo = 0;
  // resetState leaves stopped true, so without this call finished() would be true at once.
  stopped = false;
  t = startTime;
  stepHistory.reset();
  timeHistory.reset();
  stepReset = false;
}

std::vector<double> TimePrm::loopStepLengths() {
  const auto members = [](const SetOfNo_double& set) {
    std::vector<double> v;
    for (int i = 1; i <= set.getNoMembers(); ++i)
      v.push_back(set(i));
    return v;
  };
  const auto refill = [](SetOfNo_double& set, const std::vector<double>& v) {
    set.reset();
    for (const double x : v)
      set.add(x);
  };
  // Saves what initTimeLoop, increaseTime and finished() change, stopTime included, because
  // finished() overwrites it with the last time reached.
  const double dt0 = dt, t0 = t, stop0 = stopTime, start0 = startTime;
  const int stepNo0 = stepNo, interval0 = interval;
  const bool stopped0 = stopped, stepReset0 = stepReset;
  const std::vector<double> steps0 = members(stepHistory), times0 = members(timeHistory);
  std::vector<double> lengths;
  const auto keep = [&lengths](double h) {
    if (std::find(lengths.begin(), lengths.end(), h) == lengths.end())
      lengths.push_back(h);
  };
  int current = -1; // the interval of the step before
  double last = 0;  // the length of the step before
  initTimeLoop();
  while (!finished()) {
    // Within an interval of one step length every step is alike: all but the last few before
    // the next interval or the stop are passed over at once, so that a long loop costs no more.
    if (stepNo != 0 && currentFactor() == 1) {
      double until = stopTime - 0.1 * dt;
      if (interval >= 1 && interval < inputSteps.getNoMembers())
        until = std::min(until, inputLevels(interval + 1) - comparison_tolerance);
      // The margin of 2 leaves the last steps to the normal stepping. For dt = 0.1 up to 1, at t =
      // 0.1 the bound is 0.99, 8.9 steps remain, floor(8.9) - 2 = 6 are skipped, and the loop goes
      // on from 0.7.
      const double ahead = std::floor((until - t) / dt) - 2;
      // The upper bound keeps stepNo from overflowing.
      if (ahead > 0 && ahead < double(std::numeric_limits<int>::max() - stepNo)) {
        t += ahead * dt;
        stepNo += static_cast<int>(ahead);
      }
    }
    // Must be asked before increaseTime, which moves t, dt and interval on.
    const double h = nextDelta();
    increaseTime(); // (which moves to the interval of this step)
    // A new interval closes the one before with its last step length and opens with its own first;
    // -1 means that no step has been taken yet.
    if (interval != current) {
      if (current != -1)
        keep(last);
      keep(h);
      current = interval;
    }
    last = h;
  }
  if (current != -1)
    keep(last);
  dt = dt0;
  t = t0;
  stopTime = stop0;
  startTime = start0;
  stepNo = stepNo0;
  interval = interval0;
  stopped = stopped0;
  stepReset = stepReset0;
  refill(stepHistory, steps0);
  refill(timeHistory, times0);
  return lengths;
}

double TimePrm::currentFactor() const {
  // Outside the graded intervals, as with interval 0 before an answer is read, the step is
  // constant.
  return interval >= 1 && interval <= grading.size() ? grading(interval) : 1.0;
}

// Makes the same choice as increaseTime without changing anything; the two must be kept alike, or
// loopStepLengths would list steps that the loop does not take.
double TimePrm::nextDelta() const {
  if (interval >= 1 && interval < inputSteps.getNoMembers() &&
      inputLevels(interval + 1) - comparison_tolerance < t)
    return inputSteps(interval + 1);
  if (stepNo != 0)
    return dt * currentFactor();
  return dt;
}

void TimePrm::increaseTime() {
  bool change = stepNo == 0;
  // Steps are not cut to land on a level: the next interval begins with the first step that starts
  // at the level or beyond it. With steps of 0.3 and a level at 1, that is the step from 1.2. The
  // tolerance lets a time that rounding left just below the level count as having reached it.
  if (interval >= 1 && interval < inputSteps.getNoMembers() &&
      inputLevels(interval + 1) - comparison_tolerance < t) {
    ++interval;
    dt = inputSteps(interval);
    change = true;
  } else if (stepNo != 0) {
    // The first step of the loop and the first step of a new interval keep their given length;
    // grading applies from the step after.
    const double g = currentFactor();
    dt *= g;
    if (g != 1)
      change = true;
  }
  // Stores the start time and length of the first step of a run of equal steps.
  if (change) {
    timeHistory.add(t);
    stepHistory.add(dt);
  }
  t += dt;
  ++stepNo;
}

bool TimePrm::finished() {
  // The margin of a tenth of a step keeps rounding from adding a step: with dt = 0.1 and stop 1,
  // the loop ends from t = 0.99 on.
  const bool done = (isStationary && stepNo >= 1) || stopped || t >= stopTime - 0.1 * dt;
  if (!done)
    return false;
  const int n = timeHistory.getNoMembers();
  // Repeated calls do not record the final time twice.
  if (n == 0 || !eq(t, timeHistory(n), comparison_tolerance))
    timeHistory.add(t);
  stopTime = t;
  return true;
}

void TimePrm::stepBack() {
  // dt is still the length of the step just taken, so this undoes its time; dt, the interval and
  // the histories stay. Where step lengths vary, it fits only the latest step.
  t -= dt;
  stepNo -= 1;
}

void TimePrm::setTimeStep(double newDt) {
  // Without the interval lists, increaseTime no longer switches to another step length. stopTime
  // is kept, so the loop still ends there.
  inputSteps.reset();
  inputLevels.reset();
  interval = 1;
  grading.redim(1);
  grading(1) = 1;
  graded = false;
  dt = newDt;
  // Recorded here because increaseTime, once a step has been taken, sees no change with a factor
  // of 1 and no further intervals.
  timeHistory.add(t);
  stepHistory.add(dt);
  stepReset = true;
}

int TimePrm::getNoIntervals() const {
  // The form with a single dt leaves inputSteps empty but still has one interval.
  return std::max(inputSteps.getNoMembers(), 1);
}

Interval_double TimePrm::getInterval(int i) const {
  if (inputSteps.getNoMembers() == 0)
    return Interval_double(startTime, stopTime);
  return Interval_double(inputLevels(i), inputLevels(i + 1));
}

double TimePrm::getIntervalStep(int i) const {
  return inputSteps.getNoMembers() == 0 ? initialDt : inputSteps(i);
}

bool TimePrm::constDelta() const {
  if (isStationary)
    return true;
  for (int i = 1; i <= grading.size(); ++i)
    if (grading(i) != 1)
      return false;
  return inputSteps.getNoMembers() <= 1 && !stepReset;
}

double TimePrm::prevDelta() const {
  const int nt = timeHistory.getNoMembers();
  const int ns = stepHistory.getNoMembers();
  // If the latest recorded change lies before the start of the last step, the step before it had
  // the same length. Otherwise the last step was itself the change: after steps of 0.1 up to 1 and
  // one of 0.01, the change at 1 equals t - dt and the result is 0.1.
  if (ns == 0 || (nt > 0 && timeHistory(nt) + comparison_tolerance < t - dt))
    return dt;
  return ns >= 2 ? stepHistory(ns - 1) : stepHistory(1);
}

bool TimePrm::changedInitialTimeStep() const {
  return !eq(dt, initialDt, comparison_tolerance);
}

Interval_double TimePrm::getDeltaInterval() const {
  // With an empty history these bounds are returned as they are, lower above upper.
  Interval_double r(1e30, -1e30);
  for (int i = 1; i <= stepHistory.getNoMembers(); ++i) {
    if (stepHistory(i) < r.lower)
      r.lower = stepHistory(i);
    if (stepHistory(i) > r.upper)
      r.upper = stepHistory(i);
  }
  return r;
}

void TimePrm::print(Os os) const {
  os->setFormat(ASCII);
  if (isStationary) {
    os << " dt=0 ";
  } else if (!stepReset && inputSteps.getNoMembers() > 0) {
    os << " dt=[";
    inputSteps.print(os, 1000, false);
    os << "]  t in [";
    inputLevels.print(os, 1001, false);
    os << "]";
    if (graded) {
      os << ", grading = [";
      for (int i = 1; i <= grading.size(); ++i)
        os << grading(i) << " ";
      os << "]";
    }
  } else if (!stepReset) {
    os << " dt=" << dt << ", t in [" << startTime << "," << stopTime << "]";
    if (graded)
      os << ", grading=" << grading(1);
  } else if (stepHistory.getNoMembers() > 1) {
    // After setTimeStep the answer read no longer describes the steps, so the recorded history is
    // printed instead.
    os << " dt=[";
    stepHistory.print(os, 1000, false);
    os << "]  t in [";
    timeHistory.print(os, 1001, false);
    // Printing asks whether the loop has ended, with the effect of that question.
    if (const_cast<TimePrm*>(this)->finished())
      os << "]";
    else
      os << " " << t << "] (time loop is not finished!)";
  } else {
    os << " dt=" << dt << ", t in [" << startTime << "," << stopTime << "]";
  }
  os << "\n";
  os->flush();
  os->resetFormat();
}

void TimePrm::plotTimeSteps(CurvePlotFile& file, const char* title) {
  if (isStationary || timeHistory.getNoMembers() == 0)
    return;
  CurvePlot curve(file);
  curve.initPair(title ? title : "Time step evolution", "dt", "t", "TimePrm tracked time steps",
                 ASCII);
  curve.addPair(timeHistory(1), 0);
  const int nt = timeHistory.getNoMembers();
  // Draws a staircase, with two points for each length, at its start and its end. Times 0, 1, 2
  // with steps 0.1 and 0.01 give (0,0.1), (1,0.1), (1,0.01), (2,0.01). The tests against nt are
  // needed because a loop still running has no end time for its last length.
  for (int i = 1; i <= stepHistory.getNoMembers(); ++i) {
    if (i <= nt)
      curve.addPair(timeHistory(i), stepHistory(i));
    if (i + 1 <= nt)
      curve.addPair(timeHistory(i + 1), stepHistory(i));
  }
  curve.finish();
}

void TimePrm::attachScale(SpaceTimeScale& s) {
  timeScale.rebind(s);
  // The current values count as unscaled with respect to the newly attached scale.
  scaled = false;
}

void TimePrm::scale() {
  if (!timeScale.ok()) {
    warningFP("TimePrm::scale", "No (space-)time scale is attached.");
    return;
  }
  if (timeScale->defaultScale() || scaled)
    return;
  const double f = timeScale->getTimeFactor(), r = timeScale->getTimeReference();
  // Lengths take the factor alone and times are shifted as well, which keeps the number of steps:
  // with factor 2 and reference 1, the interval [1,3] with dt 0.5 becomes [0,4] with dt 1, four
  // steps in both.
  dt *= f;
  for (int i = 1; i <= stepHistory.getNoMembers(); ++i)
    stepHistory(i) *= f;
  auto sc = [f, r](double x) { return f * (x - r); };
  t = sc(t);
  stopTime = sc(stopTime);
  startTime = sc(startTime);
  for (int i = 1; i <= timeHistory.getNoMembers(); ++i)
    timeHistory(i) = sc(timeHistory(i));
  scaled = true;
}

void TimePrm::unscale() {
  if (!timeScale.ok()) {
    warningFP("TimePrm::unscale", "No (space-)time scale is attached.");
    return;
  }
  if (timeScale->defaultScale() || !scaled)
    return;
  // Read afresh from the attached scale, so its time pair must not change between scale and
  // unscale, or the old times do not come back.
  const double f = timeScale->getTimeFactor(), r = timeScale->getTimeReference();
  dt /= f;
  for (int i = 1; i <= stepHistory.getNoMembers(); ++i)
    stepHistory(i) /= f;
  auto un = [f, r](double x) { return x / f + r; };
  t = un(t);
  stopTime = un(stopTime);
  startTime = un(startTime);
  for (int i = 1; i <= timeHistory.getNoMembers(); ++i)
    timeHistory(i) = un(timeHistory(i));
  scaled = false;
}
