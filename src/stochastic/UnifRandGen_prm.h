// UnifRandGen_prm: the class name and seed from which a uniform generator is created by name
// ("UnifRandGenSimple", "UnifRandGenKnuth", ...); new objects come from a replaceable master.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/PrmFamily.h"
#include "bt/String.h"
#include "bt/StringList.h"

class UnifRandGen;
class UnifRandGen_prm;
using Handle_UnifRandGen_prm = Handle<UnifRandGen_prm>;

class UnifRandGen_prm : public HandleId, public PrmFamily<UnifRandGen_prm> {
protected:
  StringList names;

public:
  static constexpr const char* prmName = "UnifRandGen_prm";
  String classname = "UnifRandGenCongruential";
  int seed = 123456;

  UnifRandGen_prm();
  ~UnifRandGen_prm() override;

  // A new default object (not a copy of this one).
  virtual UnifRandGen_prm* clone() const;
  // A new generator of the named class seeded with seed; an unknown name is fatal.
  virtual UnifRandGen* create() const;

  const StringList& hier() const { return names; }
};
