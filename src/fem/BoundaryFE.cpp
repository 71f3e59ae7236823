/*
 * Builds the sides of a general grid and their links to nodes and elements, all in the
 * constructor. It first inverts the element-to-node relation, then walks the sides of the elements
 * in order; a side without a number becomes a new bound, and the elements that hold its nodes are
 * found through the node-to-element rows and given the same number. The node-to-bound rows come
 * last, from the finished bound lists. After that the object only answers queries by reading or
 * searching rows. In one dimension the nodes serve as bounds and the side search is skipped.
 */
#include "fem/BoundaryFE.h"

#include <algorithm>

#include "fem/ElmDef.h"
#include "fem/GridFE.h"

namespace {
// Row counts (count of row r at index r) into row ends: start[r] ends row r, start[0] = 0.
void countsToStarts(std::vector<int>& start) {
  // Counts {0, 2, 1} become {0, 2, 3}: row 1 takes positions 0 and 1, row 2 takes position 2.
  for (size_t k = 1; k < start.size(); ++k)
    start[k] += start[k - 1];
}
} // namespace

BoundaryFE::BoundaryFE(GridFE& g) : grid(&g) {
  const int nno = g.getNoNodes(), nel = g.getNoElms(), d = g.getNoSpaceDim();
  // Node-to-element relation: one counting and one filling pass, elements in ascending order.
  nodeElmStart.assign(static_cast<size_t>(nno) + 1, 0);
  for (int e = 1; e <= nel; ++e)
    for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
      ++nodeElmStart[static_cast<size_t>(g.loc2glob(e, i))];
  countsToStarts(nodeElmStart);
  nodeElm.assign(static_cast<size_t>(nodeElmStart.back()), 0);
  {
    // A write cursor per node, starting at the beginning of its row and moving on with each entry.
    // The starts themselves must stay intact for later lookups.
    std::vector<int> fill(nodeElmStart.begin(), nodeElmStart.end() - 1);
    for (int e = 1; e <= nel; ++e)
      for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
        nodeElm[static_cast<size_t>(fill[static_cast<size_t>(g.loc2glob(e, i)) - 1]++)] = e;
  }
  elmStart.assign(static_cast<size_t>(nel) + 1, 0);
  if (d == 1) {
    // The bounds are the nodes; an element's bounds are its nodes.
    boundStart.resize(static_cast<size_t>(nno) + 1);
    nodeBoundStart.resize(static_cast<size_t>(nno) + 1);
    // Bound n holds just node n, so both relations are the identity and row n ends at n.
    for (int n = 0; n <= nno; ++n)
      boundStart[static_cast<size_t>(n)] = nodeBoundStart[static_cast<size_t>(n)] = n;
    for (int n = 1; n <= nno; ++n) {
      boundNode.push_back(n);
      nodeBound.push_back(n);
    }
    boundElmStart = nodeElmStart;
    boundElm = nodeElm;
    for (int e = 1; e <= nel; ++e) {
      for (int i = 1; i <= g.getNoNodesInElm(e); ++i)
        elmBound.push_back(g.loc2glob(e, i));
      elmStart[static_cast<size_t>(e)] = static_cast<int>(elmBound.size());
    }
    return;
  }
  // Rows are sized by the number of sides, so side s of element e has the fixed slot elmStart[e-1]
  // + s - 1.
  for (int e = 1; e <= nel; ++e)
    elmStart[static_cast<size_t>(e)] =
        elmStart[static_cast<size_t>(e) - 1] + g.elmDef(e).getNoSides();
  // Zero means that the side has no bound yet; bound numbers start at 1.
  elmBound.assign(static_cast<size_t>(elmStart.back()), 0);
  // With the leading 0 in place, the size of boundStart is the number of the next bound.
  boundStart.assign(1, 0);
  boundElmStart.assign(1, 0);
  boundNode.reserve(static_cast<size_t>(elmStart.back()) * static_cast<size_t>(d));
  std::vector<int> side;
  for (int e = 1; e <= nel; ++e) {
    const ElmDef& def = g.elmDef(e);
    for (int s = 1; s <= def.getNoSides(); ++s) {
      int& entry = elmBound[static_cast<size_t>(elmStart[static_cast<size_t>(e) - 1] + s - 1)];
      // An earlier element sharing this side has already numbered it. Without this skip a shared
      // side would become two bounds.
      if (entry != 0)
        continue;
      const int h = static_cast<int>(boundStart.size());
      const int count = def.getNoGeomtNodesOnSide(s);
      side.assign(static_cast<size_t>(count), 0);
      for (int i = 1; i <= count; ++i)
        side[static_cast<size_t>(permute(d, count, s, i)) - 1] =
            g.loc2glob(e, def.getNodeOnSide(s, i));
      boundNode.insert(boundNode.end(), side.begin(), side.end());
      boundStart.push_back(static_cast<int>(boundNode.size()));
      // The elements that hold the bound's first d nodes.
      const int first = count > 0 ? side[0] : 0;
      const size_t firstElm = boundElm.size();
      // A side without nodes, or with a first node outside the grid, gets a bound with no
      // elements, and its slot stays 0.
      if (first >= 1 && first <= nno)
        for (int p = nodeElmStart[static_cast<size_t>(first) - 1];
             p < nodeElmStart[static_cast<size_t>(first)]; ++p) {
          const int f = nodeElm[static_cast<size_t>(p)];
          bool holds = true;
          // Node 0 is covered by the row being scanned, so the test starts at 1. Checking d nodes
          // is enough to tell an edge or a face apart and spares the higher-order nodes.
          for (int k = 1; k < d && k < count && holds; ++k)
            holds = g.isNodeInElm(side[static_cast<size_t>(k)], f);
          if (holds)
            boundElm.push_back(f);
        }
      boundElmStart.push_back(static_cast<int>(boundElm.size()));
      // Each element of the bound names it at its side.
      for (size_t q = firstElm; q < boundElm.size(); ++q) {
        const int f = boundElm[q];
        // The current element holds its own side, so it is among the candidates; its slot is known
        // and needs no search.
        if (f == e) {
          entry = h;
          continue;
        }
        const ElmDef& fdef = g.elmDef(f);
        for (int i = 1; i <= fdef.getNoSides(); ++i) {
          int& other = elmBound[static_cast<size_t>(elmStart[static_cast<size_t>(f) - 1] + i - 1)];
          if (other != 0)
            continue;
          // Nodes are matched without regard to order, since the neighbour may number the shared
          // side from another corner.
          bool on = true;
          const int k = std::min(d, fdef.getNoGeomtNodesOnSide(i));
          for (int j = 1; j <= k && on; ++j)
            on = std::find(side.begin(), side.end(), g.loc2glob(f, fdef.getNodeOnSide(i, j))) !=
                 side.end();
          if (on) {
            other = h;
            break;
          }
        }
      }
    }
  }
  // Node-to-bound relation from the bound-to-node one: bounds in ascending order.
  const int nb = getNoBounds();
  nodeBoundStart.assign(static_cast<size_t>(nno) + 1, 0);
  // Passes on a node at its first position in the bound's list, so a collapsed side that repeats a
  // node counts once. The counting and filling passes must share this rule, or the rows would not
  // match their sizes.
  auto eachNodeOnce = [&](int b, auto&& take) {
    const int a = boundStart[static_cast<size_t>(b) - 1], z = boundStart[static_cast<size_t>(b)];
    for (int p = a; p < z; ++p) {
      const int n = boundNode[static_cast<size_t>(p)];
      if (std::find(boundNode.begin() + a, boundNode.begin() + p, n) == boundNode.begin() + p)
        take(n);
    }
  };
  for (int b = 1; b <= nb; ++b)
    eachNodeOnce(b, [&](int n) { ++nodeBoundStart[static_cast<size_t>(n)]; });
  countsToStarts(nodeBoundStart);
  nodeBound.assign(static_cast<size_t>(nodeBoundStart.back()), 0);
  std::vector<int> fill(nodeBoundStart.begin(), nodeBoundStart.end() - 1);
  for (int b = 1; b <= nb; ++b)
    eachNodeOnce(
        b, [&](int n) { nodeBound[static_cast<size_t>(fill[static_cast<size_t>(n) - 1]++)] = b; });
}

// Odd sides swap positions 3 and 4, even sides 1 and 2. Side nodes 5, 6, 7, 8 are thus stored as
// 5, 6, 8, 7 on an odd side and 6, 5, 7, 8 on an even one. Other side shapes keep their order.
int BoundaryFE::permute(int d, int nSideNodes, int side, int i) const {
  if (d == 3 && nSideNodes == 4) {
    if (side % 2 == 1) {
      if (i == 3)
        return 4;
      if (i == 4)
        return 3;
    } else {
      if (i == 1)
        return 2;
      if (i == 2)
        return 1;
    }
  }
  return i;
}

// With starts {0, 2, 5}, row 2 covers positions 2 to 4 and gives three entries. An empty row
// resizes v to 0 and returns 0.
int BoundaryFE::copyRow(const std::vector<int>& start, const std::vector<int>& list, int r,
                        VecSimplest_int& v) {
  const int a = start[static_cast<size_t>(r) - 1], z = start[static_cast<size_t>(r)];
  v.redim(z - a);
  for (int p = a; p < z; ++p)
    v(p - a + 1) = list[static_cast<size_t>(p)];
  return z - a;
}

// Searches the bound's row from end to end; the list follows the side, so it is not sorted.
bool BoundaryFE::nodeOnBound(int n, int b) const {
  const auto a = boundNode.begin() + boundStart[static_cast<size_t>(b) - 1];
  const auto z = boundNode.begin() + boundStart[static_cast<size_t>(b)];
  return std::find(a, z, n) != z;
}

bool BoundaryFE::boundOnElm(int b, int e) const {
  const auto a = elmBound.begin() + elmStart[static_cast<size_t>(e) - 1];
  const auto z = elmBound.begin() + elmStart[static_cast<size_t>(e)];
  return std::find(a, z, b) != z;
}

int BoundaryFE::getNodeElms(int n, VecSimplest_int& v) const {
  return copyRow(nodeElmStart, nodeElm, n, v);
}

int BoundaryFE::getBoundNodes(int b, VecSimplest_int& v) const {
  return copyRow(boundStart, boundNode, b, v);
}

int BoundaryFE::getNodeBounds(int n, VecSimplest_int& v) const {
  return copyRow(nodeBoundStart, nodeBound, n, v);
}

// Entry s belongs to side s of the element, so the order carries meaning and must not be sorted.
int BoundaryFE::getElmBounds(int e, VecSimplest_int& v) const {
  return copyRow(elmStart, elmBound, e, v);
}

int BoundaryFE::getBoundElms(int b, VecSimplest_int& v) const {
  return copyRow(boundElmStart, boundElm, b, v);
}
