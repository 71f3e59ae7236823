// The linear solver registry: one line per solver class, in the order of the menu's valid
// answers. It feeds LinEqSolver_prm::create(), the class-name list and the error text.
#include "bt/Errors.h"
#include "bt/StringList.h"
#include "linsol/alg/BiCGStab.h"
#include "linsol/alg/CGS.h"
#include "linsol/alg/ConjGrad.h"
#include "linsol/alg/GMRES.h"
#include "linsol/alg/GaussElim.h"
#include "linsol/alg/MinRes.h"
#include "linsol/alg/Orthomin.h"
#include "linsol/alg/StationarySolvers.h"
#include "linsol/alg/SymMinRes.h"
#include "linsol/alg/Symmlq.h"
#include "linsol/alg/TFQMR.h"
#include "linsol/gen/LinEqSolver_prm.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {
struct SolverEntry {
  const char* name;
  LinEqSolver* (*make)(const LinEqSolver_prm& p);
  bool listed; // false for an alias that the menu does not offer
};
template <class S> LinEqSolver* make(const LinEqSolver_prm& p) {
  return new S(p);
}
constexpr SolverEntry solverTable[] = {
    {"GaussElim", make<GaussElim>, true},
    {"Jacobi", make<Jacobi>, true},
    {"SOR", make<SOR>, true},
    {"SSOR", make<SSOR>, true},
    {"ConjGrad", make<ConjGrad>, true},
    {"Symmlq", make<Symmlq>, true},
    {"CGS", make<CGS>, true},
    {"BiCGStab", make<BiCGStab>, true},
    {"TFQMR", make<TFQMR>, true},
    {"MinRes", make<MinRes>, true},
    {"GMRES", make<GMRES>, true},
    {"Gmres", make<GMRES>, false},
    {"Orthomin", make<Orthomin>, true},
    {"AMG", make<AMG>, true},
    {"SymMinRes", make<SymMinRes>, true},
};
} // namespace

void appendSolverNames(StringList& names) {
  for (const auto& e : solverTable)
    if (e.listed)
      names.append(e.name);
}

LinEqSolver* LinEqSolver_prm::create() const {
  for (const auto& e : solverTable)
    if (solver_classname == e.name)
      return e.make(*this);
  fatalerrorFP("LinEqSolver_prm::create",
               "Classname \"%s\" is not in LinEqSolver hierarchy.\nLegal names are:\n%s",
               solver_classname.c_str(), validationString(classNames).c_str());
  return nullptr;
}
