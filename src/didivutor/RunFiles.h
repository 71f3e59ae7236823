// RunFiles: the files a Myovolt run writes, checked as they are written: the first output that
// cannot be written ends the run with one message naming the file, where the stream layer would
// report every value that could not be written and let the run go on.
#pragma once

#include <functional>

#include "bt/Os.h"
#include "bt/String.h"

class FieldFE;
class SaveSimRes;
class TimePrm;

namespace runfiles {

// Writes a text file whole: the text goes to a temporary name in the same folder, which is
// renamed to the final name when complete.
void writeText(const String& name, const std::function<void(Os&)>& write);
// Appends to a text file (opened and closed again).
void appendText(const String& name, const std::function<void(Os&)>& write);
// Stores a field in the run's dataset; a dataset file that cannot be written ends the run.
void storeField(SaveSimRes& results, FieldFE& f, const TimePrm* tp, const char* comment);

} // namespace runfiles
