/*
 * A two-state membrane: a cubic in the potential V, coupled to a recovery variable w that follows
 * V linearly. scan takes the parameters and start values from the menu; evalStateDot and
 * ionicCurrent then evaluate the same cubic with opposite signs.
 */
#include "cellmodel/FitzHugh.h"

#include "bt/Os.h"
#include "menu/MenuSystem/MenuSystem.h"

void FitzHugh::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the FitzHugh Nagumo model", "FitzHugh", level,
                                'P');
  // Not read: the integrator is the one of the base's item "solver".
  menu.addItem(level, "ode solver", "ode_solver", "class name in OdeSolver hirarchy", "Euler1",
               "S");
  menu.addItem(level, "Initial conditions", "init_cond", "Initial value for V and v", "-50 0", "S");
  menu.addItem(level, "Rest platau", "Vrest", "Some real good explentaion", "-85", "I1");
  menu.addItem(level, "Threshold value", "Vthreshold", "Some real good explentaion", "-68.75",
               "I1");
  menu.addItem(level, "Peak value", "Vpeak", "Some real good explentaion", "40", "I1");
  menu.addItem(level, "k value", "k", "Some real good explentaion", "0.0000416", "S");
  menu.addItem(level, "l value", "l", "Some real good explentaion", "0.625", "S");
  menu.addItem(level, "b value", "b", "Some real good explentaion", "0.013", "S");
  CellModel::defineStatic(menu, level);
}

void FitzHugh::scan(MenuSystem& menu) {
  // These three lose their fraction towards zero: the default threshold -68.75 is used as -68. A
  // refused answer leaves the member's earlier value.
  scanIntegerParameter(menu, "Rest platau", Vrest);
  scanIntegerParameter(menu, "Threshold value", Vthreshold);
  scanIntegerParameter(menu, "Peak value", Vpeak);
  scanParameter(menu, "k value", k);
  scanParameter(menu, "l value", l);
  scanParameter(menu, "b value", b);
  scanInitialState(menu, 2);
  refuseUnusedSolverItem(menu);
  CellModel::scan(menu);
  s_o << "k: " << k << " l: " << l << " b: " << b << "\n";
}

void FitzHugh::evalStateDot(Vec_double& ydot, const DynamicState& s) {
  const double* y = s.yvec().getPtr0();
  double* f = ydot.getPtr0();
  const double V = y[0], w = y[1];
  // At V = Vrest and w = 0 both rates vanish. From the default start (-50, 0) this gives 0.0000416
  // * 35 * 1620, about 2.36, so V rises.
  f[0] = -k * (V - Vrest) * ((V - Vthreshold) * (V - Vpeak) + w);
  f[1] = l * (V - Vrest) - b * w;
}

double FitzHugh::ionicCurrent(Vec_double& y, double) {
  // Indices here count from 1, unlike the raw pointer in evalStateDot; the result must stay the
  // negative of f[0] there.
  const double V = y(1), w = y(2);
  return k * (V - Vrest) * ((V - Vthreshold) * (V - Vpeak) + w);
}
