// The ".poly" and ".node" readers of the mesher stand-ins: attribute columns before the marker,
// attribute counts that no line can hold, and the markers of the points of a refined mesh.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "PolyFile.h"
#include "TestSupport.h"

TEST(PolyFile, MarkersFollowTheAttributeColumns) {
  std::istringstream in("3 2 2 1\n1 0 0 7 8 1\n2 1 0 7 8 2\n3 0 1 7 8 21001\n"
                        "3 1\n1 1 2 5\n2 2 3 6\n3 3 1 7\n0\n");
  qvmesh::PolyRegion poly;
  std::string why;
  ASSERT_TRUE(qvmesh::readPoly(in, poly, why)) << why;
  EXPECT_EQ(poly.pointMarkers, (std::vector<long>{1, 2, 21001}));
  EXPECT_EQ(poly.segmentMarkers, (std::vector<long>{5, 6, 7}));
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
