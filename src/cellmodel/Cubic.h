// Cubic: a one-variable excitable membrane of Nagumo type: the potential moves towards the
// outer roots V0 and V2 of a cubic and away from its middle root V1.
#pragma once

#include "cellmodel/CellModel.h"

class Cubic : public CellModel {
public:
  Cubic() = default;

  // V' = -A^2 (V - V0)(V - V1)(V - V2).
  void evalStateDot(Vec_double& ydot, const DynamicState& s) override;
  int evalSize() const override { return 1; }
  void setParameters(Ptv0ddouble&) override {}
  const char* getInfo() const override { return "Cubic"; }
  void define(MenuSystem& menu, int level) override { defineStatic(menu, level); }
  void scan(MenuSystem& menu) override;
  static void defineStatic(MenuSystem& menu, int level);

  double V0 = -85, V1 = -65, V2 = 40, A = 0.04;
};
