#include "ode/ODEsolver_prm.h"

#include "bt/Errors.h"
#include "ode/AdamsMoulton4.h"
#include "ode/Euler1.h"
#include "ode/Euler2.h"
#include "ode/OdeFamilyTable.h"
#include "ode/RungeKutta23.h"
#include "ode/RungeKutta4.h"
#include "ode/RungeKuttaCK45.h"
#include "ode/RungeKuttaDP45.h"
#include "ode/RungeKuttaF45.h"

namespace {

using ODEsolverMaker = ODEsolver* (*)(ODEsolver_prm&);
template <class S> ODEsolver* make(ODEsolver_prm& prm) {
  return new S(prm);
}

const OdeFamilyEntry<ODEsolverMaker> solvers[] = {
    {"Euler1", make<Euler1>},
    {"Euler2", make<Euler2>},
    {"RungeKutta23", make<RungeKutta23>},
    {"RungeKutta4", make<RungeKutta4>},
    {"RungeKuttaF45", make<RungeKuttaF45>},
    {"RungeKuttaCK45", make<RungeKuttaCK45>},
    {"RungeKuttaDP45", make<RungeKuttaDP45>},
    {"AdamsMoulton4", make<AdamsMoulton4>},
};

} // namespace

ODEsolver* createODEsolver(ODEsolver_prm& prm) {
  if (const auto* e = findOdeFamilyEntry(solvers, prm.classname.c_str()))
    return e->make(prm);
  fatalerrorFP("createODEsolver", "Cannot make object of class %s\nLegal names are: %s",
               prm.classname.c_str(), odeFamilyNames(solvers).c_str());
  return nullptr;
}

const char** hierODEsolver() {
  static const char* names[std::size(solvers) + 1];
  return odeFamilyNameList(solvers, names);
}
