/*
 * Evaluates four distributions whose parameters live in a shared ProbDistr_prm. The virtual
 * methods fetch them through par on each call, so a later change to that object shows in the next
 * result. The normal and log-normal methods then pass them to static functions: the normal ones
 * work on the standardised value, and the log-normal ones first turn E and SD into mu and sigma of
 * the logarithm and reuse the normal curve. None of these methods checks the number of parameters;
 * ok does that on request.
 */
#include "stochastic/ProbDistr.h"

#include <cmath>

#include "bt/Errors.h"
#include "stochastic/ProbDistr_prm.h"
#include "templates/VecSimplest.templates.h"

namespace {
constexpr double infinity = 1e30; // an infinite end of an interval
constexpr double invSqrt2Pi = 0.39894228040143271945;
} // namespace

// The handle takes a non-const object, hence the cast; the distribution refers to p's object
// rather than to parameters of its own.
ProbDistr::ProbDistr(const ProbDistr_prm& p) : prm(const_cast<ProbDistr_prm&>(p)) {}

ProbDistr::~ProbDistr() = default;

double ProbDistr::par(int i) const {
  return (*prm)(i);
}

bool ProbDistr::ok(int n) const {
  const int held = prm->getNoParameters();
  if (held == n)
    return true;
  errorFP("ProbDistr::ok",
          "The distribution \"%s\" requires %d parameters.            \n%d were supplied.",
          prm->classname.c_str(), n, held);
  return false;
}

// ---- uniform

double UniformDistr::f(double x) const {
  const double a = par(1), b = par(2);
  return x >= a && x <= b ? 1 / (b - a) : 0.0;
}
double UniformDistr::F(double x) const {
  const double a = par(1), b = par(2);
  return x < a ? 0.0 : x > b ? 1.0 : (x - a) / (b - a);
}
double UniformDistr::Finv(double u) const {
  return par(1) + u * (par(2) - par(1));
}
double UniformDistr::expec() const {
  return (par(1) + par(2)) / 2;
}
double UniformDistr::stdev() const {
  return (par(2) - par(1)) / std::sqrt(12.0);
}
Interval_double UniformDistr::H0(double p, int kind) {
  // p is the probability left outside the interval: for p = 0.05, kind 0 gives [0,0.95], kind 1
  // gives [0.05,1] and any other kind [0.025,0.975].
  if (kind == 0)
    return {0, 1 - p};
  if (kind == 1)
    return {p, 1};
  return confidence(p);
}

// ---- normal

double NormalDistr::density(double x) {
  return invSqrt2Pi * std::exp(-x * x / 2);
}
// The polynomial in t approximates the upper tail beyond |x|, with 1/sqrt(2 pi) already multiplied
// into its coefficients. Symmetry gives the other side: at x = 0, t is 1, the coefficients sum to
// 0.5 and the result is 0.5.
double NormalDistr::cum(double x) {
  const double t = 1 / (1 + 0.2316419 * std::fabs(x));
  const double q =
      std::exp(-x * x / 2) * t *
      (0.127414796 +
       t * (-0.142248368 + t * (0.7107068705 + t * (-0.7265760135 + t * 0.5307027145))));
  return x < 0 ? q : 1 - q;
}
// Approximates the quantile of the smaller tail q and restores the sign by symmetry. For u =
// 0.975, q is 0.025, t about 2.716 and z about 1.960. u must lie strictly between 0 and 1, because
// the logarithm of a zero tail is infinite.
double NormalDistr::cumInv(double u) {
  const double q = u < 0.5 ? u : 1 - u;
  const double t = std::sqrt(-2 * std::log(q));
  const double z = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                           (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  return u < 0.5 ? -z : z;
}
Interval_double NormalDistr::confidence(double p) {
  return {cumInv(p / 2), cumInv(1 - p / 2)};
}
Interval_double NormalDistr::H0(double p, int kind) {
  if (kind == 0)
    return {-infinity, cumInv(1 - p)};
  if (kind == 1)
    return {cumInv(p), infinity};
  return confidence(p);
}
double NormalDistr::f(double x) const {
  const double sigma = par(2);
  return density((x - par(1)) / sigma) / sigma;
}
double NormalDistr::F(double x) const {
  return cum((x - par(1)) / par(2));
}
double NormalDistr::Finv(double u) const {
  return par(1) + par(2) * cumInv(u);
}
double NormalDistr::expec() const {
  return par(1);
}
double NormalDistr::stdev() const {
  return par(2);
}

// ---- log-normal

void LogNormalDistr::transform(double E, double SD, double& mu, double& sigma) {
  // sigma must come first, as mu uses it. E = 1 and SD = 1 give sigma = sqrt(ln 2), about 0.833,
  // and mu about -0.347.
  sigma = std::sqrt(std::log((SD / E) * (SD / E) + 1));
  mu = std::log(E) - sigma * sigma / 2;
}
double LogNormalDistr::density(double x, double E, double SD) {
  double mu, sigma;
  transform(E, SD, mu, sigma);
  const double z = (std::log(x) - mu) / sigma;
  return std::exp(-z * z / 2) / 2.5066282746310002 / (x * sigma);
}
double LogNormalDistr::cum(double x, double E, double SD) {
  double mu, sigma;
  transform(E, SD, mu, sigma);
  // The qualifier is needed: the three-argument cum of this class hides the inherited one.
  return NormalDistr::cum((std::log(x) - mu) / sigma);
}
double LogNormalDistr::cumInv(double u, double E, double SD) {
  double mu, sigma;
  transform(E, SD, mu, sigma);
  return std::exp(mu + sigma * NormalDistr::cumInv(u));
}
Interval_double LogNormalDistr::confidence(double p, double E, double SD) {
  return {cumInv(p / 2, E, SD), cumInv(1 - p / 2, E, SD)};
}
Interval_double LogNormalDistr::H0(double p, int kind, double E, double SD) {
  if (kind == 0)
    return {0, cumInv(1 - p, E, SD)};
  if (kind == 1)
    return {cumInv(p, E, SD), infinity};
  return confidence(p, E, SD);
}
double LogNormalDistr::f(double x) const {
  return density(x, par(1), par(2));
}
double LogNormalDistr::F(double x) const {
  return cum(x, par(1), par(2));
}
double LogNormalDistr::Finv(double u) const {
  return cumInv(u, par(1), par(2));
}
double LogNormalDistr::expec() const {
  return par(1);
}
double LogNormalDistr::stdev() const {
  return par(2);
}

// ---- deterministic

double DetermDistr::f(double) const {
  return 0;
}
double DetermDistr::F(double x) const {
  return par(1) < x ? 1.0 : 0.0;
}
double DetermDistr::Finv(double) const {
  return par(1);
}
double DetermDistr::expec() const {
  return par(1);
}
double DetermDistr::stdev() const {
  return 0;
}

template class VecSimplest<Handle_ProbDistr>;
