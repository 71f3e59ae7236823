/*
 * Supplies the default behaviour that concrete preconditioners inherit or extend: one work vector,
 * zero work, basic statistics and a report that no matrix exists. Statistics are filled through
 * the virtual getInfo() and description(), so derived classes call the base version first and add
 * their own fields.
 */
#include "linsol/prec/Precond.h"

#include "bt/Errors.h"
#include "bt/Format.h"

PrecBasis::~PrecBasis() = default;

Precond::~Precond() = default;

bool Precond::redim(const LinEqVector& x) {
  if (!scratch.ok())
    scratch.rebind(new LinEqVector());
  return scratch->redim(x);
}

long long Precond::getWork(PrecondWork kind) const {
  if (kind != APPLY_PREC_WORK && kind != INIT_PREC_WORK && kind != UPDATE_PREC_WORK)
    warningFP("Precond::getWork", "Unknown PrecondWork value, returning 0");
  return 0;
}

void Precond::performance(PrecondStatistics& st) {
  if (!ok()) {
    warningFP("Precond::performance", "This Precond object is not ok, no statistics available");
    return;
  }
  st.class_name = getInfo();
  st.description = description();
  st.left = prm->left_prec;
}

void Precond::get(LinEqMatrix&, String& name) const {
  name = prm->preconditioner;
  warningFP("Precond::get", "Sorry, no matrix for the %s preconditioner", name.c_str());
}

void Precond::debugPrint(Os os, int level) const {
  // Level 3 prints the object state and then the parameters, level 2 the parameters alone, and
  // level 1 or lower nothing.
  if (level > 2) {
    os << "\nContents of this preconditioner object:\n\n";
    os << aform("Preconditioner type is %s\n", getInfo());
    os << "communication.ok() : " << bool2text(communication.ok(), 0) << "\n";
    os << "scratch.ok() : " << bool2text(scratch.ok(), 0) << "\n";
    os << "Apb_is_A     : " << bool2text(Apb_is_A, 0) << "\n";
    os << "Parameter block is\n";
    os->flush();
  }
  if (level > 1) {
    prm->print(os);
    os << "\n";
  }
}

// The prm handle needs a parameter block even for the identity, so a default one is constructed.
PrecNone::PrecNone() : Precond(*Precond_prm::construct()) {}
