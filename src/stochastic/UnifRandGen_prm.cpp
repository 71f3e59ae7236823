/*
 * Creates a uniform generator from a class name and a seed through a registry with one line per
 * generator class. The default class name is UnifRandGenCongruential, whose draw is a fatal error,
 * so a caller sets classname before create.
 */
#include "stochastic/UnifRandGen_prm.h"

#include "bt/Registry.h"
#include "stochastic/UnifRandGen.h"

namespace {

using UnifRandGenRegistry = Registry<UnifRandGen, UnifRandGen_prm>;

// The line of generator T, built from the seed.
template <class T> UnifRandGenRegistry::Line seeded(const char* name) {
  // Only the seed is handed on. The lambda captures nothing, since T is fixed by the template, and
  // its declared return type turns the T pointer into a base pointer.
  return UnifRandGenRegistry::Line{
      name, [](const UnifRandGen_prm& p) -> UnifRandGen* { return new T(p.seed); }, nullptr};
}

const UnifRandGenRegistry& unifRandGenRegistry() {
  static const UnifRandGenRegistry table{seeded<UnifRandGenCongruential>("UnifRandGenCongruential"),
                                         seeded<UnifRandGenOpSystem>("UnifRandGenOpSystem"),
                                         seeded<UnifRandGenSimple>("UnifRandGenSimple"),
                                         seeded<UnifRandGenKnuth>("UnifRandGenKnuth")};
  return table;
}

} // namespace

UnifRandGen_prm::UnifRandGen_prm() : names(unifRandGenRegistry().names()) {}

UnifRandGen_prm::~UnifRandGen_prm() = default;

UnifRandGen_prm* UnifRandGen_prm::clone() const {
  return new UnifRandGen_prm();
}

UnifRandGen* UnifRandGen_prm::create() const {
  return unifRandGenRegistry().create(*this, classname.c_str(), "UnifRandGen_prm::create",
                                      "Classname \"%s\" is not in UnifRandGen hierarchy");
}
