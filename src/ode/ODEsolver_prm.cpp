/*
 * Creates solvers by class name from a single table, which also answers whether a name is legal
 * and supplies the names for menus and error texts. A solver added to the table is thereby known
 * to all of these at once.
 */
#include "ode/ODEsolver_prm.h"

#include "bt/Errors.h"
#include "bt/Registry.h"
#include "ode/AdamsMoulton4.h"
#include "ode/Euler1.h"
#include "ode/Euler2.h"
#include "ode/RungeKutta23.h"
#include "ode/RungeKutta4.h"
#include "ode/RungeKuttaCK45.h"
#include "ode/RungeKuttaDP45.h"
#include "ode/RungeKuttaF45.h"

namespace {

using OdeSolverRegistry = Registry<ODEsolver, ODEsolver_prm>;

// The line of solver S: made attached to the parameters' problem (createODEsolver's prm is
// the caller's own, so the solver may keep it), or empty.
template <class S> OdeSolverRegistry::Line solverLine(const char* name) {
  return {name,
          [](const ODEsolver_prm& p) -> ODEsolver* { return new S(const_cast<ODEsolver_prm&>(p)); },
          [] { return static_cast<ODEsolver*>(new S()); }};
}

const OdeSolverRegistry& odeSolverRegistry() {
  // Built on the first call and then kept, so the table is ready even when another file's static
  // initialisation asks for it. The order of the lines is the order of the names in menus and
  // messages.
  static const OdeSolverRegistry table{
      solverLine<Euler1>("Euler1"),
      solverLine<Euler2>("Euler2"),
      solverLine<RungeKutta23>("RungeKutta23"),
      solverLine<RungeKutta4>("RungeKutta4"),
      solverLine<RungeKuttaF45>("RungeKuttaF45"),
      solverLine<RungeKuttaCK45>("RungeKuttaCK45"),
      solverLine<RungeKuttaDP45>("RungeKuttaDP45"),
      solverLine<AdamsMoulton4>("AdamsMoulton4"),
  };
  return table;
}

} // namespace

// The solver is made with new and returned as a plain pointer, so the caller has to take
// ownership, for instance by a handle.
ODEsolver* createODEsolver(ODEsolver_prm& prm) {
  const OdeSolverRegistry& table = odeSolverRegistry();
  if (const auto* l = table.find(prm.classname.c_str()))
    return l->create(prm);
  const String unknown =
      aform(ODEsolver_prm::unknownClass, trimmedName(prm.classname.c_str()).c_str());
  fatalerrorFP(ODEsolver_prm::createLocation, "%s\nLegal names are: %s", unknown.c_str(),
               odeSolverNames(", ").c_str());
  // Reached only if fatalerrorFP returns.
  return nullptr;
}

const char** hierODEsolver() {
  return odeSolverRegistry().nullEndedNames();
}

bool odeSolverNamed(const char* name) {
  return odeSolverRegistry().has(name);
}

String odeSolverNames(const char* separator) {
  return odeSolverRegistry().joinedNames(separator);
}
