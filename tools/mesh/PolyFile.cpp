/*
 * Reads a bounded region, or a finished triangle mesh, from lines of words and writes a mesh as
 * GridFE text. polyLoops chains the segments that readPoly collected into closed curves, the form
 * in which meshWithAreaLimit hands a region to the triangulator. meshMarkers then needs both the
 * region as read and its triangulation, to carry the markers over to the mesh points, and
 * writeGridFile decodes them into boundary indicators. Numbers in the files start at 1 and indices
 * in memory at 0, so the readers subtract one and the writer adds it back.
 */
#include "PolyFile.h"

#include "CellGrid.h"
#include "bt/ByteOrderMark.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

namespace qvmesh {

namespace {

// The next line that holds something other than blanks and a '#' comment, split into words.
bool polyLine(std::istream& in, std::vector<std::string>& words) {
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos)
      line.erase(hash);
    // Extraction by >> also treats a carriage return as a blank, so lines that end in CR LF give
    // the same words.
    std::istringstream s(line);
    words.clear();
    for (std::string w; s >> w;)
      words.push_back(w);
    if (!words.empty())
      return true;
  }
  return false;
}

// The whole word must be used up, so "1.5x" fails, and the finite test refuses "nan", "inf" and an
// overflow such as "1e999".
bool polyNumber(const std::string& w, double& v) {
  char* end = nullptr;
  v = std::strtod(w.c_str(), &end);
  return end != w.c_str() && *end == '\0' && std::isfinite(v);
}

// A word too large for a long still returns true, with strtol's largest or smallest value, so
// callers have to check the range themselves.
bool polyInteger(const std::string& w, long& v) {
  char* end = nullptr;
  v = std::strtol(w.c_str(), &end, 10);
  return end != w.c_str() && *end == '\0';
}

// A line of words holds the first columns, then extra columns (counts from the file), then
// trailing columns: compared without forming a sum that could overflow.
bool holdsColumns(const std::vector<std::string>& words, long first, long extra, long trailing) {
  // With 6 words, 3 first columns and 1 trailing one, room is 2, so up to 2 extra columns fit. The
  // two small constants are subtracted from the word count, while extra, which may be as large as
  // a long can hold, is only compared.
  const long room = static_cast<long>(words.size()) - first - trailing;
  return room >= 0 && extra <= room;
}

// A count in the first word of a line, with the line.
bool polyCount(std::istream& in, std::vector<std::string>& words, long& n) {
  // words[0] exists because polyLine returns true only with at least one word, so it has to be
  // tested first.
  return polyLine(in, words) && polyInteger(words[0], n) && n >= 0;
}

} // namespace

// The sections come in a fixed order: points, segments, holes, then optionally regions. On failure
// why names the first bad entry and poly keeps what was read before it.
bool readPoly(std::istream& in, PolyRegion& poly, std::string& why) {
  poly = PolyRegion{};
  // This must come before the first line is read, since a mark left in place would stick to the
  // point count and make it unreadable as a number.
  byte_order_mark::skip(in);
  std::vector<std::string> w;
  long n = 0, markers = 0;
  if (!polyCount(in, w, n) || w.size() < 2 || w[1] != "2") {
    why = "the first line is not \"<points> 2 <attributes> <markers>\"";
    return false;
  }
  long attributes = 0;
  // A missing column leaves its count at 0, while an unreadable one becomes -1, so that the single
  // range test below refuses it.
  if (w.size() >= 3 && !polyInteger(w[2], attributes))
    attributes = -1;
  if (w.size() >= 4 && !polyInteger(w[3], markers))
    markers = -1;
  if (attributes < 0 || markers < 0 || markers > 1) {
    why = "the first line has a bad attribute or marker count";
    return false;
  }
  for (long i = 0; i < n; ++i) {
    double x = 0, y = 0;
    long m = 0;
    // holdsColumns is tested before the marker is indexed: with 2 attributes and 1 marker column
    // the marker is w[5], which needs six words. The point's own number in w[0] is not examined;
    // its place in the list is what segments refer to.
    if (!polyLine(in, w) || !holdsColumns(w, 3, attributes, markers) || !polyNumber(w[1], x) ||
        !polyNumber(w[2], y) ||
        (markers == 1 && !polyInteger(w[static_cast<size_t>(3 + attributes)], m))) {
      why = "point " + std::to_string(i + 1) + " is not \"<number> <x> <y> [marker]\"";
      return false;
    }
    poly.points.push_back({x, y});
    poly.pointMarkers.push_back(m);
  }
  long segs = 0, segMarkers = 0;
  if (!polyCount(in, w, segs) || (w.size() >= 2 && !polyInteger(w[1], segMarkers)) ||
      segMarkers < 0 || segMarkers > 1) {
    why = "no segment count line";
    return false;
  }
  for (long i = 0; i < segs; ++i) {
    long a = 0, b = 0, m = 0;
    // Segments may name only points already read, from 1 to the number of points, so the indices
    // stored below are valid in poly.points.
    if (!polyLine(in, w) || w.size() < static_cast<size_t>(3 + segMarkers) ||
        !polyInteger(w[1], a) || !polyInteger(w[2], b) ||
        (segMarkers == 1 && !polyInteger(w[3], m)) || a < 1 || b < 1 ||
        a > static_cast<long>(poly.points.size()) || b > static_cast<long>(poly.points.size())) {
      why = "segment " + std::to_string(i + 1) + " is not \"<number> <point> <point> [marker]\"";
      return false;
    }
    poly.segments.push_back({static_cast<int>(a - 1), static_cast<int>(b - 1)});
    poly.segmentMarkers.push_back(m);
  }
  long holes = 0;
  // The hole count is required even when there are no holes; a line with 0 serves.
  if (!polyCount(in, w, holes)) {
    why = "no hole count line";
    return false;
  }
  for (long i = 0; i < holes; ++i) {
    double x = 0, y = 0;
    if (!polyLine(in, w) || w.size() < 3 || !polyNumber(w[1], x) || !polyNumber(w[2], y)) {
      why = "hole " + std::to_string(i + 1) + " is not \"<number> <x> <y>\"";
      return false;
    }
    poly.holes.push_back({x, y});
  }
  long regions = 0;
  if (!polyCount(in, w, regions))
    return true; // the region list is optional
  for (long i = 0; i < regions; ++i) {
    double x = 0, y = 0, attribute = 0, area = 0;
    if (!polyLine(in, w) || w.size() < 3 || !polyNumber(w[1], x) || !polyNumber(w[2], y) ||
        (w.size() >= 4 && !polyNumber(w[3], attribute)) ||
        (w.size() >= 5 && !polyNumber(w[4], area))) {
      why = "region " + std::to_string(i + 1) + " is not \"<number> <x> <y> <attribute> <area>\"";
      return false;
    }
    // Without an attribute column the fourth number is the area limit.
    if (w.size() == 4)
      area = attribute;
    // One limit serves the whole region: the smallest positive one, with 0 meaning none so far.
    // Limits of 0.5, 0 and 0.1 give 0.1.
    if (area > 0 && (poly.maxArea == 0 || area < poly.maxArea))
      poly.maxArea = area;
  }
  return true;
}

// node and ele may be the same stream; the triangle list is then read on from the line after the
// last point.
bool readNodeEle(std::istream& node, std::istream& ele, std::vector<Point>& points,
                 std::vector<long>& markers, std::vector<std::array<int, 3>>& triangles,
                 std::string& why) {
  points.clear();
  markers.clear();
  triangles.clear();
  byte_order_mark::skip(node);
  // On a shared stream the mark has already been skipped, so it is looked for only once.
  if (&ele != &node)
    byte_order_mark::skip(ele);
  std::vector<std::string> w;
  long n = 0, attributes = 0, markerColumns = 0;
  if (!polyCount(node, w, n) || n < 3 || w.size() < 2 || w[1] != "2" ||
      (w.size() >= 3 && !polyInteger(w[2], attributes)) ||
      (w.size() >= 4 && !polyInteger(w[3], markerColumns)) || attributes < 0 || attributes > 100 ||
      markerColumns < 0 || markerColumns > 1) {
    why = "the point list does not begin with \"<points> 2 <attributes> <markers>\"";
    return false;
  }
  for (long i = 1; i <= n; ++i) {
    double x = 0, y = 0;
    long number = 0, m = 0;
    // Here the numbers must run 1, 2, 3 and so on without gaps, so that a triangle's corner number
    // minus one is the point's index.
    if (!polyLine(node, w) || !holdsColumns(w, 3, attributes, markerColumns) ||
        !polyInteger(w[0], number) || number != i || !polyNumber(w[1], x) || !polyNumber(w[2], y) ||
        (markerColumns == 1 && !polyInteger(w[static_cast<size_t>(3 + attributes)], m))) {
      why = "point " + std::to_string(i) + " is not \"" + std::to_string(i) + " x y [marker]\"";
      return false;
    }
    points.push_back({x, y});
    markers.push_back(m);
  }
  long m = 0;
  if (!polyCount(ele, w, m) || m < 1 || w.size() < 2 || w[1] != "3") {
    why = "the triangle list does not begin with \"<triangles> 3 <attributes>\"";
    return false;
  }
  for (long e = 1; e <= m; ++e) {
    long number = 0, v[3] = {0, 0, 0};
    bool good = polyLine(ele, w) && w.size() >= 4 && polyInteger(w[0], number) && number == e;
    // The loop stops at the first bad corner, and does not touch the words at all when the line
    // was too short.
    for (int k = 0; good && k < 3; ++k)
      good = polyInteger(w[static_cast<size_t>(k) + 1], v[k]) && v[k] >= 1 && v[k] <= n;
    if (!good) {
      why = "triangle " + std::to_string(e) + " is not \"" + std::to_string(e) +
            " v1 v2 v3\" with existing points";
      return false;
    }
    triangles.push_back(
        {static_cast<int>(v[0] - 1), static_cast<int>(v[1] - 1), static_cast<int>(v[2] - 1)});
  }
  return true;
}

// Each loop's area comes from the shoelace sum. The absolute value makes its direction irrelevant;
// only its place counts, the first loop being added and the later ones subtracted. A unit square
// with a square hole of side 0.5 gives 1 - 0.25 = 0.75.
double regionArea(const Region& region) {
  double total = 0;
  for (size_t l = 0; l < region.loops.size(); ++l) {
    double s = 0;
    const std::vector<int>& loop = region.loops[l];
    for (size_t i = 0; i < loop.size(); ++i) {
      const Point& a = region.points[static_cast<size_t>(loop[i])];
      const Point& b = region.points[static_cast<size_t>(loop[(i + 1) % loop.size()])];
      s += a.x * b.y - b.x * a.y;
    }
    total += (l == 0 ? 1 : -1) * std::fabs(s) / 2;
  }
  return total;
}

bool polyLoops(const PolyRegion& poly, Region& region, std::string& why) {
  region = Region{};
  region.points = poly.points;
  const size_t n = poly.points.size();
  // next lists the neighbours of each point along the segments; in closed curves that do not
  // touch, each has exactly two.
  std::vector<std::vector<int>> next(n);
  for (const auto& s : poly.segments) {
    if (s[0] == s[1]) {
      why = "a segment joins a point to itself";
      return false;
    }
    next[static_cast<size_t>(s[0])].push_back(s[1]);
    next[static_cast<size_t>(s[1])].push_back(s[0]);
  }
  std::vector<bool> used(n, false);
  std::vector<std::vector<int>> loops;
  for (size_t start = 0; start < n; ++start) {
    // Points on no segment are passed over here, though they stay in region.points.
    if (next[start].empty() || used[start])
      continue;
    std::vector<int> loop;
    int prev = -1, cur = static_cast<int>(start);
    while (!used[static_cast<size_t>(cur)]) {
      const std::vector<int>& nb = next[static_cast<size_t>(cur)];
      if (nb.size() != 2) {
        why = "point " + std::to_string(cur + 1) + " is not on exactly two segments";
        return false;
      }
      used[static_cast<size_t>(cur)] = true;
      loop.push_back(cur);
      // Leaves by the neighbour it did not come from. At the start prev is -1, which matches no
      // point, so the walk sets off towards nb[0].
      const int to = nb[0] != prev ? nb[0] : nb[1];
      prev = cur;
      cur = to;
    }
    if (cur != static_cast<int>(start)) {
      why = "the segments do not form closed curves";
      return false;
    }
    loops.push_back(loop);
  }
  if (loops.empty()) {
    why = "no segments";
    return false;
  }
  auto area = [&](const std::vector<int>& loop) {
    Region one;
    one.points = poly.points;
    one.loops = {loop};
    return regionArea(one);
  };
  // The largest loop goes first because regionArea counts the first as the outer boundary. Loops
  // of equal area keep the order of their lowest point number.
  std::stable_sort(
      loops.begin(), loops.end(),
      [&](const std::vector<int>& a, const std::vector<int>& b) { return area(a) > area(b); });
  region.loops = loops;
  return true;
}

int meshWithAreaLimit(const Region& region, double maxArea, int requested, Triangulation& out,
                      std::string& message, double minAngle) {
  return triangulate(region, std::max(1, requested), out, message, maxArea, minAngle);
}

// Relies on the triangulation listing the region's points first and in the same order, with any
// added points after them. An added point that lies on no segment keeps marker 0.
std::vector<long> meshMarkers(const PolyRegion& poly, const Triangulation& t) {
  std::vector<long> markers(t.points.size(), 0);
  for (size_t i = 0; i < poly.pointMarkers.size() && i < markers.size(); ++i)
    markers[i] = poly.pointMarkers[i];
  if (t.points.size() <= poly.points.size())
    return markers;
  // The segments near each new point are found through a grid of cells (the lowest segment
  // number that holds the point wins).
  CellGrid grid(poly.points, poly.segments.size());
  for (size_t s = 0; s < poly.segments.size(); ++s) {
    const Point ends[2] = {poly.points[static_cast<size_t>(poly.segments[s][0])],
                           poly.points[static_cast<size_t>(poly.segments[s][1])]};
    grid.add(ends, 2, static_cast<int>(s));
  }
  for (size_t p = poly.points.size(); p < t.points.size(); ++p) {
    const Point& x = t.points[p];
    // The segment count stands for "none found" and is also the first upper limit for the search.
    size_t on = poly.segments.size();
    grid.near(&x, 1, [&](int item) {
      const size_t s = static_cast<size_t>(item);
      // Skips segments that cannot lower the number found, including the same segment met again in
      // another cell.
      if (s >= on)
        return;
      const Point& a = poly.points[static_cast<size_t>(poly.segments[s][0])];
      const Point& b = poly.points[static_cast<size_t>(poly.segments[s][1])];
      const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
      // The place of x's projection on the segment, 0 at a and 1 at b: for a = (0,0), b = (2,0)
      // and x = (0.5,0) it is 1/4. A segment of no length gives NaN, which fails both comparisons
      // below.
      const double along = ((x.x - a.x) * (b.x - a.x) + (x.y - a.y) * (b.y - a.y)) / len2;
      if (along > 0 && along < 1 && std::fabs(orient(a, b, x)) <= 1e-9 * len2)
        on = s;
    });
    if (on < poly.segments.size())
      markers[p] = poly.segmentMarkers[on];
  }
  return markers;
}

// Markers 1 to 19 name a single indicator. From 20 on, a leading 2 is followed by one digit per
// indicator, 1 for on: 2101 gives indicators 1 and 3. Zero, negative and other markers give none.
std::vector<int> markerIndicators(long marker) {
  std::vector<int> on;
  if (marker > 0 && marker < 20) {
    on.push_back(static_cast<int>(marker));
    return on;
  }
  const std::string digits = std::to_string(marker);
  if (marker < 20 || digits[0] != '2')
    return on;
  for (size_t k = 1; k < digits.size(); ++k) {
    // One other digit voids the whole marker, including indicators already collected: 2013 gives
    // none.
    if (digits[k] != '0' && digits[k] != '1')
      return {};
    if (digits[k] == '1')
      on.push_back(static_cast<int>(k));
  }
  return on;
}

void writeGridFile(std::ostream& out, const std::vector<Point>& points,
                   const std::vector<std::array<int, 3>>& triangles,
                   const std::vector<long>& markers) {
  int nbind = 0;
  for (long m : markers) {
    // The digits after the first are counted even when they are 0, so 2100 declares three
    // indicators although only the first is on.
    if (m >= 20)
      nbind = std::max(nbind, static_cast<int>(std::to_string(m).size()) - 1);
    for (int i : markerIndicators(m))
      nbind = std::max(nbind, i);
  }
  char line[256];
  out << "\n\nFinite element mesh (GridFE):\n\n"
      << "  Number of space dim. = 2  embedded in physical space with dimension 2\n"
      << "  Number of elements   = " << triangles.size() << "\n"
      << "  Number of nodes      = " << points.size() << "\n\n"
      << "  All elements are of the same type : true\n"
      << "  Max number of nodes in an element: 3\n"
      << "  Only one material                : true\n"
      << "  Lattice data                     ? 0\n\n\n\n"
      << "  " << nbind << " boundary indicators: \n";
  for (int i = 1; i <= nbind; ++i)
    out << "    b" << i << "\n";
  out << "\n\n  Nodal coordinates and nodal boundary indicators,\n  the columns contain:\n"
      << "   - node number\n   - coordinates\n   - no of boundary indicators that are set (ON)\n"
      << "   - the boundary indicators that are set (ON) if any.\n# \n";
  for (size_t p = 0; p < points.size(); ++p) {
    // Points beyond the end of markers are written without indicators.
    const std::vector<int> on = markerIndicators(p < markers.size() ? markers[p] : 0);
    // Seventeen significant digits let a double be read back unchanged, and the bracketed count
    // tells how many indicators follow on the line.
    std::snprintf(line, sizeof line, "  %zu  (%.17g,%.17g)  [%zu]  ", p + 1, points[p].x,
                  points[p].y, on.size());
    out << line;
    for (int i : on)
      out << i << "  ";
    out << "\n";
  }
  out << "\n  Element types and connectivity\n  the columns contain:\n   - element number\n"
      << "   - element type\n   - material number\n"
      << "   - the global node numbers of the nodes in the element.\n#\n";
  for (size_t e = 0; e < triangles.size(); ++e)
    out << " " << e + 1 << "  ElmT3n2D  1        " << triangles[e][0] + 1 << "  "
        << triangles[e][1] + 1 << "  " << triangles[e][2] + 1 << "\n";
  out << "\n";
}

} // namespace qvmesh
