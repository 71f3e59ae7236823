// The lumped mass matrix that FEM keeps for smoothing, in both library revisions (the earlier
// one's mass-matrix object, the later one's bare diagonal): the masses of two triangles and of a
// stretched copy worked out by hand, built once per grid and again for another grid, and the
// later revision's trace line.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "bt/RunSettings.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/FEM.h"
#include "fem/FieldFE.h"
#include "gen/FieldConst.h"
#include "la/LaTestUtil.h"
#include "la/MatDiag.h"

namespace {

struct MassRevSim : FEM {};

class MassRevisionTest : public ::testing::TestWithParam<bool> {
protected:
  qvtest::ScratchDir dir; // the log of the simulators
  latest::FakeCommandLine line;
};

} // namespace

// Two triangles on the unit square (diagonal from node 1 to node 4): each node has a third of
// the area of every triangle at it: 1/3 on the diagonal, 1/6 elsewhere. The square stretched to
// [0,2]x[0,1] doubles every mass.
TEST_P(MassRevisionTest, MassesOfTwoTrianglesAndOfAStretchedCopy) {
  qvtest::LaterRevisionForScope revision(GetParam());
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  GridFE wide(g);
  for (int n = 1; n <= wide.getNoNodes(); ++n)
    wide.putCoor(2 * g.getCoor(n, 1), n, 1);
  MassRevSim sim;
  EXPECT_EQ(sim.getMassMatrix(), nullptr);
  sim.checkMassMatrix(g);
  const MatDiag_double* M = sim.getMassMatrix();
  ASSERT_NE(M, nullptr);
  const double hand[4] = {1.0 / 3, 1.0 / 6, 1.0 / 6, 1.0 / 3};
  ASSERT_EQ(M->size(), 4);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR((*M)(i), hand[i - 1], 1e-15) << i;
  // Kept for the same grid; made again for another grid of as many nodes.
  sim.checkMassMatrix(g);
  EXPECT_EQ(sim.getMassMatrix(), M);
  sim.checkMassMatrix(wide);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR((*sim.getMassMatrix())(i), 2 * hand[i - 1], 1e-15) << i;
  // Smoothing with it: x = M^-1 b, and a constant survives.
  Vec_double b(4), x(4);
  b.fill(1.0);
  sim.solveMassMatrix(b, x);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(x(i), 1 / (2 * hand[i - 1]), 1e-13) << i;
  FieldFE u(g, "u");
  FieldConst c(4.0, "c");
  sim.smoothField(u, c);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(u.values()(i), 4.0, 1e-13) << i;
  // Several unknowns per node: the masses repeated per unknown.
  sim.checkMassMatrix(g, 2);
  ASSERT_EQ(sim.getMassMatrix()->size(), 8);
  for (int i = 1; i <= 8; ++i)
    EXPECT_NEAR((*sim.getMassMatrix())(i), hand[(i - 1) / 2], 1e-15) << i;
}

// A given diagonal becomes the kept matrix and is used while its length fits.
TEST_P(MassRevisionTest, AnAttachedDiagonalIsUsed) {
  qvtest::LaterRevisionForScope revision(GetParam());
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  MatDiag_double mine(4); // outlives the simulator that shares it
  MassRevSim sim;
  for (int i = 1; i <= 4; ++i)
    mine(i) = 0.5;
  sim.attachMassMatrix(mine);
  EXPECT_EQ(sim.getMassMatrix(), &mine);
  Vec_double b(4), x(4);
  b.fill(1.0);
  sim.solveMassMatrix(b, x);
  for (int i = 1; i <= 4; ++i)
    EXPECT_NEAR(x(i), 2.0, 1e-15);
}

// Only the later revision traces the assembly of its mass matrix.
TEST_P(MassRevisionTest, TheLaterRevisionTracesTheAssembly) {
  qvtest::LaterRevisionForScope revision(GetParam());
  qvtest::SetForScope<int> loud(verbose, 2);
  GridFE g;
  asmtest::triGrid(g, 1, 1);
  MassRevSim sim;
  qvtest::CaptureStdout out;
  sim.checkMassMatrix(g);
  EXPECT_EQ(out.text().find("  makeMassMatrix (n=4): ") != std::string::npos, GetParam())
      << out.text();
}

INSTANTIATE_TEST_SUITE_P(Revisions, MassRevisionTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Later" : "Earlier"; });
