/*
 * Implements three uniform generators, of which the subtractive one does the real work: its draw
 * seeds a process-wide table when needed, then takes the next difference and scales it to [0,1).
 */
#include "stochastic/UnifRandGen.h"

#include <cstdlib>

#include "bt/Errors.h"

namespace {

// The one table of the subtractive generator, shared by every UnifRandGenKnuth.
struct KnuthTable {
  static constexpr long long mbig = 1000000000, mseed = 161803398;
  long long ma[56] = {};
  int inext = 0, inextp = 0;
  bool initialised = false;

  void seed(long long magnitude) {
    initialised = true;
    // The seed's magnitude may exceed the seed constant: keep mj in [0, mbig).
    long long mj = (mseed - magnitude) % mbig;
    // The remainder keeps the sign of the dividend: magnitude 200000000 gives -38196602, which
    // becomes 961803398.
    if (mj < 0)
      mj += mbig;
    ma[55] = mj;
    long long mk = 1;
    for (int i = 1; i <= 54; ++i) {
      // 21 and 55 have no common factor, so ii visits each of 1 to 54 once (21, 42, 8, ...); ma[0]
      // stays unused.
      const int ii = (21 * i) % 55;
      ma[ii] = mk;
      mk = mj - mk;
      if (mk < 0)
        mk += mbig;
      mj = ma[ii];
    }
    for (int k = 1; k <= 4; ++k)
      for (int i = 1; i <= 55; ++i) {
        // The partner lies 31 places on, wrapping from 55 to 1.
        ma[i] -= ma[1 + (i + 30) % 55];
        if (ma[i] < 0)
          ma[i] += mbig;
      }
    inext = 0;
    inextp = 31;
  }
  long long next() {
    if (++inext == 56)
      inext = 1;
    if (++inextp == 56)
      inextp = 1;
    long long mj = ma[inext] - ma[inextp];
    if (mj < 0)
      mj += mbig;
    ma[inext] = mj;
    return mj;
  }
};

KnuthTable& knuthTable() {
  static KnuthTable t;
  return t;
}

} // namespace

UnifRandGenKnuth::UnifRandGenKnuth(int seed)
    : seedState(-std::llabs(static_cast<long long>(seed))) {}

double UnifRandGenKnuth::draw() {
  ++ndraws;
  KnuthTable& t = knuthTable();
  // The second test serves seed 0, whose state is not negative.
  if (seedState < 0 || !t.initialised) {
    t.seed(std::llabs(seedState));
    seedState = 1;
  }
  return static_cast<double>(t.next()) * 1e-9;
}

UnifRandGenOpSystem::UnifRandGenOpSystem(int seed) {
  srand(static_cast<unsigned>(seed));
}

double UnifRandGenOpSystem::draw() {
  ++ndraws;
  return rand() / 2147483647.0;
}

double UnifRandGenCongruential::draw() {
  ++ndraws;
  fatalerrorFP("UnifRandGenCongruential::draw", "No satisifactory generator is implemented.");
  return -99999;
}
