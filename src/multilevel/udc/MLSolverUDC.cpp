/*
 * Defaults for a multilevel solver's user code: start vectors are set alike on every level, while
 * residual, matVec and ok only report an error until a derived class overrides them.
 */
#include "multilevel/udc/MLSolverUDC.h"

#include "bt/Errors.h"
#include "datastruct/LinEqVector.h"

MLSolverUDC::~MLSolverUDC() = default;

void MLSolverUDC::setStart(LinEqVector& x, int, StartVectorMode mode) {
  switch (mode) {
  case USER_START:
    break;
  case RANDOM_START:
    x.randomize(-1.0, 1.0);
    break;
  case ZERO_START:
    x = 0.0;
    break;
  default:
    warningFP("MLSolverUDC:: setStart", "Unknown StartVectorMode value, using input vector");
  }
}

// The third vector is left unwritten, so a caller that goes on after the report reads its old
// values.
void MLSolverUDC::residual(LinEqVector&, LinEqVector&, LinEqVector&, int) {
  errorFP("MLSolverUDC:: residual", "not implemented");
}

void MLSolverUDC::matVec(const LinEqVector&, LinEqVector&, int) {
  errorFP("MLSolverUDC:: matVec", "not implemented");
}

bool MLSolverUDC::ok(int) {
  errorFP("MLSolverUDC::ok ", "MLSolverUDC is the base class and can not be used in multi level "
                              "methods, derived classes must be used");
  return false;
}
