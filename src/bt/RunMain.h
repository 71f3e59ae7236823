// runMain: the body of a program's main, run so that the exception mode of the reporters
// ("--exceptions USER": every report is a thrown QvException) ends the run as a report does.
#pragma once
#include <functional>
#include <string>

class QvException;

// Runs body and returns its exit status. A QvException that escapes body is shown as its report
// would have been shown (on standard output) and the run ends with status 1: finishRun(1), whose
// last line on standard error names the report. A std::bad_alloc that escapes body (memory that
// ran out where nothing of the run caught it) ends the run as a fatal error that says so.
int runMain(const std::function<int()>& body);

// The report of a thrown QvException as the reporter would have shown it, noted as the run's
// stop reason; empty for endRun's own exception, which follows reports already shown.
std::string thrownReport(const QvException& e);
