#include "didivutor/RunParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/NumberText.h"
#include "didivutor/ChoiceAnswers.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "simres/SaveSimRes.h"
#include "templates/SetOfNo.h"

namespace {

constexpr const char* where = "Myovolt::scan";

[[noreturn]] void refuseTime(const String& answer, const std::string& why) {
  fatalerrorFP(where, "the time parameters \"%s\" are refused: %s", answer.c_str(), why.c_str());
  std::exit(1); // not reached: a fatal error ends the run (or throws where reports are captured)
}

// The steps and levels of an answer "dt=[d1 d2 ...] t in [t1 t2 ...]" (empty for the form with
// one step).
void intervalLists(const String& answer, SetOfNo_double& steps, SetOfNo_double& levels) {
  const std::string text = answer.c_str();
  const std::size_t eq = text.find('=');
  const std::size_t first = text.find_first_not_of(" \t", eq == std::string::npos ? 0 : eq + 1);
  if (eq == std::string::npos || first == std::string::npos || text[first] != '[')
    return;
  Is is(answer);
  is->setFormat(ASCII);
  is->ignore('=');
  is->eat(" ");
  steps.scan(is, '[', ' ', ']');
  levels.scan(is, '[', ' ', ']');
  is->resetFormat();
}

// Whether read refused nothing (see heldRefusals).
bool refusalsAsErrors(const std::function<void()>& read, const String& context) {
  return runparameters::heldRefusals(read, context) == 0;
}

} // namespace

namespace runparameters {

int heldRefusals(const std::function<void()>& read, const String& prefix, bool quiet,
                 const char* leaveOut) {
  std::vector<ReportCapture::Report> reports;
  {
    // Standard output goes into memory while read runs (and comes back whatever ends it).
    struct Muted {
      const Os output = s_o;
      const bool on;
      explicit Muted(bool q) : on(q) {
        if (on)
          s_o.rebind(String(""));
      }
      ~Muted() {
        if (on)
          s_o = output;
      }
    } muted(quiet);
    ReportCapture capture;
    try {
      read();
    } catch (const QvException&) {
    }
    reports = capture.reports();
  }
  int refused = 0;
  for (const ReportCapture::Report& r : reports) {
    if (r.kind == ReportCapture::WARNING || (leaveOut && r.location == leaveOut))
      continue;
    // An error was counted when it was held; a fatal error is counted now.
    if (r.kind == ReportCapture::ERROR || r.kind == ReportCapture::ERROR_RET)
      errorFPcf(r.location.c_str(), "%s%s", prefix.c_str(), r.text.c_str());
    else
      errorFP(r.location.c_str(), "%s%s", prefix.c_str(), r.text.c_str());
    ++refused;
  }
  return refused;
}

int checkValues(MenuSystem& menu, const String& context) {
  const String prefix = context.empty() ? String("") : context + ": ";
  int refused = 0;
  TimePrm tp(5000, 100);
  const bool timeAccepted =
      refusalsAsErrors([&] { readTimeParameters(menu.get("time parameters"), tp); }, prefix);
  refused += timeAccepted ? 0 : 1;
  // Without accepted time parameters k is checked alone (not times the interval's length).
  const Interval_double span = timeAccepted ? tp.getTimeInterval() : Interval_double(0, 0);
  const String k = menu.get("diffusion coefficient");
  refused += refusalsAsErrors([&] { readDiffusion(k, span.upper - span.lower); }, prefix) ? 0 : 1;
  const String theta = menu.get("theta");
  refused += refusalsAsErrors([&] { readTheta(theta); }, prefix) ? 0 : 1;
  // The plot times as the result storage reads them (it reads them again when it is made).
  SetOfNo_double times(1000);
  const String plotTimes = menu.get("time points for plot");
  refused += refusalsAsErrors([&] { SaveSimRes::readPlotTimes(plotTimes, times); }, prefix) ? 0 : 1;
  // The names chosen from lists (solver, storage, monitor, ...) and the grid and smoothing lists,
  // every alternative of them: a typo there would otherwise stop the run in its set-up. Checked
  // once, with the first realization's values (the check of a later one would repeat it).
  if (context.empty())
    refused += choiceanswers::check(menu, prefix);
  return refused;
}

double stepsToCover(double length, double dt, double g, double& smallest) {
  smallest = dt;
  if (g == 1)
    return length / dt;
  if (g > 1)
    return std::log1p(length * (g - 1) / dt) / std::log(g);
  const double q = length * (1 - g) / dt;
  if (!(q < 1)) {
    smallest = 0;
    return std::numeric_limits<double>::infinity();
  }
  const double n = std::log1p(-q) / std::log(g);
  smallest = dt * std::pow(g, std::max(std::ceil(n) - 1, 0.0));
  return n;
}

void readTimeParameters(const String& answer, TimePrm& tp) {
  // What the time parameters report about the answer becomes the reason of the one message.
  std::string reported;
  {
    ReportCapture capture;
    try {
      tp.scan(Is(answer));
    } catch (const QvException&) {
    }
    for (const ReportCapture::Report& r : capture.reports()) {
      if (r.kind == ReportCapture::WARNING)
        continue;
      std::string text = r.text;
      const std::size_t tail = text.find("; the time parameters are left unset");
      if (tail != std::string::npos)
        text.erase(tail);
      reported += (reported.empty() ? "" : "; ") + text;
    }
  }
  if (!reported.empty())
    refuseTime(answer, reported);
  if (tp.stationary())
    refuseTime(answer, "a run needs a time step dt > 0 and an interval t in [start,stop]");

  SetOfNo_double steps, levels;
  intervalLists(answer, steps, levels);
  const int intervals = steps.getNoMembers();
  double total = 0;
  std::string tooShort; // checked after the count, which says more of a very short step
  for (int i = 1; i <= std::max(intervals, 1); ++i) {
    const Interval_double whole = tp.getTimeInterval();
    const double a = intervals ? levels(i) : whole.lower;
    const double b = intervals ? levels(i + 1) : whole.upper;
    const double dt = intervals ? steps(i) : tp.Delta();
    if (!(a < b))
      refuseTime(answer, aform("the time interval [%g,%g] is %s; it must be [start,stop] with "
                               "start < stop",
                               a, b, a == b ? "empty" : "reversed")
                             .c_str());
    const double g = i <= tp.getNoGradingFactors() ? tp.getGradingFactor(i) : 1.0;
    double smallest = dt;
    total += stepsToCover(b - a, dt, g, smallest);
    const double far = std::max(std::fabs(a), std::fabs(b));
    if (!(far + smallest > far) && tooShort.empty())
      tooShort =
          aform("the time step %g is too short to advance the time at %g", smallest, far).c_str();
  }
  if (!(total <= maxTimeSteps))
    refuseTime(answer, aform("they give %.6g time steps, more than the %.0f the step counter "
                             "holds",
                             total, maxTimeSteps)
                           .c_str());
  if (!tooShort.empty())
    refuseTime(answer, tooShort);
}

double readDiffusion(const String& answer, double intervalLength) {
  double k = 0;
  // k = 0 is a proper case: cells without coupling.
  if (!qv_detail::wholeFiniteReal(answer.c_str(), k) || !(k >= 0)) {
    fatalerrorFP(where,
                 "the diffusion coefficient \"%s\" is refused: it must be a finite number k >= 0",
                 answer.c_str());
    std::exit(1);
  }
  if (k * intervalLength > maxDiffusionTimesLength) {
    fatalerrorFP(where,
                 "the diffusion coefficient \"%s\" is refused: times the length %g of the time "
                 "interval it exceeds %g, and the diffusion matrices would overflow the solvers' "
                 "arithmetic",
                 answer.c_str(), intervalLength, maxDiffusionTimesLength);
    std::exit(1);
  }
  return k;
}

double readTheta(const String& answer) {
  double theta = 0;
  if (!qv_detail::wholeFiniteReal(answer.c_str(), theta) || theta < 0 || theta > 1) {
    fatalerrorFP(where, "theta \"%s\" is refused: the theta rule takes a number in [0,1]",
                 answer.c_str());
    std::exit(1);
  }
  return theta;
}

} // namespace runparameters
