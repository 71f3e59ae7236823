/*
 * Computes the derivatives of a 31-state heart cell model and steps the states over one time
 * interval. scan reads the start values and settings and picks the integrator that innerLoop then
 * uses. evalStateDot loads the states into members, calls computeCurrents and computeGateCoefs,
 * and builds the derivatives from what they leave there. Those members are shared scratch space
 * that each evaluation overwrites, so one object can serve only one evaluation at a time. Raw
 * pointers count states from 0 and the ranges in scan from 1: y[30] is state 31, the potential.
 */
#include "cellmodel/Winslow.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "cellmodel/RateForms.h"
#include "menu/MenuSystem/MenuSystem.h"
#include "ode/ODEsolver.h"

using cellrate::ghk;
using cellrate::ratioLimit;

Winslow::Winslow() {
  setConstants();
  for (Vec_double& v : work) {
    v.redim(31);
    v.fill(0.0);
  }
  workJ.redim(31, 0);
  local.redim(31);
  // The step of the Jacobian's difference quotients and its reciprocal. Change both together,
  // since some quotients divide by delta and others multiply by invDelta.
  delta = 1e-8;
  invDelta = 1e8;
}

Winslow::~Winslow() {
  s_o << "total number of iterations = " << (getSolver().ok() ? getSolver()->getWork() : 0) << "\n";
}

void Winslow::setConstants() {
  Nao = 138.0;
  Cao = 2.0;
  Ko = 4.0;
  Cm = 1.0;
  Acap = 1.534e-4;
  Vmyo = 2.584e-5;
  VJSR = 1.6e-7;
  VNSR = 2.1e-6;
  VSS = 1.2e-9;
  F = 96.5;
  T = 310.0;
  R = 8.314;
  // RTF is R * T / F = 8.314 * 310 / 96.5 = 26.708 mV, and FRT is its reciprocal. Both are stored
  // as plain numbers, so a new R, T or F needs new values here too.
  RTF = 26.70818652849741;
  FRT = 0.03744170346170858;
  Nai = 10.0;
  GNa = 12.8;
  GKr = 0.0034;
  GKs = 0.00271;
  Gto1 = 0.23815;
  GK1 = 2.8;
  GKp = 0.002216;
  GCab = 3.842e-4;
  GNab = 0.0031;
  KrScale = 1.0;
  KmK1 = 13.0;
  kNaCa = 0.3;
  KmNa = 87.5;
  KmCa = 1.38;
  ksat = 0.2;
  eta = 0.35;
  INaKmax = 0.693;
  KmNai = 10.0;
  KmKo = 1.5;
  IpCaMax = 0.05;
  KmpCa = 5e-5;
  PCa = 3.125e-4;
  PK = 5.79e-7;
  // Negative, like the inward ICamax it divides, so the ratio in PKprime is never below zero.
  ICahalf = -0.265;
  aL = 2.0;
  bL = 2.0;
  fL = 0.3;
  gL = 2.0;
  omega = 0.01;
  vRyR = 1.8;
  kAp = 0.01215;
  kAm = 0.576;
  kBp = 0.00405;
  kBm = 1.93;
  kCp = 0.1;
  kCm = 0.0008;
  nRyR = 4;
  mRyR = 3;
  Kfb = 1.68e-4;
  Krb = 3.29;
  Nfb = 1.2;
  Nrb = 1.0;
  vmaxf = 8.13e-5;
  vmaxr = 3.18e-4;
  KSR = 1.0;
  tauTr = 0.5747;
  tauXfer = 26.7;
  LTRPNtot = 0.07;
  HTRPNtot = 0.14;
  kltrpnP = 40;
  kltrpnM = 0.04;
  khtrpnP = 20;
  khtrpnM = 6.6e-5;
  CMDNtot = 0.05;
  KmCMDN = 0.00238;
  CSQNtot = 15.0;
  KmCSQN = 0.8;
  EGTAtot = 10.0;
  KmEGTA = 1.5e-4;
}

void Winslow::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the Winslow model", "Winslow", level, 'P');
  // The values stand in state order, ending with the potential, -35. States 12 to 15 (receptor)
  // and 16 to 26 (calcium channel) each add up to about 1. The equations preserve both sums, so
  // replacement values must start with them right.
  menu.addItem(level, "Initial conditions", "init_cond", "Initial values",
               "2.4676e-4 0.99869 0.99887 0.6935 1.4589e-4 3.742e-5 1 159.48 8.464e-5 0.2620 "
               "0.2616 0.4929 6.027e-4 2.882e-9 0.5065 0.99802 1.9544e-6 0 0 0 1.9734e-3 0 0 0 0 0 "
               "0.7959 5.5443e-3 136.64e-3 1.315e-4 -35",
               "S");
  menu.addItem(level, "External Na", "Nao", "Extracellular Sodium concentrations", "138.0", "R1");
  menu.addItem(level, "External Ca", "Cao", "Extracellular Calcium concentrations", "2.0", "R1");
  menu.addItem(level, "External K", "Ko", "Extracellular Potassium concentrations", "4.0", "R1");
  menu.addItem(level, "SDIRKsolver", "sdirk", "1 for SDIRKsolver", "1", "R1");
  CellModel::defineStatic(menu, level);
}

void Winslow::scan(MenuSystem& menu) {
  // Potassium and myoplasmic calcium go into logarithms; the channel and receptor states and
  // the bound troponin are fractions.
  scanInitialState(menu, evalSize(),
                   {{1, 7, gate},
                    {8, 9, positiveMillimolar},
                    {10, 11, millimolar},
                    {12, 26, fraction},
                    {27, 27, gate},
                    {28, 29, fraction},
                    {30, 30, millimolar}});
  scanParameter(menu, "External Na", Nao, positiveMillimolar);
  scanParameter(menu, "External Ca", Cao, positiveMillimolar);
  scanParameter(menu, "External K", Ko, positiveMillimolar);
  double sdirkAnswer = 1;
  scanIntegerParameter(menu, "SDIRKsolver", sdirkAnswer);
  // Exactly 1 selects SDIRK; any other number leaves the driver's loop in charge.
  sdirkOn = sdirkAnswer == 1;
  // CellModel::scan must run before the check, which looks at the solver, tolerance and first step
  // it reads. If that call reported errors, the check is skipped, as those settings may not be
  // what the user answered.
  const int errorsBefore = errorCount();
  CellModel::scan(menu);
  if (sdirkOn && errorCount() == errorsBefore)
    refuseDriverAnswers(menu);
  if (sdirkOn) {
    sdirk = std::make_unique<SDIRK>();
    sdirk->attachAndInit(this);
  } else {
    // A repeated scan that turns the switch off drops the integrator an earlier scan made.
    sdirk.reset();
  }
}

void Winslow::refuseDriverAnswers(MenuSystem& menu) {
  // SDIRK integrates every node at its own fixed tolerance and first step: the driver's solver,
  // tolerance and first step, read by CellModel::scan, would have no effect.
  const TimeStepper& ts = *getTimeStepper();
  // Values are compared, not text: a tolerance written differently but parsing to the same double
  // as the default is accepted. The solver handle is tested first because it may be empty.
  const struct {
    const char* item;
    bool given;
    const char* unused;
  } answers[] = {
      {"solver", getSolver().ok() && std::string(getSolver()->getInfo()) != "RungeKuttaCK45",
       "RungeKuttaCK45"},
      {"tolerance", getTolerance() != std::atof(defaultTolerance), defaultTolerance},
      {"dt", ts.getCurrentDelta() != std::atof(defaultFirstStep), defaultFirstStep},
  };
  for (const auto& a : answers)
    if (a.given)
      errorFP(aform("%s::scan", getInfo()).c_str(),
              "the answer \"%s\" of \"%s\" is refused: the item \"SDIRKsolver\" (1, the "
              "default) integrates every node with the model's own SDIRK solver at the tolerance "
              "%g, which takes no \"solver\", \"tolerance\" or \"dt\" (the default %s goes "
              "with none); \"set SDIRKsolver = 0\" makes them count",
              menu.get(a.item).c_str(), a.item, SDIRK::fixedTolerance, a.unused);
}

void Winslow::setParameters(Ptv0ddouble& aux) {
  // With fewer than eight auxiliary values the stimulus of the previous call stays in force;
  // before any call it is zero.
  if (aux.n < 8)
    return;
  stimAmp = aux(6);
  stimStart = aux(7);
  stimEnd = aux(8);
}

// SDIRK works on the copy in local, and the model's own state vector takes the result only after
// advance has returned.
void Winslow::innerLoop(Ptv0ddouble&) {
  if (!sdirkOn || !sdirk) {
    timeLoopA();
    return;
  }
  DynamicState& s = *state();
  const double* sy = s.yvec().getPtr0();
  double* ly = local.getPtr0();
  for (int i = 0; i < 31; ++i)
    ly[i] = sy[i];
  TimeStepper& ts = *getTimeStepper();
  const double t0 = ts.getCurrentTime();
  // The last argument is a length, not an end time: for an interval from 10 to 10.5 it is 0.5.
  sdirk->advance(local, t0, ts.getUpperTime() - t0);
  double* y = s.yvec().getPtr0();
  for (int i = 0; i < 31; ++i)
    y[i] = ly[i];
}

// The share of a calcium change that stays free while calmodulin and EGTA bind the rest, assuming
// instant equilibrium. It lies between 0 and 1: at c = 0 it is about 1.5e-5, nearly all of it due
// to EGTA.
double Winslow::beta_i(double c) const {
  const double a = c + KmCMDN, b = c + KmEGTA;
  return 1 / (1 + CMDNtot * KmCMDN / (a * a) + EGTAtot * KmEGTA / (b * b));
}

// The same factor for calsequestrin alone. At c = 0.2616 the sum is 1 + 12 / 1.127, about 11.65,
// so roughly 0.086 of a change stays free.
double Winslow::beta_JSR(double c) const {
  const double a = c + KmCSQN;
  return 1 / (1 + CSQNtot * KmCSQN / (a * a));
}

double Winslow::K_p(double v) {
  return 1 / (1 + std::exp((7.488 - v) / 5.98));
}

// Fills the state copies, the reversal potentials and the currents, which evalStateDot and the
// Jacobian read afterwards. Ki and Cai must be positive, as both go into logarithms.
void Winslow::computeCurrents(const double* y, double t) {
  m = y[0];
  h = y[1];
  j = y[2];
  xKr = y[3];
  xKs = y[4];
  xto1 = y[5];
  yto1 = y[6];
  Ki = y[7];
  Cai = y[8];
  O = y[25];
  yCa = y[26];
  V = y[30];
  phi = V * FRT;
  EK = RTF * std::log(Ko / Ki);
  ENa = RTF * std::log(Nao / Nai);
  INa = GNa * m * m * m * h * j * (V - ENa);
  RKr = 1 / (1 + 1.4945 * std::exp(0.0446 * V));
  IKr = GKr * KrScale * RKr * xKr * (V - EK);
  EKs = RTF * std::log((Ko + 0.01833 * Nao) / (Ki + 0.01833 * Nai));
  IKs = GKs * xKs * xKs * (V - EKs);
  Ito1 = Gto1 * xto1 * yto1 * (V - EK);
  K1inf = 1 / (2 + std::exp(1.5 * FRT * (V - EK)));
  IK1 = GK1 * K1inf * Ko / (Ko + KmK1) * (V - EK);
  IKp = GKp * (V - EK) * K_p(V);
  INaCa = cellrate::naCaExchange(kNaCa * 5000, KmNa, KmCa, ksat, eta, phi, Nai, Nao, Cai, Cao);
  INaK = cellrate::naKPump(INaKmax, KmNai, KmKo, phi, Nai, Nao, Ko);
  IpCa = IpCaMax * Cai / (KmpCa + Cai);
  ICab = GCab * (V - RTF * 0.5 * std::log(Cao / Cai));
  INab = GNab * (V - ENa);
  // The GHK forms are quotients 0/0 at V = 0: their limits are used there.
  ICamax = (PCa / Cm) * F * 4000 * ghk(phi, 2, 0.001, 0.341 * Cao);
  ICa = ICamax * yCa * O;
  // Only inward calcium current lowers the potassium permeability: ICamax = -0.265 halves PK,
  // while a positive ICamax leaves it whole.
  PKprime = PK / (1 + (ICamax < 0 ? ICamax : 0) / ICahalf);
  ICaK = O * yCa * (PKprime / Cm) * 1000 * F * ghk(phi, 1, Ki, Ko);
  // Both ends belong to the pulse. The stimulus has the sign of an ionic current, so a negative
  // amplitude raises the potential.
  Istim = (stimStart <= t && t <= stimEnd) ? stimAmp : 0;
}

void Winslow::computeGateCoefs(double v) {
  const double x = v + 47.13;
  // At v = -47.13 the quotient is 0/0. Near it, 1 - exp(-0.1 x) is about x * (0.1 - 0.005 x), and
  // x cancels, giving 3.2 at x = 0.
  am = std::fabs(x) <= 0.001 ? 0.32 / (0.1 - 0.005 * x) : 0.32 * x / (1 - std::exp(-0.1 * x));
  bm = 0.08 * std::exp(-v / 11);
  cellrate::sodiumInactivationRates(v, ah, bh, aj, bj);
  const double k12 = std::exp(-5.495 + 0.1691 * v), k21 = std::exp(-7.677 - 0.0128 * v);
  xKrInf = k12 / (k12 + k21);
  tauxKr = 1 / (k12 + k21) + 27;
  xKsInf = 1 / (1 + std::exp(-(v - 24.7) / 13.6));
  // Both rates are quotients 0/0 at V = 10 mV: their limits are used there.
  const double xs = v - 10;
  tauxKs = 1 / (ratioLimit(7.19e-5, xs, 0.148) +
                ratioLimit(1.31e-4, xs, 0.0687) * std::exp(-0.0687 * xs));
  axto1 = 0.04516 * std::exp(0.03577 * v);
  bxto1 = 0.0989 * std::exp(-0.06237 * v);
  const double e = std::exp(-(v + 33.5) / 5), ei = std::exp((v + 33.5) / 5);
  ayto1 = 0.005415 * e / (1 + 0.051335 * e);
  byto1 = 0.005415 * ei / (1 + 0.051335 * ei);
  // The steady state stays between 0.2 and 1, so this gate never closes fully; its time constant
  // runs from 620 down to 20 as v rises.
  yCaInf = 0.8 / (1 + std::exp((v + 12.5) / 5)) + 0.2;
  tauyCa = 600 / (1 + std::exp((v + 20) / 9.5)) + 20;
}

// evalStateDot writes the same sum out for the potential, so a new current must be added in both
// places.
double Winslow::totalCurrent() const {
  return INa + ICa + ICaK + IKr + IKs + Ito1 + IK1 + IKp + INaCa + INaK + IpCa + ICab + INab +
         Istim;
}

double Winslow::ionicCurrent(Vec_double& y, double t) {
  computeCurrents(y.getPtr0(), t);
  return totalCurrent();
}

void Winslow::evalStateDot(Vec_double& ydot, const DynamicState& s) {
  const double* y = s.yvec().getPtr0();
  double* dy = ydot.getPtr0();
  CaNSR = y[9];
  CaJSR = y[10];
  PC1 = y[11];
  PO1 = y[12];
  PO2 = y[13];
  PC2 = y[14];
  for (int k = 0; k < 5; ++k) {
    C[k] = y[15 + k];
    CCa[k] = y[20 + k];
  }
  LTRPNCa = y[27];
  HTRPNCa = y[28];
  CaSS = y[29];
  // This call sets Cai, V and the gate copies, so it must come before the fluxes and rates below.
  computeCurrents(y, s.time());
  computeGateCoefs(y[30]);

  Jrel = vRyR * (PO1 + PO2) * (CaJSR - CaSS);
  fb = std::pow(Cai / Kfb, Nfb);
  rb = std::pow(CaNSR / Krb, Nrb);
  // Net uptake into the NSR: the forward term grows with Cai, the reverse term with CaNSR, and the
  // flux turns negative when the reverse term wins.
  Jup = KSR * (vmaxf * fb - vmaxr * rb) / (1 + fb + rb);
  Jtr = (CaNSR - CaJSR) / tauTr;
  Jxfer = (CaSS - Cai) / tauXfer;

  dLTRPN = kltrpnP * Cai * (1 - LTRPNCa) - kltrpnM * LTRPNCa;
  dHTRPN = khtrpnP * Cai * (1 - HTRPNCa) - khtrpnM * HTRPNCa;

  alpha = 0.4 * std::exp((V + 2) / 10);
  beta = 0.05 * std::exp(-(V + 2) / 13);
  // These factors match the powers of aL and bL in the mode switching below. Around the loop C[0],
  // C[1], CCa[1], CCa[0] the rate products then agree both ways: 4 alpha * aL * gammaL forward on
  // either path, and beta * omega / bL back. Changing one factor alone breaks this balance.
  alphaP = aL * alpha;
  betaP = beta / bL;
  gammaL = 0.10375 * CaSS;

  // The receptor rates take calcium in micromolar: a CaSS of 1.315e-4 mM becomes 0.1315.
  const double ss = 1000 * CaSS;
  const double ssn = ss * ss * ss * ss, ssm = ss * ss * ss; // the exponents n = 4 and m = 3
  const double dPC1 = kAm * PO1 - kAp * ssn * PC1;
  const double dPO2 = kBp * ssm * PO1 - kBm * PO2;
  const double dPC2 = kCp * PO1 - kCm * PC2;
  dy[11] = dPC1;
  // Taken as minus the other three, so the four receptor states keep their sum.
  dy[12] = -(dPC1 + dPO2 + dPC2);
  dy[13] = dPO2;
  dy[14] = dPC2;

  betaSS = beta_ss(CaSS);
  betaI = beta_i(Cai);
  betaJSR = beta_JSR(CaJSR);

  dy[0] = (1 - m) * am - m * bm;
  dy[1] = (1 - h) * ah - h * bh;
  dy[2] = (1 - j) * aj - j * bj;
  dy[3] = (xKrInf - xKr) / tauxKr;
  dy[4] = (xKsInf - xKs) / tauxKs;
  dy[5] = (1 - xto1) * axto1 - xto1 * bxto1;
  dy[6] = (1 - yto1) * ayto1 - yto1 * byto1;
  dy[26] = (yCaInf - yCa) / tauyCa;

  const double AF = Acap * Cm / (Vmyo * 1000 * F);
  // AF turns a membrane current into a concentration rate in the myoplasm. The pump counts as -2
  // INaK because it brings in two potassium ions for each net charge carried out.
  dy[7] = -(IKr + IKs + Ito1 + IK1 + IKp + ICaK - 2 * INaK) * AF;
  // Calcium bound by troponin leaves the free pool. Dividing by 2 accounts for calcium's two
  // charges; the exchanger has -2 because it moves one net charge, in the opposite sense, per
  // calcium ion.
  dy[8] = betaI * (Jxfer - Jup - (HTRPNtot * dHTRPN + LTRPNtot * dLTRPN) -
                   (ICab - 2 * INaCa + IpCa) * AF / 2);
  // Jup is per myoplasm volume and Jtr per JSR volume, so each is rescaled to the NSR: by about
  // 12.3 and 0.076.
  dy[9] = Jup * Vmyo / VNSR - Jtr * VJSR / VNSR;
  dy[10] = betaJSR * (Jtr - Jrel);

  const double b = bL, b2 = b * b, b3 = b2 * b, b4 = b3 * b;
  const double a = aL, a2 = a * a, a3 = a2 * a, a4 = a3 * a;
  const double g = gammaL, al = alpha, be = beta, ap = alphaP, bp = betaP, w = omega;
  // Each outflow in these rows and in dy[25] reappears as an inflow in another, so the eleven
  // channel states keep their sum. A changed rate must be changed in both rows.
  dy[15] = w * CCa[0] + be * C[1] - (4 * al + g) * C[0];
  dy[16] = (w / b) * CCa[1] + 2 * be * C[2] + 4 * al * C[0] - (be + 3 * al + a * g) * C[1];
  dy[17] = (w / b2) * CCa[2] + 3 * be * C[3] + 3 * al * C[1] - (2 * be + 2 * al + a2 * g) * C[2];
  dy[18] = (w / b3) * CCa[3] + 4 * be * C[4] + 2 * al * C[2] - (3 * be + al + a3 * g) * C[3];
  dy[19] = (w / b4) * CCa[4] + al * C[3] + gL * O - (4 * be + fL + a4 * g) * C[4];
  dy[20] = g * C[0] + bp * CCa[1] - (4 * ap + w) * CCa[0];
  dy[21] = a * g * C[1] + 2 * bp * CCa[2] + 4 * ap * CCa[0] - (bp + 3 * ap + w / b) * CCa[1];
  dy[22] = a2 * g * C[2] + 3 * bp * CCa[3] + 3 * ap * CCa[1] - (2 * bp + 2 * ap + w / b2) * CCa[2];
  dy[23] = a3 * g * C[3] + 4 * bp * CCa[4] + 2 * ap * CCa[2] - (3 * bp + ap + w / b3) * CCa[3];
  dy[24] = a4 * g * C[4] + ap * CCa[3] - (4 * bp + w / b4) * CCa[4];
  dy[25] = fL * C[4] - gL * O;
  dy[27] = dLTRPN;
  dy[28] = dHTRPN;
  // The subspace is tiny: Vmyo / VSS is about 21500, so small fluxes move CaSS fast.
  dy[29] =
      betaSS * (Jrel * VJSR / VSS - Jxfer * Vmyo / VSS - ICa * Acap * Cm / (2 * VSS * 1000 * F));
  dy[30] = -(INa + ICa + ICaK + IKr + IKs + Ito1 + IK1 + IKp + INaCa + INaK + IpCa + ICab + INab +
             Istim);
}
