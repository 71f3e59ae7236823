/*
 * Holds what the integrators share: the problem's own state, which is moved in place, and a second
 * state to which a step can be taken back. attach leads to newIntegrate, which sizes both and must
 * run before the first step.
 */
#include "ode/ODEsolver.h"

#include "bt/Errors.h"
#include "bt/Format.h"

ODEsolver::ODEsolver() = default;

ODEsolver::ODEsolver(const ODEsolver& other) : HandleId() {
  fatalerrorFP(
      aform("%s::copy-constructor", other.getInfo()).c_str(),
      "Not impl. Perhaps you have forgotten a * or & in the argument list\nto some function?");
}

ODEsolver& ODEsolver::operator=(const ODEsolver&) {
  fatalerrorFP(aform("%s::operator=", getInfo()).c_str(), "Not impl.");
  return *this;
}

ODEsolver::~ODEsolver() = default;

void ODEsolver::attach(DynSys& p) {
  problem_.rebind(p);
  newIntegrate();
}

void ODEsolver::newIntegrate() {
  problem_->init();
  cur_ = problem_->state();
  cur_->makeItSimilar(prev_);
  n_ = cur_->size();
  nd_ = cur_->noDiscrite();
  // The initial values have to be in cur_ before the copy, so that both states agree at the start.
  problem_->setIV(*cur_);
  *prev_ = *cur_;
  err_.redim(n_);
  err_.fill(0.0);
  errcomputed_ = false;
  retries_ = 0;
  lastdt_ = 0;
}

void ODEsolver::restartIntegrate() {
  if (nd_ != cur_->noDiscrite() || n_ != cur_->size())
    errorFP("ODEsolver::restartIntegrate",
            "Sorry, not implemented, the dynamic state can not changesize during integration !");
  *prev_ = *cur_;
  errcomputed_ = false;
  lastdt_ = 0;
  err_.fill(0.0);
}

void ODEsolver::retryNextStep() {
  *cur_ = *prev_;
  ++retries_;
  // No step is left to interpolate in, so whatever divides by lastDt() must run before this.
  lastdt_ = 0;
}

const Vec_double& ODEsolver::errorVec() const {
  if (!errcomputed_)
    errorFP("ODEsolver()::errorVec()", "No error estimate computed !");
  return err_;
}
