// GridFEInfo: the cache of data a finite-element grid derives from its nodes and elements: the
// neighbour tables, the boundary mesh, element extents and bounding boxes, boundary-element
// marks, side indicators and the lattice cover of the point search. Each piece is built on first
// demand and kept until forceInit() (coordinatesChanged() drops only the geometric pieces).
#pragma once

#include <vector>

#include "bt/ArrayStorage.h"
#include "bt/Handle.h"
#include "fdm/GridLattice.h"
#include "fem/BoundaryMesh.h"
#include "fem/NeighborFE.h"
#include "templates/MatSimple.h"
#include "templates/Ptv.h"
#include "templates/VecSimple.h"

class GridFE;
class FieldFunc;

class GridFEInfo {
public:
  GridFEInfo() { forceInit(); }
  // The cache belongs to one grid: a copy starts empty.
  GridFEInfo(const GridFEInfo&) : GridFEInfo() {}
  GridFEInfo& operator=(const GridFEInfo&) {
    forceInit();
    return *this;
  }

  // Marks every cached piece out of date and releases the boundary mesh (the storage of the
  // other pieces is kept for the rebuild).
  void forceInit();
  // The nodes moved: the pieces that depend on coordinates (extents, boxes, cover) are out of
  // date.
  void coordinatesChanged();

  // --- neighbour tables
  // All three tables unless they are built.
  void initNeighbor(GridFE& g);
  // The tables asked for, unless those are built already (an element table built with or
  // without the side restriction is reused as it is).
  void initNeighbor(GridFE& g, bool n2e, bool n2n, bool e2e, bool sidesOnly);
  const NeighborFE& neighbors() const { return neighbor; }

  // --- boundary mesh (sides of the elements and their relations), made on first demand
  Handle_BoundaryMesh initBoundaries(GridFE& g);
  // A box grid of 2^d-node elements numbered lattice-fashion with div elements per direction.
  Handle_BoundaryMesh initBoundaries(GridFE& g, const Ptv0dint& div);

  // --- extents
  // The largest element extent over all elements and directions (cached).
  double getMaxSpacing(const GridFE& g);
  // Whether all elements are of one first-order type (cached).
  bool onlyFirstOrderElements(const GridFE& g);
  static bool onlyFirstOrderElmType(const GridFE& g);
  // fromNodeCount false: getMaxSpacing; true: the cell size of a lattice over the unit cube with
  // as many nodes as the grid.
  static double characteristicElmSize(const GridFE& g, bool fromNodeCount);
  // The largest element extent per direction.
  static void maxSurroundingBox(const GridFE& g, Ptv0ddouble& box);
  // hmin: the extent vector of the first element that is smaller in every direction than all
  // before it; hmax: of the last element that is at least as large in every direction. With f,
  // each extent is scaled by f at the element's centroid.
  static void minmaxGridSpacing(const GridFE& g, Ptv0ddouble& hmin, Ptv0ddouble& hmax,
                                FieldFunc* f = nullptr);
  // Row e of boxes: (min, max) per direction; row e of centroids: the mean of e's nodes.
  static void computeBoxesAndCentroids(const GridFE& g, MatSimple_double& boxes,
                                       MatSimple_double& centroids);

  // --- element bounding boxes (built on first demand, dropped with the cover): for element e
  // and direction d of the grid's D physical directions, the smallest coordinate of its nodes
  // at [2 D (e-1) + d-1] and the largest at [2 D (e-1) + D + d-1].
  const double* elmBoxes(const GridFE& g);

  // --- side indicators: side s of element e carries indicator ind
  void initSideIndicators(const GridFE& g);
  bool hasSideIndicators() const { return sideValid; }
  bool boSide(int e, int s, int ind) const;

  // --- boundary elements: elements with a node that carries some indicator
  void initBoundaryElms(const GridFE& g);
  bool isBoundaryElm(int e, const GridFE& g);

  // --- the cover of the point search: a uniform lattice over the grid's bounding box whose
  // cells are at least as large as the largest element in every direction, so that an element
  // meets at most two cells per direction. Built in time linear in the grid.
  // A new cover from min to max with (max-min)/h cells per direction (at least one).
  void initializeCover(const Ptv0ddouble& min, const Ptv0ddouble& max, const Ptv0ddouble& h);
  // The cover (the given one when it is usable) and the elements of its cells.
  void provideCoverAndConnection(const GridFE& g, GridLattice* cover = nullptr);
  const GridLattice* getCover() const { return cover.getPtr(); }
  // The cell (0-based running number, first direction fastest) that contains x, or -1 when x
  // lies outside the cover (beyond the comparison tolerance) or there is no cover.
  int coverCell(const Ptv0ddouble& x) const;
  bool hasCover() const { return coverValid && coverDim > 0; }
  // The elements registered in cell c, ascending: [first, last).
  const int* cellBegin(int c) const { return cellElms.data() + cellStart[static_cast<size_t>(c)]; }
  const int* cellEnd(int c) const {
    return cellElms.data() + cellStart[static_cast<size_t>(c) + 1];
  }
  // The elements of the cell with lower-corner multi-index cell (index base 1), ascending.
  void cellList(const Ptv0dint& cell, VecSimple_int& elms) const;

private:
  // The cell layout of the cover (exact bounds and cell sizes).
  void takeCoverLayout();
  // The 0-based cell index in direction j (0-based) of coordinate v, clamped into the cover.
  int cellIndex(int j, double v) const;

  // neighbour tables
  bool anyNeighbor = false, n2eBuilt = false, n2nBuilt = false, e2eBuilt = false;
  NeighborFE neighbor;
  Handle_BoundaryMesh boundary;
  // element bounding boxes
  bool boxesValid = false;
  std::vector<double, qv::ArrayAllocator<double>> boxes;
  // first-order test
  bool firstOrderTested = false, firstOrder = false;
  double maxSpacing = 0;
  // boundary elements and side indicators
  std::vector<char> boundaryElm;
  bool boundaryElmValid = false, sideValid = false;
  int sideMax = 0, sideInds = 0;
  std::vector<char> sideMarks; // (slot, side, indicator), indicator fastest
  std::vector<int> sideSlot;   // per element its slot, 0: no side carries an indicator
  // cover
  bool coverValid = false;
  Handle<GridLattice> cover;
  int coverDim = 0;
  double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}, cell[3] = {1, 1, 1};
  int ncells[3] = {1, 1, 1};
  std::vector<int, qv::ArrayAllocator<int>> cellStart, cellElms;
};
