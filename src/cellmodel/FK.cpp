/*
 * A three-state membrane whose gates and currents switch at the threshold u_c. scan fixes the
 * constants and reads the start values; evalStateDot then supplies the rates to the base's solver.
 */
#include "cellmodel/FK.h"

#include <cmath>

#include "menu/MenuSystem/MenuSystem.h"

void FK::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the FK cell model", "FK", level, 'P');
  // Not read: the integrator is the one of the base's item "solver".
  menu.addItem(level, "ode solver", "ode_solver", "class name in OdeSolver hirarchy", "Euler1",
               "S");
  // The resting cell: u = 0, both gates open.
  menu.addItem(level, "Initial conditions", "init_cond", "Initial values", "0 1 1", "S");
  CellModel::defineStatic(menu, level);
}

void FK::scan(MenuSystem& menu) {
  // Assigned on each scan, so values set on the object earlier are lost.
  u_c = 0.13;
  u_v = 0;
  tau_v1_minus = 18.2;
  tau_v2_minus = 18.2;
  tau_w_minus = 80;
  rate_v_plus = 0.1;
  tau_w_plus = 1020;
  tau_d = 0.1724137931034483;
  tau_0 = 12.5;
  tau_r = 130;
  tau_si = 127;
  k = 1.0;
  u_csi = 0.85;
  scanInitialState(menu, 3, {{2, 3, gate}}); // v and w are gates
  refuseUnusedSolverItem(menu);
  CellModel::scan(menu);
}

void FK::evalStateDot(Vec_double& ydot, const DynamicState& s) {
  const double* y = s.yvec().getPtr0();
  double* f = ydot.getPtr0();
  const double u = y[0], v = y[1], w = y[2];
  double Jfi, Jso;
  // u equal to u_c takes the excited branch, where Jfi starts from 0; below it both gates recover
  // towards 1.
  if (u < u_c) {
    Jfi = 0;
    Jso = u / tau_0;
    f[1] = (1 - v) / (u < u_v ? tau_v1_minus : tau_v2_minus);
    f[2] = (1 - w) / tau_w_minus;
  } else {
    Jfi = -(v / tau_d) * (1 - u) * (u - u_c);
    Jso = 1 / tau_r;
    f[1] = -v * rate_v_plus;
    f[2] = -w / tau_w_plus;
  }
  // The slow inward term carries its sign already, hence added while Jfi and Jso are subtracted.
  f[0] = -Jfi - Jso + (w / tau_si) * (1 + std::tanh(k * (u - u_csi)));
}
