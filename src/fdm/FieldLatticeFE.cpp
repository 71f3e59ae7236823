#include "fdm/FieldLatticeFE.h"

#include "bt/Errors.h"
#include "fdm/GridLattice.h"
#include "fem/GridFE.h"

namespace {
// The nodes of the element of cell (i, j, k) in tensor-product order, first direction fastest:
// corner c (0-based) adds bit 0 to i, bit 1 to j and bit 2 to k.
void connectCell(GridFE& grid, int e, int nsd, int i, int j, int k, int nx, int nxy) {
  const int first = (k - 1) * nxy + (j - 1) * nx + i;
  const int corners = 1 << nsd;
  for (int c = 0; c < corners; ++c)
    grid.putLoc2Glob(first + (c & 1) + ((c >> 1) & 1) * nx + ((c >> 2) & 1) * nxy, e, c + 1);
}
} // namespace

void lattice2fe(const GridLattice& lattice, GridFE& grid) {
  if (lattice.isUniform()) {
    grid = lattice;
    return;
  }
  const int nsd = lattice.getNoSpaceDim();
  const int nno = lattice.getNoPoints();
  const int nne = 1 << (nsd > 0 && nsd < 30 ? nsd : 0);
  int nel = 1;
  for (int d = 1; d <= nsd; ++d)
    nel *= lattice.getDivisions(d);
  grid.redim(nsd, nno, nel, nne, 1, nne, true);
  grid.setNonUniformMesh();
  for (int n = 1; n <= nno; ++n)
    grid.putCoor(lattice.getPt(lattice.single2multiple(n, true)), n);
  if (nsd < 1 || nsd > 3) {
    errorFP("lattice2fe", "Not implemented for nsd = %d", nsd);
    return;
  }
  static const char* const types[] = {"ElmB2n1D", "ElmB4n2D", "ElmB8n3D"};
  grid.setElmType(String(types[nsd - 1]));
  const int D1 = lattice.getDivisions(1);
  const int D2 = nsd >= 2 ? lattice.getDivisions(2) : 1;
  const int D3 = nsd >= 3 ? lattice.getDivisions(3) : 1;
  const int nx = D1 + 1;
  const int nxy = nx * (D2 + 1);
  int e = 0;
  for (int k = 1; k <= D3; ++k)
    for (int j = 1; j <= D2; ++j)
      for (int i = 1; i <= D1; ++i)
        connectCell(grid, ++e, nsd, i, j, k, nx, nxy);
}
