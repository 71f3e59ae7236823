// Control-volume polygons collected from their segments.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "fvm/VolPolygon.h"

TEST(VolPolygon, EntryListOfAWalk) {
  VolPolygon p(2), q(2);
  p.open(7);
  // Each row begins with the entry the row before ended on, and the last returns to 3. The joints
  // are stored once, so nine numbers become seven entries, with 3 at both ends and nfaces one less
  // than the size.
  const int steps[3][3] = {{3, 5, 4}, {4, 6, 9}, {9, 2, 3}};
  VolPolygonSegment s(2);
  for (const auto& st : steps) {
    s.refill(st[0], st[1], st[2]);
    p.addFace(s);
  }
  p.close();
  ASSERT_EQ(p.size(), 7);
  const int expected[7] = {3, 5, 4, 6, 9, 2, 3};
  for (int i = 1; i <= 7; ++i)
    EXPECT_EQ(p(i), expected[i - 1]);
  EXPECT_EQ(p.nfaces, 6);
  EXPECT_EQ(p.number, 7);
  q.open(8); // a new walk starts empty; p keeps its entries
  s.refill(1, 2, 3);
  q.addFace(s);
  q.close();
  EXPECT_EQ(q.size(), 3);
  EXPECT_EQ(p.size(), 7);
}

TEST(VolPolygon, SegmentCoordinatesAndPrint) {
  MatSimple_double sides(4, 2), centroids(5, 2);
  sides = 1.0;
  centroids = 2.0;
  VolPolygonSegment s(2);
  s.refill(3, 0, 4, sides, centroids);
  EXPECT_EQ(s.coor(2, 1), 0.0); // no element: its row stays zero
  EXPECT_EQ(s.coor(1, 2), 1.0);
  // Refilling the same segment with element 5, the last row of centroids, must replace the zeros
  // that element 0 left in row 2.
  s.refill(3, 5, 4, sides, centroids);
  EXPECT_EQ(s.coor(2, 2), 2.0);
  EXPECT_EQ(qvtest::printed(s).rfind("Face: 3 -> 5 -> 4\n", 0), 0u);
}
