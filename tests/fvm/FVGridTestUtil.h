// Finite-volume grids for the tests: nx x ny quadrilaterals on the unit square announced as the
// lattice conversion announces them (vertices and faces counterclockwise, from the lower right
// corner), interior vertices optionally moved at random; dofs at the volume centres.
#pragma once

#include <random>

#include "fvm/GridFV.h"

namespace fvtest {

inline void quadGridFV(GridFV& g, int nx, int ny, double jitter = 0, unsigned seed = 1,
                       int nbind = 1) {
  GridFVSizeInfo s;
  s.nsd = 2;
  s.nvols = nx * ny;
  s.nvertices = (nx + 1) * (ny + 1);
  s.nfaces = ny * (nx + 1) + (ny + 1) * nx;
  s.ndofs = s.nvols;
  s.nbind = nbind;
  s.max_vol_vol = s.max_vol_face = s.max_vol_vert = 4;
  s.max_face_vert = 2;
  s.max_vert_vol = s.max_vert_face = 4;
  s.grid_type = FV_LATTICE;
  g.redimVertexData(s);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> move(-jitter, jitter);
  auto point = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) {
      const bool inner = i > 0 && j > 0 && i < nx && j < ny;
      g.putVertexCoor((i + (inner ? move(rng) : 0.0)) / nx, point(i, j), 1);
      g.putVertexCoor((j + (inner ? move(rng) : 0.0)) / ny, point(i, j), 2);
    }
  g.redimFaceAndNeighborData(s);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int c = j * nx + i + 1;
      const int corner[4] = {point(i + 1, j), point(i + 1, j + 1), point(i, j + 1), point(i, j)};
      for (int m = 0; m < 4; ++m)
        g.putLoc2Glob4Vertex(corner[m], c, m + 1);
      g.setNoVerticesInVol(c, 4);
      for (int m = 0; m < 4; ++m)
        g.putFaceData(c, m + 1, corner[m], corner[(m + 1) % 4]);
    }
  g.putVol2VolNeighbors();
  g.redimDofData(s);
  Ptv0ddouble x;
  for (int v = 1; v <= s.nvols; ++v) {
    g.moveDof2Centroid(x, v, v);
    g.putVolDof(v, v);
  }
  g.updateAttributes();
}

} // namespace fvtest
