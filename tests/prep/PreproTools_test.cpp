// The grid tools of the preprocessor base: smoothing passes, extrusion of triangle grids into
// prisms and tetrahedra (counts, heights, indicators, volumes, the refused inputs) and the
// random perturbation of interior nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "fem/FieldFE.h"
#include "fem/GridFE.h"
#include "fem/SimplexGridUtil.h"
#include "multilevel/grid/SimplexTestUtil.h"
#include "prep/Prepro.h"
#include "prep/PreproBox.h"

namespace {

// Two triangles over the unit square: 4 nodes, indicator 1 on every node.
void toolsSquare(GridFE& g) {
  simplextest::triangles(g, 1, 1);
}

TEST(PreproTools, SmoothingPasses) {
  GridFE g;
  simplextest::triangles(g, 4, 4);
  GridFE graded = g;
  // A uniform grid of triangles: every neighbour set is symmetric, nothing moves.
  Prepro::smooth(g, 3);
  for (int n = 1; n <= g.getNoNodes(); ++n)
    for (int d = 1; d <= 2; ++d)
      EXPECT_NEAR(g.getCoor(n, d), graded.getCoor(n, d), 1e-15);
  // Interior nodes pulled aside: they move back towards even spacing, the boundary stays.
  for (int n = 1; n <= graded.getNoNodes(); ++n)
    if (!graded.boNode(n))
      graded.putCoor(graded.getCoor(n, 1) + 0.05 * (n % 3), n, 1);
  GridFE before = graded;
  Prepro::smooth(graded, 0);
  EXPECT_FALSE(graded.hasUniformMesh());
  EXPECT_EQ(graded.getCoor(7, 1), before.getCoor(7, 1));
  Prepro::smooth(graded, 5);
  double was = 0, now = 0;
  for (int n = 1; n <= graded.getNoNodes(); ++n) {
    if (graded.boNode(n)) {
      EXPECT_EQ(graded.getCoor(n, 1), before.getCoor(n, 1));
      continue;
    }
    was = std::max(was, std::fabs(before.getCoor(n, 1) - g.getCoor(n, 1)));
    now = std::max(now, std::fabs(graded.getCoor(n, 1) - g.getCoor(n, 1)));
  }
  EXPECT_LT(now, 0.5 * was);
}

TEST(PreproTools, ExtrusionIntoPrismsAndTetrahedra) {
  GridFE flat;
  toolsSquare(flat);
  GridFE prisms, tets;
  Prepro::triangle2prism(flat, prisms, 0.0, 1.0, 3, 1.0, true);
  EXPECT_EQ(prisms.getNoNodes(), 16);
  EXPECT_EQ(prisms.getNoElms(), 6);
  EXPECT_STREQ(prisms.getElmType(1).c_str(), "ElmBT6n3D");
  ASSERT_EQ(prisms.getNoBoInds(), 1 + 4);
  EXPECT_STREQ(prisms.getBoIndName(2).c_str(), "layer=bottom");
  EXPECT_STREQ(prisms.getBoIndName(3).c_str(), "layer=1 ");
  EXPECT_STREQ(prisms.getBoIndName(4).c_str(), "layer=2 ");
  EXPECT_STREQ(prisms.getBoIndName(5).c_str(), "layer=top");
  for (int l = 0; l <= 3; ++l)
    for (int j = 1; j <= 4; ++j) {
      EXPECT_DOUBLE_EQ(prisms.getCoor(4 * l + j, 3), l / 3.0);
      EXPECT_TRUE(prisms.boNode(4 * l + j, 2 + l));
      EXPECT_TRUE(prisms.boNode(4 * l + j, 1));
    }
  Prepro::triangle2tetra(flat, tets, 0.0, 1.0, 3, 1.0, false);
  EXPECT_EQ(tets.getNoElms(), 18);
  EXPECT_EQ(tets.getNoBoInds(), 1);
  double sum = 0;
  for (int e = 1; e <= tets.getNoElms(); ++e) {
    EXPECT_NE(simplexcheck::volume6(tets, e), 0) << e;
    sum += std::fabs(simplexcheck::volume6(tets, e)) / 6;
  }
  EXPECT_NEAR(sum, 1, 1e-14);
  // Four layers of constant heights 0 and 1 sit at 0, 0.25, 0.5, 0.75 and 1.
  GridFE four;
  Prepro::triangle2prism(flat, four, 0.0, 1.0, 4, 1.0, false);
  for (int l = 0; l <= 4; ++l)
    EXPECT_DOUBLE_EQ(four.getCoor(4 * l + 1, 3), 0.25 * l);
}

TEST(PreproTools, ExtrusionChecks) {
  GridFE flat;
  toolsSquare(flat);
  GridFE solid;
  ReportCapture cap;
  Prepro::triangle2prism(flat, solid, 0.0, 1.0, 0, 1.0, false);
  EXPECT_EQ(cap.last().text, "\nThe number of layers is 0 must belarger than 1");
  EXPECT_EQ(solid.getNoNodes(), 0);
  Prepro::triangle2prism(flat, flat, 0.0, 1.0, 2, 1.0, false);
  EXPECT_EQ(cap.last().text, "\nThe two grids are equal, this is not allowed.");
  GridFE boxes;
  simplextest::latticeGrid(boxes, "d=2 [0,1]x[0,1] [1:2]x[1:2]");
  Prepro::triangle2prism(boxes, solid, 0.0, 1.0, 2, 1.0, false);
  EXPECT_EQ(
      cap.last().text,
      "The grid must use ElmT3n2D elements,\n(use box2triangle before calling this routine).");
  cap.clear();
  // Equal heights at every node: every layer of every node is reported.
  Prepro::triangle2prism(flat, solid, 1.0, 1.0, 2, 1.0, false);
  EXPECT_EQ(cap.reports().size(), 3u * 4u);
  EXPECT_EQ(cap.last().location, "Prepro:: triang2PrismOrTetra");
  EXPECT_EQ(cap.last().text, "negative depth at node 4 at layer 2.");
}

TEST(PreproTools, RandomPerturbation) {
  GridFE a, b;
  simplextest::triangles(a, 4, 4);
  simplextest::triangles(b, 4, 4);
  const GridFE start = a;
  Prepro::randomNodePerturbation(a, 20, 7.9);
  Prepro::randomNodePerturbation(b, 20, 7);
  int moved = 0;
  for (int n = 1; n <= a.getNoNodes(); ++n)
    for (int d = 1; d <= 2; ++d) {
      EXPECT_EQ(a.getCoor(n, d), b.getCoor(n, d)); // the seed is truncated
      const double shift = std::fabs(a.getCoor(n, d) - start.getCoor(n, d));
      if (a.boNode(n)) {
        EXPECT_EQ(shift, 0);
      }
      EXPECT_LE(shift, 0.2 * 0.25 / 2 + 1e-15);
      moved += shift > 0;
    }
  EXPECT_GT(moved, 0);
}

} // namespace
