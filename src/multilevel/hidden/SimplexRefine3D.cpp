// Subdivision of a marked tetrahedron level: every tetrahedron with a cut edge is bisected at
// its edge 1, and each half further at the cut edges of the face it inherits, by fixed
// patterns; fully marked tetrahedra of a regular uniform refinement are divided into eight
// around their shortest interior diagonal.
#include "bt/Errors.h"
#include "multilevel/hidden/SimplexEdges.h"
#include "multilevel/hidden/SimplexLevel.h"

namespace {

// Node symbols of the pattern tables: N1..N4 are 1..4, M1..M6 (new nodes on edges 1..6) are
// 5..10.
enum : unsigned char { N1 = 1, N2, N3, N4, M1, M2, M3, M4, M5, M6 };

constexpr int bit(int edge) {
  return 1 << (edge - 1);
}

// One row of a half table: the cut edges of the half's face (a mask over edges 1..6), the
// face's refinement edge and the children in order (unused rows zero).
struct HalfRow {
  int face;
  int refEdge;
  unsigned char child[4][4];
};

// The half that holds node 2 (its face is opposite node 1: edges 2, 5, 6).
constexpr HalfRow node2Half[] = {
    {0, 2, {{N3, N2, N4, M1}}},
    {0, 5, {{N2, N4, N3, M1}}},
    {0, 6, {{N4, N3, N2, M1}}},
    {bit(2), 2, {{N4, N2, M1, M2}, {N3, N4, M1, M2}}},
    {bit(5), 5, {{N2, N3, M1, M5}, {N3, N4, M1, M5}}},
    {bit(6), 6, {{N2, N4, M6, M1}, {N3, N2, M6, M1}}},
    {bit(2) | bit(5), 2, {{M1, N2, M2, M5}, {N3, N4, M1, M2}, {M2, N4, M1, M5}}},
    {bit(2) | bit(5), 5, {{M1, N2, M2, M5}, {N3, M5, M1, M2}, {N3, N4, M1, M5}}},
    {bit(2) | bit(6), 2, {{M1, N3, M6, M2}, {N4, N2, M1, M2}, {N4, M2, M1, M6}}},
    {bit(2) | bit(6), 6, {{M1, N3, M6, M2}, {N4, N2, M1, M6}, {M6, N2, M1, M2}}},
    {bit(5) | bit(6), 5, {{N4, M1, M6, M5}, {N2, N3, M1, M5}, {N3, M1, M5, M6}}},
    {bit(5) | bit(6), 6, {{N4, M1, M6, M5}, {N2, N3, M1, M6}, {M6, N2, M5, M1}}},
    {bit(2) | bit(5) | bit(6),
     2,
     {{N3, M1, M2, M6}, {N4, M1, M2, M5}, {M1, N4, M2, M6}, {M1, N2, M2, M5}}},
    {bit(2) | bit(5) | bit(6),
     5,
     {{N3, M5, M1, M2}, {M5, N3, M1, M6}, {N4, M1, M6, M5}, {M1, N2, M2, M5}}},
    {bit(2) | bit(5) | bit(6),
     6,
     {{N3, M1, M2, M6}, {M6, N2, M1, M2}, {N4, M1, M6, M5}, {N2, M6, M1, M5}}},
};

// The half that holds node 1 (its face is opposite node 2: edges 3, 4, 6).
constexpr HalfRow node1Half[] = {
    {0, 3, {{N1, N3, N4, M1}}},
    {0, 4, {{N4, N1, N3, M1}}},
    {0, 6, {{N3, N4, N1, M1}}},
    {bit(3), 3, {{N1, N4, M1, M3}, {N4, N3, M1, M3}}},
    {bit(4), 4, {{N3, N1, M1, M4}, {N4, N3, M1, M4}}},
    {bit(6), 6, {{N1, N3, M6, M1}, {N4, N1, M6, M1}}},
    {bit(3) | bit(4), 3, {{N1, M1, M3, M4}, {N4, M3, M1, M4}, {N4, N3, M1, M3}}},
    {bit(3) | bit(4), 4, {{N1, M1, M3, M4}, {N4, N3, M1, M4}, {M4, N3, M1, M3}}},
    {bit(3) | bit(6), 3, {{M1, N3, M3, M6}, {N1, N4, M1, M3}, {M3, N4, M1, M6}}},
    {bit(3) | bit(6), 6, {{M1, N3, M3, M6}, {N1, N4, M1, M6}, {N1, M6, M1, M3}}},
    {bit(4) | bit(6), 4, {{M1, N4, M6, M4}, {N3, N1, M1, M4}, {N3, M4, M1, M6}}},
    {bit(4) | bit(6), 6, {{M1, N4, M6, M4}, {N3, N1, M1, M6}, {M6, N1, M1, M4}}},
    {bit(3) | bit(4) | bit(6),
     3,
     {{M1, N3, M3, M6}, {N4, M1, M3, M6}, {M1, N4, M3, M4}, {N1, M1, M3, M4}}},
    {bit(3) | bit(4) | bit(6),
     4,
     {{N3, M1, M4, M3}, {M1, N3, M4, M6}, {M1, N4, M6, M4}, {N1, M1, M3, M4}}},
    {bit(3) | bit(4) | bit(6),
     6,
     {{M1, N3, M3, M6}, {N1, M6, M1, M3}, {M1, N4, M6, M4}, {M6, N1, M1, M4}}},
};

// The order of the children of both halves by the element's cut edges (edge 1 always among
// them): 'A' takes the next child of the node-1 half, 'B' of the node-2 half.
struct OrderRow {
  int cut;
  const char* order;
};
constexpr int E1 = 1;
constexpr OrderRow orders[] = {
    {E1, "BA"},
    {E1 | bit(2), "ABB"},
    {E1 | bit(3), "BAA"},
    {E1 | bit(4), "BAA"},
    {E1 | bit(5), "ABB"},
    {E1 | bit(6), "ABBA"},
    {E1 | bit(2) | bit(3), "BBAA"},
    {E1 | bit(2) | bit(4), "BBAA"},
    {E1 | bit(2) | bit(5), "ABBB"},
    {E1 | bit(2) | bit(6), "AABBB"},
    {E1 | bit(3) | bit(4), "BAAA"},
    {E1 | bit(3) | bit(5), "AABB"},
    {E1 | bit(3) | bit(6), "BBAAA"},
    {E1 | bit(4) | bit(5), "AABB"},
    {E1 | bit(4) | bit(6), "BBAAA"},
    {E1 | bit(5) | bit(6), "AABBB"},
    {E1 | bit(2) | bit(3) | bit(4), "BBAAA"},
    {E1 | bit(2) | bit(3) | bit(5), "AABBB"},
    {E1 | bit(2) | bit(3) | bit(6), "BBBAAA"},
    {E1 | bit(2) | bit(4) | bit(5), "AABBB"},
    {E1 | bit(2) | bit(4) | bit(6), "BBBAAA"},
    {E1 | bit(2) | bit(5) | bit(6), "AABBBB"},
    {E1 | bit(3) | bit(4) | bit(5), "BBAAA"},
    {E1 | bit(3) | bit(4) | bit(6), "BBAAAA"},
    {E1 | bit(3) | bit(5) | bit(6), "AAABBB"},
    {E1 | bit(4) | bit(5) | bit(6), "AAABBB"},
    {E1 | bit(2) | bit(3) | bit(4) | bit(5), "BBBAAA"},
    {E1 | bit(2) | bit(3) | bit(4) | bit(6), "BBBAAAA"},
    {E1 | bit(2) | bit(3) | bit(5) | bit(6), "AAABBBB"},
    {E1 | bit(2) | bit(4) | bit(5) | bit(6), "AAABBBB"},
    {E1 | bit(3) | bit(4) | bit(5) | bit(6), "BBBAAAA"},
    {63, "BBBBAAAA"},
};

// Children whose local node order differs from the half table in a given cut set.
struct Variant {
  int cut;
  char half; // 'A' node-1 half, 'B' node-2 half
  int refEdge;
  int child; // 1-based within the half
  unsigned char nodes[4];
};
constexpr Variant variants[] = {
    {E1 | bit(2) | bit(3) | bit(4), 'A', 4, 3, {N3, M1, M4, M3}},
    {E1 | bit(3) | bit(4) | bit(5), 'A', 3, 2, {M1, N4, M3, M4}},
    {E1 | bit(3) | bit(5) | bit(6), 'A', 3, 3, {N4, M1, M3, M6}},
    {E1 | bit(2) | bit(4) | bit(5) | bit(6), 'A', 4, 3, {M1, N3, M4, M6}},
    {E1 | bit(3) | bit(4) | bit(6), 'A', 3, 2, {M3, N4, M1, M6}},
    {E1 | bit(3) | bit(4) | bit(6), 'A', 3, 3, {N4, M3, M1, M4}},
    {E1 | bit(2) | bit(3) | bit(4) | bit(6), 'A', 3, 2, {M3, N4, M1, M6}},
    {E1 | bit(2) | bit(3) | bit(4) | bit(6), 'A', 3, 3, {N4, M3, M1, M4}},
    {E1 | bit(3) | bit(4) | bit(6), 'A', 4, 1, {M4, N3, M1, M3}},
    {E1 | bit(3) | bit(4) | bit(6), 'A', 4, 2, {N3, M4, M1, M6}},
    {E1 | bit(3) | bit(4) | bit(5) | bit(6), 'A', 4, 1, {M4, N3, M1, M3}},
    {E1 | bit(3) | bit(4) | bit(5) | bit(6), 'A', 4, 2, {N3, M4, M1, M6}},
    {E1 | bit(2) | bit(3) | bit(5), 'B', 5, 2, {M1, N3, M5, M2}},
    {E1 | bit(2) | bit(4) | bit(5), 'B', 2, 3, {N4, M1, M2, M5}},
    {E1 | bit(2) | bit(3) | bit(4) | bit(6), 'B', 2, 3, {M1, N4, M2, M6}},
    {E1 | bit(5) | bit(6), 'B', 5, 3, {M5, N3, M1, M6}},
    {E1 | bit(4) | bit(5) | bit(6), 'B', 5, 3, {M5, N3, M1, M6}},
    {E1 | bit(2) | bit(5) | bit(6), 'B', 2, 2, {M2, N4, M1, M5}},
    {E1 | bit(2) | bit(5) | bit(6), 'B', 2, 3, {N4, M2, M1, M6}},
    {E1 | bit(2) | bit(3) | bit(5) | bit(6), 'B', 2, 2, {M2, N4, M1, M5}},
    {E1 | bit(2) | bit(3) | bit(5) | bit(6), 'B', 2, 3, {N4, M2, M1, M6}},
    {63, 'B', 5, 1, {M1, N3, M5, M2}},
    {63, 'B', 5, 2, {N3, M1, M5, M6}},
};

// The eight children of regular refinement: four corners, then four around diagonal d.
constexpr unsigned char regularChildren[3][8][4] = {
    {{N1, M1, M3, M4},
     {M1, N2, M2, M5},
     {M3, M2, N3, M6},
     {M4, M5, M6, N4},
     {M2, M3, M1, M6},
     {M1, M4, M6, M3},
     {M4, M5, M1, M6},
     {M1, M2, M6, M5}},
    {{N1, M1, M3, M4},
     {M1, N2, M2, M5},
     {M3, M2, N3, M6},
     {M4, M5, M6, N4},
     {M5, M4, M2, M1},
     {M5, M4, M6, M2},
     {M3, M2, M6, M4},
     {M3, M2, M4, M1}},
    {{N1, M1, M3, M4},
     {M1, N2, M2, M5},
     {M3, M2, N3, M6},
     {M4, M5, M6, N4},
     {M3, M2, M5, M1},
     {M3, M2, M6, M5},
     {M5, M4, M6, M3},
     {M5, M4, M3, M1}},
};

// The half-table row of a face with the cut edges cut (among its own edges) and refinement
// edge ref; null when the marks break the rules of the closure.
template <size_t n> const HalfRow* findRow(const HalfRow (&rows)[n], int cut, int ref) {
  for (const HalfRow& r : rows)
    if (r.face == cut && r.refEdge == ref)
      return &r;
  return nullptr;
}

const OrderRow* findOrder(int cut) {
  for (const OrderRow& r : orders)
    if (r.cut == cut)
      return &r;
  return nullptr;
}

} // namespace

int SimplexLevel::firstOf256(VecSimple_int& order) {
  return firstOf256(order, 2, 5, 6);
}

int SimplexLevel::firstOf346(VecSimple_int& order) {
  return firstOf346(order, 3, 4, 6);
}

int SimplexLevel::firstOf256(VecSimple_int& v, int a, int b, int c) {
  for (int r = 2; r <= 4; ++r) {
    if (v(r) == a)
      return 2;
    if (v(r) == b)
      return 5;
    if (v(r) == c)
      return 6;
  }
  errorFP(where(":: firstOf256").c_str(), "should have returned");
  v.print(s_o);
  return 0;
}

int SimplexLevel::firstOf346(VecSimple_int& v, int a, int b, int c) {
  for (int r = 2; r <= 4; ++r) {
    if (v(r) == a)
      return 3;
    if (v(r) == b)
      return 4;
    if (v(r) == c)
      return 6;
  }
  errorFP(where(":: firstOf346").c_str(), "should have returned");
  v.print(s_o);
  return 0;
}

int SimplexLevel::getShortestDiagonal(int e, MatSimple_double& x) {
  auto d2 = [&](int j, int k) {
    const int a = edgeNewNodes(e, j), b = edgeNewNodes(e, k);
    double s = 0;
    for (int d = 1; d <= 3; ++d)
      s += (x(a, d) - x(b, d)) * (x(a, d) - x(b, d));
    return s;
  };
  const double d16 = d2(1, 6), d24 = d2(2, 4), d35 = d2(3, 5);
  if (d16 < d24 && d16 < d35)
    return 1;
  return d24 < d35 ? 2 : 3;
}

bool SimplexLevel::refine3D() {
  checkReadyForRefine();
  const String type = levelType();
  const bool quadratic = type == "ElmT10n3D";
  if (!quadratic && type != "ElmT4n3D")
    fatalerrorFP(where(":: refine3D").c_str(), "Not implemented yet, element type = %s",
                 type.c_str());
  // The children are counted, and the marks checked against the patterns, before the finer
  // level is made: marks that break the rules of the closure refuse the refinement instead of
  // leaving elements unset.
  const int f2 = bit(2) | bit(5) | bit(6), f3 = bit(3) | bit(4) | bit(6);
  int count = 0;
  for (int e = 1; e <= nel; ++e) {
    int cut = 0;
    for (int k = 1; k <= 6; ++k)
      if (!quadratic && edgeNewNodes(e, k) != 0)
        cut |= bit(k);
    if ((cut & 1) == 0) {
      if (cut != 0) {
        errorFP(where("::refine3D").c_str(),
                "element %d has cut edges (pattern %d) but its edge 1 is not cut", e, cut);
        return false;
      }
      ++count;
      continue;
    }
    if (cut == 63 && regularUniformRef) {
      count += 8;
      continue;
    }
    if (!findRow(node2Half, cut & f2, face1MarkedEdge(e))) {
      errorFP(where("::refine3D").c_str(), "wrong number in edge_face2");
      return false;
    }
    if (!findRow(node1Half, cut & f3, face2MarkedEdge(e))) {
      errorFP(where("::refine3D").c_str(), "wrong number in edge_face3");
      return false;
    }
    count += 2 + ((cut >> 1) & 1) + ((cut >> 2) & 1) + ((cut >> 3) & 1) + ((cut >> 4) & 1) +
             2 * ((cut >> 5) & 1);
  }
  SimplexLevel& c = *startChild(currNodeNo, count);
  if (quadratic)
    errorFP(where("::refine3D").c_str(), "ElmT10n3D not yet implemented");
  const int nbind = getNoBoInds();
  for (int e = 1; e <= nel; ++e) {
    firstChild(e) = currElmNo + 1;
    const int* p = nodel[e];
    int val[11] = {0, p[1], p[2], p[3], p[4]};
    int cut = 0;
    for (int k = 1; k <= 6; ++k) {
      const int m = quadratic ? 0 : edgeNewNodes(e, k);
      val[k + 4] = m;
      if (m == 0)
        continue;
      cut |= bit(k);
      if (c.coor(m, 1) != 0.0)
        continue;
      const int a = p[simplexedges::edgeNodes[k][0]], b = p[simplexedges::edgeNodes[k][1]];
      for (int d = 1; d <= 3; ++d)
        c.coor(m, d) = (coor(a, d) + coor(b, d)) * 0.5;
      for (int i = 1; i <= nbind; ++i)
        if (boNode(a, i) && boNode(b, i))
          c.setBoInd(m, i);
    }
    auto child = [&](const unsigned char* n) {
      int* row = c.nodel[++currElmNo];
      for (int i = 0; i < 4; ++i)
        row[i + 1] = val[n[i]];
      c.parentElm(currElmNo) = e;
    };
    if (cut == 0) {
      // Unrefined: the element itself, every node of it (also the midnodes of ten-node ones).
      int* row = c.nodel[++currElmNo];
      for (int i = 1; i <= nodel.columns(); ++i)
        row[i] = p[i];
      c.parentElm(currElmNo) = e;
      continue;
    }
    if (cut == 63 && regularUniformRef) {
      const int d = getShortestDiagonal(e, c.coor);
      for (const auto& n : regularChildren[d - 1])
        child(n);
      continue;
    }
    const HalfRow& b = *findRow(node2Half, cut & f2, face1MarkedEdge(e));
    const HalfRow& a = *findRow(node1Half, cut & f3, face2MarkedEdge(e));
    int nextA = 0, nextB = 0;
    for (const char* h = findOrder(cut)->order; *h; ++h) {
      const bool isA = *h == 'A';
      const HalfRow& r = isA ? a : b;
      const int idx = isA ? nextA++ : nextB++;
      const unsigned char* nodes = r.child[idx];
      for (const Variant& v : variants)
        if (v.cut == cut && v.half == *h && v.refEdge == r.refEdge && v.child == idx + 1)
          nodes = v.nodes;
      child(nodes);
    }
  }
  finishChild(c);
  endRefinement();
  if (!policy.twin) {
    face1MarkedEdge.redim(0);
    face2MarkedEdge.redim(0);
  }
  return true;
}
