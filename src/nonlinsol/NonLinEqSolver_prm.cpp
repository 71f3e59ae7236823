/*
 * Turns menu answers into the settings that the nonlinear solvers read. defineStatic() builds the
 * menu items from one table, and scan() later fetches each answer by the item's name, converts it
 * and stores it in the matching field. The method stays a name, which getMethod() translates to an
 * enum value through the registry. Since solvers share the parameter object by handle, copying it
 * is a fatal error.
 */
#include "nonlinsol/NonLinEqSolver_prm.h"

#include <cstdlib>
#include <memory>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Is.h"
#include "bt/bt1/Is_String.h"
#include "menu/MenuSystem/MenuSystem.h"

// The names come from the registry table, so a method added there appears in this list without a
// change here.
NonLinEqSolver_prm::NonLinEqSolver_prm() : classNames(nonLinEqSolverRegistry().names()) {}

// Catches a parameter object passed by value where a reference or pointer was meant.
NonLinEqSolver_prm::NonLinEqSolver_prm(const NonLinEqSolver_prm&) : HandleId() {
  std::unique_ptr<char[]> where(eform("%s::copy-constructor", "NonLinEqSolver_prm"));
  fatalerrorFP(where.get(), "Not impl. Perhaps you have forgotten a * or & in the argument list\n"
                            "to some function?");
}

NonLinEqSolver_prm& NonLinEqSolver_prm::operator=(const NonLinEqSolver_prm&) {
  std::unique_ptr<char[]> where(eform("%s::operator=", "NonLinEqSolver_prm"));
  fatalerrorFP(where.get(), "Not impl.");
  return *this;
}

NonLinEqSolver_prm::~NonLinEqSolver_prm() = default;

// Two names may share a tag: "PicardIt" and "SuccessiveSubst" both give SUCCESSIVE_SUBST. An
// unknown name is reported and treated as LINEAR_1IT, whereas create() treats it as fatal.
NonLinEqMethod NonLinEqSolver_prm::getMethod() const {
  const String& m = nonlinear_iteration_method;
  if (const auto* l = nonLinEqSolverRegistry().find(m.c_str()))
    return NonLinEqMethod(l->tag);
  errorFP("NonLinEqSolver_prm::getMethod", "Method %s not impl.", m.c_str());
  return LINEAR_1IT;
}

namespace {
struct NonLinItem {
  // Also the key by which scan() fetches the answer, so a change here must be made there too.
  const char* name;
  const char* command;
  const char* help;
  const char* def;
  const char* valid; // null: the master's method names
};
// The defaults here are separate from the member initialisers in the header and differ in places:
// the menu offers 30 iterations and the l2 norm, while an object that is never scanned keeps 6 and
// l1.
const NonLinItem nonLinItems[] = {
    {"nonlinear iteration method", "nonlinit_method", "classname from NonLinEqSolver hierarchy",
     "LinNonLin", nullptr},
    {"max nonlinear iterations", "max_nonlinit", "", "30", "I[1:1000000]1"},
    {"max estimated nonlinear error", "max_nonlinit_eps",
     "max eps; eps=non.lin.error, f.ex. eps=norm(dx)/norm(x)", "1.0e-4", "R[0:100]1"},
    {"Jacobian update criterion", "update_Jacobi", "see man-page for details", "0.0", "R[-10:10]1"},
    {"nonlinear iteration stopping criterion", "nonlinit_criterion", "1=dx/x , 2=||F||, 3=dx", "1",
     "I[1:4]1"},
    {"eps norm type", "eps_norm_tp", "norm type used in stopping criterion", "l2",
     "S/l1/L1/l2/L2/Linf/"},
    {"nonlinear relaxation prm", "nonlin_relax",
     "x = (1-relaxation_prm)*xold + relaxation_orm*xnew", "1.0", "R[0:3]1"},
    {"max no of eps increases", "max_eps_incs",
     "if 2: two successive increasing eps values imply divergence", "3", "I[1:100]1"},
    {"convergence reports", "nonlin_conv", "error report, 0: none, 1: to screen, 2: also to file",
     "2", "I[0:3]1"},
    {"adjustments", "adjustments", "extended Newton methods. 0: none, 1:line search, 2:not impl.",
     "0", "I[0:1]1"},
    {"continuation parameter", "lambda", "SetOfNo::syntax, parameter should be in [0,1]", " 1 ;",
     "I[0:1]1"},
};
} // namespace

void NonLinEqSolver_prm::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "NonLinEqSolver_prm parameters", "NonLinEqSolver_prm", level,
                                'M');
  // A null valid field, used by the method item alone, is replaced by a validation string built
  // from the current method names, so the menu accepts what the master offers.
  for (const auto& it : nonLinItems) {
    MenuField* item = menu.addItem(level, it.name, it.command, it.help, it.def,
                                   it.valid ? String(it.valid) : validationString(hierStatic()));
    // (the continuation parameters are a set of numbers, read as a set)
    if (item && it.valid && (it.valid[0] == 'I' || it.valid[0] == 'R') &&
        String(it.name) != "continuation parameter")
      item->readAsNumber();
  }
}

// Each name must match the table above letter for letter.
void NonLinEqSolver_prm::scan(MenuSystem& menu) {
  nonlinear_iteration_method = menu.get("nonlinear iteration method");
  menu.getNumber("max nonlinear iterations", max_nonlinear_iterations);
  menu.getNumber("max estimated nonlinear error", max_nonlinit_eps);
  menu.getNumber("Jacobian update criterion", update_Jacobi_criterion);
  menu.getNumber("nonlinear iteration stopping criterion", nonlinit_stopping_criterion);
  assignEnum(eps_norm_tp, menu.get("eps norm type"));
  menu.getNumber("nonlinear relaxation prm", relaxation_prm);
  menu.getNumber("max no of eps increases", max_eps_increases);
  menu.getNumber("convergence reports", convergence_reports);
  // The solver tests for levels 1 and 2 by equality, so a 3 left as it is would switch the reports
  // off instead of giving more of them.
  if (convergence_reports > 2) {
    errorFP("NonLinEqSolver_prm::scan",
            "\"convergence reports\" must be 0, 1 or 2. Adjusted to 2.");
    convergence_reports = 2;
  }
  menu.getNumber("adjustments", adjustments);
  lambda.reset();
  lambda.scan(Is(new Is_String(menu.get("continuation parameter"))), '\0', ' ', ';');
  // An empty set is only reported at this point; a later solve() would end in the fatal error of
  // continuationSolve().
  if (lambda.getNoMembers() == 0)
    errorFP("NonLinEqSolver_prm::scan",
            "no continuation parameters, not even 1.0, this is probably an error");
}

void NonLinEqSolver_prm::print(Os os) const {
  os << "Parameters for NonLinEqSolver:\n";
  os << ">nonlinear_iteration_method = " << nonlinear_iteration_method
     << " >max_nonlinear_iterations = " << max_nonlinear_iterations
     << "\n >max_nonlinit_eps = " << max_nonlinit_eps
     << " >update_Jacobi_criterion = " << update_Jacobi_criterion
     << " >nonlinit_stopping_criterion = " << nonlinit_stopping_criterion
     << " >eps_norm_tp = " << getEnumValue(eps_norm_tp) << " >relaxation_prm = " << relaxation_prm
     << " >max_eps_increases = " << max_eps_increases << "\nadjustments = " << adjustments
     << " lambda: ";
  lambda.print(os, 6, false);
  os << "\n";
  os->flush();
}
