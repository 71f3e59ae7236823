// GridLattice2GridFV: turns a lattice grid of one, two or three dimensions into a cell-centred
// finite-volume grid: every cell a volume with its dof at the centre, the lattice points the
// vertices, one more dof on every boundary face carrying the indicators of the face's points,
// and a finite-element grid of box elements over the same lattice.
#pragma once

#include <vector>

#include "fdm/GridLattice.h"
#include "fvm/GridFV.h"

class GridLattice2GridFV {
public:
  // Converts lat (index base 1 in every direction) into fv.
  void convert(GridLattice& lat, GridFV& fv);

private:
  void initSizeInfo();
  void fillDofCoor();
  void dofOnBoundaryFace(int dof, const Ptv0dint& cell, int dir, bool upper);
  void fillVertexCoor();
  void buildAttributesOverVolumes();
  void buildAttributesOverFaces();
  void buildFace2Dof();
  void buildFaceBoundaryIndicators();

  Handle_GridFV fvgrid;
  Handle_GridLattice lattice;
  // One row per boundary dof: the dof, its cell, the lattice points of its face.
  std::vector<std::vector<int>> bodofs;
  Ptv0dint work_index;
  GridFVSizeInfo size_info;
};
