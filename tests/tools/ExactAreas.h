// The checks of a mesh the tests of the 2-D mesher stand-ins share: its areas, exactly, and its
// smallest angle.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "ExactSum.h"
#include "Triangulate.h"

namespace qvtest {

// Checks with exact sums that every triangle is counter-clockwise and of area at most maxArea
// (when positive); twice the sum of their areas, exactly.
inline qvmesh::ExactSum twiceMeshArea(const std::vector<qvmesh::Point>& points,
                                      const std::vector<std::array<int, 3>>& triangles,
                                      double maxArea) {
  qvmesh::ExactSum total;
  for (size_t k = 0; k < triangles.size(); ++k) {
    const auto& v = triangles[k];
    qvmesh::ExactSum twice;
    twice.addTwiceArea(points.at(static_cast<size_t>(v[0])), points.at(static_cast<size_t>(v[1])),
                       points.at(static_cast<size_t>(v[2])));
    EXPECT_EQ(twice.sign(), 1) << "triangle " << k;
    total.add(twice);
    twice.subtract(maxArea, 2);
    if (maxArea > 0) {
      EXPECT_LE(twice.sign(), 0) << "triangle " << k;
    }
  }
  return total;
}

// As twiceMeshArea, and the areas sum exactly to area.
inline void expectAreasExactly(const std::vector<qvmesh::Point>& points,
                               const std::vector<std::array<int, 3>>& triangles, double maxArea,
                               double area) {
  qvmesh::ExactSum total = twiceMeshArea(points, triangles, maxArea);
  total.subtract(area, 2);
  EXPECT_EQ(total.sign(), 0);
}

// As twiceMeshArea, and the areas sum to the region's (its outer curve's less its holes') but
// for the slivers between its segments and the new points within rounding of them (2^-46 of
// the largest coordinate): at most 2^-44 of the largest coordinate's square per segment.
inline void expectAreasNearRegion(const qvmesh::Region& r, const qvmesh::Triangulation& t,
                                  double maxArea) {
  twiceMeshArea(t.points, t.triangles, maxArea);
  // The areas compared at about unit size, so that no sum overflows.
  double largest = 0, segments = 0;
  for (const qvmesh::Point& p : r.points)
    largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
  const int exponent = std::ilogb(largest) + 1;
  std::vector<qvmesh::Point> unit;
  for (const qvmesh::Point& p : t.points)
    unit.push_back({std::ldexp(p.x, -exponent), std::ldexp(p.y, -exponent)});
  qvmesh::ExactSum difference = twiceMeshArea(unit, t.triangles, 0);
  for (size_t l = 0; l < r.loops.size(); ++l) {
    qvmesh::ExactSum loop;
    for (size_t k = 0; k < r.loops[l].size(); ++k) {
      const qvmesh::Point &p = unit[static_cast<size_t>(r.loops[l][k])],
                          &q = unit[static_cast<size_t>(r.loops[l][(k + 1) % r.loops[l].size()])];
      loop.add(p.x, q.y);
      loop.subtract(q.x, p.y);
      ++segments;
    }
    if ((loop.sign() > 0) == (l == 0))
      difference.subtract(loop);
    else
      difference.add(loop);
  }
  EXPECT_LE(std::fabs(difference.value()), std::ldexp(segments, -44));
}

// The smallest angle of triangle k of the mesh, in degrees.
inline double smallestAngleOf(const qvmesh::Triangulation& t, std::size_t k) {
  double smallest = 180;
  const auto& v = t.triangles.at(k);
  for (int j = 0; j < 3; ++j) {
    const qvmesh::Point &p = t.points.at(static_cast<size_t>(v[j])),
                        &q = t.points.at(static_cast<size_t>(v[(j + 1) % 3])),
                        &r = t.points.at(static_cast<size_t>(v[(j + 2) % 3]));
    const double ux = q.x - p.x, uy = q.y - p.y, wx = r.x - p.x, wy = r.y - p.y;
    smallest = std::min(smallest,
                        std::atan2(std::fabs(ux * wy - uy * wx), ux * wx + uy * wy) * 180 / M_PI);
  }
  return smallest;
}

// The smallest angle of the mesh's triangles, in degrees.
inline double smallestAngle(const qvmesh::Triangulation& t) {
  double smallest = 180;
  for (std::size_t k = 0; k < t.triangles.size(); ++k)
    smallest = std::min(smallest, smallestAngleOf(t, k));
  return smallest;
}

} // namespace qvtest
