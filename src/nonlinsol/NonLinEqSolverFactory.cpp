// The nonlinear solver registry: one line per method name, in the order of the menu's valid
// answers. It feeds NonLinEqSolver_prm::create(), the name list and the error text.
#include "bt/Errors.h"
#include "bt/StringList.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "nonlinsol/LinNonLin.h"
#include "nonlinsol/NewtonRaphson.h"
#include "nonlinsol/SuccessiveSubst.h"

namespace {
struct NonLinEntry {
  const char* name;
  NonLinEqSolver* (*make)(const NonLinEqSolver_prm& p);
};
template <class S> NonLinEqSolver* make(const NonLinEqSolver_prm& p) {
  return new S(p);
}
constexpr NonLinEntry nonLinTable[] = {
    {"LinNonLin", make<LinNonLin>},
    {"NewtonRaphson", make<NewtonRaphson>},
    {"SuccessiveSubst", make<SuccessiveSubst>},
    {"PicardIt", make<SuccessiveSubst>},
    {"ConjGradNonLin", make<ConjGradNonLin>},
};
} // namespace

void appendNonLinSolverNames(StringList& names) {
  for (const auto& e : nonLinTable)
    names.append(e.name);
}

NonLinEqSolver* NonLinEqSolver_prm::create() const {
  for (const auto& e : nonLinTable)
    if (nonlinear_iteration_method == e.name)
      return e.make(*this);
  fatalerrorFP("createNonLinEqSolver",
               "Classname \"%s\" is not in NonLinEqSolver hierarchy.\nLegal names are:\n%s",
               nonlinear_iteration_method.c_str(), validationString(classNames).c_str());
  return nullptr;
}
