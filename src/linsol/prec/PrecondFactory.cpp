// The preconditioner registry: one line per class, in the order of the menu's valid answers. It
// feeds Precond_prm::create(), the class-name list and the error text.
#include "bt/Errors.h"
#include "bt/StringList.h"
#include "linsol/prec/PrecAlgebraic.h"
#include "linsol/prec/PrecItSolver.h"
#include "linsol/prec/Precond_prm.h"
#include "menu/MenuSystem/MenuSystem.h"

namespace {
struct PrecEntry {
  const char* name;
  Precond* (*make)(const Precond_prm& p);
};
template <class P> Precond* make(const Precond_prm& p) {
  return new P(p);
}
constexpr PrecEntry precTable[] = {
    {"PrecNone", make<PrecNone>},
    {"PrecUserDefLU", make<PrecUserDefLU>},
    {"PrecUserDefInv", make<PrecUserDefInv>},
    {"PrecUserDefMat", make<PrecUserDefMat>},
    {"PrecUserDefProc", make<PrecUserDefProc>},
    {"PrecRILU", make<PrecRILU>},
    {"PrecJacobi", make<PrecJacobi>},
    {"PrecSOR", make<PrecSOR>},
    {"PrecSSOR", make<PrecSSOR>},
    {"PrecJacobiIter", make<PrecJacobiIter>},
    {"PrecSORIter", make<PrecSORIter>},
    {"PrecSSORIter", make<PrecSSORIter>},
};
} // namespace

void appendPrecondNames(StringList& names) {
  for (const auto& e : precTable)
    names.append(e.name);
}

Precond* Precond_prm::create() const {
  for (const auto& e : precTable)
    if (preconditioner == e.name)
      return e.make(*this);
  fatalerrorFP("Precond_prm::create",
               "Classname \"%s\" is not in Precond hierarchy.\nLegal names are:\n%s",
               preconditioner.c_str(), validationString(names).c_str());
  return nullptr;
}
