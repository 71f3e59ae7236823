// Grids shared by the tests of dynamic grids and grid surgery.
#pragma once

#include <cmath>

#include "bt/Is.h"
#include "fem/GridFE.h"
#include "prep/GridDynFE.h"
#include "prep/PreproBox.h"

namespace dyntest {

// A box grid of the unit square (or the given domain) with nx x ny bilinear
// quadrilaterals and the box preprocessor's four indicators.
inline void quadGrid(GridFE& g, int nx, int ny, const char* domain = "d=2 [0,1]x[0,1]") {
  PreproBox p;
  p.geometry().scan(Is(domain));
  const String part = aform("d=2 e=ElmB4n2D div=[%d,%d] grading=[1,1]", nx, ny);
  p.partition().scan(Is(part.c_str()));
  p.generateMesh(g);
}

// The node of g at (x, y); 0 when there is none.
inline int nodeAt(const GridFE& g, double x, double y) {
  for (int n = 1; n <= g.getNoNodes(); ++n)
    if (std::abs(g.getCoor(n, 1) - x) < 1e-12 && std::abs(g.getCoor(n, 2) - y) < 1e-12)
      return n;
  return 0;
}

// Twice the signed area of element e of a two-dimensional grid, over its
// boundary in the element's local order (triangles 1-2-3, quadrilaterals
// 1-2-4-3).
inline double twiceSignedArea(const GridFE& g, int e) {
  const int k = g.getNoNodesInElm(e);
  const int quadOrder[4] = {1, 2, 4, 3}, triOrder[3] = {1, 2, 3};
  const int* order = k == 4 ? quadOrder : triOrder;
  double a = 0;
  for (int i = 0; i < k; ++i) {
    const int p = g.loc2glob(e, order[i]), q = g.loc2glob(e, order[(i + 1) % k]);
    a += g.getCoor(p, 1) * g.getCoor(q, 2) - g.getCoor(q, 1) * g.getCoor(p, 2);
  }
  return a;
}

// The nodes of g that carry indicator b.
inline int nodesWith(const GridFE& g, int b) {
  int count = 0;
  for (int n = 1; n <= g.getNoNodes(); ++n)
    count += g.boNode(n, b) ? 1 : 0;
  return count;
}

} // namespace dyntest
