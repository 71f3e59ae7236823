// Elements drawn into the drawing-command stream, and the points of two-dimensional element
// grids.
#include <gtest/gtest.h>

#include <string>

#include "ElmDefTestUtil.h"
#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "menu/MenuSystem/GraphBasics.h"

namespace {

// The node coordinates of the reference element itself.
Mat_double referenceNodes(const ElmDef& e) {
  // One row per geometry node and one column per space dimension, both counted from 1. Because the
  // physical nodes equal the reference nodes, the numbers expected in the stream are reference
  // coordinates.
  Mat_double c(e.getNoGeomtFunc(), e.getNoSpaceDim());
  for (int i = 1; i <= c.rows(); ++i)
    for (int d = 1; d <= c.columns(); ++d)
      c(i, d) = e.getLocalGeomtCoor(i)(d);
  return c;
}

// The records after the header of a stream the element drew into.
template <class Draw> std::string drawn(const ElmDef& e, Draw draw) {
  qvtest::ScratchDir dir;
  {
    // A one-dimensional element is drawn into a two-dimensional stream, hence 1 becomes 2. The
    // inner block ends the life of gb before the file is read back.
    GraphBasics gb(String("e.plt"), e.getNoSpaceDim() == 1 ? 2 : e.getNoSpaceDim(),
                   FieldPlotType::BOUNDARY, "e", ASCII);
    draw(gb, referenceNodes(e));
  }
  const std::string t = qvtest::readFile("e.plt");
  // 17 is the length of the marker line, its newline included; the two must be changed together.
  return t.substr(t.find(">MAX_ARROWLEN  1\n") + 17);
}

} // namespace

TEST(ElmDefDraw, OutlinesOfTheElements) {
  ReportCapture cap;
  ElmT3n2D t3;
  // Three corners give four points, because the outline closes by repeating the first. The segment
  // count 4 does not subdivide the straight sides.
  EXPECT_EQ(drawn(t3, [&](GraphBasics& g, const Mat_double& c) { t3.drawElement(c, g, 4); }),
            ">LINE : 4\n0  0\n1  0\n0  1\n0  0\n>END\n");
  ElmT6n2D t6;
  EXPECT_EQ(drawn(t6, [&](GraphBasics& g, const Mat_double& c) { t6.drawElement(c, g, 4); }),
            ">LINE : 7\n0  0\n0.5  0\n1  0\n0.5  0.5\n0  1\n0  0.5\n0  0\n>END\n");
  EXPECT_EQ(drawn(t6, [&](GraphBasics& g, const Mat_double& c) { t6.drawSide(2, c, g, 4); }),
            ">LINE : 3\n1  0\n0.5  0.5\n0  1\n>END\n");
  ElmT4n3D t4;
  // A tetrahedron's six edges cannot be traced in one stroke: the first line covers five of them
  // with six points, the second adds the edge left over.
  EXPECT_EQ(drawn(t4, [&](GraphBasics& g, const Mat_double& c) { t4.drawElement(c, g, 1); }),
            ">LINE : 6\n0  0  0\n1  0  0\n0  1  0\n0  0  0\n0  0  1\n0  1  0\n"
            ">LINE : 2\n0  0  1\n1  0  0\n>END\n");
  ElmT10n3D t10;
  const std::string ten =
      drawn(t10, [&](GraphBasics& g, const Mat_double& c) { t10.drawElement(c, g, 1); });
  // The same route as for ElmT4n3D with a midside node on each of the five edges: 6 + 5 = 11
  // points.
  EXPECT_EQ(ten.substr(0, 10), ">LINE : 11");
  EXPECT_NE(ten.find(">LINE : 3\n0  0  1\n0.5  0  0.5\n1  0  0\n"), std::string::npos);
  ElmB4n2D q;
  EXPECT_EQ(drawn(q, [&](GraphBasics& g, const Mat_double& c) { q.drawElement(c, g, 1); }),
            ">LINE : 5\n-1  -1\n1  -1\n1  1\n-1  1\n-1  -1\n>END\n");
  // Sides of a box of order 2 are curved lines of nsegments pieces; of order 1 straight.
  ElmB9n2D b9;
  // Side 1 is x = 1. Three pieces of length 2/3 give the four y values -1, -0.333333, 0.333333 and
  // 1.
  EXPECT_EQ(drawn(b9, [&](GraphBasics& g, const Mat_double& c) { b9.drawSide(1, c, g, 3); }),
            ">LINE : 4\n1  -1\n1  -0.333333\n1  0.333333\n1  1\n>END\n");
  EXPECT_EQ(drawn(q, [&](GraphBasics& g, const Mat_double& c) { q.drawSide(4, c, g, 3); }),
            ">LINE : 2\n-1  -1\n1  -1\n>END\n");
  ElmB8n3D cube;
  const std::string faces =
      drawn(cube, [&](GraphBasics& g, const Mat_double& c) { cube.drawSide(3, c, g, 1); });
  EXPECT_EQ(faces, ">LINE : 2\n-1  -1  1\n1  -1  1\n>LINE : 2\n-1  1  1\n1  1  1\n"
                   ">LINE : 2\n-1  -1  1\n-1  1  1\n>LINE : 2\n1  -1  1\n1  1  1\n>END\n");
  // An edge is named by the two sides that meet in it: side 1 is x = 1 and side 2 is y = 1, so the
  // line runs along z. Sides 1 and 4 share no edge, which yields an empty stream and no report.
  EXPECT_EQ(drawn(cube, [&](GraphBasics& g, const Mat_double& c) { cube.drawEdge(1, 2, c, g, 1); }),
            ">LINE : 2\n1  1  -1\n1  1  1\n>END\n");
  EXPECT_EQ(drawn(cube, [&](GraphBasics& g, const Mat_double& c) { cube.drawEdge(1, 4, c, g, 1); }),
            ">END\n"); // parallel faces
  ElmBT6n3D prism;
  EXPECT_EQ(drawn(prism, [&](GraphBasics& g, const Mat_double& c) { prism.drawSide(4, c, g, 1); }),
            ">LINE : 2\n0  1  -1\n0  0  -1\n>END\n");
  EXPECT_TRUE(cap.empty());
  drawn(q, [&](GraphBasics& g, const Mat_double& c) { q.drawEdge(1, 2, c, g, 1); });
  EXPECT_EQ(cap.reports().size(), 1u);
  EXPECT_EQ(cap.last().location, "ElmTensorProd::drawEdge");
  cap.clear();
  drawn(t3, [&](GraphBasics& g, const Mat_double& c) { t3.drawEdge(1, 2, c, g, 1); });
  EXPECT_EQ(cap.last().text, "This function is not implemented for class ElmT3n2D");
}

TEST(ElmDefDraw, PointsOfTwoDimensionalGrids) {
  ReportCapture cap;
  ElmB4n2D q;
  // Four intervals per direction, so grid indices run from 1 to 5 and index i lies at -1 +
  // 2(i-1)/4 on the square.
  q.setResolution2DGrid(4);
  auto eq2 = [](const Ptv0ddouble& p, double x, double y) {
    EXPECT_EQ(p.n, 2);
    EXPECT_NEAR(p(1), x, 1e-12);
    EXPECT_NEAR(p(2), y, 1e-12);
  };
  eq2(q.getPt2DGridSqr(1, 5, 5), -1, 1);
  eq2(q.getPt2DGridSqr(3, 3, 5), 0, 0);
  // The first cell has width 2/4 and its corner at (-1,-1); the centre lies 0.333 of that width
  // inside it.
  eq2(q.getCenterPt2DGridSqr(1, 1, LOWER_TRIANGLE), 2 * 0.333 / 4 - 1, 2 * 0.333 / 4 - 1);
  ElmT3n2D t;
  t.setResolution2DGrid(4);
  eq2(t.getPt2DGridTri(5, 1, 5), 1, 0);
  // Index 5 gives 1 and index 2 gives 0.25; their sum exceeds 1, so the point is off the triangle.
  // The marker -99999 comes back without a report.
  eq2(t.getPt2DGridTri(5, 2, 5), -99999, -99999);
  eq2(t.getVertexPt2DGrid(3, 3), 0.5, 0.5);
  eq2(t.getVertexPt2DGrid(4, 3), -99999, -99999);
  eq2(t.getVertexPt2DGrid(1, 5), 0, 1);
  ElmB8n3D cube;
  cube.setResolution2DGrid(2);
  // On side 3 the third coordinate stays 1. With two intervals the cell width is 1, so the offsets
  // 0.667 and 0.333 are added to -1 directly.
  const Ptv0ddouble s = cube.getCenterPt2DGridSqr(1, 1, LOWER_TRIANGLE, 3);
  EXPECT_NEAR(s(1), 0.667 - 1, 1e-12);
  EXPECT_NEAR(s(2), 0.333 - 1, 1e-12);
  EXPECT_EQ(s(3), 1.0);
  EXPECT_TRUE(cap.empty());
  ElmB4n2D unset;
  unset.getPt2DGridSqr(1, 1, 2);
  EXPECT_EQ(cap.last().text, "setResolution2DGrid (int n) is not set! n=0.");
  cap.clear();
  // Here an index beyond 5 is reported, unlike the triangle's points off the element.
  q.getPt2DGridSqr(6, 1, 5);
  EXPECT_EQ(cap.last().text, "(i=6.000000,j=1.000000) is outside defined grid (1:5,1:5)");
  cap.clear();
  t.getVertexPt2DGrid(1, 1, 1);
  EXPECT_EQ(cap.last().location, "ElmT3n2D::getVertexPt2DGrid");
}
