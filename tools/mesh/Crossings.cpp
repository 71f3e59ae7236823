#include "Crossings.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace qvmesh {

namespace {

bool same(const Point& p, const Point& q) {
  return p.x == q.x && p.y == q.y;
}

// p before q in the order of the sweep: by x, then by y (a sweep line turned by an
// infinitesimal angle, so that vertical segments need no case of their own).
bool before(const Point& p, const Point& q) {
  return p.x < q.x || (p.x == q.x && p.y < q.y);
}

// The segments (a, b) and (c, d) share a point other than a common end, or are the same
// segment.
bool segmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d) {
  if ((same(a, c) && same(b, d)) || (same(a, d) && same(b, c)))
    return true;
  const int o1 = orientation(a, b, c), o2 = orientation(a, b, d), o3 = orientation(c, d, a),
            o4 = orientation(c, d, b);
  if (o1 * o2 < 0 && o3 * o4 < 0)
    return true;
  auto onSegment = [](const Point& p, const Point& q, const Point& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  if (o1 == 0 && onSegment(a, b, c) && !same(c, a) && !same(c, b))
    return true;
  if (o2 == 0 && onSegment(a, b, d) && !same(d, a) && !same(d, b))
    return true;
  if (o3 == 0 && onSegment(c, d, a) && !same(a, c) && !same(a, d))
    return true;
  return o4 == 0 && onSegment(c, d, b) && !same(b, c) && !same(b, d);
}

// A segment from its first point in the sweep's order to its last.
struct Directed {
  Point from, to;
};

// The order along the sweep line of two segments it meets that do not cross: below (-1), above
// (+1), or 0 when they lie on one line. Above is to the left of a segment's direction.
int compare(const Directed& a, const Directed& b) {
  if (before(b.from, a.from))
    return -compare(b, a);
  // a begins first: where b begins, or where it goes from a common beginning, tells its side.
  const int side = same(a.from, b.from) ? 0 : orientation(a.from, a.to, b.from);
  return side != 0 ? -side : -orientation(a.from, a.to, b.to);
}

} // namespace

bool segmentsCross(const std::vector<Point>& pts, const std::vector<std::pair<int, int>>& segs,
                   long long& examined) {
  std::vector<Directed> directed;
  directed.reserve(segs.size());
  // Events: the beginning (1) and end (0) of each segment; at one point the ends come first, so
  // that a segment and the one that continues it at a common vertex are never both in order.
  std::vector<std::tuple<Point, int, int>> events;
  events.reserve(2 * segs.size());
  for (const auto& [i, j] : segs) {
    const Point &p = pts[static_cast<size_t>(i)], &q = pts[static_cast<size_t>(j)];
    const int s = static_cast<int>(directed.size());
    directed.push_back(before(p, q) ? Directed{p, q} : Directed{q, p});
    events.push_back({directed.back().from, 1, s});
    events.push_back({directed.back().to, 0, s});
  }
  std::sort(events.begin(), events.end(), [](const auto& x, const auto& y) {
    const Point &p = std::get<0>(x), &q = std::get<0>(y);
    if (!same(p, q))
      return before(p, q);
    return std::make_pair(std::get<1>(x), std::get<2>(x)) <
           std::make_pair(std::get<1>(y), std::get<2>(y));
  });
  auto below = [&](int a, int b) {
    return compare(directed[static_cast<size_t>(a)], directed[static_cast<size_t>(b)]) < 0;
  };
  std::multiset<int, decltype(below)> order(below);
  std::vector<std::multiset<int, decltype(below)>::iterator> at(directed.size(), order.end());
  auto meet = [&](auto x, auto y) {
    ++examined;
    const Directed &a = directed[static_cast<size_t>(*x)], &b = directed[static_cast<size_t>(*y)];
    return segmentsMeet(a.from, a.to, b.from, b.to);
  };
  for (const auto& [point, begins, s] : events) {
    if (begins) {
      const auto it = order.insert(s);
      at[static_cast<size_t>(s)] = it;
      if (it != order.begin() && meet(std::prev(it), it))
        return true;
      if (std::next(it) != order.end() && meet(it, std::next(it)))
        return true;
    } else {
      const auto it = at[static_cast<size_t>(s)];
      if (it != order.begin() && std::next(it) != order.end() && meet(std::prev(it), std::next(it)))
        return true;
      order.erase(it);
    }
  }
  return false;
}

} // namespace qvmesh
