/*
 * Computes the time derivatives and the membrane current of a ventricular cell from its twelve
 * state values. evalStateDot and ionicCurrent both begin with computeCurrents, which unpacks the
 * states into members and leaves the currents and fluxes there; totalCurrent and the derivative
 * sums then read those members. The gate rates come separately from computeGateCoefs, which
 * ionicCurrent does not need. Release and stimulus also depend on node values that setParameters
 * stores beforehand, so the object holds one node's values at a time.
 */
#include "cellmodel/LuoRudy.h"

#include <cmath>
#include <cstdio>

#include "cellmodel/RateForms.h"
#include "menu/MenuSystem/MenuSystem.h"

using cellrate::clamp01;
using cellrate::ghk;
using cellrate::ratioLimit;

// RTF and FRT are literals, not computed from R, T and F: 8254.61 * 310 / 96500 = 26.5174, and its
// reciprocal 0.0377. A change to one of the three has to be carried into both.
void LuoRudy::setConstants() {
  Acap = 1.534e-4;
  Vmyo = 2.584e-5;
  Vnsr = 2.0976e-6;
  Vjsr = 1.824e-7;
  R = 8254.61;
  T = 310.0;
  F = 96500.0;
  RTF = 26.5174;
  FRT = 0.03771108781403908;
  KmCaL = 0.0006;
  kNaCa = 2000;
  KmNa = 87.5;
  KmCaX = 1.38;
  ksat = 0.1;
  eta = 0.35;
  PNaK = 0.01833;
  gKp = 0.0183;
  INaKmax = 1.5;
  KmNai = 10.0;
  KmKo = 1.5;
  Kmns = 0.0012;
  IpCaMax = 1.15;
  KmpCa = 0.0005;
  gCab = 0.003016;
  gNab = 0.00141;
  relThreshold = 1.8e-4;
  gRel = 60.0;
  KmRel = 0.0008;
  tauOn = 2.0;
  tauOff = 2.0;
  csqnTotal = 10.0;
  KmCsqn = 0.8;
  spontRate = 4.0;
  csqnTh = 7.0;
  IupMax = 0.005;
  Kmup = 0.00092;
  CaNSRmax = 15.0;
  tauTr = 180.0;
  // With dCai2 at 0, below relThreshold, computeCurrents gives no calcium release until
  // setParameters brings a larger value.
  actTime = 0;
  dCai2 = 0;
}

void LuoRudy::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the LuoRudy model", "LuoRudy", level, 'P');
  // The numbers follow the order of y in computeCurrents: potential, sodium, potassium, total
  // myoplasmic calcium, total JSR calcium, NSR calcium, then the gates m, h, j, x, d, f.
  menu.addItem(level, "Initial conditions", "init_cond", "Initial values",
               "-40.0 10.0 145.0 16.065e-3 8.6 1.73 0.0 1.0 1.0 0.0 0.0 1.0", "S");
  menu.addItem(level, "External Na", "Nao", "Extracellular Sodium concentrations", "140", "I1");
  menu.addItem(level, "External Ca", "Cao", "Extracellular Calcium concentrations", "1.8", "I1");
  menu.addItem(level, "External K", "Ko", "Extracellular Potassium concentrations", "5.4", "I1");
  menu.addItem(level, "gNaMax", "gNaMax", "max Na-current", "16.0", "I1");
  menu.addItem(level, "gate_m_slow", "gate_m_slow", "gate_m_slow", "1.0", "I1");
  menu.addItem(level, "gate_h_slow", "gate_h_slow", "gate_h_slow", "1.0", "I1");
  CellModel::defineStatic(menu, level);
}

void LuoRudy::scan(MenuSystem& menu) {
  // Sodium, potassium and the free calcium of the total go into logarithms; m, h, j, x, d, f
  // are gates.
  scanInitialState(menu, evalSize(),
                   {{2, 4, positiveMillimolar}, {5, 6, millimolar}, {7, 12, gate}});
  // The three external concentrations stand in the logarithms of the reversal potentials, where a
  // zero would give an infinite value.
  scanParameter(menu, "External Na", Nao, positiveMillimolar);
  scanParameter(menu, "External Ca", Cao, positiveMillimolar);
  scanParameter(menu, "External K", Ko, positiveMillimolar);
  scanParameter(menu, "gNaMax", gNaMax);
  scanParameter(menu, "gate_m_slow", gate_m_slow);
  scanParameter(menu, "gate_h_slow", gate_h_slow);
  CellModel::scan(menu);
}

void LuoRudy::setParameters(Ptv0ddouble& aux) {
  // A shorter array leaves the five node values of the previous call in place.
  if (aux.n < 8)
    return;
  actTime = aux(1);
  dCai2 = aux(5);
  stimAmp = aux(6);
  stimStart = aux(7);
  stimEnd = aux(8);
}

void LuoRudy::innerLoop(Ptv0ddouble& aux) {
  timeLoopA_LR(aux);
}

double LuoRudy::CaFree(double total) {
  const double a = 1000 * total;
  const double b = 122.88 - a;
  const double c = 192.79 - 0.5 * a - 2.38 * a;
  const double p = (c - b * b / 3) / 3;
  const double q = (2.0 / 27) * b * b * b - b * c / 3 - 1.19 * a;
  const double sp = std::sqrt(-p);
  double arg = -(q / 2) / std::sqrt(-p * p * p);
  arg = arg > 1 ? 1 : (arg < -1 ? -1 : arg); // rounding may leave the cosine's range
  return 0.001 * (2 * sp * std::cos(std::acos(arg) / 3) - b / 3);
}

// The positive root of x^2 - a x - 0.8 total = 0, which follows from total = x + 10 x / (x + 0.8).
// The literals 10 and 0.8 must agree with csqnTotal and KmCsqn, which a static method cannot read.
// A total of 8.6 gives a = -2.2 and about 1.74 free.
double LuoRudy::CaJSRFree(double total) {
  const double a = total - 0.8 - 10;
  return (a + std::sqrt(a * a + 3.2 * total)) / 2;
}

void LuoRudy::computeCurrents(const double* y, double t) {
  V = y[0];
  Nai = y[1];
  Ki = y[2];
  CaNSR = y[5];
  Cai = CaFree(y[3]);
  CaJSR = CaJSRFree(y[4]);
  // evalStateDot uses these clamped copies too: a trial state m = 1.02 counts as 1, so its
  // derivative is -bm times gate_m_slow and pulls it back.
  m = clamp01(y[6]);
  h = clamp01(y[7]);
  j = clamp01(y[8]);
  x = clamp01(y[9]);
  d = clamp01(y[10]);
  f = clamp01(y[11]);

  const double phi = V * FRT;
  const double ENa = RTF * std::log(Nao / Nai);
  INa = gNaMax * m * m * m * h * j * (V - ENa);

  const double r = Cai / KmCaL;
  const double fCa = 1 / (1 + r * r);
  const double dff = d * f * fCa;
  // Near 0 mV the flux form tends to (A - B) / k. Calcium has k = 2, hence 0.00108, half of the
  // 0.00216 below; with k = 1 the other two factors stay the same.
  if (std::fabs(V) < 1e-6) {
    ICaCa = F * 0.00108 * (Cai - 0.341 * Cao);
    ICaNa = F * 6.75e-7 * 0.75 * (Nai - Nao);
    ICaK = F * 1.93e-7 * 0.75 * (Ki - Ko);
  } else {
    ICaCa = F * 0.00216 * ghk(phi, 2, Cai, 0.341 * Cao);
    ICaNa = F * 6.75e-7 * 0.75 * ghk(phi, 1, Nai, Nao);
    ICaK = F * 1.93e-7 * 0.75 * ghk(phi, 1, Ki, Ko);
  }
  ICaCa *= dff;
  ICaNa *= dff;
  ICaK *= dff;

  const double sqKo = std::sqrt(Ko / 5.4);
  // Sodium counts with the small weight PNaK, which lifts this potential above EK1: with the
  // default concentrations it is about -77 mV against -87 mV.
  const double EK = RTF * std::log((Ko + PNaK * Nao) / (Ki + PNaK * Nai));
  const double Xi = 1 / (1 + std::exp((V - 56.26) / 32.1));
  IK = 0.282 * sqKo * Xi * x * x * (V - EK);

  const double EK1 = RTF * std::log(Ko / Ki);
  const double aK1 = 1.02 / (1 + std::exp(0.2385 * (V - EK1 - 59.215)));
  const double bK1 =
      (0.49124 * std::exp(0.08032 * (V - EK1 + 5.476)) + std::exp(0.06175 * (V - EK1 - 594.31))) /
      (1 + std::exp(-0.5143 * (V - EK1 + 4.753)));
  IK1 = 0.75 * sqKo * aK1 / (aK1 + bK1) * (V - EK1);
  IKp = gKp * (V - EK1) / (1 + std::exp((7.488 - V) / 5.98));

  INaCa = cellrate::naCaExchange(kNaCa, KmNa, KmCaX, ksat, eta, phi, Nai, Nao, Cai, Cao);
  INaK = cellrate::naKPump(INaKmax, KmNai, KmKo, phi, Nai, Nao, Ko);

  if (std::fabs(V) < 1e-6) {
    InsNa = F * 1.75e-7 * 0.75 * (Nai - Nao);
    InsK = F * 1.75e-7 * 0.75 * (Ki - Ko);
  } else {
    InsNa = F * 1.75e-7 * 0.75 * ghk(phi, 1, Nai, Nao);
    InsK = F * 1.75e-7 * 0.75 * ghk(phi, 1, Ki, Ko);
  }
  // The cubic term shuts this current at resting calcium: at Cai = 1.2e-4 mM ns is 10 and the
  // current is divided by 1001, while at Cai = Kmns it is halved.
  const double ns = Kmns / Cai;
  InsNa /= 1 + ns * ns * ns;
  InsK /= 1 + ns * ns * ns;

  IpCa = IpCaMax * Cai / (KmpCa + Cai);
  ICab = gCab * (V - RTF * 0.5 * std::log(Cao / Cai));
  INab = gNab * (V - ENa);

  // Release is timed from 2 ms after activation, when the calcium entry dCai2 is complete. With
  // both time constants 2, rise * decay starts at 0 and peaks at 0.25 for tc = 2 ln 2, about 1.39
  // ms.
  const double tc = t - (actTime + 2);
  const double rise = 1 - std::exp(-tc / tauOn), decay = std::exp(-tc / tauOff);
  if (relThreshold < dCai2)
    Irel = gRel * (dCai2 - relThreshold) / (KmRel + dCai2 - relThreshold) * rise * decay *
           (CaJSR - Cai);
  else
    Irel = 0;

  const double csqn = csqnTotal * CaJSR / (CaJSR + KmCsqn);
  // Reached once free CaJSR exceeds 0.8 * 7 / 3, about 1.87 mM. The branch only prints; no flux or
  // state changes.
  if (csqn > csqnTh) {
    std::printf("CSQN: %f, CSQNth: %f \n", csqn, csqnTh);
    std::printf("iRel: %f, gRel*(CaJSR-Cai): %f \n", Irel,
                (CaJSR - Cai) * rise * spontRate * decay);
    std::printf(" V:%f, Nai:%f, Ki:%f, Cai:%f, CaJSR:%f, CaNSR:%f, m:%f, h:%f, j:%f, x:%f, d:%f, "
                "f:%f, y1:%f, y4:%f \n",
                V, Nai, Ki, Cai, CaJSR, CaNSR, m, h, j, x, d, f, y[0], y[3]);
  }

  Iup = IupMax * Cai / (Cai + Kmup);
  Ileak = (IupMax / CaNSRmax) * CaNSR;
  Itr = (CaNSR - CaJSR) / tauTr;
  Istim = (stimStart <= t && t <= stimEnd) ? stimAmp : 0;
}

void LuoRudy::computeGateCoefs(double v) {
  // alpha_m, alpha_x, beta_x and alpha_d are quotients 0/0 at -47.13, -30, -30 and -10 mV: their
  // limits are used there.
  am = ratioLimit(0.32, v + 47.13, 0.1);
  bm = v > -960 ? 0.08 * std::exp(-v / 11) : 0.08 * std::exp(60.0 / 11);
  cellrate::sodiumInactivationRates(v, ah, bh, aj, bj);
  ad = ratioLimit(0.035, v + 10, 1 / 6.24);
  // The ratio bd / ad is e^(-(v + 10) / 6.24), so the limit taken in ad at -10 mV serves both:
  // there each is 0.035 * 6.24 = 0.2184 and d tends to one half.
  bd = std::exp(-(v + 10) / 6.24) * ad;
  const double fInf = 1 / (1 + std::exp((v + 35.06) / 8.6)) + 0.6 / (1 + std::exp((50 - v) / 20));
  const double z = 0.0337 * (v + 10);
  const double tauF = 1 / (0.0197 * std::exp(-z * z) + 0.02);
  af = fInf / tauF;
  bf = (1 - fInf) / tauF;
  ax = ratioLimit(7.19e-5, v + 30, 0.148);
  // 1.31e-4 x / (e^(0.0687 x) - 1) = 1.31e-4 x e^(-0.0687 x) / (1 - e^(-0.0687 x)).
  bx = ratioLimit(1.31e-4, v + 30, 0.0687) * std::exp(-0.0687 * (v + 30));
}

// Irel, Iup, Ileak and Itr are left out because they move calcium between compartments inside the
// cell and carry no charge across the membrane. The members must come from a preceding
// computeCurrents.
double LuoRudy::totalCurrent() const {
  return INa + ICaCa + ICaNa + ICaK + IK + IK1 + IKp + INaCa + INaK + InsNa + InsK + IpCa + ICab +
         INab + Istim;
}

double LuoRudy::ionicCurrent(Vec_double& y, double t) {
  computeCurrents(y.getPtr0(), t);
  return totalCurrent();
}

void LuoRudy::evalStateDot(Vec_double& ydot, const DynamicState& s) {
  const double* y = s.yvec().getPtr0();
  double* dy = ydot.getPtr0();
  computeCurrents(y, s.time());
  computeGateCoefs(y[0]);
  // The exchanger moves 3 sodium for 1 calcium and the pump 3 sodium for 2 potassium. The weights
  // 3 and -2 leave one net INaCa and one INaK, so the three sums plus Istim equal totalCurrent.
  const double sumNa = INa + ICaNa + 3 * INaCa + 3 * INaK + INab + InsNa;
  const double sumK = ICaK + IK + IK1 + IKp - 2 * INaK + InsK;
  const double sumCa = ICaCa - 2 * INaCa + IpCa + ICab;
  // The potential is moved by the diffusion step only.
  dy[0] = (sumNa + sumK + sumCa + Istim) * (-0.0);
  const double k = Acap / (Vmyo * F);
  dy[1] = -sumNa * k;
  dy[2] = -sumK * k;
  // Calcium carries two charges, hence the 2 in the divisor. The store fluxes are per store volume
  // and are rescaled to the myoplasm.
  dy[3] = -sumCa * Acap / (2 * Vmyo * F) - ((Iup - Ileak) * Vnsr / Vmyo - Irel * Vjsr / Vmyo);
  dy[4] = Itr - Irel;
  // Itr is a rate per JSR volume; the factor Vjsr / Vnsr, about 0.087, makes the NSR lose exactly
  // the amount that the JSR gains.
  dy[5] = (Iup - Ileak) - Itr * Vjsr / Vnsr;
  // The slow factors scale both rates together, so they change how fast m and h settle but not
  // where.
  dy[6] = ((1 - m) * am - m * bm) * gate_m_slow;
  dy[7] = ((1 - h) * ah - h * bh) * gate_h_slow;
  dy[8] = (1 - j) * aj - j * bj;
  dy[9] = (1 - x) * ax - x * bx;
  dy[10] = (1 - d) * ad - d * bd;
  dy[11] = (1 - f) * af - f * bf;
}
