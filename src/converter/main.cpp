// Plotsmith: turns fields of a simres dataset into MTV plot files (run without arguments for
// the options). It runs on the library's later revision. Its whole command line is checked
// before anything is written: a start-up option it does not use is refused by name, start-up
// reads and checks the others, the filter its own; the run's log and file list come with its
// first plot. Every stop, a thrown report ("--exceptions USER") too, ends with status 1 and
// names its reason on the last line of standard error.
#include "bt/Errors.h"
#include "bt/RunMain.h"
#include "bt/RunSettings.h"
#include "bt/StopReason.h"
#include "bt/initQuvera.h"
#include "converter/Plotsmith.h"

int main(int argc, const char** argv) {
  setLaterRevision(true);
  deferCaseFiles(true);
  return runMain([&] {
    initStdIO();
    attachCommandLineArgs(argc, argv);
    if (Plotsmith::refuseStartUpOptions(argc, argv) > 0)
      return finishRun(1);
    initQuvera(argc, argv, true);
    Plotsmith converter;
    return finishRun(converter.run(argc, argv));
  });
}
