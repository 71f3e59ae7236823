// Errors: the global error, fatal-error, warning and usage reporters, QvException, the terminate
// handler btquit and the forced core dump trigCoreDump.
//
// Reporters are printf-style: errorFP("Class::function", "bad value %d", v). Never pass outside
// text as the format; pass it as an argument of "%s".
//
// For tests:
//  - `exceptions = 1` makes errorFP and fatalerrorFP throw QvException (bt/QvException.h)
//    instead of printing.
//  - `ReportCapture` (bt/ReportCapture.h) records every report instead of printing it.
//  - `report_io` is where the standard reporters write their text and read the answer to the
//    prompt; a test may point it at functions of its own to compare the exact bytes.
#pragma once
#include "bt/String.h"
#include <cstddef>

#ifndef QV_PRINTF
#define QV_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#endif

// Signature of a reporter: location, printf-style format, arguments.
using ReporterFn = void (*)(const char* location, const char* format, ...);

// The four reporter pointers (the standard-output set by default).
extern ReporterFn errorFPcf;
extern ReporterFn fatalerrorFPcf;
extern ReporterFn warningFPcf;
extern ReporterFn usageFPcf;

// The reporters: calls through the four pointers. fatalerrorFP and usageFP end the run with
// the standard set; the window set returns from them.
void errorFP(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void fatalerrorFP(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void warningFP(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void usageFP(const char* location, const char* format, ...) QV_PRINTF(2, 3);
// Prints an error, waits for one character and returns (ignores `exceptions` and `verbose`).
void errorFPret(const char* location, const char* format, ...) QV_PRINTF(2, 3);

// The standard-output set.
void error___stdout(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void fatalerror___stdout(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void warning___stdout(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void usage___stdout(const char* location, const char* format, ...) QV_PRINTF(2, 3);
// The window set: each returns at once without any output or other effect.
void error___window(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void fatalerror___window(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void warning___window(const char* location, const char* format, ...) QV_PRINTF(2, 3);
void usage___window(const char* location, const char* format, ...) QV_PRINTF(2, 3);

void setErrorMessageOnStdout();
void setErrorMessageInWindows();
void setMaxWarnings(int n);
void turnWarnings(bool on);

// Ends the run with this status after the reports already given (no further report): the
// closing line of finishRun on standard error, the parallel processes finished. Where reports
// are captured or errors throw (tests), it throws QvException instead.
[[noreturn]] void endRun(int status);

[[noreturn]] void btquit();       // terminate handler for exceptions nobody catches
[[noreturn]] void trigCoreDump(); // warns, then aborts (core dump)

extern int max_warnings_before_exit; // 1000
extern bool warning_state;           // true: warnings on
extern int exceptions;    // 0: reporters print; 1: errors and fatal errors throw QvException
extern int verbose;       // > 0: errors force a core dump; >= 10: the first warning does
extern int abnormal_exit; // 1 once a fatal error, a usage text or a quit ends the run

// Where the standard reporters write and read: standard output and standard input by default.
struct ReportIO {
  void (*write)(const char* text, std::size_t n);
  void (*flush)();
  int (*readChar)(); // EOF at the end of input
};
extern ReportIO report_io;

// The warning counter of the standard warning reporter (warnings printed so far).
int warningCount();
// The errors reported so far through errorFP and errorFPret, whatever reporter set is in use.
int errorCount();
