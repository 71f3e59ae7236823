// Myovolt: the multigrid monodomain solver. "--cmt NAME" chooses the cell model (default
// "Beeler"); everything else comes from the menu (terminal, input file or command line). The run
// ends with exit status 1 when an error was reported: its options or menu answers had errors, or
// its work was stopped (in the exception mode too); the last line on standard error then names
// the first error.
#include "bt/Errors.h"
#include "bt/RunMain.h"
#include "bt/StopReason.h"
#include "bt/initQuvera.h"
#include "didivutor/Myovolt.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/initQvMultilevel.h"

int main(int argc, char** argv) {
  return runMain([&] {
    // Nothing of the run is written before its options and answers have passed their checks and
    // its set-up is made.
    deferCaseFiles(true);
    initQuvera(argc, argv, false);
    initQvMultilevel(argc, argv, false);
    String cellModel;
    global_menu.initFromCommandLineArg("--cmt", cellModel, "Beeler");
    global_menu.init("Multigrid monodomain solver", "Myovolt");
    Myovolt sim(cellModel);
    global_menu.multipleLoop(sim);
    // The menu tree is written (a failure is an error of the run) before the status is taken.
    global_menu.finishRun();
    return finishRun(errorCount() > 0 ? 1 : 0);
  });
}
