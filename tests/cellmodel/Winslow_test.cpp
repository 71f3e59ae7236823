// The Winslow model: the limits and switches of its rates and currents, one beat integrated
// explicitly, with SDIRK and with the hand-made Jacobian (the three agree), the hand-made
// Jacobian against the difference quotients of the base, and the sparse solve against the dense
// one.
#include <gtest/gtest.h>

#include <cmath>

#include "CellModelTestSupport.h"
#include "cellmodel/Winslow.h"
#include "cellmodel/Winslow_opt.h"

using celltest::Configured;

namespace {

DynamicState defaultState(const CellModel& m) {
  DynamicState s(31, 0);
  for (int i = 1; i <= 31; ++i)
    s.y(i) = m.getInitialState()(i);
  return s;
}

} // namespace

TEST(WinslowModel, RateLimitsAndSwitches) {
  Configured<Winslow> c({{"SDIRKsolver", "0"}});
  Winslow& m = c.model;
  EXPECT_FALSE(m.usesSDIRK());
  EXPECT_EQ(m.getTransmembraneIndex(), 31);
  // |V + 47.13| = 0.001 takes the near-singular form, 0.0011 the ordinary one: both about 3.2.
  m.computeGateCoefs(-47.13 + 0.001);
  const double a1 = m.am;
  m.computeGateCoefs(-47.13 + 0.0011);
  EXPECT_NEAR(a1, 3.2, 1e-3);
  EXPECT_NEAR(m.am, a1, 1e-4);
  m.computeGateCoefs(-40);
  EXPECT_EQ(m.ah, 0.0);
  EXPECT_EQ(m.aj, 0.0);
  // tau_xKs at V = 10 and the L-type currents at V = 0 take their limits.
  m.computeGateCoefs(10);
  const double tau10 = m.tauxKs;
  m.computeGateCoefs(10 + 1e-6);
  EXPECT_TRUE(std::isfinite(tau10));
  EXPECT_NEAR(tau10, m.tauxKs, 1e-6 * tau10);
  DynamicState s = defaultState(m);
  s.y(26) = 0.5; // an open channel
  s.y(31) = 0;
  Vec_double f(31);
  m.evalStateDot(f, s);
  const double ICa0 = m.ICa, ICaK0 = m.ICaK;
  EXPECT_TRUE(std::isfinite(ICa0));
  EXPECT_TRUE(std::isfinite(ICaK0));
  s.y(31) = 1e-7;
  m.evalStateDot(f, s);
  EXPECT_NEAR(m.ICa, ICa0, 1e-5 * std::fabs(ICa0));
  EXPECT_NEAR(m.ICaK, ICaK0, 1e-5 * std::fabs(ICaK0));
  // A negative ICa,max reduces the potassium permeability; a positive one leaves it.
  EXPECT_LT(m.ICamax, 0.0);
  EXPECT_LT(m.PKprime, m.PK);
  s.y(31) = 120;
  m.evalStateDot(f, s);
  EXPECT_GE(m.ICamax, 0.0);
  EXPECT_EQ(m.PKprime, m.PK);
}

TEST(WinslowModel, OneBeatAgreesExplicitlyAndImplicitly) {
  // From the default state (V = -35 mV, sodium channels available) the cell fires: the three
  // integrations of the same equations agree within 1 mV over the upstroke and plateau.
  Configured<Winslow> expl({{"SDIRKsolver", "0"}});
  Configured<Winslow> impl;
  Configured<Winslow_opt> opt;
  ASSERT_TRUE(impl.model.usesSDIRK());
  ASSERT_TRUE(opt.model.usesSDIRK());
  Ptv0ddouble ye = celltest::initial(expl.model), yi = ye, yo = ye;
  Ptv0ddouble aux(8);
  const double T = 60, dt = 1;
  double vmax = -1e9, worst = 0;
  for (int k = 0; k < int(T / dt); ++k) {
    expl.model.forward(ye, k * dt, dt, aux);
    impl.model.forward(yi, k * dt, dt, aux);
    opt.model.forward(yo, k * dt, dt, aux);
    worst = std::max({worst, std::fabs(yi(31) - ye(31)), std::fabs(yo(31) - ye(31))});
    vmax = std::max(vmax, ye(31));
  }
  EXPECT_GT(vmax, 20);    // an upstroke
  EXPECT_GT(ye(31), -20); // still on the plateau at 60 ms
  EXPECT_LT(worst, 1.0);
}

TEST(WinslowOpt, HandMadeJacobianMatchesDifferenceQuotients) {
  Configured<Winslow_opt> c;
  Winslow_opt& m = c.model;
  DynamicState s = defaultState(m);
  s.y(31) = -20;
  s.y(26) = 0.1;
  s.y(13) = 1e-3;
  Mat_double Jopt(31, 31), Jfd(31, 31);
  Jopt.fill(0.0);
  Jfd.fill(0.0);
  m.setConstantJacobianElms(Jopt);
  m.recomputeJacobian(Jopt, s);
  m.CellModel::recomputeJacobian(Jfd, s);
  double scale = 0;
  for (int i = 1; i <= 31; ++i)
    for (int j = 1; j <= 31; ++j)
      scale = std::max(scale, std::fabs(Jfd(i, j)));
  for (int i = 1; i <= 31; ++i)
    for (int j = 1; j <= 31; ++j) {
      // Held back on purpose: J(10,9) (the uptake's dependence on Cai) and the derivative of
      // K1inf by Ki in rows 8 and 31.
      if ((i == 10 && j == 9) || (j == 8 && (i == 8 || i == 31)))
        continue;
      if (Jopt(i, j) == 0 && Jfd(i, j) != 0) {
        // An entry outside the hand-made structure: it must be negligible.
        EXPECT_LT(std::fabs(Jfd(i, j)), 1e-6 * scale) << i << "," << j;
        continue;
      }
      EXPECT_NEAR(Jopt(i, j), Jfd(i, j), 1e-4 * std::fabs(Jfd(i, j)) + 1e-6 * scale)
          << i << "," << j;
    }
  EXPECT_EQ(Jopt(10, 9), 0.0);
}

TEST(WinslowOpt, SparseSolveEqualsTheDenseOne) {
  Configured<Winslow_opt> c;
  Winslow_opt& m = c.model;
  DynamicState s = defaultState(m);
  Mat_double J(31, 31), M(31, 31);
  J.fill(0.0);
  m.setConstantJacobianElms(J);
  m.recomputeJacobian(J, s);
  const double hg = 0.1 * SDIRK::gamma;
  for (int i = 1; i <= 31; ++i)
    for (int j = 1; j <= 31; ++j)
      M(i, j) = (i == j ? 1.0 : 0.0) - hg * J(i, j);
  M.factLU();
  Vec_double b(31), xs(31), xd(31);
  for (int i = 1; i <= 31; ++i)
    b(i) = std::sin(i);
  m.forwBackLU(M, xs, b);
  m.CellModel::forwBackLU(M, xd, b);
  for (int i = 1; i <= 31; ++i)
    EXPECT_NEAR(xs(i), xd(i), 1e-10 * (1 + std::fabs(xd(i)))) << i;
}
