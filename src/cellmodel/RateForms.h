// The rate forms the membrane models share, written once with the limits at their removable
// singularities: the ordinary expressions divide 0 by 0 at one potential.
#pragma once

#include <cmath>

namespace cellrate {

// A gate value clamped to [0, 1].
inline double clamp01(double g) {
  return g > 1 ? 1 : (g < 0 ? 0 : g);
}

// c x / (1 - e^(-a x)), with its limit c/a (and the first-order term) near x = 0.
inline double ratioLimit(double c, double x, double a) {
  if (std::fabs(a * x) < 1e-6)
    return c * (1 + 0.5 * a * x) / a;
  return c * x / (1 - std::exp(-a * x));
}

// phi (A e^(k phi) - B) / (e^(k phi) - 1), the Goldman-Hodgkin-Katz flux form, with its limit
// (A - B)/k (and the first-order term) near phi = 0.
inline double ghk(double phi, double k, double A, double B) {
  if (std::fabs(k * phi) < 1e-9)
    return (A - B) / k + phi * (A + B) / 2;
  const double e = std::exp(k * phi);
  return phi * (A * e - B) / (e - 1);
}

} // namespace cellrate
