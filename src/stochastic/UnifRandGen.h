// The uniform generators besides the simple one (la/UnifRandGenSimple.h): Knuth's subtractive
// generator, the system's rand(), and the congruential placeholder that refuses to draw.
#pragma once

#include "la/UnifRandGenSimple.h"

// Knuth's subtractive generator (modulus 1e9, table of 55, lag 31). The table is shared by all
// objects of the process: the first draw of a new object reseeds it, and from then on all
// objects continue one common sequence.
class UnifRandGenKnuth : public UnifRandGen {
  long long seedState; // -|seed| until the first draw, then 1

public:
  explicit UnifRandGenKnuth(int seed);
  // The next number in [0,1), any seed.
  double draw() override;
};

// The process's generator rand(), reseeded by every new object.
class UnifRandGenOpSystem : public UnifRandGen {
public:
  explicit UnifRandGenOpSystem(int seed);
  // rand()/2147483647.
  double draw() override;
};

// A congruential generator that is not implemented: drawing is a fatal error.
class UnifRandGenCongruential : public UnifRandGen {
  [[maybe_unused]] int seed;

public:
  explicit UnifRandGenCongruential(int seed_) : seed(seed_) {}
  // Fatal error; -99999 if the run goes on.
  double draw() override;
};
