// Nested grids of the unit square for the projection and multilevel-solver tests, and the
// reference values the tests compare with: hat functions of linear triangles evaluated from
// barycentric coordinates, and the edges of a triangle grid.
#pragma once

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "datastruct/LinEqVector.h"
#include "fem/AssemblyTestUtil.h"
#include "fem/DegFreeFE.h"
#include "fem/GridFE.h"
#include "la/Vec.h"

namespace mltest {

// The unit square as n x n cells of two linear triangles each (the diagonal of every cell
// the same way), so that the grids of n and 2n cells are nested.
inline void nestedTriangles(GridFE& g, int n) {
  asmtest::triGrid(g, n, n);
}

// Value at x of the hat function of node `node` of linear-triangle grid g (0 away from it).
inline double hat(const GridFE& g, int node, double x, double y) {
  for (int e = 1; e <= g.getNoElms(); ++e) {
    double px[3], py[3];
    int k = 0;
    for (int i = 0; i < 3; ++i) {
      const int n = g.loc2glob(e, i + 1);
      px[i] = g.getCoor(n, 1);
      py[i] = g.getCoor(n, 2);
      if (n == node)
        k = i + 1;
    }
    const double det = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
    const double l1 = ((px[1] - x) * (py[2] - y) - (px[2] - x) * (py[1] - y)) / det;
    const double l2 = ((px[2] - x) * (py[0] - y) - (px[0] - x) * (py[2] - y)) / det;
    const double l3 = 1.0 - l1 - l2;
    const double tol = 1e-12;
    if (l1 < -tol || l2 < -tol || l3 < -tol)
      continue; // x is not in this element
    return k == 0 ? 0.0 : (k == 1 ? l1 : (k == 2 ? l2 : l3));
  }
  return 0.0;
}

// The distinct edges of a linear-triangle grid.
inline std::set<std::pair<int, int>> edges(const GridFE& g) {
  std::set<std::pair<int, int>> s;
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (int i = 1; i <= 3; ++i) {
      const int a = g.loc2glob(e, i), b = g.loc2glob(e, i % 3 + 1);
      s.insert({std::min(a, b), std::max(a, b)});
    }
  return s;
}

// A vector of n entries v, held by a handle, and its block.
inline Handle_LinEqVector makeVec(int n, double v = 0.0) {
  Handle<Vec_double> b(new Vec_double(n));
  b->fill(v);
  return Handle_LinEqVector(new LinEqVector(*b));
}
inline Vec_double& vec(Handle_LinEqVector& h) {
  return *h->vec(1).cast2Vec_double();
}

// Two nested grids of n and 2n cells per side with nodal numberings of ndpn unknowns per node.
struct Nested {
  Handle_GridFE coarse, fine;
  Handle_DegFreeFE dc, df;
  explicit Nested(int n, int ndpn = 1) : coarse(new GridFE), fine(new GridFE) {
    nestedTriangles(*coarse, n);
    nestedTriangles(*fine, 2 * n);
    dc.rebind(new DegFreeFE(*coarse, ndpn));
    df.rebind(new DegFreeFE(*fine, ndpn));
  }
};

} // namespace mltest
