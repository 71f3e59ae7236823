// RunFiles: the files a Myovolt run writes, checked as they are written: the first output that
// cannot be written ends the run with one message naming the file, where the stream layer would
// report every value that could not be written and let the run go on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "bt/Os.h"
#include "bt/String.h"

class FieldFE;
class SaveSimRes;
class TimePrm;

namespace runfiles {

// Writes a text file whole: the text goes to a new temporary file of a unique name in the same
// folder (an existing file or link of any name is never written through), which is renamed to
// the final name when complete.
void writeText(const String& name, const std::function<void(Os&)>& write);
// Appends to a text file (opened and closed again); a link in its place is replaced by a new
// file, never written through (the file it names keeps the earlier lines).
void appendText(const String& name, const std::function<void(Os&)>& write);
// An output of a run: its name, whether it is written through a temporary file in its folder
// (writeText), which the folder must then take even when the file exists, whether an earlier
// file of its name is removed as the run starts (removeEarlierDatasets), and whose file it is
// when not the run's alone (", a file of realization no. 2 of 3 ...", after the name).
struct Output {
  String name;
  bool throughTemporary = false;
  std::string whose;
  bool removedFirst = false;
};
// Stops the run, before any of these outputs is opened, when one of them cannot be written: an
// existing file that cannot be opened for writing, or a folder that takes no new files where a
// file is new or written through a temporary (the message then names the folder). One removed
// first also stops it when a link stands in its place (no run made it: it is neither removed nor
// written through nor replaced) or the earlier file cannot be removed, so that the removal,
// which comes after every check, removes every file or stops nothing half done. Before the case
// directory is emptied and entered, each is checked as it will lie in it.
void checkOutputs(const std::vector<Output>& outputs);
// Removes the dataset of each of the case names (its files known by their names: the table of
// contents .NAME.simres, the records, the grid and their indexes), as a run starts, after every
// check (checkOutputs with removedFirst): the run writes its own from its first stored field,
// and one that stores none leaves no earlier run's dataset under its case name. Only regular
// files go (another entry of such a name, which checkOutputs let pass, stays as it is); the table
// of contents goes first, so that a removal that fails all the same (the
// folder changed since the check; it ends the run naming the file) leaves no dataset that mixes
// two runs.
void removeEarlierDatasets(const std::vector<String>& caseNames);
// Stores a field in the run's dataset; a dataset file that cannot be written ends the run.
void storeField(SaveSimRes& results, FieldFE& f, const TimePrm* tp, const char* comment);

} // namespace runfiles
