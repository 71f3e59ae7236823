// Mirroring finite-element grids about a coordinate plane: coordinates, orientation, the lattice
// description, and grids that cannot be mirrored.
#include <gtest/gtest.h>

#include "GridFETestUtil.h"
#include "TestSupport.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"
#include "gen/GridScatPt.h"

namespace {

// Twice the signed area of triangle e (positive when its nodes run counter-clockwise).
double flipTestOrientation(const GridFE& g, int e) {
  auto x = [&](int i, int d) { return g.getCoor(g.loc2glob(e, i), d); };
  return (x(2, 1) - x(1, 1)) * (x(3, 2) - x(1, 2)) - (x(3, 1) - x(1, 1)) * (x(2, 2) - x(1, 2));
}

} // namespace

TEST(GridFEFlip, MirroringTwiceRestoresTheGridAndItsOrientation) {
  GridFE g = gridtest::twoTriangles();
  const GridFE original = g;
  ASSERT_GT(flipTestOrientation(g, 1), 0);
  g.flipAroundSymmetryPlane(1, 0.5);
  EXPECT_EQ(g.getCoor(2, 1), 0); // (1, 0) mirrored about x = 0.5
  EXPECT_EQ(g.getCoor(2, 2), 0);
  EXPECT_LT(flipTestOrientation(g, 1), 0);
  g.flipAroundSymmetryPlane(1, 0.5);
  EXPECT_GT(flipTestOrientation(g, 1), 0);
  EXPECT_FALSE(g.notEqual(original, 3, true));
}

TEST(GridFEFlip, TwoFlipsTurnTheGridAndItsLattice) {
  GridFE g = gridtest::boxGrid("d=2 [0,1]x[0,2] [1:3]x[1:3]");
  g.flipAroundSymmetryPlane(1, 0);
  g.flipAroundSymmetryPlane(2, 0);
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    EXPECT_LE(g.getCoor(n, 1), 0);
    EXPECT_LE(g.getCoor(n, 2), 0);
  }
  ASSERT_NE(g.getLattice(), nullptr);
  EXPECT_EQ(g.getLattice()->xMin(1), -1);
  EXPECT_EQ(g.getLattice()->xMin(2), -2);
}

TEST(GridFEFlip, GridsWithoutMirroringEndTheLaterRevisionsRun) {
  qvtest::LaterRevisionForScope later(true);
  GridScatPt points;
  ReportCapture cap;
  EXPECT_THROW(points.flipAroundSymmetryPlane(1, 0), QvException);
  EXPECT_EQ(cap.last().location, "Grid::flipAroundSymmteryPlane");
  EXPECT_EQ(cap.last().text, "not impl. in subclass of Grid.");
}
