// FK: the three-variable membrane model of Fenton and Karma (1998) with the parameter set that
// fits the modified Luo-Rudy I model: a normalised potential u, a fast gate v and a slow gate w.
#pragma once

#include "cellmodel/CellModel.h"

class FK : public CellModel {
public:
  FK() = default;

  // The fast inward, slow outward and slow inward currents and the two gates.
  void evalStateDot(Vec_double& ydot, const DynamicState& s) override;
  int evalSize() const override { return 3; }
  void setParameters(Ptv0ddouble&) override {}
  const char* getInfo() const override { return "FK"; }
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  static void defineStatic(MenuSystem& menu, int level);

  double u_c = 0.13, u_v = 0, tau_v1_minus = 18.2, tau_v2_minus = 18.2, tau_w_minus = 80;
  double rate_v_plus = 0.1, tau_w_plus = 1020, tau_d = 1.0 / 5.8, tau_0 = 12.5, tau_r = 130;
  double tau_si = 127, k = 1.0, u_csi = 0.85;
};
