// The triangulator of the mesher stand-ins: conforming, counter-clockwise meshes of polygons
// with holes whose areas sum to the region's, the requested size, determinism, and the refused
// boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "ExactAreas.h"
#include "ExactSum.h"
#include "PolyFile.h"
#include "TestSupport.h"
#include "Triangulate.h"
#include "bt/AddressChecked.h"

namespace {

using qvmesh::Point;

// Checks conformity and orientation; returns the summed area.
double checkedArea(const qvmesh::Triangulation& t, int boundaryEdgesExpected) {
  std::map<std::pair<int, int>, int> edges;
  double area = 0;
  for (size_t k = 0; k < t.triangles.size(); ++k) {
    const auto& v = t.triangles[k];
    const double a = qvmesh::orient(t.points[v[0]], t.points[v[1]], t.points[v[2]]) / 2;
    EXPECT_GT(a, 0) << "triangle " << k;
    area += a;
    for (int j = 0; j < 3; ++j) {
      const int from = v[j], to = v[(j + 1) % 3];
      EXPECT_EQ(edges.count({from, to}), 0u) << "edge used twice in one direction";
      edges[{from, to}] = static_cast<int>(k);
    }
  }
  int boundary = 0;
  for (size_t k = 0; k < t.triangles.size(); ++k)
    for (int j = 0; j < 3; ++j) {
      const int from = t.triangles[k][j], to = t.triangles[k][(j + 1) % 3];
      const auto back = edges.find({to, from});
      const int across = back == edges.end() ? -1 : back->second;
      EXPECT_EQ(t.neighbours[k][j], across);
      boundary += across < 0 ? 1 : 0;
    }
  if (boundaryEdgesExpected >= 0) {
    EXPECT_EQ(boundary, boundaryEdgesExpected);
  }
  return area;
}

} // namespace

TEST(Triangulate, SquareToTheRequestedSize) {
  qvmesh::Region r;
  r.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  r.loops = {{0, 1, 2, 3}};
  for (const int n : {1, 2, 50, 400}) {
    qvmesh::Triangulation t;
    std::string message;
    ASSERT_EQ(qvmesh::triangulate(r, n, t, message), 0);
    EXPECT_GE(static_cast<int>(t.triangles.size()), n);
    EXPECT_LE(static_cast<int>(t.triangles.size()), std::max(n + 1, 2));
    EXPECT_NEAR(checkedArea(t, -1), 1.0, 1e-12);
    for (int v = 0; v < 4; ++v) {
      EXPECT_EQ(t.points[static_cast<size_t>(v)].x, r.points[static_cast<size_t>(v)].x);
      EXPECT_EQ(t.points[static_cast<size_t>(v)].y, r.points[static_cast<size_t>(v)].y);
    }
    // Deterministic: the same input gives the same mesh.
    qvmesh::Triangulation again;
    qvmesh::triangulate(r, n, again, message);
    EXPECT_EQ(again.triangles, t.triangles);
  }
}

TEST(Triangulate, ClockwiseLShapeAndHoles) {
  // An L given clockwise, and a square with two square holes given either way.
  qvmesh::Region l;
  l.points = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};
  l.loops = {{0, 1, 2, 3, 4, 5}};
  qvmesh::Triangulation t;
  std::string message;
  ASSERT_EQ(qvmesh::triangulate(l, 120, t, message), 0);
  EXPECT_NEAR(checkedArea(t, -1), 3.0, 1e-12);

  qvmesh::Region h;
  h.points = {{0, 0}, {4, 0}, {4, 3},   {0, 3},     {1, 1},     {2, 1},
              {2, 2}, {1, 2}, {3, 0.5}, {3.5, 0.5}, {3.5, 2.5}, {3, 2.5}};
  h.loops = {{0, 1, 2, 3}, {4, 5, 6, 7}, {11, 10, 9, 8}};
  ASSERT_EQ(qvmesh::triangulate(h, 300, t, message), 0) << message;
  EXPECT_NEAR(checkedArea(t, -1), 12.0 - 1.0 - 1.0, 1e-12);
  // The holes stay empty: no triangle centroid inside them.
  for (const auto& v : t.triangles) {
    const double cx = (t.points[v[0]].x + t.points[v[1]].x + t.points[v[2]].x) / 3;
    const double cy = (t.points[v[0]].y + t.points[v[1]].y + t.points[v[2]].y) / 3;
    EXPECT_FALSE(cx > 1 && cx < 2 && cy > 1 && cy < 2);
    EXPECT_FALSE(cx > 3 && cx < 3.5 && cy > 0.5 && cy < 2.5);
  }
  // Unrefined: only the given vertices, and the boundary edges are the 12 given segments.
  ASSERT_EQ(qvmesh::triangulate(h, 1, t, message), 0);
  EXPECT_EQ(t.points.size(), 12u);
  checkedArea(t, 12);
}

TEST(Triangulate, RefusedBoundaries) {
  const struct {
    std::vector<Point> points;
    std::vector<std::vector<int>> loops;
    int requested, error;
  } cases[] = {
      {{{0, 0}, {2, 2}, {2, 0}, {0, 1}}, {{0, 1, 2, 3}}, 10, 202},                       // bow tie
      {{{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}, {1, 1}}, {{0, 1, 2, 3, 4, 5}}, 10, 202}, // pinched
      // Diagonals crossing at (5, 5): they become neighbours along the sweep line only where the
      // short segments between them end, at (2, 5).
      {{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {-1, 5}, {2, 5}}, {{0, 1, 2, 3, 4, 5}}, 1, 202},
      {{{0, 0}, {4, 0}, {0, 4}, {0, 0}, {1, 2}, {2, 1}},
       {{0, 1, 2}, {3, 4, 5}},
       10,
       202}, // touching
      {{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 5}, {6, 6}}, {{0, 1, 2}, {3, 4, 5}}, 10, 203},
      {{{0, 0}, {1, 0}, {2, 0}}, {{0, 1, 2}}, 10, 201},      // no area
      {{{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 7}}, 10, 200},      // no vertex 8
      {{{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 2}}, 100000000, 1}, // too many
  };
  for (const auto& c : cases) {
    qvmesh::Region r{c.points, c.loops};
    qvmesh::Triangulation t;
    std::string message;
    EXPECT_EQ(qvmesh::triangulate(r, c.requested, t, message), c.error) << message;
    EXPECT_FALSE(message.empty());
  }
}

namespace {

// n points on a circle of radius r about (cx, cy), counter-clockwise; every second one drawn in
// to radius inner * r when inner is below 1 (a star, half its vertices reflex).
std::vector<Point> circle(int n, double r, double cx, double cy, double inner = 1) {
  std::vector<Point> p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, s = k % 2 ? inner * r : r;
    p.push_back({cx + s * std::cos(a), cy + s * std::sin(a)});
  }
  return p;
}

// The shoelace area of the points in their order.
double shoelace(const std::vector<Point>& p) {
  double s = 0;
  for (size_t k = 0; k < p.size(); ++k)
    s += p[k].x * p[(k + 1) % p.size()].y - p[(k + 1) % p.size()].x * p[k].y;
  return s / 2;
}

// A region of the loops given as point lists, one after the other.
qvmesh::Region region(const std::vector<std::vector<Point>>& loops) {
  qvmesh::Region r;
  for (const auto& loop : loops) {
    std::vector<int> ids;
    for (const Point& p : loop) {
      ids.push_back(static_cast<int>(r.points.size()));
      r.points.push_back(p);
    }
    r.loops.push_back(ids);
  }
  return r;
}

} // namespace

TEST(Triangulate, LongBoundariesWithReflexVerticesAndAHole) {
  // The segment pairs the crossing check tests, with the vertices the bridging of the hole walks
  // over, stay at a few per boundary vertex as the boundary grows, though the long spikes lie
  // side by side (a search over every pair of segments tests n / 2 per vertex).
  double perVertex[3] = {};
  const int sizes[3] = {5000, 10000, 20000};
  for (int k = 0; k < 3; ++k) {
    const int n = sizes[k];
    SCOPED_TRACE(n);
    const std::vector<Point> outer = circle(n, 10, 0, 0, 0.9), hole = circle(n / 4, 2, 1, 0.5);
    qvmesh::Region r = region({outer, hole});
    std::reverse(r.loops[1].begin(), r.loops[1].end()); // either orientation
    qvmesh::Triangulation t;
    std::string message;
    ASSERT_EQ(qvmesh::triangulate(r, 1, t, message), 0) << message;
    const size_t vertices = static_cast<size_t>(n + n / 4);
    EXPECT_EQ(t.points.size(), vertices);
    EXPECT_NEAR(checkedArea(t, static_cast<int>(vertices)), shoelace(outer) - shoelace(hole), 1e-9);
    perVertex[k] = static_cast<double>(t.examined) / static_cast<double>(vertices);
    EXPECT_GT(perVertex[k], 1);
    EXPECT_LT(perVertex[k], 6);
  }
  EXPECT_LT(perVertex[1], 1.02 * perVertex[0]);
  EXPECT_LT(perVertex[2], 1.02 * perVertex[1]);
}

TEST(Triangulate, CoordinatesOfAnyFiniteSize) {
  // A square scaled by a power of two is meshed as the unit square, its points scaled exactly:
  // near the largest numbers no midpoint overflows, near the smallest no area vanishes.
  qvmesh::Region unit;
  unit.points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  unit.loops = {{0, 1, 2, 3}};
  qvmesh::Triangulation reference;
  std::string message;
  ASSERT_EQ(qvmesh::triangulate(unit, 40, reference, message), 0);
  EXPECT_NEAR(checkedArea(reference, -1), 4.0, 1e-12);
  for (const int exponent : {1023, -1040}) {
    SCOPED_TRACE(exponent);
    qvmesh::Region scaled = unit;
    for (Point& p : scaled.points)
      p = {std::ldexp(p.x, exponent), std::ldexp(p.y, exponent)};
    qvmesh::Triangulation t;
    ASSERT_EQ(qvmesh::triangulate(scaled, 40, t, message), 0) << message;
    EXPECT_EQ(t.triangles, reference.triangles);
    ASSERT_EQ(t.points.size(), reference.points.size());
    for (size_t k = 0; k < t.points.size(); ++k) {
      EXPECT_EQ(t.points[k].x, std::ldexp(reference.points[k].x, exponent)) << k;
      EXPECT_EQ(t.points[k].y, std::ldexp(reference.points[k].y, exponent)) << k;
    }
  }
  // A side of 1 beside one of 1e308 cannot be meshed in double precision: refused, no point
  // written.
  qvmesh::Region sliver;
  sliver.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1e308}};
  sliver.loops = {{0, 1, 2, 3}};
  qvmesh::Triangulation t;
  EXPECT_EQ(qvmesh::triangulate(sliver, 20, t, message), 201);
  EXPECT_EQ(message, "curve 1 has a segment of no length beside the region's size");
}

TEST(Triangulate, LongBoundariesThatCrossOrTouchAreRefused) {
  // A vertex of a long circle moved across its neighbours' segments, a hole touching the outer
  // boundary far from its own vertices, and holes beyond what can be bridged in reasonable time.
  std::vector<Point> crossing = circle(8000, 10, 0, 0);
  std::swap(crossing[4000], crossing[4001]);
  std::vector<Point> touching = circle(8000, 1, 0, 0);
  touching[2000] = {0, 0}; // on the segment of the hole below
  std::vector<std::vector<Point>> manyHoles = {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}};
  for (int k = 0; k < 20001; ++k) {
    const double x = 1 + (k % 200) * 4.9, y = 1 + (k / 200) * 9.0;
    manyHoles.push_back({{x, y}, {x + 1, y}, {x, y + 1}});
  }
  const struct {
    const char* what;
    std::vector<std::vector<Point>> loops;
    int error;
    const char* message;
  } cases[] = {
      {"crossing", {crossing}, 202, "boundary segments cross or overlap"},
      {"touching",
       {touching, {{-0.5, 0}, {0.5, 0}, {0, -0.5}}},
       202,
       "boundary segments cross or overlap"},
      {"many holes", manyHoles, 205, "too many holes (20001) for a boundary of 60007 segments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qvmesh::Triangulation t;
    std::string message;
    EXPECT_EQ(qvmesh::triangulate(region(c.loops), 1, t, message), c.error) << message;
    EXPECT_EQ(message, c.message);
  }
}

namespace {

// Three points of integer coordinates times 2^exponent, and the sign of their orientation
// computed on the integers.
struct Scaled {
  long long a[2], b[2], c[2];
  int exponent;
};

int integerSign(const Scaled& s) {
  using Wide = __int128;
  const Wide d = (Wide(s.b[0]) - s.a[0]) * (Wide(s.c[1]) - s.a[1]) -
                 (Wide(s.c[0]) - s.a[0]) * (Wide(s.b[1]) - s.a[1]);
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}

Point at(const long long (&p)[2], int exponent) {
  return {std::ldexp(static_cast<double>(p[0]), exponent),
          std::ldexp(static_cast<double>(p[1]), exponent)};
}

} // namespace

TEST(Triangulate, OrientationIsExactForAnyFiniteCoordinates) {
  // Points near the line through (12, 12) and (24, 24) on the grid of the doubles about 0.5
  // (the plain determinant gets many of these wrong), the same scaled towards the largest
  // numbers (its products overflow), and small triangles among the smallest numbers (its
  // products vanish).
  std::vector<Scaled> cases;
  const long long half = 1LL << 52, twelve = 12LL << 53;
  for (long long i = 0; i < 8; ++i)
    for (long long j = 0; j < 8; ++j)
      for (const int exponent : {-53, 900})
        cases.push_back(
            {{half + i, half + j}, {twelve, twelve}, {2 * twelve, 2 * twelve}, exponent});
  cases.push_back({{0, 0}, {3, 1}, {1, 2}, -1074});
  cases.push_back({{0, 0}, {2, 1}, {4, 2}, -1074});
  cases.push_back({{5, 0}, {0, 3}, {7, 1}, -1074});
  cases.push_back({{-(1LL << 52), 1}, {1LL << 52, 0}, {1LL << 51, 1}, 971});
  int plainWrong = 0;
  for (const Scaled& c : cases) {
    const Point a = at(c.a, c.exponent), b = at(c.b, c.exponent), d = at(c.c, c.exponent);
    const int expected = integerSign(c);
    SCOPED_TRACE(testing::Message() << c.a[0] << " " << c.a[1] << " at 2^" << c.exponent);
    EXPECT_EQ(qvmesh::orientation(a, b, d), expected);
    EXPECT_EQ(qvmesh::orientation(b, d, a), expected);
    EXPECT_EQ(qvmesh::orientation(b, a, d), -expected);
    const double plain = qvmesh::orient(a, b, d);
    plainWrong += (plain > 0 ? 1 : plain < 0 ? -1 : 0) != expected ? 1 : 0;
  }
  EXPECT_GT(plainWrong, 20);
}

namespace {

// Checks with the exact orientation that every triangle is counter-clockwise and that the
// neighbours conform; returns the summed area.
double exactlyCheckedArea(const qvmesh::Triangulation& t) {
  double area = 0;
  for (size_t k = 0; k < t.triangles.size(); ++k) {
    const auto& v = t.triangles[k];
    EXPECT_EQ(qvmesh::orientation(t.points[v[0]], t.points[v[1]], t.points[v[2]]), 1)
        << "triangle " << k;
    area += qvmesh::orient(t.points[v[0]], t.points[v[1]], t.points[v[2]]) / 2;
    for (int j = 0; j < 3; ++j) {
      const int n = t.neighbours[k][j];
      if (n >= 0) {
        EXPECT_EQ(std::count(t.neighbours[n].begin(), t.neighbours[n].end(), k), 1);
      }
    }
  }
  return area;
}

} // namespace

TEST(Triangulate, SegmentsAtTheRoundingOfTheRegionsSizeLeaveNoTriangleClockwise) {
  // Boundary segments 1e-16 of the region's size or shorter, next to a long one: the rounded
  // midpoints of the long segments fall beside the short ones.
  const struct {
    std::vector<Point> points;
    int requested;
    double maxArea, area;
  } cases[] = {
      {{{0, 5}, {1, 4}, {0, 1e-300}, {0, 1e-15}}, 100, 0, 2.5},
      {{{0, 5}, {1, 4}, {0, 0}, {0, 1e-15}}, 100, 0, 2.5},
      {{{0, 5}, {1, 4}, {0, 1e-90}, {0, 1e-18}}, 1, 0.001, 2.5},
      {{{0, 0}, {1, 1}, {0, 1e-8}, {0, 1e-98}}, 1, 1e-11, 5e-9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxArea);
    qvmesh::Triangulation t;
    std::string message;
    ASSERT_EQ(qvmesh::triangulate(region({c.points}), c.requested, t, message, c.maxArea), 0)
        << message;
    EXPECT_GE(static_cast<int>(t.triangles.size()), c.requested);
    EXPECT_NEAR(exactlyCheckedArea(t), c.area, 1e-6 * c.area);
  }
}

TEST(Triangulate, RegionsBeyondTheResolutionOfDoublesAreRefused) {
  // A square of side 2^-1072 has room for only four points across: a fine mesh of it cannot be
  // made of counter-clockwise triangles in double precision. Refused, nothing returned.
  const double side = std::ldexp(1.0, -1072);
  qvmesh::Triangulation t;
  std::string message;
  EXPECT_EQ(
      qvmesh::triangulate(region({{{0, 0}, {side, 0}, {side, side}, {0, side}}}), 400, t, message),
      206);
  EXPECT_EQ(message, "the last check of the mesh failed (triangle 1 is not counter-clockwise): the "
                     "region has features too small beside its size to be meshed in double "
                     "precision");
  EXPECT_TRUE(t.triangles.empty());
  EXPECT_TRUE(t.points.empty());
}

namespace {

// Checks without rounding that the mesh's triangles are counter-clockwise, none of area above
// maxArea (when positive), and that their areas sum to the region's. Every coordinate must be
// an integer of at most 61 bits times one power of two (as midpoints of such coordinates are):
// the twice-areas are then integers of that power's square, exact in 128-bit integers.
void expectExactMesh(const qvmesh::Region& r, const qvmesh::Triangulation& t, double maxArea) {
  using Wide = __int128;
  double largest = 0;
  for (const Point& p : t.points)
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
  const int exponent = std::ilogb(largest) + 1 - 61;
  auto whole = [&](double x) {
    const double v = std::ldexp(x, -exponent);
    EXPECT_EQ(v, std::trunc(v)) << x << " is not a whole multiple of 2^" << exponent;
    return Wide(static_cast<long long>(v));
  };
  auto twice = [&](const Point& a, const Point& b, const Point& c) {
    return (whole(b.x) - whole(a.x)) * (whole(c.y) - whole(a.y)) -
           (whole(c.x) - whole(a.x)) * (whole(b.y) - whole(a.y));
  };
  // 2 maxArea in the same units, at most 2^122 here; 0: no limit.
  const double units = std::ldexp(2 * maxArea, -2 * exponent);
  ASSERT_LT(units, 0x1p122);
  const Wide limit = maxArea > 0 ? Wide(std::floor(units)) : 0;
  Wide meshSum = 0;
  for (size_t k = 0; k < t.triangles.size(); ++k) {
    const auto& v = t.triangles[k];
    const Wide a = twice(t.points[v[0]], t.points[v[1]], t.points[v[2]]);
    EXPECT_GT(a, 0) << "triangle " << k;
    if (maxArea > 0) {
      EXPECT_LE(a, limit) << "triangle " << k;
    }
    meshSum += a;
  }
  Wide regionSum = 0;
  for (size_t l = 0; l < r.loops.size(); ++l) {
    Wide loop = 0;
    for (size_t k = 0; k < r.loops[l].size(); ++k) {
      const Point &p = r.points[static_cast<size_t>(r.loops[l][k])],
                  &q = r.points[static_cast<size_t>(r.loops[l][(k + 1) % r.loops[l].size()])];
      loop += whole(p.x) * whole(q.y) - whole(q.x) * whole(p.y);
    }
    regionSum += (loop > 0) == (l == 0) ? loop : -loop;
  }
  EXPECT_TRUE(meshSum == regionSum);
}

// The loops of the region listed from another vertex on, and reversed.
std::vector<qvmesh::Region> otherOrders(const qvmesh::Region& r) {
  std::vector<qvmesh::Region> orders;
  for (const bool reversed : {false, true})
    for (size_t start = 0; start < r.loops[0].size(); ++start) {
      qvmesh::Region o = r;
      for (auto& loop : o.loops) {
        if (reversed)
          std::reverse(loop.begin(), loop.end());
        std::rotate(loop.begin(), loop.begin() + static_cast<long>(start % loop.size()),
                    loop.end());
      }
      orders.push_back(o);
    }
  return orders;
}

} // namespace

TEST(Triangulate, AreaLimitsAreMetExactly) {
  // Regions of whole coordinates at several scales and their area limits, in every order of
  // their vertices: the largest triangle at most the limit, the areas summing to the region's,
  // both without rounding.
  const struct {
    std::vector<std::vector<Point>> loops;
    double maxArea;
    size_t atLeast; // triangles: the region's area over the limit
  } cases[] = {
      {{{{11, 1}, {77, 0}, {1, 1}}}, 0.01, 500},
      {{{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}}, 0.001, 11000},
      {{{{0, 0}, {0x1p500, 0}, {0x1p500, 0x1p499}}}, 0x1p998 / 1000, 1000},
      {{{{0, 0}, {0x1p-300, 0}, {0x1p-300, 0x1p-301}}}, 0x1p-602 / 1000, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxArea);
    for (const qvmesh::Region& r : otherOrders(region(c.loops))) {
      qvmesh::Triangulation t;
      std::string message;
      ASSERT_EQ(qvmesh::triangulate(r, 1, t, message, c.maxArea), 0) << message;
      EXPECT_GE(t.triangles.size(), c.atLeast);
      EXPECT_LT(t.triangles.size(), 4 * c.atLeast);
      expectExactMesh(r, t, c.maxArea);
    }
  }
}

TEST(Triangulate, ExactSumsOfProducts) {
  // Sums of products of integers times powers of two, against the same sums of the integers in
  // 128-bit integers: terms that cancel but for their last bits, among the largest and the
  // smallest numbers, and one beyond the largest doubles.
  using Wide = __int128;
  const struct {
    long long x[3], y[3];
    int exponent; // of every factor
  } cases[] = {
      {{(1LL << 53) - 1, -(1LL << 53) + 1, 3}, {(1LL << 53) - 3, (1LL << 53) - 3, 5}, 0},
      {{(1LL << 53) - 1, -(1LL << 53) + 1, 3}, {(1LL << 53) - 3, (1LL << 53) - 3, 5}, 971},
      {{(1LL << 52) + 1, -(1LL << 52), -1}, {(1LL << 52) + 1, (1LL << 52) + 2, 1LL << 52}, -1074},
      {{7, -7, 0}, {9, 9, 1}, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exponent);
    qvmesh::ExactSum sum;
    Wide expected = 0;
    for (int k = 0; k < 3; ++k) {
      sum.add(std::ldexp(static_cast<double>(c.x[k]), c.exponent),
              std::ldexp(static_cast<double>(c.y[k]), c.exponent));
      expected += Wide(c.x[k]) * c.y[k];
    }
    EXPECT_EQ(sum.sign(), expected > 0 ? 1 : expected < 0 ? -1 : 0);
    const double value = static_cast<double>(expected);
    EXPECT_EQ(sum.value(),
              c.exponent == 971 ? HUGE_VAL * value : std::ldexp(value, 2 * c.exponent));
  }
  // A carry into a word whose bits are all ones goes on to the word above: 2^42 - 2^-11, then
  // 2^-11 - 2^-22 (the words between 2^-22 and 2^42 all ones), then 2^-22 in two halves.
  qvmesh::ExactSum carried;
  carried.add(0x1p53 - 1, 0x1p-11);
  carried.add(2047, 0x1p-22);
  carried.add(1, 0x1p-23);
  carried.add(1, 0x1p-23);
  carried.subtract(1, 0x1p42);
  EXPECT_EQ(carried.sign(), 0);
  EXPECT_EQ(carried.value(), 0);
}

TEST(Triangulate, ExactSumsOfProductsOfThree) {
  // Sums of products of three integers times powers of two against the same sums in 128-bit
  // integers: terms that cancel whole or but for a part, with every factor among the smallest
  // numbers (the lowest bit of the sum), of middle size, or among the largest.
  using Wide = __int128;
  constexpr long long big = 1LL << 40;
  const struct {
    long long x[2], y[2], z[2];
  } sums[] = {
      {{big - 1, -(big - 3)}, {big - 3, big - 1}, {big / 2 + 5, big / 2 + 5}},
      {{big - 1, -(big - 1)}, {big - 3, big - 3}, {big / 2 + 5, big / 2 + 4}},
      {{-(big - 1), 3}, {big - 7, 1}, {big - 5, 1}},
  };
  for (const int exponent : {-1074, -300, 0, 971})
    for (const auto& c : sums) {
      SCOPED_TRACE(exponent);
      qvmesh::ExactSum sum;
      Wide expected = 0;
      for (int k = 0; k < 2; ++k) {
        sum.add(std::ldexp(static_cast<double>(c.x[k]), exponent),
                std::ldexp(static_cast<double>(c.y[k]), exponent),
                std::ldexp(static_cast<double>(c.z[k]), exponent));
        expected += Wide(c.x[k]) * c.y[k] * c.z[k];
      }
      EXPECT_EQ(sum.sign(), expected > 0 ? 1 : expected < 0 ? -1 : 0);
      const double value = static_cast<double>(expected);
      EXPECT_EQ(sum.value(), exponent == 971 && expected != 0 ? HUGE_VAL * value
                                                              : std::ldexp(value, 3 * exponent));
    }
  // Products among the largest: a power of two times 1 + 2^-52 against the same times
  // 1 - 2^-53, and the largest double cubed against its square times the next below.
  const double largest = std::numeric_limits<double>::max();
  const double factors[2][2][3] = {
      {{0x1p1017 * (1 + 0x1p-52), 0x1p1017, 0x1p1016}, {0x1p1017, 0x1p1017, 0x1p1016 - 0x1p963}},
      {{largest, largest, largest}, {largest, largest, std::nextafter(largest, 0.0)}}};
  for (const auto& f : factors) {
    qvmesh::ExactSum sum;
    sum.add(f[0][0], f[0][1], f[0][2]);
    sum.subtract(f[1][0], f[1][1], f[1][2]);
    EXPECT_EQ(sum.sign(), 1);
    EXPECT_EQ(sum.value(), HUGE_VAL);
  }
}

TEST(Triangulate, RegionsFarLongerThanWideAreMeshedExactly) {
  // A triangle of area 5 whose long side is 7.8e55: the rounded midpoints of its long sides
  // leave the region, so it is refined through its short side only. In any order of its
  // vertices, to a count and to an area limit.
  const qvmesh::Region thin = region({{{11, 1}, {7.7777777777777774e55, 0}, {1, 1}}});
  for (const qvmesh::Region& r : otherOrders(thin))
    for (const double maxArea : {0.0, 1.0}) {
      SCOPED_TRACE(maxArea);
      qvmesh::Triangulation t;
      std::string message;
      ASSERT_EQ(qvmesh::triangulate(r, 20, t, message, maxArea), 0) << message;
      EXPECT_EQ(t.triangles.size(), 20u);
      qvtest::expectAreasExactly(t.points, t.triangles, maxArea, 5);
    }
}

TEST(Triangulate, TheLastCheckTakesMeshesOfTheRegionWithinRounding) {
  // Meshes of the unit square made by hand: a new point of a side on it or within the rounding
  // of the square's size from it (2^-60) is taken, one 2^-40 off it, a point outside the
  // outline's order, a triangle turned, or one above the limit by the last bit is refused.
  // The refusal names the check that failed.
  const double rounding = 0x1p-60, beyond = 0x1p-40, justBelowHalf = 0.5 - 0x1p-54;
  const char *const off = "the mesh's outline leaves the region's segments",
                    *const firstTurned = "triangle 1 is not counter-clockwise";
  const struct {
    const char* what;
    Point extra;
    std::vector<std::array<int, 3>> triangles;
    double maxArea;
    const char* failed; // nullptr: taken
  } cases[] = {
      {"two halves", {0.5, 0}, {{0, 1, 2}, {0, 2, 3}}, 0.5, nullptr},
      {"a point on the lower side", {0.5, 0}, {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}}, 0.5, nullptr},
      {"a point just below it", {0.5, -rounding}, {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}}, 0.5, nullptr},
      {"a point just above it", {0.5, rounding}, {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}}, 0.5, nullptr},
      {"a point below it", {0.5, -beyond}, {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}}, 0.5, off},
      {"a point above it", {0.5, beyond}, {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}}, 0.5, off},
      {"a point beyond the side's end",
       {1.5, 0},
       {{0, 4, 2}, {4, 1, 2}, {0, 2, 3}},
       0,
       "triangle 2 is not counter-clockwise"},
      {"a turned triangle", {0.5, 0}, {{0, 2, 1}, {0, 2, 3}, {0, 1, 2}, {0, 1, 2}}, 0, firstTurned},
      {"a triangle missing", {0.5, 0}, {{0, 1, 2}}, 0, off},
      {"a triangle twice",
       {0.5, 0},
       {{0, 1, 2}, {0, 1, 2}, {0, 2, 3}},
       0,
       "two triangles lie on one side of an edge"},
      {"a point of no triangle's",
       {0.5, 0},
       {{0, 1, 5}, {0, 2, 3}},
       0,
       "a triangle names a point that does not exist"},
      {"above the limit",
       {0.5, 0},
       {{0, 1, 2}, {0, 2, 3}},
       justBelowHalf,
       "triangle 1 is larger than the area limit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qvmesh::Region square = region({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
    qvmesh::Triangulation t;
    t.points = square.points;
    t.points.push_back(c.extra);
    t.triangles = c.triangles;
    std::string message;
    EXPECT_EQ(qvmesh::checkMeshExactly(square, t, message, c.maxArea), c.failed ? 206 : 0);
    EXPECT_EQ(t.triangles.empty(), c.failed != nullptr);
    if (c.failed) {
      EXPECT_EQ(message, "the last check of the mesh failed (" + std::string(c.failed) +
                             "): the region has features too small beside its size to be meshed "
                             "in double precision");
    }
  }
}

TEST(Triangulate, AnAreaLimitOfTooManyTrianglesIsRefusedAtItsEstimate) {
#if QV_ADDRESS_CHECKED
  GTEST_SKIP() << "an address-space limit and AddressSanitizer do not go together";
#else
  // A sliver of 1 by 201109 at 0.03: 3.4e6 triangles by its area, but the triangles above the
  // limit among the refinement's first 20000 show it heading for more than 4e6. Refused there,
  // in a process whose address space would not hold the refinement's 4e6 triangles.
  const qvtest::ChildOutcome child = qvtest::inChild([] {
    const qvmesh::Region sliver = region({{{0, 0}, {1, 0}, {0, 201109}}});
    qvmesh::Triangulation t;
    std::string message;
    qvtest::limitAddressSpace(qvtest::mappedBytes() + (64 << 20));
    const int code = qvmesh::triangulate(sliver, 1, t, message, 0.03);
    return std::to_string(code) + ": " + message + (t.triangles.empty() ? "" : ", and a mesh");
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.out, "1: the area limit asks for more than 4000000 triangles");
#endif
}

namespace {

// The n corners of the regular polygon of the radius about the origin, the first on the x axis.
std::vector<Point> regularPolygon(int n, double radius) {
  std::vector<Point> corners;
  for (int k = 0; k < n; ++k)
    corners.push_back({radius * std::cos(2 * M_PI * k / n), radius * std::sin(2 * M_PI * k / n)});
  return corners;
}

} // namespace

TEST(Triangulate, SlantedBoundariesKeepTheShapeOfTheirTriangles) {
  // Regions whose segments join points of many binary digits, with the switches a user of
  // triangle gives (q or not): the smallest angle of the mesh at least what the longest-edge
  // refinement with midpoints rounded onto the boundary gave (the floors), with every triangle
  // counter-clockwise and within the limit exactly and the areas within rounding of the
  // region's.
  const struct {
    const char* what;
    std::vector<std::vector<Point>> loops;
    int requested;
    double maxArea, minAngle, floor; // minAngle: the quality switch's (q: 20)
  } cases[] = {
      {"triangle", {{{0, 0}, {1, 0}, {0.3, 0.7}}}, 1, 0.0005, 20, 44.99},
      {"triangle to 2000", {{{0, 0}, {1, 0}, {0.3, 0.7}}}, 2000, 0, 0, 29.05},
      {"flat triangle", {{{0, 0}, {1, 0}, {0.1, 0.3}}}, 1, 0.001, 0, 18.43},
      {"flat triangle, finer", {{{0, 0}, {1, 0}, {0.1, 0.3}}}, 1, 0.0001, 0, 12.09},
      {"flat triangle, finer still", {{{0, 0}, {1, 0}, {0.1, 0.3}}}, 1, 0.00001, 0, 1.28},
      {"hexagon", {regularPolygon(6, 1)}, 1, 0.01, 20, 59.99},
      {"trapezoid", {{{0, 0}, {4, 0}, {3.3, 2.1}, {0.7, 2.1}}}, 1, 0.001, 20, 50.19},
      {"circle", {regularPolygon(64, 1)}, 1, 0.0005, 20, 26.54},
      {"circle, coarser", {regularPolygon(64, 1)}, 1, 0.001, 0, 29.02},
      {"annulus", {regularPolygon(32, 1), regularPolygon(16, 0.4)}, 1, 0.001, 20, 29.22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const qvmesh::Region r = region(c.loops);
    qvmesh::Triangulation t;
    std::string message;
    ASSERT_EQ(qvmesh::triangulate(r, c.requested, t, message, c.maxArea, c.minAngle), 0) << message;
    if (c.maxArea == 0) {
      EXPECT_EQ(static_cast<int>(t.triangles.size()), c.requested);
    }
    EXPECT_GE(qvtest::smallestAngle(t), c.floor);
    qvtest::expectAreasNearRegion(r, t, c.maxArea);
  }
}

TEST(Triangulate, TheSmallestAngleAlongASlantedSegmentStaysAsTheLimitShrinks) {
  // The triangle (0,0), (1,0), (0.1,0.3), whose smallest corner is 18.4 degrees: the smallest
  // angle of its meshes does not fall as the area limit shrinks a thousandfold.
  const qvmesh::Region r = region({{{0, 0}, {1, 0}, {0.1, 0.3}}});
  const double corner = std::atan2(0.3, 0.9) * 180 / M_PI;
  for (const double maxArea : {1e-2, 1e-3, 1e-4, 1e-5}) {
    SCOPED_TRACE(maxArea);
    qvmesh::Triangulation t;
    std::string message;
    ASSERT_EQ(qvmesh::triangulate(r, 1, t, message, maxArea), 0) << message;
    EXPECT_GE(t.triangles.size(), 0.15 / maxArea);
    EXPECT_NEAR(qvtest::smallestAngle(t), corner, 1e-6);
  }
}

namespace {

// The comb: the strip [0, 10] x [0, 1] with nine slots of width 0.5 cut down to 0.01 from its
// top; with spike, a spike of 6 degrees on its right side, its tip at (10 + 0.2 / tan 3, 0.5).
qvmesh::Region comb(bool spike) {
  std::vector<Point> p = {{0, 0}, {10, 0}};
  if (spike)
    p.insert(p.end(), {{10, 0.3}, {10 + 0.2 / std::tan(3 * M_PI / 180), 0.5}, {10, 0.7}});
  p.push_back({10, 1});
  for (int k = 9; k >= 1; --k)
    p.insert(p.end(), {{k + 0.5, 1}, {k + 0.5, 0.01}, {k + 0.0, 0.01}, {k + 0.0, 1}});
  p.push_back({0, 1});
  return region({p});
}

} // namespace

TEST(Triangulate, TheQualitySwitchMeshesWhatMeshesWithoutIt) {
  // Regions whose quality refinement flipped triangles above the area limit, and one whose sharp
  // spike kept the refinement's angles from rising: each meshes with and without the smallest
  // angle asked for, every triangle counter-clockwise and within the limit exactly, the areas
  // within rounding of the region's. The quality's mesh is at least as good as the one without
  // it, and reaches the angle asked for but for the triangles at the spike (floor: the smallest
  // angle of the mesh away from the spike's tip).
  const Point tip{10 + 0.2 / std::tan(3 * M_PI / 180), 0.5};
  std::vector<Point> thousand = regularPolygon(1000, 1), star;
  for (int k = 0; k < 10; ++k) {
    const double r = k % 2 ? 0.1 : 0.25, a = 2 * M_PI * k / 10;
    star.push_back({0.4 + r * std::cos(a), r * std::sin(a)});
  }
  std::vector<Point> hole = regularPolygon(40, 0.2);
  for (Point& p : hole)
    p.x -= 0.4;
  const struct {
    const char* what;
    qvmesh::Region region;
    double maxArea, minAngle, floor;
  } cases[] = {
      {"circle of 64 points", region({regularPolygon(64, 1)}), 0.05, 20, 20},
      {"circle of 64 points, 30 degrees", region({regularPolygon(64, 1)}), 0.05, 30, 26},
      {"comb", comb(false), 0.001, 20, 20},
      {"comb with a spike, 15 degrees", comb(true), 0.001, 15, 15},
      {"comb with a spike, 17 degrees", comb(true), 0.001, 17, 17},
      {"polygon with a hole and a star", region({thousand, hole, star}), 0.0003, 20, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qvmesh::Triangulation plain, t;
    std::string message;
    ASSERT_EQ(qvmesh::meshWithAreaLimit(c.region, c.maxArea, 1, plain, message), 0) << message;
    ASSERT_EQ(qvmesh::meshWithAreaLimit(c.region, c.maxArea, 1, t, message, c.minAngle), 0)
        << message;
    qvtest::expectAreasNearRegion(c.region, t, c.maxArea);
    EXPECT_GE(qvtest::smallestAngle(t), qvtest::smallestAngle(plain));
    double away = 90;
    for (size_t k = 0; k < t.triangles.size(); ++k) {
      const auto& v = t.triangles[k];
      const double x = (t.points[v[0]].x + t.points[v[1]].x + t.points[v[2]].x) / 3,
                   y = (t.points[v[0]].y + t.points[v[1]].y + t.points[v[2]].y) / 3;
      if (std::hypot(x - tip.x, y - tip.y) > 0.5)
        away = std::min(away, qvtest::smallestAngleOf(t, k));
    }
    EXPECT_GE(away, c.floor);
  }
}

TEST(Triangulate, AQualityMeshRefusedByTheLastCheckGivesWayToTheMeshWithoutIt) {
  // A circle of 64 points of radius 2^-1040: the quality refinement's 476 triangles are sound at
  // the work's unit size, but their new points round among the subnormal numbers where the mesh
  // is written, and the last check refuses them. The mesh made without the quality switch, which
  // passes, is returned instead.
  std::vector<Point> circle = regularPolygon(64, 1);
  for (Point& p : circle)
    p = {std::ldexp(p.x, -1040), std::ldexp(p.y, -1040)};
  const qvmesh::Region r = region({circle});
  qvmesh::Triangulation plain, t;
  std::string message;
  ASSERT_EQ(qvmesh::triangulate(r, 1, plain, message), 0) << message;
  ASSERT_EQ(qvmesh::triangulate(r, 1, t, message, 0, 30), 0) << message;
  EXPECT_EQ(t.triangles, plain.triangles);
  EXPECT_EQ(t.points.size(), plain.points.size());
  // At unit size the refinement is kept.
  ASSERT_EQ(qvmesh::triangulate(region({regularPolygon(64, 1)}), 1, t, message, 0, 30), 0);
  EXPECT_GT(t.triangles.size(), 4 * plain.triangles.size());
}

TEST(Triangulate, TheQualitySwitchKeepsOnlyABetterMeshWithinItsCount) {
  // The mesh refined for the smallest angle asked for is kept only where it meets the area limit
  // with at most as many triangles again and 1000 as the mesh without it, and is better by the
  // refinement's own measure: its smallest angle larger (by a hundredth of the angle asked for)
  // or fewer triangles below that angle, the smallest not smaller. Else the mesh without it is
  // written. A notched strip whose refinement only doubles its triangles below 30 degrees, and a
  // sliver whose angles, all far below 20 degrees, it doubles at most, keep their meshes; the
  // circle's refinement to 30 degrees takes the whole count, the area limit's splits after it
  // among them; the same strip at a coarser limit has its smallest angle raised. An eight-corner
  // region's refinement to 28 degrees ends at its smallest angle and is no better: its 31
  // triangles stay.
  const std::vector<Point> notch = {{0, 0},    {10, 0},   {10, 1}, {5.05, 1},
                                    {5, 0.05}, {4.95, 1}, {0, 1}},
                           sliver = {{0, 0}, {1, 0}, {0.5, 1e-6}},
                           eight = {{-0.106223, 0.477527},  {-1.537546, 0.042556},
                                    {-0.772093, -0.051849}, {-2.239983, -0.123988},
                                    {-1.435845, -0.516299}, {0.019314, -0.539577},
                                    {0.455096, -0.449515},  {0.600244, -0.228270}};
  const struct {
    const char* what;
    qvmesh::Region region;
    double maxArea, minAngle;
    bool kept;
  } cases[] = {
      {"notched strip", region({notch}), 0.003, 30, false},
      {"sliver", region({sliver}), 5e-9, 20, false},
      {"sliver, finer", region({sliver}), 5e-10, 20, false},
      {"circle of 64 points, 30 degrees", region({regularPolygon(64, 1)}), 0.05, 30, true},
      {"notched strip, coarser", region({notch}), 0.01, 30, true},
      {"eight corners, 28 degrees", region({eight}), 0.0812564, 28, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    qvmesh::Triangulation plain, t;
    std::string message;
    ASSERT_EQ(qvmesh::meshWithAreaLimit(c.region, c.maxArea, 1, plain, message), 0) << message;
    ASSERT_EQ(qvmesh::meshWithAreaLimit(c.region, c.maxArea, 1, t, message, c.minAngle), 0)
        << message;
    qvtest::expectAreasNearRegion(c.region, t, c.maxArea);
    EXPECT_LE(t.triangles.size(), 2 * plain.triangles.size() + 1000);
    if (!c.kept) {
      EXPECT_EQ(t.triangles, plain.triangles);
      EXPECT_EQ(t.points.size(), plain.points.size());
      continue;
    }
    ASSERT_GT(t.triangles.size(), plain.triangles.size());
    const auto below = [&](const qvmesh::Triangulation& m) {
      size_t n = 0;
      for (size_t k = 0; k < m.triangles.size(); ++k)
        n += qvtest::smallestAngleOf(m, k) < c.minAngle;
      return n;
    };
    EXPECT_TRUE(qvtest::smallestAngle(t) >= qvtest::smallestAngle(plain) + c.minAngle / 100 ||
                below(t) < below(plain));
  }
}

TEST(Triangulate, HolesLevelWithOtherVerticesAreMeshed) {
  // Regions with holes whose vertices lie on the horizontal or vertical lines of the outer
  // curve's or another hole's vertices, where the ray from a hole's rightmost vertex meets a
  // vertex (one that an earlier bridge repeats, too): each meshes to a count and, as the Triangle
  // route meshes, to an area limit without and with a smallest angle, every triangle
  // counter-clockwise and within the limit, the areas summing to the region's. Where the ray
  // meets a vertex exactly, the bridge goes to that vertex (the ends of the edges beside it may be
  // hidden); where it crosses an edge, a vertex on the line from the hole to the edge's end
  // hides that end.
  const double a = 9.242641, b = 0.757359, c = 4.242641;
  std::vector<Point> ring48 = regularPolygon(48, 10), hole16 = regularPolygon(16, 4);
  const auto scaled = [](std::vector<Point> loop, double by) {
    for (Point& p : loop)
      p = {p.x * by, p.y * by};
    return loop;
  };
  const struct {
    const char* what;
    std::vector<std::vector<Point>> loops;
  } cases[] = {
      {"octagon with a diamond hole level with two corners",
       {{{11, 0}, {a, c}, {5, 6}, {b, c}, {-1, 0}, {b, -c}, {5, -6}, {a, -c}},
        {{7, 0}, {5, 2}, {3, 0}, {5, -2}}}},
      {"48-gon with a 16-gon hole", {ring48, hole16}},
      {"hexagon with a hole on the verticals of four corners",
       {{{0, 0}, {2, -3}, {8, -3}, {10, 0}, {8, 3}, {2, 3}}, {{2, 0}, {5, -1}, {8, 0}, {5, 1}}}},
      {"two holes level with each other and two corners",
       {{{0, 2}, {2, 0}, {10, 0}, {12, 2}, {10, 4}, {2, 4}},
        {{5, 2}, {4, 3}, {3, 2}, {4, 1}},
        {{9, 2}, {8, 3}, {7, 2}, {8, 1}}}},
      {"a hole level with the end of another's bridge",
       {{{0, 2}, {2, 0}, {10, 0}, {12, 2}, {10, 4}, {2, 4}},
        {{5, 2}, {4, 3}, {3, 2}, {4, 1}},
        {{9, 2}, {8, 3.5}, {7, 2.5}}}},
      {"a hole bridged to a vertex an earlier bridge repeats",
       {{{9, 2}, {8, 3}, {7, 9}, {-6, 9}, {-9, 3}, {-5, -11}, {3, -10}, {7, -6}, {7, -5}},
        {{-3, 1}, {-4, 2}, {-3, 3}, {-2, 2}},
        {{5, 1}, {1, 1}, {2, -2}, {2, -3}, {4, -3}}}},
      {"a hole level with the tip of a notch between two spikes",
       {{{0, -20},
         {18, -20},
         {20, -3},
         {22, -20},
         {40, -20},
         {40, -8},
         {10, 0},
         {40, 8},
         {40, 20},
         {22, 20},
         {20, 3},
         {18, 20},
         {0, 20}},
        {{7, 0}, {5, 2}, {3, 0}, {5, -2}}}},
      {"a hole whose bridge to the crossed edge's end passes a vertex",
       {{{-3, -3}, {4, -3}, {4, 2}, {2, 1}, {2, 4}, {-3, 4}}, {{-1, -0.5}, {0, 0}, {-1, 0.5}}}},
      {"two holes level at tenths",
       {scaled({{11, 1}, {8, 9}, {-4, 10}, {-8, 5}, {-11, 4}, {-1, -11}}, 0.1),
        scaled({{0, 0}, {-1, 1}, {-2, 0}, {-1, -1}}, 0.1),
        scaled({{-3, -1}, {-4, 0}, {-5, -1}, {-4, -2}}, 0.1)}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const qvmesh::Region r = region(k.loops);
    qvmesh::Triangulation t;
    std::string message;
    for (const int requested : {1, 300}) {
      ASSERT_EQ(qvmesh::triangulate(r, requested, t, message), 0) << message;
      EXPECT_GE(static_cast<int>(t.triangles.size()), requested);
      qvtest::expectAreasNearRegion(r, t, 0);
      // Unrefined, the given vertices only: a region of n vertices and h holes is cut into
      // n + 2h - 2 triangles, its n segments the mesh's boundary edges.
      if (requested == 1) {
        EXPECT_EQ(t.points.size(), r.points.size());
        checkedArea(t, static_cast<int>(r.points.size()));
        EXPECT_EQ(t.triangles.size(), r.points.size() + 2 * (r.loops.size() - 1) - 2);
      }
    }
    const double limit = qvmesh::regionArea(r) / 50;
    for (const double angle : {0.0, 20.0}) {
      ASSERT_EQ(qvmesh::meshWithAreaLimit(r, limit, 1, t, message, angle), 0) << message;
      qvtest::expectAreasNearRegion(r, t, limit);
    }
  }
}
