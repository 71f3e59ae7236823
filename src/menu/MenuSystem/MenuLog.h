// MenuLog: the answer log that the menu's "log" command keeps, shared by all levels. While the
// run's files are put off (its answers not yet checked) the log is held in memory and written
// only once the run goes ahead, so that a run refused for its answers writes no log.
#pragma once
#include <string>

namespace menulog {

// Starts the log in the file name (relative to the present folder). False, after an error
// report, when the file cannot be written; nothing is created while the log is held.
bool open(const std::string& name);
bool isOpen();
// Appends text to the log (held or written).
void write(const std::string& text);
// Flushes the log; a held log is written out once the run's files are no longer put off.
void flush();
// Appends tail and closes the log; a log still held then is written by writeHeld once the answers
// pass (a run that does not go ahead writes none).
void close(const std::string& tail);
// Writes the held logs once the run's files are no longer put off (the answers passed): those
// ended before, whole, and the open one, which stays open.
void writeHeld();

} // namespace menulog
