/*
 * Start-up of the multilevel toolbox: a banner under conditions, then the exchange of four factory
 * masters, which later creation by name depends on.
 */
#include "multilevel/initQvMultilevel.h"

#include "bt/Format.h"
#include "bt/ProcManager.h"
#include "bt/initQuvera.h"
#include "multilevel/alg/MLIter.h"
#include "multilevel/alg/NonLinML.h"
#include "multilevel/alg/PrecML.h"
#include "multilevel/proj/Proj_prm.h"

void initQvMultilevel(int argc, const char** argv, bool temporary_run) {
  init_multilevel(argc, argv, temporary_run);
}

String getQvMlevelVersion() {
  return aform("%d.%d.%02d", 1, 1, 0);
}

void init_multilevel(int, const char**, bool temporary_run) {
  // proc_manager is tested with ok() before it is dereferenced, so the order of the conditions
  // matters.
  if (!temporary_run && proc_manager.ok() && proc_manager->master()) {
    printIntroLine('-');
    printIntroLine("***", "Quvera Multigrid Toolbox" + String(" Version ") + getQvMlevelVersion());
    printIntroLine("+++", "(for Quvera Version " + getVersion() + ")");
    printIntroLine("+++", " ");
    printIntroLine('-');
    printIntroLine(' ');
  }
  // Outside the banner's condition, so temporary runs and processes other than the master get the
  // multilevel factories too.
  LinEqSolver_prm::master().rebind(new LinEqSolver2_prm());
  NonLinEqSolver_prm::master().rebind(new NonLinEqSolver2_prm());
  Precond_prm::master().rebind(new Precond2_prm());
  Proj_prm::master().rebind(new Proj2_prm());
}
