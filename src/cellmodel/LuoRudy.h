// LuoRudy: the dynamic Luo-Rudy ventricular cell (phase II: ion concentrations, SR calcium
// stores, calcium-induced calcium release) as twelve equations. The potential is state 1 but the
// model never moves it (the diffusion step does); states 4 and 5 hold total (free plus
// buffered) calcium. Its integration loop is the driver's activation-tracking loop, which
// records the node's activation time and the calcium that entered in the first 2 ms.
#pragma once

#include "cellmodel/CellModel.h"

class LuoRudy : public CellModel {
public:
  LuoRudy() { setConstants(); }

  void evalStateDot(Vec_double& ydot, const DynamicState& s) override;
  // The driver's activation-tracking adaptive loop with the node's auxiliary values.
  void innerLoop(Ptv0ddouble& aux) override;
  double ionicCurrent(Vec_double& y, double t) override;
  int evalSize() const override { return 12; }
  // aux(1) activation time, aux(5) calcium entered in 2 ms, aux(6..8) stimulus amplitude,
  // start and end.
  void setParameters(Ptv0ddouble& aux) override;
  const char* getInfo() const override { return "LuoRudy"; }
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  static void defineStatic(MenuSystem& menu, int level);

  void setConstants();
  // The currents and fluxes from the states y[0..11] at time t.
  void computeCurrents(const double* y, double t);
  // The gate rate coefficients at the stored potential V.
  void computeGateCoefs(double V);
  // The sum of the sarcolemmal currents and the stimulus.
  double totalCurrent() const;
  // Free myoplasmic calcium from the total (troponin and calmodulin buffers), in mM.
  static double CaFree(double total);
  // Free junctional-SR calcium from the total (calsequestrin).
  static double CaJSRFree(double total);

  // Settings of the menu.
  double Nao = 140, Cao = 1.8, Ko = 5.4, gNaMax = 16, gate_m_slow = 1, gate_h_slow = 1;
  // Fixed constants.
  double Acap, Vmyo, Vnsr, Vjsr, R, T, F, RTF, FRT, KmCaL, kNaCa, KmNa, KmCaX, ksat, eta, PNaK, gKp,
      INaKmax, KmNai, KmKo, Kmns, IpCaMax, KmpCa, gCab, gNab, relThreshold, gRel, KmRel, tauOn,
      tauOff, csqnTotal, KmCsqn, spontRate, csqnTh, IupMax, Kmup, CaNSRmax, tauTr;
  // Node values from setParameters.
  double actTime = 0, dCai2 = 0, stimAmp = 0, stimStart = 0, stimEnd = 0;
  // Working copies of the states (gates clamped, calcium free).
  double V = 0, Nai = 0, Ki = 0, Cai = 0, CaJSR = 0, CaNSR = 0, m = 0, h = 0, j = 0, x = 0, d = 0,
         f = 0;
  // Currents and fluxes.
  double INa = 0, ICaCa = 0, ICaNa = 0, ICaK = 0, IK = 0, IK1 = 0, IKp = 0, INaCa = 0, INaK = 0,
         InsNa = 0, InsK = 0, IpCa = 0, ICab = 0, INab = 0, Irel = 0, Iup = 0, Ileak = 0, Itr = 0,
         Istim = 0;
  // Gate rate coefficients.
  double am = 0, bm = 0, ah = 0, bh = 0, aj = 0, bj = 0, ax = 0, bx = 0, ad = 0, bd = 0, af = 0,
         bf = 0;
};
