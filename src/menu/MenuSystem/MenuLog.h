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
// Appends tail and closes the log; a log still held then (the run did not go ahead) is dropped.
void close(const std::string& tail);
// Writes a held log once the run's files are no longer put off (the answers passed); the log
// stays open.
void writeHeld();

} // namespace menulog
