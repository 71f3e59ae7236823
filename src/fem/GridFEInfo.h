// GridFEInfo: the cache of data a finite-element grid derives from its nodes and elements: the
// lattice cover of the point search with the elements of every cover cell, the node-to-node
// couplings, and element extents. Each piece is built on first demand and kept until
// forceInit().
#pragma once

#include <vector>

#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class GridFE;

class GridFEInfo {
public:
  GridFEInfo() { forceInit(); }

  // Marks every cached piece out of date (the storage is kept for the rebuild).
  void forceInit();

  // --- the cover of the point search: a uniform lattice of cells over the grid's bounding box,
  // cells at least as large as the largest element in every direction, so that an element's
  // bounding box meets at most two cells per direction. Built once, in time linear in the grid.
  void provideCoverAndConnection(const GridFE& g);
  // The cell (0-based running number) that contains x, or -1 when x lies outside the cover
  // (beyond the comparison tolerance) or the grid has no cover (more than 3 directions).
  int coverCell(const Ptv0ddouble& x) const;
  bool hasCover() const { return coverValid && coverDim > 0; }
  // The elements registered in cell c, ascending: [first, last).
  const int* cellBegin(int c) const { return cellElms.data() + cellStart[c]; }
  const int* cellEnd(int c) const { return cellElms.data() + cellStart[c + 1]; }

  // --- node couplings: node n and every node that shares an element with it, ascending.
  void initNodeCouplings(const GridFE& g);
  void nodeCouplings(int n, VecSimple_int& nodes) const;

  // --- extents (bounding boxes of elements)
  // The largest element extent per direction.
  static void maxSurroundingBox(const GridFE& g, Ptv0ddouble& box);
  // hmin: the extent vector of the first element that is smaller in every direction than all
  // before it; hmax: of the last element that is at least as large in every direction.
  static void minmaxGridSpacing(const GridFE& g, Ptv0ddouble& hmin, Ptv0ddouble& hmax);

  // Side indicators are not kept by this cache; the grid applies the node rule.
  bool hasSideIndicators() const { return false; }
  bool boSide(int, int, int) const { return false; }

private:
  bool coverValid = false;
  bool couplingsValid = false;
  int coverDim = 0;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}, cell[3] = {1, 1, 1};
  int ncells[3] = {1, 1, 1};
  std::vector<int> cellStart, cellElms;
  std::vector<int> n2nStart, n2n;
};
