// Small grids shared by the grid tests.
#pragma once

#include <array>
#include <vector>

#include "bt/Is.h"
#include "fem/GridFE.h"

namespace gridtest {

// The unit square as two triangles (1,2,4) and (1,4,3); indicator 1 "left" on x = 0, indicator
// 2 "bottom" on y = 0.
inline GridFE twoTriangles() {
  GridFE g;
  g.redim(2, 4, 2, 3, 2, 3, true);
  const double xy[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int n = 1; n <= 4; ++n)
    for (int d = 1; d <= 2; ++d)
      g.putCoor(xy[n - 1][d - 1], n, d);
  const int conn[2][3] = {{1, 2, 4}, {1, 4, 3}};
  for (int e = 1; e <= 2; ++e)
    for (int i = 1; i <= 3; ++i)
      g.putLoc2Glob(conn[e - 1][i - 1], e, i);
  g.setElmType(String("ElmT3n2D"));
  g.putBoIndName(String("left"), 1);
  g.putBoIndName(String("bottom"), 2);
  g.setBoInd(1, 1);
  g.setBoInd(3, 1);
  g.setBoInd(1, 2);
  g.setBoInd(2, 2);
  return g;
}

// A box grid of four-node elements from the one-line lattice text (the lattice is shared).
inline GridFE boxGrid(const char* text) {
  Handle<GridLattice> L(new GridLattice(2));
  L->scan(Is(text));
  GridFE g;
  g = *L;
  return g;
}

// One two-dimensional element of the given type over the nodes xy, in local node order.
inline GridFE oneElement(const char* type, const std::vector<std::array<double, 2>>& xy) {
  GridFE g;
  const int k = static_cast<int>(xy.size());
  g.redim(2, k, 1, k, 0, k, true);
  for (int n = 1; n <= k; ++n) {
    g.putCoor(xy[n - 1][0], n, 1);
    g.putCoor(xy[n - 1][1], n, 2);
    g.putLoc2Glob(n, 1, n);
  }
  g.setElmType(String(type));
  return g;
}

} // namespace gridtest
