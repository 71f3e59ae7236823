/*
 * Makes new finite-element grids by renumbering: each builder fills a table from old to new node
 * numbers, sizes a local grid r from the counts, copies coordinates, indicators, materials and
 * element nodes through the table, and assigns r to the caller's grid last. Rotation instead
 * changes the given grid in place. The rotational symmetry operation chains the others: it mirrors
 * once, then alternately rotates a copy and joins it to the growing union. Node and element
 * numbers start at 1, so slot 0 of the tables is unused.
 */
#include "multilevel/copy/AddGrids.h"

#include <cmath>
#include <string>
#include <vector>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "bt/Os.h"
#include "fem/GridFE.h"

namespace {

// The trace lines of the grid operations, as "DBP copy/AddGrids[line]: text".
void addGridsTrace(int line, const char* text) {
  s_o << "DBP copy/AddGrids[" << aform("%d", line) << "]: " << text << "\n";
  s_o->flush();
}

// The local nodes of the mirror image of an element of this type, as 0-based positions into
// the element's own list (empty: the type cannot be mirrored).
std::vector<int> mirrorOrder(const std::string& type, int nodes) {
  // Mirroring reverses an element's orientation, and listing its nodes in another order undoes
  // that. Reversal gives {2, 1, 0} for the triangle.
  if (type == "ElmT3n2D" || type == "ElmB2n1D" || type == "ElmB3n1D") {
    std::vector<int> order;
    for (int k = nodes - 1; k >= 0; --k)
      order.push_back(k);
    return order;
  }
  // Swapping corners 1 and 2 also swaps midside nodes 5 and 6, while node 4 keeps its place.
  if (type == "ElmT6n2D")
    return {1, 0, 2, 3, 5, 4};
  if (type == "ElmT4n3D")
    return {1, 0, 2, 3};
  if (type == "ElmT10n3D")
    return {1, 0, 2, 3, 4, 6, 5, 8, 7, 9};
  if (type == "ElmB4n2D")
    return {1, 0, 3, 2};
  if (type == "ElmB8n3D")
    return {1, 0, 3, 2, 5, 4, 7, 6};
  // createMirrorGrid() compares the list's length with the element's node count, so an unlisted
  // type is refused there.
  return {};
}

} // namespace

bool AddGrids::addGrids(GridFE& g1, GridFE& g2, GridFE& result) {
  s_o << "entering addGrids\n";
  const int nsd = g1.getNoSpaceDim();
  if (g2.getNoSpaceDim() != nsd) {
    errorFP("addGrids", "the grids have %d and %d space dimensions", nsd, g2.getNoSpaceDim());
    return false;
  }
  const int nno1 = g1.getNoNodes(), nno2 = g2.getNoNodes();
  std::vector<int> map(static_cast<size_t>(nno2) + 1, 0);
  // Nodes of g1 keep their numbers and unmatched nodes of g2 continue after them. Two grids of 9
  // nodes with 3 in common end at next = 9 + 6 = 15.
  int common = 0, next = nno1;
  Ptv0ddouble x(nsd);
  for (int i = 1; i <= nno2; ++i) {
    g2.getCoor(x, i);
    double distance = 0;
    bool found = false;
    // Over every node of g1: the lattice search of a box grid misses points just outside it.
    const int b = GridWithPts::nearestPoint(x, g1.getCoor(), false, distance, found);
    if (b > 0 && (found || distance < 0.0005)) {
      map[static_cast<size_t>(i)] = b;
      ++common;
    } else {
      map[static_cast<size_t>(i)] = ++next;
    }
  }
  s_o << " found " << aform("%d", common) << " common nodes in the grids\n";
  s_o->flush();
  // The comparison between the grids is skipped when either has no elements, because it reads the
  // type of element 1.
  if (!g1.allElmsOfSameType() || !g2.allElmsOfSameType() ||
      (g1.getNoElms() > 0 && g2.getNoElms() > 0 && g1.getElmType(1) != g2.getElmType(1))) {
    fatalerrorFP("addGrids", "Grids of different type not implemented");
    return false;
  }
  const int nel1 = g1.getNoElms(), nel2 = g2.getNoElms();
  const int nne1 = g1.getMaxNoNodesInElm(), nne2 = g2.getMaxNoNodesInElm();
  const int nne = std::max(nne1, nne2);
  const int nb1 = g1.getNoBoInds(), nb2 = g2.getNoBoInds();
  const bool oneMaterial = g1.oneMaterialType() && g2.oneMaterialType();
  GridFE r;
  // Boundary indicators of the two grids are matched by number, hence the larger count and not the
  // sum.
  r.redim(nsd, next, nel1 + nel2, nne, std::max(nb1, nb2), nne, oneMaterial);
  r.setElmType(nel1 > 0 ? g1.getElmType(1) : g2.getElmType(1));
  for (int i = 1; i <= nb2; ++i)
    r.putBoIndName(g2.getBoIndName(i), i);
  // Written second, so g1's names win: with 2 indicators in g1 and 3 in g2, names 1 and 2 come
  // from g1 and 3 from g2.
  for (int i = 1; i <= nb1; ++i)
    r.putBoIndName(g1.getBoIndName(i), i);
  for (int e = 1; e <= nel1; ++e) {
    if (!oneMaterial)
      r.setMaterialType(e, g1.getMaterialType(e));
    for (int k = 1; k <= nne1; ++k)
      r.putLoc2Glob(g1.loc2glob(e, k), e, k);
  }
  for (int n = 1; n <= nno1; ++n) {
    for (int d = 1; d <= nsd; ++d)
      r.putCoor(g1.getCoor(n, d), n, d);
    for (int i = 1; i <= nb1; ++i)
      if (g1.boNode(n, i))
        r.setBoInd(n, i);
  }
  for (int n = 1; n <= nno2; ++n) {
    const int m = map[static_cast<size_t>(n)];
    for (int d = 1; d <= nsd; ++d)
      r.putCoor(g2.getCoor(n, d), m, d);
    for (int i = 1; i <= nb2; ++i)
      if (g2.boNode(n, i))
        r.setBoInd(m, i);
  }
  for (int e = 1; e <= nel2; ++e) {
    if (!oneMaterial)
      r.setMaterialType(nel1 + e, g2.getMaterialType(e));
    for (int k = 1; k <= nne2; ++k)
      r.putLoc2Glob(map[static_cast<size_t>(g2.loc2glob(e, k))], nel1 + e, k);
  }
  r.setNonUniformMesh();
  result = r;
  s_o << "leaving addGrids\n";
  return true;
}

bool AddGrids::extractGrid(GridFE& src, GridFE& dst, VecSimple_int& elms) {
  s_o << "entering extractGrid\n";
  const int nel = src.getNoElms(), nno = src.getNoNodes(), nne = src.getMaxNoNodesInElm();
  for (int i = 1; i <= elms.size(); ++i)
    if (elms(i) < 1 || elms(i) > nel) {
      errorFP("extractGrid", "element %d is not in the grid of %d elements", elms(i), nel);
      return false;
    }
  std::vector<int> map(static_cast<size_t>(nno) + 1, 0);
  int count = 0;
  for (int i = 1; i <= elms.size(); ++i)
    for (int k = 1; k <= src.getNoNodesInElm(elms(i)); ++k) {
      // A reference into the table, so the first use of a node numbers it for later elements too.
      // Elements with nodes 4 5 7 and 5 7 8 give 4, 5, 7, 8 the new numbers 1, 2, 3, 4.
      int& m = map[static_cast<size_t>(src.loc2glob(elms(i), k))];
      if (m == 0)
        m = ++count;
    }
  s_o << " found " << aform("%d", count) << " nodes in the new grid\n";
  addGridsTrace(180, "");
  if (!src.allElmsOfSameType()) {
    fatalerrorFP("extractGrid", "should be a homogeneous grid");
    return false;
  }
  const int nsd = src.getNoSpaceDim(), nb = src.getNoBoInds();
  const bool oneMaterial = src.oneMaterialType();
  GridFE r;
  r.redim(nsd, count, elms.size(), nne, nb, nne, oneMaterial);
  addGridsTrace(182, "");
  if (nel > 0)
    r.setElmType(src.getElmType(1));
  for (int i = 1; i <= nb; ++i)
    r.putBoIndName(src.getBoIndName(i), i);
  for (int i = 1; i <= elms.size(); ++i) {
    if (!oneMaterial)
      r.setMaterialType(i, src.getMaterialType(elms(i)));
    for (int k = 1; k <= nne; ++k)
      r.putLoc2Glob(map[static_cast<size_t>(src.loc2glob(elms(i), k))], i, k);
  }
  for (int n = 1; n <= nno; ++n) {
    const int m = map[static_cast<size_t>(n)];
    // A zero marks a node that no listed element uses.
    if (m == 0)
      continue;
    for (int d = 1; d <= nsd; ++d)
      r.putCoor(src.getCoor(n, d), m, d);
    for (int i = 1; i <= nb; ++i)
      if (src.boNode(n, i))
        r.setBoInd(m, i);
  }
  r.setNonUniformMesh();
  dst = r;
  s_o << "leaving extractGrid\n";
  return true;
}

bool AddGrids::rotateGrid(GridFE& g, double angle) {
  if (g.getNoSpaceDim() < 2) {
    errorFP("rotateGrid",
            "a grid of %d space dimensions cannot be rotated in the plane of the "
            "first two coordinates",
            g.getNoSpaceDim());
    return false;
  }
  const double c = std::cos(angle), s = std::sin(angle);
  for (int n = 1; n <= g.getNoNodes(); ++n) {
    // Both old values are read before either is written, since each new coordinate needs both. A
    // quarter turn takes (1, 0) to (0, 1).
    const double x1 = g.getCoor(n, 1), x2 = g.getCoor(n, 2);
    g.putCoor(c * x1 - s * x2, n, 1);
    g.putCoor(s * x1 + c * x2, n, 2);
  }
  g.isToBeChanged();
  return true;
}

bool AddGrids::createMirrorGrid(GridFE& g, GridFE& result, Ptv0ddouble& plane) {
  const int nsd = g.getNoSpaceDim();
  if (plane.n != nsd + 1) {
    errorFP("createMirrorGrid", "hyper plane has dimension %d, it should be %d", plane.n, nsd + 1);
    return false;
  }
  double len = 0;
  for (int i = 1; i <= nsd; ++i)
    len += plane(i) * plane(i);
  len = std::sqrt(len);
  // The negated form also refuses a NaN length.
  if (!(len >= 1e-10)) {
    errorFP("createMirrorGrid", "incorrect hyper plane given");
    return false;
  }
  std::vector<double> nrm(static_cast<size_t>(nsd) + 2);
  // The offset is divided too, which keeps the plane the same and makes the sums below true
  // distances: (0, 2, -2) becomes (0, 1, -1), the line x_2 = 1.
  for (int i = 1; i <= nsd + 1; ++i)
    nrm[static_cast<size_t>(i)] = plane(i) / len;
  const double d = nrm[static_cast<size_t>(nsd) + 1];
  const int nno = g.getNoNodes(), nel = g.getNoElms(), nne = g.getMaxNoNodesInElm();
  if (!g.allElmsOfSameType()) {
    errorFP("createMirrorGrid", "elementtype not implemented yet");
    return false;
  }
  const std::string type = nel > 0 ? g.getElmType(1).c_str() : "";
  const std::vector<int> order = mirrorOrder(type, nne);
  if (nel > 0 && order.size() != static_cast<size_t>(nne)) {
    errorFP("createMirrorGrid", "elementtype not Implemented yet");
    return false;
  }
  // Signed distances; the nodes in the plane first, the others after them.
  std::vector<double> dist(static_cast<size_t>(nno) + 1);
  std::vector<int> newNo(static_cast<size_t>(nno) + 1, 0);
  int p = 0;
  for (int n = 1; n <= nno; ++n) {
    double s = d;
    for (int i = 1; i <= nsd; ++i)
      s += nrm[static_cast<size_t>(i)] * g.getCoor(n, i);
    dist[static_cast<size_t>(n)] = s;
    // Nodes this close to the plane are their own images and get the lowest numbers, so one
    // comparison with p tells later whether a node is shared.
    if (-1e-10 < s && s < 1e-10)
      newNo[static_cast<size_t>(n)] = ++p;
  }
  int next = p;
  for (int n = 1; n <= nno; ++n)
    if (newNo[static_cast<size_t>(n)] == 0)
      newNo[static_cast<size_t>(n)] = ++next;
  s_o << "Found " << aform("%d", p) << " nodes in the mirror plane\n";
  // Images follow all original nodes. With 6 nodes and 2 in the plane, the shift is 4: nodes 3 to
  // 6 have images 7 to 10, and the total is 2 * 6 - 2 = 10.
  const int shift = nno - p;
  auto image = [&](int v) { return v > p ? v + shift : v; };
  const int nb = g.getNoBoInds();
  const bool oneMaterial = g.oneMaterialType();
  GridFE r;
  r.redim(nsd, 2 * nno - p, 2 * nel, nne, nb, nne, oneMaterial);
  if (nel > 0)
    r.setElmType(g.getElmType(1));
  for (int i = 1; i <= nb; ++i)
    r.putBoIndName(g.getBoIndName(i), i);
  for (int n = 1; n <= nno; ++n) {
    const int v = newNo[static_cast<size_t>(n)];
    const double s = dist[static_cast<size_t>(n)];
    for (int i = 1; i <= nsd; ++i) {
      const double x = g.getCoor(n, i);
      r.putCoor(x, v, i);
      // Moves the node twice its signed distance against the normal: for the line x_2 = 1, a node
      // at x_2 = 4 has s = 3 and lands at -2.
      if (v > p)
        r.putCoor(x - 2 * s * nrm[static_cast<size_t>(i)], image(v), i);
    }
    for (int i = 1; i <= nb; ++i)
      if (g.boNode(n, i)) {
        r.setBoInd(v, i);
        if (v > p)
          r.setBoInd(image(v), i);
      }
  }
  s_o << type.c_str() << "\n";
  for (int e = 1; e <= nel; ++e) {
    for (int k = 1; k <= nne; ++k) {
      r.putLoc2Glob(newNo[static_cast<size_t>(g.loc2glob(e, k))], e, k);
      // The order list holds 0-based positions while local nodes count from 1.
      const int from = order[static_cast<size_t>(k) - 1] + 1;
      r.putLoc2Glob(image(newNo[static_cast<size_t>(g.loc2glob(e, from))]), nel + e, k);
    }
    if (!oneMaterial) {
      r.setMaterialType(e, g.getMaterialType(e));
      r.setMaterialType(nel + e, g.getMaterialType(e));
    }
  }
  r.setNonUniformMesh();
  result = r;
  return true;
}

bool AddGrids::symmetrizeAndRotateGrid(GridFE& g, GridFE& result, int n) {
  addGridsTrace(243, "enter symmetrizeAndRotateGrid");
  if (n < 1) {
    errorFP("symmetrizeAndRotateGrid", "the number of copies is %d; it must be at least 1", n);
    return false;
  }
  const int nsd = g.getNoSpaceDim();
  if (nsd < 2) {
    errorFP("symmetrizeAndRotateGrid",
            "a grid of %d space dimensions cannot be mirrored in x_2 = 0 and rotated", nsd);
    return false;
  }
  Ptv0ddouble plane(nsd + 1);
  plane.fill(0.0);
  plane(2) = 1;
  Handle_GridFE s(new GridFE());
  if (!createMirrorGrid(g, *s, plane))
    return false;
  // One copy is the mirrored grid itself (a second copy rotated by 2 pi would lie on it).
  if (n == 1) {
    result = *s;
    addGridsTrace(269, "leave symmetrizeAndRotateGrid");
    return true;
  }
  const double theta = 6.283185307179586 / n;
  // A copy of its own, so turning r leaves the union in s where it is. Each turn adds to the
  // previous ones.
  Handle_GridFE r(new GridFE(*s));
  // Joins copies 2 to n - 1; the last goes straight into result below. For n = 4 the loop joins
  // the turns by 90 and 180 degrees and the final call the one by 270. For n = 2 it does not run.
  for (int i = 1; i < n - 1; ++i) {
    rotateGrid(*r, theta);
    Handle_GridFE t(new GridFE());
    if (!addGrids(*s, *r, *t))
      return false;
    s = t;
  }
  rotateGrid(*r, theta);
  if (!addGrids(*s, *r, result))
    return false;
  addGridsTrace(269, "leave symmetrizeAndRotateGrid");
  return true;
}
