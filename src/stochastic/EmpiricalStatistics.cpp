#include "stochastic/EmpiricalStatistics.h"

#include <cmath>
#include <limits>

#include "bt/Errors.h"
#include "bt/Format.h"

void ExpecVar::estimator() {
  E = Var = 0;
  if (n < 1) {
    errorFP("ExpecVar::estimator", "no samples (calls to update), hence no expecation or "
                                   "standard\ndeviation can be computed.");
    return;
  }
  E = sum / n;
  if (n > 1)
    Var = (sum2 - sum * sum / n) / (n - 1);
  if (Var < -comparison_tolerance) {
    const String where = aform("ExpecVar::estimator, variable name = \"%s\"", responseName.c_str());
    warningFP(where.c_str(), "Var=%g < %g, fundamental error!", Var, comparison_tolerance);
  }
}

void ExpecVar::intermediateResults(Os os) {
  estimator();
  os << aform("%s, %7d samples\n", responseName.c_str(), n).c_str();
  if (n != 0)
    os << "  E=" << E << ", SD=" << std::sqrt(Var) << "\n";
  os->flush();
}

void Moments::init() {
  EmpiricalStatistics::init();
  sum = sum2 = sum3 = sum4 = 0;
}

void Moments::estimator() {
  if (n <= 1 || !outOfDate)
    return;
  ExpecVar::estimator();
  // A variance at the rounding level of the power sums is that of equal samples: no skewness
  // or kurtosis can be formed from it.
  const double roundoff = 64 * n * std::numeric_limits<double>::epsilon() * sum2 / (n - 1);
  if (Var > roundoff) {
    const double m2 = sum2 / n, m3 = sum3 / n, m4 = sum4 / n;
    // The moments about the mean from the plain means: m3 - 3 E m2 + 2 E^3 and
    // m4 - 4 E m3 + 6 E^2 m2 - 3 E^4, over the powers of the unbiased variance.
    const double E2 = E * E;
    SK = (m3 - 3 * E * m2 + 2 * E2 * E) / std::pow(Var, 1.5);
    KU = (m4 - 4 * E * m3 + 6 * E2 * m2 - 3 * E2 * E2) / (Var * Var);
  } else {
    SK = KU = 0;
  }
  outOfDate = false;
}

void Moments::intermediateResults(Os os) {
  estimator();
  if (n != 0)
    os << aform("%s, %7d samples E=%7.2f  SD=%7.2f  SK=%7.2f  KU=%7.2f\n", responseName.c_str(), n,
                E, std::sqrt(Var), SK, KU)
              .c_str();
  os->flush();
}

void Extremes::init() {
  EmpiricalStatistics::init();
  sum = sum2 = 0;
  smallest = 1e30;
  largest = -1e30;
}

void Extremes::intermediateResults(Os os) {
  ExpecVar::estimator();
  if (n != 0)
    os << aform("%s, %7d samples E=%g, SD=%g, min=%g, max=%g\n", responseName.c_str(), n, E,
                std::sqrt(Var), smallest, largest)
              .c_str();
  os->flush();
}
