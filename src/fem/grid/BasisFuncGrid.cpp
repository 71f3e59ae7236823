/*
 * Numbers the nodes and functions of a finite-element basis on top of a geometry grid. With
 * isoparametric elements the geometry grid answers most queries; otherwise setElmType runs
 * generateMesh, which builds the basis nodes, their coordinates, the element tables and the
 * boundary indicators. The order is redim, then setElmType, then queries, and isoparametric_
 * selects the path in most methods. Scaling and flipping change the geometry grid as well as coor,
 * while the move functions change only what is stored here.
 */
#include "fem/grid/BasisFuncGrid.h"

#include <cmath>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "fem/ElmDef.h"
#include "fem/FieldsFE.h"

BasisFuncGrid::BasisFuncGrid() {
  if (verbose > 3)
    s_o << "BasisFuncGrid() constructor\n";
}

BasisFuncGrid::BasisFuncGrid(const GridFE& g) {
  if (verbose > 3)
    s_o << "BasisFuncGrid(const GridFE&) constructor\n";
  redim(g);
}

// Takes only the geometry grid and the element type from b and generates the rest anew, so
// displaced coordinates or indicators changed by hand in b are not carried over.
BasisFuncGrid::BasisFuncGrid(const BasisFuncGrid& b) : GridWithPts() {
  if (verbose > 3)
    s_o << "BasisFuncGrid(const BasisFuncGrid&) constructor\n";
  redim(b.grid());
  setElmType(b.getElmType(1));
}

BasisFuncGrid::~BasisFuncGrid() {
  // The grid may meanwhile be linked to another BasisFuncGrid, so the link is cleared only when it
  // points here; left in place it would refer to a deleted object.
  if (grid_.ok() && grid_->associated_bfg == this)
    grid_->associated_bfg = nullptr;
  if (verbose > 3)
    s_o << "Deleting a BasisFuncGrid object with "
        << (isoparametric_ ? "isoparametric elements.\n" : "non-isoparametric elements.\n");
}

void BasisFuncGrid::redim(const GridFE& g) {
  // Until setElmType chooses a type with its own basis nodes, the object counts as isoparametric
  // and has zero counts.
  isoparametric_ = true;
  grid_.rebind(g);
  iter_node = nbind = nne = nbe = nno = nbf = 0;
  moved_ = false;
  g.ok();
  nsd = g.getNoSpaceDim();
  nsd_physical = g.getNoPhysicalSpaceDim();
}

ElmDef& BasisFuncGrid::basisDef() const {
  // Refilled from elm_tp at each call, so a change of type takes effect at the next call. The
  // reference points into elmdefs, which a later refill may change.
  elmdefs.refill(elm_tp, nsd);
  return elmdefs.getRef();
}

void BasisFuncGrid::clearOwnData() {
  nno = nbf = nbe = nne = 0;
  coor.redim(0, 0);
  nodel.redim(0, 0);
  loc2glob_arr.redim(0, 0);
  node2dof_arr.redim(0);
}

// ------------------------------------------------------------------ element type, numbering

void BasisFuncGrid::setElmType(const String&, const String& basis_type) {
  HandleElmDefs local;
  local.refill(basis_type, nsd);
  if (!local.ok())
    return;
  // An isoparametric type has its basis nodes in the geometry nodes, so no tables are generated.
  if (local->isoparametric()) {
    isoparametric_ = true;
    return;
  }
  isoparametric_ = false;
  elm_tp = basis_type;
  if (!grid_->allElmsOfSameType()) {
    fatalerrorFP("BasisFuncGrid::setElmType", "Heterogeneous element types: not impl.");
    return;
  }
  // Both checks stand before generateMesh, which maps the element's local points through the
  // geometry nodes of the grid. On failure isoparametric_ goes back to true, so queries are
  // answered by the geometry grid.
  if (local->getNoSpaceDim() != nsd) {
    errorFP("BasisFuncGrid::setElmType",
            "element %s is an element of %d space dimensions, the grid has %d; the type is not set",
            basis_type.c_str(), local->getNoSpaceDim(), nsd);
    isoparametric_ = true;
    return;
  }
  if (local->getNoGeomtFunc() != grid_->getNoNodesInElm(1)) {
    // Its geometry is not the grid's element: the mapping would read past the element's nodes.
    errorFP("BasisFuncGrid::setElmType",
            "element %s has %d geometry nodes, the grid's elements %d; the type is not set",
            basis_type.c_str(), local->getNoGeomtFunc(), grid_->getNoNodesInElm(1));
    isoparametric_ = true;
    return;
  }
  generateMesh();
}

void BasisFuncGrid::setElmType(const String& basis_type) {
  setElmType(basis_type, basis_type);
}

// Calls at(n, e, i) once for each basis node n, with the first element e and local number i that
// hold it. nodel and nno must be filled, and seen has nno + 1 entries because nodes count from 1.
template <class At> void BasisFuncGrid::forEachBasisNode(At&& at) const {
  const int nel = grid_->getNoElms();
  std::vector<char> seen(static_cast<size_t>(nno) + 1, 0);
  for (int e = 1; e <= nel; ++e)
    for (int i = 1; i <= nne; ++i) {
      const int n = nodel(e, i);
      if (seen[n])
        continue;
      seen[n] = 1;
      at(n, e, i);
    }
}

void BasisFuncGrid::generateMesh() {
  const char* where = "BasisFuncGrid::generateMesh";
  const GridFE& g = grid_.getRef();
  if (!g.allElmsOfSameType()) {
    fatalerrorFP(where, "Elements of different types not impl.");
    return;
  }
  // Largest difference in each coordinate at which two basis nodes of neighbouring elements count
  // as one.
  const double tol = g.calcTolerance(100);
  ElmDef& def = basisDef();
  const int nel = g.getNoElms();
  const int gno = g.getNoNodes();
  const int ngn = g.getNoNodesInElm(1);
  const int dim = nsd_physical;
  // Nodes and functions are counted apart because one basis node can carry several functions.
  nne = def.getNoBasisNodes();
  nbe = def.getNoBasisFunc();

  // The global position of every basis node of every element (element-major, contiguous).
  std::vector<double> pos(static_cast<size_t>(nel) * nne * dim);
  {
    Mat_double X;
    Ptv0ddouble x(dim);
    std::vector<Ptv0ddouble> local(static_cast<size_t>(nne));
    // The local positions are the same for all elements of the type, so they are fetched once and
    // only the mapping is repeated for each element.
    for (int i = 1; i <= nne; ++i)
      local[i - 1] = def.getLocalBasisCoor(i);
    for (int e = 1; e <= nel; ++e) {
      g.getElmCoor(X, e);
      for (int i = 1; i <= nne; ++i) {
        def.mapping(x, local[i - 1], X);
        // With nne = 6 and dim = 2, node 3 of element 2 starts at (1 * 6 + 2) * 2 = 16.
        double* p = &pos[(static_cast<size_t>(e - 1) * nne + (i - 1)) * dim];
        for (int d = 1; d <= dim; ++d)
          p[d - 1] = x(d);
      }
    }
  }

  // The elements of every geometry node (compressed rows): the neighbours of an element are
  // the elements sharing one of its nodes.
  std::vector<int> start(static_cast<size_t>(gno) + 2, 0), elms(static_cast<size_t>(nel) * ngn);
  // Counts are stored one place to the right, so that after the running sum the elements of node n
  // occupy start[n] up to start[n + 1] - 1. If node 1 has one element and node 2 has two, start
  // becomes 0, 0, 1, 3.
  for (int e = 1; e <= nel; ++e)
    for (int i = 1; i <= ngn; ++i)
      ++start[static_cast<size_t>(g.loc2glob(e, i)) + 1];
  for (int n = 1; n <= gno + 1; ++n)
    start[n] += start[n - 1];
  {
    // A copy serves as the moving write position, because start itself is still needed for the
    // neighbour search.
    std::vector<int> fillAt(start.begin(), start.end());
    for (int e = 1; e <= nel; ++e)
      for (int i = 1; i <= ngn; ++i)
        elms[static_cast<size_t>(fillAt[g.loc2glob(e, i)]++)] = e;
  }

  nodel.redim(nel, nne);
  nodel.fill(-1);
  MatSimple_int firstDof(nel, nne);
  nno = 0;
  nbf = 0;
  // seen[m] holds the last element that listed m. An element sharing several nodes with e is
  // therefore listed once, and the array needs no clearing between elements.
  std::vector<int> seen(static_cast<size_t>(nel) + 1, 0), neighbours;
  for (int e = 1; e <= nel; ++e) {
    // The earlier elements that share a node with e (only those are numbered).
    neighbours.clear();
    for (int k = 1; k <= ngn; ++k) {
      const int n = g.loc2glob(e, k);
      for (int j = start[n]; j < start[n + 1]; ++j) {
        const int m = elms[static_cast<size_t>(j)];
        if (m < e && seen[m] != e) {
          seen[m] = e;
          neighbours.push_back(m);
        }
      }
    }
    // A basis node lying on an earlier neighbour's node takes over its node number and first
    // function number. Searching only the elements that share a geometry node avoids comparing
    // with the whole grid.
    for (int i = 1; i <= nne; ++i) {
      const double* p = &pos[(static_cast<size_t>(e - 1) * nne + (i - 1)) * dim];
      bool found = false;
      for (size_t q = 0; q < neighbours.size() && !found; ++q) {
        const int m = neighbours[q];
        for (int a = 1; a <= nne && !found; ++a) {
          if (nodel(m, a) == -1)
            continue;
          const double* r = &pos[(static_cast<size_t>(m - 1) * nne + (a - 1)) * dim];
          bool same = true;
          for (int d = 0; d < dim && same; ++d)
            same = std::fabs(p[d] - r[d]) <= tol;
          if (same) {
            nodel(e, i) = nodel(m, a);
            firstDof(e, i) = firstDof(m, a);
            found = true;
          }
        }
      }
      // A new node gets the next block of function numbers: with nbf = 6 and three functions,
      // firstDof is 7 and nbf becomes 9.
      if (!found) {
        nodel(e, i) = ++nno;
        firstDof(e, i) = nbf + 1;
        nbf += def.getNoDof4scalarFunction(i);
      }
    }
  }

  loc2glob_arr.redim(nel, nbe);
  node2dof_arr.redim(nno);
  for (int e = 1; e <= nel; ++e) {
    int j = 0;
    for (int i = 1; i <= nne; ++i) {
      ++j;
      loc2glob_arr(e, j) = firstDof(e, i);
      node2dof_arr(nodel(e, i)) = firstDof(e, i);
      // The functions of a node are numbered consecutively, so only the first number had to be
      // stored. A node with first number 7 and three functions fills three columns with 7, 8, 9,
      // and j ends on the last of them.
      for (int k = 2; k <= def.getNoDof4scalarFunction(i); ++k, ++j)
        loc2glob_arr(e, j + 1) = loc2glob_arr(e, j) + 1;
    }
  }
  // Cross-check: the node numbered last must own the last block of functions. In the example
  // above, 7 + 3 - 1 = 9 must equal nbf.
  if (nno > 0) {
    int last = 0;
    for (int e = 1; e <= nel && last == 0; ++e)
      for (int i = 1; i <= nne; ++i)
        if (nodel(e, i) == nno)
          last = node2dof_arr(nno) + def.getNoDof4scalarFunction(i) - 1;
    if (last != nbf)
      errorFP(where, "nbf is not consistent with node2dof_arr");
  }

  coor.redim(nno, dim);
  // A shared node takes its coordinates from the first element that holds it; the other elements
  // agree only within tol.
  forEachBasisNode([&](int n, int e, int i) {
    const double* p = &pos[(static_cast<size_t>(e - 1) * nne + (i - 1)) * dim];
    for (int d = 1; d <= dim; ++d)
      coor(n, d) = p[d - 1];
  });
  // An Indicators object that is already bound, such as one given to attach, is kept and refilled
  // for the new numbering.
  if (!essbind.ok())
    essbind.rebind(new Indicators());
  fillIndicators(essbind.getRef());
}

void BasisFuncGrid::fillIndicators(Indicators& ind) {
  const GridFE& g = grid_.getRef();
  // Also sets nbind, the upper limit of the indicator loops in the queries, so it must run
  // whenever the grid's number of indicators changes.
  nbind = g.getNoBoInds();
  ind.redim(nno, nbind);
  if (nbind > 0)
    ind.copyNames(g.boundaryData());
  // Isoparametric elements get no marks here, since essBoNode then asks the geometry grid.
  if (isoparametric_ || nbind == 0)
    return;
  ElmDef& def = basisDef();
  const int nel = g.getNoElms();
  const int sides = def.getNoSides();
  for (int e = 1; e <= nel; ++e)
    for (int s = 1; s <= sides; ++s)
      for (int k = 1; k <= nbind; ++k) {
        // Marks are set side by side of each element and not node by node, because a basis node
        // need not be a geometry node that already carries the indicator.
        if (!g.boSide(e, s, k, def))
          continue;
        const int m = def.getNoBasisNodesOnSide(s);
        for (int j = 1; j <= m; ++j) {
          const int local = def.getBasisNodeOnSide(s, j);
          // A local number outside 1..nne would index outside the columns of nodel, so it is
          // reported and left out.
          if (local < 1 || local > nne) {
            errorFP("BasisFuncGrid::generateMesh",
                    "%s::getBasisNodeOnSide returns %d (that isa bug) for basis function node "
                    "no. %d on\nside %d. Check carefully the initializationof basis func. nodes "
                    "on sides in the\ndefinition of element %s.",
                    elm_tp.c_str(), local, j, s, elm_tp.c_str());
            continue;
          }
          ind.set(nodel(e, local), k);
        }
      }
}

// With fill false the marks are taken as they stand, so ind must already cover the basis nodes
// 1..nno and the indicators 1..nbind used by the queries.
void BasisFuncGrid::attach(Indicators& ind, bool fill) {
  if (fill)
    fillIndicators(ind);
  essbind.rebind(ind);
}

bool BasisFuncGrid::update() {
  if (verbose > 0)
    s_o << "BasisFuncGrid::update is called...\n";
  const bool changed = grid_->getNoNodes() != nno;
  nno = grid_->getNoNodes();
  if (!isoparametric_) {
    warningFP("BasisFuncGrid::update", "Not tested for non-isoparametric elements");
    generateMesh();
  }
  isToBeChanged();
  return changed;
}

bool BasisFuncGrid::ok() const {
  const char* where = "BasisFuncGrid::ok";
  // An empty handle ends the check at once, because the tests below use the grid. Later findings
  // are collected in good, so one call can report several.
  if (!grid_.ok()) {
    fatalerrorFP(where, "geometry grid handle is empty, wrong initialization");
    return false;
  }
  bool good = true;
  if (!grid_->ok()) {
    errorFP(where, "geometry grid is not ok");
    good = false;
  }
  // Isoparametric elements must have no tables of their own, since filled ones would be a second
  // numbering beside that of the geometry grid.
  if (isoparametric_) {
    if (coor.rows() > 0) {
      errorFP(where, "coor is ok for isop.elm.");
      good = false;
    }
    if (nodel.rows() > 0) {
      errorFP(where, "nodel is ok for isop.elm.");
      good = false;
    }
    if (loc2glob_arr.rows() > 0) {
      errorFP(where, "loc2glob_arr is ok for isop.elm.");
      good = false;
    }
    return good;
  }
  if (nno <= 0 || nbf <= 0 || nbe <= 0 || nne <= 0) {
    errorFP(where, "wrong initialization: nno=%d, nbf=%d, nbe=%d, nne=%d", nno, nbf, nbe, nne);
    good = false;
  }
  if (!essbind.ok()) {
    errorFP(where, "Indicators essbind is an empty handle.BasisFuncGrid::generateMesh has not "
                   "been called.");
    good = false;
  } else if (!essbind->ok()) {
    errorFP(where, "Indicators essbind is not ok.Have you attached an empty Indicators object?");
    good = false;
  }
  if (coor.rows() <= 0) {
    errorFP(where, "coor is not ok");
    good = false;
  }
  if (nodel.rows() <= 0) {
    errorFP(where, "nodel is not ok");
    good = false;
  }
  if (loc2glob_arr.rows() <= 0) {
    errorFP(where, "loc2glob_arr is not ok");
    good = false;
  }
  return good;
}

bool BasisFuncGrid::notEqual(const BasisFuncGrid& b) const {
  if (isoparametric_ != b.isoparametric_)
    return true;
  if (isoparametric_)
    return grid_->notEqual(b.grid(), 2, true);
  // Compares counts and element type only; neither the coordinates nor the geometry grids enter.
  return !(nno == b.nno && nbf == b.nbf && nbe == b.nbe && elm_tp == b.elm_tp);
}

void BasisFuncGrid::isToBeChanged() {
  Grid::isToBeChanged();
  // The grid's own notice comes back here through its link; the emptied list ends the round.
  if (grid_.ok() && grid_->getNoMembers_idList() > 0)
    grid_->isToBeChanged();
}

void BasisFuncGrid::attachScale(const SpaceTimeScale& s) {
  grid_->attachScale(s);
  GridWithPts::attachScale(s);
}

void BasisFuncGrid::scale() {
  grid_->scale();
  // The scaled flag keeps coor from being scaled twice and tells unscale whether there is anything
  // to undo. Isoparametric elements have no coor of their own.
  if (isoparametric_ || !spaceScale.ok() || scaled)
    return;
  spaceScale->scale(coor);
  scaled = true;
}

void BasisFuncGrid::unscale() {
  grid_->unscale();
  if (isoparametric_ || !spaceScale.ok() || !scaled)
    return;
  spaceScale->unscale(coor);
  scaled = false;
}

// Brings the basis nodes into line with the geometry grid as it is now. With
// coordinates_not_needed the costly generateMesh is skipped and coor keeps its old values; moved_
// records this, and the displacement version of move then refuses to add to them.
void BasisFuncGrid::move(bool coordinates_not_needed) {
  isToBeChanged();
  if (isoparametric_)
    return;
  if (coordinates_not_needed) {
    moved_ = true;
    return;
  }
  generateMesh();
  moved_ = false;
}

void BasisFuncGrid::move(const FieldsFE& u, double factor) {
  const char* where = "BasisFuncGrid::move";
  isToBeChanged();
  if (isoparametric_)
    return; // the coordinates are the geometry grid's
  if (moved_) {
    errorFP(where, "move(bool) has been called, but the coordinates of this\nBasisFuncGrid object "
                   "were NOT moved (for efficiency reasons).\nMoving them now does not make "
                   "sense. Do not mix this move\nfunction with move(true) calls.");
    return;
  }
  if (!u.ok()) {
    fatalerrorFP(where, "displacement is not ok");
    return;
  }
  if (nsd != u.getNoFields()) {
    fatalerrorFP(where, "nsd=%d, no fields=%d - inconsistency!", nsd, u.getNoFields());
    return;
  }
  FieldsFE& disp = const_cast<FieldsFE&>(u);
  // All components are checked before the first coordinate changes, so a wrong field leaves coor
  // untouched and not half moved.
  for (int j = 1; j <= nsd; ++j)
    if (&disp.component(j).grid() != grid_.getPtr()) {
      errorFP(where,
              "displacement component %d is not a field on the geometry grid of this "
              "BasisFuncGrid; nothing is moved",
              j);
      return;
    }
  // Each basis node moves by the displacement at its place, evaluated in the first element that
  // holds it (on any basis of the displacement, the same place as the moved geometry maps it to
  // when the displacement is the one that moved the grid's nodes).
  ElmDef& def = basisDef();
  std::vector<Ptv0ddouble> local(static_cast<size_t>(nne));
  for (int i = 1; i <= nne; ++i)
    local[i - 1] = def.getLocalBasisCoor(i);
  // Each node must be visited once: += inside a plain element loop would move a node shared by six
  // elements six times. With factor 0.5 and a displacement of 0.2 the node moves by 0.1.
  forEachBasisNode([&](int n, int e, int i) {
    for (int j = 1; j <= nsd; ++j)
      coor(n, j) += factor * disp.component(j).valueElm(e, local[i - 1]);
  });
}

// ------------------------------------------------------------------------------- queries

void BasisFuncGrid::loc2glob(VecSimple_int& v, int e) const {
  const int k = getNoNodesInElm(e);
  v.redim(k);
  for (int i = 1; i <= k; ++i)
    v(i) = loc2glob(e, i);
}

void BasisFuncGrid::getCoor(Ptv0ddouble& x, int n) const {
  if (isoparametric_) {
    grid_->getCoor(x, n);
    return;
  }
  x.redim(nsd_physical);
  for (int d = 1; d <= nsd_physical; ++d)
    x(d) = coor(n, d);
}

Ptv0ddouble BasisFuncGrid::getCoor(int n) const {
  Ptv0ddouble x;
  getCoor(x, n);
  return x;
}

// One function per geometry node in the isoparametric case; otherwise the number is the same for
// all elements, because there is a single basis type.
int BasisFuncGrid::getNoBasisFuncInElm(int e) const {
  return isoparametric_ ? grid_->getNoNodesInElm(e) : basisDef().getNoBasisFunc();
}

int BasisFuncGrid::getNoBasisFuncAtBasisNodeInElm(int i, int) const {
  return isoparametric_ ? 1 : basisDef().getNoDof4scalarFunction(i);
}

// Local number of the k-th function at basis node i, in the column order of loc2glob_arr. With
// three functions at each node, i = 3 and k = 2 give 2 + 3 + 3 = 8.
int BasisFuncGrid::getBasisFuncNoInElm(int i, int, int k) const {
  if (isoparametric_)
    return i;
  const ElmDef& def = basisDef();
  int n = k;
  for (int j = 1; j < i; ++j)
    n += def.getNoDof4scalarFunction(j);
  return n;
}

int BasisFuncGrid::getBasisFuncNode(int i) const {
  // Equal numbers of functions and nodes are taken to mean one function per node, so both share
  // the number i.
  if (isoparametric_ || basisDef().getNoBasisFunc() == nne)
    return i;
  errorFP("BasisFuncGrid::getBasisFuncNode",
          "Not implemented for elements where the no of basis function\nnodes differ from the "
          "number of basis functions.");
  return -99999;
}

int BasisFuncGrid::node2dof(int n) const {
  s_o << "DBP [fem/grid/BasisFuncGrid.cpp:" << aform("%d", __LINE__)
      << "]: Calling node2dof, from where? do we really need this function? Report this message "
         "to the Quvera development team!\n";
  s_o->flush();
  return isoparametric_ ? n : node2dof_arr(n);
}

int BasisFuncGrid::getNoBoInds() const {
  // A bound Indicators object decides the count, even for isoparametric elements; the geometry
  // grid is asked only when there is none.
  if (essbind.ok())
    return essbind->getNoIndicators();
  return isoparametric_ ? grid_->getNoBoInds() : 0;
}

// True as soon as one of the indicators is on at node n. With nbind = 0 no node of a basis with
// its own nodes is marked.
bool BasisFuncGrid::essBoNode(int n) const {
  if (isoparametric_)
    return grid_->boNode(n);
  for (int i = 1; i <= nbind; ++i)
    if (essbind->on(n, i))
      return true;
  return false;
}

bool BasisFuncGrid::essBoNode(int n, int i) const {
  return isoparametric_ ? grid_->boNode(n, i) : essbind->on(n, i);
}

void BasisFuncGrid::setBoInd(int n, int i) {
  if (isoparametric_)
    grid_->setBoInd(n, i);
  else
    essbind->set(n, i);
}

void BasisFuncGrid::clearBoInd(int n, int i) {
  if (isoparametric_)
    grid_->clearBoInd(n, i);
  else
    essbind->clear(n, i);
}

// Looks at all basis nodes of the element, including those that are not geometry nodes; one marked
// node is enough.
bool BasisFuncGrid::essBoNodesInElm(int e, int i) const {
  if (isoparametric_)
    return grid_->boNodesInElm(e, i);
  for (int j = 1; j <= nne; ++j)
    if (essbind->on(nodel(e, j), i))
      return true;
  return false;
}

bool BasisFuncGrid::essBoNodesInElm(int e) const {
  if (isoparametric_) {
    const int k = grid_->getNoNodesInElm(e);
    const int m = getNoBoInds();
    for (int j = 1; j <= k; ++j) {
      const int n = grid_->loc2glob(e, j);
      // Basis and geometry nodes have the same numbers here, so n can index a bound Indicators
      // object as well as the grid.
      for (int i = 1; i <= m; ++i)
        if (essbind.ok() ? essbind->on(n, i) : grid_->boNode(n, i))
          return true;
    }
    return false;
  }
  for (int j = 1; j <= nne; ++j)
    for (int i = 1; i <= nbind; ++i)
      if (essbind->on(nodel(e, j), i))
        return true;
  return false;
}

// Returns 0 when no node is found at x; this is distinct from any node, since numbers start at 1.
int BasisFuncGrid::isNode(const Ptv0ddouble& x) {
  if (isoparametric_)
    return grid_->isNode(x);
  double dist = 0;
  bool found = false;
  const int n = GridWithPts::nearestPoint(x, coor, true, dist, found);
  return found ? n : 0;
}

int BasisFuncGrid::nearestPoint(const Ptv0ddouble& x, double& distance, bool& found) {
  if (isoparametric_)
    return grid_->nearestPoint(x, distance, found);
  return GridWithPts::nearestPoint(x, coor, false, distance, found);
}

void BasisFuncGrid::getMinMaxCoord(Ptv0ddouble& min, Ptv0ddouble& max) const {
  if (isoparametric_)
    grid_->getMinMaxCoord(min, max);
  else
    GridWithPts::getMinMaxCoord(min, max, coor);
}

// Must be called before a round of nextPt, as it puts the position back before the first node. A
// failed ok is only reported, and the iterator is still reset.
void BasisFuncGrid::startIterator() {
  if (isoparametric_) {
    grid_->startIterator();
    return;
  }
  if (!ok())
    errorFP("BasisFuncGrid::startIterator", "This object is not ok.");
  iter_node = 0;
}

bool BasisFuncGrid::nextPt(Ptv0ddouble& x) {
  int n = 0;
  return nextPt(x, n);
}

bool BasisFuncGrid::nextPt(Ptv0ddouble& x, int& n) {
  if (isoparametric_)
    return grid_->nextPt(x, n);
  // iter_node is the last node handed out, so the round ends after node nno. With no nodes the
  // first call already returns false, and n is set to 0 at the end.
  if (iter_node >= nno) {
    n = 0;
    return false;
  }
  // Incremented before use, so the first call after startIterator returns node 1.
  n = ++iter_node;
  getCoor(x, n);
  return true;
}

void BasisFuncGrid::flipAroundSymmetryPlane(int dir, double pos) {
  if (!grid_.ok()) {
    errorFP("BasisFuncGrid::flipAroundSymmetryPlane", "no geometry grid");
    return;
  }
  // The geometry grid is flipped in every case; a direction outside the columns of coor leaves
  // only the basis coordinates as they are.
  grid_->flipAroundSymmetryPlane(dir, pos);
  if (isoparametric_ || nno < 1 || dir < 1 || dir > coor.columns())
    return;
  // Mirror image about the plane at pos: with pos = 1 a coordinate 3 becomes 2 - 3 = -1, and a
  // node on the plane stays where it is.
  for (int n = 1; n <= nno; ++n)
    coor(n, dir) = 2 * pos - coor(n, dir);
}
