// A small deterministic triangulator of polygonal regions, shared by the mesher stand-ins:
// ear clipping of the outer boundary with its holes bridged in, refinement by splitting the
// longest edge of the largest triangle until the requested count is reached, and Delaunay
// edge flips inside (boundary edges are never flipped, so every boundary segment stays a union
// of triangle edges). Triangles are counter-clockwise; the given vertices keep their numbers,
// new points are numbered after them.
#pragma once

#include <array>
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
};

// 0 on success; otherwise an error number (1..99: the requested size cannot be met, 200 and
// above: the boundary cannot be triangulated) and a message.
int triangulate(const Region& region, int requestedTriangles, Triangulation& out,
                std::string& message);

// Twice the signed area of (a, b, c): positive when counter-clockwise.
double orient(const Point& a, const Point& b, const Point& c);

} // namespace qvmesh
