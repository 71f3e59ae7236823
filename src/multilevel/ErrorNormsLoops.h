// The sums of the error norms: L1, squared L2 and maximum of weighted errors, finished as
// integrals or as means over samples.
#pragma once

#include <algorithm>
#include <cmath>

#include "templates/Ptv.h"

namespace errornorms {

struct Sums {
  double l1 = 0, l2 = 0, max = 0;
  void add(double e, double w) {
    const double a = std::fabs(e);
    l1 += a * w;
    l2 += e * e * w;
    if (a > max)
      max = a;
  }
  void integrated(double& L1, double& L2, double& Linf) const {
    L1 = l1;
    L2 = std::sqrt(l2);
    Linf = max;
  }
  // Means over n samples (all 0 without samples).
  void means(int n, double& L1, double& L2, double& Linf) const {
    L1 = n > 0 ? l1 / n : 0;
    L2 = n > 0 ? std::sqrt(l2 / n) : 0;
    Linf = max;
  }
};

// Euclidean distance of two points over the directions both have.
inline double distance(const Ptv0ddouble& a, const Ptv0ddouble& b) {
  double s = 0;
  for (int i = 1; i <= std::min(a.n, b.n); ++i)
    s += (a(i) - b(i)) * (a(i) - b(i));
  return std::sqrt(s);
}

} // namespace errornorms
