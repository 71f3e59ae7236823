// PlotFile: a plot file written under a temporary name in the folder of its final name and
// renamed to it when complete, so that a failed or interrupted run never leaves a partial file
// under the final name. The temporary file goes when the object goes uncommitted, at a fatal
// error's exit and at an interrupt (SIGINT, SIGTERM, SIGHUP).
#pragma once
#include "bt/Os.h"
#include "bt/String.h"

namespace mtv {

class PlotFile {
public:
  // Creates the temporary file beside name; a folder that cannot take it is reported.
  explicit PlotFile(const String& name);
  ~PlotFile();
  PlotFile(const PlotFile&) = delete;
  PlotFile& operator=(const PlotFile&) = delete;

  // True while the temporary file is open for writing.
  bool ok() const { return slot >= 0 && !committed; }
  Os& os() { return stream; }
  // Closes the stream and gives the file its final name; false (reported) when that fails.
  bool commit();

  // Appends the text of the file from to the complete file name: the joined text is written
  // beside it and renamed to it. False (reported) when that fails; name is then unchanged.
  static bool append(const String& name, const String& from);
  // The file name made of the texts of the files first and second, written beside it and renamed
  // to it. False (reported) when that fails; name is then unchanged.
  static bool join(const String& name, const String& first, const String& second);

private:
  String finalName;
  String temporaryName;
  Os stream;
  int slot = -1; // the entry of the temporary name in the interrupt cleanup (InterruptCleanup)
  bool committed = false;
};

} // namespace mtv
