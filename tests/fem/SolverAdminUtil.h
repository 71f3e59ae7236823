// A linear-system administrator for the simulator tests: the given storage, solver and
// preconditioner from a menu, tolerance far below what the tests check.
#pragma once

#include "fem/LinEqAdmFE.h"
#include "linsol/gen/LinEqAdm.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace asmtest {

struct Admin {
  MenuSystem menu;
  LinEqAdmFE lineq{EXTERNAL_SOLUTION};
  Admin(const char* storage, const char* solver, const char* prec = "PrecNone") {
    LinEqAdm::allowMenuChanges();
    LinEqAdm::fullMenu(true, 1);
    menu.init("Test", "TEST");
    LinEqAdmFE::defineStatic(menu, 1);
    menu.set("matrix type", storage);
    menu.set("basic method", solver);
    menu.set("max iterations", "2000");
    menu.set("restart", "true");
    menu.set("preconditioning type", prec);
    menu.set("no of additional convergence monitors", "1");
    menu.set("#1: convergence tolerance", "1e-14");
    lineq.scan(menu);
  }
};

} // namespace asmtest
