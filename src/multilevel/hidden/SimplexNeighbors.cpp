// Element neighbours of a simplex level across ends, edges and faces, the renumbering that makes
// the longest edge local edge 1, the face refinement edges of tetrahedra, the new-node table,
// and the consistency checks of the neighbour table and of the parent-child relation.
#include <algorithm>
#include <vector>

#include "bt/ArrayStorage.h"
#include "bt/Errors.h"
#include "la/SparseDS.h"
#include "multilevel/hidden/SimplexEdges.h"
#include "multilevel/hidden/SimplexLevel.h"

using simplexedges::edgeNodes;
using simplexedges::edgeOf;
using simplexedges::faceNodes;

namespace {
// The corner permutations that make edge L (index) edge 1: new corner k is former corner
// perm[L][k]. All are even, so the sign of the volume stays.
constexpr int perm[7][5] = {{0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}, {0, 2, 3, 1, 4}, {0, 3, 1, 2, 4},
                            {0, 1, 4, 2, 3}, {0, 2, 4, 3, 1}, {0, 3, 4, 1, 2}};

// newEdge[L][j]: the new local number of former edge j after permutation L; oldEdge[L][k]: the
// former number of new edge k.
struct EdgeMaps {
  int newEdge[7][7] = {};
  int oldEdge[7][7] = {};
  // Inverts perm[L] into inv, the new corner of each former one, and sends both ends of every edge
  // through it. For L = 2 the former corners 1, 2, 3, 4 become 3, 1, 2, 4, so former edge 4
  // (corners 1 and 4) joins corners 3 and 4 and is now edge 6: newEdge[2][4] = 6 and oldEdge[2][6]
  // = 4.
  constexpr EdgeMaps() {
    for (int L = 1; L <= 6; ++L) {
      int inv[5] = {};
      for (int k = 1; k <= 4; ++k)
        inv[perm[L][k]] = k;
      for (int j = 1; j <= 6; ++j) {
        newEdge[L][j] = edgeOf[inv[edgeNodes[j][0]]][inv[edgeNodes[j][1]]];
        oldEdge[L][newEdge[L][j]] = j;
      }
    }
  }
};
constexpr EdgeMaps edgeMaps;

bool isOneOf(int x, int a, int b, int c) {
  return x == a || x == b || x == c;
}
} // namespace

void SimplexLevel::initNeighbor(bool reorder2D) {
  if (elmNeighbors.rows() != nel || elmNeighbors.columns() != nsd + 1)
    elmNeighbors.redim(nel, nsd + 1);
  // Zero stands for no neighbour, and the searches in two and three dimensions also read it as a
  // side not yet paired.
  elmNeighbors.fill(0);
  if (nsd == 1)
    initNeighbor1D();
  else if (nsd == 2)
    initNeighbor2D(reorder2D);
  else if (nsd == 3)
    initNeighbor3D();
  else
    errorFP(where("::initNeighbor").c_str(), "nsd = %d not implemented", nsd);
  neighborsComputed = true;
}

// Column 2 holds the neighbour at the first node and column 1 the one at the last node. seen keeps
// the first element met at each node, and the second one links both ways. A shared node is taken
// as the last of one element and the first of the other: with elements (1,2) and (2,3), element 2
// finds element 1 at node 2 and sets entries (2,2) = 1 and (1,1) = 2.
void SimplexLevel::initNeighbor1D() {
  std::vector<int, qv::ArrayAllocator<int>> seen(static_cast<size_t>(nno) + 1, 0);
  for (int i = 1; i <= nel; ++i) {
    const int f = nodel(i, 1);
    const int l = nodel(i, getElmType(i) == "ElmB2n1D" || maxnne < 3 ? 2 : 3);
    if (int p = seen[static_cast<size_t>(f)]) {
      elmNeighbors(i, 2) = p;
      elmNeighbors(p, 1) = i;
    } else {
      seen[static_cast<size_t>(f)] = i;
    }
    if (int p = seen[static_cast<size_t>(l)]) {
      elmNeighbors(i, 1) = p;
      elmNeighbors(p, 2) = i;
    } else {
      seen[static_cast<size_t>(l)] = i;
    }
  }
}

void SimplexLevel::initNeighbor2D(bool reorder) {
  // Triangles only; the elements of another type have no neighbours here.
  const bool quadratic = levelType() == "ElmT6n2D";
  if (!quadratic && levelType() != "ElmT3n2D")
    return;
  // On a finer level the local numbering is kept unless the caller asks, because edge 1 is the
  // refinement edge that the marking follows.
  if (coarsestGrid || reorder) {
    bool changed = false;
    for (int e = 1; e <= nel; ++e) {
      const int L = getLongestEdgeNo(e);
      if (L == 1)
        continue;
      int* p = nodel[e];
      // Edge 2 first: (1,2,3) <- (2,3,1); edge 3: (1,2,3) <- (3,1,2); the midnodes follow.
      const int s = L - 1;
      const int c[3] = {p[1], p[2], p[3]};
      // A cyclic shift keeps the orientation of the triangle. With L = 2, corners (7,8,9) become
      // (8,9,7).
      for (int k = 0; k < 3; ++k)
        p[k + 1] = c[(k + s) % 3];
      if (quadratic) {
        // Midnode j+3 lies on edge j, so the midnodes must shift by the same amount as the
        // corners.
        const int m[3] = {p[4], p[5], p[6]};
        for (int k = 0; k < 3; ++k)
          p[k + 4] = m[(k + s) % 3];
      }
      changed = true;
    }
    if (changed)
      info.forceInit();
  }
  if (!quadratic) {
    // The elements of every node as compressed rows, ascending.
    std::vector<int, qv::ArrayAllocator<int>> start(static_cast<size_t>(nno) + 2, 0);
    // The count of node n goes to start[n+1], so that the running sum turns start[n] into the
    // first position of node n and start[n+1] into one past its last. Counts 2 and 1 give
    // start[1..3] = 1, 3, 4.
    for (int e = 1; e <= nel; ++e)
      for (int k = 1; k <= 3; ++k)
        ++start[static_cast<size_t>(nodel(e, k)) + 1];
    start[1] = 1;
    for (int n = 1; n <= nno; ++n)
      start[static_cast<size_t>(n) + 1] += start[static_cast<size_t>(n)];
    std::vector<int, qv::ArrayAllocator<int>> elms(static_cast<size_t>(3 * nel) + 1);
    // A copy serves as the write positions, since start itself is still needed to bound the rows
    // below.
    std::vector<int, qv::ArrayAllocator<int>> fill(start.begin(), start.end());
    for (int e = 1; e <= nel; ++e)
      for (int k = 1; k <= 3; ++k)
        elms[static_cast<size_t>(fill[static_cast<size_t>(nodel(e, k))]++)] = e;
    for (int i = nel; i >= 1; --i) {
      for (int j = 1; j <= 3; ++j) {
        // A side already set was paired from the other triangle.
        if (elmNeighbors(i, j) != 0)
          continue;
        const int a = nodel(i, j), b = nodel(i, j % 3 + 1);
        for (int q = start[static_cast<size_t>(a)]; q < start[static_cast<size_t>(a) + 1]; ++q) {
          const int k = elms[static_cast<size_t>(q)];
          if (k == i)
            continue;
          const int* pk = nodel[k];
          // m becomes the corner of k at node b, or stays 0 when k touches only node a. Edge m
          // runs from corner m to the next one; if a is the corner before instead, the edge is
          // numbered after that corner: m = 1 gives 3, m = 2 gives 1, m = 3 gives 2.
          int m = 0;
          for (int t = 1; t <= 3; ++t)
            if (pk[t] == b)
              m = t;
          if (m == 0)
            continue;
          // The shared edge runs b -> a in k (consistent orientation: edge m), or a -> b.
          const int side = pk[m % 3 + 1] == a ? m : (m + 1) % 3 + 1;
          elmNeighbors(i, j) = k;
          elmNeighbors(k, side) = i;
          break;
        }
      }
    }
    return;
  }
  // Quadratic triangles: a midnode belongs to at most two elements.
  std::vector<int, qv::ArrayAllocator<int>> seen(static_cast<size_t>(nno) + 1, 0);
  for (int i = 1; i <= nel; ++i)
    for (int j = 1; j <= 3; ++j) {
      const int mid = nodel(i, j + 3);
      // The second triangle to reach a midnode finds the first one here and links both sides; a
      // midnode met once leaves its side at 0, a boundary edge.
      if (int k = seen[static_cast<size_t>(mid)]) {
        elmNeighbors(i, j) = k;
        const int* pk = nodel[k];
        const int c = pk[4] == mid ? 1 : pk[5] == mid ? 2 : 3;
        elmNeighbors(k, c) = i;
      } else {
        seen[static_cast<size_t>(mid)] = i;
      }
    }
}

// Makes the node-to-element table available that the face searches and getElmsAtEdge read. If the
// first call leaves no usable table, a forced second one builds it.
void SimplexLevel::provideNodeToElms() {
  info.initNeighbor(*this, true, false, false, false);
  if (!info.neighbors().n2e().ok()) {
    info.forceInit();
    info.initNeighbor(*this, true, false, false, false);
  }
}

// Works in two passes. The first renumbers each tetrahedron and picks its face refinement edges;
// the second pairs the faces through the node-to-element table, which is provided after the
// renumbering is complete.
void SimplexLevel::initNeighbor3D() {
  face1MarkedEdge.redim(nel);
  face2MarkedEdge.redim(nel);
  edgeLengths.redim(6);
  edgeOrder.redim(6);
  const bool quadratic = levelType() == "ElmT10n3D";
  if (!quadratic && levelType() != "ElmT4n3D")
    return;
  const String at = where("::initNeighbor3D");
  bool changed = false;
  for (int i = 1; i <= nel; ++i) {
    getEdgeLengthOrder(edgeOrder, i);
    const int L = edgeOrder(1);
    if (L < 1 || L > 6) {
      errorFP(at.c_str(), "illegal value %d", L);
      continue;
    }
    int* p = nodel[i];
    if (L != 1) {
      // The corners are copied first because the permutation overwrites them in place.
      const int c[5] = {0, p[1], p[2], p[3], p[4]};
      for (int k = 1; k <= 4; ++k)
        p[k] = c[perm[L][k]];
      if (quadratic) {
        int m[7];
        // The midnode of edge j is local node j+4 and must follow its edge to the new number.
        for (int j = 1; j <= 6; ++j)
          m[edgeMaps.newEdge[L][j]] = p[j + 4];
        for (int k = 1; k <= 6; ++k)
          p[k + 4] = m[k];
      }
      changed = true;
    }
    // The order is in the former numbering: search it under the former numbers of the edges.
    const int* old = edgeMaps.oldEdge[L];
    // Edges 2, 5, 6 bound face 2 and edges 3, 4, 6 bound face 3, the two faces without edge 1. The
    // results are used by markEdgeRec3D as edge numbers of the renumbered element.
    const int f1 = firstOf256(edgeOrder, old[2], old[5], old[6]);
    const int f2 = firstOf346(edgeOrder, old[3], old[4], old[6]);
    face1MarkedEdge(i) = f1;
    face2MarkedEdge(i) = f2;
  }
  if (changed)
    info.forceInit();
  provideNodeToElms();

  // Records neighbour k across face f of element i on both sides.
  auto record = [this](int i, int f, int k) {
    // No element across the face means a boundary face: the entry stays 0, and element 0 must not
    // be indexed.
    if (k == 0)
      return;
    elmNeighbors(i, f) = k;
    const int* p = nodel[i];
    // The neighbour numbers the shared face its own way, so its column is found from the three
    // corner nodes.
    elmNeighbors(
        k, getFaceNo(p[faceNodes[f][0]], p[faceNodes[f][1]], p[faceNodes[f][2]], k, false)) = i;
  };
  for (int i = nel; i >= 1; --i) {
    const int* p = nodel[i];
    if (!quadratic) {
      const int A = p[1], B = p[2], C = p[3], D = p[4];
      // Faces 1 and 4 share edge AB, so when both are open one scan of the elements at A serves
      // both. Faces 2 and 3 are treated alike through edge CD.
      const bool s1 = elmNeighbors(i, 1) != 0, s4 = elmNeighbors(i, 4) != 0;
      if (s1 && !s4) {
        record(i, 4, getElmAtFace(A, B, C, i));
      } else if (s4 && !s1) {
        record(i, 1, getElmAtFace(A, B, D, i));
      } else if (!s1 && !s4) {
        int across1 = 0, across4 = 0;
        getElmsAtFaces(A, B, D, C, i, across1, across4);
        record(i, 1, across1);
        record(i, 4, across4);
      }
      const bool s2 = elmNeighbors(i, 2) != 0, s3 = elmNeighbors(i, 3) != 0;
      if (s2 && !s3) {
        record(i, 3, getElmAtFace(A, C, D, i));
      } else if (s3 && !s2) {
        record(i, 2, getElmAtFace(B, C, D, i));
      } else if (!s2 && !s3) {
        int across2 = 0, across3 = 0;
        getElmsAtFaces(C, D, B, A, i, across2, across3);
        record(i, 2, across2);
        record(i, 3, across3);
      }
    } else {
      // Two midnodes identify a face: nodes 5 and 8 lie on edges 1 and 4, which both belong to
      // face 1 alone.
      static constexpr int mids[5][2] = {{0, 0}, {5, 8}, {6, 9}, {7, 8}, {5, 6}};
      for (int f = 1; f <= 4; ++f)
        if (elmNeighbors(i, f) == 0)
          record(i, f, getElmAtFace(p[mids[f][0]], p[mids[f][1]], i));
    }
  }
}

namespace {
bool contains(const int* row, int n, int node) {
  for (int t = 1; t <= n; ++t)
    if (row[t] == node)
      return true;
  return false;
}
} // namespace

// Scans the elements at nodeA for the first one, other than skip, that also holds the remaining
// nodes. nodeC = 0 means that two nodes suffice; the result 0 means no such element.
int SimplexLevel::elmWithNodes(int nodeA, int nodeB, int nodeC, int skip) const {
  const SparseDS& t = *info.neighbors().n2e();
  const int n = getMaxNoNodesInElm();
  for (int q = t.irow(nodeA); q < t.irow(nodeA + 1); ++q) {
    const int k = t.jcol(q);
    if (k != skip && contains(nodel[k], n, nodeB) && (nodeC == 0 || contains(nodel[k], n, nodeC)))
      return k;
  }
  return 0;
}

int SimplexLevel::getElmAtFace(int nodeA, int nodeB, int nodeC, int skip) const {
  return elmWithNodes(nodeA, nodeB, nodeC, skip);
}

int SimplexLevel::getElmAtFace(int nodeA, int nodeB, int skip) const {
  return elmWithNodes(nodeA, nodeB, 0, skip);
}

void SimplexLevel::getElmsAtFaces(int nodeA, int nodeB, int nodeC, int nodeD, int skip, int& elmC,
                                  int& elmD) const {
  elmC = elmD = 0;
  const SparseDS& t = *info.neighbors().n2e();
  const int n = getMaxNoNodesInElm();
  for (int q = t.irow(nodeA); q < t.irow(nodeA + 1); ++q) {
    const int k = t.jcol(q);
    if (k == skip || !contains(nodel[k], n, nodeB))
      continue;
    // An element that holds nodeA and nodeB is tried for nodeC first and then for nodeD; the scan
    // ends once both are found.
    if (elmC == 0 && contains(nodel[k], n, nodeC))
      elmC = k;
    else if (elmD == 0 && contains(nodel[k], n, nodeD))
      elmD = k;
    if (elmC != 0 && elmD != 0)
      return;
  }
}

int SimplexLevel::getFaceNo(int a, int b, int c, int e, bool check) const {
  const int* p = nodel[e];
  // Without check the three nodes must be corners of e, and the corner left out decides the face.
  // For corners (10,11,12,13) and nodes 10, 11, 13, corner 3 is missing, which gives face 1. With
  // check, nodes that form no face of e give 0.
  if (!check) {
    if (!isOneOf(p[1], a, b, c))
      return 2;
    if (!isOneOf(p[2], a, b, c))
      return 3;
    if (!isOneOf(p[3], a, b, c))
      return 1;
    return 4;
  }
  for (int f = 1; f <= 4; ++f)
    if (isOneOf(p[faceNodes[f][0]], a, b, c) && isOneOf(p[faceNodes[f][1]], a, b, c) &&
        isOneOf(p[faceNodes[f][2]], a, b, c))
      return f;
  return 0;
}

void SimplexLevel::getGlobNodesOnFace(int& nodeA, int& nodeB, int& nodeC, int face, int e) const {
  // After an illegal face number the three output nodes keep their former values.
  if (face < 1 || face > 4) {
    errorFP(where(":: getNodesOnFace").c_str(), "illegal face number %d", face);
    return;
  }
  nodeA = nodel(e, faceNodes[face][0]);
  nodeB = nodel(e, faceNodes[face][1]);
  nodeC = nodel(e, faceNodes[face][2]);
}

void SimplexLevel::initNumbering() {
  // The type is checked first: the neighbour search reads the nodes the type has.
  const String type = levelType();
  // Quadratic triangles need two entries per edge, k and k+3, as a cut creates two new nodes
  // there.
  int columns = 0;
  if (type == "ElmB2n1D" || type == "ElmB3n1D")
    columns = 1;
  else if (type == "ElmT3n2D")
    columns = 3;
  else if (type == "ElmT6n2D" || type == "ElmT4n3D")
    columns = 6;
  else if (type == "ElmT10n3D")
    columns = 31;
  else
    fatalerrorFP(where(":: initNumbering").c_str(), " %s not implemented", type.c_str());
  if (!neighborsComputed)
    initNeighbor(false);
  if (edgeNewNodes.rows() != nel || edgeNewNodes.columns() != columns)
    edgeNewNodes.redim(nel, columns);
  // Zero marks an uncut edge, which is what ends the marking recursion, so old marks must be
  // cleared. New nodes are numbered on from nno: with nno = 9 the first is 10.
  edgeNewNodes.fill(0);
  newNodesSet = true;
  currNodeNo = nno;
}

bool SimplexLevel::isElmNeighbor(int a, int b) const {
  if (!neighborsComputed) {
    warningFP(where("::isElmNeighbor").c_str(), "Element neighbors not computed");
    return false;
  }
  if (a == 0) {
    warningFP(where("::isElmNeighbor").c_str(), "Element number is 0");
    return false;
  }
  // Looks in the row of a only, so the answer is one-sided. With b = 0 it tells whether a has a
  // side without neighbour.
  for (int j = 1; j <= nsd + 1; ++j)
    if (elmNeighbors(a, j) == b)
      return true;
  return false;
}

bool SimplexLevel::isElmNeighborConsistent() const {
  const String at = where(":: isElmNeighborConsistent");
  if (!neighborsComputed) {
    errorFP(at.c_str(), "Neighbor info is not computed");
    return false;
  }
  for (int i = 1; i <= nel; ++i)
    for (int j = 1; j <= nsd + 1; ++j) {
      const int b = elmNeighbors(i, j);
      // Neighbourhood must be mutual; the check stops at the first pair where it is not.
      if (b != 0 && !isElmNeighbor(b, i)) {
        errorFP(at.c_str(),
                "\nElement %d and face/edge/node %d, neighbor is %d\nparents are %d "
                "and %d.",
                i, j, b, getParent(i), getParent(b));
        return false;
      }
    }
  return true;
}

bool SimplexLevel::checkParentInfo() const {
  if (!hasParentLevel())
    return true;
  const SimplexLevel& p = *parentGrid;
  if (p.finestGrid)
    fatalerrorFP(where("::checkParentInfo").c_str(), "Inconsistency, the two grids do not agree.");
  if (!parentInfo || !p.childrenInfo)
    return false;
  // The children of parent q are the elements firstChild(q) to firstChild(q+1)-1, so each element
  // must lie in the range of the parent it names. With firstChild(3) = 7 and firstChild(4) = 9,
  // elements 7 and 8 must name parent 3.
  for (int i = 1; i <= nel; ++i) {
    const int q = parentElm(i);
    if (q < 1 || q > p.nel || i < p.firstChild(q) || i >= p.firstChild(q + 1))
      return false;
  }
  return true;
}

bool SimplexLevel::checkChildrenInfo() const {
  if (finestGrid || !childGrid)
    return true;
  const SimplexLevel& c = *childGrid;
  if (c.coarsestGrid)
    fatalerrorFP(where("::checkChildrenInfo").c_str(),
                 "Inconsistency, the two grids do not agree.");
  if (!childrenInfo || !c.parentInfo)
    return false;
  // The converse of checkParentInfo: every element in a child range must exist on the finer level
  // and name this element as its parent.
  for (int i = 1; i <= nel; ++i)
    for (int k = firstChild(i); k < firstChild(i + 1); ++k)
      if (k < 1 || k > c.nel || c.parentElm(k) != i)
        return false;
  return true;
}
