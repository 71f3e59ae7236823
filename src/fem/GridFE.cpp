/*
 * Keeps the coordinates, connectivity, element types, materials and boundary indicators of a
 * finite-element grid in step while they are sized, copied, queried and edited. redim sets the
 * sizes and clears the tables, the setters then fill them, and ok reports what is still missing or
 * inconsistent. Two members select the storage in use: nne = 0 means that types and node counts
 * are kept per element, and onematerial means that there is no material table. Data derived from
 * the grid are cached in info, which has to be told when the nodes or elements change.
 */
#include "fem/GridFE.h"

#include <algorithm>
#include <set>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/initQuvera.h"
#include "fem/ElmDef.h"
#include "gen/BoxTerms.h"

bool GridFE::smart_pt_search = true;

// The later revision starts without an element type, which ok reports until one is set; otherwise
// the type is ElmTensorProd from the start.
GridFE::GridFE() : elm_tp(laterRevision() ? "" : "ElmTensorProd") {}

// The members take their initial values before the assignment, so the copy begins with a null
// associated_bfg and does not inherit the link of g.
GridFE::GridFE(const GridFE& g) : GridWithPts(), elm_tp(laterRevision() ? "" : "ElmTensorProd") {
  g.ok();
  *this = g;
}

GridFE::~GridFE() {
  if (associated_bfg)
    errorFP("~GridFE",
            "associated_bfg is not NULL, the associated\nBasisFuncGrid object did not properly "
            "detach its GridFE object.\nThere is either an error in ~BasisFuncGrid or the "
            "BasisFuncGrid\nwas declared BEFORE this GridFE object. Since it depends on\nGridFE "
            "it must be declared after. There will probably be an\nassociated error message from "
            "HandleId that points out such\nproblems with improper declaration sequences.");
  if (verbose > 3)
    s_o << "Deleting a GridFE object with " << nno << " nodes.\n";
}

bool GridFE::redim(int nsd_, int nno_, int nel_, int maxnne_, int nbind, int nne_,
                   bool onematerial_) {
  return redim(nsd_, nno_, nel_, maxnne_, nbind, nne_, onematerial_, false);
}

bool GridFE::redim(int nsd_, int nno_, int nel_, int maxnne_, int nbind, int nne_,
                   bool onematerial_, bool keepBfg) {
  // When the requested sizes equal the recorded ones, the matrices must still match them; a
  // difference means that a member was altered without going through redim.
  if (boinds.ok() && nsd_ == nsd && nno_ == nno && nel_ == nel && maxnne_ == maxnne &&
      nbind == boinds->getNoIndicators() && onematerial_ == onematerial) {
    if (coor.columns() != nsd_physical || coor.rows() != nno || nodel.rows() != nel ||
        nodel.columns() != maxnne)
      errorFP("GridFE::redim", "Major inconsistency: GridFE's nno, nel etc\nhave been changed "
                               "without calling redim - a bug!");
  }
  // The physical dimension falls back to the grid dimension, so a grid embedded in a higher space
  // needs setNoPhysicalSpaceDim again after a redim.
  nsd = nsd_physical = nsd_;
  nno = nno_;
  nel = nel_;
  nne = nne_;
  maxnne = maxnne_;
  onematerial = onematerial_;
  if (!keepBfg)
    associated_bfg = nullptr;
  if (coor.rows() != nno || coor.columns() != nsd)
    coor.redim(nno, nsd);
  if (nodel.rows() != nel || nodel.columns() != maxnne)
    nodel.redim(nel, maxnne);
  if (!boinds.ok())
    boinds.rebind(new Indicators());
  boinds->redim(nno, nbind);
  coor.fill(0.0);
  nodel.fill(0);
  // nne = 0 asks for a grid of several types. Ids into the type table count from 1, so the 0
  // stored here marks an element whose type has not been given.
  if (nne == 0) {
    nne_all.redim(nel);
    nne_all.fill(0);
    elmTypeId.assign(static_cast<size_t>(nel), 0);
    same_elm_tp = false;
  } else {
    same_elm_tp = true;
  }
  // The cached data were derived from the former nodes and elements and must not outlive them.
  info.forceInit();
  // A one-material grid keeps no per-element materials (setMaterialType starts them afresh).
  material_type.redim(onematerial ? 0 : nel);
  // A type name set before redim is lost here, so the type has to be given after the sizing.
  elm_tp = laterRevision() ? "" : "ElmTensorProd";
  iter_node = 0;
  scaled = false;
  new_numbering.detach();
  return true;
}

// Keeps the first nsd coordinates of each node and sets the others to zero: a 2-D grid placed in
// 3-D gets z = 0 at all nodes. The dimension may shrink again, but not below nsd.
void GridFE::setNoPhysicalSpaceDim(int n) {
  if (n == nsd_physical)
    return;
  if (n < nsd) {
    errorFP("GridFE::setNoPhysicalSpaceDim",
            "a grid of %d space dimensions cannot be embedded in %d dimensions", nsd, n);
    return;
  }
  // The copy is needed because coor is resized and zeroed before the old values are put back.
  const MatSimple_double old = coor;
  nsd_physical = n;
  coor.redim(nno, n);
  coor.fill(0.0);
  for (int k = 1; k <= nno; ++k)
    for (int d = 1; d <= nsd && d <= old.columns(); ++d)
      coor(k, d) = old(k, d);
  lattice.detach();
}

bool GridFE::ok() const {
  const char* where = "GridFE::ok";
  if (nsd == 0 || nel == 0 || nno == 0)
    errorFP(where, "Empty grid");
  if (coor.rows() <= 0 || coor.columns() <= 0 || nodel.rows() <= 0 || nodel.columns() <= 0)
    errorFP(where, "no allocated memory, call the redim function!");
  if (nne == 0) {
    if (static_cast<int>(elmTypeId.size()) < nel || nel <= 0)
      errorFP(where, "nne=0, call redim to allocate memory");
    else
      for (int e = 1; e <= nel; ++e) {
        if (!knownElmType(getElmType(e)))
          errorFP(where, "no element-type given for element no %d", e);
        if (nne_all(e) <= 0)
          errorFP(where, "no of nodes in element no %d is missing", e);
      }
  } else {
    // With a single type each element fills its whole row of nodel, so nne must equal the row
    // length maxnne.
    if (nne != maxnne)
      errorFP(where, "wrong value of nne (=%d, should be=%d=maxnne)", nne, maxnne);
    // The node count is compared with the element definition only when the registry knows the
    // name; an unknown name passes without that comparison.
    if (elm_tp.empty())
      errorFP(where, "no element-type given");
    else if (knownElmType(elm_tp) && elmDef(elm_tp, nsd).getNoGeomtFunc() != nne)
      errorFP(where, "element type [%s] inconsistent with nne=%d", elm_tp.c_str(), nne);
  }
  if (associated_bfg && String(associated_bfg->getInfo()) != "BasisFuncGrid")
    errorFP(where, "internal error, associated_bfg is corrupt");
  return true;
}

GridFE& GridFE::operator=(const GridFE& g) {
  if (this == &g)
    return *this;
  g.ok();
  // The link belongs to this object and not to g, so it survives the assignment instead of being
  // copied.
  GridWithPts* bfg = associated_bfg;
  redim(g.nsd, g.nno, g.nel, g.nodel.columns(), g.getNoBoInds(), g.nne, g.onematerial, true);
  associated_bfg = bfg;
  setNoPhysicalSpaceDim(g.nsd_physical);
  uniform_mesh = g.uniform_mesh;
  same_elm_tp = g.same_elm_tp;
  scaled = g.scaled;
  spaceScale = g.spaceScale;
  new_numbering = g.new_numbering;
  nodel = g.nodel;
  coor = g.coor;
  // Assigning through the handle writes into the indicator object already held here; rebinding the
  // handle would make both grids share one object.
  if (g.boinds.ok())
    *boinds = *g.boinds;
  if (g.nne == 0) {
    nne_all = g.nne_all;
    elmTypeNames = g.elmTypeNames;
    elmTypeId = g.elmTypeId;
  } else {
    elm_tp = g.elm_tp;
  }
  // A one-material source has no table to copy, and redim has already emptied the one here.
  if (!g.onematerial)
    material_type = g.material_type;
  if (verbose > 0 && associated_bfg)
    s_o << "GridFE::operator=(GridFE&) : grid is changed, remember to\n"
        << "change associated BasisFuncGrid objects!\n";
  // The lattice has to be taken after setNoPhysicalSpaceDim, which detaches it when the physical
  // dimension changes.
  lattice = g.lattice;
  if (lattice.ok() && lattice->hasScaling())
    lattice->attachScale(*lattice->getSpaceScale());
  return *this;
}

// Level 1 compares addresses, level 2 the numbers of nodes and elements, and level 3 also the
// coordinates within comparison_tolerance; another level counts as equal. Connectivity is not
// compared, so two grids that are equal at level 3 may still join the same nodes into different
// elements.
bool GridFE::notEqual(const GridFE& g, int level, bool silent) const {
  const char* where = "GridFE::notEqual";
  if (level == 1) {
    if (this != &g) {
      if (!silent)
        errorFP(where, "Two grids are considered different. They have different address in "
                       "memory.");
      return true;
    }
    return false;
  }
  if (level != 2 && level != 3)
    return false;
  if (nno != g.nno || nel != g.nel) {
    if (!silent)
      warningFP(where,
                "Two grids are different.\nOne has %d nodes and %d elements, the other has %d "
                "nodes\nand %d elements",
                nno, nel, g.nno, g.nel);
    return true;
  }
  if (level == 3) {
    Ptv0ddouble a, b;
    for (int n = 1; n <= nno; ++n) {
      getCoor(a, n);
      g.getCoor(b, n);
      if (!a.eq(b, comparison_tolerance)) {
        if (!silent)
          errorFP(where,
                  "The two grids are different. One has node no.%d coord.%s, the other has "
                  "coord.%s",
                  n, a.printAsIndex().c_str(), b.printAsIndex().c_str());
        return true;
      }
    }
  }
  return false;
}

void GridFE::isToBeChanged() {
  Grid::isToBeChanged();
  info.coordinatesChanged(); // the point search's boxes and cover are taken anew
  if (associated_bfg)
    associated_bfg->isToBeChanged();
}

// --- nodes and elements

void GridFE::getCoor(Ptv0ddouble& x, int n) const {
  x.redim(nsd_physical);
  for (int d = 1; d <= nsd_physical; ++d)
    x(d) = coor(n, d);
}

Ptv0ddouble GridFE::getCoor(int n) const {
  Ptv0ddouble x(nsd_physical);
  getCoor(x, n);
  return x;
}

void GridFE::putCoor(const Ptv0ddouble& x, int n) {
  for (int d = 1; d <= nsd_physical; ++d)
    coor(n, d) = x(d);
}

// Row i of c is local node i of the element. The matrix is resized only when its shape differs, so
// a loop over elements with equal node counts reuses the storage.
void GridFE::getElmCoor(Mat_double& c, int e) const {
  const int k = getNoNodesInElm(e);
  if (c.rows() != k || c.columns() != nsd_physical)
    c.redim(k, nsd_physical);
  for (int i = 1; i <= k; ++i) {
    const int n = nodel(e, i);
    for (int d = 1; d <= nsd_physical; ++d)
      c(i, d) = coor(n, d);
  }
}

void GridFE::setNoNodesInElm(int e, int n) {
  if (nne == 0)
    nne_all(e) = n;
  else if (n != nne)
    errorFP("GridFE::setNNE", "Number of nodes is fixed at %d", nne);
}

// New names are appended at the end, so the ids already stored in elmTypeId keep their meaning.
int GridFE::elmTypeIdOf(const String& name) {
  for (int k = 1; k <= elmTypeNames.size(); ++k)
    if (elmTypeNames(k) == name)
      return k;
  // Ids are stored in 16 bits and start at 1, which leaves room for 65535 names.
  if (elmTypeNames.size() >= 65535) {
    errorFP("GridFE::setElmType", "more than 65535 different element types in one grid");
    return 1;
  }
  VecSimple_String one(1);
  one(1) = name;
  elmTypeNames.append(one);
  return elmTypeNames.size();
}

void GridFE::setElmType(const String& name) {
  if (nne == 0 || !same_elm_tp) {
    errorFP("GridFE::setElmType(const String& name)",
            "Element type is variable, use the other setElmType function for heterogeneous "
            "grids.");
    return;
  }
  elm_tp = name;
}

// Turns a grid of one type into a grid of several at the first name that differs. With four
// elements of type A, giving element 3 type B makes the table A, B and the ids 1, 1, 2, 1. The
// node count of the element is not touched; setNoNodesInElm changes it.
void GridFE::setElmType(int e, const String& name) {
  if (nne != 0) {
    if (name == elm_tp)
      return;
    // An empty name means that no type has been given yet, so the first one applies to the whole
    // grid and the storage stays that of a single type.
    if (laterRevision() && elm_tp.empty()) {
      elm_tp = name;
      return;
    }
    elmTypeNames.redim(0);
    const int old = elmTypeIdOf(elm_tp);
    elmTypeId.assign(static_cast<size_t>(nel), static_cast<std::uint16_t>(old));
    same_elm_tp = false;
    elm_tp = "";
    nne_all.redim(nel);
    // The common node count has to be spread over the elements before nne becomes 0, because
    // getNoNodesInElm reads nne_all from then on.
    nne_all.fill(nne);
    nne = 0;
  }
  elmTypeId[static_cast<size_t>(e - 1)] = static_cast<std::uint16_t>(elmTypeIdOf(name));
}

void GridFE::setElmType(const String& from, const String& to) {
  if (nne != 0) {
    if (from != elm_tp) {
      errorFP("GridFE::setElmType(from,to)", "No element type %s in present grid", from.c_str());
      return;
    }
    elm_tp = to;
    return;
  }
  for (int k = 1; k <= elmTypeNames.size(); ++k)
    if (elmTypeNames(k) == from) {
      // The ids are redirected rather than the table entry renamed, so when the new name is
      // already in the table both groups end up with one id. The old name stays in the table, and
      // the node counts are left as they are.
      const int target = elmTypeIdOf(to);
      for (auto& id : elmTypeId)
        if (id == k)
          id = static_cast<std::uint16_t>(target);
    }
}

void GridFE::replaceConnectivity(const MatSimple_int& conn) {
  info.forceInit();
  nodel = conn;
  nel = conn.rows();
  nne = maxnne = conn.columns();
  same_elm_tp = true;
  if (!onematerial)
    material_type.redim(nel);
}

bool GridFE::isNodeInElm(int n, int e) const {
  const int k = getNoNodesInElm(e);
  for (int i = 1; i <= k; ++i)
    if (nodel(e, i) == n)
      return true;
  return false;
}

void GridFE::updateElmConnect(int oldNode, int newNode) {
  info.forceInit();
  for (int e = 1; e <= nel; ++e) {
    const int k = getNoNodesInElm(e);
    for (int i = 1; i <= k; ++i)
      if (nodel(e, i) == oldNode) {
        nodel(e, i) = newNode;
        // A node is taken to occur at most once in an element, so the search moves on to the next
        // element after the first match.
        break;
      }
  }
}

void GridFE::setMaterialType(int e, int m) {
  if (!onematerial) {
    material_type(e) = m;
    return;
  }
  // A grid without a table already answers 1 for each element, so there is nothing to store.
  if (m == 1)
    return;
  if (material_type.size() > 0) {
    errorFP("GridFE::setMaterialType", "consistency error.");
    material_type(e) = m;
    return;
  }
  // The table is created at the first material other than 1, filled with 1 so that the other
  // elements keep their answer: with five elements, giving element 4 material 3 yields 1, 1, 1, 3,
  // 1.
  material_type.redim(nel);
  material_type.fill(1);
  onematerial = false;
  material_type(e) = m;
}

int GridFE::getNoMaterials() const {
  if (onematerial)
    return 1;
  std::set<int> distinct;
  // Runs of equal neighbours go into the set once, which saves insertions on large grids: 1, 1, 2,
  // 2, 1 inserts 1, 2, 1 and the result is 2.
  for (int e = 1; e <= material_type.size(); ++e)
    if (e == 1 || material_type(e) != material_type(e - 1))
      distinct.insert(material_type(e));
  return static_cast<int>(distinct.size());
}

// The lattice goes together with the flag, since isLattice may report a lattice on a non-uniform
// mesh as an inconsistency.
void GridFE::setNonUniformMesh() {
  uniform_mesh = false;
  lattice.detach();
}

bool GridFE::isLattice() const {
  if (!lattice.ok())
    return false;
  // In the later revision a lattice may be non-uniform, which is why isReallyLattice tests
  // uniform_mesh separately there.
  if (laterRevision())
    return true;
  if (!uniform_mesh)
    errorFP("GridFE::isLattice",
            "grid is a lattice, but not uniform - this is an inconsistency!            \nCheck "
            "the grid generation routine that was used to produce            \nor deform/move "
            "the grid.");
  return uniform_mesh;
}

bool GridFE::isReallyLattice() const {
  if (laterRevision()) {
    warningFP("GridFE::isReallyLattice",
              "Not properly implemented yet.\nThe return value is simply based on isLattice() && "
              "hasUniformMesh()");
    return isLattice() && uniform_mesh;
  }
  warningFP("GridFE::isReallyLattice",
            "Not properly implemented yet.\nThe return value is simply based on isLattice()");
  return isLattice();
}

void GridFE::attachScale(const SpaceTimeScale& s) {
  GridWithPts::attachScale(s);
  if (lattice.ok())
    lattice->attachScale(s);
}

// --- boundary indicators

Indicators& GridFE::boundaryData() {
  return boinds.getRef();
}

const Indicators& GridFE::boundaryData() const {
  return boinds.getRef();
}

bool GridFE::boNode(int n) const {
  const int nb = getNoBoInds();
  for (int i = 1; i <= nb; ++i)
    if (boinds->on(n, i))
      return true;
  return false;
}

bool GridFE::boInd(int i) const {
  if (i < 1 || i > getNoBoInds())
    return false;
  for (int n = 1; n <= nno; ++n)
    if (boinds->on(n, i))
      return true;
  return false;
}

// One marked node is enough, so an element that touches the boundary in a single corner counts as
// well.
bool GridFE::boNodesInElm(int e, int i) const {
  const int k = getNoNodesInElm(e);
  for (int j = 1; j <= k; ++j)
    if (boNode(nodel(e, j), i))
      return true;
  return false;
}

bool GridFE::boNodesInElm(int e) const {
  const int k = getNoNodesInElm(e);
  for (int j = 1; j <= k; ++j)
    if (boNode(nodel(e, j)))
      return true;
  return false;
}

void GridFE::clearBoInds() {
  const int nb = getNoBoInds();
  for (int n = 1; n <= nno; ++n)
    for (int i = 1; i <= nb; ++i)
      boinds->clear(n, i);
}

void GridFE::addBoIndNodes(Is is, bool add) {
  const char* where = "GridFE::addBoIndNodes";
  if (nsd == 0 || nel == 0 || nno == 0 || !boinds.ok()) {
    errorFP(where, "object is not ok, this func must be called after initialization");
    return;
  }
  std::vector<BoxTerm> terms;
  // All terms are read before a mark is changed, so a failed read leaves the indicators as they
  // were.
  if (!readBoxTerms(is, nsd_physical, getNoBoInds(), true, where, terms))
    return;
  Ptv0ddouble x;
  for (const BoxTerm& t : terms) {
    if (verbose > 0)
      traceBoxTerm(t, add);
    for (int n = 1; n <= nno; ++n) {
      // The test sees the marks left by the earlier terms of the same call, so the order of the
      // terms matters: nodes just marked by one term can pass a later restricted one, and nodes
      // just cleared may fail it.
      if (t.restricted && !boNode(n))
        continue;
      getCoor(x, n);
      if (!t.contains(x))
        continue;
      if (add)
        boinds->set(n, t.ind);
      else
        boinds->clear(n, t.ind);
      if (verbose > 0)
        s_o << n << " ";
    }
    if (verbose > 0)
      s_o << "\n";
  }
  if (verbose > 0) {
    s_o << "\n\n";
    s_o->flush();
  }
}

void GridFE::addMaterial(Is is) {
  const char* where = "GridFE::addMaterial";
  if (nsd == 0 || nel == 0 || nno == 0) {
    errorFP(where, "object is not ok, this func must be called after initialization");
    return;
  }
  std::vector<BoxTerm> terms;
  if (!readBoxTerms(is, nsd_physical, 0, false, where, terms) || terms.empty())
    return;
  // The table is set up before the boxes are tested, so the grid leaves the one-material storage
  // even when no centroid lies in the box. Elements outside keep material 1.
  if (onematerial) {
    material_type.redim(nel);
    material_type.fill(1);
    onematerial = false;
  }
  // An element cut by the edge of the box is decided by its centroid alone.
  for (int e = 1; e <= nel; ++e)
    if (terms[0].contains(getGlobalCentroid(e)))
      material_type(e) = terms[0].ind;
}

int GridFE::addMaterial(int m, const MatSimple_double& polygon) {
  int count = 0;
  // Both positive results select the element, so a centroid reported as lying on the polygon gets
  // the material too. The count also includes elements that already had material m.
  for (int e = 1; e <= nel; ++e)
    if (insidePolygon(polygon, getGlobalCentroid(e)) > 0) {
      setMaterialType(e, m);
      ++count;
    }
  if (m != 1 && count > 0)
    onematerial = false;
  return count;
}

int GridFE::insidePolygon(const MatSimple_double& polygon, const Ptv0ddouble& x) {
  const char* where = "GridFE:: insidePolygon";
  const int n = polygon.rows();
  if (polygon.columns() != 2) {
    warningFP(where, "\nNumber of columns in polygon must be 2");
    return 0;
  }
  if (x.n < 2) {
    warningFP(where, "Wrong dimension of test point");
    return 0;
  }
  // The last row must repeat the first one exactly, as the edges are formed from consecutive rows
  // and the comparison has no tolerance.
  if (n < 1 || polygon(1, 1) != polygon(n, 1) || polygon(1, 2) != polygon(n, 2)) {
    warningFP(where, "Polygon is not closed");
    return 0;
  }
  if (n <= 2) {
    warningFP(where, "To few nodes in the polygon");
    return 0;
  }
  const double px = x(1), py = x(2);
  double xmin = polygon(1, 1), xmax = xmin, ymin = polygon(1, 2), ymax = ymin;
  for (int k = 2; k <= n; ++k) {
    xmin = std::min(xmin, polygon(k, 1));
    xmax = std::max(xmax, polygon(k, 1));
    ymin = std::min(ymin, polygon(k, 2));
    ymax = std::max(ymax, polygon(k, 2));
  }
  // A point outside the bounding box of the polygon needs no edge tests.
  if (px < xmin || px > xmax || py < ymin || py > ymax)
    return 0;
  // Counts the edges met by a ray going straight up from the point; an odd number means inside.
  // For the square with corners (0,0) and (2,2) and the point (1,1), the bottom edge lies below
  // and the top edge above, which gives one crossing and the result 1.
  int crossings = 0;
  for (int k = 2; k <= n; ++k) {
    double xl = polygon(k - 1, 1), yl = polygon(k - 1, 2);
    double xr = polygon(k, 1), yr = polygon(k, 2);
    // Ordering the ends by x lets the span test and the interpolation below serve edges running in
    // both directions.
    if (xr < xl) {
      std::swap(xl, xr);
      std::swap(yl, yr);
    }
    // The right end is left out of the span, so a ray through a vertex joining an edge on the left
    // to one on the right counts once and not twice. The right end passes only when the point
    // coincides with it.
    if (!(xl <= px && px <= xr && (px != xr || py == yr)))
      continue;
    if (py < yl && py < yr) {
      ++crossings;
      continue;
    }
    if (py > yl && py > yr)
      continue;
    // The slope below divides by xr - xl, so a nearly vertical edge is settled first. A point that
    // gets this far lies within both the x span and the height of the edge.
    if (xr - xl < 1e-10)
      return 2;
    // The height of the edge above px: for the edge from (0,0) to (2,2) and the point (1,0.5) it
    // is 1, which lies above the point and counts as a crossing.
    const double y = yl + (yr - yl) / (xr - xl) * (px - xl);
    if (y == py)
      return 2;
    if (py < y)
      ++crossings;
  }
  return crossings % 2 == 1 ? 1 : 0;
}

Os& operator<<(Os& os, const GridFE& g) {
  g.print(os);
  return os;
}

Is& operator>>(Is& is, GridFE& g) {
  g.scan(is);
  return is;
}

void GridFE::flipAroundSymmetryPlane(int dir, double pos) {
  if (dir < 1 || dir > nsd_physical) {
    errorFP("GridFE::flipAroundSymmetryPlane", "direction %d outside 1..%d", dir, nsd_physical);
    return;
  }
  // The change is announced before the coordinates are touched, to the cache as well as to the
  // basis-function grid.
  isToBeChanged();
  for (int n = 1; n <= nno; ++n)
    coor(n, dir) = 2 * pos - coor(n, dir);
  // The lattice carries its own description of the geometry and has to be mirrored along with the
  // nodes.
  if (lattice.ok() && uniform_mesh)
    lattice->flipAroundSymmetryPlane(dir, pos);
}
