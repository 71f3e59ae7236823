// Winslow: the Winslow canine ventricular myocyte (Hodgkin-Huxley sodium and potassium currents,
// a Markov L-type calcium channel with calcium-mode switching, a four-state ryanodine receptor,
// troponin, calmodulin and EGTA buffering, subspace and SR compartments) as 31 equations. Sodium
// inside is a constant 10 mM. Integrated by the driver's adaptive loop or, with the switch
// "SDIRKsolver", by the implicit integrator SDIRK.
#pragma once

#include <memory>

#include "cellmodel/CellModel.h"
#include "cellmodel/SDIRK.h"

class Winslow : public CellModel {
public:
  Winslow();
  // Writes the driver solver's work count to standard output.
  ~Winslow() override;

  void evalStateDot(Vec_double& ydot, const DynamicState& s) override;
  // The driver's adaptive loop, or SDIRK over the interval when the switch is set.
  void innerLoop(Ptv0ddouble& aux) override;
  int getTransmembraneIndex() const override { return 31; }
  bool stimulusMovesPotential() const override { return true; }
  double ionicCurrent(Vec_double& y, double t) override;
  int evalSize() const override { return 31; }
  // aux(6..8): stimulus amplitude, start and end.
  void setParameters(Ptv0ddouble& aux) override;
  const char* getInfo() const override { return "Winslow"; }
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  static void defineStatic(MenuSystem& menu, int level);

  void setConstants();
  // The sarcolemmal currents from the states y[0..30] at time t.
  void computeCurrents(const double* y, double t);
  // The gate rates and steady states at V.
  void computeGateCoefs(double V);
  double totalCurrent() const;
  double beta_i(double c) const;
  double beta_ss(double c) const { return beta_i(c); }
  double beta_JSR(double c) const;
  static double K_p(double V);

  bool usesSDIRK() const { return sdirkOn; }
  SDIRK* getSDIRK() { return sdirk.get(); }

  // Settings.
  double Nao, Cao, Ko;
  // Constants.
  double Cm, Acap, Vmyo, VJSR, VNSR, VSS, F, T, R, RTF, FRT, Nai, GNa, GKr, GKs, Gto1, GK1, GKp,
      GCab, GNab, KrScale, KmK1, kNaCa, KmNa, KmCa, ksat, eta, INaKmax, KmNai, KmKo, IpCaMax, KmpCa,
      PCa, PK, ICahalf, aL, bL, fL, gL, omega, vRyR, kAp, kAm, kBp, kBm, kCp, kCm, nRyR, mRyR, Kfb,
      Krb, Nfb, Nrb, vmaxf, vmaxr, KSR, tauTr, tauXfer, LTRPNtot, HTRPNtot, kltrpnP, kltrpnM,
      khtrpnP, khtrpnM, CMDNtot, KmCMDN, CSQNtot, KmCSQN, EGTAtot, KmEGTA;
  // Working copies of the states.
  double m = 0, h = 0, j = 0, xKr = 0, xKs = 0, xto1 = 0, yto1 = 0, Ki = 0, Cai = 0, O = 0, yCa = 0,
         V = 0, CaNSR = 0, CaJSR = 0, PC1 = 0, PO1 = 0, PO2 = 0, PC2 = 0, CaSS = 0, LTRPNCa = 0,
         HTRPNCa = 0;
  double C[5] = {}, CCa[5] = {};
  // Currents, fluxes and the intermediate quantities the Jacobian uses.
  double INa = 0, IKr = 0, IKs = 0, Ito1 = 0, IK1 = 0, IKp = 0, INaCa = 0, INaK = 0, IpCa = 0,
         ICab = 0, INab = 0, ICa = 0, ICaK = 0, ICamax = 0, PKprime = 0, Istim = 0;
  double EK = 0, ENa = 0, EKs = 0, RKr = 0, K1inf = 0, phi = 0;
  double Jrel = 0, Jup = 0, Jtr = 0, Jxfer = 0, fb = 0, rb = 0;
  double alpha = 0, beta = 0, alphaP = 0, betaP = 0, gammaL = 0;
  double betaSS = 0, betaI = 0, betaJSR = 0, dLTRPN = 0, dHTRPN = 0;
  // Gate rates.
  double am = 0, bm = 0, ah = 0, bh = 0, aj = 0, bj = 0, xKrInf = 0, tauxKr = 0, xKsInf = 0,
         tauxKs = 0, axto1 = 0, bxto1 = 0, ayto1 = 0, byto1 = 0, yCaInf = 0, tauyCa = 0;
  double stimAmp = 0, stimStart = 0, stimEnd = 0;

protected:
  // With SDIRK on: an answer of the driver's "solver", "tolerance" or "dt" other than its
  // default, which SDIRK does not use, is refused at "<model>::scan".
  void refuseDriverAnswers(MenuSystem& menu);

  bool sdirkOn = false;
  std::unique_ptr<SDIRK> sdirk;
  // Work arrays of the Jacobians.
  Vec_double work[6];
  DynamicState workJ;
  double delta = 1e-8, invDelta = 1e8;
  Vec_double local; // the states handed to SDIRK
};
