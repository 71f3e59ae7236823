// The exact check of a mesh's areas the tests of the 2-D mesher stand-ins share.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ExactSum.h"
#include "Triangulate.h"

namespace qvtest {

// Checks with exact sums that every triangle is counter-clockwise and of area at most maxArea
// (when positive), and that the areas sum to area.
inline void expectAreasExactly(const std::vector<qvmesh::Point>& points,
                               const std::vector<std::array<int, 3>>& triangles, double maxArea,
                               double area) {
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
  total.subtract(area, 2);
  EXPECT_EQ(total.sign(), 0);
}

} // namespace qvtest
