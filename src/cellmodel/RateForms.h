// The rate and current forms the membrane models share, written once; the rates with the limits
// at their removable singularities, where the ordinary expressions divide 0 by 0 at one potential.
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

// The sodium-calcium exchange current
// k / (KmNa^3 + Nao^3) / (KmCa + Cao) / (1 + ksat e^((eta-1) phi))
//   * (e^(eta phi) Nai^3 Cao - e^((eta-1) phi) Nao^3 Cai).
inline double naCaExchange(double k, double KmNa, double KmCa, double ksat, double eta, double phi,
                           double Nai, double Nao, double Cai, double Cao) {
  const double eEta = std::exp(eta * phi), eEta1 = std::exp((eta - 1) * phi);
  return k / (KmNa * KmNa * KmNa + Nao * Nao * Nao) / (KmCa + Cao) / (1 + ksat * eEta1) *
         (eEta * Nai * Nai * Nai * Cao - eEta1 * Nao * Nao * Nao * Cai);
}

// The sodium-potassium pump current INaKmax fNaK / (1 + (KmNai/Nai)^1.5) Ko / (Ko + KmKo), with
// fNaK = 1 / (1 + 0.1245 e^(-0.1 phi) + 0.0365 sigma e^(-phi)), sigma = (e^(Nao/67.3) - 1) / 7.
inline double naKPump(double INaKmax, double KmNai, double KmKo, double phi, double Nai, double Nao,
                      double Ko) {
  const double sigma = (std::exp(Nao / 67.3) - 1) / 7;
  const double fNaK = 1 / (1 + 0.1245 * std::exp(-0.1 * phi) + 0.0365 * sigma * std::exp(-phi));
  return INaKmax * fNaK / (1 + std::pow(KmNai / Nai, 1.5)) * Ko / (Ko + KmKo);
}

// The rates of the sodium inactivation gates h and j (Luo-Rudy form) at the potential v (mV).
inline void sodiumInactivationRates(double v, double& ah, double& bh, double& aj, double& bj) {
  if (v >= -40) {
    ah = 0;
    aj = 0;
    bh = 1 / (0.13 * (1 + std::exp((v + 10.66) / -11.1)));
    bj = 0.3 * std::exp(-2.535e-7 * v) / (1 + std::exp(-0.1 * (v + 32)));
  } else {
    ah = 0.135 * std::exp((80 + v) / -6.8);
    bh = 3.56 * std::exp(0.079 * v) + 3.1e5 * std::exp(0.35 * v);
    aj = (-127140 * std::exp(0.2444 * v) - 3.474e-5 * std::exp(-0.04391 * v)) * (v + 37.78) /
         (1 + std::exp(0.311 * (v + 79.23)));
    bj = 0.1212 * std::exp(-0.01052 * v) / (1 + std::exp(-0.1378 * (v + 40.14)));
  }
}

} // namespace cellrate
