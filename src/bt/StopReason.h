// StopReason: why a run stopped, for a user who sent standard output (where every report goes)
// to a file: the first error the standard reporters printed, and the closing line on standard
// error that names it and says where the full report went.
#pragma once
#include <string>

namespace stopreason {

// Records the first report shown: its location and the first line of its text (later ones are
// ignored).
void note(const char* location, const std::string& text);
// Records this report in place of the one recorded: a report that says in a user's terms why
// the recorded one stopped the run (a refusal of memory after the failed allocation's report).
void restate(const char* location, const std::string& text);
// The recorded location and first line; empty before any.
const std::string& location();
const std::string& firstLine();
// The part of the run under way (empty: none in particular), e.g. a realization of multiple
// answers: the closing line gives it, in parentheses after the first line, when the first error
// was reported during that part (and its first line does not say it already).
void setContext(const std::string& context);
// Adds a part to the context under way (after "; "), e.g. an event of the run that may explain a
// later error; the next setContext replaces both.
void addContext(const std::string& part);
// Records why a run ended without an error stopping it (e.g. "ended by quit at the menu"): the
// closing line then gives this in place of the first error.
void noteEnd(const std::string& why);
// Forgets the recorded report and end (for tests).
void clear();

// The closing line for a run that ends with a non-zero status: "<program>: stopped by the error
// at <location>: <first line> [(<context>)] (full report on <where standard output went>)", or
// "<program>: <end noted> (...)"; when standard output could not be written the parenthesis says
// so.
std::string line(const char* program);
// Where standard output goes: "standard output (the terminal)", "standard output, the file
// <path>", "standard output (a pipe)" or "standard output".
std::string whereStandardOutputGoes();
// Whether writing to standard output failed (it was closed at start, or a write or flush
// failed).
bool standardOutputFailed();

} // namespace stopreason

// The end of a program's run with this exit status: for a non-zero status, flushes standard
// output and writes stopreason::line as the last line on standard error. Returns status, for
// `return finishRun(status);` at the end of main; the exit path of fatal errors calls it too.
int finishRun(int status);
