/*
 * Keeps the state that concrete multilevel solvers share: the user code and, per space, a
 * solution, a right-hand side and a validity flag. attachUserCode() comes first because it sizes
 * these arrays; vectors are then attached by space number, with n the finest. init() belongs after
 * it, since a changed number of spaces withdraws the initialized state.
 */
#include "multilevel/alg/MLSolver.h"

#include "bt/Errors.h"
#include "la/Vector.h"
#include "templates/VecSimplest.templates.h"

// The header declares this instantiation extern, so it has to be made once here for the program to
// link.
template class VecSimplest<Handle_LinEqVector>;

MLSolver::MLSolver(const MLSolver_prm& p) {
  redim(p);
}

MLSolver::~MLSolver() = default;

bool MLSolver::redim(const MLSolver_prm& p) {
  prm.rebind(p);
  return true;
}

void MLSolver::makeLike(Handle_LinEqVector& h, const LinEqVector& like) {
  Handle_Vector_double v;
  like.vec(1).makeItSimilar(v);
  v->fill(0.0); // touched where it is made, not in the first cycle that writes it
  h.rebind(new LinEqVector(*v));
}

double MLSolver::storage(const VecSimplest_Handle_LinEqVector& v, int i) {
  // The range and attachment tests come before the access, so an index such as 0 or size + 1
  // yields 0.
  return i >= 1 && i <= v.size() && v(i).ok() ? v(i)->getStorage() : 0.0;
}

bool MLSolver::ok() const {
  const char* where = "MLSolver::ok";
  if (!udc) {
    errorFP(where, "You have forgotten to call attachUserCode.");
    return false;
  }
  if (!initialized) {
    errorFP(where, "Not initialized.");
    return false;
  }
  const int n = getNoOfSpaces();
  // The finest space is left out because its vectors may be attached for one solve only: with n =
  // 3, spaces 1 and 2 are checked here and space 3 in readyToSolve().
  for (int i = 1; i < n; ++i)
    if (i > sol.size() || !sol(i).ok()) {
      errorFP(where, "You have forgotten to call attachLinSol for space no %d.", i);
      return false;
    }
  for (int i = 1; i < n; ++i)
    if (i > rhs.size() || !rhs(i).ok()) {
      errorFP(where, "You have forgotten to call attachLinRhs for space no %d.", i);
      return false;
    }
  return true;
}

bool MLSolver::readyToSolve() const {
  if (!ok())
    return false;
  const int n = getNoOfSpaces();
  if (n <= sol.size() && n <= rhs.size() && sol(n).ok() && rhs(n).ok())
    return true;
  errorFP("MLSolver::solve", "No solution or right-hand side attached for the finest space no %d.",
          n);
  return false;
}

void MLSolver::attachUserCode(MLSolverUDC& u) {
  udc = &u;
  const int n = getNoOfSpaces();
  if (n <= 0) {
    errorFP("MLSolver:: attachUserCode", "wrong getNoOfSpaces");
    return;
  }
  if (sol.size() != n) {
    sol.redim(n);
    initialized = false; // the work vectors of init() were made for another number of spaces
  }
  if (rhs.size() != n)
    rhs.redim(n);
  if (rhs_valid.size() != n)
    rhs_valid.redim(n);
  // No right-hand side counts as current after new user code, even when the sizes did not change.
  newLinRhs();
}

void MLSolver::attachLinSol(LinEqVector& x, int i) {
  sol(i).rebind(x);
}

void MLSolver::attachLinSol(Vector_double& x, int i) {
  sol(i).rebind(new LinEqVector(x));
}

void MLSolver::attachLinRhs(LinEqVector& b, int i, bool valid) {
  rhs(i).rebind(b);
  rhs_valid(i) = valid;
}

void MLSolver::attachLinRhs(Vector_double& b, int i, bool valid) {
  rhs(i).rebind(new LinEqVector(b));
  rhs_valid(i) = valid;
}

void MLSolver::attachLinRhs(const LinEqVector& b, int i, bool valid) {
  rhs(i).rebind(b);
  rhs_valid(i) = valid;
}

void MLSolver::newLinRhs() {
  for (int i = 1; i <= rhs_valid.size(); ++i)
    rhs_valid(i) = false;
}

void MLSolver::detachLinSys(int i) {
  if (i < 1 || i > sol.size() || i > rhs.size())
    return;
  sol(i).detach();
  rhs(i).detach();
  // The flag is cleared along with the vectors, so rhsValid(i) does not report data that is no
  // longer attached.
  rhs_valid(i) = false;
}

int MLSolver::getNoOfSpaces() const {
  if (!udc) {
    errorFP("MLSolver:: getNoOfSpaces", "udc not set");
    return 0;
  }
  return udc->getNoOfSpaces();
}
