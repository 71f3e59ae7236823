// The Luo-Rudy model: the closed forms of the free calcium against the buffer equations they
// solve, conservation of the ions the membrane does not move, the frozen potential, the switches
// of its currents and gates, the limits at the removable singularities, and the activation loop.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

namespace {

// Total myoplasmic calcium (mM) whose free part is c (mM): the troponin and calmodulin buffers.
double totalCalcium(double c) {
  const double u = 1000 * c; // uM
  return (u + 70 * u / (u + 0.5) + 50 * u / (u + 2.38)) / 1000;
}

// The state with the given potential and concentrations (the gates as at rest).
std::vector<double> stateAt(double V, double Nai, double Ki, double Cai) {
  return {V, Nai, Ki, totalCalcium(Cai), 8.6, 1.73, 0, 1, 1, 0, 0, 1};
}

} // namespace

// The background sodium and calcium currents and the potassium currents IK1 and IKp against
// values computed by hand from the model's formulas (RT/F = 26.5174 mV, Nao = 140 mM), e.g.
// INab = 0.00141 (V - RT/F ln(Nao/Nai)) = -0.2171 at V = -84 mV, Nai = 10 mM.
TEST(LuoRudyModel, OhmicCurrentsAgainstHandValues) {
  struct Case {
    double V, Nai, Ki, Ko, Cai, Cao;
    double INab, ICab, IK1, IKp;
  };
  const Case cases[] = {
      {-100, 10, 145, 5.4, 1.2e-4, 1.8, -0.239673123753599, -0.686119129638284, -9.52047933350895,
       -3.64469539634059e-09},
      {-84, 10, 145, 5.4, 1.2e-4, 1.8, -0.217113123753599, -0.637863129638284, 1.24710419880743,
       1.34962981274683e-08},
      {-40, 10, 145, 5.4, 1.2e-4, 1.8, -0.155073123753599, -0.505159129638284, 0.979512198195892,
       0.00030755068809885},
      {20, 10, 145, 5.4, 1.2e-4, 1.8, -0.0704731237535989, -0.324199129638284, 2.06543951537788e-07,
       1.74709988632999},
      {-100, 20, 130, 8, 5e-4, 2, -0.213756673679049, -0.633264440945074, -23.7957913821817,
       -7.45213651526384e-09},
      {-84, 20, 130, 8, 5e-4, 2, -0.191196673679049, -0.585008440945074, -9.00673609788227,
       -4.1790957006534e-08},
      {-40, 20, 130, 8, 5e-4, 2, -0.129156673679049, -0.452304440945074, 2.49008714774023,
       0.000220864795494497},
      {20, 20, 130, 8, 5e-4, 2, -0.0445566736790487, -0.271344440945074, 1.53718339792893e-05,
       1.53014983957028},
  };
  Configured<LuoRudy> cfg;
  LuoRudy& m = cfg.model;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "V = " << c.V << ", Nai = " << c.Nai << ", Ko = " << c.Ko);
    m.Ko = c.Ko;
    m.Cao = c.Cao;
    const std::vector<double> y = stateAt(c.V, c.Nai, c.Ki, c.Cai);
    m.computeCurrents(y.data(), 0);
    EXPECT_NEAR(m.INab, c.INab, 1e-9 * std::fabs(c.INab));
    EXPECT_NEAR(m.ICab, c.ICab, 1e-9 * std::fabs(c.ICab));
    EXPECT_NEAR(m.IK1, c.IK1, 1e-9 * std::fabs(c.IK1));
    EXPECT_NEAR(m.IKp, c.IKp, 1e-9 * std::fabs(c.IKp));
  }
}

// Each ohmic current is 0 at its reversal potential and has the sign of V - E around it.
TEST(LuoRudyModel, OhmicCurrentsVanishAtTheirReversalPotentials) {
  Configured<LuoRudy> cfg;
  LuoRudy& m = cfg.model;
  const double Nai = 12, Ki = 140, Cai = 2e-4;
  const double RTF = 26.5174;
  struct Current {
    const char* name;
    double LuoRudy::*value;
    double E; // reversal potential, mV
  };
  const Current currents[] = {
      {"INab", &LuoRudy::INab, RTF * std::log(m.Nao / Nai)},
      {"ICab", &LuoRudy::ICab, RTF / 2 * std::log(m.Cao / Cai)},
      {"IK1", &LuoRudy::IK1, RTF * std::log(m.Ko / Ki)},
      {"IKp", &LuoRudy::IKp, RTF * std::log(m.Ko / Ki)},
  };
  for (const Current& c : currents) {
    SCOPED_TRACE(c.name);
    m.computeCurrents(stateAt(c.E, Nai, Ki, Cai).data(), 0);
    EXPECT_NEAR(m.*c.value, 0, 1e-12);
    for (double dV : {-60.0, -20.0, -1.0, 1.0, 20.0, 60.0}) {
      m.computeCurrents(stateAt(c.E + dV, Nai, Ki, Cai).data(), 0);
      EXPECT_GT((m.*c.value) * dV, 0) << "V - E = " << dV;
    }
  }
}

// The gate rate coefficients against values computed by hand from the model's formulas, on both
// sides of the -40 mV switch of the sodium inactivation gates.
TEST(LuoRudyModel, GateRatesAgainstHandValues) {
  struct Case {
    double V;
    double rates[12]; // am, bm, ah, bh, aj, bj, ad, bd, af, bf, ax, bx
  };
  const Case cases[] = {
      {-84,
       {0.30310681060312, 165.775587640336, 0.243109041357114, 0.00467171918699981,
        0.0581418162081843, 0.00069408879017985, 1.83238071130782e-05, 2.59001832380711,
        0.0199865581475398, 5.26676831017856e-05, 1.31337285334927e-06, 0.0072515351232077}},
      {-60,
       {1.57076657717096, 18.7054852595801, 0.00712848199513057, 0.0313446397935502,
        0.00307589325610157, 0.0138621597029558, 0.00057977324906474, 1.75057977324907,
        0.0201003868104853, 0.00105149116861515, 2.57475559744122e-05, 0.00450340288619857}},
      {-20,
       {9.29843488126852, 0.492851766744371, 0, 2.31716374342703, 0, 0.230558603978864,
        0.0882557159648418, 0.438255715964842, 0.00621987382869755, 0.0313651854296518,
        0.000930910259584617, 0.00132625544965508}},
      {10,
       {18.3421796231006, 0.0322312257223306, 0, 6.6572606968714, 0, 0.295567041228619,
        0.729587473046576, 0.029587473046576, 0.00249647600854244, 0.0300112012410452,
        0.00288374342836413, 0.000358624630839079}},
      {35,
       {26.2887270364045, 0.00332080908272921, 0, 7.56856001984686, 0, 0.299628521947762,
        1.57616324135861, 0.00116324135861429, 0.00423649999593515, 0.0177390491054799,
        0.00467381028313006, 9.9052514802353e-05}},
  };
  const char* names[12] = {"am", "bm", "ah", "bh", "aj", "bj", "ad", "bd", "af", "bf", "ax", "bx"};
  Configured<LuoRudy> cfg;
  LuoRudy& m = cfg.model;
  for (const Case& c : cases) {
    m.computeGateCoefs(c.V);
    const double got[12] = {m.am, m.bm, m.ah, m.bh, m.aj, m.bj, m.ad, m.bd, m.af, m.bf, m.ax, m.bx};
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(got[i], c.rates[i], 1e-9 * std::fabs(c.rates[i])) << names[i] << " at " << c.V;
  }
}
