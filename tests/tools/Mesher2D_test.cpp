// The two-dimensional mesher stand-ins run as processes on a region far longer than wide: each
// writes a mesh whose triangles are counter-clockwise, within the area limit and sum exactly to
// the region's area (their written coordinates read back and summed without rounding).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ExactAreas.h"
#include "ExactSum.h"
#include "PolyFile.h"
#include "TestSupport.h"
#include "ToolProcess.h"

namespace {

// The points and triangles of TessDrive2D's output (1-based vertices in the file).
void readGeomPackMesh(const std::string& text, std::vector<qvmesh::Point>& points,
                      std::vector<std::array<int, 3>>& triangles) {
  std::istringstream in(text);
  std::string word;
  size_t n = 0;
  in >> word >> word >> word >> word >> n; // Number of nodes = n
  points.resize(n);
  for (auto& p : points)
    in >> p.x >> p.y;
  in >> word >> word >> word >> word >> n; // Number of triangles = n
  triangles.resize(n);
  for (auto& t : triangles) {
    int across = 0;
    in >> t[0] >> t[1] >> t[2] >> across >> across >> across;
    for (int& v : t)
      --v;
  }
  EXPECT_TRUE(in) << text;
}

} // namespace

TEST(Mesher2D, ARegionFarLongerThanWideIsMeshedExactly) {
  // The triangle of area 5 whose long side is 7.8e55, with an area limit of 1 (triangle) and 20
  // triangles requested (TessDrive2D), its vertices listed either way round.
  const char* const corners[3] = {"11 1", "7.7777777777777774e55 0", "1 1"};
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2}, std::vector<int>{2, 1, 0}}) {
    SCOPED_TRACE(order[0]);
    qvtest::ScratchDir dir("qvmesh2d");
    std::string poly = "3 2 0 1\n", geomPack = "thin\n0 0 0 0 0 0 20 1 3 1 2\n3\n";
    for (int k = 0; k < 3; ++k) {
      poly += std::to_string(k + 1) + " " + corners[order[static_cast<size_t>(k)]] + " 1\n";
      geomPack += std::string(corners[order[static_cast<size_t>(k)]]) + "\n";
    }
    poly += "3 1\n1 1 2 1\n2 2 3 1\n3 3 1 1\n0\n";
    qvtest::writeFile("t.poly", poly);
    qvtest::ToolProcess triangle("triangle", {"-pa1", "t"});
    ASSERT_EQ(triangle.wait(), 0);
    std::ifstream node("t.1.node"), ele("t.1.ele");
    std::vector<qvmesh::Point> points;
    std::vector<long> markers;
    std::vector<std::array<int, 3>> triangles;
    std::string why;
    ASSERT_TRUE(qvmesh::readNodeEle(node, ele, points, markers, triangles, why)) << why;
    EXPECT_GE(triangles.size(), 5u);
    qvtest::expectAreasExactly(points, triangles, 1, 5);

    qvtest::writeFile("region.in", geomPack);
    qvtest::ToolProcess tessDrive("TessDrive2D", {"region.in", "region.out"});
    ASSERT_EQ(tessDrive.wait(), 0);
    readGeomPackMesh(qvtest::readFile("region.out"), points, triangles);
    EXPECT_EQ(triangles.size(), 20u);
    qvtest::expectAreasExactly(points, triangles, 0, 5);
  }
}

TEST(Mesher2D, TheQualitySwitchRaisesTheSmallestAngle) {
  // The quadrilateral (0.1,0.1), (3.3,0.2), (2.9,1.7), (0.3,1.1) at the area limit 0.001: its
  // smallest angle (16.1 degrees without q) raised above the 20 degrees q asks for; q30, which
  // the added triangles cannot reach, leaves the mesh as it is without q; an angle that is not
  // a number is refused.
  qvtest::ScratchDir dir("qvmesh2d");
  qvtest::writeFile("q.poly", "4 2 0 1\n1 0.1 0.1 1\n2 3.3 0.2 1\n3 2.9 1.7 1\n4 0.3 1.1 1\n"
                              "4 1\n1 1 2 1\n2 2 3 1\n3 3 4 1\n4 4 1 1\n0\n");
  const auto mesh = [](const std::string& switches) {
    qvtest::ToolProcess triangle("triangle", {switches, "q"});
    EXPECT_EQ(triangle.wait(), 0);
    std::ifstream node("q.1.node"), ele("q.1.ele");
    qvmesh::Triangulation t;
    std::vector<long> markers;
    std::string why;
    EXPECT_TRUE(qvmesh::readNodeEle(node, ele, t.points, markers, t.triangles, why)) << why;
    return t;
  };
  const qvmesh::Triangulation plain = mesh("-pa0.001"), quality = mesh("-pqa0.001"),
                              tight = mesh("-pq30a0.001");
  EXPECT_LT(qvtest::smallestAngle(plain), 20);
  EXPECT_GE(qvtest::smallestAngle(quality), 20);
  EXPECT_GT(quality.triangles.size(), plain.triangles.size());
  EXPECT_EQ(tight.triangles, plain.triangles);
  qvmesh::Region quadrilateral{{quality.points.begin(), quality.points.begin() + 4},
                               {{0, 1, 2, 3}}};
  qvtest::expectAreasNearRegion(quadrilateral, quality, 0.001);
  qvtest::ToolProcess refused("triangle", {"-pq-5a0.001", "q"});
  EXPECT_EQ(refused.wait(), 2);
  EXPECT_EQ(qvtest::ToolProcess::lastErrorLine(),
            "triangle: the angle after 'q' is not a number of degrees");
}
