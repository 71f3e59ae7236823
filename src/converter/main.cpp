// Plotsmith: turns fields of a simres dataset into MTV plot files (run without arguments for
// the options). It runs on the library's later revision.
#include "bt/OpSysUtil.h"
#include "bt/RunSettings.h"
#include "bt/StopReason.h"
#include "bt/initQuvera.h"
#include "converter/Plotsmith.h"

int main(int argc, const char** argv) {
  setLaterRevision(true);
  initQuvera(argc, argv, true);
  Plotsmith converter;
  const int status = converter.run(argc, argv);
  // A run that only printed its usage leaves none of the run's own files behind.
  if (converter.printedUsageOnly()) {
    OpSysUtil::removeFile(logfile_name);
    OpSysUtil::removeFile(casename_orig + ".files");
  }
  return finishRun(status);
}
