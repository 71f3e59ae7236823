// Runs one reporter behaviour that ends the process, for the tests of the error reporters,
// handles and the total CPU line. Usage: qv3_reports <mode> [argument]
#include "bt/Errors.h"
#include "bt/Handle.h"
#include "bt/ProcManager.h"
#include "bt/RunSettings.h"
#include "bt/TotalCPU.h"
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

namespace {
struct Shared : HandleId {};
Shared static_obj;
// Never destroyed, so it still holds static_obj when that goes at exit.
Handle<Shared>& static_handle = *new Handle<Shared>;
} // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return 2;
  const std::string mode = argv[1];
  const char* arg = argc > 2 ? argv[2] : "";
  cl_argc = argc;
  cl_argv = argv;
  if (mode == "warnings") { // warnings until the limit ends the run
    for (int i = 1; i <= 1001; ++i)
      warningFP("Loop::run", "warning %d", i);
    std::printf("not reached\n");
    return 0;
  }
  if (mode == "fatal") {
    static_handle.rebind(static_obj); // no report at exit after a fatal error
    proc_manager.rebind(new DistrProcManager());
    fatalerrorFP("A::f", "bad value %d", 3);
    return 0;
  }
  if (mode == "usage") {
    usageFP("main", "%s", "prog [options]");
    return 0;
  }
  if (mode == "verbose-error") {
    verbose = 1;
    errorFP("A::f", "bad value %d", 3);
    return 0;
  }
  if (mode == "verbose-warning") { // the first warning forces a core dump, without looping
    verbose = 10;
    warningFP("A::g", "%s", "first");
    return 0;
  }
  if (mode == "uncaught") {
    std::set_terminate(btquit);
    exceptions = 1;
    errorFP("A::f", "bad value %d", 3);
    return 0;
  }
  if (mode == "totalcpu" || mode == "totalcpu-temporary") {
    total_CPU.init(arg);
    if (mode == "totalcpu-temporary")
      total_CPU.suppressExitLine(true);
    return 0;
  }
  if (mode == "static-handle") { // ~HandleId of static_obj warns with 1 reference at exit
    static_handle.rebind(static_obj);
    return 0;
  }
  return 2;
}
