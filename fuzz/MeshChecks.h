// The checks the fuzz targets of the mesher stand-ins make of a mesh of a region: every triangle
// counter-clockwise by the exact orientation (none clockwise, none of zero area), and the
// triangles' areas summing to the region's (the outer boundary's less the holes').
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "Triangulate.h"

namespace qvfuzz {

inline void checkTriangles(const qvmesh::Region& region, const qvmesh::Triangulation& t) {
  // Areas are summed at a scale where the largest coordinate is about 1.
  double largest = 0;
  for (const qvmesh::Point& p : t.points)
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
  const int exponent = largest > 0 ? std::ilogb(largest) + 1 : 0;
  auto scaled = [&](const qvmesh::Point& p) {
    return qvmesh::Point{std::ldexp(p.x, -exponent), std::ldexp(p.y, -exponent)};
  };
  double meshArea = 0;
  for (const auto& v : t.triangles) {
    const qvmesh::Point &a = t.points[static_cast<std::size_t>(v[0])],
                        &b = t.points[static_cast<std::size_t>(v[1])],
                        &c = t.points[static_cast<std::size_t>(v[2])];
    if (qvmesh::orientation(a, b, c) != 1)
      std::abort();
    meshArea += qvmesh::orient(scaled(a), scaled(b), scaled(c)) / 2;
  }
  double regionArea = 0;
  for (std::size_t l = 0; l < region.loops.size(); ++l) {
    const auto& loop = region.loops[l];
    double twice = 0;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const qvmesh::Point p = scaled(region.points[static_cast<std::size_t>(loop[k])]),
                          q = scaled(
                              region.points[static_cast<std::size_t>(loop[(k + 1) % loop.size()])]);
      twice += p.x * q.y - q.x * p.y;
    }
    regionArea += (l == 0 ? 1 : -1) * std::fabs(twice) / 2;
  }
  if (!(std::fabs(meshArea - regionArea) <= 1e-9))
    std::abort();
}

} // namespace qvfuzz
