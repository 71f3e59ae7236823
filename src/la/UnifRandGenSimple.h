// The simple uniform random generator (linear congruential, state in 0..134456) that dense vectors
// use to fill themselves; UnifRandGen is the shared base of uniform generators.
#pragma once

#include "bt/HandleId.h"

class UnifRandGen : public HandleId {
public:
  ~UnifRandGen() override = default;
  virtual double draw() = 0;
};

class UnifRandGenSimple : public UnifRandGen {
  long state;

public:
  static constexpr int modulus = 134456;
  explicit UnifRandGenSimple(int seed);
  // Next number in (0,1).
  double draw() override {
    state = (8121 * state + 28411) % modulus;
    const double r = double(state) / double(modulus);
    return r == 0.0 ? 1e-20 : r;
  }
};
