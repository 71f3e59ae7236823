// The preprocessor registry: one line per preprocessor class. It feeds Prepro_prm::create(),
// the class-name list and the "Legal names are" text.
#include "prep/Prepro_prm.h"

#include "bt/Errors.h"
#include "bt/Registry.h"
#include "prep/PreproBox.h"

namespace {
using PreproRegistry = Registry<Prepro, Prepro_prm>;
const PreproRegistry& preproRegistry() {
  static const PreproRegistry table{PreproRegistry::line<PreproBox>("PreproBox")};
  return table;
}
} // namespace

Handle_Prepro_prm Prepro_prm::master(new Prepro_prm());

Prepro_prm::Prepro_prm() : classNames(preproRegistry().names()) {}

Prepro_prm* Prepro_prm::construct() {
  if (!master.ok()) {
    fatalerrorFP("Prepro_prm::construct",
                 "cannot construct Prepro_prm object - master not created.");
    return nullptr;
  }
  return master->clone();
}

Prepro* Prepro_prm::create() const {
  return preproRegistry().create(*this, classname.c_str(), "Prepro_prm::create",
                                 "Classname \"%s\" is not in Prepro hierarchy.");
}
