// What GridFE computes from its data: point search, node search, element geometry, iteration,
// bandwidth and couplings, renumbering, moves, scaling and the conversion of uniform lattices.
#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/initQuvera.h"
#include "fem/ElmDef.h"
#include "fem/FieldsFE.h"
#include "fem/GridFE.h"
#include "gen/FieldFunc.h"

namespace {
// Writes the "no element" answer of the element search: e = 0 and nsd local coordinates that are
// all -99999. Callers test e, since loc holds no usable point then.
void notFound(int& e, Ptv0ddouble& loc, int nsd) {
  e = 0;
  loc.redim(nsd);
  loc.fill(-99999);
}
} // namespace

// --- point search

void GridFE::findElmAndLocPt(const Ptv0ddouble& x, int& e, Ptv0ddouble& loc, int* iterations,
                             double* error) {
  // The first element's type stands for the whole grid; a grid without elements falls back on
  // elm_tp.
  const String& type = nel > 0 ? getElmType(1) : elm_tp;
  // Lattice grids are answered by index arithmetic, except those of ElmBT6n3D and ElmT4n3D
  // elements, which go through the element loop like an unstructured grid.
  if (isLattice() && type != "ElmBT6n3D" && type != "ElmT4n3D")
    findElmAndLocPtLatt(x, e, loc, iterations, error);
  else
    findElmAndLocPtFE(x, e, loc, iterations, error);
  if (e > nel)
    errorFP("GridFE::findElmAndLocPt", "search procedure failed, found element %d > %d.", e, nel);
}

// Leaves the work to the lattice. On a grid that is no uniform lattice the error is reported and e
// and loc keep the caller's values.
void GridFE::findElmAndLocPtLatt(const Ptv0ddouble& x, int& e, Ptv0ddouble& loc, int* iterations,
                                 double* error) {
  if (!lattice.ok() || !uniform_mesh) {
    errorFP("GridFE:: findElmAndLocPtLatt", "grid is not a lattice!");
    return;
  }
  const String& type = nel > 0 ? getElmType(1) : elm_tp;
  int node = 0;
  lattice->findElmAndLocPt(x, e, loc, node, type == "ElmT3n2D");
  // No Newton iteration runs on this path, so the optional outputs are set to zero.
  if (iterations)
    *iterations = 0;
  if (error)
    *error = 0;
}

// Picks candidate elements, discards those whose bounding box misses x, and lets findLocPt decide
// on the rest. The first element that accepts wins. Candidates come in ascending order, so a point
// on a side shared by elements 4 and 9 is given to 4 if both accept it.
void GridFE::findElmAndLocPtFE(const Ptv0ddouble& x, int& e, Ptv0ddouble& loc, int* iterations,
                               double* error) {
  loc.redim(nsd);
  int its = 0;
  double err = 1e20;
  const int* first = nullptr;
  const int* last = nullptr;
  if (smart_pt_search) {
    // Must come before coverCell, which returns -1 for every point as long as there is no cover.
    info.provideCoverAndConnection(*this);
    const int c = info.coverCell(x);
    if (c < 0) {
      errorFP("GridFE::findElmAndLocPtFE", laterRevision()
                                               ? "point outside domain"
                                               : "point outside domain - rerun with --verbose 1");
      notFound(e, loc, nsd);
      return;
    }
    first = info.cellBegin(c);
    last = info.cellEnd(c);
  }
  // With nne nonzero one definition, looked up once, serves every candidate; otherwise the
  // definition is fetched per element inside the loop.
  ElmDef* common = nel > 0 && nne != 0 ? &elmDef(elm_tp, nsd) : nullptr;
  // The point against each candidate's bounding box (cached per grid), in the directions both
  // have, within the comparison tolerance.
  const double* boxes = info.elmBoxes(*this);
  // If x has fewer components than the grid has physical directions, the box test covers only the
  // components given.
  const int D = nsd_physical, m = std::min(x.n, D);
  const double tol = comparison_tolerance;
  const int count = smart_pt_search ? static_cast<int>(last - first) : nel;
  for (int k = 0; k < count; ++k) {
    // The cover lists hold element numbers that start at 1, and without a cover k + 1 runs through
    // 1 to nel.
    const int c = smart_pt_search ? first[k] : k + 1;
    // Each element takes 2 D numbers, minima first. For D = 2 and element 3 the offset is 8: b[0],
    // b[1] are the minima and b[2], b[3] the maxima.
    const double* b = boxes + size_t(2 * D) * size_t(c - 1);
    bool inBox = true;
    for (int d = 0; d < m && inBox; ++d) {
      const double v = x(d + 1);
      inBox = !lt(v, b[d], tol) && le(v, b[D + d], tol);
    }
    if (!inBox)
      continue;
    getElmCoor(elm_coor, c);
    ElmDef& def = common ? *common : elmDef(c);
    // A candidate that fails may have changed loc, its and err, so the caller's e, iterations and
    // error are written only after one succeeds.
    if (!def.findLocPt(x, loc, its, err, elm_coor))
      continue;
    e = c;
    if (iterations)
      *iterations = its;
    if (error)
      *error = err;
    if (verbose > 5) {
      s_o << (smart_pt_search ? "In GridFE::findElmAndLocPt, method 1:\n"
                              : "In GridFE::findElmAndLocPtFE:\n")
          << "    Newton's method found the local point " << loc << " in " << its
          << " iterations and with error=" << err << "\n";
      s_o->flush();
    }
    return;
  }
  // Reached when no candidate accepts x. iterations and error are not written in this case, so
  // callers must look at e first.
  notFound(e, loc, nsd);
}

// Finds an element, a node or both, depending on elm_first. When false, the node search comes
// first and a hit ends the search without an element; when true, the element comes first and only
// its own nodes are compared with x.
void GridFE::findElmAndLocPt(const Ptv0ddouble& x, int& e, Ptv0ddouble& loc, int& node,
                             bool elm_first, int* iterations, double* error) {
  if (!elm_first) {
    node = isNode(x);
    if (node != 0) {
      // Here e = 0 does not mean that x is outside the grid: node is nonzero and tells which node
      // was hit.
      e = 0;
      if (iterations)
        *iterations = 0;
      if (error)
        *error = 0;
      loc.redim(nsd);
      loc.fill(-99999);
      return;
    }
    findElmAndLocPt(x, e, loc, iterations, error);
    return;
  }
  findElmAndLocPt(x, e, loc, iterations, error);
  node = 0;
  if (e < 1 || e > nel)
    return;
  const int k = getNoNodesInElm(e);
  for (int i = 1; i <= k && node == 0; ++i) {
    const int n = nodel(e, i);
    // Every physical direction must agree within the tolerance, and an x with too few components
    // matches no node.
    bool same = true;
    for (int d = 1; d <= nsd_physical && same; ++d)
      same = d <= x.n && eq(coor(n, d), x(d), comparison_tolerance);
    if (same)
      node = n;
  }
}

// Takes the nearest node and returns its number only if the search flags it as found, else 0. The
// distance is dropped; nearestPoint is the call that hands it out.
int GridFE::isNode(const Ptv0ddouble& x) {
  double dist = 0;
  bool found = false;
  int n = 0;
  if (isLattice()) {
    const Ptv0dint ind = lattice->nearestIndex(x, dist, found);
    n = lattice->multiple2single(ind, true);
  } else {
    n = GridWithPts::nearestPoint(x, coor, true, dist, found);
  }
  return found ? n : 0;
}

// Returns the nearest node's number whatever found says, unlike isNode, so the caller has to check
// found and distance.
int GridFE::nearestPoint(const Ptv0ddouble& x, double& distance, bool& found) {
  if (isLattice()) {
    const Ptv0dint ind = lattice->nearestIndex(x, distance, found);
    return lattice->multiple2single(ind, true);
  }
  return GridWithPts::nearestPoint(x, coor, false, distance, found);
}

// Scans all nodes in order, without lattice or cover, and returns the lowest-numbered one whose
// coordinates each differ from x by at most the tolerance; 0 if there is none. The cost grows with
// nno on every call.
int GridFE::searchPoint(const Ptv0ddouble& x) const {
  for (int n = 1; n <= nno; ++n) {
    bool same = true;
    for (int d = 1; d <= nsd_physical && same; ++d)
      same = d <= x.n && std::fabs(coor(n, d) - x(d)) <= comparison_tolerance;
    if (same)
      return n;
  }
  return 0;
}

// Divides the smallest component of the hmin extent vector by f: hmin = (0.5, 0.2) and f = 100
// give 0.002. f must not be zero.
double GridFE::calcTolerance(double f) const {
  Ptv0ddouble hmin, hmax;
  GridFEInfo::minmaxGridSpacing(*this, hmin, hmax);
  double h = hmin(1);
  for (int d = 2; d <= hmin.n; ++d)
    h = std::min(h, hmin(d));
  return h / f;
}

// --- element geometry

Ptv0ddouble GridFE::getLocalCoor(int e, int i) const {
  return elmDef(e).getLocalGeomtCoor(i);
}

Ptv0ddouble GridFE::getLocalCentroid(int e) const {
  return elmDef(e).centroid();
}

// Maps the local centroid through the element's geometry. The call overwrites elm_coor, the work
// matrix that findElmAndLocPtFE fills as well, so its contents do not survive from one call to the
// next.
Ptv0ddouble GridFE::getGlobalCentroid(int e) const {
  getElmCoor(elm_coor, e);
  const ElmDef& def = elmDef(e);
  return def.mapping(def.centroid(), elm_coor);
}

// Weighs all nodes of the element equally and uses no mapping. Nodes at 0, 1 and 0.2 in one
// dimension give 0.4, which need not be the image of the local centroid.
Ptv0ddouble GridFE::getGlobalMeanCentroid(int e) const {
  Ptv0ddouble c(nsd_physical);
  c.fill(0.0);
  const int k = getNoNodesInElm(e);
  for (int i = 1; i <= k; ++i)
    for (int d = 1; d <= nsd_physical; ++d)
      c(d) += coor(nodel(e, i), d);
  for (int d = 1; d <= nsd_physical; ++d)
    c(d) /= k;
  return c;
}

// Computed afresh from the nodes, not from the cached boxes. The element needs at least one node,
// as the first one supplies the starting values.
void GridFE::boundingBox(int e, Ptv0ddouble& min, Ptv0ddouble& max) const {
  min.redim(nsd_physical);
  max.redim(nsd_physical);
  const int k = getNoNodesInElm(e);
  for (int d = 1; d <= nsd_physical; ++d) {
    double a = coor(nodel(e, 1), d), b = a;
    for (int i = 2; i <= k; ++i) {
      const double v = coor(nodel(e, i), d);
      a = std::min(a, v);
      b = std::max(b, v);
    }
    min(d) = a;
    max(d) = b;
  }
}

// Indicators stored per side take precedence once they are set up. Otherwise the answer comes from
// the nodes: the side carries ind if all its geometry nodes do. def must be the definition of
// element e and is used only in that second case.
bool GridFE::boSide(int e, int side, int ind, const ElmDef& def) const {
  if (info.hasSideIndicators())
    return info.boSide(e, side, ind);
  const int k = def.getNoGeomtNodesOnSide(side);
  for (int j = 1; j <= k; ++j)
    if (!boNode(nodel(e, def.getNodeOnSide(side, j)), ind))
      return false;
  return true;
}

void GridFE::getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const {
  GridWithPts::getMinMaxCoord(min, max, coor);
}

// --- iteration and topology

bool GridFE::nextPt(Ptv0ddouble& x) {
  int n = 0;
  return nextPt(x, n);
}

// Advances iter_node and delivers that node. With nno = 3 a fresh iteration yields 1, 2, 3 and
// then false with n = 0 and x unchanged; the counter is not reset here.
bool GridFE::nextPt(Ptv0ddouble& x, int& n) {
  if (iter_node >= nno) {
    n = 0;
    return false;
  }
  n = ++iter_node;
  getCoor(x, n);
  return true;
}

void GridFE::nodeCouplings(int n, VecSimple_int& nodes) {
  // Builds whichever neighbour tables are still out of date; the lookup below reads them.
  info.initNeighbor(*this);
  info.neighbors().nodes(n, nodes);
}

// The largest spread of node numbers within one element, plus one for the diagonal: nodes 3, 7 and
// 12 give 10. It counts nodes, not unknowns, and is 0 for a grid without elements.
int GridFE::calcBandwidth() const {
  int band = 0;
  for (int e = 1; e <= nel; ++e) {
    const int k = getNoNodesInElm(e);
    int a = nodel(e, 1), b = a;
    for (int i = 2; i <= k; ++i) {
      a = std::min(a, nodel(e, i));
      b = std::max(b, nodel(e, i));
    }
    band = std::max(band, b - a + 1);
  }
  return band;
}

// --- renumbering

void GridFE::newNodalNumbering(VecSimpleH_int& old2new) {
  const char* where = "GridF::newNodalNumbering";
  if (old2new.size() != nno) {
    errorFP(where, "old2new has length %d, not compatible with grid, nno=%d", old2new.size(), nno);
    return;
  }
  // nno entries that all lie in 1..nno without a repeat form a permutation. For nno = 3, (2,3,1)
  // passes while (2,2,1) stops at n = 2. The whole map is checked before anything is changed, so a
  // rejected one leaves the grid as it was.
  std::vector<char> taken(static_cast<size_t>(nno) + 1, 0);
  for (int n = 1; n <= nno; ++n) {
    const int m = old2new(n);
    if (m < 1 || m > nno || taken[static_cast<size_t>(m)]) {
      errorFP(where, "old2new(%d)=%d is not a new node number of a permutation of [1:%d]", n, m,
              nno);
      return;
    }
    taken[static_cast<size_t>(m)] = 1;
  }
  // Everything goes, not just the geometric pieces, because the neighbour tables are tied to the
  // old node numbers.
  info.forceInit();
  for (int e = 1; e <= nel; ++e) {
    const int k = getNoNodesInElm(e);
    for (int i = 1; i <= k; ++i)
      if (nodel(e, i) >= 1 && nodel(e, i) <= nno)
        nodel(e, i) = old2new(nodel(e, i));
  }
  // The old rows are needed unchanged: with old2new(1) = 2, row 2 is overwritten before it has
  // been moved itself.
  const MatSimple_double old = coor;
  for (int n = 1; n <= nno; ++n)
    for (int d = 1; d <= nsd_physical; ++d)
      coor(old2new(n), d) = old(n, d);
  if (boinds.ok()) {
    // The marks are moved in the same way: keep the old ones, clear them all, then set each at its
    // node's new number.
    const Indicators marks = *boinds;
    const int nb = boinds->getNoIndicators();
    for (int n = 1; n <= nno; ++n)
      for (int i = 1; i <= nb; ++i)
        boinds->clear(n, i);
    for (int n = 1; n <= nno; ++n)
      for (int i = 1; i <= nb; ++i)
        if (marks.on(n, i))
          boinds->set(old2new(n), i);
  }
  // The lattice derives node numbers from its indices, and these no longer agree with the new
  // numbering.
  lattice.detach();
  // Kept for getNodalMapping. A later renumbering replaces this map and is not combined with it.
  new_numbering.rebind(old2new);
}

// Fills map in either case: without a renumbering it becomes 1..nno and identity is true, so
// callers can use map without a test.
void GridFE::getNodalMapping(VecSimpleH_int& map, bool& identity) const {
  if (!new_numbering.ok()) {
    identity = true;
    map.redim(nno);
    for (int n = 1; n <= nno; ++n)
      map(n) = n;
    return;
  }
  identity = false;
  map = *new_numbering;
}

// --- moves

void GridFE::endOfMove() {
  // Common end of the move functions, called once coor holds the new positions. Moved nodes need
  // not form a lattice any more, so the lattice is given up, while the neighbour tables stay valid
  // because the elements keep their nodes.
  uniform_mesh = false;
  lattice.detach();
  info.coordinatesChanged();
  isToBeChanged();
}

// The rows of c are new positions, not displacements.
void GridFE::move(const Mat_double& c) {
  if (c.rows() != nno || c.columns() != nsd_physical) {
    errorFP("GridFE::move(GridFE&)", "Incompatible grids: %d vs %d nodes, %d vs %d space dim.", nno,
            c.rows(), nsd_physical, c.columns());
    return;
  }
  for (int n = 1; n <= nno; ++n)
    for (int d = 1; d <= nsd_physical; ++d)
      coor(n, d) = c(n, d);
  endOfMove();
}

void GridFE::move(const Vec_double& v, int dir) {
  if (v.size() != nno || dir < 1 || dir > nsd_physical) {
    errorFP("GridFE::move(GridFE&)", "Incompatible grids: %d vs %d nodes.", nno, v.size());
    return;
  }
  for (int n = 1; n <= nno; ++n)
    coor(n, dir) = v(n);
  endOfMove();
}

// Takes over the positions of g. Node count and dimensions must agree; the elements are not
// compared.
void GridFE::move(const GridFE& g) {
  if (g.nno != nno || g.nsd != nsd || g.nsd_physical != nsd_physical) {
    errorFP("GridFE::move(GridFE&)", "Incompatible grids: %d vs %d nodes, %d vs %d space dim.", nno,
            g.nno, nsd, g.nsd);
    return;
  }
  if (&g != this)
    coor = g.coor;
  endOfMove();
}

void GridFE::move(const FieldsFE& u, double factor) {
  const char* where = "GridFE::move(FieldsFE&,real)";
  if (u.getNoFields() < nsd_physical) {
    errorFP(where, "the displacement has %d components, the grid %d space dimensions",
            u.getNoFields(), nsd_physical);
    return;
  }
  for (int j = 1; j <= nsd_physical; ++j)
    if (u.component(j).getNoValues() < nno) {
      errorFP(where, "component %d has %d values, the grid %d nodes", j,
              u.component(j).getNoValues(), nno);
      return;
    }
  for (int n = 1; n <= nno; ++n)
    for (int j = 1; j <= nsd_physical; ++j)
      coor(n, j) += factor * u.component(j).valueNode(n, -99999);
  endOfMove();
}

// The value of f at a node and time t is the node's new position, not a displacement.
void GridFE::move(FieldsFunc& f, double t) {
  Ptv0ddouble x, v;
  // The new positions are collected apart from coor, so that a function with too few components
  // leaves the grid unmoved even when this shows up after some nodes.
  MatSimple_double moved(nno, nsd_physical);
  for (int n = 1; n <= nno; ++n) {
    getCoor(x, n);
    f.valuePt(v, x, t);
    if (v.n < nsd_physical) {
      errorFP("GridFE::move(FieldsFunc&)",
              "the function has %d components, the grid %d space dimensions; nothing is moved", v.n,
              nsd_physical);
      return;
    }
    for (int d = 1; d <= nsd_physical; ++d)
      moved(n, d) = v(d);
  }
  coor = moved;
  endOfMove();
}

// --- scaling

void GridFE::scale() {
  // The scaled flag makes a second call do nothing, so coordinates are not scaled twice.
  if (!spaceScale.ok() || scaled)
    return;
  spaceScale->scale(coor);
  info.coordinatesChanged();
  // A scaled lattice is still a lattice, so it is scaled along with the nodes and not detached as
  // after a move.
  if (lattice.ok())
    lattice->scale();
  scaled = true;
}

void GridFE::unscale() {
  if (!spaceScale.ok() || !scaled)
    return;
  spaceScale->unscale(coor);
  info.coordinatesChanged();
  if (lattice.ok())
    lattice->unscale();
  scaled = false;
}

// --- lattice grids

GridFE& GridFE::operator=(const GridLattice& L) {
  const bool later = laterRevision();
  if (!L.isUniform() && !later) {
    errorFP("GridFE:: operator = (const GridLattice& lattice)",
            "This operator requires that the lattice grid is uniform!");
    return *this;
  }
  const int d = L.getNoSpaceDim();
  for (int i = 1; i <= d; ++i)
    if (L.getBase(i) != 1)
      errorFP("GridFE::operator=(const GridLattice)",
              "Base in %d-dir in lattice is %d and not 1. You must (probably)              \n"
              "change your GridFE::scanLattice call from \"[%d:%d]\" to              \n\"[1:...\"",
              i, L.getBase(i), L.getBase(i), L.getBase(i) + L.getDivisions(i));
  Ptv0dint npts(d), ncells(d);
  // Three by two cells have 4 * 3 = 12 points and 6 cells.
  long long points = 1, cells = 1;
  for (int i = 1; i <= d; ++i) {
    ncells(i) = L.getDivisions(i);
    npts(i) = ncells(i) + 1;
    points *= npts(i);
    cells *= ncells(i);
  }
  const int corners = 1 << d;
  uniform_mesh = later ? L.isUniform() : true;
  same_elm_tp = true;
  // The lattice's own indicators are used only in the later revision and only if it has some;
  // otherwise the grid gets two per direction, one for each end.
  const bool ownIndicators = later && L.getNoBoInds() > 0;
  redim(d, static_cast<int>(points), static_cast<int>(cells), corners,
        ownIndicators ? L.getNoBoInds() : 2 * d, corners, true);
  setElmType(String(d == 1   ? "ElmB2n1D"
                    : d == 2 ? "ElmB4n2D"
                    : d == 3 ? "ElmB8n3D"
                             : "ElmTensorProd1"));
  if (ownIndicators) {
    *boinds = L.boundaryData();
  } else {
    // Indicator i marks the upper end of direction i and d + i the lower. For d = 2 the order is
    // x1 max, x2 max, x1 min, x2 min.
    for (int i = 1; i <= d; ++i) {
      boinds->putName(aform("x%d=%g", i, L.xMax(i)), i);
      boinds->putName(aform("x%d=%g", i, L.xMin(i)), d + i);
    }
  }
  // k is the multi-index of node n, counted from 1 with the first direction fastest.
  Ptv0dint k(d);
  k.fill(1);
  for (int n = 1; n <= nno; ++n) {
    for (int i = 1; i <= d; ++i) {
      // A direction without cells has a single point; the test avoids a division by zero.
      const double h = ncells(i) > 0 ? (L.xMax(i) - L.xMin(i)) / ncells(i) : 0.0;
      coor(n, i) = L.isUniform() ? L.xMin(i) + (k(i) - 1) * h : L.getPt(i, L.getBase(i) + k(i) - 1);
      // The directions are tested independently, so a node on an edge or corner gets an indicator
      // for each end it lies on.
      if (!ownIndicators) {
        if (k(i) == npts(i))
          boinds->set(n, i);
        if (k(i) == 1)
          boinds->set(n, d + i);
      }
    }
    // Steps k like an odometer. With npts = (3,2), (3,1) becomes (4,1), the first index is reset
    // to 1 and the second goes up, giving (1,2).
    for (int i = 1; i <= d && ++k(i) > npts(i); ++i)
      k(i) = 1;
  }
  Ptv0dint c(d);
  c.fill(1);
  for (int e = 1; e <= nel; ++e) {
    for (int m = 1; m <= corners; ++m) {
      int node = 1, stride = 1;
      // Bit i-1 of m-1 selects the lower or upper end of the cell in direction i. With npts =
      // (4,3), cell (2,1) and m = 4, the corner is (3,2) and the node 1 + 2*1 + 1*4 = 7.
      for (int i = 1; i <= d; ++i) {
        const int ki = c(i) + (((m - 1) >> (i - 1)) & 1);
        node += (ki - 1) * stride;
        stride *= npts(i);
      }
      nodel(e, m) = node;
    }
    for (int i = 1; i <= d && ++c(i) > ncells(i); ++i)
      c(i) = 1;
  }
  lattice.rebind(L);
  // The lattice needs the grid's scale attached because scale() and unscale() call it without an
  // argument.
  if (spaceScale.ok())
    lattice->attachScale(*spaceScale);
  return *this;
}

void GridFE::scanLattice(Is is) {
  Handle<GridLattice> L(new GridLattice(1, GridLattice::UNIFORM));
  L->scan(is);
  // A lattice of one point across a direction is read without a report, but would make a grid
  // of nodes and no elements: it is refused and the grid stays as it was.
  if (L->getNoSpaceDim() < 1 || !L->hasCells("GridFE::scanLattice") || !L->ok())
    return; // else reported by the lattice's reader
  *this = *L;
}

// Multiplies the divisions of each direction by its factor and rebuilds the grid from the new
// lattice: 4 by 3 cells with factor (2,1) become 8 by 3. Nodes, elements and indicators are all
// made anew.
void GridFE::refineIfBox(const Ptv0dint& factor) {
  if (!lattice.ok() || !uniform_mesh) {
    warningFP("GridFE::refineIfBox",
              "The grid is not a lattice and can therefore not be refined\nby this simple "
              "function. Use a GridFEAdB object instead (see\nthe FAQ for details on how to "
              "refine a GridFEAdB uniformly in\nall directions.");
    return;
  }
  if (factor.n != nsd) {
    errorFP("GridFE:;refineIfBox", "Argument refinement_factor has a length\ndifferent from the "
                                   "internal nsd - check your argument!");
    return;
  }
  // Read before the assignment below, which sets up the indicators again.
  const int oldIndicators = getNoBoInds();
  Handle<GridLattice> L(new GridLattice(nsd, GridLattice::UNIFORM));
  L->copy(*lattice);
  Ptv0dint div(nsd);
  for (int i = 1; i <= nsd; ++i)
    div(i) = lattice->getDivisions(i) * factor(i);
  L->setDivisions(div);
  *this = *L;
  // Only the number of indicators is compared with the default of two per direction.
  if (oldIndicators != 2 * nsd)
    warningFP("GridFE::refineIfBox",
              "Your original grid had modified boundary indicators,\nwhile the refined grid has "
              "the default indicators\nas computed by GridFE::operator=(const GridLattice&).\n"
              "Hence, your calculations may be wrong. This function is\nindended for simple "
              "problems with default indicators, but\ncalculations will be correct if you adjust "
              "the boundary\nindicators after this function is called.");
}
