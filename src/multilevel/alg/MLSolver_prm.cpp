// The multilevel-method table: one line per class, in the order of the menu's valid answers; it
// feeds create() and the name list.
#include "multilevel/alg/MLSolver_prm.h"

#include <cstdlib>

#include "bt/Errors.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "multilevel/alg/Multigrid.h"
#include "multilevel/alg/NonlinearMultigrid.h"
#include "multilevel/alg/SchwarzDD.h"

// The table is built on the first call and shared by later ones, so even a parameter object
// constructed before main() finds it filled.
const MLSolverRegistry& mlSolverRegistry() {
  using R = MLSolverRegistry;
  // A new line here is enough to make a class both selectable in the menu and buildable by name,
  // since defineStatic() and create() read the same table.
  static const R table{
      R::lineWithoutEmpty<Multigrid>("Multigrid"),
      R::lineWithoutEmpty<AddMultigrid>("AddMultigrid"),
      R::lineWithoutEmpty<NestedMultigrid>("NestedMultigrid"),
      R::lineWithoutEmpty<NonlinearMultigrid>("NonlinearMultigrid"),
      R::lineWithoutEmpty<NonlinearDampedMultigrid>("NonlinearDampedMultigrid"),
      R::lineWithoutEmpty<FASMultigrid>("FASMultigrid"),
      R::lineWithoutEmpty<FASDampedMultigrid>("FASDampedMultigrid"),
      R::lineWithoutEmpty<NestedFASMultigrid>("NestedFASMultigrid"),
      R::lineWithoutEmpty<NestedFASDampedMultigrid>("NestedFASDampedMultigrid"),
      R::lineWithoutEmpty<SchwarzDD>("SchwarzDD"),
      R::lineWithoutEmpty<AddSchwarzDD>("AddSchwarzDD"),
      R::lineWithoutEmpty<SymSchwarzDD>("SymSchwarzDD"),
      R::lineWithoutEmpty<CoarseAddCoarseSchwarzDD>("CoarseAddCoarseSchwarzDD"),
  };
  return table;
}

MLSolver_prm::MLSolver_prm() : hier_list(mlSolverRegistry().names()) {}

MLSolver_prm::~MLSolver_prm() = default;

// hier_list needs no copying: the constructor fills it from the one shared table, so it is the
// same in both objects.
MLSolver_prm& MLSolver_prm::operator=(const MLSolver_prm& p) {
  classname = p.classname;
  gamma = p.gamma;
  nestedcycles = p.nestedcycles;
  sigma = p.sigma;
  return *this;
}

// The table entry found for classname receives this whole object, so the new solver's constructor
// sees gamma, nestedcycles and sigma as they are now.
MLSolver* MLSolver_prm::create() const {
  const MLSolverRegistry::Line* l = mlSolverRegistry().find(classname.c_str());
  if (!l) {
    fatalerrorFP(createLocation, "%s",
                 aform(unknownClass, trimmedName(classname.c_str()).c_str()).c_str());
    // Keeps l from being dereferenced should the report return.
    return nullptr;
  }
  return l->create(*this);
}

void MLSolver_prm::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "MLSolver_prm parameters", "MLSolver_prm", level, 'M');
  // The item names are the keys by which scan() fetches the answers, so a name changed here must
  // be changed there too.
  menu.addItem(level, "multilevel method", "ml_method", "classname from MLSolver hierarchy",
               "Multigrid", validationString(mlSolverRegistry().names()));
  for (MenuField* item :
       {menu.addItem(level, "cycle type gamma", "gamma",
                     "gamma from MG algorithm: gamma=1 is V cycle, gamma=2 is W cycle", "1",
                     "I[1:100]1"),
        menu.addItem(level, "nested cycles", "nestedcycles",
                     "number of inner cycles in nested iteration", "1", "I[1:100]1"),
        menu.addItem(level, "nonlinear damping", "sigma", "scaling in NonlinearMultigrid", "1.0",
                     "R[1e-20:1e20]1")})
    if (item)
      item->readAsNumber();
}

void MLSolver_prm::scan(MenuSystem& menu) {
  const char* where = "MLSolver_prm::scan";
  classname = classNameOf(menu.get("multilevel method"));
  menu.getNumber("cycle type gamma", gamma);
  // With gamma 0 the coarse loop in Multigrid::cycle would not run above level 2, and an old
  // sol(k-1) would be prolonged as the correction.
  if (gamma < 1) {
    errorFP(where, "\"gamma\" must be positive. Adjusted to 1.");
    gamma = 1;
  }
  menu.getNumber("nested cycles", nestedcycles);
  // A count of 0 would leave the intermediate levels of a nested iteration without a cycle.
  if (nestedcycles < 1) {
    errorFP(where, "\"nestedcycles\" must be positive. Adjusted to 1.");
    nestedcycles = 1;
  }
  menu.getNumber("nonlinear damping", sigma);
  // The damped methods scale by s = sigma / norm and later by 1 / s, so sigma 0 would lead to a
  // division by zero.
  if (sigma <= 0.0) {
    errorFP(where, "\"sigma\" must be positive. Adjusted to 1.");
    sigma = 1.0;
  }
}

void MLSolver_prm::print(Os os) const {
  os << "Parameters for MLSolver:\n";
  os << ">gamma = " << gamma << "\n";
  os << ">nestedcycles = " << nestedcycles << "\n";
  os << ">sigma = " << sigma << "\n";
  os->flush();
}
