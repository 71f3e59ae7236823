// What the distribution targets do with a distribution they read: the same name and parameters
// after a print and a read-back, and, for parameters the family accepts, draws, densities and
// cumulative values that are numbers in their ranges.
#pragma once

#include <cmath>

#include "bt/Handle.h"
#include "stochastic/ProbDistr.h"
#include "stochastic/ProbDistr_prm.h"
#include "stochastic/RandGen.h"

namespace qvfuzz {

// Aborts unless a and b hold the same class name and exactly the same parameters.
inline void sameDistribution(const ProbDistr_prm& a, const ProbDistr_prm& b) {
  if (!(a.classname == b.classname) || a.getNoParameters() != b.getNoParameters())
    __builtin_trap();
  for (int i = 1; i <= a.getNoParameters(); ++i)
    if (!(a.parameters(i) == b.parameters(i)))
      __builtin_trap();
}

// Makes the distribution of p and draws from it; when p's parameters are possible, every draw
// x, f(x) >= 0, F(x) in [0,1], the mean and a deviation >= 0 are finite numbers, and a uniform
// draw lies in its interval (a finding otherwise).
inline void drawFrom(const ProbDistr_prm& p, RandGen& g, int draws) {
  const bool possible = p.impossibility().empty();
  Handle<ProbDistr> d(p.create());
  for (int k = 0; k < draws; ++k) {
    const double x = g.generate(*d), f = d->f(x), F = d->F(x);
    if (!possible)
      continue;
    if (!std::isfinite(x) || !(f >= 0) || !std::isfinite(f) || !(F >= 0 && F <= 1))
      __builtin_trap();
    if (p.classname == "UniformDistr" && !(x >= p.parameters(1) && x <= p.parameters(2)))
      __builtin_trap();
  }
  const double mean = d->expec(), sd = d->stdev();
  if (possible && (!std::isfinite(mean) || !std::isfinite(sd) || !(sd >= 0)))
    __builtin_trap();
}

} // namespace qvfuzz
