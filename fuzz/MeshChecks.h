// The checks the fuzz targets of the mesher stand-ins make of a mesh of a region, all exact:
// every triangle counter-clockwise (none clockwise, none of zero area), none above the area
// limit, and the triangles' areas summing to the region's (the outer boundary's less the
// holes').
#pragma once

#include <cstddef>
#include <cstdlib>

#include "ExactSum.h"
#include "Triangulate.h"

namespace qvfuzz {

inline void checkTriangles(const qvmesh::Region& region, const qvmesh::Triangulation& t,
                           double maxArea = 0) {
  qvmesh::ExactSum difference;
  for (const auto& v : t.triangles) {
    const qvmesh::Point &a = t.points[static_cast<std::size_t>(v[0])],
                        &b = t.points[static_cast<std::size_t>(v[1])],
                        &c = t.points[static_cast<std::size_t>(v[2])];
    if (qvmesh::orientation(a, b, c) != 1)
      std::abort();
    qvmesh::ExactSum twice;
    twice.addTwiceArea(a, b, c);
    difference.subtract(twice);
    twice.subtract(maxArea, 2);
    if (maxArea > 0 && twice.sign() > 0)
      std::abort();
  }
  for (std::size_t l = 0; l < region.loops.size(); ++l) {
    const auto& loop = region.loops[l];
    qvmesh::ExactSum twice;
    for (std::size_t k = 0; k < loop.size(); ++k) {
      const qvmesh::Point &p = region.points[static_cast<std::size_t>(loop[k])],
                          &q = region.points[static_cast<std::size_t>(loop[(k + 1) % loop.size()])];
      twice.add(p.x, q.y);
      twice.subtract(q.x, p.y);
    }
    if ((twice.sign() > 0) == (l == 0))
      difference.add(twice);
    else
      difference.subtract(twice);
  }
  if (difference.sign() != 0)
    std::abort();
}

} // namespace qvfuzz
