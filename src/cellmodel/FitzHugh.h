// FitzHugh: a two-variable excitable membrane of FitzHugh-Nagumo type in millivolts: a cubic
// excitation through the rest, threshold and peak potentials, and a linear recovery variable.
#pragma once

#include "cellmodel/CellModel.h"

class FitzHugh : public CellModel {
public:
  FitzHugh() = default;

  // V' = -k (V - Vrest)((V - Vthreshold)(V - Vpeak) + w), w' = l (V - Vrest) - b w.
  void evalStateDot(Vec_double& ydot, const DynamicState& s) override;
  // k (V - Vrest)((V - Vthreshold)(V - Vpeak) + w): the negative of V'.
  double ionicCurrent(Vec_double& y, double t) override;
  int evalSize() const override { return 2; }
  void setParameters(Ptv0ddouble&) override {}
  const char* getInfo() const override { return "FitzHugh"; }
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  static void defineStatic(MenuSystem& menu, int level);

  double Vrest = -85, Vthreshold = -68, Vpeak = 40, k = 0.0000416, l = 0.625, b = 0.013;
};
