/*
 * Ties a simulation case to its menu system and answers multiple-loop queries by asking that menu.
 * attach has to run before the queries, normally as the first statement of the subclass's adm. The
 * default adm, solveProblem and resultReport only raise a fatal error, so a subclass overrides
 * those it uses.
 */
#include "menu/MenuSystem/SimCase.h"

#include "bt/Errors.h"
#include "menu/MenuSystem/MenuSystem.h"

// Defined here, where MenuSystem is a complete type; the header, which holds a Handle to it, only
// declares the name.
SimCase::SimCase() = default;
SimCase::~SimCase() = default;

void SimCase::attach(MenuSystem& menu) {
  // A later call binds the case to another menu, and the loop queries then follow that one.
  menu_.rebind(&menu);
}

MenuSystem& SimCase::getMenuSystem() {
  if (!menu_.ok())
    fatalerrorFP("SimCase::getMenuSystem()",
                 "This function cannot return a MenuSystem& reference\n"
                 "because the SimCase::attach(MenuSystem&) function has not\n"
                 "been called. You should call that function from your adm\n"
                 "routine in your didivutor. This will bind the menu system\n"
                 "to internal data in SimCase such that you can access the\n"
                 "menu system through the getMenuSystem() function later.");
  return *menu_.getPtr();
}

namespace {

// False, after the report, when no menu is attached.
bool attachedOrReported(bool attached, const char* where) {
  if (!attached)
    errorFP(where, "Class SimCase is not properly initialized.\n"
                   "The subclass object's adm must call SimCase::attach(menu)\n"
                   "as its first statement.");
  return attached;
}

} // namespace

int SimCase::getMultipleLoopLimit() {
  if (!attachedOrReported(menu_.ok(), "SimCase::getMultipleLoopLimit"))
    return -99999;
  return menu_->getMultipleLoopLimit();
}

int SimCase::getMultipleLoopIndex() {
  if (!attachedOrReported(menu_.ok(), "SimCase::getMultipleLoopIndex"))
    return -99999;
  return menu_->getMultipleLoopIndex();
}

// Not pure virtual, so a subclass lacking adm still compiles and the omission shows only when adm
// is called.
void SimCase::adm(MenuSystem&) {
  fatalerrorFP("SimCase::adm", "The adm function should always be implemented in\n"
                               "the subclass (didivutor). The subclass lacks an adm\n"
                               "function in the present case. Check your classes that\n"
                               "are derived from SimCase.");
}

void SimCase::solveProblem() {
  fatalerrorFP("SimCase::solveProblem",
               "This virtual function must be implemented in the problem class. The  \n"
               "purpose is to execute a single problem in a MenuSystem::multipleLoop.  \n"
               "Usually, solveProblem calls a driver function. No define/prompt/scan menu  \n"
               "operations should be performed by solveProblem (these operations are  \n"
               "taken care of by the virtual function adm).");
}

void SimCase::resultReport() {
  fatalerrorFP("SimCase::resultReport",
               "No result report function \"resultReport\" is implemented for the class");
}
