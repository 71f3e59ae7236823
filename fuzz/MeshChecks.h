// The checks the fuzz targets of the mesher stand-ins make of a mesh of a region: every triangle
// counter-clockwise (none clockwise, none of zero area) and none above the area limit, both
// exactly, and the triangles' areas summing to the region's (the outer boundary's less the
// holes') but for the slivers between the segments and the new points the mesh has within
// rounding of them (2^-46 of the largest coordinate): the difference at most 2^-44 of the
// largest coordinate's square per segment.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "ExactSum.h"
#include "Triangulate.h"

namespace qvfuzz {

inline void checkTriangles(const qvmesh::Region& region, const qvmesh::Triangulation& t,
                           double maxArea = 0) {
  // The areas compared at about unit size (scaled by a power of two; what falls below the
  // smallest numbers rounds, far below the tolerance), so that no sum overflows.
  double largest = 0;
  for (const qvmesh::Point& p : region.points)
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
  const int exponent = largest > 0 ? std::ilogb(largest) + 1 : 0;
  const auto unit = [&](const qvmesh::Point& p) {
    return qvmesh::Point{std::ldexp(p.x, -exponent), std::ldexp(p.y, -exponent)};
  };
  qvmesh::ExactSum difference;
  for (const auto& v : t.triangles) {
    const qvmesh::Point &a = t.points[static_cast<std::size_t>(v[0])],
                        &b = t.points[static_cast<std::size_t>(v[1])],
                        &c = t.points[static_cast<std::size_t>(v[2])];
    if (qvmesh::orientation(a, b, c) != 1)
      std::abort();
    qvmesh::ExactSum twice;
    twice.addTwiceArea(a, b, c);
    twice.subtract(maxArea, 2);
    if (maxArea > 0 && twice.sign() > 0)
      std::abort();
    qvmesh::ExactSum scaled;
    scaled.addTwiceArea(unit(a), unit(b), unit(c));
    difference.subtract(scaled);
  }
  std::size_t segments = 0;
  for (std::size_t l = 0; l < region.loops.size(); ++l) {
    const auto& loop = region.loops[l];
    segments += loop.size();
    qvmesh::ExactSum twice;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const qvmesh::Point p = unit(region.points[static_cast<std::size_t>(loop[k])]),
                          q = unit(
                              region.points[static_cast<std::size_t>(loop[(k + 1) % loop.size()])]);
      twice.add(p.x, q.y);
      twice.subtract(q.x, p.y);
    }
    if ((twice.sign() > 0) == (l == 0))
      difference.add(twice);
    else
      difference.subtract(twice);
  }
  if (!(std::fabs(difference.value()) <= std::ldexp(static_cast<double>(segments), -44)))
    std::abort();
}

} // namespace qvfuzz
