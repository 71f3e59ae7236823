/*
 * Draws uniform numbers from one generator and converts them to normal numbers or to draws from a
 * given distribution. The constructor sets class name and seed on a parameter object and keeps the
 * generator it creates; if no parameter object is obtained, the generator stays unbound.
 */
#include "stochastic/RandGen.h"

#include <cmath>

#include "bt/Errors.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/UnifRandGen.h"
#include "stochastic/UnifRandGen_prm.h"

namespace {
// The Box-Muller state of the process: calls so far and the last pair.
unsigned boxMullerCalls = 0;
double boxMullerPair[2] = {0, 0};
} // namespace

RandGen::RandGen(const String& classname, int seed) {
  Handle<UnifRandGen_prm> prm(UnifRandGen_prm::construct());
  if (!prm.ok())
    return;
  prm->classname = classname;
  prm->seed = seed;
  generator.rebind(prm->create());
}

RandGen::~RandGen() = default;

double RandGen::uniform() {
  return generator->draw();
}

double RandGen::gaussian(ProbabilityTrans_type method) {
  switch (method) {
  case CUMULATIVE_INVERSE:
    return NormalDistr::cumInv(generator->draw());
  case BOX_MULLER: {
    // An odd count means the second number of the last pair is still due. Wrapping of the unsigned
    // counter keeps the parity.
    if (boxMullerCalls++ % 2 == 1)
      return boxMullerPair[1];
    double u1 = generator->draw();
    while (u1 <= 0) // ln 0: draw again
      u1 = generator->draw();
    const double u2 = generator->draw();
    // For u1 = 0.5 and u2 = 0.25, r is about 1.177 and the pair about (0, 1.177).
    const double r = std::sqrt(-2 * std::log(u1));
    boxMullerPair[0] = r * std::cos(6.283185308 * u2);
    boxMullerPair[1] = r * std::sin(6.283185308 * u2);
    return boxMullerPair[0];
  }
  }
  errorFP("RandGen::gaussian", "method=%d is not impl.", static_cast<int>(method));
  return -99999;
}

void RandGen::restartBoxMuller() {
  boxMullerCalls = 0;
}

double RandGen::generate(const ProbDistr& d) {
  return d.Finv(generator->draw());
}
