// The preconditioner registry: one line per class, in the order of the menu's valid answers. It
// feeds Precond_prm::create(), the class-name list and the error text.
#include "bt/Registry.h"
#include "linsol/prec/PrecAlgebraic.h"
#include "linsol/prec/PrecItSolver.h"
#include "linsol/prec/PrecProcedure.h"
#include "linsol/prec/Precond_prm.h"

const PrecondRegistry& precondRegistry() {
  using R = PrecondRegistry;
  static const R table{
      R::lineWithoutEmpty<PrecNone>("PrecNone"),
      R::lineWithoutEmpty<PrecUserDefLU>("PrecUserDefLU"),
      R::lineWithoutEmpty<PrecUserDefInv>("PrecUserDefInv"),
      R::lineWithoutEmpty<PrecUserDefMat>("PrecUserDefMat"),
      R::lineWithoutEmpty<PrecUserDefProc>("PrecUserDefProc"),
      R::lineWithoutEmpty<PrecRILU>("PrecRILU"),
      R::lineWithoutEmpty<PrecJacobi>("PrecJacobi"),
      R::lineWithoutEmpty<PrecSOR>("PrecSOR"),
      R::lineWithoutEmpty<PrecSSOR>("PrecSSOR"),
      R::lineWithoutEmpty<PrecJacobiIter>("PrecJacobiIter"),
      R::lineWithoutEmpty<PrecSORIter>("PrecSORIter"),
      R::lineWithoutEmpty<PrecSSORIter>("PrecSSORIter"),
  };
  return table;
}

Precond* Precond_prm::create() const {
  return precondRegistry().create(*this, preconditioner.c_str(), createLocation, unknownClass);
}
