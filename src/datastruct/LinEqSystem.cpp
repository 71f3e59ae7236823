/*
 * Decides whether a solver's preconditioning mode fits the system.
 */
#include "datastruct/LinEqSystem.h"

#include "bt/Errors.h"

LinEqSystem::~LinEqSystem() = default;

bool LinEqSystem::compatible(LinEqPrecMode solver_mode) const {
  // A system still at its initial UNKNOWN_PREC is refused even for ANY_PREC.
  if (sysprec_mode == UNKNOWN_PREC) {
    warningFP("LinEqSystem::compatible",
              "System state is UNKNOWN_PREC, call LinEqSystemPrec::init()");
    return false;
  }
  if (sysprec_mode == NO_PREC)
    return true;
  return solver_mode == ANY_PREC || solver_mode == sysprec_mode;
}
