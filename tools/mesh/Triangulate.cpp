#include "Triangulate.h"

#include "CellGrid.h"
#include "Crossings.h"
#include "ExactSum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <queue>
#include <utility>

namespace qvmesh {

double orient(const Point& a, const Point& b, const Point& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

namespace {

// The holes times the boundary segments that placing and bridging the holes may walk over.
constexpr double maxHoleWork = 4e8;

// d strictly inside the circumcircle of the counter-clockwise triangle (a, b, c), beyond
// rounding.
bool inCircle(const Point& a, const Point& b, const Point& c, const Point& d) {
  const double ax = a.x - d.x, ay = a.y - d.y, bx = b.x - d.x, by = b.y - d.y, cx = c.x - d.x,
               cy = c.y - d.y;
  const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double det = a2 * (bx * cy - cx * by) - b2 * (ax * cy - cx * ay) + c2 * (ax * by - bx * ay);
  const double bound = a2 * (std::fabs(bx * cy) + std::fabs(cx * by)) +
                       b2 * (std::fabs(ax * cy) + std::fabs(cx * ay)) +
                       c2 * (std::fabs(ax * by) + std::fabs(bx * ay));
  return det > 1e-12 * bound;
}

// p inside or on the triangle (a, b, c) (counter-clockwise).
bool inTriangle(const Point& a, const Point& b, const Point& c, const Point& p) {
  return orientation(a, b, p) >= 0 && orientation(b, c, p) >= 0 && orientation(c, a, p) >= 0;
}

// Twice the signed area of the closed polygon (positive when counter-clockwise), exactly.
ExactSum twiceLoopArea(const std::vector<Point>& pts, const std::vector<int>& loop) {
  ExactSum s;
  for (size_t i = 0; i < loop.size(); ++i) {
    const Point& a = pts[static_cast<size_t>(loop[i])];
    const Point& b = pts[static_cast<size_t>(loop[(i + 1) % loop.size()])];
    s.add(a.x, b.y);
    s.subtract(b.x, a.y);
  }
  return s;
}

// Twice the region's area: the outer curve's less the holes', whichever their orientation.
ExactSum twiceRegionArea(const std::vector<Point>& pts,
                         const std::vector<std::vector<int>>& loops) {
  ExactSum total;
  for (size_t l = 0; l < loops.size(); ++l) {
    const ExactSum loop = twiceLoopArea(pts, loops[l]);
    if ((loop.sign() > 0) == (l == 0))
      total.add(loop);
    else
      total.subtract(loop);
  }
  return total;
}

// Point p inside the closed polygon (ray crossing).
bool insideLoop(const std::vector<Point>& pts, const std::vector<int>& loop, const Point& p) {
  bool in = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const Point& a = pts[static_cast<size_t>(loop[i])];
    const Point& b = pts[static_cast<size_t>(loop[j])];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

// The corners of the region's curves too sharp for two angles of the smallest angle asked for
// (minAngle, degrees): the angle inside the region at each is below 2 minAngle.
struct SharpCorners {
  double minAngle = 0;
  double sine = 0;         // of minAngle
  std::vector<char> sharp; // per vertex of the region

  SharpCorners(const std::vector<Point>& pts, const std::vector<std::vector<int>>& loops,
               double angle)
      : minAngle(angle), sine(std::sin(angle * std::numbers::pi / 180)), sharp(pts.size(), 0) {
    for (const auto& loop : loops)
      for (size_t i = 0; i < loop.size(); ++i) {
        const Point &p = pts[static_cast<size_t>(loop[i])],
                    &q = pts[static_cast<size_t>(loop[(i + 1) % loop.size()])],
                    &r = pts[static_cast<size_t>(loop[(i + loop.size() - 1) % loop.size()])];
        const double ax = q.x - p.x, ay = q.y - p.y, bx = r.x - p.x, by = r.y - p.y;
        const double degrees =
            std::atan2(ax * by - ay * bx, ax * bx + ay * by) * 180 / std::numbers::pi;
        sharp[static_cast<size_t>(loop[i])] =
            (degrees < 0 ? degrees + 360 : degrees) < 2 * minAngle;
      }
  }

  bool isSharp(int v) const {
    return static_cast<size_t>(v) < sharp.size() && sharp[static_cast<size_t>(v)];
  }
};

// The measure of a mesh's angles the quality refinement goes by (see Mesher::angleQuality).
struct AngleQuality {
  double smallestSine = 1;
  long long below = 0;

  // Better than before for the angle asked for (minAngle, degrees): no smaller smallest angle,
  // and fewer triangles below minAngle or a smallest angle larger by a hundredth of minAngle at
  // least (a sliver's angles, a ten-thousandth of a degree, that grow by as much again are no
  // better).
  bool betterThan(const AngleQuality& before, double minAngle) const {
    const auto degrees = [](double sine) {
      return std::asin(std::min(sine, 1.0)) * 180 / std::numbers::pi;
    };
    return !(smallestSine < before.smallestSine) &&
           (below < before.below ||
            degrees(smallestSine) - degrees(before.smallestSine) >= minAngle / 100);
  }
};

class Mesher {
public:
  // The points of t so far are the region's (all on its boundary or unused).
  // The loops are the region's curves, the region on their left.
  Mesher(Triangulation& t, const std::vector<std::vector<int>>& loops)
      : m(t), segmentOf(t.points.size(), -1), loopNext(t.points.size(), -1) {
    for (const auto& loop : loops)
      for (size_t i = 0; i < loop.size(); ++i)
        loopNext[static_cast<size_t>(loop[i])] = loop[(i + 1) % loop.size()];
  }

  // Links the neighbours of all triangles from their shared edges.
  void linkAll() {
    std::map<std::pair<int, int>, std::pair<int, int>> edges;
    m.neighbours.assign(m.triangles.size(), {-1, -1, -1});
    for (int t = 0; t < static_cast<int>(m.triangles.size()); ++t)
      for (int j = 0; j < 3; ++j) {
        const int a = m.triangles[t][j], b = m.triangles[t][(j + 1) % 3];
        const auto it = edges.find({b, a});
        if (it != edges.end()) {
          m.neighbours[t][j] = it->second.first;
          m.neighbours[it->second.first][it->second.second] = t;
          edges.erase(it);
        } else {
          edges[{a, b}] = {t, j};
        }
      }
  }

  // Flips the edge j of t when the opposite point lies in t's circumcircle; true when flipped.
  // Afterwards t = (c, a, d) and u = (d, b, c) for t = (a, b, c) and u = (b, a, d).
  bool flip(int t, int j) {
    const int u = m.neighbours[t][j];
    if (u < 0)
      return false;
    const int a = m.triangles[t][j], b = m.triangles[t][(j + 1) % 3],
              c = m.triangles[t][(j + 2) % 3];
    int k = 0;
    while (k < 3 && m.neighbours[u][k] != t)
      ++k;
    if (k == 3)
      return false;
    const int d = m.triangles[u][(k + 2) % 3];
    const Point &A = pt(a), &B = pt(b), &C = pt(c), &D = pt(d);
    if (!inCircle(A, B, C, D) || orientation(C, A, D) <= 0 || orientation(D, B, C) <= 0)
      return false;
    const int ta = m.neighbours[t][(j + 1) % 3]; // across b-c
    const int tc = m.neighbours[t][(j + 2) % 3]; // across c-a
    const int ua = m.neighbours[u][(k + 1) % 3]; // across a-d
    const int ub = m.neighbours[u][(k + 2) % 3]; // across d-b
    m.triangles[t] = {c, a, d};
    m.neighbours[t] = {tc, ua, u};
    m.triangles[u] = {d, b, c};
    m.neighbours[u] = {ub, ta, t};
    relink(ua, u, t);
    relink(ta, t, u);
    return true;
  }

  // Lawson flips until every inner edge is locally Delaunay: a first pass over all triangles,
  // then passes over the triangles flipped in the pass before (a bounded number of passes:
  // nearly cocircular points can flip back and forth).
  void delaunay() {
    const int n = static_cast<int>(m.triangles.size());
    std::vector<int> current(static_cast<size_t>(n)), next;
    std::vector<char> queued(static_cast<size_t>(n), 0);
    for (int t = 0; t < n; ++t)
      current[static_cast<size_t>(t)] = t;
    for (int pass = 0; pass < 200 && !current.empty(); ++pass) {
      next.clear();
      for (int t : current) {
        queued[static_cast<size_t>(t)] = 0;
        for (int j = 0; j < 3; ++j) {
          const int u = m.neighbours[t][j];
          if (!flip(t, j))
            continue;
          for (int x : {t, u})
            if (!queued[static_cast<size_t>(x)]) {
              queued[static_cast<size_t>(x)] = 1;
              next.push_back(x);
            }
        }
      }
      std::sort(next.begin(), next.end());
      current.swap(next);
    }
  }

  // Splits an edge of t at its midpoint (the triangle across it too), the longest edge whose
  // split leaves all new triangles counter-clockwise (the rounded midpoint of a sliver's edge may
  // fall beyond its opposite corner) and the boundary where it was (see boundaryPoint), then
  // restores the Delaunay property around the new point. While the triangle across t's longest
  // edge has an edge longer than that one (by a twentieth), and spare allows (the triangles it may
  // add), the longest edge at the end of that path is split first (longest-edge propagation: an
  // edge is split only between two triangles whose longest it about is, or on the boundary, so no
  // triangle is cut across its short side). The changed and new triangles go to touched. False,
  // nothing changed, when no edge of t can be split in double precision.
  bool splitLongestEdge(int t, std::vector<int>& touched, long long spare) {
    touched.clear();
    Point at{};
    const auto before = static_cast<long long>(m.triangles.size());
    for (int round = 0;
         round < 64 && static_cast<long long>(m.triangles.size()) - before + 4 <= spare; ++round) {
      int s = t, k = longest(t);
      for (int step = 0; step < 64; ++step) {
        const int u = m.neighbours[s][k];
        if (u < 0)
          break;
        int back = 0;
        while (m.neighbours[u][back] != s)
          ++back;
        const int ku = longest(u);
        if (!(edgeLength(u, ku) > edgeLength(u, back) * 1.1))
          break;
        s = u;
        k = ku;
      }
      if (s == t || !splittable(s, k, at))
        break;
      splitEdge(s, k, at, touched);
    }
    const double length[3] = {edgeLength(t, 0), edgeLength(t, 1), edgeLength(t, 2)};
    const int j = longest(t);
    // The longest first, then the others from the longer.
    const int second = length[(j + 1) % 3] >= length[(j + 2) % 3] ? (j + 1) % 3 : (j + 2) % 3;
    for (const int k : {j, second, 3 - j - second})
      if (splittable(t, k, at)) {
        splitEdge(t, k, at, touched);
        return true;
      }
    return !touched.empty();
  }

  // The sine of t's smallest angle, or 1 (no angle to raise) where that angle lies at a sharp
  // corner of the region.
  double changeableSine(int t, const SharpCorners& corners) const {
    const double length[3] = {edgeLength(t, 0), edgeLength(t, 1), edgeLength(t, 2)};
    int shortest = 0;
    for (int k = 1; k < 3; ++k)
      if (length[k] < length[shortest])
        shortest = k;
    if (corners.isSharp(m.triangles[t][(shortest + 2) % 3]))
      return 1;
    return 2 * area(t) /
           (std::sqrt(length[(shortest + 1) % 3]) * std::sqrt(length[(shortest + 2) % 3]));
  }

  // The quality refinement's own measure of the mesh: over the triangles whose angles it may
  // raise (changeableSine), the least sine and how many lie below the angle asked for.
  AngleQuality angleQuality(const SharpCorners& corners) const {
    AngleQuality q;
    for (int t = 0; t < static_cast<int>(m.triangles.size()); ++t) {
      const double sine = changeableSine(t, corners);
      q.smallestSine = std::min(q.smallestSine, sine);
      q.below += sine < corners.sine;
    }
    return q;
  }

  // Triangles whose changeableSine is below that of the smallest angle asked for split further
  // by their longest-edge paths, in the order found, until none is left or budget triangles more
  // have been made; but for those whose longest edge is at most shortest.
  void improveAngles(const SharpCorners& corners, long long budget, double shortest) {
    const auto bad = [&](int t) {
      return edgeLength(t, longest(t)) > shortest * shortest &&
             changeableSine(t, corners) < corners.sine;
    };
    std::vector<int> queue, touched;
    for (int t = 0; t < static_cast<int>(m.triangles.size()); ++t)
      if (bad(t))
        queue.push_back(t);
    const long long stop = static_cast<long long>(m.triangles.size()) + budget;
    for (size_t next = 0; next < queue.size(); ++next) {
      const long long spare = stop - static_cast<long long>(m.triangles.size());
      if (spare < 2)
        break;
      const int t = queue[next];
      if (!bad(t) || !splitLongestEdge(t, touched, spare))
        continue;
      for (int u : touched)
        if (bad(u))
          queue.push_back(u);
    }
  }

  // Back to the mesh t, which this one was refined from.
  void restart(const Triangulation& t) {
    m = t;
    segmentOf.resize(t.points.size());
  }

  // The area, good to many digits however thin the triangle.
  double area(int t) const {
    return twiceArea(pt(m.triangles[t][0]), pt(m.triangles[t][1]), pt(m.triangles[t][2])) / 2;
  }

  bool above(int t, double limit) const {
    return areaAbove(pt(m.triangles[t][0]), pt(m.triangles[t][1]), pt(m.triangles[t][2]), limit);
  }

private:
  const Point& pt(int i) const { return m.points[static_cast<size_t>(i)]; }

  // The square of the length of edge k of t.
  double edgeLength(int t, int k) const {
    const Point &p = pt(m.triangles[t][k]), &q = pt(m.triangles[t][(k + 1) % 3]);
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
  }

  // The longest edge of t (of edges equal but for their last digits the first).
  int longest(int t) const {
    int j = 0;
    for (int k = 1; k < 3; ++k)
      if (edgeLength(t, k) > edgeLength(t, j) * (1 + 1e-12))
        j = k;
    return j;
  }

  static Point midpoint(const Point& p, const Point& q) {
    return {(p.x + q.x) / 2, (p.y + q.y) / 2};
  }

  // The edge j of t can be split at the point at: its rounded midpoint for an inner edge when
  // every new triangle is counter-clockwise, boundaryPoint for a boundary edge.
  bool splittable(int t, int j, Point& at) const {
    const int ia = m.triangles[t][j], ib = m.triangles[t][(j + 1) % 3];
    const Point &a = pt(ia), &b = pt(ib), &c = pt(m.triangles[t][(j + 2) % 3]);
    const int u = m.neighbours[t][j];
    if (u < 0)
      return boundaryPoint(ia, ib, c, at);
    at = midpoint(a, b);
    if (orientation(a, at, c) <= 0 || orientation(at, b, c) <= 0)
      return false;
    int k = 0;
    while (m.neighbours[u][k] != t)
      ++k;
    const Point& d = pt(m.triangles[u][(k + 2) % 3]);
    return orientation(at, a, d) > 0 && orientation(b, at, d) > 0;
  }

  // The region's segment (its two vertices, the region on the left) under the boundary edge
  // from a to b.
  std::array<int, 2> segmentUnder(int a, int b) const {
    for (const int p : {a, b})
      if (const int s = segmentOf[static_cast<size_t>(p)]; s >= 0)
        return {s, loopNext[static_cast<size_t>(s)]};
    return {a, b};
  }

  // Where the boundary edge (a, b) of the counter-clockwise triangle (a, b, c) is split: among
  // the doubles next to the point halfway between a and b along the region's segment under
  // them, and next to their rounded midpoint, one that leaves both new triangles
  // counter-clockwise and lies on the edge or inside the triangle (the boundary moves only
  // inwards, so the mesh's outline stays a simple curve). A point exactly on the segment is
  // taken first; else the nearest within the rounding (2^-46 at the work's unit size) of the
  // segment, where the triangle is far wider than that distance (a region wide beside the
  // rounding). False when none is.
  bool boundaryPoint(int ia, int ib, const Point& c, Point& at) const {
    const std::array<int, 2> segment = segmentUnder(ia, ib);
    const Point &P = pt(segment[0]), &Q = pt(segment[1]), &a = pt(ia), &b = pt(ib);
    const double dx = Q.x - P.x, dy = Q.y - P.y, length2 = dx * dx + dy * dy;
    const auto along = [&](const Point& p) {
      return ((p.x - P.x) * dx + (p.y - P.y) * dy) / length2;
    };
    const double s = (along(a) + along(b)) / 2;
    const Point centres[2] = {{P.x + s * dx, P.y + s * dy}, midpoint(a, b)};
    // The triangle's width at the edge, beside the segment's length (both as twice areas).
    const double width =
        twiceArea(a, b, c) *
        std::sqrt(length2 / ((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)));
    const auto next = [](double x, int step) {
      return step == 0 ? x : std::nextafter(x, step * std::numeric_limits<double>::infinity());
    };
    bool found = false, exact = false;
    double nearest = std::numeric_limits<double>::infinity();
    for (const Point& centre : centres)
      for (int i = -1; i <= 1; ++i)
        for (int k = -1; k <= 1; ++k) {
          const Point p{next(centre.x, i), next(centre.y, k)};
          if (orientation(a, b, p) < 0 || orientation(a, p, c) <= 0 || orientation(p, b, c) <= 0)
            continue;
          const bool on = exactOrientation(P, Q, p) == 0;
          const double off = std::fabs(twiceArea(P, Q, p));
          if (!on && !(off <= 0x1p-20 * width && off <= 0x1p-46 * std::sqrt(length2)))
            continue;
          const double distance = std::hypot(p.x - centres[0].x, p.y - centres[0].y);
          if (on > exact || (on == exact && distance < nearest)) {
            at = p;
            found = true;
            exact = on;
            nearest = distance;
          }
        }
    return found;
  }

  void splitEdge(int t, int j, const Point& at, std::vector<int>& touched) {
    const int a = m.triangles[t][j], b = m.triangles[t][(j + 1) % 3],
              c = m.triangles[t][(j + 2) % 3];
    const int mid = static_cast<int>(m.points.size());
    m.points.push_back(at);
    const int u = m.neighbours[t][j];
    segmentOf.push_back(u < 0 ? segmentUnder(a, b)[0] : -1);
    const int tb = m.neighbours[t][(j + 1) % 3];
    const int tc = m.neighbours[t][(j + 2) % 3];
    const int t2 = static_cast<int>(m.triangles.size());
    m.triangles.push_back({mid, b, c});
    m.neighbours.push_back({-1, tb, t});
    m.triangles[t] = {a, mid, c};
    m.neighbours[t] = {-1, t2, tc};
    relink(tb, t, t2);
    const size_t first = touched.size();
    touched.push_back(t);
    touched.push_back(t2);
    if (u >= 0) {
      int k = 0;
      while (m.neighbours[u][k] != t)
        ++k;
      const int d = m.triangles[u][(k + 2) % 3];
      const int ua = m.neighbours[u][(k + 1) % 3]; // across a-d
      const int ub = m.neighbours[u][(k + 2) % 3]; // across d-b
      const int u2 = static_cast<int>(m.triangles.size());
      m.triangles.push_back({mid, a, d});
      m.neighbours.push_back({t, ua, u});
      m.triangles[u] = {b, mid, d};
      m.neighbours[u] = {t2, u2, ub};
      relink(ua, u, u2);
      m.neighbours[t][0] = u2;
      m.neighbours[t2][0] = u;
      touched.push_back(u);
      touched.push_back(u2);
    }
    // Edges opposite the new point, checked until locally Delaunay.
    std::vector<int> stack(touched.begin() + static_cast<long>(first), touched.end());
    for (int guard = 0; !stack.empty() && guard < 100000; ++guard) {
      const int s = stack.back();
      stack.pop_back();
      int i = 0;
      while (i < 3 && m.triangles[s][i] != mid)
        ++i;
      if (i == 3)
        continue;
      const int e = (i + 1) % 3;
      const int other = m.neighbours[s][e];
      if (flip(s, e)) {
        stack.push_back(s);
        stack.push_back(other);
        touched.push_back(other);
      }
    }
  }

  // The neighbour entry of triangle x that pointed to from now points to to.
  void relink(int x, int from, int to) {
    if (x < 0)
      return;
    for (int k = 0; k < 3; ++k)
      if (m.neighbours[x][k] == from) {
        m.neighbours[x][k] = to;
        return;
      }
  }
  Triangulation& m;
  // Per point: the region's segment a new point on the boundary lies on (near), named by its
  // first vertex; -1 for the region's own vertices and the points inside.
  std::vector<int> segmentOf;
  // Per vertex of the region: the next vertex on its curve (-1: on none).
  std::vector<int> loopNext;
};

// Of the places in the polygon seq (counter-clockwise, the inside on the left) of the point at
// seq[pos], which appears twice or more where earlier bridges end at it, the one whose corner
// holds M strictly inside; pos where none does.
size_t cornerTowards(const std::vector<Point>& pts, const std::vector<int>& seq, size_t pos,
                     const Point& M) {
  const auto at = [&](size_t i) -> const Point& {
    return pts[static_cast<size_t>(seq[(i + seq.size()) % seq.size()])];
  };
  const Point P = at(pos);
  for (size_t i = 0; i < seq.size(); ++i) {
    if (at(i).x != P.x || at(i).y != P.y)
      continue;
    const Point &before = at(i + seq.size() - 1), &after = at(i + 1);
    const bool leftOfIn = orientation(before, P, M) > 0, leftOfOut = orientation(P, after, M) > 0;
    if (orientation(before, P, after) > 0 ? leftOfIn && leftOfOut : leftOfIn || leftOfOut)
      return i;
  }
  return pos;
}

// The outer loop with the holes joined in by bridges (each hole from its rightmost vertex to
// a visible vertex of the polygon so far).
bool bridgeHoles(const std::vector<Point>& pts, std::vector<std::vector<int>> loops,
                 std::vector<int>& seq, long long& examined) {
  seq = loops[0];
  std::vector<std::vector<int>> holes(loops.begin() + 1, loops.end());
  auto rightmost = [&](const std::vector<int>& h) {
    size_t best = 0;
    for (size_t i = 1; i < h.size(); ++i) {
      const Point &p = pts[static_cast<size_t>(h[i])], &q = pts[static_cast<size_t>(h[best])];
      if (p.x > q.x || (p.x == q.x && p.y < q.y))
        best = i;
    }
    return best;
  };
  std::stable_sort(holes.begin(), holes.end(), [&](const auto& a, const auto& b) {
    return pts[static_cast<size_t>(a[rightmost(a)])].x >
           pts[static_cast<size_t>(b[rightmost(b)])].x;
  });
  for (const std::vector<int>& h : holes) {
    const size_t mi = rightmost(h);
    const Point M = pts[static_cast<size_t>(h[mi])];
    examined += 2 * static_cast<long long>(seq.size()) + static_cast<long long>(h.size());
    // The nearest crossing of the ray from M towards +x with an edge of the polygon: at a vertex
    // level with M exactly, elsewhere ranked by its rounded place.
    double bestX = 1e300;
    size_t edge = seq.size(), hit = seq.size();
    for (size_t i = 0; i < seq.size(); ++i) {
      const size_t next = (i + 1) % seq.size();
      const Point& a = pts[static_cast<size_t>(seq[i])];
      const Point& b = pts[static_cast<size_t>(seq[next])];
      if (a.y == b.y || std::min(a.y, b.y) > M.y || M.y > std::max(a.y, b.y))
        continue;
      // The edge passes at or right of M when M is not right of it going up (exactly).
      if (orientation(a, b, M) * (a.y < b.y ? 1 : -1) < 0)
        continue;
      const size_t vertex = a.y == M.y ? i : b.y == M.y ? next : seq.size();
      const double x = vertex < seq.size()
                           ? pts[static_cast<size_t>(seq[vertex])].x
                           : std::max(M.x, a.x + (M.y - a.y) * (b.x - a.x) / (b.y - a.y));
      if (x < bestX) {
        bestX = x;
        edge = i;
        hit = vertex;
      }
    }
    if (edge == seq.size())
      return false;
    const size_t i0 = edge, i1 = (edge + 1) % seq.size();
    const Point &A = pts[static_cast<size_t>(seq[i0])], &B = pts[static_cast<size_t>(seq[i1])];
    // The ray meets the polygon at a vertex: nothing hides it. Else the end P of the edge right
    // of the crossing is visible unless a vertex lies inside (or on) the triangle of M, the
    // crossing and P (decided exactly: beyond the ray towards P, not beyond the line from M to P
    // nor beyond the edge): then the one of smallest angle to the ray is.
    size_t pos = hit < seq.size() ? hit : A.x > B.x ? i0 : i1;
    const Point P = pts[static_cast<size_t>(seq[pos])];
    const int up = P.y > M.y ? 1 : -1, sideOfM = orientation(A, B, M);
    double bestAngle = 1e300, bestDist = 1e300;
    for (size_t i = 0; i < seq.size() && hit == seq.size(); ++i) {
      const Point& r = pts[static_cast<size_t>(seq[i])];
      if (i == pos || (r.x == P.x && r.y == P.y) || (r.x == M.x && r.y == M.y))
        continue;
      const int side = orientation(A, B, r);
      if ((r.y - M.y) * up < 0 || orientation(M, P, r) * up > 0 || (side != 0 && side != sideOfM))
        continue;
      const double angle = std::fabs(std::atan2(r.y - M.y, r.x - M.x));
      const double dist = (r.x - M.x) * (r.x - M.x) + (r.y - M.y) * (r.y - M.y);
      if (angle < bestAngle - 1e-15 || (angle <= bestAngle + 1e-15 && dist < bestDist)) {
        bestAngle = angle;
        bestDist = dist;
        pos = i;
      }
    }
    pos = cornerTowards(pts, seq, pos, M);
    std::vector<int> joined(seq.begin(), seq.begin() + static_cast<long>(pos) + 1);
    for (size_t k = 0; k <= h.size(); ++k)
      joined.push_back(h[(mi + k) % h.size()]);
    joined.insert(joined.end(), seq.begin() + static_cast<long>(pos), seq.end());
    seq.swap(joined);
  }
  return true;
}

// Ear clipping of the (weakly simple) polygon seq into counter-clockwise triangles: from the
// first vertex on, the first ear found is cut off and the search goes on at the vertex after
// it. The vertices still in the polygon are filed in a grid of cells, so that the test of an ear
// (no other vertex inside or on its triangle) looks only at the vertices near the triangle.
bool clipEars(const std::vector<Point>& pts, const std::vector<int>& seq,
              std::vector<std::array<int, 3>>& tris) {
  auto P = [&](int i) { return pts[static_cast<size_t>(i)]; };
  const int m = static_cast<int>(seq.size());
  std::vector<int> next(static_cast<size_t>(m)), prev(static_cast<size_t>(m));
  std::vector<bool> alive(static_cast<size_t>(m), true);
  std::vector<Point> at;
  for (int k = 0; k < m; ++k) {
    next[static_cast<size_t>(k)] = (k + 1) % m;
    prev[static_cast<size_t>(k)] = (k + m - 1) % m;
    at.push_back(P(seq[static_cast<size_t>(k)]));
  }
  CellGrid grid(at, static_cast<size_t>(m));
  for (int k = 0; k < m; ++k)
    grid.add(&at[static_cast<size_t>(k)], 1, k);
  auto isEar = [&](int i) {
    const int a = seq[static_cast<size_t>(prev[static_cast<size_t>(i)])],
              b = seq[static_cast<size_t>(i)],
              c = seq[static_cast<size_t>(next[static_cast<size_t>(i)])];
    const Point A = P(a), B = P(b), C = P(c);
    if (orientation(A, B, C) <= 0)
      return false;
    bool empty = true;
    const Point corners[3] = {A, B, C};
    grid.near(corners, 3, [&](int k) {
      const int v = seq[static_cast<size_t>(k)];
      if (!empty || !alive[static_cast<size_t>(k)] || v == a || v == b || v == c)
        return;
      const Point q = P(v);
      if ((q.x == A.x && q.y == A.y) || (q.x == B.x && q.y == B.y) || (q.x == C.x && q.y == C.y))
        return;
      empty = !inTriangle(A, B, C, q);
    });
    return empty;
  };
  int start = 0, left = m;
  while (left > 3) {
    bool found = false;
    int i = start;
    for (int step = 0; step < left && !found; ++step, i = next[static_cast<size_t>(i)]) {
      if (!isEar(i))
        continue;
      const int ip = prev[static_cast<size_t>(i)], in = next[static_cast<size_t>(i)];
      tris.push_back({seq[static_cast<size_t>(ip)], seq[static_cast<size_t>(i)],
                      seq[static_cast<size_t>(in)]});
      next[static_cast<size_t>(ip)] = in;
      prev[static_cast<size_t>(in)] = ip;
      alive[static_cast<size_t>(i)] = false;
      --left;
      start = in;
      found = true;
    }
    if (!found)
      return false;
  }
  // The last three in their order in seq.
  int first = start;
  for (int k = 0, j = start; k < 3; ++k, j = next[static_cast<size_t>(j)])
    first = std::min(first, j);
  const int second = next[static_cast<size_t>(first)], third = next[static_cast<size_t>(second)];
  const int u = seq[static_cast<size_t>(first)], v = seq[static_cast<size_t>(second)],
            w = seq[static_cast<size_t>(third)];
  if (orientation(P(u), P(v), P(w)) > 0)
    tris.push_back({u, v, w});
  return true;
}

// The triangles a refinement to the area limit is heading for: splitting halves the areas, so
// a triangle of area A above the limit ends as about 2^ceil(log2(A / limit)) triangles (slivers
// within the limit stay one).
double projectedCount(const Triangulation& t, double limit) {
  double count = 0;
  for (const auto& v : t.triangles) {
    const double a =
        twiceArea(t.points[static_cast<size_t>(v[0])], t.points[static_cast<size_t>(v[1])],
                  t.points[static_cast<size_t>(v[2])]) /
        2;
    count += a > limit ? std::exp2(std::ceil(std::log2(a / limit))) : 1;
  }
  return count;
}

// How a refinement ended: count and area limit met, more than the triangles it may make
// needed, or a triangle above the limit that cannot be split in double precision.
enum class Refined { met, tooMany, stuck };

// Refinement: the largest triangle first (ties: the lower number), until the count and the
// area limit are met, with at most most triangles. A triangle that cannot be split in double
// precision stays as it is while the others can make up the count.
Refined refine(Mesher& mesher, Triangulation& out, int requested, double areaLimit,
               long long most = maxTriangles) {
  using Entry = std::pair<double, int>;
  auto later = [](const Entry& x, const Entry& y) {
    return x.first < y.first || (x.first == y.first && x.second > y.second);
  };
  std::priority_queue<Entry, std::vector<Entry>, decltype(later)> queue(later);
  // Once the count is met, a triangle within the limit is never split for it: it is not queued.
  const auto push = [&](int t) {
    if (!(areaLimit > 0) || static_cast<double>(out.triangles.size()) < requested ||
        mesher.above(t, areaLimit))
      queue.push({mesher.area(t), t});
  };
  for (int t = 0; t < static_cast<int>(out.triangles.size()); ++t)
    push(t);
  std::vector<int> touched, large;
  // Once the mesh is past its first splits, the triangles larger than the limit show the count
  // the refinement is heading for.
  constexpr int projectAt = 20000;
  bool projected = false;
  for (;;) {
    // Stale entries of triangles changed since.
    while (!queue.empty() && queue.top().first != mesher.area(queue.top().second))
      queue.pop();
    const double count = static_cast<double>(out.triangles.size());
    const bool limitMet =
        !(areaLimit > 0) || queue.empty() || !mesher.above(queue.top().second, areaLimit);
    if (count >= requested && limitMet) {
      if (!(areaLimit > 0))
        return Refined::met;
      // The queue ranks by areas rounded to doubles: the limit is confirmed on every triangle
      // exactly, and what is found above it is split (none splittable: the limit is not met).
      large.clear();
      for (int t = 0; t < static_cast<int>(out.triangles.size()); ++t)
        if (mesher.above(t, areaLimit))
          large.push_back(t);
      if (large.empty())
        return Refined::met;
      bool split = false;
      for (int t : large)
        if (mesher.above(t, areaLimit) &&
            mesher.splitLongestEdge(t, touched,
                                    most - static_cast<long long>(out.triangles.size()))) {
          split = true;
          for (int n : touched)
            push(n);
        }
      if (!split)
        return Refined::stuck;
      continue;
    }
    if (queue.empty())
      return Refined::stuck;
    const Entry top = queue.top();
    if (!projected && count >= projectAt && !limitMet) {
      projected = true;
      if (projectedCount(out, areaLimit) > maxTriangles)
        return Refined::tooMany;
    }
    if (count >= static_cast<double>(most))
      return Refined::tooMany;
    queue.pop();
    // Without an area limit the count is met exactly.
    const long long spare = areaLimit > 0 ? most - static_cast<long long>(count)
                                          : requested - static_cast<long long>(count);
    if (mesher.splitLongestEdge(top.second, touched, spare)) {
      for (int t : touched)
        push(t);
    } else if (!limitMet) {
      return Refined::stuck;
    }
  }
}

} // namespace

int triangulate(const Region& region, int requested, Triangulation& out, std::string& message,
                double maxArea, double minAngle) {
  if (requested > maxTriangles) {
    message = "more than " + std::to_string(maxTriangles) + " triangles requested";
    return 1;
  }
  if (region.loops.empty()) {
    message = "no boundary curve";
    return 200;
  }
  // The points scaled by a power of two (exactly, but for what falls below the smallest
  // numbers) so that the largest coordinate is about 1: no difference, product or midpoint of
  // the work can overflow, whatever the size of the finite input.
  double largest = 0;
  for (const Point& p : region.points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      message = "a vertex coordinate is not a finite number";
      return 200;
    }
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
  }
  const int exponent = largest > 0 ? std::ilogb(largest) + 1 : 0;
  std::vector<Point> pts;
  pts.reserve(region.points.size());
  for (const Point& p : region.points)
    pts.push_back({std::ldexp(p.x, -exponent), std::ldexp(p.y, -exponent)});
  double areaLimit = maxArea > 0 ? std::ldexp(maxArea, -2 * exponent) : 0;
  if (maxArea > 0 && areaLimit == 0)
    areaLimit = std::numeric_limits<double>::denorm_min();
  std::vector<std::vector<int>> loops = region.loops;
  for (size_t l = 0; l < loops.size(); ++l) {
    std::vector<int>& loop = loops[l];
    for (int v : loop)
      if (v < 0 || v >= static_cast<int>(pts.size())) {
        message = "curve " + std::to_string(l + 1) + " names a vertex that does not exist";
        return 200;
      }
    const int sense = loop.size() < 3 ? 0 : twiceLoopArea(pts, loop).sign();
    if (sense == 0) {
      message = "curve " + std::to_string(l + 1) + " encloses no area";
      return 201;
    }
    // A segment whose length vanishes beside the region's size (at the scale of the work its
    // square is 0) leaves no triangle a computable area.
    for (size_t i = 0; i < loop.size(); ++i) {
      const Point& p = pts[static_cast<size_t>(loop[i])];
      const Point& q = pts[static_cast<size_t>(loop[(i + 1) % loop.size()])];
      if ((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) == 0) {
        message = "curve " + std::to_string(l + 1) + " has a segment of no length beside the " +
                  "region's size";
        return 201;
      }
    }
    // The outer curve counter-clockwise, the holes clockwise.
    if ((sense > 0) != (l == 0))
      std::reverse(loop.begin(), loop.end());
  }
  // Every triangle at most the area limit: at least the region's area over the limit of them.
  if (areaLimit > 0) {
    const double area = twiceRegionArea(pts, loops).value() / 2;
    if (area / areaLimit > maxTriangles) {
      message = "the area limit asks for more than " + std::to_string(maxTriangles) + " triangles";
      return 1;
    }
  }
  // No two boundary segments may cross or touch away from their common vertex.
  std::vector<std::pair<int, int>> segs;
  for (const auto& loop : loops)
    for (size_t i = 0; i < loop.size(); ++i)
      segs.push_back({loop[i], loop[(i + 1) % loop.size()]});
  // Each hole is placed and bridged by a walk over all the boundary's vertices.
  if (static_cast<double>(loops.size() - 1) * static_cast<double>(segs.size()) > maxHoleWork) {
    message = "too many holes (" + std::to_string(loops.size() - 1) + ") for a boundary of " +
              std::to_string(segs.size()) + " segments";
    return 205;
  }
  // Nor may the curves pass through one point twice (a curve pinched there, or two curves
  // touching there): the ear clipping takes points of the same place for one.
  std::vector<Point> corners;
  corners.reserve(segs.size());
  for (const auto& s : segs)
    corners.push_back(pts[static_cast<size_t>(s.first)]);
  std::sort(corners.begin(), corners.end(),
            [](const Point& p, const Point& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
  for (size_t k = 1; k < corners.size(); ++k)
    if (corners[k].x == corners[k - 1].x && corners[k].y == corners[k - 1].y) {
      message = "the boundary curves pass through one point twice";
      return 202;
    }
  long long examined = 0;
  if (segmentsCross(pts, segs, examined)) {
    message = "boundary segments cross or overlap";
    return 202;
  }
  for (size_t l = 1; l < loops.size(); ++l)
    if (!insideLoop(pts, loops[0], pts[static_cast<size_t>(loops[l][0])])) {
      message = "curve " + std::to_string(l + 1) + " lies outside the outer boundary (curve 1)";
      return 203;
    }
  std::vector<int> seq;
  out = Triangulation{};
  out.points = pts;
  if (!bridgeHoles(pts, loops, seq, examined) || !clipEars(pts, seq, out.triangles)) {
    message = "the boundary curves cannot be triangulated";
    out = Triangulation{};
    return 204;
  }
  out.examined = examined;
  Mesher mesher(out, loops);
  mesher.linkAll();
  mesher.delaunay();
  const Refined refined = refine(mesher, out, requested, areaLimit);
  if (refined == Refined::tooMany) {
    message = "the area limit asks for more than " + std::to_string(maxTriangles) + " triangles";
    out = Triangulation{};
    return 1;
  }
  if (refined == Refined::stuck) {
    message = "the region has features too small beside its size to be meshed in double precision";
    out = Triangulation{};
    return 206;
  }
  // The quality asked for: at most as many triangles again and 1000 (and within maxTriangles),
  // among them the splits the area limit needs once more after the quality's (a flip of those
  // may leave a triangle above it); where the area limit is not met within that count, once
  // more from the mesh before it with a budget smaller by the splits it lacked (twice). Kept
  // when the limit is met and the mesh is better by the refinement's own measure
  // (AngleQuality::betterThan: the triangles may run out half-way). Where it is not, once more
  // from the mesh before it without splitting triangles whose longest edge is below 2^-20 of
  // the region's size (at the work's unit size): near a sharp corner the splits may otherwise
  // run on until the rounding of the points placed near a segment leaves slivers. Where that
  // is not kept either, or the last check refuses it, the mesh without it is kept.
  Triangulation plain;
  if (minAngle > 0) {
    const SharpCorners corners(pts, loops, std::min(minAngle, 34.0));
    const auto count = static_cast<long long>(out.triangles.size());
    const long long most = std::min<long long>(2 * count + 1000, maxTriangles);
    const AngleQuality before = mesher.angleQuality(corners);
    plain = out;
    bool kept = false, fresh = true;
    for (const double shortest : {0.0, 0x1p-20}) {
      long long budget = most - count;
      for (int attempt = 0; attempt < 3 && !kept && budget >= 2; ++attempt) {
        if (!fresh)
          mesher.restart(plain);
        fresh = false;
        mesher.improveAngles(corners, budget, shortest);
        const Refined limit = refine(mesher, out, requested, areaLimit, most);
        kept = limit == Refined::met &&
               mesher.angleQuality(corners).betterThan(before, corners.minAngle);
        if (kept || limit != Refined::tooMany)
          break;
        const auto lacked = static_cast<long long>(projectedCount(out, areaLimit)) -
                            static_cast<long long>(out.triangles.size());
        budget -= std::max<long long>(lacked, 1) << attempt;
      }
      if (kept)
        break;
    }
    if (!kept) {
      out = std::move(plain);
      plain = Triangulation{};
    }
  }
  // Back to the input's scale: the given vertices as they were, the new points scaled back.
  // Scaling back below the normal numbers rounds: the mesh is checked where it is written.
  const auto written = [&](Triangulation& t) {
    for (size_t k = 0; k < t.points.size(); ++k)
      t.points[k] = k < region.points.size() ? region.points[k]
                                             : Point{std::ldexp(t.points[k].x, exponent),
                                                     std::ldexp(t.points[k].y, exponent)};
    return checkMeshExactly(region, t, message, maxArea);
  };
  const int code = written(out);
  if (code == 0 || plain.triangles.empty())
    return code;
  out = std::move(plain);
  return written(out);
}

namespace {

// The mesh's outline is the region's boundary with the mesh's new points on it: from each
// vertex of a segment of the region (the region on the left) the boundary edges of the mesh lead
// through new points only to the segment's other vertex, every boundary edge on such a path.
// Each new point lies further along the segment than the one before, and on the segment exactly
// or within the rounding of the coordinates' size from it (2^-46 at unit size). Every directed
// edge of a triangle that is not on the outline has its reverse in one other triangle. Returns
// what fails, or nullptr.
const char* outlineOnSegments(const Region& region, const Triangulation& out) {
  // The directed edges grouped by the point they leave (a counting sort): the ends of the edges
  // from p are ends[start[p]] to ends[start[p + 1] - 1], in increasing order.
  const size_t points = out.points.size();
  std::vector<int> start(points + 1, 0), ends(3 * out.triangles.size());
  for (const auto& v : out.triangles)
    for (const int p : v) {
      if (p < 0 || static_cast<size_t>(p) >= points)
        return "a triangle names a point that does not exist";
      ++start[static_cast<size_t>(p) + 1];
    }
  for (size_t p = 0; p < points; ++p)
    start[p + 1] += start[p];
  for (const auto& v : out.triangles)
    for (int j = 0; j < 3; ++j)
      ends[static_cast<size_t>(start[static_cast<size_t>(v[j])]++)] = v[(j + 1) % 3];
  for (size_t p = points; p > 0; --p)
    start[p] = start[p - 1];
  start[0] = 0;
  const auto from = [&](int p) {
    return std::pair{ends.begin() + start[static_cast<size_t>(p)],
                     ends.begin() + start[static_cast<size_t>(p) + 1]};
  };
  for (size_t p = 0; p < points; ++p) {
    const auto [first, last] = from(static_cast<int>(p));
    std::sort(first, last);
  }
  // The boundary edge from each point (-1: none).
  std::vector<int> outline(points, -1);
  size_t boundaryEdges = 0;
  for (int p = 0; p < static_cast<int>(points); ++p) {
    const auto [first, last] = from(p);
    for (auto e = first; e != last; ++e) {
      if (e + 1 != last && e[1] == *e)
        return "two triangles lie on one side of an edge";
      const auto [back, backEnd] = from(*e);
      if (std::binary_search(back, backEnd, p))
        continue;
      int& to = outline[static_cast<size_t>(p)];
      if (to >= 0)
        return "the mesh's outline passes through a point twice";
      to = *e;
      ++boundaryEdges;
    }
  }
  // The distances at about unit size.
  double largest = 0;
  for (const Point& p : region.points)
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
  const int exponent = largest > 0 ? std::ilogb(largest) + 1 : 0;
  const auto unit = [&](int i) {
    const Point& p = out.points[static_cast<size_t>(i)];
    return Point{std::ldexp(p.x, -exponent), std::ldexp(p.y, -exponent)};
  };
  const char* const off = "the mesh's outline leaves the region's segments";
  const int given = static_cast<int>(region.points.size());
  size_t walked = 0;
  for (size_t l = 0; l < region.loops.size(); ++l) {
    const std::vector<int>& loop = region.loops[l];
    const int sense = twiceLoopArea(region.points, loop).sign();
    if (sense == 0)
      return "a curve of the region encloses no area";
    const bool forward = (sense > 0) == (l == 0);
    const size_t n = loop.size();
    for (size_t i = 0; i < n; ++i) {
      const int from = loop[forward ? i : n - 1 - i],
                to = loop[forward ? (i + 1) % n : (2 * n - 2 - i) % n];
      if (from < 0 || from >= given || to < 0 || to >= given || static_cast<size_t>(from) >= points)
        return "a curve of the region names a vertex that does not exist";
      const Point P = unit(from), Q = unit(to);
      const double dx = Q.x - P.x, dy = Q.y - P.y, segment = std::hypot(dx, dy);
      double last = 0;
      for (int x = from;;) {
        const int y = outline[static_cast<size_t>(x)];
        if (y < 0 || ++walked > boundaryEdges)
          return off;
        if (y == to)
          break;
        if (y < given)
          return off;
        const Point u = unit(y);
        const double along = ((u.x - P.x) * dx + (u.y - P.y) * dy) / (segment * segment);
        if (!(along > last && along < 1))
          return off;
        last = along;
        if (exactOrientation(region.points[static_cast<size_t>(from)],
                             region.points[static_cast<size_t>(to)],
                             out.points[static_cast<size_t>(y)]) != 0 &&
            !(std::fabs(twiceArea(P, Q, u)) / segment <= 0x1p-46))
          return off;
        x = y;
      }
    }
  }
  return walked == boundaryEdges ? nullptr : "a boundary edge of the mesh lies on no segment";
}

} // namespace

// The triangles' areas are not summed: twice a triangle's area is the sum of the cross products
// of its three directed edges (a.x b.y - b.x a.y, ...), those of an edge and its reverse cancel,
// so with every inner edge paired the areas sum exactly to the area the outline encloses; and
// counter-clockwise triangles whose edges sum to the outline cover each point inside it once.
int checkMeshExactly(const Region& region, Triangulation& out, std::string& message,
                     double maxArea) {
  std::string failed = out.triangles.empty() ? "the mesh has no triangles" : "";
  for (size_t k = 0; failed.empty() && k < out.triangles.size(); ++k) {
    const auto& v = out.triangles[k];
    bool named = true;
    for (const int p : v)
      named = named && p >= 0 && static_cast<size_t>(p) < out.points.size();
    if (!named) {
      failed = "a triangle names a point that does not exist";
      break;
    }
    const Point &a = out.points[static_cast<size_t>(v[0])],
                &b = out.points[static_cast<size_t>(v[1])],
                &c = out.points[static_cast<size_t>(v[2])];
    if (orientation(a, b, c) <= 0)
      failed = "triangle " + std::to_string(k + 1) + " is not counter-clockwise";
    else if (maxArea > 0 && areaAbove(a, b, c, maxArea))
      failed = "triangle " + std::to_string(k + 1) + " is larger than the area limit";
  }
  if (failed.empty())
    if (const char* what = outlineOnSegments(region, out))
      failed = what;
  if (!failed.empty()) {
    message = "the last check of the mesh failed (" + failed +
              "): the region has features too small beside its size to be meshed in double "
              "precision";
    out = Triangulation{};
    return 206;
  }
  return 0;
}

} // namespace qvmesh
