/*
 * Moves the solver parameters between the menu, the parameter object and a printout. One table
 * describes the menu items; defineStatic turns it into menu entries, and scan later fetches the
 * answers by the same item names. The class name read there decides which solver create builds,
 * with the registry supplying the names on offer.
 */
#include "linsol/gen/LinEqSolver_prm.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/initQuvera.h"
#include "linsol/gen/LinEqSolver.h"
#include "menu/MenuSystem/MenuSystem.h"

// Copies the registered solver names, so a new solver class appears here once it is in the
// registry.
LinEqSolver_prm::LinEqSolver_prm() : classNames(linEqSolverRegistry().names()) {}

LinEqSolver_prm::~LinEqSolver_prm() = default;

namespace {
// One menu entry: the name is the key scan looks up, the command is its typed form, and the
// default is given as text whatever the value's type.
struct SolverItem {
  const char* name;
  const char* command;
  const char* help;
  const char* def;
  const char* valid; // null: the master's class names
};
// The names must match the strings in scan letter for letter, so rename an item in both places.
// Ranges and choices here limit what the menu offers, while scan itself does no range check.
const SolverItem solverItems[] = {
    {"basic method", "itscheme", "class name in LinEqSolver hierarchy", "GaussElim", nullptr},
    {"pivoting strategy", "pivoting_strategy", "indicator for choice of pivot strategy", "NO_PIVOT",
     "S/NO_PIVOT/PARTIAL_PIVOT/COMPLETE_PIVOT/"},
    {"no of search vectors", "nsearchvec",
     "number of search vectors in truncated iterations, e.g. k in T-OM(k)", "5", "I[0:1000]1"},
    {"shift parameter", "Symmlq_shift_parameter", "shift parameter for Symmlq iterations", "0.0",
     "R[0:2]1"},
    {"restart", "restart", "indicator for restart, e.g. T or R on T-OM(k) or R-OM(k)", "false",
     "S/true/false/"},
    {"relaxation parameter", "SOR_relaxation", "relaxation parameter for SOR and SSOR iterations",
     "1.0", "R[0:2]1"},
    {"startvector mode", "startvector_mode", "indicator for initial guess in iterative solvers",
     "USER_START", "S/USER_START/RANDOM_START/ZERO_START/RHS_START/"},
    {"use default convergence criterion", "default_conv_criterion",
     "default criterion is one conv. monitor with default values", "false", "S/true/false/"},
    {"no of additional convergence monitors", "extcrit",
     "number of external convergence monitors to be inserted", "1", "I[0:10]1"},
    {"max iterations", "maxit", "maximum number of iterations", "300", "I[1:1000000]1"},
    {"use eigenvalue estimator", "estimate_eigvals",
     "indicator for use of add-on eigenvalue estimator", "false", "S/true/false/"},
    {"update frequency", "update_frequency",
     "Used by some solvers to update quantities periodically", "-1", "I1"},
};
} // namespace

// Static because the menu is laid out before a parameter object is needed; the items go in at the
// given level under their own submenu header.
void LinEqSolver_prm::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Linear solvers and associated parameters", "LinEqSolver_prm",
                                level, 'l');
  const bool later = laterRevision();
  for (const auto& it : solverItems) {
    String command = it.command, help = it.help;
    if (later) {
      // In a later revision the command is the item name with underscores for blanks, so "max
      // iterations" is given as max_iterations instead of maxit. The name stays unchanged, and
      // scan works the same for both.
      std::string c = it.name;
      for (char& ch : c)
        if (ch == ' ')
          ch = '_';
      command = c.c_str();
      if (String(it.name) == "max iterations")
        help = "maximum number of basic iterations";
    }
    // A null valid field, used by "basic method" alone, is replaced by a list built from the
    // solver class names at this moment.
    MenuField* item = menu.addItem(level, it.name, command, help, it.def,
                                   it.valid ? String(it.valid) : validationString(hierStatic()));
    // The first letter of the valid string tells numbers from choices: "I[0:10]1" and "R[0:2]1"
    // are marked as numeric, "S/true/false/" is not. The null test on valid must come before the
    // letter is read, and addItem may give no item.
    if (item && it.valid && (it.valid[0] == 'I' || it.valid[0] == 'R'))
      item->readAsNumber();
  }
}

// Needs a menu in which defineStatic has put the items. Enumerations are assigned from their text
// and switches read as booleans, and each answer overwrites the member's earlier value.
void LinEqSolver_prm::scan(MenuSystem& menu) {
  solver_classname = classNameOf(menu.get("basic method"));
  assignEnum(pivot_tp, menu.get("pivoting strategy"));
  menu.getNumber("no of search vectors", nsearchvec);
  menu.getNumber("shift parameter", shift);
  restart = menu.get("restart").getBool();
  menu.getNumber("relaxation parameter", relaxation);
  assignEnum(startvector, menu.get("startvector mode"));
  default_criterion = menu.get("use default convergence criterion").getBool();
  menu.getNumber("no of additional convergence monitors", nextern_crit);
  menu.getNumber("max iterations", max_iterations);
  estimate_eigvals = menu.get("use eigenvalue estimator").getBool();
  menu.getNumber("update frequency", update_frequency);
}

void LinEqSolver_prm::print(Os os, const char* method) const {
  os << "LinEqSolver_prm parameters:\n";
  os << "solver_classname = " << solver_classname << "\n";
  if (method) {
    os << "method = " << method << "\n";
  } else {
    // Only a solver object knows its menu name, so without a given method a temporary one is built
    // from these parameters just to ask, and the handle holds it for this block. Callers that
    // already have a solver pass its name, as printSolverHeading does, and avoid this.
    Handle_LinEqSolver s(create());
    os << "method = " << s->prm2name() << "\n";
  }
  os << "shift = " << shift << "\n";
  os << "pivot_tp = " << getEnumValue(pivot_tp) << "\n";
  os << "relaxation = " << relaxation << "\n";
  os << "startvector = " << getEnumValue(startvector) << "\n";
  os << "default_criterion = " << bool2text(default_criterion, 0) << "\n";
  os << "nextern_crit = " << nextern_crit << "\n";
  os << "max_iterations = " << max_iterations << "\n";
  os << "estimate_eigvals = " << bool2text(estimate_eigvals, 0) << "\n";
  os << "update_frequency = " << update_frequency << "\n";
  os << "\n\n";
  os->flush();
}
