// Grids for the topology and geometry tests: lattice box grids, unit squares and cubes cut into
// triangles and tetrahedra with seeded jitter of the inner nodes, and brute-force references.
#pragma once

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "bt/Is.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"
#include "fem/grid/BasisFuncGrid.h"

namespace simplextest {

// A basis-function grid of the given type over g (the grid's own element type when null).
inline Handle_BasisFuncGrid basisGrid(GridFE& g, const char* type) {
  Handle_BasisFuncGrid b(new BasisFuncGrid(g));
  if (type)
    b->setElmType(String(type));
  return b;
}

// A box-element grid from the one-line lattice text (the grid keeps the lattice alive).
inline void latticeGrid(GridFE& g, const char* text) {
  Handle<GridLattice> L(new GridLattice(1));
  L->scan(Is(text));
  g = *L;
}

// The unit square cut into nx by ny cells of two triangles each; inner nodes moved by up to
// jitter cell widths (seeded). Indicator 1 on the boundary.
inline void triangles(GridFE& g, int nx, int ny, double jitter = 0, unsigned seed = 1) {
  const int nno = (nx + 1) * (ny + 1), nel = 2 * nx * ny;
  g.redim(2, nno, nel, 3, 1, 3, true);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-jitter, jitter);
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int n = 1 + i + (nx + 1) * j;
      const bool inner = i > 0 && i < nx && j > 0 && j < ny;
      g.putCoor((i + (inner ? u(rng) : 0.0)) / nx, n, 1);
      g.putCoor((j + (inner ? u(rng) : 0.0)) / ny, n, 2);
      if (!inner)
        g.setBoInd(n, 1);
    }
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = 1 + i + (nx + 1) * j, b = a + 1, c = a + nx + 1, d = c + 1;
      const int t[2][3] = {{a, b, d}, {a, d, c}};
      for (const auto& tri : t) {
        ++e;
        for (int k = 0; k < 3; ++k)
          g.putLoc2Glob(tri[k], e, k + 1);
      }
    }
  g.setElmType(String("ElmT3n2D"));
}

// The unit cube cut into n^3 cubes of six tetrahedra each (all of positive volume); inner
// nodes moved by up to jitter cell widths. Indicator 1 on the boundary.
inline void tetrahedra(GridFE& g, int n, double jitter = 0, unsigned seed = 1) {
  const int m = n + 1, nno = m * m * m, nel = 6 * n * n * n;
  g.redim(3, nno, nel, 4, 1, 4, true);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-jitter, jitter);
  auto id = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const bool inner = i > 0 && i < n && j > 0 && j < n && k > 0 && k < n;
        const int node = id(i, j, k);
        const int ijk[3] = {i, j, k};
        for (int d = 0; d < 3; ++d)
          g.putCoor((ijk[d] + (inner ? u(rng) : 0.0)) / n, node, d + 1);
        if (!inner)
          g.setBoInd(node, 1);
      }
  // Kuhn's six tetrahedra of a cube: paths from corner 0 to corner 7 along the axes.
  const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        for (const auto& p : perms) {
          int c[3] = {i, j, k}, v[4];
          v[0] = id(c[0], c[1], c[2]);
          for (int s = 0; s < 3; ++s) {
            ++c[p[s]];
            v[s + 1] = id(c[0], c[1], c[2]);
          }
          ++e;
          // Orient every tetrahedron positively.
          double x[4][3];
          for (int q = 0; q < 4; ++q)
            for (int d = 0; d < 3; ++d)
              x[q][d] = g.getCoor(v[q], d + 1);
          double a[3], b[3], w[3];
          for (int d = 0; d < 3; ++d) {
            a[d] = x[1][d] - x[0][d];
            b[d] = x[2][d] - x[0][d];
            w[d] = x[3][d] - x[0][d];
          }
          const double det = a[0] * (b[1] * w[2] - b[2] * w[1]) -
                             a[1] * (b[0] * w[2] - b[2] * w[0]) +
                             a[2] * (b[0] * w[1] - b[1] * w[0]);
          if (det < 0)
            std::swap(v[2], v[3]);
          for (int q = 0; q < 4; ++q)
            g.putLoc2Glob(v[q], e, q + 1);
        }
  g.setElmType(String("ElmT4n3D"));
}

// The nodes of element e as a set.
inline std::set<int> nodeSet(const GridFE& g, int e) {
  std::set<int> s;
  for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
    s.insert(g.loc2glob(e, i));
  return s;
}

// The row as a std::vector.
inline std::vector<int> toVector(const VecSimplest_int& v) {
  std::vector<int> r;
  for (int i = 1; i <= v.size(); ++i)
    r.push_back(v(i));
  return r;
}

} // namespace simplextest
