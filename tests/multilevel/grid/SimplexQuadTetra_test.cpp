// Quadratic tetrahedron levels: with indicator 1 on every node, removing the indicators of
// interior nodes leaves it exactly on the nodes of the cube's surface (corners and the middle
// nodes of every face's edges), on a regular and on a jittered grid.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"

namespace {

bool onCubeSurface(const GridFE& g, int n) {
  for (int d = 1; d <= 3; ++d) {
    const double x = g.getCoor(n, d);
    if (x == 0.0 || x == 1.0)
      return true;
  }
  return false;
}

} // namespace

TEST(SimplexQuadTetra, InteriorIndicatorsRemovedFromTenNodeTetrahedra) {
  struct Case {
    int cells;
    double jitter;
  };
  for (const Case c : {Case{2, 0.0}, Case{3, 0.15}}) {
    GridFE g;
    simplextest::tetrahedra(g, c.cells, c.jitter, 3);
    Handle_MLGridFEAdT lin(new MLGridFEAdT(g));
    Handle_MLGridFEAdT quad(lin->changeGridT4toT10());
    ASSERT_EQ(quad->getElmType(1), "ElmT10n3D");
    for (int n = 1; n <= quad->getNoNodes(); ++n)
      quad->setBoInd(n, 1);
    quad->removeInteriorIndicators();
    int surface = 0;
    for (int n = 1; n <= quad->getNoNodes(); ++n) {
      EXPECT_EQ(quad->boNode(n, 1), onCubeSurface(*quad, n)) << c.cells << ": node " << n;
      surface += onCubeSurface(*quad, n) ? 1 : 0;
    }
    // Six tetrahedra of a cube have its edges, one diagonal of each face and the long diagonal:
    // the nodes are the (2 cells + 1)^3 lattice of corners and middles, its outer layer the
    // surface.
    const int m = 2 * c.cells + 1;
    EXPECT_EQ(quad->getNoNodes(), m * m * m);
    EXPECT_EQ(surface, m * m * m - (m - 2) * (m - 2) * (m - 2));
  }
}
