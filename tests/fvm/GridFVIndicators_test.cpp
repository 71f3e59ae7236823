// Boundary indicators of finite-volume dofs and faces set and cleared by box terms.
#include <gtest/gtest.h>

#include "FVGridTestUtil.h"
#include "TestSupport.h"
#include "bt/ReportCapture.h"
#include "bt/bt1/Is_String.h"
#include "fvm/GridFV.h"

using fvtest::quadGridFV;

namespace {
// Centres of a 2 x 2 grid: dof 1 (0.25,0.25), 2 (0.75,0.25), 3 (0.25,0.75), 4 (0.75,0.75).
void markByBoxes(GridFV& g, const char* text, bool add, bool dofs = true) {
  g.addBoIndNodes(Is(new Is_String(text)), add, dofs);
}
} // namespace

TEST(GridFVIndicators, BoxTermsSwitchDofIndicators) {
  GridFV g;
  quadGridFV(g, 2, 2, 0, 1, 2);
  markByBoxes(g, "n=1 b1=[0,0.25]x[0,1]", true); // the border counts as inside
  EXPECT_TRUE(g.boDof(1, 1));
  EXPECT_TRUE(g.boDof(3, 1));
  EXPECT_FALSE(g.boDof(2));
  // "B": only dofs that already carry an indicator, although all four lie in the box.
  markByBoxes(g, "n=1 b2=B[0,1]x[0,1]", true);
  EXPECT_TRUE(g.boDof(1, 2));
  EXPECT_FALSE(g.boDof(2, 2));
  EXPECT_FALSE(g.boDof(4));
  markByBoxes(g, "n=1 b2=[0.7,0.8]x[0,1]", false); // removing what is off keeps it off
  EXPECT_FALSE(g.boDof(2, 2));
  markByBoxes(g, "n=1 b1=[0.25,0.25]x[0.75,0.75]", false);
  EXPECT_FALSE(g.boDof(3, 1));
  EXPECT_TRUE(g.boDof(1, 1));
  // A text refused after its first term marks nothing.
  ReportCapture cap;
  markByBoxes(g, "n=1 b2=[0,1]x[0,1] junk", true);
  EXPECT_EQ(cap.count(ReportCapture::ERROR), 1u);
  EXPECT_FALSE(g.boDof(4, 2));
  g.clearBoInds(true);
  EXPECT_FALSE(g.boDof(1));
}

TEST(GridFVIndicators, FacesByMidpointAndInteriorFaces) {
  Indicators shared; // shared by both grids below: outlives them
  GridFV g;
  quadGridFV(g, 2, 2, 0, 1, 1);
  markByBoxes(g, "n=1 b1=[0,1]x[0,1]", true, false); // every face
  EXPECT_TRUE(g.boFace(1, 1));
  EXPECT_FALSE(g.boFace(1, 1, 1)); // face 1 of volume 1 is interior
  EXPECT_TRUE(g.boFace(1, 4, 1));  // its bottom face is on the boundary
  shared.redim(g.getNoFaces(), 1);
  GridFV other;
  quadGridFV(other, 2, 2, 0, 1, 1);
  g.attach(shared, false);
  other.attach(shared, false);
  g.setBoInd(3, 1, false);
  EXPECT_TRUE(other.boFace(3, 1));
}

TEST(GridFVIndicators, IndicatorOutsideTheGridIsFatal) {
  GridFV g;
  quadGridFV(g, 1, 1);
  ReportCapture cap;
  EXPECT_THROW(markByBoxes(g, "n=1 b3=[0,1]x[0,1]", true), QvException);
}
