/*
 * Ties an eigenvalue estimator to the communication block of its solver and creates it by name.
 * The creator string is the link: the registry entry passes it to the constructor, and init()
 * compares it with the block's solverId.
 */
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
  // Only an empty handle ends the method; an invalid block or a different creator is reported and
  // then connected all the same.
  if (!h->ok())
    errorFP(where.c_str(), "Can not connect to invalid LinEqCommBlk object");
  if (h->solverId != creatorId)
    errorFP("EigenEstimator::init", "Incompatible creators of EigenEstimator and LinEqCommBlk");
  commBlk = h;
  // Says that an estimator is connected, not that bounds have been computed.
  h->has_eig_info = true;
}

void EigenEstimator::debugPrint(Os) const {
  warningFP("EigenEstimator::debugPrint", "Not implemented");
}

// Expects the creator name ConjGrad; another name is reported, but the object is still built.
EigenEstCG::EigenEstCG(const String& creator) : EigenEstimator(creator) {
  if (creator != "ConjGrad")
    errorFP("EigenEstCG::EigenEstCG", "This EigenEstimator can not be combined with %s",
            creator.c_str());
}

// The estimator classes by name, each built for the solver that asks.
const EigenEstimatorRegistry& eigenEstimatorRegistry() {
  using R = EigenEstimatorRegistry;
  static const R table{
      {"EigenEstCG",
       [](const EigenEstimator_prm& p) -> EigenEstimator* { return new EigenEstCG(p.creator); },
       nullptr},
  };
  return table;
}

EigenEstimator_prm::EigenEstimator_prm() : classNames(eigenEstimatorRegistry().names()) {}

EigenEstimator_prm::~EigenEstimator_prm() = default;

bool EigenEstimator_prm::knows(const String& name) const {
  return eigenEstimatorRegistry().has(name.c_str());
}

EigenEstimator* EigenEstimator_prm::create() const {
  return eigenEstimatorRegistry().create(*this, classname.c_str(), "EigenEstimator_prm::create",
                                         "Classname \"%s\" is not in EigenEstimator hierarchy.");
}
