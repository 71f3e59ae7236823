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
  // The most cells of a lattice that is converted (the grid's numbers are ints): a cell costs
  // about half a kilobyte of tables, so this is some 12 GB of grid.
  static constexpr long long maxCells = 20000000;

  // Converts lat (index base 1 in every direction) into fv.
  void convert(GridLattice& lat, GridFV& fv);
  // The lattice has at most maxCells cells (else reported at where).
  static bool sizeFits(const GridLattice& lat, const char* where);
  // The bytes the conversion of lat asks for at its peak (an upper estimate); the lattice has
  // at most maxCells cells.
  static double bytesNeeded(const GridLattice& lat);
  // The conversion of lat fits in the memory this process can still have: the machine's memory,
  // or less under an address-space limit (else reported at where).
  static bool memoryFits(const GridLattice& lat, const char* where);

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
