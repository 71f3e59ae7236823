// A small deterministic triangulator of polygonal regions, shared by the mesher stand-ins:
// ear clipping of the outer boundary with its holes bridged in (whatever lines their vertices
// share with the others'), refinement by splitting the
// longest edge of the largest triangle until the requested count (and an area limit) is met,
// and Delaunay edge flips inside (boundary edges are never flipped, so every boundary segment
// stays a union of triangle edges). Triangles are counter-clockwise by exact orientation tests
// (a split whose rounded midpoint would turn a triangle takes another edge), a boundary segment
// is split near its midpoint at a point exactly on it where one is found, else at one within
// the rounding of the region's size from it where the region is far wider than that, and the
// areas are compared with the limit and summed without rounding; the given vertices keep their
// numbers and exact coordinates, new points are numbered after them. The work is done
// on the points scaled by a power of two to about unit size, so that any finite coordinates give
// finite points.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace qvmesh {

struct Point {
  double x, y;
};

struct Region {
  std::vector<Point> points;
  // Closed loops of indices into points (0-based): the first is the outer boundary, the others
  // holes; either orientation.
  std::vector<std::vector<int>> loops;
};

struct Triangulation {
  std::vector<Point> points;
  std::vector<std::array<int, 3>> triangles; // 0-based, counter-clockwise
  // neighbours[t][j]: the triangle across the edge from corner j to corner j+1; -1: boundary.
  std::vector<std::array<int, 3>> neighbours;
  // The pairs of boundary segments the crossing check tested and the boundary vertices the
  // bridging of holes walked over: about proportional to the boundary vertices.
  long long examined = 0;
};

// The most triangles a mesh may have, requested or made to meet an area limit.
inline constexpr int maxTriangles = 4000000;

// 0 on success; otherwise an error number (1..99: the requested size or area limit cannot be
// met within maxTriangles, 200 and above: the boundary cannot be triangulated, 206 among them:
// its features are too small beside its size for such a mesh in double precision) and a
// message. Every triangle made is counter-clockwise by the exact orientation, and the
// triangles' areas sum exactly to the area of the region bounded by the points the mesh has on
// its segments (the region's own where they all lie on them exactly, as on segments between
// points of few binary digits, and always within the rounding of the coordinates' size of it).
// With maxArea > 0 no triangle is left larger than maxArea (exactly); a limit that needs more than
// maxTriangles triangles is refused from the region's area, or from the areas of the triangles
// above the limit once the refinement has made a few, before it is reached. With minAngle > 0
// (degrees, taken as at most 34) the mesh that meets the count and the limit is refined further
// where a triangle's smallest angle is below minAngle and then to the area limit once more, by
// at most as many triangles again and 1000 in all; left alone are the triangles whose smallest
// angle lies at a corner of the region sharper than twice minAngle. The refined mesh is kept
// when it meets the limit within that count, is better by the refinement's own measure over the
// other triangles (the smallest angle not smaller, and larger by a hundredth of minAngle or
// fewer triangles below minAngle) and passes the last check; else the mesh made without
// minAngle is (no bound is promised: the triangles may run out first). A region that meshes
// without minAngle meshes with it.
int triangulate(const Region& region, int requestedTriangles, Triangulation& out,
                std::string& message, double maxArea = 0, double minAngle = 0);

// The last check of a mesh of region, at the mesh's own coordinates and decided exactly: every
// triangle counter-clockwise, none of area above maxArea (when maxArea > 0), every inner edge
// shared by two triangles in opposite directions, and the mesh's outline the region's segments
// with new points on them, each exactly on its segment or within the rounding of the region's
// size of it (2^-46 of the largest coordinate); the triangles' areas then sum exactly to the area
// that outline encloses. 0, or 206 with a message naming the check that failed (out emptied).
int checkMeshExactly(const Region& region, Triangulation& out, std::string& message,
                     double maxArea);

// Twice the signed area of (a, b, c): positive when counter-clockwise.
double orient(const Point& a, const Point& b, const Point& c);

// The sign of orient(a, b, c) without rounding (+1, -1, or 0 on one line), for any finite
// coordinates: orient() decides when its value is beyond its rounding, exactOrientation() the
// rest.
int exactOrientation(const Point& a, const Point& b, const Point& c);

// orient(a, b, c) in floating point and a bound of its rounding: the rounding of the two
// products and three differences is at most (3 + 16 eps) eps times the sum of the products'
// sizes; the constant term covers products below the normal numbers. A difference or product
// beyond the largest numbers leaves no comparison with the bound true.
struct RoundedOrientation {
  static constexpr double eps = 0x1p-53, relative = (3 + 16 * eps) * eps, absolute = 0x1p-1060;
  double det, bound;
  RoundedOrientation(const Point& a, const Point& b, const Point& c) {
    const double left = (b.x - a.x) * (c.y - a.y), right = (c.x - a.x) * (b.y - a.y);
    det = left - right;
    bound = relative * (std::fabs(left) + std::fabs(right)) + absolute;
  }
};

inline int orientation(const Point& a, const Point& b, const Point& c) {
  const RoundedOrientation r(a, b, c);
  if (r.det > r.bound)
    return 1;
  if (-r.det > r.bound)
    return -1;
  return exactOrientation(a, b, c);
}

// orient(a, b, c) good to many digits however thin the triangle (infinite beyond the largest
// doubles).
double twiceArea(const Point& a, const Point& b, const Point& c);

// The area of the triangle (a, b, c) (positive when counter-clockwise) above limit (positive),
// decided exactly.
bool areaAbove(const Point& a, const Point& b, const Point& c, double limit);

} // namespace qvmesh
