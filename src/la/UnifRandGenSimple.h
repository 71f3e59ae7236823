// The simple uniform random generator (linear congruential, state in 0..134456) that dense vectors
// use to fill themselves; UnifRandGen is the shared base of uniform generators (the others and
// their creation by name are in stochastic/).
#pragma once

#include "bt/HandleId.h"

class UnifRandGen : public HandleId {
protected:
  int ndraws = 0; // numbers drawn so far

public:
  ~UnifRandGen() override = default;
  // The next number in [0,1).
  virtual double draw() = 0;
  int getNoDraws() const { return ndraws; }
};

class UnifRandGenSimple : public UnifRandGen {
  long state;

public:
  static constexpr int modulus = 134456;
  explicit UnifRandGenSimple(int seed);
  // Next number in (0,1).
  double draw() override {
    ++ndraws;
    state = (8121 * state + 28411) % modulus;
    const double r = double(state) / double(modulus);
    return r == 0.0 ? 1e-20 : r;
  }
};
