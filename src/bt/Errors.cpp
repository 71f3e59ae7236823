/*
 * Turns printf-style reports into text and hands them to a replaceable set of handlers. The
 * errorFP family expands the arguments once and passes the result through the four global
 * pointers, which select standard output, the silent window set or the hooks of a live
 * ReportCapture. The standard handlers write through report_io and, depending on exceptions,
 * later_revision and verbose, may throw, prompt, abort or end the process. Captures nest by saving
 * the pointers they replace, so they must be destroyed in reverse order of construction.
 */
#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/ProcManager.h"
#include "bt/ReportCapture.h"
#include "bt/RunSettings.h"
#include "bt/StopReason.h"
#include "bt/VFormat.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int max_warnings_before_exit = 1000;
bool warning_state = true;
int exceptions = 0;
int verbose = 0;
int abnormal_exit = 0;

ReporterFn errorFPcf = error___stdout;
ReporterFn fatalerrorFPcf = fatalerror___stdout;
ReporterFn warningFPcf = warning___stdout;
ReporterFn usageFPcf = usage___stdout;

namespace {
void stdoutWrite(const char* text, std::size_t n) {
  std::fwrite(text, 1, n, stdout);
}
void stdoutFlush() {
  std::fflush(stdout);
}
int stdinRead() {
  return std::getchar();
}

// Moves only in warning___stdout; warnings that are switched off, captured or sent to the window
// set leave it unchanged.
int warning_counter = 0;
// Raised before a handler runs, so captured and silenced errors count too; fatal errors do not.
int error_counter = 0;

// Looks up report_io.write on each call, so a replaced sink takes effect at once. The text must
// not be null, hence the empty string used for a missing location.
void out(const char* text) {
  report_io.write(text, std::strlen(text));
}
void out(const std::string& text) {
  report_io.write(text.data(), text.size());
}

const char* const advice_block[4] = {"\nTo find the source of this error, you can re-run",
                                     " your code with --verbose 1.\nThis error will then",
                                     " try to trig a core dump.\nUsing the core file,",
                                     " a debugger can display the call stack.\n"};

void writeAdvice() {
  for (const char* line : advice_block)
    out(line);
}

// Writes the prompt, reads one character and echoes it with a newline. Standard input that is not
// a terminal (a case file, a pipe) holds the program's own answers: the prompt then neither
// waits nor takes a character of them, and only the newline is written.
void prompt(const char* text) {
  // Comparing the function pointer limits the terminal test to the default reader; a replacement
  // readChar is asked even when standard input is a pipe.
  if (report_io.readChar == stdinRead && !isatty(STDIN_FILENO)) {
    out("\n");
    report_io.flush();
    return;
  }
  out(text);
  report_io.flush();
  const int c = report_io.readChar();
  // The result stays an int until EOF is ruled out, since a narrowed value could equal a real
  // character. Nothing is echoed at the end of input.
  if (c != EOF) {
    const char ch = char(c);
    report_io.write(&ch, 1);
  }
  out("\n");
  report_io.flush();
}

// " from processor <id>" when the run is parallel, else nothing.
std::string processorPart() {
  if (proc_manager.ok() && proc_manager->isParallel())
    return aform(" from processor %d", proc_manager->getMyId()).c_str();
  return std::string();
}

// later_revision outranks fatal, so both kinds then share the ERROR heading. With it off, a
// non-fatal report "bad" from A::b in a serial run reads ">>>>> Handling an exception:  A::b
// reports:" with "bad" on the next line.
std::string composeReport(bool fatal, const char* location, const std::string& text) {
  std::string r = later_revision ? "\n\n>>>>> ERROR"
                  : fatal        ? "\n\n>>>>> Handling a fatal exception"
                                 : "\n\n>>>>> Handling an exception";
  r += processorPart();
  r += ":  ";
  r += location ? location : "";
  r += " reports:\n";
  r += text;
  r += "\n\n";
  return r;
}

// The flag is set before the shutdown calls, so code they run already sees 1. The value finishRun
// returns becomes the exit code, and std::exit does not unwind the callers' local objects.
[[noreturn]] void endProcess(int status) {
  abnormal_exit = 1;
  if (proc_manager.ok())
    proc_manager->finish();
  std::exit(finishRun(status));
}

// A macro, because va_start has to stand in the variadic function itself. The last named parameter
// must be called format; the expanded string is left in the enclosing scope under the given name,
// while the va_list ends with the inner block.
#define QV_FORMAT_ARGS(text)                                                                       \
  std::string text;                                                                                \
  {                                                                                                \
    va_list ap_;                                                                                   \
    va_start(ap_, format);                                                                         \
    vformatAppend(text, format, ap_);                                                              \
    va_end(ap_);                                                                                   \
  }
} // namespace

ReportIO report_io = {stdoutWrite, stdoutFlush, stdinRead};

int warningCount() {
  return warning_counter;
}

int errorCount() {
  return error_counter;
}

// ---------------------------------------------------------------- the global reporters

void errorFP(const char* location, const char* format, ...) {
  ++error_counter;
  QV_FORMAT_ARGS(text);
  // Passed as an argument because expanded text may hold percent signs: "50%% done" has become
  // "50% done", and used as a format its "% d" would ask for an int.
  errorFPcf(location, "%s", text.c_str());
}

void fatalerrorFP(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  fatalerrorFPcf(location, "%s", text.c_str());
}

void warningFP(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  warningFPcf(location, "%s", text.c_str());
}

void usageFP(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  usageFPcf(location, "%s", text.c_str());
}

void errorFPret(const char* location, const char* format, ...) {
  ++error_counter;
  QV_FORMAT_ARGS(text);
  // This function bypasses errorFPcf, so an active capture has to be checked here; the window set
  // does not silence it.
  if (ReportCapture::active_) {
    ReportCapture::active_->add(ReportCapture::ERROR_RET, location, text.c_str());
    return;
  }
  stopreason::note(location, text);
  out("\n\n>>>>> ERROR:  ");
  out(location ? location : "");
  out(" reports:\n");
  out(text);
  out("\n\n");
  report_io.flush();
  prompt("Hit <CR> to continue: ");
}

// ---------------------------------------------------------------- the standard-output set

void error___stdout(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  const std::string report = composeReport(false, location, text);
  // Throws before stopreason::note and before any output. With later_revision on, the error is
  // printed even when exceptions is 1.
  if (exceptions == 1 && !later_revision)
    throw QvException(location ? location : "", report.c_str(), false);
  stopreason::note(location, text);
  out(report);
  // trigCoreDump does not return, so the advice and the prompt are reached only when verbose is 0
  // or less.
  if (verbose > 0)
    trigCoreDump();
  writeAdvice();
  prompt("\nHit <CR> to continue execution: ");
}

void fatalerror___stdout(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  const std::string report = composeReport(true, location, text);
  if (exceptions == 1 && !later_revision)
    throw QvException(location ? location : "", report.c_str(), false);
  stopreason::note(location, text);
  out(report);
  out("-> TERMINATION due to fatal error.\n");
  if (verbose > 0)
    trigCoreDump();
  writeAdvice();
  report_io.flush();
  endProcess(1);
}

void warning___stdout(const char* location, const char* format, ...) {
  // Leaves before the counter moves, so switched-off warnings bring the limit no closer.
  if (!warning_state)
    return;
  QV_FORMAT_ARGS(text);
  ++warning_counter;
  out("\n\n>>>>> WARNING");
  out(processorPart());
  out(":  ");
  out(location ? location : "");
  out(aform(" reports: (warning no. %d)\n", warning_counter).c_str());
  out(text);
  out("\n\n");
  report_io.flush();
  // The test is strict: with a limit of 1000, warning 1000 still passes, and number 1001 is
  // printed first and then followed by the fatal error.
  if (warning_counter > max_warnings_before_exit) {
    fatalerrorFP("warningFP", "More than %d calls to the warning functions.",
                 max_warnings_before_exit);
  } else if (verbose >= 10) {
    // trigCoreDump issues a warning itself, which can re-enter this function; with verbose still
    // at 10 or more, that warning would start another core dump.
    verbose = 0;
    trigCoreDump();
  }
}

void usage___stdout(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  stopreason::note(location, text);
  out("\nUsage description of ");
  out(cl_argc > 0 && cl_argv && cl_argv[0] ? cl_argv[0] : "");
  out(":\n\n");
  out(text);
  out("\n\n");
  report_io.flush();
  endProcess(1);
}

// ---------------------------------------------------------------- the window set

void error___window(const char*, const char*, ...) {}
void fatalerror___window(const char*, const char*, ...) {}
void warning___window(const char*, const char*, ...) {}
void usage___window(const char*, const char*, ...) {}

void setErrorMessageOnStdout() {
  errorFPcf = error___stdout;
  fatalerrorFPcf = fatalerror___stdout;
  warningFPcf = warning___stdout;
  usageFPcf = usage___stdout;
}

// errorFP still counts with this set. A switch made while a ReportCapture is alive lasts only
// until its destructor puts the saved pointers back.
void setErrorMessageInWindows() {
  errorFPcf = error___window;
  fatalerrorFPcf = fatalerror___window;
  warningFPcf = warning___window;
  usageFPcf = usage___window;
}

void setMaxWarnings(int n) {
  max_warnings_before_exit = n;
}
void turnWarnings(bool on) {
  warning_state = on;
}

// ---------------------------------------------------------------- ending the run

void endRun(int status) {
  // Unlike the error reporters, this does not consult later_revision: either condition alone makes
  // it throw instead of reaching endProcess.
  if (ReportCapture::active_ || exceptions == 1)
    throw QvException("endRun", "the run is stopped", false);
  report_io.flush();
  endProcess(status);
}

void btquit() {
  out("\n\nAn exception has been thrown, but not caught!\n");
  if (verbose > 0)
    trigCoreDump();
  writeAdvice();
  out("\nThe program will now abort.\n");
  // std::abort need not flush stdio buffers, so text still held there could be lost.
  report_io.flush();
  std::abort();
}

// The installed warning handler decides where the text goes; the abort follows whenever that
// handler returns, even under a capture or with warnings off.
void trigCoreDump() {
  warningFP("trigCoreDump", "%s",
            "The program will now try to force a core dump. With help of the core file\n"
            "you can use a debugger to see the call stack, which might help you in\n"
            "finding the source of the previous error message(s).\n"
            "Some debuggers equip the call stack with filenames and line numbers such\n"
            "that you can see exactly where the error occured. (Look for the\n"
            "function after trigCoreDump and the error message functions.)\n"
            "\n"
            "This is a brief description on how to use debuggers:\n"
            "With GNU's gdb debugger, compile the application in nopt mode or in opt\n"
            "mode with the -g option, run the application inside gdb\n"
            "(write \"gdb app\"), then write \"run\" with all command line arguments,\n"
            "incl. \"--verbose 1\", and finally \"where\" after the program has\n"
            "terminated.\n"
            "The source of the error is found in the routines that appear after\n"
            "trigCoreDump in the call stack.\n"
            "\n"
            "On SGI machines, you simply write \"dbx app\" and then \"where\" inside\n"
            "dbx to see the call stack.\n"
            "\n"
            "The same approach may apply on HP machines using the xdb++ debugger.\n"
            "\n");
  report_io.flush();
  std::abort();
}

// ---------------------------------------------------------------- capturing reports

ReportCapture* ReportCapture::active_ = nullptr;

// outer_ takes the previous capture before the body makes this one active. The destructor relies
// on the order in saved_: error, fatal, warning, usage.
ReportCapture::ReportCapture()
    : saved_{errorFPcf, fatalerrorFPcf, warningFPcf, usageFPcf}, outer_(active_) {
  active_ = this;
  errorFPcf = onError;
  fatalerrorFPcf = onFatal;
  warningFPcf = onWarning;
  usageFPcf = onUsage;
}

ReportCapture::~ReportCapture() {
  errorFPcf = saved_[0];
  fatalerrorFPcf = saved_[1];
  warningFPcf = saved_[2];
  usageFPcf = saved_[3];
  active_ = outer_;
}

void ReportCapture::add(Kind k, const char* location, const char* text) {
  reports_.push_back(Report{k, location ? location : "", text});
}

std::size_t ReportCapture::count(Kind k) const {
  std::size_t n = 0;
  for (const Report& r : reports_)
    n += r.kind == k;
  return n;
}

// A plain function pointer carries no object, so the hooks reach theirs through active_; with
// nested captures just the innermost one records the report.
void ReportCapture::onError(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  active_->add(ERROR, location, text.c_str());
}

// Records first, then throws whatever exceptions holds, so code after the fatalerrorFP call does
// not run. The record keeps the bare text, the exception the full report.
void ReportCapture::onFatal(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  active_->add(FATAL, location, text.c_str());
  throw QvException(location ? location : "", composeReport(true, location, text).c_str(), false);
}

void ReportCapture::onWarning(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  active_->add(WARNING, location, text.c_str());
}

void ReportCapture::onUsage(const char* location, const char* format, ...) {
  QV_FORMAT_ARGS(text);
  active_->add(USAGE, location, text.c_str());
  throw QvException(location ? location : "", text.c_str(), false);
}
