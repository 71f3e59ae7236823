// Fields and grids for the tests of derived quantities: nodal fields filled from a formula, a
// grid mixing a quadrilateral and two triangles, and a grid with materials 1, 2 and 3.
#pragma once

#include <functional>

#include "bt/String.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"

namespace dertest {

// A linear function of the coordinates: every derived quantity reproduces it exactly.
inline double linear(double x, double y, double) {
  return 1 + 2 * x + 3 * y;
}

// u(node) = f(x, y, z) at every node of u's grid (missing coordinates are 0).
inline void fillNodes(FieldFE& u, const std::function<double(double, double, double)>& f) {
  const GridFE& g = u.grid();
  const int nsd = g.getNoSpaceDim();
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    const double x = g.getCoor(n, 1), y = nsd > 1 ? g.getCoor(n, 2) : 0.0,
                 z = nsd > 2 ? g.getCoor(n, 3) : 0.0;
    u.valueNode(n) = f(x, y, z);
  }
}

// [0,2]x[0,1]: the square [0,1]^2 as one ElmB4n2D (element 1), the square [1,2]x[0,1] as the
// triangles (2,3,6) and (2,6,5) (elements 2 and 3).
inline void mixedGrid(GridFE& g) {
  g.redim(2, 6, 3, 4, 0, 0, true);
  const double xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
  for (int n = 1; n <= 6; ++n)
    for (int d = 1; d <= 2; ++d)
      g.putCoor(xy[n - 1][d - 1], n, d);
  const int quad[4] = {1, 2, 4, 5};
  g.setElmType(1, String("ElmB4n2D"));
  g.setNoNodesInElm(1, 4);
  for (int i = 1; i <= 4; ++i)
    g.putLoc2Glob(quad[i - 1], 1, i);
  const int tri[2][3] = {{2, 3, 6}, {2, 6, 5}};
  for (int e = 2; e <= 3; ++e) {
    g.setElmType(e, String("ElmT3n2D"));
    g.setNoNodesInElm(e, 3);
    for (int i = 1; i <= 3; ++i)
      g.putLoc2Glob(tri[e - 2][i - 1], e, i);
  }
}

} // namespace dertest
