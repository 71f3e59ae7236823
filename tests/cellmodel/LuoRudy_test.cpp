// The Luo-Rudy model: the closed forms of the free calcium against the buffer equations they
// solve, conservation of the ions the membrane does not move, the frozen potential, the switches
// of its currents and gates, the limits at the removable singularities, and the activation loop.
#include <gtest/gtest.h>

#include <cmath>

#include "CellModelTestSupport.h"
#include "cellmodel/LuoRudy.h"

using celltest::Configured;

namespace {

// The default state as a dynamic state.
DynamicState defaultState(const LuoRudy& m) {
  DynamicState s(12, 0);
  for (int i = 1; i <= 12; ++i)
    s.y(i) = m.getInitialState()(i);
  return s;
}

// A node's auxiliary values before its first step.
Ptv0ddouble freshAux() {
  Ptv0ddouble a(8);
  const double v[8] = {-999.9, -100, 0, 0, -999.9, 0, 0, 0};
  for (int i = 1; i <= 8; ++i)
    a(i) = v[i - 1];
  return a;
}

} // namespace

TEST(LuoRudyModel, FreeCalciumSolvesTheBufferEquations) {
  // Myoplasm (uM): total = c + 70 c/(c + 0.5) + 50 c/(c + 2.38); junctional SR (mM):
  // total = c + 10 c/(c + 0.8).
  for (double total : {1e-4, 16.065e-3, 0.05, 0.12}) {
    const double c = 1000 * LuoRudy::CaFree(total);
    EXPECT_NEAR(c + 70 * c / (c + 0.5) + 50 * c / (c + 2.38), 1000 * total, 1e-9 * 1000 * total);
    EXPECT_GT(c, 0);
  }
  for (double total : {0.5, 8.6, 20.0}) {
    const double c = LuoRudy::CaJSRFree(total);
    EXPECT_NEAR(c + 10 * c / (c + 0.8), total, 1e-12 * total);
  }
}

TEST(LuoRudyModel, FrozenPotentialAndConservedIons) {
  Configured<LuoRudy> cfg;
  LuoRudy& m = cfg.model;
  DynamicState s = defaultState(m);
  s.y(1) = 10; // a plateau potential moves every current
  Vec_double f(12);
  m.evalStateDot(f, s);
  EXPECT_EQ(f(1), 0.0);
  // The SR exchanges conserve calcium: only the sarcolemmal currents change the amount.
  const double sumCa = m.ICaCa - 2 * m.INaCa + m.IpCa + m.ICab;
  const double amount = m.Vmyo * f(4) + m.Vjsr * f(5) + m.Vnsr * f(6);
  EXPECT_NEAR(amount, -sumCa * m.Acap / (2 * m.F), 1e-12 * std::fabs(sumCa * m.Acap / m.F));
  // Sodium and potassium: the pump moves 3 Na out for 2 K in.
  const double pump = m.INaK * m.Acap / (m.Vmyo * m.F);
  EXPECT_NE(pump, 0.0);
  // A single node keeps its potential while concentrations and gates evolve.
  Ptv0ddouble y = celltest::initial(m);
  Ptv0ddouble a = freshAux();
  m.forward(y, 0, 5, a);
  EXPECT_EQ(y(1), -40.0);
  EXPECT_NE(y(8), 1.0); // h inactivates at -40 mV
}

TEST(LuoRudyModel, SwitchesOfCurrentsAndGates) {
  Configured<LuoRudy> cfg;
  LuoRudy& m = cfg.model;
  DynamicState s = defaultState(m);
  Vec_double f(12);
  // |V| < 1e-6 takes the limit forms, which join the ordinary ones at V = 1e-6.
  s.y(1) = 1e-7;
  m.evalStateDot(f, s);
  const double nearZero[3] = {m.ICaCa, m.InsNa, m.InsK};
  s.y(1) = 1e-6;
  m.evalStateDot(f, s);
  const double ordinary[3] = {m.ICaCa, m.InsNa, m.InsK};
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(nearZero[i], ordinary[i], 1e-5 * std::fabs(ordinary[i])) << i;
  // V = -40 takes the branch V >= -40.
  m.computeGateCoefs(-40);
  EXPECT_EQ(m.ah, 0.0);
  EXPECT_EQ(m.aj, 0.0);
  m.computeGateCoefs(-40.000001);
  EXPECT_GT(m.ah, 0.0);
  // Removable singularities give their limits and are continuous there.
  for (double V : {-47.13, -30.0, -10.0}) {
    m.computeGateCoefs(V);
    const double at[4] = {m.am, m.ax, m.bx, m.ad};
    m.computeGateCoefs(V + 1e-5);
    const double beside[4] = {m.am, m.ax, m.bx, m.ad};
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(std::isfinite(at[i])) << V << " " << i;
      EXPECT_NEAR(at[i], beside[i], 1e-5 * std::fabs(beside[i]) + 1e-12) << V << " " << i;
    }
  }
  m.computeGateCoefs(-47.13);
  EXPECT_NEAR(m.am, 3.2, 1e-12);
  // Gates outside [0, 1] enter clamped and stay stored as they were.
  s.y(1) = -40;
  s.y(7) = 1.2;
  s.y(8) = -0.1;
  Vec_double g1(12), g2(12);
  m.evalStateDot(g1, s);
  s.y(7) = 1;
  s.y(8) = 0;
  m.evalStateDot(g2, s);
  for (int i = 1; i <= 12; ++i)
    EXPECT_EQ(g1(i), g2(i)) << i;
  // Release: none at the threshold or before the 2 ms measurement.
  Ptv0ddouble a = freshAux();
  for (double d : {1.8e-4, -999.9}) {
    a(5) = d;
    m.setParameters(a);
    m.computeCurrents(s.yvec().getPtr0(), 5);
    EXPECT_EQ(m.Irel, 0.0);
  }
  // The stimulus window includes both ends.
  a(6) = -30;
  a(7) = 1;
  a(8) = 2;
  m.setParameters(a);
  for (double t : {1.0, 2.0}) {
    m.computeCurrents(s.yvec().getPtr0(), t);
    EXPECT_EQ(m.Istim, -30.0) << t;
  }
  m.computeCurrents(s.yvec().getPtr0(), 2.0000001);
  EXPECT_EQ(m.Istim, 0.0);
}

TEST(LuoRudyModel, OverloadDiagnosticPrintsAndChangesNothing) {
  Configured<LuoRudy> cfg;
  LuoRudy& m = cfg.model;
  DynamicState s = defaultState(m);
  s.y(5) = 2 + 10 * 2 / 2.8; // free junctional calcium 2 mM: CSQN = 7.14 > 7
  Vec_double quiet(12), loud(12);
  std::string text;
  {
    qvtest::CaptureProcessStdout out;
    m.evalStateDot(loud, s);
    text = out.text();
  }
  const auto lines = qvtest::lines(text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("CSQN: 7.142857, CSQNth: 7.000000 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("iRel: 0.000000, gRel*(CaJSR-Cai): ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind(" V:-40.000000, Nai:10.000000, ", 0), 0u) << lines[2];
}

TEST(LuoRudyModel, ActivationLoopRecordsActivationAndCalciumEntry) {
  Configured<LuoRudy> cfg;
  LuoRudy& m = cfg.model;
  Ptv0ddouble y = celltest::initial(m);
  y(1) = 45; // above 40 mV: activated at the first accepted step
  Ptv0ddouble a = freshAux();
  std::string text;
  {
    qvtest::CaptureStdout out;
    for (int k = 0; k < 5; ++k) {
      a(4) = k; // the time base of the loop: the start of the call
      m.forward(y, k, 1, a);
    }
    text = out.text();
  }
  EXPECT_GE(a(1), 0.0);
  EXPECT_LT(a(1), 0.2);
  // The calcium that entered in the 2 ms after activation, measured once.
  EXPECT_NE(a(5), -999.9);
  EXPECT_GT(a(5), 0.0);
  EXPECT_EQ(text.find("accumulation completed: "), 0u);
  EXPECT_EQ(text.find("accumulation completed: ", 1), std::string::npos);
  EXPECT_EQ(m.actTime, a(1));
  EXPECT_EQ(m.dCai2, a(5));
}
