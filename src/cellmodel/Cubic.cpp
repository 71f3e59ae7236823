/*
 * The menu sets the three roots and the scale of a cubic, which evalStateDot hands to the base's
 * solver as the rate of the only state.
 */
#include "cellmodel/Cubic.h"

#include "menu/MenuSystem/MenuSystem.h"

void Cubic::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the Cubic Nagumo model", "Cubic", level, 'P');
  // Not read: the integrator is the one of the base's item "solver".
  menu.addItem(level, "ode solver", "ode_solver", "class name in OdeSolver hirarchy", "Euler1",
               "S");
  menu.addItem(level, "V0", "V0", "Some real good explentaion", "-85", "S");
  menu.addItem(level, "V1", "V1", "Some real good explentaion", "-65", "R1");
  menu.addItem(level, "V2", "Vpeak", "Some real good explentaion", "40", "R1");
  menu.addItem(level, "A value", "A", "Some real good explentaion", "0.04", "R1");
  CellModel::defineStatic(menu, level);
}

void Cubic::scan(MenuSystem& menu) {
  scanParameter(menu, "V0", V0);
  scanParameter(menu, "V1", V1);
  scanParameter(menu, "V2", V2);
  scanParameter(menu, "A value", A);
  // The start is fixed at 0, not asked for; with the default roots it lies above V1, so V climbs
  // towards V2 = 40.
  initialState.redim(1);
  initialState.fill(0.0);
  refuseUnusedSolverItem(menu);
  CellModel::scan(menu);
}

void Cubic::evalStateDot(Vec_double& ydot, const DynamicState& s) {
  const double V = s.yvec().getPtr0()[0];
  // A is squared, so its sign has no effect; V = 0 with the defaults gives 0.0016 * 221000 =
  // 353.6.
  ydot.getPtr0()[0] = -A * A * (V - V0) * (V - V1) * (V - V2);
}
