/*
 * Answers the boundary relations of a structured box grid by index arithmetic, with no stored
 * tables. Numbers are split into one index per direction, the relation is worked out on the
 * indices, and the result is turned back into numbers. Direction 1 runs fastest; element indices
 * start at 1 and node indices at 0. A bound of type t lies across direction t: its index there is
 * a node index, the others are element indices. The constructor checks that the grid matches the
 * divisions, because the later methods rely on it.
 */
#include "fem/BoundaryStruct.h"

#include <algorithm>

#include "bt/Errors.h"
#include "fem/GridFE.h"

BoundaryStruct::BoundaryStruct(const GridFE& g, const Ptv0dint& div)
    : d(g.getNoSpaceDim()), nne(1 << std::clamp(g.getNoSpaceDim(), 0, 3)) {
  bool valid = d >= 1 && d <= 3 && div.n >= d;
  // The products are formed in long long so that large divisions do not overflow before the
  // comparison with the grid.
  long long nodes = 1, elms = 1;
  for (int k = 1; valid && k <= d; ++k) {
    m[k - 1] = div(k);
    valid = div(k) >= 1;
    nodes *= div(k) + 1LL;
    elms *= div(k);
  }
  valid = valid && nodes == g.getNoNodes() && elms == g.getNoElms();
  // Comparing totals is not enough: elements with another number of nodes, such as higher-order
  // ones, would break the corner arithmetic.
  for (int e = 1; valid && e <= g.getNoElms(); ++e)
    valid = g.getNoNodesInElm(e) == nne;
  if (!valid)
    fatalerrorFP("BoundaryStruct constructor", "Invalid mesh data!");
}

int BoundaryStruct::getNoElms() const {
  return m[0] * (d > 1 ? m[1] : 1) * (d > 2 ? m[2] : 1);
}

int BoundaryStruct::getNoNodes() const {
  return (m[0] + 1) * (d > 1 ? m[1] + 1 : 1) * (d > 2 ? m[2] + 1 : 1);
}

// With 3 by 2 elements there are 2*4 = 8 bounds of type 1 and 3*3 = 9 of type 2, 17 in all. In 3-D
// that layer repeats m[2] times, and type 3 adds m[2] + 1 planes.
int BoundaryStruct::getNoBounds() const {
  if (d == 1)
    return m[0] + 1;
  const int layer = m[1] * (m[0] + 1) + m[0] * (m[1] + 1);
  if (d == 2)
    return layer;
  return m[2] * layer + m[0] * m[1] * (m[2] + 1);
}

// --- numbering

void BoundaryStruct::elmIdx(int e, int* i) const {
  // Peels off one direction at a time. With 3 by 2 elements, element 5 gives r = 4, so 4 % 3 + 1 =
  // 2, then 1 % 2 + 1 = 2: indices (2, 2). Unused directions get 1.
  int r = e - 1;
  for (int k = 0; k < 3; ++k) {
    const int mk = k < d ? m[k] : 1;
    i[k] = r % mk + 1;
    r /= mk;
  }
}

void BoundaryStruct::nodeIdx(int n, int* j) const {
  // Same scheme with one more node than elements per direction: on the 3 by 2 grid, node 6 gives r
  // = 5 and the indices (1, 1).
  int r = n - 1;
  for (int k = 0; k < 3; ++k) {
    const int mk = k < d ? m[k] + 1 : 1;
    j[k] = r % mk;
    r /= mk;
  }
}

// Bounds are numbered by type, type 1 first. On the 3 by 2 grid, type 2 at (2, 1) is 8 + 2 + 3*1 =
// 13. The extra 1 for type 1 is there because p[0] then starts at 0.
int BoundaryStruct::boundNo(const int* p, int t) const {
  const int m1 = m[0], m2 = m[1], m3 = m[2];
  if (d == 1)
    return nodeNo(p);
  if (d == 2) {
    if (t == 1)
      return 1 + p[0] + (m1 + 1) * (p[1] - 1);
    return (m1 + 1) * m2 + p[0] + m1 * p[1];
  }
  if (t == 1)
    return 1 + p[0] + (m1 + 1) * ((p[1] - 1) + m2 * (p[2] - 1));
  if (t == 2)
    return (m1 + 1) * m2 * m3 + p[0] + m1 * (p[1] + (m2 + 1) * (p[2] - 1));
  return ((m1 + 1) * m2 + m1 * (m2 + 1)) * m3 + p[0] + m1 * ((p[1] - 1) + m2 * p[2]);
}

// Inverse of boundNo. Bound 13 of the 3 by 2 grid is past n1 = 8, so r = 4, p = (4 % 3 + 1, 1 % 3)
// = (2, 1) and the type is 2. In 1-D it returns 0, which is no usable type, so callers that index
// by type handle d == 1 first.
int BoundaryStruct::boundIdx(int b, int* p) const {
  const int m1 = m[0], m2 = m[1], m3 = d > 2 ? m[2] : 1;
  if (d == 1) {
    nodeIdx(b, p);
    return 0;
  }
  p[2] = d > 2 ? 1 : 0;
  const int n1 = (m1 + 1) * m2 * m3, n2 = m1 * (m2 + 1) * m3;
  if (b <= n1) {
    int r = b - 1;
    p[0] = r % (m1 + 1);
    r /= m1 + 1;
    p[1] = r % m2 + 1;
    if (d > 2)
      p[2] = r / m2 + 1;
    return 1;
  }
  if (b <= n1 + n2) {
    int r = b - n1 - 1;
    p[0] = r % m1 + 1;
    r /= m1;
    p[1] = r % (m2 + 1);
    if (d > 2)
      p[2] = r / (m2 + 1) + 1;
    return 2;
  }
  int r = b - n1 - n2 - 1;
  p[0] = r % m1 + 1;
  r /= m1;
  p[1] = r % m2 + 1;
  p[2] = r / m2;
  return 3;
}

int BoundaryStruct::elmNumber(const Ptv0dint& i) const {
  // Directions past d hold 1, as elmIdx gives them.
  int a[3] = {1, 1, 1};
  for (int k = 0; k < d; ++k)
    a[k] = i(k + 1);
  return elmNo(a);
}

void BoundaryStruct::elmIndices(int e, Ptv0dint& i) const {
  int a[3];
  elmIdx(e, a);
  i.redim(d);
  for (int k = 0; k < d; ++k)
    i(k + 1) = a[k];
}

int BoundaryStruct::nodeNumber(const Ptv0dint& j) const {
  int a[3] = {0, 0, 0};
  for (int k = 0; k < d; ++k)
    a[k] = j(k + 1);
  return nodeNo(a);
}

void BoundaryStruct::nodeIndices(int n, Ptv0dint& j) const {
  int a[3];
  nodeIdx(n, a);
  j.redim(d);
  for (int k = 0; k < d; ++k)
    j(k + 1) = a[k];
}

// The type is ignored in 1-D. Otherwise p must mix the two index kinds: from 0 in the type's own
// direction, from 1 in the others.
int BoundaryStruct::boundNumber(const Ptv0dint& p, int type) const {
  if (d == 1)
    return nodeNumber(p);
  int a[3] = {0, 1, 1};
  if (type == 2)
    a[0] = 1, a[1] = 0;
  if (type == 3)
    a[0] = 1, a[2] = 0;
  for (int k = 0; k < d; ++k)
    a[k] = p(k + 1);
  return boundNo(a, type);
}

int BoundaryStruct::boundIndices(int b, Ptv0dint& p) const {
  int a[3];
  const int t = boundIdx(b, a);
  p.redim(d);
  for (int k = 0; k < d; ++k)
    p(k + 1) = a[k];
  return t;
}

// --- counts

namespace {
bool interior(int j, int m) {
  return j > 0 && j < m;
}
} // namespace

// Each direction in which the node is interior doubles the count: on a 2-D grid a corner has 1
// element, an edge node 2 and an inner node 4.
int BoundaryStruct::getNoNodeElms(int n) const {
  int j[3];
  nodeIdx(n, j);
  int c = 1;
  for (int k = 0; k < d; ++k)
    c *= interior(j[k], m[k]) ? 2 : 1;
  return c;
}

int BoundaryStruct::getNoNodeBounds(int n) const {
  if (d == 1)
    return 1;
  int j[3];
  nodeIdx(n, j);
  // Bounds of type t through the node: 2 choices per other direction where the node is interior.
  int total = 0;
  for (int t = 0; t < d; ++t) {
    int c = 1;
    for (int k = 0; k < d; ++k)
      if (k != t)
        c *= interior(j[k], m[k]) ? 2 : 1;
    total += c;
  }
  return total;
}

int BoundaryStruct::getNoBoundElms(int b) const {
  if (d == 1)
    return getNoNodeElms(b);
  int p[3];
  const int t = boundIdx(b, p);
  // The index across the bound tells whether it lies between two elements or on the outside of the
  // grid.
  return interior(p[t - 1], m[t - 1]) ? 2 : 1;
}

// --- tests

bool BoundaryStruct::nodeOnElm(int n, int e) const {
  int j[3], i[3];
  nodeIdx(n, j);
  elmIdx(e, i);
  // Element i spans the nodes i - 1 and i in a direction, so the node must be one of these in
  // every direction.
  for (int k = 0; k < d; ++k)
    if (j[k] < i[k] - 1 || j[k] > i[k])
      return false;
  return true;
}

bool BoundaryStruct::nodeOnBound(int n, int b) const {
  if (d == 1)
    return n == b;
  int j[3], p[3];
  nodeIdx(n, j);
  const int t = boundIdx(b, p);
  for (int k = 0; k < d; ++k) {
    // Across the bound the node must lie in its plane; along it, at either end.
    if (k == t - 1) {
      if (j[k] != p[k])
        return false;
    } else if (j[k] < p[k] - 1 || j[k] > p[k]) {
      return false;
    }
  }
  return true;
}

bool BoundaryStruct::boundOnElm(int b, int e) const {
  if (d == 1)
    return nodeOnElm(b, e);
  int p[3], i[3];
  const int t = boundIdx(b, p);
  elmIdx(e, i);
  for (int k = 0; k < d; ++k) {
    // The roles are reversed here: across the bound the element may lie on either side, along it
    // the element index must agree.
    if (k == t - 1) {
      if (p[k] < i[k] - 1 || p[k] > i[k])
        return false;
    } else if (p[k] != i[k]) {
      return false;
    }
  }
  return true;
}

// --- lists

int BoundaryStruct::getElmNodes(int e, VecSimplest_int& v) const {
  int i[3];
  elmIdx(e, i);
  int j[3] = {0, 0, 0};
  for (int k = 0; k < d; ++k)
    j[k] = i[k] - 1;
  // The corner with the lowest indices; the others are fixed offsets from it. Element 5 of the 3
  // by 2 grid starts at node 6 and has nodes 6, 7, 10, 11.
  const int n0 = nodeNo(j);
  v.redim(nne);
  v(1) = n0;
  v(2) = n0 + 1;
  if (d >= 2) {
    v(3) = n0 + m[0] + 1;
    v(4) = n0 + m[0] + 2;
  }
  if (d == 3) {
    const int layer = (m[0] + 1) * (m[1] + 1);
    for (int k = 1; k <= 4; ++k)
      v(4 + k) = v(k) + layer;
  }
  return nne;
}

int BoundaryStruct::getNodeElms(int n, VecSimplest_int& v) const {
  int j[3];
  nodeIdx(n, j);
  int lo[3] = {1, 1, 1}, hi[3] = {1, 1, 1};
  for (int k = 0; k < d; ++k) {
    // Elements j and j + 1 meet at node j; the limits drop the one that would lie outside the
    // grid.
    lo[k] = std::max(j[k], 1);
    hi[k] = std::min(j[k] + 1, m[k]);
  }
  v.redim(getNoNodeElms(n));
  int c = 0;
  int i[3];
  // Direction 1 is innermost, so the elements come out in ascending order. Node 6 of the 3 by 2
  // grid gives 1, 2, 4, 5.
  for (i[2] = lo[2]; i[2] <= hi[2]; ++i[2])
    for (i[1] = lo[1]; i[1] <= hi[1]; ++i[1])
      for (i[0] = lo[0]; i[0] <= hi[0]; ++i[0])
        v(++c) = elmNo(i);
  return c;
}

int BoundaryStruct::getBoundNodes(int b, VecSimplest_int& v) const {
  if (d == 1) {
    v.redim(1);
    v(1) = b;
    return 1;
  }
  int p[3];
  const int t = boundIdx(b, p);
  auto node = [&](int a, int c, int e) {
    const int j[3] = {a, c, e};
    return nodeNo(j);
  };
  v.redim(nne / 2);
  const int p3 = d == 3 ? p[2] : 0;
  if (t == 1 || t == 2) {
    int x, y;
    if (t == 1) {
      const int lower = node(p[0], p[1] - 1, p3), upper = node(p[0], p[1], p3);
      // The order follows the element on the lower side, or the first element when the bound is on
      // plane 0. In 2-D this walks counterclockwise round that element: bound 13 of the 3 by 2
      // grid gives nodes 7, 6.
      x = p[0] > 0 ? lower : upper;
      y = p[0] > 0 ? upper : lower;
    } else {
      const int left = node(p[0] - 1, p[1], p3), right = node(p[0], p[1], p3);
      x = p[1] > 0 ? right : left;
      y = p[1] > 0 ? left : right;
    }
    if (d == 2) {
      v(1) = x;
      v(2) = y;
    } else {
      const int layer = (m[0] + 1) * (m[1] + 1);
      // p3 refers to the upper node layer, so the lower one is a layer back. Taking y before x on
      // the way up keeps the four nodes in a ring.
      v(1) = x - layer;
      v(2) = y - layer;
      v(3) = y;
      v(4) = x;
    }
    return nne / 2;
  }
  const int a = node(p[0] - 1, p[1] - 1, p[2]), c = node(p[0], p[1] - 1, p[2]);
  // The direction is reversed on the bottom plane, like the edges above.
  v(1) = p[2] > 0 ? a : c;
  v(2) = p[2] > 0 ? c : a;
  v(3) = v(2) + m[0] + 1;
  v(4) = v(1) + m[0] + 1;
  return 4;
}

int BoundaryStruct::getNodeBounds(int n, VecSimplest_int& v) const {
  if (d == 1) {
    v.redim(1);
    v(1) = n;
    return 1;
  }
  int j[3];
  nodeIdx(n, j);
  v.redim(getNoNodeBounds(n));
  int c = 0;
  for (int t = 0; t < d; ++t) {
    // The other directions: outer loop over the first, inner over the second.
    int other[2] = {-1, -1}, no = 0;
    for (int k = 0; k < d; ++k)
      if (k != t)
        other[no++] = k;
    int lo[2] = {1, 1}, hi[2] = {1, 1};
    for (int q = 0; q < no; ++q) {
      // The same limits as in getNodeElms, applied to the directions along the bound.
      lo[q] = std::max(j[other[q]], 1);
      hi[q] = std::min(j[other[q]] + 1, m[other[q]]);
    }
    int p[3] = {0, 0, 0};
    p[t] = j[t];
    for (int a = lo[0]; a <= hi[0]; ++a)
      for (int z = lo[1]; z <= hi[1]; ++z) {
        p[other[0]] = a;
        // In 2-D there is one other direction: the inner loop runs once with its default limits,
        // and other[1] is -1 and must not be used as an index.
        if (no > 1)
          p[other[1]] = z;
        v(++c) = boundNo(p, t + 1);
      }
  }
  return c;
}

// Upper sides come first, by direction, then the lower ones. Element 5 of the 3 by 2 grid gives 7,
// 16 and then 6, 13.
int BoundaryStruct::getElmBounds(int e, VecSimplest_int& v) const {
  if (d == 1)
    return getElmNodes(e, v);
  int i[3];
  elmIdx(e, i);
  v.redim(2 * d);
  for (int k = 0; k < d; ++k) {
    int p[3] = {i[0], i[1], i[2]};
    p[k] = i[k];
    v(k + 1) = boundNo(p, k + 1);
    p[k] = i[k] - 1;
    v(d + k + 1) = boundNo(p, k + 1);
  }
  return 2 * d;
}

int BoundaryStruct::getBoundElms(int b, VecSimplest_int& v) const {
  if (d == 1)
    return getNodeElms(b, v);
  int p[3];
  const int t = boundIdx(b, p) - 1;
  // In 2-D boundIdx leaves the third index at 0, while an element index has to be 1 there.
  int i[3] = {p[0], p[1], d > 2 ? p[2] : 1};
  const int j = p[t];
  // The element on the lower side is listed first. Bound 13 of the 3 by 2 grid has j = 1 in
  // direction 2 and gives elements 2 and 5.
  if (interior(j, m[t])) {
    v.redim(2);
    i[t] = j;
    v(1) = elmNo(i);
    i[t] = j + 1;
    v(2) = elmNo(i);
    return 2;
  }
  v.redim(1);
  // On the outside, plane 0 touches the first element and plane m[t] the last.
  i[t] = j == 0 ? 1 : m[t];
  v(1) = elmNo(i);
  return 1;
}
