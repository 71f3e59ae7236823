// Construction, generations, queries, comparison, printing and renumbering of a box-element
// grid generation; the geometric tests on element bounding boxes.
#include "multilevel/grid/MLGridFEAdB.h"

#include "bt/Errors.h"
#include "bt/Format.h"
#include "la/LaCast.h"
#include "templates/VecSimplest.templates.h"

// Holds one box-element grid of a refinement hierarchy and the state that ties it to the
// generation before it. A first generation is complete at once, while a later one starts as a copy
// of its predecessor, with gridBuilt false and one mark per predecessor element. The marks in
// refined_elms come from the caller or from comparing refinement numbers of neighbours, and print
// and boInd2mtv stop with an error while a later generation is unbuilt. Links to the previous and
// the coarsest grid can be cut separately. Renumbering carries coordinates, indicators and
// constraint records along together, and the free functions at the end compare points with nodes
// and element boxes.
template class VecSimplest<MLGrid2Constraint>;

// The copy constructor default-constructs the base and then calls this operator, so a member left
// out here would be lost in copies too, including the working copy nestConstraints takes.
MLGrid2Constraint& MLGrid2Constraint::operator=(const MLGrid2Constraint& c) {
  if (this == &c)
    return *this;
  LinEqConstraint::operator=(c);
  noParents = c.noParents;
  level = c.level;
  parentNodes = c.parentNodes;
  return *this;
}

// Writes only coeff and parentNodes, at the new noParents. The base list unknowns, which the
// nesting and renumbering read, has to be filled separately.
void MLGrid2Constraint::putValues(const double& c, const int& node) {
  ++noParents;
  coeff(noParents) = c;
  parentNodes(noParents) = node;
}

// --- construction

void MLGridFEAdB::initMembers() {
  level = 0;
  partition = 0;
  noConstraints = 0;
  previousRefined = false;
  gridBuilt = true;
  origIsSelf = false;
  rememberOrigGrid = false;
}

MLGridFEAdB::MLGridFEAdB(bool remember_original_grid) : GridFE() {
  initMembers();
  if (remember_original_grid) {
    origIsSelf = true;
    rememberOrigGrid = true;
  } else {
    warningFP("MLGridFEAdB constructor (bool)",
              "remember_original_grid argument is false - this may\nlead to errors and is not "
              "recommended!");
  }
}

MLGridFEAdB::MLGridFEAdB(GridFE& g, bool remember_original_grid) : GridFE(g) {
  initMembers();
  origIsSelf = rememberOrigGrid = remember_original_grid;
}

// Takes over the mesh of prev but neither its level nor links to it, so the working grid counts as
// a first generation without constraints.
MLGridFEAdB::MLGridFEAdB(TemporaryTag, GridFE& prev) : GridFE(prev) {
  initMembers();
}

MLGridFEAdB::MLGridFEAdB(MLGridFEAdB& prev, bool remember_original_grid) : GridFE(prev) {
  initMembers();
  gridBuilt = false;
  previousGrid.rebind(prev);
  previousMLGrid.rebind(prev);
  if (remember_original_grid) {
    origIsSelf = true;
    rememberOrigGrid = true;
    // From here on this grid is the coarsest one, so prev gives up its own link; a later
    // getCoarsestGrid on prev ends in the fatal error.
    prev.orig_NULL();
  } else {
    rememberOrigGrid = prev.rememberOrigGrid;
    if (rememberOrigGrid)
      origGrid.rebind(prev.getCoarsestGrid());
  }
  previousRefined = prev.level != 0;
  level = prev.level + 1;
  refined_elms.redim(prev.getNoElms());
  refined_elms.fill(0);
  typeCheck(prev);
}

void MLGridFEAdB::typeCheck(const MLGridFEAdB& prev) const {
  const char* where = "MLGridFEAdB::MLGridFEAdB";
  if (!prev.allElmsOfSameType())
    fatalerrorFP(where, "The elements are of different types. Not implemented");
  const String& t = prev.getElmType(1);
  if (!t.contains("ElmTensor") && !t.contains("ElmB"))
    fatalerrorFP(where, "Element type \"%s\" is not implemented.", t.c_str());
}

MLGridFEAdB::~MLGridFEAdB() {
  if (verbose > 2)
    s_o << "  ...deleting a MLGridFEAdB object with " << getNoNodes() << " nodes.\n";
}

MLGridFEAdB& MLGridFEAdB::operator=(const MLGridFEAdB&) {
  fatalerrorFP(aform("%s::operator=", "MLGridFEAdB").c_str(), "Not impl.");
  return *this;
}

// --- generations

void MLGridFEAdB::setPartition(const int& p) {
  if (level == 0) {
    errorFP("MLGridFEAdB::setPartition",
            "First generation MLGridFEAdB. This routine is not to be called.");
    return;
  }
  partition = p;
}

// A vector with one entry per element replaces the marks as a whole, while a list adds to those
// already set. In a grid of 4 elements, (0,1,0,1) marks elements 2 and 4, and (1,3) marks elements
// 1 and 3. A list that happens to have 4 entries is therefore read as marks, not as element
// numbers.
void MLGridFEAdB::markElms4refinement(const VecSimple_int& v) {
  if (v.size() == getNoElms() && v.size() == refined_elms.size()) {
    refined_elms = v;
    return;
  }
  for (int i = 1; i <= v.size(); ++i) {
    const int e = v(i);
    if (e < 1 || e > refined_elms.size()) {
      errorFP("MLGridFEAdB::markElms4refinement", "element %d is not in 1..%d", e,
              refined_elms.size());
      continue;
    }
    refined_elms(e) = 1;
  }
}

// Compares refinement numbers in the previous grid: an element with number 0 beside one with
// number 2 is marked since 2 - 0 > 1, but one with number 1 is not. The numbers do not change
// during the loop, so a mark does not spread further in the same call. Earlier marks are cleared,
// except on the early return, which leaves them alone.
bool MLGridFEAdB::markElms4smoothRefinement() {
  if (!previousRefined || !previousMLGrid.ok())
    return false;
  clearRefinedElms();
  MLGridFEAdB& P = *previousMLGrid;
  P.additionalInfo().initNeighbor(P);
  const NeighborFE& nb = P.additionalInfo().neighbors();
  bool marked = false;
  VecSimplest_int list;
  for (int a = 1; a <= P.getNoElms() && a <= refined_elms.size(); ++a) {
    nb.element(a, list);
    for (int i = 1; i <= list.size(); ++i)
      if (P.elmRefno(list(i)) - P.elmRefno(a) > 1) {
        refined_elms(a) = 1;
        marked = true;
        break;
      }
  }
  return marked;
}

void MLGridFEAdB::clearRefinedElms() {
  refined_elms.fill(0);
}

void MLGridFEAdB::thisIsCoarsestGrid() {
  previous_NULL();
  // orig_NULL also resets origIsSelf, so the flag must be set after this call.
  orig_NULL();
  origIsSelf = true;
  rememberOrigGrid = true;
}

void MLGridFEAdB::previous_NULL() {
  previousGrid.detach();
  previousMLGrid.detach();
}

void MLGridFEAdB::orig_NULL() {
  origGrid.detach();
  origIsSelf = false;
}

// --- queries

MLGridFEAdB& MLGridFEAdB::getCoarsestGrid() {
  if (origIsSelf)
    return *this;
  if (!origGrid.ok())
    fatalerrorFP("MLGridFEAdB:: getCoarsestGrid()",
                 "No original grid can be returned. Forgot true in first constructor?");
  return origGrid.getRef();
}

GridFE& MLGridFEAdB::getStartGrid() {
  return getCoarsestGrid();
}

int MLGridFEAdB::getNoRefElms() const {
  int m = 0;
  for (int i = 1; i <= refined_elms.size(); ++i)
    if (refined_elms(i) != 0)
      ++m;
  return m;
}

bool MLGridFEAdB::getProducedElmList(VecSimple_int& list, int e) const {
  if (e < 1 || e > producedElms.size() || producedElms(e).getNoMembers() == 0)
    return false;
  const SetDistinct_int& s = producedElms(e);
  list.redim(s.getNoMembers());
  int i = 0;
  for (auto* p = s.members.getHead(); p; p = p->next)
    list(++i) = p->item;
  return true;
}

bool MLGridFEAdB::isLattice() const {
  return level == 0 && GridFE::isLattice();
}

// The output node is written only on a match; on false it keeps its old value. The previous grid
// must still be linked.
bool MLGridFEAdB::isNodeInPreviousElm(const Ptv0ddouble& x, const int& e, int& node) const {
  const GridFE& P = previousGrid.getRef();
  const int nsdP = P.getNoSpaceDim();
  for (int i = 1; i <= P.getNoNodesInElm(e); ++i) {
    const int n = P.loc2glob(e, i);
    bool same = true;
    for (int d = 1; d <= nsdP && same; ++d)
      same = eq(P.getCoor(n, d), x(d), comparison_tolerance);
    if (same) {
      node = n;
      return true;
    }
  }
  return false;
}

void MLGridFEAdB::completeMap(VecSimple_int& found, VecSimple_int& old2new, MLGridFEAdB& grid) {
  const GridFE& P = previousGrid.getRef();
  // Only the nodes made so far: the slots beyond them hold no node.
  const int created = grid.getNoNodes();
  // An exhaustive search, so the cost grows with the number of unmapped nodes times the number of
  // created ones; the lowest matching number wins. found itself is not updated, and without a
  // match old2new(i) stays as it was.
  for (int i = 1; i <= found.size(); ++i) {
    if (found(i) != 0)
      continue;
    int match = 0;
    for (int j = 1; j <= created && match == 0; ++j)
      if (eqCoord(P, i, grid, j))
        match = j;
    if (match == 0)
      errorFP("MLGridFEAdB::completeMap", "Cannot find previous node %d", i);
    else
      old2new(i) = match;
  }
}

// --- comparison

bool MLGridFEAdB::notEqual(const GridFE& g, int lev, bool silent) const {
  // A result of true means different. The base comparison comes first, and only grids of this type
  // with lev 3 or more go on to the constraints.
  if (GridFE::notEqual(g, lev, silent))
    return true;
  if (String(g.getInfo()) != "MLGridFEAdB" || lev < 3)
    return false;
  const MLGridFEAdB* m = QV_CAST_REF(g, MLGridFEAdB);
  return m ? notEqual(*m, lev, silent) : false;
}

bool MLGridFEAdB::notEqual(const MLGridFEAdB& g, int lev, bool silent) const {
  const char* where = "MLGridFEAdB::notEqual";
  if (getNoConstraints() != g.getNoConstraints()) {
    if (!silent)
      errorFP(where,
              "Two grids are different. One has %d constraints, the other has %d constraints",
              getNoConstraints(), g.getNoConstraints());
    return true;
  }
  // Testing in one direction is enough as long as noConstraints matches the flags: the counts are
  // equal by now, so if each constrained node here is constrained in g, g has no room for another.
  for (int i = 1; i <= nno && level != 0; ++i) {
    if (!constrainedNode(i))
      continue;
    if (g.level == 0 || i > g.getNoNodes() || !g.constrainedNode(i)) {
      if (!silent)
        errorFP(where,
                "Two grids are different. One has node no. %d constrained, the other has not", i);
      return true;
    }
  }
  if (lev > 2 && nsd == 1) {
    for (int j = 1; j <= nno && j <= g.getNoNodes(); ++j)
      if (!eq(getCoor(j, 1), g.getCoor(j, 1), comparison_tolerance)) {
        if (!silent)
          errorFP(where,
                  "Two 1D grids are different. One has node no. %d coord.%g, the other has "
                  "coord.%g",
                  j, getCoor(j, 1), g.getCoor(j, 1));
        return true;
      }
  }
  return false;
}

// --- printing

void MLGridFEAdB::print(Os os) const {
  os->setFormat(ASCII);
  os << "\n\nFinite element mesh (MLGridFEAdB)\n\n";
  os->flush();
  os->resetFormat();
  GridFE::print(os);
  if (os->getFormat() == BINARY || level == 0)
    return;
  if (!gridBuilt) {
    errorFP("MLGridFEAdB::print", "The routine makeRefinedGrid must be called prior to this one");
    return;
  }
  os << "  \n Partition of parent elements: \n\n";
  os << "  Number of subintervals = " << partition << "\n\n";
  os << "  Refined element numbers in previous grid:\n";
  int count = 0;
  for (int e = 1; e <= refined_elms.size(); ++e)
    if (refined_elms(e) != 0) {
      os << aform("%d  ", e);
      if (++count % 15 == 0)
        os << "\n";
    }
  os << aform("\n\n  Number of constrained nodes = %d. Constrained nodes: \n", noConstraints);
  count = 0;
  for (int n = 1; n <= nno; ++n)
    if (constrainedNode(n)) {
      os << aform("%d  ", n);
      if (++count % 15 == 0)
        os << "\n";
    }
  os << "\n\n Nested constraint output: \n\n";
  for (int k = 1; k <= constraints.size(); ++k)
    constraints(k).print(os);
  os << "\n";
  os->flush();
}

void MLGridFEAdB::boInd2mtv(const String& name, const int& indicator, const int& markertype) {
  if (!gridBuilt) {
    errorFP("MLGridFEAdB::boInd2mtv",
            "The routine makeRefinedGrid must be called prior to this one");
    return;
  }
  Os os(name + ".mtv", NEWFILE);
  // The curve itself is just the two fixed points (0,0) and (0.1,0.1); the nodes are added as
  // @point annotations.
  os << "$DATA=CURVE2D NAME=\"Boind points\"\n";
  os << "% linetype=0\n";
  os << aform("%d  %d\n", 0, 0);
  os << aform("%f  %f\n", 0.1, 0.1);
  static const char* axis[] = {"x", "y", "z"};
  for (int n = 1; n <= nno; ++n) {
    if (!boNode(n, indicator))
      continue;
    os << "@point ";
    for (int j = 1; j <= nsd && j <= 3; ++j)
      os << aform("%s1=%f ", axis[j - 1], getCoor(n, j));
    os << aform(" markertype=%d\n", markertype);
  }
  os << "$END\n";
}

// --- renumbering

void MLGridFEAdB::newNodalNumbering(VecSimpleH_int& old2new) {
  if (old2new.size() != nno)
    errorFP("MLGridFEAdB::newNodalNumbering",
            "old2new has length %d, not compatible with grid, nno=%d", old2new.size(), nno);
  auto map = [&](int n) { return n >= 1 && n <= old2new.size() ? old2new(n) : n; };
  for (int e = 1; e <= nel; ++e)
    for (int i = 1; i <= getNoNodesInElm(e); ++i)
      nodel(e, i) = map(nodel(e, i));
  // Coordinates are read from a copy because moving them in place destroys values still needed:
  // with nodes 1 and 2 swapped, node 1 would overwrite node 2 before node 2 is moved.
  const MatSimple_double old = coor;
  for (int n = 1; n <= nno; ++n) {
    const int m = map(n);
    if (m < 1 || m > nno)
      continue;
    for (int d = 1; d <= coor.columns(); ++d)
      coor(m, d) = old(n, d);
  }
  const int nbind = getNoBoInds();
  if (nbind > 0) {
    // Indicators are saved before clearBoInds wipes them. Node n and indicator i share one flat
    // index: with nbind = 4, node 3 and indicator 2 give 2*4 + 1 = 9.
    std::vector<char> on(static_cast<size_t>(nno) * static_cast<size_t>(nbind), 0);
    for (int n = 1; n <= nno; ++n)
      for (int i = 1; i <= nbind; ++i)
        on[static_cast<size_t>(n - 1) * nbind + (i - 1)] = boNode(n, i) ? 1 : 0;
    clearBoInds();
    for (int n = 1; n <= nno; ++n) {
      const int m = map(n);
      if (m < 1 || m > nno)
        continue;
      for (int i = 1; i <= nbind; ++i)
        if (on[static_cast<size_t>(n - 1) * nbind + (i - 1)])
          setBoInd(m, i);
    }
  }
  for (int k = 1; k <= constraints.size(); ++k) {
    LinEqConstraint& c = constraints(k);
    c.dep_unknown = map(c.dep_unknown);
    for (int j = 1; j <= c.unknowns.size(); ++j)
      c.unknowns(j) = map(c.unknowns(j));
  }
  // The node-indexed tables are rebuilt in fresh storage. constraintIndex moves with its node but
  // keeps its value, because the constraint records stay in their places and only their contents
  // are renamed.
  if (level != 0 && constrainedNodes.size() == nno) {
    VecSimple_int cn(nno), ci(nno);
    cn.fill(0);
    ci.fill(0);
    VecSimplest_SetDistinct_int sets(nno);
    for (int n = 1; n <= nno; ++n) {
      const int m = map(n);
      if (constrainedNodes(n) != 1 || m < 1 || m > nno)
        continue;
      cn(m) = 1;
      ci(m) = constraintIndex(n);
      if (n <= n2e.size())
        sets(m) = n2e(n);
    }
    constrainedNodes = cn;
    constraintIndex = ci;
    n2e.makeNew(nno);
    for (int n = 1; n <= nno; ++n)
      n2e(n) = sets(n);
  }
  for (int r = 1; r <= constraintInfo.size(); ++r) {
    MLGrid2Constraint& c = constraintInfo(r);
    c.dep_unknown = map(c.dep_unknown);
    for (int q = 1; q <= c.noParents && q <= c.unknowns.size(); ++q)
      c.unknowns(q) = map(c.unknowns(q));
  }
  info.forceInit();
}

// --- bounding boxes

int pointInElmHypercube(const GridFE& g, const Ptv0ddouble& x, int e, int nsd) {
  const int k = g.getNoNodesInElm(e);
  for (int i = 1; i <= nsd; ++i) {
    double mx = -1e20, mn = 1e20;
    for (int j = 1; j <= k; ++j) {
      const double c = g.getCoor(g.loc2glob(e, j), i);
      mx = c > mx ? c : mx;
      mn = c < mn ? c : mn;
    }
    if (x(i) - mx > 1e-10 || mn - x(i) > 1e-10)
      return 0;
  }
  return 1;
}

int nodeInElmHypercube(const GridFE& g, int node, int e) {
  const int k = g.getNoNodesInElm(e);
  for (int i = 1; i <= g.getNoSpaceDim(); ++i) {
    double mx = -1e20, mn = 1e20;
    for (int j = 1; j <= k; ++j) {
      const double c = g.getCoor(g.loc2glob(e, j), i);
      mx = c > mx ? c : mx;
      mn = c < mn ? c : mn;
    }
    // The tolerance scales with the box: a side of 0.5 gives 5e-5. A side of zero length gives 0,
    // and equality still passes since the test is strict.
    const double tol = 0.0001 * (mx - mn);
    const double x = g.getCoor(node, i);
    if (x - mx > tol || mn - x > tol)
      return 0;
  }
  return 1;
}

bool eqCoord(const GridFE& g1, int node1, const GridFE& g2, int node2) {
  for (int d = 1; d <= g1.getNoSpaceDim(); ++d)
    if (!eq(g1.getCoor(node1, d), g2.getCoor(node2, d), comparison_tolerance))
      return false;
  return true;
}
