/*
 * Supplies the defaults of the projection base class. Every rebind variant here reports an error
 * and returns false, so a derived class overrides just those it supports and a call to another is
 * refused at run time.
 */
#include "multilevel/proj/Proj.h"

#include "bt/Errors.h"

// A null d becomes an empty descr.
Proj::Proj(const char* d) : descr(d ? d : "") {}

Proj::Proj(const Proj_prm&, const char* d) : descr(d ? d : "") {}

Proj::~Proj() = default;

namespace {
bool noRebind(const char* where) {
  errorFP(where, "not implemented, use other rebind");
  return false;
}
} // namespace

bool Proj::rebindDOF(DegFreeFE&, DegFreeFE&) {
  return noRebind("Proj::rebindDOF");
}
bool Proj::rebindMatrix(LinEqMatrix&) {
  return noRebind("Proj::rebindMat");
}
bool Proj::rebindMatSparse(MatSparse_double&) {
  return noRebind("Proj::rebindMatSparse");
}
bool Proj::rebindMat(Mat_double&) {
  return noRebind("Proj::rebindMat");
}
bool Proj::rebindBoxRef(DegFreeFE&, const Ptv0dint&) {
  return noRebind("Proj::rebindBoxRef");
}

void Proj::print(Os os, int) const {
  if (ok())
    os << description() << "\nDescription:" << descr << "\n";
  else
    os << "The projection is not ok\n";
}
