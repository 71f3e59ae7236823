// A uniform grid of cells over a box of the plane, for the triangulator's neighbourhood
// searches: items (points, segments) are filed in every cell that their point, segment or
// triangle may touch, and a query visits the cells a segment or triangle may touch. Rows are
// clipped to the shape, so a long thin triangle visits about as many cells as its length
// crosses, not the cells of its bounding box. Every test is widened by a margin of cells, so a
// point on a shape's edge is always in a visited cell despite rounding.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "Triangulate.h"

namespace qvmesh {

class CellGrid {
public:
  // About one cell per item over the box of the points (at least one cell).
  CellGrid(const std::vector<Point>& points, std::size_t items) {
    if (points.empty())
      return;
    x0 = x1 = points[0].x;
    y0 = y1 = points[0].y;
    for (const Point& p : points) {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    const double w = x1 - x0, h = y1 - y0;
    const double n = static_cast<double>(std::max<std::size_t>(items, 1));
    const double side = w > 0 && h > 0 ? std::sqrt(w * h / n) : std::max(w, h) / n;
    nx = side > 0 ? static_cast<int>(std::clamp(std::ceil(w / side), 1.0, 4096.0)) : 1;
    ny = side > 0 ? static_cast<int>(std::clamp(std::ceil(h / side), 1.0, 4096.0)) : 1;
    cw = w > 0 ? w / nx : 1;
    ch = h > 0 ? h / ny : 1;
    cells.assign(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny), {});
  }

  // Files item in the cells the shape (one, two or three points) may touch.
  void add(const Point* shape, int corners, int item) {
    visit(shape, corners, [&](std::vector<int>& cell) { cell.push_back(item); });
  }

  // Calls f(item) for every item filed in a cell the shape may touch (an item once per cell).
  template <class F> void near(const Point* shape, int corners, F f) {
    visit(shape, corners, [&](std::vector<int>& cell) {
      for (int item : cell)
        f(item);
    });
  }

  // Calls f(items of one cell) for every cell.
  template <class F> void eachCell(F f) const {
    for (const std::vector<int>& cell : cells)
      f(cell);
  }

private:
  int column(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - x0) / cw)), 0, nx - 1);
  }
  int row(double y) const {
    return std::clamp(static_cast<int>(std::floor((y - y0) / ch)), 0, ny - 1);
  }

  // f(cell) for the cells of the rows the shape spans, each row clipped to the shape's extent
  // in that row (widened by one cell and a hundredth of a row).
  template <class F> void visit(const Point* s, int corners, F f) {
    if (cells.empty() || corners < 1)
      return;
    double lo = s[0].y, hi = s[0].y;
    for (int k = 1; k < corners; ++k) {
      lo = std::min(lo, s[k].y);
      hi = std::max(hi, s[k].y);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi))
      return;
    const int r0 = std::max(row(lo) - 1, 0), r1 = std::min(row(hi) + 1, ny - 1);
    for (int r = r0; r <= r1; ++r) {
      const double ya = y0 + (r - 0.01) * ch, yb = y0 + (r + 1.01) * ch;
      double xa = 1e300, xb = -1e300;
      for (int k = 0; k < corners; ++k) {
        const Point &p = s[k], &q = s[(k + 1) % corners];
        if (p.y >= ya && p.y <= yb) {
          xa = std::min(xa, p.x);
          xb = std::max(xb, p.x);
        }
        for (double y : {ya, yb})
          if ((p.y - y) * (q.y - y) < 0) {
            const double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
            xa = std::min(xa, x);
            xb = std::max(xb, x);
          }
      }
      if (xa > xb)
        continue;
      const int c0 = std::max(column(xa) - 1, 0), c1 = std::min(column(xb) + 1, nx - 1);
      for (int c = c0; c <= c1; ++c)
        f(cells[static_cast<std::size_t>(r) * static_cast<std::size_t>(nx) +
                static_cast<std::size_t>(c)]);
    }
  }

  double x0 = 0, x1 = 0, y0 = 0, y1 = 0, cw = 1, ch = 1;
  int nx = 1, ny = 1;
  std::vector<std::vector<int>> cells;
};

} // namespace qvmesh
