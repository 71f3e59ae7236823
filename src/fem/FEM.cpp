#include "fem/FEM.h"

#include "bt/RunSettings.h"
#include "menu/MenuSystem/MenuSystem.h"

bool FEM::optimize = false;

bool FEM::readOptimizeOption() {
  if (!cl_argv)
    return false; // no command line: a library used without start-up
  bool value = optimize;
  const bool given = global_menu.initFromCommandLineArg("--FEM::optimize", value, false);
  if (given)
    optimize = value;
  return given;
}
