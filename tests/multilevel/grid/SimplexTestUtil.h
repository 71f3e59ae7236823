// Checks of simplex levels against geometry and topology computed here from scratch: signed
// areas and volumes, the smallest angle, the edges of a triangle grid with the number of
// triangles at each (conformity), and small grids of intervals and triangles.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fem/GridFE.h"

namespace simplexcheck {

// Twice the signed area of triangle e (first three nodes).
inline double area2(const GridFE& g, int e) {
  auto x = [&](int i, int d) { return g.getCoor(g.loc2glob(e, i), d); };
  return (x(2, 1) - x(1, 1)) * (x(3, 2) - x(1, 2)) - (x(3, 1) - x(1, 1)) * (x(2, 2) - x(1, 2));
}

// Six times the signed volume of tetrahedron e (first four nodes).
inline double volume6(const GridFE& g, int e) {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int d = 0; d < 3; ++d)
      a[i][d] = g.getCoor(g.loc2glob(e, i + 2), d + 1) - g.getCoor(g.loc2glob(e, 1), d + 1);
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
         a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// The smallest interior angle (radians) over all triangles of g.
inline double minAngle(const GridFE& g) {
  double best = M_PI;
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (int i = 0; i < 3; ++i) {
      const int a = g.loc2glob(e, i + 1), b = g.loc2glob(e, (i + 1) % 3 + 1),
                c = g.loc2glob(e, (i + 2) % 3 + 1);
      const double ux = g.getCoor(b, 1) - g.getCoor(a, 1), uy = g.getCoor(b, 2) - g.getCoor(a, 2);
      const double vx = g.getCoor(c, 1) - g.getCoor(a, 1), vy = g.getCoor(c, 2) - g.getCoor(a, 2);
      best = std::min(best, std::acos((ux * vx + uy * vy) /
                                      std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy))));
    }
  return best;
}

using Edge = std::pair<int, int>;
inline Edge edge(int a, int b) {
  return a < b ? Edge(a, b) : Edge(b, a);
}

// The number of triangles at every edge of g (corner nodes 1-3).
inline std::map<Edge, int> edgeUse(const GridFE& g) {
  std::map<Edge, int> use;
  for (int e = 1; e <= g.getNoElms(); ++e)
    for (int i = 1; i <= 3; ++i)
      ++use[edge(g.loc2glob(e, i), g.loc2glob(e, i % 3 + 1))];
  return use;
}

// A triangle grid of the unit square is conforming: every triangle positively oriented, every
// edge inside the square shared by exactly two triangles and every edge on its boundary used by
// one (a hanging node leaves edges inside the square used once), the areas summing to 1, and
// (for linear triangles) every node a corner of some triangle.
inline ::testing::AssertionResult conformingUnitSquare(const GridFE& g, bool linear = true) {
  double sum = 0;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    const double a = area2(g, e);
    if (a <= 0)
      return ::testing::AssertionFailure() << "triangle " << e << " has area " << a / 2;
    sum += a / 2;
  }
  if (std::fabs(sum - 1) > 1e-12)
    return ::testing::AssertionFailure() << "areas sum to " << sum;
  auto onSide = [&g](int a, int b) {
    for (int d = 1; d <= 2; ++d)
      for (double s : {0.0, 1.0})
        if (g.getCoor(a, d) == s && g.getCoor(b, d) == s)
          return true;
    return false;
  };
  std::set<int> used;
  for (const auto& [ed, n] : edgeUse(g)) {
    used.insert(ed.first);
    used.insert(ed.second);
    const int want = onSide(ed.first, ed.second) ? 1 : 2;
    if (n != want)
      return ::testing::AssertionFailure() << "edge " << ed.first << "-" << ed.second
                                           << " is used by " << n << " triangles, not " << want;
  }
  if (linear && static_cast<int>(used.size()) != g.getNoNodes())
    return ::testing::AssertionFailure()
           << used.size() << " of " << g.getNoNodes() << " nodes are corners";
  return ::testing::AssertionSuccess();
}

// Intervals (x(i), x(i+1)) of the given points, with indicator 1 at the two ends.
inline void intervals(GridFE& g, const std::vector<double>& x, bool quadratic = false) {
  const int n = static_cast<int>(x.size()) - 1;
  const int nno = quadratic ? 2 * n + 1 : n + 1, k = quadratic ? 3 : 2;
  g.redim(1, nno, n, k, 1, k, true);
  for (int e = 1; e <= n; ++e) {
    const int a = quadratic ? 2 * e - 1 : e;
    g.putCoor(x[e - 1], a, 1);
    if (quadratic)
      g.putCoor(0.5 * (x[e - 1] + x[e]), a + 1, 1);
    for (int i = 1; i <= k; ++i)
      g.putLoc2Glob(a + i - 1, e, i);
  }
  g.putCoor(x[n], nno, 1);
  g.setBoInd(1, 1);
  g.setBoInd(nno, 1);
  g.setElmType(String(quadratic ? "ElmB3n1D" : "ElmB2n1D"));
}

// Triangles given by corner coordinates and connectivity (one-based), one element type.
inline void triangles(GridFE& g, const std::vector<std::array<double, 2>>& xy,
                      const std::vector<std::array<int, 3>>& conn) {
  g.redim(2, static_cast<int>(xy.size()), static_cast<int>(conn.size()), 3, 1, 3, true);
  for (size_t n = 0; n < xy.size(); ++n)
    for (int d = 0; d < 2; ++d)
      g.putCoor(xy[n][static_cast<size_t>(d)], static_cast<int>(n) + 1, d + 1);
  for (size_t e = 0; e < conn.size(); ++e)
    for (int i = 0; i < 3; ++i)
      g.putLoc2Glob(conn[e][static_cast<size_t>(i)], static_cast<int>(e) + 1, i + 1);
  g.setElmType(String("ElmT3n2D"));
}

// The corner rows of g's elements, one vector per element.
inline std::vector<std::vector<int>> rows(const GridFE& g, int corners) {
  std::vector<std::vector<int>> r;
  for (int e = 1; e <= g.getNoElms(); ++e) {
    std::vector<int> row;
    for (int i = 1; i <= corners; ++i)
      row.push_back(g.loc2glob(e, i));
    r.push_back(row);
  }
  return r;
}

} // namespace simplexcheck
