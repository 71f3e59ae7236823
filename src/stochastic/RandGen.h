// RandGen: standard normal numbers and draws from any ProbDistr, made from a uniform generator
// chosen by class name and seed.
#pragma once

#include "bt/EnumTables.h"
#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "bt/String.h"

class UnifRandGen;
class ProbDistr;

class RandGen : public HandleId {
  Handle<UnifRandGen> generator;

public:
  // The generator UnifRandGen_prm creates for this class name and seed.
  RandGen(const String& classname, int seed);
  ~RandGen() override;

  // A standard normal number. The Box-Muller pair is shared by all RandGen objects: the
  // second member of a pair is returned by the next call of any of them.
  double gaussian(ProbabilityTrans_type method);
  // A draw from d by inversion of its cumulative distribution.
  double generate(const ProbDistr& d);
  // The next uniform number.
  double uniform();
  // The next Box-Muller call begins a new pair (for runs that must repeat exactly).
  static void restartBoxMuller();
};
