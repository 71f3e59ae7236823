#include "didivutor/RunParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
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
#include "bt/RunInputs.h"
#include "bt/bt1/NumberText.h"
#include "didivutor/ChoiceAnswers.h"
#include "gen/TimePrm.h"
#include "menu/MenuSystem/MenuAnswer.h"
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

// What of an answer "dt=STEP t in [START,STOP]" or "dt=[d1 d2 ...] t in [t1 t2 ...]" (each
// optionally followed by the last step length of a graded interval, one per interval) does not
// fit that form: empty when it all does, else the reason. The numbers themselves are checked by
// the time parameters; here only what they would leave unread ("t in in", "[0,0.3x]", "junk").
std::string timeAnswerLeftover(const std::string& s) {
  std::size_t p = s.find('=');
  if (p == std::string::npos)
    return "";
  ++p;
  const auto blanks = [&] {
    while (p < s.size() && std::strchr(" \t\r\n", s[p]) && s[p] != '\0')
      ++p;
  };
  const auto number = [&] {
    const char* begin = s.c_str() + p;
    char* end = nullptr;
    std::strtod(begin, &end);
    // Decimal numbers only: the time parameters read no "0x1" or "inf".
    if (end == begin || std::strspn(begin, "0123456789+-.eE") < std::size_t(end - begin))
      return false;
    p += std::size_t(end - begin);
    return true;
  };
  const auto rest = [&] { return "\"" + MenuAnswer::excerpt(s.substr(p)) + "\""; };
  // A bracketed list of numbers separated by blanks or one ','; the count of its numbers.
  const auto list = [&](int& count) -> std::string {
    count = 0;
    ++p; // the '['
    for (;;) {
      blanks();
      if (p < s.size() && s[p] == ']' && count > 0) {
        ++p;
        return "";
      }
      if (!number())
        return rest() + " in place of a number of a list [...]";
      ++count;
      blanks();
      if (p < s.size() && s[p] == ',')
        ++p;
    }
  };
  blanks();
  int steps = 1;
  if (p < s.size() && s[p] == '[') {
    if (std::string why = list(steps); !why.empty())
      return why;
  } else if (!number()) {
    return rest() + " in place of the time step";
  }
  blanks();
  if (p < s.size() && s[p] == ',')
    ++p;
  blanks();
  const std::size_t t = p;
  bool keyword = p < s.size() && s[p] == 't';
  p += keyword ? 1 : 0;
  blanks();
  keyword = keyword && s.compare(p, 2, "in") == 0;
  p += keyword ? 2 : 0;
  blanks();
  if (!keyword || p >= s.size() || s[p] != '[') {
    p = t;
    return rest() + " follows the time step, in place of \"t in [\"";
  }
  int levels = 0;
  if (std::string why = list(levels); !why.empty())
    return why;
  for (int last = 0;; ++last) {
    blanks();
    if (p >= s.size())
      return "";
    if (last == steps || !number())
      return rest() + aform(" follows the interval, where at most %d last step length%s may", steps,
                            steps > 1 ? "s" : "")
                          .c_str();
  }
}

// The text of the time parameters an answer gives: the answer itself, or the text of the file a
// "FILE=" answer names (read where the time parameters read it). A file is read up to a size no
// time-parameters text reaches, so that an endless one (a device, a pipe) ends the reading:
// false for a file that goes on past it.
constexpr std::size_t longestTimeText = 1 << 16;
bool timeAnswerText(const String& answer, std::string& text) {
  const String name = string2file(answer);
  if (name == "'''") {
    text = answer.c_str();
    return true;
  }
  std::ifstream file(runinputs::place(name.c_str()), std::ios::binary);
  text.assign(longestTimeText + 1, '\0');
  file.read(text.data(), std::streamsize(text.size()));
  text.resize(std::size_t(file.gcount()));
  if (text.size() > longestTimeText)
    return false;
  text.erase(text.find_last_not_of(" \t\r\n") + 1); // the file's last line break
  return true;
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
  std::string text;
  if (!timeAnswerText(answer, text))
    refuseTime(answer, aform("the file goes on past %zu bytes, further than any time parameters",
                             longestTimeText)
                           .c_str());
  if (const std::string leftover = timeAnswerLeftover(text); !leftover.empty())
    refuseTime(answer, leftover + " (the form is dt=STEP t in [START,STOP])");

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
