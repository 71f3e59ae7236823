#include "linsol/gen/EigenEstimator.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "menu/MenuSystem/MenuSystem.h"

EigenEstimator::~EigenEstimator() = default;

void EigenEstimator::init(Handle_LinEqCommBlk& h) {
  const String where = aform("EigenEstimator::init (%s)", getInfo());
  if (!h.ok()) {
    errorFP(where.c_str(), "Can not connect to empty LinEqCommBlk handle");
    return;
  }
  if (!h->ok())
    errorFP(where.c_str(), "Can not connect to invalid LinEqCommBlk object");
  if (h->solverId != creatorId)
    errorFP("EigenEstimator::init", "Incompatible creators of EigenEstimator and LinEqCommBlk");
  commBlk = h;
  h->has_eig_info = true;
}

void EigenEstimator::debugPrint(Os) const {
  warningFP("EigenEstimator::debugPrint", "Not implemented");
}

EigenEstCG::EigenEstCG(const String& creator) : EigenEstimator(creator) {
  if (creator != "ConjGrad")
    errorFP("EigenEstCG::EigenEstCG", "This EigenEstimator can not be combined with %s",
            creator.c_str());
}

Handle_EigenEstimator_prm EigenEstimator_prm::master(new EigenEstimator_prm());

EigenEstimator_prm::EigenEstimator_prm() {
  classNames.append("EigenEstCG");
}

EigenEstimator_prm::~EigenEstimator_prm() = default;

bool EigenEstimator_prm::knows(const String& name) const {
  return name == "EigenEstCG";
}

EigenEstimator* EigenEstimator_prm::create() const {
  if (classname == "EigenEstCG")
    return new EigenEstCG(creator);
  fatalerrorFP("EigenEstimator_prm::create",
               "Classname \"%s\" is not in EigenEstimator hierarchy.\nLegal names are:\n%s",
               classname.c_str(), validationString(classNames).c_str());
  return nullptr;
}

EigenEstimator_prm* EigenEstimator_prm::construct() {
  if (!master.ok()) {
    fatalerrorFP("EigenEstimator_prm::construct",
                 "cannot construct EigenEstimator_prm object - master not created.");
    return nullptr;
  }
  return master->clone();
}
