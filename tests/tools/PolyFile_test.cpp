// The ".poly" and ".node" readers of the mesher stand-ins: attribute columns before the marker,
// attribute counts that no line can hold, and the markers of the points of a refined mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PolyFile.h"
#include "TestSupport.h"
#include "bt/OpSysUtil.h"
#include "bt/ReportCapture.h"

TEST(PolyFile, MarkersFollowTheAttributeColumns) {
  std::istringstream in("3 2 2 1\n1 0 0 7 8 1\n2 1 0 7 8 2\n3 0 1 7 8 21001\n"
                        "3 1\n1 1 2 5\n2 2 3 6\n3 3 1 7\n0\n");
  qvmesh::PolyRegion poly;
  std::string why;
  ASSERT_TRUE(qvmesh::readPoly(in, poly, why)) << why;
  EXPECT_EQ(poly.pointMarkers, (std::vector<long>{1, 2, 21001}));
  EXPECT_EQ(poly.segmentMarkers, (std::vector<long>{5, 6, 7}));
}

// A byte-order mark where a file begins, as an editor may write it, is no text; a second one is.
TEST(PolyFile, AByteOrderMarkWhereAFileBeginsIsNoText) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string square = "4 2 0 1\n1 0 0 1\n2 1 0 1\n3 1 1 1\n4 0 1 1\n"
                             "4 1\n1 1 2 1\n2 2 3 1\n3 3 4 1\n4 4 1 1\n0\n";
  for (const std::string& text : {square, mark + square}) {
    std::istringstream in(text);
    qvmesh::PolyRegion poly;
    std::string why;
    ASSERT_TRUE(qvmesh::readPoly(in, poly, why)) << why;
    EXPECT_EQ(poly.points.size(), 4u);
    EXPECT_EQ(poly.segmentMarkers, (std::vector<long>{1, 1, 1, 1}));
  }
  std::istringstream twice(mark + mark + square);
  qvmesh::PolyRegion poly;
  std::string why;
  EXPECT_FALSE(qvmesh::readPoly(twice, poly, why));
  EXPECT_EQ(why, "the first line is not \"<points> 2 <attributes> <markers>\"");
  std::istringstream node(mark + "3 2 0 0\n1 0 0\n2 1 0\n3 0 1\n"), ele(mark + "1 3 0\n1 1 2 3\n");
  std::vector<qvmesh::Point> points;
  std::vector<long> markers;
  std::vector<std::array<int, 3>> triangles;
  ASSERT_TRUE(qvmesh::readNodeEle(node, ele, points, markers, triangles, why)) << why;
  EXPECT_EQ(triangles.size(), 1u);
}

TEST(PolyFile, AttributeCountsNoLineHoldsAreRefused) {
  const struct {
    const char* what;
    std::string poly, node;
  } cases[] = {
      {"largest count", qvtest::fixture("tools/data", "attribute-count-overflow.poly"),
       "4 2 9223372036854775807 0\n1 0 0\n2 1 0\n3 1 1\n4 0 1\n"},
      {"one too many", "3 2 1 1\n1 0 0 5\n2 1 0 5\n3 0 1 5\n3 1\n1 1 2 1\n2 2 3 1\n3 3 1 1\n0\n",
       "3 2 1 1\n1 0 0 5\n2 1 0 5\n3 0 1 5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream poly(c.poly);
    qvmesh::PolyRegion region;
    std::string why;
    EXPECT_FALSE(qvmesh::readPoly(poly, region, why));
    EXPECT_EQ(why, "point 1 is not \"<number> <x> <y> [marker]\"");
    std::istringstream node(c.node + "1 3 0\n1 1 2 3\n");
    std::vector<qvmesh::Point> points;
    std::vector<long> markers;
    std::vector<std::array<int, 3>> triangles;
    EXPECT_FALSE(qvmesh::readNodeEle(node, node, points, markers, triangles, why));
  }
}

TEST(PolyFile, NewPointsOnSegmentsTakeTheirMarkers) {
  // A square whose sides carry markers 1 to 4, meshed finely: every new point on a side has
  // the side's marker, every inner point 0.
  std::istringstream in("4 2 0 1\n1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n"
                        "4 1\n1 1 2 1\n2 2 3 2\n3 3 4 3\n4 4 1 4\n0\n");
  qvmesh::PolyRegion poly;
  qvmesh::Region region;
  std::string why;
  ASSERT_TRUE(qvmesh::readPoly(in, poly, why) && qvmesh::polyLoops(poly, region, why)) << why;
  qvmesh::Triangulation mesh;
  ASSERT_EQ(qvmesh::meshWithAreaLimit(region, 0.01, 1, mesh, why), 0) << why;
  const std::vector<long> markers = qvmesh::meshMarkers(poly, mesh);
  int onSides = 0;
  for (size_t p = 4; p < mesh.points.size(); ++p) {
    const qvmesh::Point& x = mesh.points[p];
    const long expected = x.y == 0 ? 1 : x.x == 1 ? 2 : x.y == 1 ? 3 : x.x == 0 ? 4 : 0;
    EXPECT_EQ(markers[p], expected) << "(" << x.x << "," << x.y << ")";
    onSides += expected ? 1 : 0;
  }
  EXPECT_GT(onSides, 8);
}

namespace {

// The triangles of a ".node" and ".ele" pair that the triangle stand-in wrote.
std::vector<std::array<qvmesh::Point, 3>> writtenTriangles(const std::string& stem) {
  std::istringstream node(qvtest::readFile(stem + ".node")), ele(qvtest::readFile(stem + ".ele"));
  std::vector<qvmesh::Point> points;
  std::vector<long> markers;
  std::vector<std::array<int, 3>> triangles;
  std::string why;
  EXPECT_TRUE(qvmesh::readNodeEle(node, ele, points, markers, triangles, why)) << why;
  std::vector<std::array<qvmesh::Point, 3>> out;
  for (const auto& t : triangles)
    out.push_back({points[static_cast<size_t>(t[0])], points[static_cast<size_t>(t[1])],
                   points[static_cast<size_t>(t[2])]});
  return out;
}

} // namespace

TEST(PolyFile, TheSmallestAreaLimitOfTheRegionsHolds) {
  // Two region lines: the limit is the smaller, whichever comes first, and the stand-in's mesh
  // (triangle -pa) has no triangle above it; its triangles fill the square.
  for (const char* regions :
       {"2\n1 0.5 0.5 0 0.5\n2 0.2 0.2 0 0.01\n", "2\n1 0.2 0.2 0 0.01\n2 0.5 0.5 0 0.5\n"}) {
    SCOPED_TRACE(regions);
    const std::string text = std::string("4 2 0 0\n1 0 0\n2 1 0\n3 1 1\n4 0 1\n"
                                         "4 0\n1 1 2\n2 2 3\n3 3 4\n4 4 1\n0\n") +
                             regions;
    std::istringstream in(text);
    qvmesh::PolyRegion poly;
    std::string why;
    ASSERT_TRUE(qvmesh::readPoly(in, poly, why)) << why;
    EXPECT_EQ(poly.maxArea, 0.01);
    qvtest::ScratchDir dir("qvpoly");
    qvtest::writeFile("sq.poly", text);
    ASSERT_EQ(OpSysUtil::runProgram({String(QV_TOOLS_DIR "/triangle"), "-pa", "sq"}), 0);
    double total = 0, largest = 0;
    for (const auto& t : writtenTriangles("sq.1")) {
      const double a = qvmesh::orient(t[0], t[1], t[2]) / 2;
      EXPECT_GT(a, 0);
      total += a;
      largest = std::max(largest, a);
    }
    EXPECT_NEAR(total, 1.0, 1e-12);
    EXPECT_LE(largest, 0.01);
    EXPECT_GT(largest, 0.005); // no finer than the limit asks
  }
}

TEST(PolyFile, AreaLimitsOfTooManyTrianglesAreRefused) {
  // The unit square at 2e-7 needs at least 5e6 triangles (refused from its area, before any
  // meshing); a sliver of 1 by 201109 at 0.03 needs more than 3.3e6, and the triangles above
  // the limit among the refinement's first 20000 show it heading for about 4.9e6 (refused
  // there).
  const struct {
    std::vector<qvmesh::Point> points;
    double limit;
    int code;
  } cases[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2e-7, 1},
      {{{0, 0}, {1, 0}, {0, 201109}}, 0.03, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    qvmesh::Region region;
    region.points = c.points;
    region.loops = {{}};
    for (int k = 0; k < static_cast<int>(c.points.size()); ++k)
      region.loops[0].push_back(k);
    qvmesh::Triangulation mesh;
    std::string why;
    EXPECT_EQ(qvmesh::meshWithAreaLimit(region, c.limit, 1, mesh, why), c.code);
    EXPECT_EQ(why, "the area limit asks for more than 4000000 triangles");
    EXPECT_TRUE(mesh.triangles.empty());
  }
}

TEST(PolyFile, AnAreaLimitIsMetPastTheCountWhereTheRefinementIsJudged) {
  // A square whose lower side is a shallow arc of 20000 segments: ear clipping cuts it into
  // about 20000 slivers and a few large triangles, so the refinement is judged at its start
  // while a large triangle is 500 times the limit; the slivers are within the limit already,
  // and the mesh needs fewer than 30000 triangles.
  const int n = 20000;
  qvmesh::Region region;
  for (int k = 0; k <= n; ++k)
    region.points.push_back({static_cast<double>(k) / n, -0.01 * std::sin(M_PI * k / n)});
  region.points.push_back({1, 1});
  region.points.push_back({0, 1});
  region.loops = {{}};
  double area = 0; // shoelace
  for (int k = 0; k < n + 3; ++k) {
    region.loops[0].push_back(k);
    const qvmesh::Point &p = region.points[static_cast<size_t>(k)],
                        &q = region.points[static_cast<size_t>((k + 1) % (n + 3))];
    area += (p.x * q.y - q.x * p.y) / 2;
  }
  qvmesh::Triangulation mesh;
  std::string why;
  ASSERT_EQ(qvmesh::meshWithAreaLimit(region, 1e-3, 1, mesh, why), 0) << why;
  EXPECT_GT(mesh.triangles.size(), 20000u);
  EXPECT_LT(mesh.triangles.size(), 30000u);
  double total = 0, largest = 0;
  for (const auto& t : mesh.triangles) {
    const double a = qvmesh::orient(mesh.points[static_cast<size_t>(t[0])],
                                    mesh.points[static_cast<size_t>(t[1])],
                                    mesh.points[static_cast<size_t>(t[2])]) /
                     2;
    total += a;
    largest = std::max(largest, a);
  }
  EXPECT_NEAR(total, area, 1e-12);
  EXPECT_LE(largest, 1e-3 * (1 + 1e-9));
}

TEST(PolyFile, ADegenerateBoundaryWithAnAreaLimitIsRefusedAtOnce) {
  // A triangle 201109 high whose first point comes again as a fourth (a segment of no length),
  // with an area limit of 0.05: refused before any meshing, nothing written.
  qvtest::ScratchDir dir("qvpoly");
  qvtest::writeFile("c.poly", qvtest::fixture("tools/data", "area-limit-zero-segment.poly"));
  ReportCapture cap;
  EXPECT_EQ(OpSysUtil::runProgram({String(QV_TOOLS_DIR "/triangle"), "-pa", "c"}), 1);
  EXPECT_FALSE(std::filesystem::exists("c.1.node"));
  EXPECT_FALSE(std::filesystem::exists("c.1.ele"));
}
