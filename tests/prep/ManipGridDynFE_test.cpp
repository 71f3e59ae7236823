// Grid surgery on dynamic grids: box holes, removal where a function is
// negative, replacing a block by a finer one, gluing a layer, keeping chosen
// elements and cracks.
#include <gtest/gtest.h>

#include <vector>

#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "gen/FieldFunc.h"
#include "prep/DynGridTestUtil.h"
#include "prep/GridDynFE.h"
#include "prep/ManipGridDynFE.h"

using dyntest::nodeAt;
using dyntest::nodesWith;

namespace {

// No two nodes of g at one place.
bool distinctNodes(const GridFE& g) {
  for (int a = 1; a <= g.getNoNodes(); ++a)
    for (int b = a + 1; b <= g.getNoNodes(); ++b)
      if (g.getCoor(a).eq(g.getCoor(b), 1e-12))
        return false;
  return true;
}

double total(const GridFE& g) {
  double a = 0;
  for (int e = 1; e <= g.getNoElms(); ++e)
    a += dyntest::twiceSignedArea(g, e) / 2;
  return a;
}

double leftOfHalf(const Ptv0ddouble& x, double) {
  return x(1) - 0.5;
}

TEST(ManipGridDynFE, BoxHoles) {
  GridDynFE dg;
  dyntest::quadGrid(dg, 4, 4);
  dg.updateFromStaticStorage();
  ManipGridDynFE::removeHypercube(dg, String("[0.25,0.75]x[0.25,0.75]"), 5);
  dg.updateToStaticStorage(true, 0);
  EXPECT_EQ(dg.getNoNodes(), 24);
  EXPECT_EQ(dg.getNoElms(), 12);
  EXPECT_EQ(dg.getNoBoInds(), 5);
  EXPECT_EQ(nodesWith(dg, 5), 8);
  EXPECT_EQ(nodeAt(dg, 0.5, 0.5), 0);
  for (double x : {0.25, 0.5, 0.75})
    for (double y : {0.25, 0.5, 0.75})
      if (x != 0.5 || y != 0.5) {
        EXPECT_TRUE(dg.boNode(nodeAt(dg, x, y), 5)) << x << " " << y;
      }
  EXPECT_DOUBLE_EQ(total(dg), 0.75);

  // Centroids on the faces of the box: removed (closed box, no tolerance).
  GridDynFE faces;
  dyntest::quadGrid(faces, 4, 4);
  faces.updateFromStaticStorage();
  ManipGridDynFE::removeHypercube(faces, String("[0.125,0.375] x [0.125,0.875]"), 5);
  EXPECT_EQ(faces.elmList.size(), 8);
}

TEST(ManipGridDynFE, RemovesWhereTheFunctionIsNegative) {
  GridDynFE dg;
  dyntest::quadGrid(dg, 4, 4);
  dg.updateFromStaticStorage();
  FieldFunc f(leftOfHalf);
  ManipGridDynFE::removeDomain(dg, f, 5);
  dg.updateToStaticStorage(true, 0);
  EXPECT_EQ(dg.getNoElms(), 8);
  EXPECT_EQ(dg.getNoNodes(), 15);
  EXPECT_EQ(nodesWith(dg, 5), 5);
  for (int n = 1; n <= dg.getNoNodes(); ++n) {
    EXPECT_GE(dg.getCoor(n, 1), 0.5);
    EXPECT_EQ(dg.boNode(n, 5), dg.getCoor(n, 1) == 0.5) << n;
  }
}

TEST(ManipGridDynFE, ReplacesABlockSharingTheSeam) {
  for (bool sort : {true, false}) {
    GridDynFE dg;
    dyntest::quadGrid(dg, 4, 4);
    GridFE cube;
    dyntest::quadGrid(cube, 4, 4, "d=2 [0.25,0.75]x[0.25,0.75]");
    dg.updateFromStaticStorage();
    ManipGridDynFE::removeAndAddHypercube(dg, cube, sort);
    EXPECT_EQ(dg.nodeListSorted, sort);
    // 24 nodes remain, the cube brings 25, of which the 8 on the old hole's rim
    // are shared.
    EXPECT_EQ(dg.nodeList.size(), 41);
    EXPECT_EQ(dg.elmList.size(), 28);
    if (!sort) {
      // The new nodes follow the old ones; the cube's corner (0.25,0.25) is an old node.
      EXPECT_EQ(dg.nodeList(25).coor, Ptv0ddouble(0.375, 0.25));
    }
    dg.updateToStaticStorage(false, 0);
    EXPECT_TRUE(distinctNodes(dg));
    EXPECT_DOUBLE_EQ(total(dg), 1.0);
    for (int n = 2; sort && n <= dg.getNoNodes(); ++n) // ascending: by y, then by x
      EXPECT_TRUE(less(dg.getCoor(n - 1), dg.getCoor(n))) << n;
  }
}

TEST(ManipGridDynFE, GluesALayer) {
  // A layer on top of the unit square: its lower face (indicator 4) meets
  // boundary 2 (y = 1).
  GridDynFE dg;
  dyntest::quadGrid(dg, 2, 2);
  GridFE layer;
  dyntest::quadGrid(layer, 2, 1, "d=2 [0,1]x[1,1.5]");
  dg.updateFromStaticStorage();
  ManipGridDynFE::addLayer(dg, layer, 2, true);
  dg.updateToStaticStorage(false, 0);
  EXPECT_EQ(dg.getNoNodes(), 12);
  EXPECT_EQ(dg.getNoElms(), 6);
  EXPECT_TRUE(distinctNodes(dg));
  EXPECT_EQ(nodesWith(dg, 2), 3);
  for (double x : {0.0, 0.5, 1.0}) {
    EXPECT_TRUE(dg.boNode(nodeAt(dg, x, 1.5), 2));
    EXPECT_FALSE(dg.boNode(nodeAt(dg, x, 1.0), 2));
  }
  EXPECT_DOUBLE_EQ(total(dg), 1.5);
}

TEST(ManipGridDynFE, ExtractsAscendingPositions) {
  struct Case {
    std::vector<int> elms;
    int kept, nodes;
  };
  for (const Case& c : {Case{{1, 3}, 2, 6}, Case{{3, 1}, 1, 4}, Case{{}, 0, 0}}) {
    GridDynFE dg;
    dyntest::quadGrid(dg, 2, 2);
    dg.updateFromStaticStorage();
    Ptv0ddouble third = dg.elmList(3).centroid;
    ItemType_int elms;
    for (int e : c.elms)
      elms.append(e);
    ManipGridDynFE::extractElements(dg, 5, elms);
    ASSERT_EQ(dg.elmList.size(), c.kept);
    EXPECT_EQ(dg.nodeList.size(), c.nodes);
    if (c.kept > 0) {
      EXPECT_EQ(dg.elmList(c.kept).centroid, third);
    }
    // The whole boundary of the kept part carries 5.
    for (DynNode* n = dg.nodeList.start(); n; n = dg.nodeList.next())
      EXPECT_TRUE(n->boNode(5));
  }
}

TEST(ManipGridDynFE, CracksOneMaterialAlongALine) {
  // The line y = 0.5 carries indicator 5, its end points also 6; the upper
  // elements are of material 2.
  GridDynFE dg;
  dyntest::quadGrid(dg, 2, 2);
  dg.updateFromStaticStorage();
  dg.addBoIndToGlobBoIndList(5);
  dg.addBoIndToGlobBoIndList(6);
  for (DynNode* n = dg.nodeList.start(); n; n = dg.nodeList.next())
    if (n->coor(2) == 0.5) {
      n->mark(5);
      if (n->coor(1) != 0.5)
        n->mark(6);
    }
  for (DynElement* e = dg.elmList.start(); e; e = dg.elmList.next())
    if (e->centroid(2) > 0.5)
      e->material = 2;
  ManipGridDynFE::makeCrack(dg, 5, 6, 2);
  dg.updateToStaticStorage(false, 0);
  ASSERT_EQ(dg.getNoNodes(), 10);
  const int lower = nodeAt(dg, 0.5, 0.5);
  int twin = 0;
  for (int n = 1; n <= dg.getNoNodes(); ++n)
    if (n != lower && dg.getCoor(n) == dg.getCoor(lower))
      twin = n;
  ASSERT_NE(twin, 0);
  for (int e = 1; e <= dg.getNoElms(); ++e) {
    bool usesLower = false, usesTwin = false;
    for (int i = 1; i <= 4; ++i) {
      usesLower = usesLower || dg.loc2glob(e, i) == lower;
      usesTwin = usesTwin || dg.loc2glob(e, i) == twin;
    }
    EXPECT_FALSE(usesLower && usesTwin);
    if (usesLower || usesTwin) {
      EXPECT_EQ(usesTwin, dg.getMaterialType(e) == 2) << e;
    }
  }
  // The crack tips stay shared.
  EXPECT_EQ(dg.getNoMaterials(), 2);
}

} // namespace
