#include "cellmodel/Beeler.h"

#include <cmath>

#include "cellmodel/RateForms.h"
#include "menu/MenuSystem/MenuSystem.h"

using cellrate::clamp01;
using cellrate::ratioLimit;

namespace {

// The rate form of the published table: (c1 e^(c2 (V + c3)) + c4 (V + c5)) / (e^(c6 (V + c3)) +
// c7).
struct Rate {
  double c1, c2, c3, c4, c5, c6, c7;
  double operator()(double V) const {
    return (c1 * std::exp(c2 * (V + c3)) + c4 * (V + c5)) / (std::exp(c6 * (V + c3)) + c7);
  }
};

constexpr Rate alphaX1{0.0005, 0.083, 50, 0, 0, 0.057, 1};
constexpr Rate betaX1{0.0013, -0.06, 20, 0, 0, -0.04, 1};
constexpr Rate betaM{40, -0.056, 72, 0, 0, 0, 0};
constexpr Rate alphaH{0.126, -0.25, 77, 0, 0, 0, 0};
constexpr Rate betaH{1.7, 0, 22.5, 0, 0, -0.082, 1};
constexpr Rate alphaD{0.095, -0.01, -5, 0, 0, -0.072, 1};
constexpr Rate betaD{0.07, -0.017, 44, 0, 0, 0.05, 1};
constexpr Rate alphaF{0.012, -0.008, 28, 0, 0, 0.15, 1};
constexpr Rate betaF{0.0065, -0.02, 30, 0, 0, -0.2, 1};

// The smallest calcium concentration the reversal potential of i_s is taken at (mol/l).
constexpr double minCalcium = 1e-12;

} // namespace

void Beeler::setConstants() {
  gNa = 4.0;
  gNaC = 0.003;
  gs = 0.09;
  ENa = 50.0;
  C = 1.0;
}

void Beeler::defineStatic(MenuSystem& menu, int level) {
  MenuSystem::makeSubMenuHeader(menu, "Parameters for the BeelerReuter model", "Beeler", level,
                                'P');
  menu.addItem(level, "Initial conditions", "init_cond", "Initial values",
               "-20.35 0.0000003 0.0241 0.01126 0.9871 1.0 0.0030 1.0 0.0", "S");
  menu.addItem(level, "gNa", "gNa", "max Na-current", "4.0", "I1");
  menu.addItem(level, "eNa", "eNa", "equi potential", "50.0", "I1");
  CellModel::defineStatic(menu, level);
}

void Beeler::scan(MenuSystem& menu) {
  // Calcium in mol/l; x1, m, h, j, d, f are gates.
  scanInitialState(menu, 9, {{2, 2, {0, waterMolar, false, "a concentration"}}, {3, 8, gate}});
  scanParameter(menu, "gNa", gNa);
  scanParameter(menu, "eNa", ENa);
  CellModel::scan(menu);
}

void Beeler::computeCurrents(const double* y, double) {
  V = y[0];
  Cai = y[1];
  x1 = clamp01(y[2]);
  m = clamp01(y[3]);
  h = clamp01(y[4]);
  j = clamp01(y[5]);
  d = clamp01(y[6]);
  f = clamp01(y[7]);
  const double e = std::exp(0.04 * (V + 53));
  iK1 = 0.35 *
        (4 * (std::exp(0.04 * (V + 85)) - 1) / (e * e + e) + 0.2 * ratioLimit(1, V + 23, 0.04));
  ix1 = x1 * 0.8 * (std::exp(0.04 * (V + 77)) - 1) / std::exp(0.04 * (V + 35));
  iNa = (gNa * m * m * m * h * j + gNaC) * (V - ENa);
  // A calcium concentration of 0 or below has no reversal potential: the smallest one is used.
  const double Es = -82.3 - 13.0287 * std::log(Cai > minCalcium ? Cai : minCalcium);
  is = gs * d * f * (V - Es);
  iStim = 0;
}

void Beeler::computeGateCoefs(double v) {
  ax1 = alphaX1(v);
  bx1 = betaX1(v);
  // alpha_m = -(V + 47)/(e^(-0.1 (V + 47)) - 1), whose limit at V = -47 is 10.
  am = ratioLimit(1, v + 47, 0.1);
  bm = betaM(v);
  ah = alphaH(v);
  bh = betaH(v);
  ad = alphaD(v);
  bd = betaD(v);
  af = alphaF(v);
  bf = betaF(v);
}

void Beeler::evalStateDot(Vec_double& ydot, const DynamicState& s) {
  const double* y = s.yvec().getPtr0();
  double* dy = ydot.getPtr0();
  computeCurrents(y, s.time());
  computeGateCoefs(y[0]);
  dy[0] = -(iNa + iK1 + ix1 + is) / C;
  dy[1] = -1e-7 * is + 0.07 * (1e-7 - Cai);
  dy[2] = (1 - x1) * ax1 - x1 * bx1;
  dy[3] = (1 - m) * am - m * bm;
  dy[4] = (1 - h) * ah - h * bh;
  dy[5] = 0;
  dy[6] = (1 - d) * ad - d * bd;
  dy[7] = (1 - f) * af - f * bf;
  dy[8] = 0;
}

double Beeler::ionicCurrent(Vec_double& y, double t) {
  computeCurrents(y.getPtr0(), t);
  return iNa + iK1 + ix1 + is + iStim;
}
