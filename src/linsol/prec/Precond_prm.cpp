/*
 * Holds the settings from which preconditioners are built, and moves them between the menu, other
 * parameter objects and printed output. defineStatic must register the menu items before scan
 * reads them back into the fields. The preconditioners then refer to these fields through their
 * parameter handle. The user's action object does not pass through the menu: the program sets it
 * directly, and scan leaves it alone.
 */
#include "linsol/prec/Precond_prm.h"

#include <cstdlib>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/initQuvera.h"
#include "menu/MenuSystem/MenuSystem.h"

PrecAction::~PrecAction() = default;

// Both action forms have a body that fails only when called, so a subclass needs to override just
// the form its preconditioner uses.
void PrecAction::genAction(LinEqVector&, LinEqVector&, TransposeMode) {
  fatalerrorFP("PrecAction::genAction", "Not impl. in subclass.");
}

void PrecAction::matAction(LinEqMatrix&, LinEqVector&, LinEqVector&, TransposeMode) {
  fatalerrorFP("PrecAction::matAction", "Not impl. in subclass.");
}

Precond_prm::Precond_prm() : names(precondRegistry().names()) {}

Precond_prm::~Precond_prm() = default;

// The class-name list is not copied, since each object fills it from the same registry at
// construction. The action is copied as a handle, so both objects refer to one action.
Precond_prm& Precond_prm::operator=(const Precond_prm& p) {
  if (&p == this)
    return *this;
  preconditioner = p.preconditioner;
  left_prec = p.left_prec;
  auto_init = p.auto_init;
  fillin_level = p.fillin_level;
  prec_RILU = p.prec_RILU;
  prec_SSOR = p.prec_SSOR;
  inner_steps = p.inner_steps;
  prec_action = p.prec_action;
  return *this;
}

// The first text of each item is the key that scan passes to the menu, so the two methods must
// keep these strings identical. The revision switch changes only the second name of some items,
// which leaves scan independent of it.
void Precond_prm::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Preconditioners and associated parameters", "Precond_prm",
                                level, 'L');
  const bool later = laterRevision();
  menu.addItem(level, "preconditioning type", later ? "preconditioning_type" : "prec_tp",
               "classname in Precond hierarchy", "PrecNone", validationString(hierStatic()), 'm',
               'm', nullptr);
  menu.addItem(level, "left preconditioning", later ? "left_preconditioning" : "left_prec",
               "indicator for left/right preconditioning", "true", "S/true/false/");
  menu.addItem(level, "automatic init", "automatic_init",
               "indicator for automatic/manual initialization of preconditioners", "true",
               "S/true/false/");
  MenuField* const numbers[] = {
      menu.addItem(level, "fill-in level", "fill_in_level",
                   "fill-in level L in ILU(L)/RILU(L), L=0,1,2,...", "0", "I[0:5]1"),
      menu.addItem(level, "RILU relaxation parameter",
                   later ? "RILU_relaxation_parameter" : "RILU_relaxation",
                   "relaxation parameter for RILU preconditioners", "0.0", "R[0:1]1"),
      menu.addItem(level, "(S)SOR relaxation parameter",
                   later ? "PrecSSOR_relaxation_parameter" : "PrecSSOR_relaxation",
                   "relaxation parameter for SOR and SSOR preconditioners and inner iterations",
                   "1.0", "R[0:2]1"),
      menu.addItem(level, "inner steps", "inner_steps",
                   "number of inner steps in two level iterations", "1", "I[1:1000]1")};
  // An item pointer may be null, hence the test before it is marked as a number.
  for (MenuField* item : numbers)
    if (item)
      item->readAsNumber();
}

void Precond_prm::scan(MenuSystem& menu) {
  preconditioner = classNameOf(menu.get("preconditioning type"));
  left_prec = menu.get("left preconditioning").getBool();
  auto_init = menu.get("automatic init").getBool();
  menu.getNumber("fill-in level", fillin_level);
  menu.getNumber("RILU relaxation parameter", prec_RILU);
  menu.getNumber("(S)SOR relaxation parameter", prec_SSOR);
  menu.getNumber("inner steps", inner_steps);
  // The warning comes before the reset so that it shows the user's own answer: a choice of 3 is
  // reported as 3 and then stored as 0.
  if (fillin_level != 0) {
    warningFP("Precond_prm::scan",
              "only fill-in level = 0 is supported.\nYour choice %d is therefore altered to 0.",
              fillin_level);
    fillin_level = 0;
  }
}

// Precond::debugPrint calls this from level 2 upwards. The action handle is not among the printed
// values.
void Precond_prm::print(Os os) const {
  os << "\nPrecond_prm parameters:\n";
  os << "preconditioner = " << preconditioner << "\n";
  os << "left_prec = " << bool2text(left_prec, 0) << "\n";
  os << "auto_init = " << bool2text(auto_init, 0) << "\n";
  os << "fillin_level = " << fillin_level << "\n";
  os << "prec_RILU = " << prec_RILU << "\n";
  os << "prec_SSOR = " << prec_SSOR << "\n";
  os << "inner_steps = " << inner_steps << "\n";
  os->flush();
}
