// The check that a region's boundary segments neither cross nor touch: a sweep over the plane
// from left to right keeps the segments the sweep line meets in their order along it, and tests
// each pair that becomes adjacent in that order, so the work grows as n log n whatever the shape.
#pragma once

#include <utility>
#include <vector>

#include "Triangulate.h"

namespace qvmesh {

// True when two of the segments (pairs of indices into pts, of positive length) share a point
// other than a common end, or have the same ends. The pairs tested (at most three per segment) are
// added to examined.
bool segmentsCross(const std::vector<Point>& pts, const std::vector<std::pair<int, int>>& segs,
                   long long& examined);

} // namespace qvmesh
