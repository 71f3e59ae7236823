// ODEsolver_prm: what the solver factory needs: the class name of the wanted solver and the
// problem it is to attach to. createODEsolver builds the solver from the family's one table.
#pragma once

#include "bt/String.h"
#include "ode/ExplicitODEeqUDC.h"

class ODEsolver;

class ODEsolver_prm {
public:
  // Where createODEsolver reports a class name it does not have, and the report's first line
  // (one "%s", the name): the check of the menu's answers gives the same report.
  static constexpr const char* createLocation = "createODEsolver";
  static constexpr const char* unknownClass = "Cannot make object of class %s";
  String classname;
  Handle_ExplicitODEeqUDC problem;
};

// A new solver of the named class attached to prm's problem. A name that is not a solver of
// the library is a fatal error that lists the legal names.
ODEsolver* createODEsolver(ODEsolver_prm& prm);
// The solver names in table order, ended by a null entry (the valid answers of a menu item).
const char** hierODEsolver();
// Whether name (blanks around it aside) names a solver of the library.
bool odeSolverNamed(const char* name);
// The solver names in table order, joined by separator.
String odeSolverNames(const char* separator);
