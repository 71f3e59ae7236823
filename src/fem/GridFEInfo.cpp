/*
 * Derives data from a GridFE and keeps it for reuse: neighbour tables, boundary mesh, extents,
 * side marks, element boxes and the cell cover of the point search. Most of it is built on first
 * request and kept until forceInit or coordinatesChanged resets its state, so a change of the grid
 * has to be followed by one of these. The side marks must instead be made by initSideIndicators
 * before boSide is asked. For the cover, element boxes give the largest element extents, these
 * give the cell size, and the elements are then sorted into cells that coverCell and cellList look
 * up.
 */
#include "fem/GridFEInfo.h"

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/BoundaryFE.h"
#include "fem/BoundaryStruct.h"
#include "fem/ElmDef.h"
#include "fem/GridFE.h"
#include "gen/FieldFunc.h"

// Marks everything as not built, for a grid whose topology or indicators changed. Storage is kept
// and overwritten at the next build, but the boundary mesh is detached because initBoundaries
// tests only whether one exists.
void GridFEInfo::forceInit() {
  anyNeighbor = n2eBuilt = n2nBuilt = e2eBuilt = false;
  coverValid = boxesValid = false;
  firstOrderTested = firstOrder = false;
  boundaryElmValid = sideValid = false;
  maxSpacing = 0;
  boundary.detach();
}

// Drops what depends on node positions. Neighbour tables, side marks and the boundary mesh stay,
// so a change of connectivity needs forceInit.
void GridFEInfo::coordinatesChanged() {
  coverValid = boxesValid = false;
  maxSpacing = 0;
}

// --- neighbour tables

void GridFEInfo::initNeighbor(GridFE& g) {
  if (anyNeighbor && n2eBuilt && n2nBuilt && e2eBuilt)
    return;
  neighbor.init(g);
  anyNeighbor = n2eBuilt = n2nBuilt = e2eBuilt = true;
}

void GridFEInfo::initNeighbor(GridFE& g, bool n2e, bool n2n, bool e2e, bool sidesOnly) {
  if (anyNeighbor && (!n2e || n2eBuilt) && (!n2n || n2nBuilt) && (!e2e || e2eBuilt))
    return;
  neighbor.init(g, n2e, n2n, e2e, sidesOnly);
  // A grid with constraints gets all three tables whatever was asked.
  const bool all = g.getNoConstraints() != 0;
  // The flags describe the latest init alone. After a call for n2e only, a call for n2n only
  // leaves n2eBuilt false, so a user of both tables should ask for them in one call.
  n2eBuilt = n2e || all;
  n2nBuilt = n2n || all;
  e2eBuilt = e2e || all;
  anyNeighbor = n2eBuilt || n2nBuilt || e2eBuilt;
}

// --- boundary mesh

Handle_BoundaryMesh GridFEInfo::initBoundaries(GridFE& g) {
  if (!boundary.ok())
    boundary.rebind(new BoundaryFE(g));
  return boundary;
}

// The division counts only if no boundary mesh exists yet. A mesh made earlier by either overload
// is returned as it is until forceInit detaches it.
Handle_BoundaryMesh GridFEInfo::initBoundaries(GridFE& g, const Ptv0dint& div) {
  if (!boundary.ok())
    boundary.rebind(new BoundaryStruct(g, div));
  return boundary;
}

// --- extents

double GridFEInfo::getMaxSpacing(const GridFE& g) {
  // Zero means not yet computed, so a grid whose elements have no extent is measured again at each
  // call.
  if (maxSpacing != 0)
    return maxSpacing;
  Ptv0ddouble box;
  maxSurroundingBox(g, box);
  for (int j = 1; j <= box.n && j <= 3; ++j)
    maxSpacing = std::max(maxSpacing, box(j));
  return maxSpacing;
}

bool GridFEInfo::onlyFirstOrderElements(const GridFE& g) {
  if (!firstOrderTested) {
    firstOrder = onlyFirstOrderElmType(g);
    firstOrderTested = true;
  }
  return firstOrder;
}

// Looking at element 1 is enough because all elements share its type. A mixed grid gives false
// even if each of its types is of first order.
bool GridFEInfo::onlyFirstOrderElmType(const GridFE& g) {
  if (!g.allElmsOfSameType() || g.getNoElms() < 1)
    return false;
  const String& t = g.getElmType(1);
  for (const char* name :
       {"ElmB2n1D", "ElmB4n2D", "ElmB8n3D", "ElmT3n2D", "ElmT4n3D", "ElmTensorProd1"})
    if (t == name)
      return true;
  return false;
}

double GridFEInfo::characteristicElmSize(const GridFE& g, bool fromNodeCount) {
  if (!fromNodeCount)
    return g.additionalInfo().getMaxSpacing(g);
  // Takes the nodes as a regular grid over unit length: 121 nodes in 2-D give 11 per direction, 10
  // intervals and the size 0.1. Rounding removes the small error of pow.
  const double perDirection =
      std::pow(static_cast<double>(g.getNoNodes()), 1.0 / g.getNoSpaceDim());
  return 1.0 / std::round(perDirection - 1.0);
}

// Takes the largest extent in each direction separately, so the result need not belong to one
// element: elements of 2 x 1 and 1 x 3 give (2, 3). The cover relies on this as a bound for all
// elements.
void GridFEInfo::maxSurroundingBox(const GridFE& g, Ptv0ddouble& box) {
  const int d = g.getNoPhysicalSpaceDim(), nel = g.getNoElms();
  box.redim(d);
  box.fill(0.0);
  const double* b = g.additionalInfo().elmBoxes(g);
  for (int e = 0; e < nel; ++e, b += 2 * d)
    for (int j = 0; j < d; ++j)
      box(j + 1) = std::max(box(j + 1), b[d + j] - b[j]);
}

// Unlike maxSurroundingBox, this keeps the extents of a single element, which replace the present
// ones only if they win in all directions. After a 2 x 2 element, a 1 x 3 one changes neither hmin
// nor hmax. Without elements hmin stays at 1e20 and hmax at 0.
void GridFEInfo::minmaxGridSpacing(const GridFE& g, Ptv0ddouble& hmin, Ptv0ddouble& hmax,
                                   FieldFunc* f) {
  const int d = g.getNoPhysicalSpaceDim();
  hmin.redim(d);
  hmin.fill(1e20);
  hmax.redim(d);
  hmax.fill(0.0);
  Ptv0ddouble mn, mx, ext(d);
  for (int e = 1; e <= g.getNoElms(); ++e) {
    g.boundingBox(e, mn, mx);
    const double s = f ? f->valuePt(g.getGlobalCentroid(e), -99999) : 1.0;
    bool smaller = true, larger = true;
    for (int j = 1; j <= d; ++j) {
      ext(j) = (mx(j) - mn(j)) * s;
      smaller = smaller && ext(j) < hmin(j);
      larger = larger && ext(j) >= hmax(j);
    }
    if (smaller)
      hmin = ext;
    if (larger)
      hmax = ext;
  }
}

// The columns of boxes alternate minimum and maximum per direction, in 2-D xmin, xmax, ymin, ymax.
// elmBoxes stores all minima first, so the two layouts cannot be exchanged. A centroid here is the
// mean of the element's nodes.
void GridFEInfo::computeBoxesAndCentroids(const GridFE& g, MatSimple_double& boxes,
                                          MatSimple_double& centroids) {
  const int d = g.getNoPhysicalSpaceDim(), nel = g.getNoElms();
  boxes.redim(nel, 2 * d);
  centroids.redim(nel, d);
  Ptv0ddouble mn, mx;
  for (int e = 1; e <= nel; ++e) {
    g.boundingBox(e, mn, mx);
    const int k = g.getNoNodesInElm(e);
    for (int j = 1; j <= d; ++j) {
      boxes(e, 2 * j - 1) = mn(j);
      boxes(e, 2 * j) = mx(j);
      double sum = 0;
      for (int i = 1; i <= k; ++i)
        sum += g.getCoor(g.loc2glob(e, i), j);
      centroids(e, j) = sum / k;
    }
  }
}

// --- side indicators and boundary elements

void GridFEInfo::initSideIndicators(const GridFE& g) {
  const int nel = g.getNoElms(), nbind = g.getNoBoInds();
  sideValid = false; // the grid applies the node rule while the marks are made
  // Indexed by element number, with entry 0 unused. Slot 0 means that no side of the element
  // carries an indicator, so such elements take no room in sideMarks.
  sideSlot.assign(static_cast<size_t>(nel) + 1, 0);
  sideMax = 0;
  sideInds = nbind;
  int slots = 0;
  // First pass: the elements with a side that carries an indicator get a slot.
  for (int e = 1; e <= nel; ++e) {
    const ElmDef& def = g.elmDef(e);
    // The maximum runs over all elements, also those without a slot. It is the stride of sideMarks
    // and must be final before the second pass.
    sideMax = std::max(sideMax, def.getNoSides());
    if (!g.boNodesInElm(e))
      continue; // no node carries an indicator, so no side does
    bool carries = false;
    for (int s = 1; s <= def.getNoSides() && !carries; ++s)
      for (int i = 1; i <= nbind && !carries; ++i)
        carries = g.boSide(e, s, i, def);
    if (carries)
      sideSlot[static_cast<size_t>(e)] = ++slots;
  }
  // Second pass: the marks of those elements.
  sideMarks.assign(static_cast<size_t>(slots) * sideMax * nbind, 0);
  for (int e = 1; e <= nel; ++e) {
    const int k = sideSlot[static_cast<size_t>(e)];
    if (k == 0)
      continue;
    const ElmDef& def = g.elmDef(e);
    // The marks are ordered by slot, side and indicator. With sideMax 4 and 3 indicators, slot 2,
    // side 3 and indicator 2 are at ((2 - 1) * 4 + 2) * 3 + 1 = 19. boSide repeats this formula.
    for (int s = 1; s <= def.getNoSides(); ++s)
      for (int i = 1; i <= nbind; ++i)
        if (g.boSide(e, s, i, def))
          sideMarks[(static_cast<size_t>(k - 1) * sideMax + (s - 1)) * nbind + (i - 1)] = 1;
  }
  sideValid = true;
}

// Looks up a mark in constant time. The arguments are not checked: e, s and ind count from 1 and
// must lie within the grid for which the marks were made.
bool GridFEInfo::boSide(int e, int s, int ind) const {
  if (!sideValid) {
    errorFP("GridFEInfo::boSide", "This function should not be called if\nthe side indicator "
                                  "information is not generated!\n(call "
                                  "grid.additional_info.initSideIndicators.)");
    return false;
  }
  const int k = sideSlot[static_cast<size_t>(e)];
  if (k == 0)
    return false;
  return sideMarks[(static_cast<size_t>(k - 1) * sideMax + (s - 1)) * sideInds + (ind - 1)] != 0;
}

// An element counts as a boundary element as soon as one of its nodes carries an indicator, even
// if none of its sides does.
void GridFEInfo::initBoundaryElms(const GridFE& g) {
  const int nel = g.getNoElms();
  boundaryElm.assign(static_cast<size_t>(nel) + 1, 0);
  for (int e = 1; e <= nel; ++e)
    boundaryElm[static_cast<size_t>(e)] = g.boNodesInElm(e) ? 1 : 0;
  boundaryElmValid = true;
}

bool GridFEInfo::isBoundaryElm(int e, const GridFE& g) {
  if (!boundaryElmValid)
    initBoundaryElms(g);
  return boundaryElm[static_cast<size_t>(e)] != 0;
}

// --- element bounding boxes

const double* GridFEInfo::elmBoxes(const GridFE& g) {
  // The pointer refers to the stored array and must not be kept across a change of the grid, since
  // the next build may move it.
  if (boxesValid)
    return boxes.data();
  const int d = g.getNoPhysicalSpaceDim(), nel = g.getNoElms();
  // Each element takes 2 * d numbers, first the minima and then the maxima. In 3-D element 2
  // starts at 6 and its maxima at 9.
  boxes.resize(size_t(2 * d) * size_t(nel));
  double* b = boxes.data();
  Ptv0ddouble mn, mx;
  for (int e = 1; e <= nel; ++e, b += 2 * d) {
    g.boundingBox(e, mn, mx);
    for (int j = 1; j <= d; ++j) {
      b[j - 1] = mn(j);
      b[d + j - 1] = mx(j);
    }
  }
  boxesValid = true;
  return boxes.data();
}

// --- the cover of the point search

void GridFEInfo::initializeCover(const Ptv0ddouble& min, const Ptv0ddouble& max,
                                 const Ptv0ddouble& h) {
  const int d = min.n;
  coverValid = false;
  if (d < 1 || d > 3) {
    errorFP("GridFEInfo:: initializeCover", "Only implemented for 1-D, 2-D and 3-D grids");
    // Leaves a bound lattice behind even after the error, while coverValid stays false.
    cover.rebind(new GridLattice(std::max(d, 1), GridLattice::UNIFORM));
    return;
  }
  // The lattice takes the exact bounds; every direction has at least one cell (a direction
  // without extent, or whose elements are larger than the grid, gets one).
  Handle<GridLattice> L(new GridLattice(d, GridLattice::UNIFORM));
  Ptv0dint div(d);
  for (int i = 1; i <= d; ++i) {
    const double range = max(i) - min(i);
    // The cast below rounds down, so a cell is not narrower than h: a range of 10 with h = 3 gives
    // 3 cells of 3.33. The clamp ensures at least one cell and a value that fits an int.
    double n = h(i) > 0 ? range / h(i) : 1.0;
    n = std::clamp(n, 1.0, 1e6);
    div(i) = static_cast<int>(n);
    L->xMin(i) = min(i);
    L->xMax(i) = max(i);
  }
  L->setBase(1);
  L->setDivisions(div);
  cover = L;
}

void GridFEInfo::takeCoverLayout() {
  const GridLattice& L = *cover;
  coverDim = L.getNoSpaceDim();
  // Directions beyond the cover's dimension get a single cell, so the three-index formula of the
  // sorting also works in 1-D and 2-D.
  for (int j = 0; j < 3; ++j) {
    ncells[j] = 1;
    lo[j] = hi[j] = 0;
    cell[j] = 1;
  }
  for (int j = 0; j < coverDim; ++j) {
    ncells[j] = std::max(L.getDivisions(j + 1), 1);
    lo[j] = L.xMin(j + 1);
    hi[j] = L.xMax(j + 1);
    cell[j] = (hi[j] - lo[j]) / ncells[j];
  }
}

void GridFEInfo::provideCoverAndConnection(const GridFE& g, GridLattice* external) {
  if (coverValid && cover.ok())
    return;
  const int d = g.getNoPhysicalSpaceDim(), nel = g.getNoElms();
  // Starts from an empty cover with one cell and no elements. A grid without nodes or of another
  // dimension keeps this state and is marked as done, so it is not tried again.
  coverDim = 0;
  cellStart.assign(2, 0);
  cellElms.clear();
  if (d < 1 || d > 3 || g.getNoNodes() < 1) {
    coverValid = true;
    return;
  }
  Ptv0ddouble mn, mx, h;
  g.getMinMaxCoord(mn, mx);
  maxSurroundingBox(g, h);
  const double* box = elmBoxes(g);
  bool generate = external == nullptr;
  if (external) {
    const GridLattice& L = *external;
    bool covers = L.getNoSpaceDim() == d;
    for (int i = 1; i <= d && covers; ++i)
      covers =
          L.xMin(i) < mn(i) + comparison_tolerance && L.xMax(i) + comparison_tolerance >= mx(i);
    if (!covers)
      errorFP("GridFEInfo:: provideCover", "The input (cover) grid does not cover the original "
                                           "grid! A larger grid should be provided! ");
    cover.rebind(external);
    // A cell narrower than the largest element would let an element reach over more than two cells
    // in a direction. Such an external cover is replaced by a generated one.
    for (int i = 1; i <= L.getNoSpaceDim() && i <= d && !generate; ++i)
      if (L.getDivisions(i) < 1 || L.Delta(i) + comparison_tolerance < h(i)) {
        warningFP("GridFEInfo:: provideCoverAndConnection",
                  "The cover provided externally has too small cells!\nA modified cover will be "
                  "generated.");
        generate = true;
      }
    for (int i = 1; i <= L.getNoSpaceDim() && !generate; ++i)
      if (L.getBase(i) != 1) {
        warningFP("GridFEInfo:: provideCoverAndConnection",
                  "The indices of the cover provided externally do not start from 1.\nA "
                  "modified cover will be generated.");
        generate = true;
      }
    generate = generate || L.getNoSpaceDim() != d || !L.isUniform();
  }
  if (generate) {
    // A grid of few scattered elements would get far more cells than elements: the cells grow
    // until there are at most four cells per element.
    const double limit = 4.0 * std::max(nel, 1);
    // Two 1 x 1 elements in a 100 x 100 region allow 8 cells. Doubling h lowers the total from
    // 10000 to 9 at h = 32 and to 1 at h = 64, where it stops. The loop ends because each
    // direction falls to one cell and the limit is at least 4.
    for (;;) {
      double total = 1;
      for (int i = 1; i <= d; ++i)
        total *= h(i) > 0 ? std::max(std::floor((mx(i) - mn(i)) / h(i)), 1.0) : 1.0;
      if (total <= limit)
        break;
      for (int i = 1; i <= d; ++i)
        h(i) *= 2;
    }
    initializeCover(mn, mx, h);
  }
  takeCoverLayout();
  // Each element goes into every cell its bounding box meets (at most two per direction):
  // one counting pass and one filling pass, elements in ascending order.
  size_t total = 1;
  for (int j = 0; j < d; ++j)
    total *= static_cast<size_t>(ncells[j]);
  cellStart.assign(total + 1, 0);
  std::vector<int, qv::ArrayAllocator<int>> fill;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // Turns the counts into start positions: counts of 2, 0 and 3 become 0, 2, 2, 5. The
      // elements of cell c are those from cellStart[c] up to, but not including, cellStart[c + 1].
      for (size_t c = 1; c < cellStart.size(); ++c)
        cellStart[c] += cellStart[c - 1];
      cellElms.assign(static_cast<size_t>(cellStart.back()), 0);
      // The next free place of each cell, kept in a copy because the filling advances it while
      // cellStart has to keep the starts.
      fill.assign(cellStart.begin(), cellStart.end() - 1);
    }
    for (int e = 1; e <= nel; ++e) {
      const double* eb = box + size_t(2 * d) * size_t(e - 1);
      int a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
      for (int j = 0; j < d; ++j) {
        a[j] = cellIndex(j, eb[j]);
        b[j] = cellIndex(j, eb[d + j]);
      }
      for (int k = a[2]; k <= b[2]; ++k)
        for (int i2 = a[1]; i2 <= b[1]; ++i2)
          for (int i1 = a[0]; i1 <= b[0]; ++i1) {
            // The first direction runs fastest: with 4 cells along it, the zero-based cell (2, 1)
            // is 2 + 4 * 1 = 6. coverCell and cellList must number the cells in the same way.
            const size_t c = static_cast<size_t>(i1 + ncells[0] * (i2 + ncells[1] * k));
            if (pass == 0)
              ++cellStart[c + 1];
            else
              cellElms[static_cast<size_t>(fill[c]++)] = e;
          }
    }
  }
  coverValid = true;
}

int GridFEInfo::cellIndex(int j, double v) const {
  // A direction without extent has cell width 0. Returning its only cell avoids the division.
  if (!(cell[j] > 0))
    return 0;
  const double r = std::floor((v - lo[j]) / cell[j]);
  // Values beyond the ends go to the nearest cell. This also places the upper bound: with lo 0,
  // width 0.5 and 4 cells, v = 2 gives 4 and becomes 3.
  return r < 0 ? 0 : r >= ncells[j] ? ncells[j] - 1 : static_cast<int>(r);
}

// Returns the zero-based cell of a point, or -1 if there is no cover, x has too few coordinates or
// it lies outside. Points within the tolerance of the bounds are accepted, and cellIndex moves
// them into the edge cell. The negated comparison refuses a NaN too.
int GridFEInfo::coverCell(const Ptv0ddouble& x) const {
  if (!hasCover() || x.n < coverDim)
    return -1;
  int c = 0, stride = 1;
  for (int j = 0; j < coverDim; ++j) {
    const double v = x(j + 1);
    if (!(v >= lo[j] - comparison_tolerance && v <= hi[j] + comparison_tolerance))
      return -1;
    c += cellIndex(j, v) * stride;
    stride *= ncells[j];
  }
  return c;
}

// Takes indices counted from 1 and clamps them, so an index outside the cover gives the elements
// of an edge cell, where coverCell would give -1. elms is resized to the cell's count, which may
// be 0.
void GridFEInfo::cellList(const Ptv0dint& ind, VecSimple_int& elms) const {
  int c = 0, stride = 1;
  for (int j = 0; j < coverDim; ++j) {
    c += (std::clamp(ind(j + 1), 1, ncells[j]) - 1) * stride;
    stride *= ncells[j];
  }
  const int* a = cellBegin(c);
  const int n = static_cast<int>(cellEnd(c) - a);
  elms.redim(n);
  for (int k = 0; k < n; ++k)
    elms(k + 1) = a[k];
}
