// The orientation check and the shape statistics of simplex levels.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/Os.h"
#include "bt/ReportCapture.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/MLGridFEAdT.h"
#include "multilevel/grid/SimplexTestUtil.h"

namespace {

// Returns what makeStatistics writes to its stream as one string; faults it finds go through the
// error reports instead, so a test wanting them needs a ReportCapture alive around the call.
std::string statistics(MLGridFEAdT& g) {
  return qvtest::written([&](Os& os) { g.makeStatistics(os); });
}

TEST(SimplexStatistics, ClockwiseTriangleIsReported) {
  GridFE g;
  simplextest::triangles(g, 2, 1);
  // Exchanging local nodes 2 and 3 flips the sign of the area. Both numbers are read first, since
  // the first put overwrites one of them, and the level is built only after the exchange.
  const int a = g.loc2glob(3, 2), b = g.loc2glob(3, 3);
  g.putLoc2Glob(b, 3, 2);
  g.putLoc2Glob(a, 3, 3);
  MLGridFEAdT t(g);
  ReportCapture cap;
  EXPECT_FALSE(t.checkElementOrientation());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::WARNING);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: checkElementOrientation");
  EXPECT_EQ(cap.last().text, "Wrong orientation in element 3");
  // Without clearing, the warning above would be counted in the single report expected from the
  // statistics, which call the same fault an error and name the nodes in stored order, so b comes
  // before a.
  cap.clear();
  const std::string s = statistics(t);
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().location, "MLGridFEAdT:: makeStatistics");
  EXPECT_EQ(cap.last().text,
            "Wrong orientation in element 3, n1=" + std::to_string(t.loc2glob(3, 1)) +
                ",n2=" + std::to_string(b) + ",n3=" + std::to_string(a) + ",");
  // The clockwise triangle's negative quality is the smallest.
  EXPECT_NE(s.find("min eta (crit 1)= -"), std::string::npos) << s;
}

TEST(SimplexStatistics, EquilateralTriangles) {
  GridFE g;
  // With this height every side is sqrt(0.25 + 0.75) = 1 and every angle pi/3, printed as 1.0472.
  // The second triangle is listed 2, 4, 3 to run counter-clockwise.
  const double h = std::sqrt(3.0) / 2;
  simplexcheck::triangles(g, {{0, 0}, {1, 0}, {0.5, h}, {1.5, h}}, {{{1, 2, 3}}, {{2, 4, 3}}});
  MLGridFEAdT t(g);
  EXPECT_TRUE(t.checkElementOrientation());
  EXPECT_EQ(statistics(t), "\nmaxlength = 1\nminlength = 1\nmax angle = 1.0472\nmin angle = "
                           "1.0472\nmax eta (crit 1)= 1\nmin eta (crit 1)= 1\n\n");
}

// Three nodes on a line give area exactly 0: the orientation check accepts that, while the
// statistics report it.
TEST(SimplexStatistics, CollinearTriangleOnlyInTheStatistics) {
  GridFE g;
  simplexcheck::triangles(g, {{0, 0}, {1, 0}, {2, 0}}, {{{1, 2, 3}}});
  MLGridFEAdT t(g);
  EXPECT_TRUE(t.checkElementOrientation());
  ReportCapture cap;
  statistics(t);
  EXPECT_EQ(cap.last().text, "Wrong orientation in element 1, n1=1,n2=2,n3=3,");
}

TEST(SimplexStatistics, IntervalsAndTheirStartValues) {
  GridFE g;
  // The quadratic intervals put nodes at 0, 0.5, 1, 1.5 and 2, so node 2 is the middle of element
  // 1, whose end is node 3 at 1.
  simplexcheck::intervals(g, {0, 1, 2}, true);
  g.putCoor(1.5, 2, 1); // the middle node of element 1 beyond its end
  MLGridFEAdT t(g);
  ReportCapture cap;
  EXPECT_FALSE(t.checkElementOrientation());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Wrong orientation in element 1");
  g.putCoor(1.0, 2, 1); // on the end: not reported
  MLGridFEAdT on(g);
  EXPECT_TRUE(on.checkElementOrientation());
  // Intervals contribute no lengths, angles or quality, so the start values of the maxima and
  // minima are printed unchanged.
  EXPECT_EQ(statistics(on), "\nmaxlength = 0\nminlength = 99999\nmax angle = -99999\nmin angle = "
                            "99999\nmax eta (crit 1)= 0\nmin eta (crit 1)= 99999\n\n");
}

TEST(SimplexStatistics, QuadraticMidnodesInTheSecondPass) {
  GridFE g;
  g.redim(2, 6, 1, 6, 0, 6, true);
  // Corners 1 to 3 run counter-clockwise (twice the area is 2), but nodes 4, 5, 6 run clockwise
  // (-0.5), so the one report has to come from the midnodes.
  const double xy[6][2] = {{0, 0}, {2, 0}, {1, 1}, {0.5, 0.5}, {1.5, 0.5}, {1, 0}};
  for (int n = 1; n <= 6; ++n) {
    g.putCoor(xy[n - 1][0], n, 1);
    g.putCoor(xy[n - 1][1], n, 2);
    g.putLoc2Glob(n, 1, n);
  }
  g.setElmType(String("ElmT6n2D"));
  MLGridFEAdT t(g);
  ReportCapture cap;
  EXPECT_FALSE(t.checkElementOrientation());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().text, "Wrong orientation in element 1");
}

TEST(SimplexStatistics, Tetrahedra) {
  GridFE g;
  simplextest::tetrahedra(g, 1);
  // Exchanging the last two nodes turns the sign of the volume. Unlike for triangles, the check
  // itself then reports an error and lists all four nodes.
  const int a = g.loc2glob(2, 3), b = g.loc2glob(2, 4);
  g.putLoc2Glob(b, 2, 3);
  g.putLoc2Glob(a, 2, 4);
  MLGridFEAdT t(g);
  ReportCapture cap;
  EXPECT_FALSE(t.checkElementOrientation());
  ASSERT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().kind, ReportCapture::ERROR);
  EXPECT_EQ(cap.last().text,
            "\nWrong orientation in element 2 n1=" + std::to_string(g.loc2glob(2, 1)) +
                ", n2=" + std::to_string(g.loc2glob(2, 2)) + ", n3=" + std::to_string(b) +
                ", n4=" + std::to_string(a));
}

} // namespace
