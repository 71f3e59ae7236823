// ErrorTally: counts the error reports that reach the reporters while it lives (a report a
// ReportCapture holds back is not counted) and passes each on, so that a run whose errors stopped
// part of its work can end with an error status. Tallies nest: each counts what reaches it.
#pragma once
#include "bt/Errors.h"

class ErrorTally {
public:
  ErrorTally();
  ~ErrorTally();
  ErrorTally(const ErrorTally&) = delete;
  ErrorTally& operator=(const ErrorTally&) = delete;
  // The error reports counted so far.
  int errors() const { return count; }

private:
  static void tally(const char* location, const char* format, ...);
  static ErrorTally* active;
  ReporterFn previous;
  ErrorTally* outer;
  int count = 0;
};
