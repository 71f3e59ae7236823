// Grids of the unit square for the numbering and assembly tests: nx x ny squares as bilinear
// quadrilaterals or split into two triangles each, nodes numbered row by row, indicator 1 on the
// whole boundary; and simple one-dimensional grids.
#pragma once

#include <vector>

#include "bt/String.h"
#include "fem/GridFE.h"

namespace asmtest {

inline void squareNodes(GridFE& g, int nx, int ny) {
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const int n = j * (nx + 1) + i + 1;
      g.putCoor(double(i) / nx, n, 1);
      g.putCoor(double(j) / ny, n, 2);
      if (i == 0 || j == 0 || i == nx || j == ny)
        g.setBoInd(n, 1);
    }
}

// Element (i, j) has the nodes n, n+1, n+nx+1, n+nx+2 (tensor-product order of the box elements).
inline void quadGrid(GridFE& g, int nx, int ny) {
  g.redim(2, (nx + 1) * (ny + 1), nx * ny, 4, 1, 4, true);
  squareNodes(g, nx, ny);
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int n = j * (nx + 1) + i + 1;
      const int c[4] = {n, n + 1, n + nx + 1, n + nx + 2};
      ++e;
      for (int k = 0; k < 4; ++k)
        g.putLoc2Glob(c[k], e, k + 1);
    }
  g.setElmType(String("ElmB4n2D"));
}

inline void triGrid(GridFE& g, int nx, int ny) {
  g.redim(2, (nx + 1) * (ny + 1), 2 * nx * ny, 3, 1, 3, true);
  squareNodes(g, nx, ny);
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int n = j * (nx + 1) + i + 1;
      const int t[2][3] = {{n, n + 1, n + nx + 2}, {n, n + nx + 2, n + nx + 1}};
      for (const auto& tri : t) {
        ++e;
        for (int k = 0; k < 3; ++k)
          g.putLoc2Glob(tri[k], e, k + 1);
      }
    }
  g.setElmType(String("ElmT3n2D"));
}

// Quadratic elements on nx x ny squares: the nodes of a (2nx+1) x (2ny+1) lattice; ElmB9n2D
// in tensor-product order, or two ElmT6n2D per square (vertices, then the midpoints of the
// sides 1-2, 2-3 and 3-1).
inline void quadraticGrid(GridFE& g, int nx, int ny, bool triangles) {
  const int mx = 2 * nx, my = 2 * ny, nel = triangles ? 2 * nx * ny : nx * ny;
  const int nne = triangles ? 6 : 9;
  g.redim(2, (mx + 1) * (my + 1), nel, nne, 1, nne, true);
  squareNodes(g, mx, my);
  auto p = [&](int i, int j) { return j * (mx + 1) + i + 1; };
  int e = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = 2 * i, b = 2 * j;
      if (triangles) {
        const int t1[6] = {p(a, b),     p(a + 2, b),     p(a + 2, b + 2),
                           p(a + 1, b), p(a + 2, b + 1), p(a + 1, b + 1)};
        const int t2[6] = {p(a, b),         p(a + 2, b + 2), p(a, b + 2),
                           p(a + 1, b + 1), p(a + 1, b + 2), p(a, b + 1)};
        for (const int* t : {t1, t2}) {
          ++e;
          for (int k = 0; k < 6; ++k)
            g.putLoc2Glob(t[k], e, k + 1);
        }
      } else {
        ++e;
        int k = 0;
        for (int y = 0; y <= 2; ++y)
          for (int x = 0; x <= 2; ++x)
            g.putLoc2Glob(p(a + x, b + y), e, ++k);
      }
    }
  g.setElmType(String(triangles ? "ElmT6n2D" : "ElmB9n2D"));
}

// A one-dimensional grid of nno nodes on [0, 1] with the given elements (node lists of equal
// length) of the named type.
inline void lineGrid(GridFE& g, int nno, const std::vector<std::vector<int>>& elms,
                     const char* type) {
  const int nne = int(elms.front().size());
  g.redim(1, nno, int(elms.size()), nne, 1, nne, true);
  for (int n = 1; n <= nno; ++n)
    g.putCoor(nno > 1 ? double(n - 1) / (nno - 1) : 0.0, n, 1);
  for (size_t e = 0; e < elms.size(); ++e)
    for (int i = 0; i < nne; ++i)
      g.putLoc2Glob(elms[e][size_t(i)], int(e) + 1, i + 1);
  g.setElmType(String(type));
}

// Elements (k, k+1) for k = 1 .. nno-1.
inline std::vector<std::vector<int>> chain(int nno) {
  std::vector<std::vector<int>> e;
  for (int k = 1; k < nno; ++k)
    e.push_back({k, k + 1});
  return e;
}

} // namespace asmtest

#include "fem/ElmMatVec.h"

namespace asmtest {

// The Laplacian's element matrix of element e into em (loaded), for linear triangles of any
// shape or bilinear quadrilaterals on square cells, repeated on the diagonal for m unknowns per
// node (node-major, components innermost).
inline void laplaceElm(const GridFE& g, int e, ElmMatVec& em, int m = 1) {
  const int nn = g.getNoNodesInElm(e);
  double K[4][4] = {};
  if (nn == 3) {
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
      x[i] = g.getCoor(g.loc2glob(e, i + 1), 1);
      y[i] = g.getCoor(g.loc2glob(e, i + 1), 2);
    }
    const double area2 = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    double b[3], c[3];
    for (int i = 0; i < 3; ++i) {
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      b[i] = y[j] - y[k];
      c[i] = x[k] - x[j];
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        K[i][j] = (b[i] * b[j] + c[i] * c[j]) / (2 * area2);
  } else {
    const double q[4][4] = {{4, -1, -1, -2}, {-1, 4, -2, -1}, {-1, -2, 4, -1}, {-2, -1, -1, 4}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        K[i][j] = q[i][j] / 6;
  }
  for (int i = 0; i < nn; ++i)
    for (int j = 0; j < nn; ++j)
      for (int c = 1; c <= m; ++c)
        em.A(i * m + c, j * m + c) += K[i][j];
}

} // namespace asmtest
