// The main of every test program: runs the tests under a listener that fails a test on any
// error, warning, fatal or usage report the test did not state it expects, and on any global
// reporter setting (or the library revision) the test left changed.
//
// A test states the reports it expects by catching them: a ReportCapture, the exception mode
// (exceptions = 1, with the QvException checked), or report_io pointed at text of its own while
// the standard reporters run (qvtest::StandardReporters). Anything else that reaches a reporter
// is an unexpected report: it fails the running test with its text, the run goes on (errors and
// warnings return; fatal errors and usage texts end the test with a QvException) and nothing
// waits for Enter. A failed QV_ASSERT of the checking build aborts the test program.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/QvAssertMode.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "bt/VFormat.h"
#include "bt/initQuvera.h"

namespace {

std::string formatted(const char* format, va_list ap) {
  std::string text;
  vformatAppend(text, format, ap);
  return text;
}

void unexpected(const char* kind, const char* location, const std::string& text) {
  ADD_FAILURE() << "unexpected " << kind << " report from " << (location ? location : "") << ":\n"
                << text;
}

bool exceptionMode() {
  return exceptions == 1 && !later_revision;
}

void onError(const char* location, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = formatted(format, ap);
  va_end(ap);
  if (exceptionMode())
    error___stdout(location, "%s", text.c_str()); // throws, as the test asked
  unexpected("error", location, text);
}

void onFatal(const char* location, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = formatted(format, ap);
  va_end(ap);
  if (exceptionMode())
    fatalerror___stdout(location, "%s", text.c_str()); // throws, as the test asked
  unexpected("fatal error", location, text);
  throw QvException(location ? location : "", text.c_str(), false);
}

void onWarning(const char* location, const char* format, ...) {
  if (!warning_state)
    return;
  va_list ap;
  va_start(ap, format);
  const std::string text = formatted(format, ap);
  va_end(ap);
  unexpected("warning", location, text);
}

void onUsage(const char* location, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = formatted(format, ap);
  va_end(ap);
  unexpected("usage", location, text);
  throw QvException(location ? location : "", text.c_str(), false);
}

// Text that reached the standard output reporters (errorFPret, or a reporter a test installed
// itself without pointing report_io elsewhere).
std::string stray;
void strayWrite(const char* text, std::size_t n) {
  stray.append(text, n);
}
void strayFlush() {
  if (stray.empty())
    return;
  unexpected("printed", "", stray);
  stray.clear();
}
int noInput() {
  return EOF;
}

// The reporter settings a test must leave as it found them.
struct ReporterState {
  ReporterFn fn[4];
  ReportIO io;
  int exceptions_, verbose_, max_warnings;
  bool warnings_on, later_library;

  static ReporterState current() {
    return ReporterState{{errorFPcf, fatalerrorFPcf, warningFPcf, usageFPcf},
                         report_io,
                         exceptions,
                         verbose,
                         max_warnings_before_exit,
                         warning_state,
                         laterRevision()};
  }
  void install() const {
    errorFPcf = fn[0];
    fatalerrorFPcf = fn[1];
    warningFPcf = fn[2];
    usageFPcf = fn[3];
    report_io = io;
    exceptions = exceptions_;
    verbose = verbose_;
    max_warnings_before_exit = max_warnings;
    warning_state = warnings_on;
    if (laterRevision() != later_library)
      setLaterRevision(later_library);
  }
  // The names of the settings that differ from other.
  std::string changedFrom(const ReporterState& o) const {
    std::string c;
    for (int i = 0; i < 4; ++i)
      if (fn[i] != o.fn[i])
        c += " reporter";
    if (io.write != o.io.write || io.flush != o.io.flush || io.readChar != o.io.readChar)
      c += " report_io";
    if (exceptions_ != o.exceptions_)
      c += " exceptions";
    if (verbose_ != o.verbose_)
      c += " verbose";
    if (max_warnings != o.max_warnings)
      c += " max_warnings_before_exit";
    if (warnings_on != o.warnings_on)
      c += " warning_state";
    if (later_library != o.later_library)
      c += " laterRevision()";
    return c;
  }
};

class UnexpectedReports : public testing::EmptyTestEventListener {
  ReporterState outside{}, inside{};

  void OnTestStart(const testing::TestInfo&) override {
    outside = ReporterState::current();
    inside = outside;
    inside.fn[0] = onError;
    inside.fn[1] = onFatal;
    inside.fn[2] = onWarning;
    inside.fn[3] = onUsage;
    inside.io = ReportIO{strayWrite, strayFlush, noInput};
    inside.install();
  }

  void OnTestEnd(const testing::TestInfo&) override {
    strayFlush();
    const std::string changed = ReporterState::current().changedFrom(inside);
    outside.install();
    if (!changed.empty())
      ADD_FAILURE() << "the test left changed:" << changed;
  }
};

} // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // A failed index check in the checking build ends the test program (its text on standard
  // error), whatever report mode a test has chosen.
  qv_detail::setAssertAborts(true);
  testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedReports);
  return RUN_ALL_TESTS();
}
