// The side tables of NeighborFE: element sides numbered through the grid (interior sides first,
// in the order they are found, then boundary sides element by element), the element across
// every side, and the sides at every node.
#include <algorithm>
#include <vector>

#include "bt/Errors.h"
#include "fem/ElmDef.h"
#include "fem/GridFE.h"
#include "fem/NeighborFE.h"

namespace {
// A new zero-filled table of m x n.
void newSideTable(Handle_MatSimpleH_int& t, int m, int n) {
  // The number of sides can be zero, and then the table has no cells to fill.
  t.rebind(new MatSimpleH_int(m, n));
  if (m > 0 && n > 0)
    t->fill(0);
}

void copySideRow(const MatSimpleH_int& t, int r, VecSimplest_int& v) {
  const int n = t.columns();
  if (v.size() != n)
    v.redim(n);
  for (int j = 1; j <= n; ++j)
    v(j) = t(r, j);
}
} // namespace

void NeighborFE::fillNodePathForElm(GridFE& g, int e, MatSimple_int& path) {
  g.elmDef(e).fillNodePath(path, true);
}

void NeighborFE::initSideInfo(GridFE& g) {
  const char* where = "NeighborFE::initSideInfo";
  // One element type is required because the node path of element 1 is used for all elements.
  if (!g.allElmsOfSameType()) {
    fatalerrorFP(where, "Requires grids where all elements have same type");
    return;
  }
  // init drops this table when called without the n2e flag, so that flag must be set before coming
  // here.
  if (!n2e_.ok()) {
    fatalerrorFP(where, "Node-element info missing, call NeighborFE::init first");
    return;
  }
  const int nel = g.getNoElms();
  int maxSides = 0;
  for (int e = 1; e <= nel; ++e)
    maxSides = std::max(maxSides, g.elmDef(e).getNoSides());
  // The width set here is what generateElm2ElmTable reads back when it makes both tables anew.
  newSideTable(elm2elms, nel, maxSides);
  newSideTable(elm2sides, nel, maxSides);
  const int nsd = g.getNoSpaceDim();
  int nodesPerSide = nsd;
  if (nsd == 3 && nel > 0 && g.getElmType(1).contains(String("ElmB")))
    nodesPerSide = 4;
  int nsides = 0;
  // The side count is known only after this call, and the two side tables are sized by it.
  // generateNode2SideInfo comes last because it reads the filled side2nodes.
  generateElm2ElmTable(g, nsides);
  newSideTable(side2nodes, nsides, nodesPerSide);
  newSideTable(side2elms, nsides, 2);
  generateSide2NodeElmInfo(g);
  node2sides.rebind(new MatSimpleH_int());
  generateNode2SideInfo(g);
}

void NeighborFE::generateElm2ElmTable(GridFE& g, int& nsides) {
  const int nel = g.getNoElms();
  const int cols = elm2elms.ok() ? elm2elms->columns() : 0;
  newSideTable(elm2elms, nel, cols);
  newSideTable(elm2sides, nel, cols);
  nsides = 0;
  switch (g.getNoSpaceDim()) {
  case 1:
    generateElm2ElmTable1D(g, nsides);
    break;
  case 2:
    generateElm2ElmTable2D(g, nsides);
    break;
  default:
    generateElm2ElmTable3D(g, nsides);
  }
}

void NeighborFE::generateElm2ElmTable1D(GridFE& g, int& nsides) {
  const int nel = g.getNoElms();
  if (nel == 0 || elm2elms->columns() < 2)
    return;
  const int right = g.getElmType(1) == "ElmB2n1D" ? 2 : 3;
  MatSimpleH_int& ee = *elm2elms;
  MatSimpleH_int& es = *elm2sides;
  // metBy[n] is the first element found with end node n, or zero while there is none.
  std::vector<int> metBy(static_cast<size_t>(g.getNoNodes()) + 1, 0);
  for (int e = 1; e <= nel; ++e) {
    const int L = g.loc2glob(e, 1), R = g.loc2glob(e, right);
    // Column 1 stands for the right end and column 2 for the left. If f has met this node, it is
    // taken to have it as its right end, so the elements must all run the same way. For elements 1
    // (nodes 1, 2) and 2 (nodes 2, 3), ee(2, 2) = 1 and ee(1, 1) = 2 on side 1; the last loop then
    // gives side 2 to the left end of element 1 and side 3 to the right end of element 2.
    if (const int f = metBy[static_cast<size_t>(L)]) {
      ee(e, 2) = f;
      ee(f, 1) = e;
      es(e, 2) = es(f, 1) = ++nsides;
    } else {
      metBy[static_cast<size_t>(L)] = e;
    }
    if (const int f = metBy[static_cast<size_t>(R)]) {
      ee(e, 1) = f;
      ee(f, 2) = e;
      es(e, 1) = es(f, 2) = ++nsides;
    } else {
      metBy[static_cast<size_t>(R)] = e;
    }
  }
  for (int e = 1; e <= nel; ++e) {
    if (ee(e, 1) == 0)
      es(e, 1) = ++nsides;
    if (ee(e, 2) == 0)
      es(e, 2) = ++nsides;
  }
}

void NeighborFE::generateElm2ElmTable2D(GridFE& g, int& nsides) {
  const int nel = g.getNoElms();
  if (nel == 0)
    return;
  MatSimple_int path;
  fillNodePathForElm(g, 1, path);
  const int ns = std::min(path.rows(), elm2elms->columns());
  const int last = path.columns();
  MatSimpleH_int& ee = *elm2elms;
  MatSimpleH_int& es = *elm2sides;
  const SparseDS& n2e = *n2e_;
  for (int b = nel; b >= 1; --b)
    for (int c = 1; c <= ns; ++c) {
      // Already set from the element across, so an interior side is numbered once.
      if (ee(b, c) != 0)
        continue;
      // The side runs from A to B in b. A neighbour numbered in the same sense of rotation runs it
      // from B to A, so among the elements at A the first with a side starting at B is taken; the
      // end of that side is not compared.
      const int A = g.loc2glob(b, path(c, 1)), B = g.loc2glob(b, path(c, last));
      bool found = false;
      for (int k = n2e.irow(A); k < n2e.irow(A + 1) && !found; ++k) {
        const int e = n2e.jcol(k);
        if (e == b)
          continue;
        for (int j = 1; j <= ns; ++j)
          if (g.loc2glob(e, path(j, 1)) == B) {
            ee(b, c) = e;
            ee(e, j) = b;
            es(b, c) = es(e, j) = ++nsides;
            found = true;
            break;
          }
      }
    }
  for (int e = 1; e <= nel; ++e)
    for (int c = 1; c <= ns; ++c)
      if (ee(e, c) == 0)
        es(e, c) = ++nsides;
}

void NeighborFE::generateElm2ElmTable3D(GridFE&, int&) {}

void NeighborFE::generateSide2NodeElmInfo(GridFE& g) {
  const int nel = g.getNoElms();
  // A three-dimensional grid leaves here with no sides counted, before the zeros in its elm2sides
  // could be used as row numbers.
  if (nel == 0 || side2elms->rows() == 0)
    return;
  side2elms->fill(0);
  side2nodes->fill(0);
  MatSimple_int path;
  fillNodePathForElm(g, 1, path);
  const int ns = std::min(path.rows(), elm2sides->columns());
  const int npn = std::min(path.columns(), side2nodes->columns());
  const int last = path.columns();
  for (int e = 1; e <= nel; ++e)
    for (int c = 1; c <= ns; ++c) {
      // Both elements of an interior side write its nodes, so side2nodes ends up in the direction
      // of the higher-numbered one, while side2elms lists the lower-numbered one first.
      const int s = (*elm2sides)(e, c);
      // An end node of each side: the first and the last of the path row.
      for (int i = 1; i <= npn; ++i)
        (*side2nodes)(s, i) = g.loc2glob(e, path(c, i == npn ? last : i));
      // The first element to visit a side names it (the lower-numbered one).
      if ((*side2elms)(s, 1) == 0) {
        (*side2elms)(s, 1) = e;
        (*side2elms)(s, 2) = (*elm2elms)(e, c);
      }
    }
}

void NeighborFE::generateNode2SideInfo(GridFE& g) {
  const int nno = g.getNoNodes();
  const int nsides = side2nodes.ok() ? side2nodes->rows() : 0;
  const int npn = nsides > 0 ? side2nodes->columns() : 0;
  std::vector<int> count(static_cast<size_t>(nno) + 1, 0);
  for (int s = 1; s <= nsides; ++s)
    for (int i = 1; i <= npn; ++i)
      if (const int n = (*side2nodes)(s, i); n >= 1 && n <= nno)
        ++count[static_cast<size_t>(n)];
  // The node with the most sides sets the width of the whole table.
  int widest = 0;
  for (int n = 1; n <= nno; ++n)
    widest = std::max(widest, count[static_cast<size_t>(n)]);
  if (!node2sides.ok())
    node2sides.rebind(new MatSimpleH_int());
  node2sides->redim(nno, widest);
  if (nno > 0 && widest > 0)
    node2sides->fill(0);
  // The counts now serve as fill positions. Sides are taken in ascending order, so each row
  // ascends, and cells past its last side keep their zero: with widest = 4, a node at sides 2 and
  // 9 has the row 2, 9, 0, 0.
  std::fill(count.begin(), count.end(), 0);
  for (int s = 1; s <= nsides; ++s)
    for (int i = 1; i <= npn; ++i)
      if (const int n = (*side2nodes)(s, i); n >= 1 && n <= nno)
        (*node2sides)(n, ++count[static_cast<size_t>(n)]) = s;
}

void NeighborFE::elementSide(int e, VecSimplest_int& v, bool neighbours) const {
  copySideRow(neighbours ? *elm2elms : *elm2sides, e, v);
}

void NeighborFE::elementSide(Handle_MatSimpleH_int& table, bool neighbours) const {
  // Passes on the pointer to the object's own table, whereas the row form above copies numbers
  // into v.
  table.rebind(neighbours ? elm2elms.getPtr() : elm2sides.getPtr());
}

void NeighborFE::side(int s, VecSimplest_int& elms, VecSimplest_int& nodes) const {
  copySideRow(*side2elms, s, elms);
  copySideRow(*side2nodes, s, nodes);
}

void NeighborFE::side(Handle_MatSimpleH_int& elms, Handle_MatSimpleH_int& nodes) const {
  elms.rebind(side2elms.getPtr());
  nodes.rebind(side2nodes.getPtr());
}

void NeighborFE::nodeSide(int n, VecSimplest_int& v) const {
  copySideRow(*node2sides, n, v);
}

void NeighborFE::nodeSide(Handle_MatSimpleH_int& table) const {
  table.rebind(node2sides.getPtr());
}
