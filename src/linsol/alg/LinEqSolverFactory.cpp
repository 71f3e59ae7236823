// The linear solver registry: one line per solver class, in the order of the menu's valid
// answers. It feeds LinEqSolver_prm::create(), the class-name list and the error text.
#include "bt/Registry.h"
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

// The table is a function-local static, so it is built on the first call and is ready even when
// that call comes from the initialization of another static object. Later calls return the same
// table.
const LinEqSolverRegistry& linEqSolverRegistry() {
  using R = LinEqSolverRegistry;
  static const R table{
      R::lineWithoutEmpty<GaussElim>("GaussElim"),
      R::lineWithoutEmpty<Jacobi>("Jacobi"),
      R::lineWithoutEmpty<SOR>("SOR"),
      R::lineWithoutEmpty<SSOR>("SSOR"),
      R::lineWithoutEmpty<ConjGrad>("ConjGrad"),
      R::lineWithoutEmpty<Symmlq>("Symmlq"),
      R::lineWithoutEmpty<CGS>("CGS"),
      R::lineWithoutEmpty<BiCGStab>("BiCGStab"),
      R::lineWithoutEmpty<TFQMR>("TFQMR"),
      R::lineWithoutEmpty<MinRes>("MinRes"),
      R::lineWithoutEmpty<GMRES>("GMRES"),
      R::lineWithoutEmpty<Orthomin>("Orthomin"),
      R::lineWithoutEmpty<AMG>("AMG"),
      R::lineWithoutEmpty<SymMinRes>("SymMinRes"),
  };
  return table;
}

// The older spelling of the GMRES name is replaced for the lookup alone: *this is passed on
// unchanged and still holds the text it was given. Trimming serves just this comparison, and any
// other name goes to the registry exactly as stored.
LinEqSolver* LinEqSolver_prm::create() const {
  const bool older = trimmedName(solver_classname.c_str()) == olderGMRES;
  const char* name = older ? "GMRES" : solver_classname.c_str();
  return linEqSolverRegistry().create(*this, name, createLocation, unknownClass);
}
