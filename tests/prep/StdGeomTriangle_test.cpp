// The Triangle ".poly" files of the standard shapes: points with their boundary markers, the
// segments with the closing one of each curve, the hole line and the region line with its area
// limit, read back from the file and compared with values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "prep/StdGeomTriangle.h"

namespace {

struct PolyFile {
  std::vector<double> x, y;
  std::vector<int> pointMarker, segmentMarker;
  std::vector<std::string> segmentLines; // "i a b marker" as written
  std::vector<std::vector<double>> holes, regions;
};

// The .poly file read back: N points "i x y marker", N segments, holes "i x y", regions
// "i x y attribute area".
PolyFile readPoly(const std::string& text) {
  std::istringstream in(text);
  PolyFile p;
  int n = 0, dim = 0, attrs = 0, markers = 0;
  in >> n >> dim >> attrs >> markers;
  for (int k = 0; k < n; ++k) {
    int i = 0, m = 0;
    double x = 0, y = 0;
    in >> i >> x >> y >> m;
    p.x.push_back(x);
    p.y.push_back(y);
    p.pointMarker.push_back(m);
  }
  int segments = 0;
  in >> segments >> markers;
  for (std::string line;
       static_cast<int>(p.segmentLines.size()) < segments && std::getline(in >> std::ws, line);) {
    std::istringstream s(line);
    int i = 0, a = 0, b = 0, m = 0;
    s >> i >> a >> b >> m;
    p.segmentLines.push_back(line);
    p.segmentMarker.push_back(m);
  }
  int holes = 0;
  in >> holes;
  for (int h = 0; h < holes; ++h) {
    double i = 0, x = 0, y = 0;
    in >> i >> x >> y;
    p.holes.push_back({x, y});
  }
  int regions = 0;
  in >> regions;
  for (int r = 0; r < regions; ++r) {
    double i = 0, x = 0, y = 0, attr = 0, area = 0;
    in >> i >> x >> y >> attr >> area;
    p.regions.push_back({x, y, attr, area});
  }
  return p;
}

} // namespace

TEST(StdGeomTriangle, FilesOfTheShapes) {
  const double pi = M_PI;
  const double s = std::sin(pi / 8), c = std::cos(pi / 8), r = std::sqrt(0.5);
  const struct {
    const char* name;
    const char* type;
    std::vector<double> args; // R, degrees, n  or  a, b, c, d, degrees, n [, x0, y0]
    int count;                // the requested number of elements
    std::vector<int> pointMarkers, segmentMarkers;
    std::vector<std::vector<double>> somePoints; // {point number, x, y}
    std::vector<std::string> closingLines;       // the closing segment of each curve
    std::vector<std::vector<double>> holes;
    std::vector<double> region; // x, y, attribute, maximum area
  } cases[] = {
      // A quarter disk: five arc points, the centre, the two radii.
      {"sector",
       "DISK",
       {1, 90, 4},
       10,
       {211, 210, 210, 210, 211, 201},
       {210, 210, 210, 210, 201, 201},
       {{1, 1, 0}, {2, c, s}, {3, r, r}, {4, s, c}, {5, 0, 1}, {6, 0, 0}},
       {"6 6 1 201"},
       {},
       {0.5, 0.5, 0, pi / 4 / 10}},
      // The whole disk: one curve, every marker on the outer indicator.
      {"disk",
       "DISK",
       {2, 360, 4},
       8,
       {210, 210, 210, 210},
       {210, 210, 210, 210},
       {{1, 2, 0}, {2, 0, 2}, {3, -2, 0}, {4, 0, -2}},
       {"4 4 1 210"},
       {},
       {1, 1, 0, 4 * pi / 8}},
      // The quarter box [0,3]x[0,2.5] around the arc of the hole ellipse (1, 0.5).
      {"boxhole",
       "BOX_WITH_ELLIPTIC_HOLE",
       {1, 0.5, 2, 2, 90, 5},
       100,
       {20011, 20010, 20010, 20010, 20110, 21100, 21000, 21001},
       {20010, 20010, 20010, 20010, 20100, 21000, 21000, 20001},
       {{1, 1, 0},
        {2, c, 0.5 * s},
        {3, r, 0.5 * r},
        {5, 0, 0.5},
        {6, 0, 2.5},
        {7, 3, 2.5},
        {8, 3, 0}},
       {"8 8 1 20001"},
       {},
       {2, 0.25, 0, (7.5 - pi / 8) / 100}},
      // The ellipse (2, 1.5) around the hole (1, 0.5) at (0.2, 0.1): two closed curves, a hole.
      {"ring",
       "ELLIPSE_WITH_ELLIPTIC_HOLE",
       {1, 0.5, 1, 1, 360, 4, 0.2, 0.1},
       20,
       {201, 201, 201, 201, 210, 210, 210, 210},
       {201, 201, 201, 201, 210, 210, 210, 210},
       {{1, 1.2, 0.1}, {2, 0.2, 0.6}, {3, -0.8, 0.1}, {4, 0.2, -0.4}, {5, 2, 0}, {6, 0, -1.5}},
       {"4 4 1 201", "8 8 5 210"},
       {{0.2, 0.1}},
       {1.5, 0.25, 0, (2 * 1.5 - 0.5) * pi / 20}},
      // A quarter of the same ring: one closed curve over the hole arc, the cut and the outer
      // arc back, no hole.
      {"quarterring",
       "ELLIPSE_WITH_ELLIPTIC_HOLE",
       {1, 0.5, 1, 1, 90, 3, 0, 0},
       10,
       {20011, 20010, 20110, 21100, 21000, 21001},
       {20010, 20010, 20100, 21000, 21000, 20001},
       {{1, 1, 0}, {2, r, 0.5 * r}, {3, 0, 0.5}, {4, 0, 1.5}, {5, 2 * r, 1.5 * r}, {6, 2, 0}},
       {"6 6 1 20001"},
       {},
       {1.5, 0.25, 0, (2 * 1.5 - 0.5) * pi / 4 / 10}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    qvtest::ScratchDir dir("qvstdgeom");
    StdGeomTriangle t{String(k.name), String(k.type)};
    const std::vector<double>& a = k.args;
    if (a.size() == 3)
      t.findCoor(a[0], a[1], static_cast<int>(a[2]));
    else if (a.size() == 6)
      t.findCoor(a[0], a[1], a[2], a[3], a[4], static_cast<int>(a[5]));
    else
      t.findCoor(a[0], a[1], a[2], a[3], a[4], static_cast<int>(a[5]), a[6], a[7]);
    t.print(String(k.name));
    t.findElmArea(k.count);
    const PolyFile p = readPoly(qvtest::readFile(std::string(k.name) + ".poly"));
    EXPECT_EQ(t.getNoPoints(), static_cast<int>(k.pointMarkers.size()));
    EXPECT_EQ(p.pointMarker, k.pointMarkers);
    EXPECT_EQ(p.segmentMarker, k.segmentMarkers);
    for (const auto& q : k.somePoints) {
      const size_t i = static_cast<size_t>(q[0]) - 1;
      ASSERT_LT(i, p.x.size());
      EXPECT_NEAR(p.x[i], q[1], 1e-5) << "point " << q[0];
      EXPECT_NEAR(p.y[i], q[2], 1e-5) << "point " << q[0];
    }
    // The closing segments of the curves, back to each curve's first point.
    std::vector<std::string> closing;
    for (const std::string& line : p.segmentLines) {
      std::istringstream s(line);
      int i = 0, from = 0, to = 0;
      s >> i >> from >> to;
      if (to != from + 1)
        closing.push_back(line);
    }
    EXPECT_EQ(closing, k.closingLines);
    ASSERT_EQ(p.holes.size(), k.holes.size());
    for (size_t h = 0; h < k.holes.size(); ++h) {
      EXPECT_NEAR(p.holes[h][0], k.holes[h][0], 1e-12);
      EXPECT_NEAR(p.holes[h][1], k.holes[h][1], 1e-12);
    }
    ASSERT_EQ(p.regions.size(), 1u);
    for (size_t j = 0; j < 4; ++j)
      EXPECT_NEAR(p.regions[0][j], k.region[j], 1e-5 * std::max(1.0, std::fabs(k.region[j])))
          << "region entry " << j;
  }
}
