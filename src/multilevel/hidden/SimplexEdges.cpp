// The local edge numbering of intervals, triangles and tetrahedra, the edge-length order of a
// tetrahedron with its tie-break, and the longest, second-longest and shortest edge queries.
#include "multilevel/hidden/SimplexEdges.h"
#include "bt/Errors.h"
#include "multilevel/hidden/SimplexLevel.h"

// Fills u and v with the global nodes of local edge k. An edge number outside 1..6 is reported and
// leaves both as the caller set them, so they need a value beforehand.
void SimplexLevel::getNodesOnEdge(int e, int k, int& u, int& v) const {
  if (k < 1 || k > 6) {
    errorFP(where(":: getNodesOnEdge").c_str(), "illegal edge number %d", k);
    return;
  }
  u = nodel(e, simplexedges::edgeNodes[k][0]);
  v = nodel(e, simplexedges::edgeNodes[k][1]);
}

// Inverse of getNodesOnEdge for two different corners of e, in either order: u = p[3], v = p[2]
// gives edge 2. Nothing checks that the nodes belong to e; a foreign node falls through to the
// last choice of its branch.
int SimplexLevel::getLocEdgeNo(int u, int v, int e) const {
  const int* p = nodel[e];
  if (u == p[1])
    return v == p[2] ? 1 : v == p[3] ? 3 : 4;
  if (u == p[2])
    return v == p[1] ? 1 : v == p[3] ? 2 : 5;
  if (u == p[3])
    return v == p[1] ? 3 : v == p[2] ? 2 : 6;
  return v == p[1] ? 4 : v == p[2] ? 5 : 6;
}

void SimplexLevel::getEdgeLengthOrder(VecSimple_int& order, int e) {
  const int* p = nodel[e];
  for (int j = 1; j <= 6; ++j) {
    // Squared lengths order the edges as the lengths would, without a square root. They stay
    // indexed by edge number, not by place in the order.
    const int a = p[simplexedges::edgeNodes[j][0]], b = p[simplexedges::edgeNodes[j][1]];
    double s = 0;
    for (int d = 1; d <= 3; ++d) {
      const double t = coor(a, d) - coor(b, d);
      s += t * t;
    }
    edgeLengths(j) = s;
  }
  for (int j = 1; j <= 6; ++j)
    order(j) = j;
  // Insertion sort, longest first. Squared lengths 4, 9, 1 of edges 1, 2, 3 give 2, 1 after the
  // first step and 2, 1, 3 after the second.
  for (int i = 2; i <= 6; ++i) {
    const int key = order(i);
    int pos = i;
    while (pos > 1) {
      const int q = order(pos - 1);
      // True when q has to move behind key: it is shorter, or equally long and lower by lessThan.
      // Among equal edges the one lessThan ranks lowest therefore comes last.
      const bool before = edgeLengths(q) < edgeLengths(key) ||
                          (edgeLengths(q) == edgeLengths(key) && lessThan(q, key, e));
      if (!before)
        break;
      order(pos) = q;
      --pos;
    }
    order(pos) = key;
  }
}

bool SimplexLevel::lessThan(int a, int b, int e) const {
  const int* p = nodel[e];
  const int a1 = p[simplexedges::edgeNodes[a][0]], a2 = p[simplexedges::edgeNodes[a][1]];
  const int b1 = p[simplexedges::edgeNodes[b][0]], b2 = p[simplexedges::edgeNodes[b][1]];
  if (policy.twin && !nodeForEqualTest) {
    for (int d = 1; d <= nsd; ++d) {
      // The sum of the end coordinates is twice the midpoint, which compares the same way without
      // halving.
      const double sa = coor(a1, d) + coor(a2, d), sb = coor(b1, d) + coor(b2, d);
      if (sa < sb)
        return true;
      if (sa > sb)
        return false;
    }
    errorFP(where(":: lessThan").c_str(),
            "\nThe coordinates are identical,\nelement %d, edge numbers %d %d, node numbers %d "
            "%d %d %d",
            e, a, b, a1, a2, b1, b2);
    return false;
  }
  // Smaller lower node first; when the lower nodes agree, the sums compare the other ends. Edge
  // (3,7) precedes (3,9) as 10 < 12, and (9,3) precedes (4,5) as 3 < 4.
  const int ma = a1 < a2 ? a1 : a2, mb = b1 < b2 ? b1 : b2;
  return ma < mb || (ma == mb && a1 + a2 < b1 + b2);
}

// The four edge queries: which = 0 longest, 1 second longest and 2 shortest of an element
// whose edge 1 is the longest, 3 shortest. Ties: the lower edge number for the longest, the
// higher for the shortest.
int SimplexLevel::edgeQuery(int e, int which, const char* what) {
  if (nsd == 2) {
    double L[4];
    const int* p = nodel[e];
    for (int j = 1; j <= 3; ++j) {
      const int a = p[j], b = p[j % 3 + 1];
      const double dx = coor(a, 1) - coor(b, 1), dy = coor(a, 2) - coor(b, 2);
      L[j] = dx * dx + dy * dy;
    }
    // Squared lengths 5, 3, 3 give edge 1 as longest, 2 as second longest and 3 as shortest.
    switch (which) {
    case 0:
      return L[1] >= L[2] && L[1] >= L[3] ? 1 : L[3] > L[2] ? 3 : 2;
    case 1:
      return L[3] > L[2] ? 3 : 2;
    case 2:
      return L[3] > L[2] ? 2 : 3;
    default:
      return L[1] < L[2] && L[1] < L[3] ? 1 : L[3] > L[2] ? 2 : 3;
    }
  }
  if (nsd == 3) {
    static constexpr int position[4] = {1, 2, 6, 6};
    // Overwrites the members edgeOrder and edgeLengths. Ties in 3D follow lessThan, not the edge
    // numbers.
    getEdgeLengthOrder(edgeOrder, e);
    return edgeOrder(position[which]);
  }
  errorFP(where(what).c_str(), "only implemented in 2D and 3D nsd=%d", nsd);
  return 0;
}

int SimplexLevel::getLongestEdgeNo(int e) {
  return edgeQuery(e, 0, ":: getLongestEdgeNo");
}

int SimplexLevel::getSecondLongestEdgeNo1(int e) {
  return edgeQuery(e, 1, ":: getSecondLongestEdgeNo1");
}

int SimplexLevel::getShortestEdgeNo1(int e) {
  return edgeQuery(e, 2, ":: getShortestEdgeNo1");
}

// In 2D this also compares edge 1, which getShortestEdgeNo1 leaves out; in 3D both take the last
// place of the order.
int SimplexLevel::getShortestEdgeNo(int e) {
  return edgeQuery(e, 3, ":: getShortestEdgeNo");
}
