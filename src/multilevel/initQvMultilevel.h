// initQvMultilevel: the start-up of the multilevel toolbox. It prints the toolbox's banner and
// makes the solver, preconditioner, nonlinear-solver and projection factories create the
// multilevel classes by name ("MLIter", "PrecML", "NonLinML" and every level transfer).
#pragma once

#include "bt/String.h"

// Calls init_multilevel with its arguments.
void initQvMultilevel(int argc, const char** argv, bool temporary_run = false);
inline void initQvMultilevel(int argc, char** argv, bool temporary_run = false) {
  initQvMultilevel(argc, const_cast<const char**>(argv), temporary_run);
}
// The banner (not for a temporary run, only on the master process), then the four factory
// masters replaced by the toolbox's parameter classes. argc and argv are not used.
void init_multilevel(int argc, const char** argv, bool temporary_run);
// The toolbox version, "1.1.00".
String getQvMlevelVersion();
