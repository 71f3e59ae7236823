// Node smoothing of simplex levels on a hexagon patch around one interior node: a regular patch
// stays, a displaced centre steps a tenth (or a twentieth) of the way toward a coupled node and
// raises the patch quality, an inverted patch that no step can mend leaves the node in place,
// boundary nodes never move, and the number of sweeps.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/copy/GridFEAdT.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

// Node 1 at (cx, cy) inside a regular hexagon of boundary nodes 2..7; six triangles around it.
void hexagon(GridFE& g, double cx, double cy) {
  std::vector<std::array<double, 2>> xy{{cx, cy}};
  for (int k = 0; k < 6; ++k)
    xy.push_back({std::cos(k * M_PI / 3), std::sin(k * M_PI / 3)});
  std::vector<std::array<int, 3>> conn;
  for (int k = 0; k < 6; ++k)
    conn.push_back({1, 2 + k, 2 + (k + 1) % 6});
  simplexcheck::triangles(g, xy, conn);
  for (int n = 2; n <= 7; ++n)
    g.setBoInd(n, 1);
}

double patchQuality(MLGridFEAdT& t) {
  VecSimple_int all(t.getNoElms());
  for (int e = 1; e <= all.size(); ++e)
    all(e) = e;
  return t.getMinEta(all, 1);
}

TEST(SimplexSmoothing, RegularPatchStays) {
  GridFE g;
  hexagon(g, 0, 0);
  MLGridFEAdT t(g);
  EXPECT_NEAR(patchQuality(t), 1, 1e-12);
  t.makeSmoothing(3, 1);
  t.smoothNode(1, 1);
  EXPECT_EQ(t.getCoor(1, 1), 0.0);
  EXPECT_EQ(t.getCoor(1, 2), 0.0);
}

// One sweep moves the centre exactly a tenth of the way toward one of its ring nodes, and the
// patch gets better; the boundary nodes stay.
TEST(SimplexSmoothing, OneSweepStepsATenth) {
  GridFE g;
  hexagon(g, 0.3, 0.1);
  MLGridFEAdT t(g);
  const double before = patchQuality(t);
  t.makeSmoothing(1, 1);
  int target = 0;
  for (int m = 2; m <= 7; ++m)
    if (std::fabs(t.getCoor(1, 1) - (0.9 * 0.3 + 0.1 * g.getCoor(m, 1))) < 1e-15 &&
        std::fabs(t.getCoor(1, 2) - (0.9 * 0.1 + 0.1 * g.getCoor(m, 2))) < 1e-15)
      target = m;
  EXPECT_NE(target, 0) << t.getCoor(1, 1) << " " << t.getCoor(1, 2);
  EXPECT_GT(patchQuality(t), before);
  for (int n = 2; n <= 7; ++n)
    for (int d = 1; d <= 2; ++d)
      EXPECT_EQ(t.getCoor(n, d), g.getCoor(n, d));
}

// smoothNode steps 5 per cent at a time, at most 25 times, each step raising the quality.
TEST(SimplexSmoothing, SmoothNodeAndItsNeighbours) {
  GridFE g;
  hexagon(g, 0.5, 0.2);
  MLGridFEAdT t(g);
  const double before = patchQuality(t);
  t.smoothNode(1, 1);
  const double moved = std::hypot(t.getCoor(1, 1) - 0.5, t.getCoor(1, 2) - 0.2);
  EXPECT_GT(moved, 0);
  EXPECT_LE(moved, 25 * 0.05 * 2.0); // each step at most 5% of a distance below 2
  EXPECT_GT(patchQuality(t), before);
  // From a boundary node: its interior neighbour moves.
  MLGridFEAdT u(g);
  u.smoothNeighbors(2, 1);
  EXPECT_EQ(u.getCoor(1, 1), t.getCoor(1, 1));
  EXPECT_EQ(u.getCoor(1, 2), t.getCoor(1, 2));
  EXPECT_EQ(u.getCoor(2, 1), 1.0);
}

// The centre far outside its hexagon: every candidate leaves inverted triangles (quality -1),
// none measures above zero, and the node stays where it is.
TEST(SimplexSmoothing, NoCandidateImprovesNodeStays) {
  GridFE g;
  hexagon(g, 3, 0);
  MLGridFEAdT t(g);
  EXPECT_EQ(patchQuality(t), -1);
  t.makeSmoothing(2, 1);
  EXPECT_EQ(t.getCoor(1, 1), 3.0);
  EXPECT_EQ(t.getCoor(1, 2), 0.0);
  t.smoothNode(1, 1);
  EXPECT_EQ(t.getCoor(1, 1), 3.0);
  // A criterion the tools do not have measures nothing either.
  MLGridFEAdT u(g);
  u.putCoor(0.3, 1, 1);
  ReportCapture cap;
  u.smoothNode(1, 9);
  EXPECT_EQ(u.getCoor(1, 1), 0.3);
  EXPECT_EQ(cap.last().location, "ToolsElmT3n2D:: qualityMeasure");
}

TEST(SimplexSmoothing, AllBoundaryNodesStay) {
  GridFE g;
  simplextest::triangles(g, 1, 1, 0.0);
  g.putCoor(0.9, 3, 1);
  MLGridFEAdT t(g);
  t.makeSmoothing(4, 1);
  for (int n = 1; n <= g.getNoNodes(); ++n)
    for (int d = 1; d <= 2; ++d)
      EXPECT_EQ(t.getCoor(n, d), g.getCoor(n, d));
}

// The twin class prints one line per sweep: max(1, maxIter) of them.
TEST(SimplexSmoothing, NumberOfSweeps) {
  GridFE g;
  hexagon(g, 0.3, 0.1);
  for (int maxIter : {0, 1, 5}) {
    qvtest::CaptureStdout out;
    {
      GridFEAdT t(g);
      t.makeSmoothing(maxIter, 1);
    }
    const auto lines = qvtest::lines(out.text());
    const int sweeps = std::max(1, maxIter);
    ASSERT_EQ(static_cast<int>(lines.size()), sweeps + 1) << out.text(); // and the deletion line
    EXPECT_EQ(lines[0], "In smoothing iteration 1 the total number of moved nodes was 1");
    EXPECT_EQ(lines[static_cast<size_t>(sweeps - 1)].rfind(
                  "In smoothing iteration " + std::to_string(sweeps) + " ", 0),
              0u);
  }
}

TEST(SimplexSmoothing, MinEtaReports) {
  GridFE g;
  hexagon(g, 0, 0);
  MLGridFEAdT t(g);
  ReportCapture cap;
  EXPECT_EQ(t.getMinEta(VecSimple_int(), 1), 99999);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: getMinEta");
  EXPECT_EQ(cap.last().text, "length is 0");
  GridFE line;
  simplexcheck::intervals(line, {0, 1});
  MLGridFEAdT l(line);
  VecSimple_int one(1);
  one(1) = 1;
  EXPECT_EQ(l.getMinEta(one, 1), 99999);
  EXPECT_EQ(cap.last().text, "Wrong dimension 1");
}

} // namespace
