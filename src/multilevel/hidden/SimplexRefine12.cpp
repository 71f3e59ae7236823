// Subdivision of a marked interval or triangle level into its finer level in one pass: new
// nodes with coordinates and boundary indicators, the children of every element in the fixed
// pattern of its marked edges (newest-vertex bisection, or the regular pattern for fully
// marked triangles), the parent-child relation and the materials. Also the removal of boundary
// indicators from nodes inside the domain.
#include <initializer_list>
#include <vector>

#include "bt/Errors.h"
#include "multilevel/hidden/SimplexEdges.h"
#include "multilevel/hidden/SimplexLevel.h"

namespace {
// Weights (on the first and last node) of the k new nodes that cut an interval into k+1 equal
// parts, k = 1..4, as the interval rule has always written them.
constexpr double cutWeights[5][4][2] = {{},
                                        {{0.5, 0.5}},
                                        {{2.0 / 3.0, 1.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}},
                                        {{0.75, 0.25}, {0.5, 0.5}, {0.25, 0.75}},
                                        {{0.8, 0.2}, {0.6, 0.4}, {0.4, 0.6}, {0.2, 0.8}}};
} // namespace

SimplexLevel* SimplexLevel::startChild(int nnoChild, int nelChild) {
  SimplexLevel* c = newLevel();
  initChild(c, nnoChild, nelChild);
  for (int i = 1; i <= getNoBoInds(); ++i)
    c->putBoIndName(getBoIndName(i), i);
  const int nbind = getNoBoInds();
  for (int n = 1; n <= nno; ++n) {
    for (int d = 1; d <= nsd; ++d)
      c->coor(n, d) = coor(n, d);
    for (int i = 1; i <= nbind; ++i)
      if (boNode(n, i))
        c->setBoInd(n, i);
  }
  currElmNo = 0;
  return c;
}

void SimplexLevel::finishChild(SimplexLevel& c) {
  firstChild(nel + 1) = currElmNo + 1;
  if (!onematerial)
    for (int ch = 1; ch <= c.nel; ++ch)
      c.setMaterialType(ch, material_type(c.parentElm(ch)));
}

void SimplexLevel::endRefinement() {
  if (edgeNewNodes.rows() > 0 || edgeNewNodes.columns() > 0)
    edgeNewNodes.redim(0, 0);
  newNodesSet = false;
}

void SimplexLevel::sharedIndicators(SimplexLevel& c, int a, int b, int m) const {
  const int nbind = getNoBoInds();
  for (int i = 1; i <= nbind; ++i)
    if (c.boNode(a, i) && c.boNode(b, i))
      c.setBoInd(m, i);
}

bool SimplexLevel::refine1D() {
  checkReadyForRefine();
  const String type = levelType();
  const bool quadratic = type == "ElmB3n1D";
  if (!quadratic && type != "ElmB2n1D")
    fatalerrorFP(where(":: refine").c_str(), "Not implemented yet, element type = %s",
                 type.c_str());
  // Counted before the finer level is made, so that it is sized once (and an impossible mark
  // stops the refinement before anything is built).
  int added = 0;
  for (int e = 1; e <= nel; ++e) {
    const int k = edgeNewNodes(e, 1);
    if (k < 0 || k > 4)
      fatalerrorFP(where(":: refine1D").c_str(), "There must be 1-5 new elements.");
    added += k;
  }
  currNodeNo = nno;
  SimplexLevel& c = *startChild(nno + (quadratic ? 2 : 1) * added, nel + added);
  refineIntervals(c);
  finishChild(c);
  endRefinement();
  return true;
}

void SimplexLevel::refineIntervals(SimplexLevel& c) {
  const bool quadratic = levelType() == "ElmB3n1D";
  const int last = quadratic ? 3 : 2;
  std::vector<int> seq(11);
  for (int e = 1; e <= nel; ++e) {
    firstChild(e) = currElmNo + 1;
    const int k = edgeNewNodes(e, 1);
    // The nodes along the element in order; the children are consecutive runs of them.
    int len = 0;
    auto cut = [&](int a, int b) {
      const double xa = coor(a, 1), xb = coor(b, 1);
      seq[static_cast<size_t>(len++)] = a;
      for (int i = 1; i <= k; ++i) {
        const int m = ++currNodeNo;
        c.coor(m, 1) = cutWeights[k][i - 1][0] * xa + cutWeights[k][i - 1][1] * xb;
        sharedIndicators(c, a, b, m);
        seq[static_cast<size_t>(len++)] = m;
      }
    };
    const int* p = nodel[e];
    cut(p[1], p[2]);
    if (quadratic)
      cut(p[2], p[3]);
    seq[static_cast<size_t>(len++)] = p[last];
    const int step = last - 1;
    for (int s = 0; s + step < len; s += step) {
      int* row = c.nodel[++currElmNo];
      for (int i = 0; i <= step; ++i)
        row[i + 1] = seq[static_cast<size_t>(s + i)];
      c.parentElm(currElmNo) = e;
    }
  }
}

bool SimplexLevel::refine2D() {
  checkReadyForRefine();
  const String type = levelType();
  const bool quadratic = type == "ElmT6n2D";
  if (!quadratic && type != "ElmT3n2D")
    fatalerrorFP(where(":: refine").c_str(), "Not implemented yet, element type = %s",
                 type.c_str());
  int added = 0;
  for (int e = 1; e <= nel; ++e)
    if (edgeNewNodes(e, 1) != 0)
      added += 1 + (edgeNewNodes(e, 2) != 0) + (edgeNewNodes(e, 3) != 0);
  SimplexLevel& c = *startChild(currNodeNo + (quadratic ? added : 0), nel + added);
  if (quadratic)
    refineQuadTriangles(c);
  else
    refineTriangles(c);
  finishChild(c);
  if (quadratic)
    placeQuadMidnodes(c);
  endRefinement();
  return true;
}

// How a triangle with all three edges cut is divided: 0 regular, 1 bisection, 2 by the shorter
// diagonal (the regular pattern unless the new edge from edge 1 to the opposite corner is
// clearly shorter than the one between the midpoints of edges 2 and 3).
int SimplexLevel::fullPattern() const {
  if (regularUniformRef || regBisectOrShort == 0)
    return 0;
  return regBisectOrShort == 1 ? 1 : 2;
}

bool SimplexLevel::regularByDiagonal(const SimplexLevel& c, int m1, int m2, int m3, int p3) {
  auto dist2 = [&c](int a, int b) {
    const double dx = c.coor(a, 1) - c.coor(b, 1), dy = c.coor(a, 2) - c.coor(b, 2);
    return dx * dx + dy * dy;
  };
  return 0.999999 * dist2(m2, m3) <= dist2(m1, p3);
}

void SimplexLevel::refineTriangles(SimplexLevel& c) {
  // The new edge nodes: a node shared by two triangles is placed once (its first coordinate
  // in the finer level is still zero the first time).
  for (int e = 1; e <= nel; ++e) {
    if (edgeNewNodes(e, 1) == 0)
      continue;
    const int* p = nodel[e];
    for (int j = 1; j <= 3; ++j) {
      const int m = edgeNewNodes(e, j);
      if (m == 0 || c.coor(m, 1) != 0.0)
        continue;
      const int a = p[j], b = p[j % 3 + 1];
      c.coor(m, 1) = (coor(a, 1) + coor(b, 1)) * 0.5;
      c.coor(m, 2) = (coor(a, 2) + coor(b, 2)) * 0.5;
      sharedIndicators(c, a, b, m);
    }
  }
  const int pattern = fullPattern();
  auto child = [&c, this](int e, int a, int b, int d) {
    int* row = c.nodel[++currElmNo];
    row[1] = a;
    row[2] = b;
    row[3] = d;
    c.parentElm(currElmNo) = e;
  };
  for (int e = 1; e <= nel; ++e) {
    firstChild(e) = currElmNo + 1;
    const int* p = nodel[e];
    const int p1 = p[1], p2 = p[2], p3 = p[3];
    const int m1 = edgeNewNodes(e, 1), m2 = edgeNewNodes(e, 2), m3 = edgeNewNodes(e, 3);
    if (m1 == 0) {
      child(e, p1, p2, p3);
    } else if (m2 == 0 && m3 == 0) {
      child(e, p3, p1, m1);
      child(e, p2, p3, m1);
    } else if (m3 == 0) {
      child(e, p3, p1, m1);
      child(e, p3, m1, m2);
      child(e, m1, p2, m2);
    } else if (m2 == 0) {
      child(e, p2, p3, m1);
      child(e, m1, p3, m3);
      child(e, p1, m1, m3);
    } else if (pattern == 0 || (pattern == 2 && regularByDiagonal(c, m1, m2, m3, p3))) {
      child(e, p1, m1, m3);
      child(e, m1, p2, m2);
      child(e, m3, m2, p3);
      child(e, m2, m3, m1);
    } else {
      child(e, p1, m1, m3);
      child(e, m1, p2, m2);
      child(e, m1, p3, m3);
      child(e, p3, m1, m2);
    }
  }
}

void SimplexLevel::refineQuadTriangles(SimplexLevel& c) {
  const int pattern = fullPattern();
  auto child = [&c, this](int e, std::initializer_list<int> nodes) {
    int* row = c.nodel[++currElmNo];
    int i = 1;
    for (int n : nodes)
      row[i++] = n;
    c.parentElm(currElmNo) = e;
  };
  for (int e = 1; e <= nel; ++e) {
    firstChild(e) = currElmNo + 1;
    const int* p = nodel[e];
    const int p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4], p5 = p[5], p6 = p[6];
    const int* q = edgeNewNodes[e]; // q[1..6]
    if (q[1] == 0) {
      child(e, {p1, p2, p3, p4, p5, p6});
      continue;
    }
    const int a = currNodeNo + 1, b = currNodeNo + 2, d = currNodeNo + 3;
    if (q[2] == 0 && q[3] == 0) {
      currNodeNo += 1;
      child(e, {p3, p1, p4, p6, q[1], a});
      child(e, {p2, p3, p4, p5, a, q[4]});
    } else if (q[3] == 0) {
      currNodeNo += 2;
      child(e, {p3, p1, p4, p6, q[1], b});
      child(e, {p3, p4, p5, b, a, q[5]});
      child(e, {p4, p2, p5, q[4], q[2], a});
    } else if (q[2] == 0) {
      currNodeNo += 2;
      child(e, {p2, p3, p4, p5, a, q[4]});
      child(e, {p4, p3, p6, a, q[3], b});
      child(e, {p1, p4, p6, q[1], b, q[6]});
    } else {
      currNodeNo += 3;
      if (pattern == 0 || (pattern == 2 && regularByDiagonal(*this, p4, p5, p6, p3))) {
        child(e, {p1, p4, p6, q[1], a, q[6]});
        child(e, {p4, p2, p5, q[4], q[2], b});
        child(e, {p6, p5, p3, d, q[5], q[3]});
        child(e, {p5, p6, p4, d, a, b});
      } else {
        child(e, {p1, p4, p6, q[1], a, q[6]});
        child(e, {p4, p2, p5, q[4], q[2], b});
        child(e, {p4, p3, p6, d, q[3], a});
        child(e, {p3, p4, p5, d, b, q[5]});
      }
    }
  }
}

// The midnodes of the children of divided quadratic triangles that are not placed yet (first
// coordinate still zero) go to the middle of their edge and take the indicators its corners
// share.
void SimplexLevel::placeQuadMidnodes(SimplexLevel& c) {
  static constexpr int corners[3][2] = {{1, 2}, {2, 3}, {3, 1}};
  for (int e = 1; e <= nel; ++e) {
    if (getNoChildren(e) <= 1)
      continue;
    for (int ch = firstChild(e); ch < firstChild(e + 1); ++ch) {
      const int* row = c.nodel[ch];
      for (int j = 0; j < 3; ++j) {
        const int m = row[j + 4];
        if (c.coor(m, 1) != 0.0)
          continue;
        const int a = row[corners[j][0]], b = row[corners[j][1]];
        c.coor(m, 1) = (c.coor(a, 1) + c.coor(b, 1)) * 0.5;
        c.coor(m, 2) = (c.coor(a, 2) + c.coor(b, 2)) * 0.5;
        sharedIndicators(c, a, b, m);
      }
    }
  }
}

void SimplexLevel::removeInteriorIndicators() {
  if (!neighborsComputed)
    initNeighbor(false);
  std::vector<char> interior(static_cast<size_t>(nno) + 1, 1);
  auto boundary = [&interior](int n) { interior[static_cast<size_t>(n)] = 0; };
  const bool quadratic =
      getNoNodesInElm(1) == 6 || getNoNodesInElm(1) == 10 || levelType() == "ElmB3n1D";
  if (nsd == 1) {
    const int last = quadratic ? 3 : 2;
    for (int e = 1; e <= nel; ++e) {
      if (elmNeighbors(e, 2) == 0)
        boundary(nodel(e, 1));
      if (elmNeighbors(e, 1) == 0)
        boundary(nodel(e, last));
    }
  } else if (nsd == 2) {
    for (int e = 1; e <= nel; ++e)
      for (int j = 1; j <= 3; ++j)
        if (elmNeighbors(e, j) == 0) {
          boundary(nodel(e, j));
          boundary(nodel(e, j % 3 + 1));
          if (quadratic)
            boundary(nodel(e, j + 3));
        }
  } else if (nsd == 3) {
    using simplexedges::edgeOf;
    using simplexedges::faceNodes;
    // The middle node of local edge k of a ten-node tetrahedron is its local node 4 + k.
    for (int e = 1; e <= nel; ++e)
      for (int f = 1; f <= 4; ++f)
        if (elmNeighbors(e, f) == 0)
          for (int t = 0; t < 3; ++t) {
            const int a = faceNodes[f][t], b = faceNodes[f][(t + 1) % 3];
            boundary(nodel(e, a));
            if (quadratic)
              boundary(nodel(e, 4 + edgeOf[a][b]));
          }
  } else {
    // Without a neighbour table no node is known to lie inside: every indicator is kept.
    errorFP(where(":: removeInteriorIndicators").c_str(), "nsd=%d", nsd);
    return;
  }
  const int nbind = getNoBoInds();
  for (int n = 1; n <= nno; ++n)
    if (interior[static_cast<size_t>(n)])
      for (int i = 1; i <= nbind; ++i)
        if (boNode(n, i))
          clearBoInd(n, i);
}
