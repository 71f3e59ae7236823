// Beeler: the ventricular membrane model of Beeler and Reuter (1977): the currents i_Na, i_K1,
// i_x1 and i_s with the published rate constants; the j gate is held at its initial value and
// state 9 is a constant. Units: mV, ms, uA/cm^2, mol/l.
#pragma once

#include "cellmodel/CellModel.h"

class Beeler : public CellModel {
public:
  Beeler() { setConstants(); }

  void evalStateDot(Vec_double& ydot, const DynamicState& s) override;
  // The total current i_Na + i_K1 + i_x1 + i_s at y and t.
  double ionicCurrent(Vec_double& y, double t) override;
  int evalSize() const override { return 9; }
  void setParameters(Ptv0ddouble&) override {}
  const char* getInfo() const override { return "Beeler"; }
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  static void defineStatic(MenuSystem& menu, int level);

  // The four currents from the states y[0..8] (gates clamped to [0, 1]).
  virtual void computeCurrents(const double* y, double t);
  // The rate coefficients of x1, m, h, d and f at V.
  virtual void computeGateCoefs(double V);
  void setConstants();

  double gNa, gNaC, gs, ENa, C;
  double V = 0, Cai = 0, x1 = 0, m = 0, h = 0, j = 0, d = 0, f = 0;
  double iNa = 0, iK1 = 0, ix1 = 0, is = 0, iStim = 0;
  double ax1 = 0, bx1 = 0, am = 0, bm = 0, ah = 0, bh = 0, ad = 0, bd = 0, af = 0, bf = 0;
};
