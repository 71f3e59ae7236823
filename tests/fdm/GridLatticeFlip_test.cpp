// Mirroring lattices about a coordinate plane: extents and coordinate lists stay increasing.
#include <gtest/gtest.h>

#include "fdm/GridLattice.h"

namespace {

Handle_GridLattice flipTestLattice(const char* text) {
  Handle_GridLattice g(new GridLattice());
  g->scan(Is(text));
  return g;
}

} // namespace

// Mirroring about c maps x to 2c - x and swaps the ends, so [0,1] about 0 becomes [-1,0]. A second
// flip about the same plane restores the lattice.
TEST(GridLatticeFlip, ExtentAndCoordinatesMirrorAndStayIncreasing) {
  Handle_GridLattice g = flipTestLattice("d=2 [0,1]x[0,2] [1:3]x[1:2]");
  g->flipAroundSymmetryPlane(1, 0);
  EXPECT_EQ(g->xMin(1), -1);
  EXPECT_EQ(g->xMax(1), 0);
  EXPECT_EQ(g->getPt(1, 1), -1);
  EXPECT_EQ(g->getPt(1, 3), 0);
  EXPECT_EQ(g->xMin(2), 0); // the other direction stays
  EXPECT_EQ(g->xMax(2), 2);
  g->flipAroundSymmetryPlane(1, 0);
  EXPECT_EQ(g->xMin(1), 0);
  EXPECT_EQ(g->getPt(1, 2), 0.5);

  // About 1 the list 0, 0.2, 1 maps to 2, 1.8, 1 and must be reversed to 1, 1.8, 2 to stay
  // increasing.
  Handle_GridLattice n = flipTestLattice("d=1 [0,1] [1:3] spacing=NONUNIFORM 0 0.2 1;");
  n->flipAroundSymmetryPlane(1, 1);
  EXPECT_EQ(n->getPt(1, 1), 1);
  EXPECT_DOUBLE_EQ(n->getPt(1, 2), 1.8);
  EXPECT_EQ(n->getPt(1, 3), 2);
  EXPECT_EQ(n->xMin(1), 1);
  EXPECT_EQ(n->xMax(1), 2);
}
