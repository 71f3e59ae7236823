#include "didivutor/RunParameters.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bt/ByteOrderMark.h"
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/Os.h"
#include "bt/QvException.h"
#include "bt/ReportCapture.h"
#include "bt/RunInputs.h"
#include "bt/TextScan.h"
#include "bt/bt1/Is_String.h"
#include "bt/bt1/NumberText.h"
#include "didivutor/ChoiceAnswers.h"
#include "gen/GridScatPt.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/MenuAnswer.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "prep/readOrMakeGrid.h"
#include "simres/SaveSimRes.h"
#include "templates/SetOfNo.h"

namespace {

constexpr const char* where = "Myovolt::scan";

[[noreturn]] void refuseTime(const String& answer, const std::string& why) {
  fatalerrorFP(where, "the time parameters \"%s\" are refused: %s",
               text_scan::shown(answer.c_str()).c_str(), why.c_str());
  std::exit(1); // not reached: a fatal error ends the run (or throws where reports are captured)
}

// The longest text of time parameters a file may give: a file that goes on past it is refused.
constexpr std::size_t longestTimeText = 1 << 16;

// The text of the time parameters an answer gives: the answer itself, or the text of the file a
// "FILE=" answer names (text before FILE= is refused), found where the run finds its inputs and
// recorded as one. Only a regular file is opened (the opening or the reading of a pipe or a device
// could wait for ever), and it is read from its first byte up to longestTimeText, a byte-order mark
// at its start passed over. Returns why the text cannot be had (empty when text holds it).
std::string timeAnswerText(const String& answer, std::string& text) {
  const String name = string2file(answer);
  if (name == "'''") {
    text = answer.c_str();
    return "";
  }
  if (const String before = textBeforeFile(answer); !before.empty())
    return aform("the text \"%s\" before FILE= would not be read: an answer that names a file "
                 "begins with FILE=",
                 text_scan::shown(before.c_str()).c_str())
        .c_str();
  const auto notRegular = [&](const char* why) {
    return std::string(aform("the file \"%s\" is refused: %s; time parameters are read from a "
                             "regular file, up to %zu bytes",
                             name.c_str(), why, longestTimeText)
                           .c_str());
  };
  if (const char* why = gridFileRefusal(name))
    return notRegular(why);
  // (not blocking: a file that became a pipe since it was looked at is not waited for)
  const int fd = ::open(runinputs::place(name.c_str()).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return aform("could not open file \"%s\" (%s)", name.c_str(), std::strerror(errno)).c_str();
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return notRegular("it is not a regular file");
  }
  runinputs::noteRead(name.c_str());
  text.assign(longestTimeText + 1, '\0');
  std::size_t got = 0;
  int error = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      error = errno;
    if (n <= 0)
      break;
    got += std::size_t(n);
  }
  ::close(fd);
  text.resize(got);
  if (error != 0)
    return aform("could not read file \"%s\" (%s)", name.c_str(), std::strerror(error)).c_str();
  if (got > longestTimeText)
    return aform("the file goes on past %zu bytes, further than any time parameters",
                 longestTimeText)
        .c_str();
  text.erase(0, byte_order_mark::length(text));
  return "";
}

// What follows the end of the time parameters in their text, as a message quotes it: its first
// line, cut as MenuAnswer::excerpt cuts, "..." marking more after it (empty when only blanks
// follow).
std::string leftoverOf(const std::string& rest) {
  const char* const blanks = " \t\r\n";
  const std::size_t first = rest.find_first_not_of(blanks);
  if (first == std::string::npos)
    return "";
  const std::size_t end =
      std::min(rest.find_first_of(std::string("\r\n\0", 3), first), rest.size());
  const std::string line = rest.substr(first, end - first);
  const std::string shown = MenuAnswer::excerpt(line);
  const bool more = rest.find_first_not_of(blanks, end) != std::string::npos;
  return more && shown.size() == line.size() ? shown + "..." : shown;
}

// The text of the last warning of time points for plot past the end of the run, without its
// context: a later realization whose times and end give the same text is not warned of again.
std::string& plotTimesWarned() {
  static std::string text;
  return text;
}

// The most steps of a run whose end the check of the time points for plot finds by stepping
// through its time loop; a longer run's end is bounded from its last interval.
constexpr double steppedEnd = 100000;

// Warns, in one report, of the time points for plot past the end of the run: no time more than
// half a step after the last step's time is stored (as SaveSimRes stores). tp was accepted by
// readTimeParameters and is stepped through here (its loop is used for nothing else). first:
// the check of the first realization (a later one repeats no warning given just before).
void warnUnreachedPlotTimes(TimePrm& tp, const SetOfNo_double& times, const String& prefix,
                            bool first) {
  if (times.getNoMembers() == 0)
    return;
  double total = 0;
  for (int i = 1; i <= tp.getNoIntervals(); ++i) {
    const Interval_double span = tp.getInterval(i);
    double smallest = 0;
    total += runparameters::stepsToCover(span.upper - span.lower, tp.getIntervalStep(i),
                                         tp.getGradingFactor(i), smallest);
  }
  double end = tp.getTimeInterval().upper, reach = 0;
  if (total <= steppedEnd) {
    tp.initTimeLoop();
    for (int n = 0; !tp.finished() && n < 4 * steppedEnd; ++n)
      tp.increaseTime();
    end = tp.time();
    reach = end + 0.49999 * tp.Delta();
  } else {
    // The loop ends at the first step that reaches 0.1 of a step before the end, less than 0.9
    // of a step past it; no step of the last interval is longer than its first or its last.
    const int last = tp.getNoIntervals();
    const Interval_double span = tp.getInterval(last);
    const double dt = tp.getIntervalStep(last), g = tp.getGradingFactor(last);
    double smallest = 0;
    const double steps = runparameters::stepsToCover(span.upper - span.lower, dt, g, smallest);
    reach = end + 1.4 * (g > 1 ? dt * std::pow(g, std::ceil(steps)) : dt);
  }
  std::vector<double> past;
  for (int i = 1; i <= times.getNoMembers(); ++i)
    if (times(i) > reach)
      past.push_back(times(i));
  if (past.empty() || !std::isfinite(reach))
    return;
  const auto number = [](double x) { return std::string(aform("%g", x).c_str()); };
  std::string listed;
  const std::size_t shown = past.size() <= 6 ? past.size() : 4;
  for (std::size_t k = 0; k < shown; ++k)
    listed += (k == 0 ? "" : k + 1 == past.size() ? " and " : ", ") + number(past[k]);
  if (shown < past.size())
    listed += ", ... and " + number(past.back()) + aform(" (%zu times)", past.size()).c_str();
  const bool one = past.size() == 1;
  const std::string text =
      aform("the time point%s for plot %s lie%s past the end of the run at t=%s: no field is "
            "stored at %s",
            one ? "" : "s", listed.c_str(), one ? "s" : "", number(end).c_str(),
            one ? "it" : "them")
          .c_str();
  if (!first && text == plotTimesWarned())
    return;
  plotTimesWarned() = text;
  warningFP(where, "%s%s", prefix.c_str(), text.c_str());
}

// The curve items of "SaveSimRes", which Myovolt reads but draws no curve of: an answer that
// asks for a curve (an end of a line, a line's resolution other than the default, one or more
// time series points) is refused, naming what Myovolt writes instead. An answer that cannot be
// read is left to the reading of the run, which reports it. Returns the number refused.
int refuseCurveAnswers(MenuSystem& menu, const String& prefix) {
  const auto refuse = [&](const String& item, const String& answer, const char* why,
                          const String& instead) {
    errorFP(where, "%sthe answer \"%s\" of \"%s\" is refused: %s; %s", prefix.c_str(),
            MenuAnswer::excerpt(answer.c_str()).c_str(), item.c_str(), why, instead.c_str());
    return 1;
  };
  const char* const lines = "Myovolt draws no curve along a line (its curves are points.track, "
                            "the potential at three points after every step, and lineplots, "
                            "along five rays from the origin)";
  int refused = 0;
  for (int l = 1; l <= 3; ++l) {
    for (const char* end : {"start", "stop"}) {
      const String item = aform("line%d: %s", l, end);
      const String answer = menu.get(item);
      if (SaveSimRes::lineEndGiven(answer))
        refused +=
            refuse(item, answer, lines, aform("\"set %s = NONE\" asks for none", item.c_str()));
    }
    const String item = aform("line%d: resolution", l);
    const String answer = menu.get(item);
    int resolution = SaveSimRes::defaultLineResolution;
    bool read = false;
    {
      ReportCapture quiet;
      try {
        read = SaveSimRes::readLineResolution(menu, l, resolution);
      } catch (const QvException&) {
      }
    }
    if (read && resolution != SaveSimRes::defaultLineResolution)
      refused +=
          refuse(item, answer, lines,
                 aform("the default %d goes with no line", SaveSimRes::defaultLineResolution));
  }
  const String answer = menu.get("time series points");
  GridScatPt points;
  {
    ReportCapture quiet;
    try {
      SaveSimRes::readTimeSeriesPoints(answer, points);
    } catch (const QvException&) {
    }
  }
  if (points.getNoPoints() > 0)
    refused += refuse("time series points", answer,
                      "Myovolt writes no time series at points of the answers (its time series "
                      "are points.track, the potential at three points after every step)",
                      "\"set time series points = d=2 n=0\" asks for none");
  return refused;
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
  bool listed = false;
  const bool timesRead = refusalsAsErrors(
      [&] {
        listed = SaveSimRes::readPlotTimes(plotTimes, times) == SaveSimRes::PlotTimes::listed;
      },
      prefix);
  refused += timesRead ? 0 : 1;
  if (timeAccepted && timesRead && listed)
    warnUnreachedPlotTimes(tp, times, prefix, context.empty());
  refused += refuseCurveAnswers(menu, prefix);
  // The names chosen from lists (solver, storage, monitor, ...), the grid and smoothing lists and
  // the numbers of the solvers, the storage and the quadrature, every alternative of them: a typo
  // there would otherwise stop the run in its set-up, or run it with another value. Checked once,
  // with the first realization's values (the check of a later one would repeat it).
  if (context.empty())
    refused += choiceanswers::check(menu, prefix) + menu.checkNumbers(where, prefix);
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
  std::string text;
  if (const std::string why = timeAnswerText(answer, text); !why.empty())
    refuseTime(answer, why);
  // What the time parameters report about the answer becomes the reason of the one message.
  const Is is(new Is_String(String(text.c_str())));
  std::string reported;
  {
    ReportCapture capture;
    try {
      tp.scan(is);
    } catch (const QvException&) {
    }
    for (const ReportCapture::Report& r : capture.reports()) {
      if (r.kind == ReportCapture::WARNING)
        continue;
      std::string t = r.text;
      const std::size_t tail = t.find("; the time parameters are left unset");
      if (tail != std::string::npos)
        t.erase(tail);
      // (the reader names the text, which the one message names already)
      for (const std::string& named : {"the time parameters \"" + text_scan::shown(text) + "\": ",
                                       std::string("the time parameters: ")})
        if (t.starts_with(named))
          t.erase(0, named.size());
      reported += (reported.empty() ? "" : "; ") + t;
    }
  }
  // (an answer that begins with the key of a file written another way meant the file)
  if (const String hint = misspeltFileKey(answer); !reported.empty() && !hint.empty())
    refuseTime(answer, hint.c_str());
  if (!reported.empty())
    refuseTime(answer, reported);
  if (tp.stationary())
    refuseTime(answer, "a run needs a time step dt > 0 and an interval t in [start,stop]");
  // The reader ends where the answer ends: what follows is no part of it.
  const int intervals = tp.getNoIntervals();
  if (const std::string leftover =
          leftoverOf(text.substr(std::size_t(is->cast2Is_String()->getIndx())));
      !leftover.empty())
    refuseTime(answer, aform("\"%s\" follows the time parameters, which end with their interval "
                             "and at most %d last step length%s (the form is %s)",
                             leftover.c_str(), intervals, intervals > 1 ? "s" : "",
                             intervals > 1 ? "dt=[STEPS] t in [TIMES] LAST..."
                                           : "dt=STEP t in [START,STOP] LAST")
                           .c_str());

  double total = 0;
  std::string tooShort; // checked after the count, which says more of a very short step
  for (int i = 1; i <= intervals; ++i) {
    const double a = tp.getInterval(i).lower, b = tp.getInterval(i).upper;
    const double dt = tp.getIntervalStep(i);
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
                 text_scan::shown(answer.c_str()).c_str());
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
                 text_scan::shown(answer.c_str()).c_str());
    std::exit(1);
  }
  return theta;
}

} // namespace runparameters
