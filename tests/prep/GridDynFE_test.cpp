// Dynamic grids: conversion to lists and back (coordinates, connectivity,
// materials, indicator names), the order of nodes, indicator lists, reference
// counts of copied nodes, angles, the refused empty grid and writing back with
// fewer indicators.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestSupport.h"
#include "bt/Errors.h"
#include "bt/ReportCapture.h"
#include "prep/DynGridTestUtil.h"
#include "prep/GridDynFE.h"

namespace {

// Everything a write-back must keep: sizes, coordinates, connectivity, types,
// materials and the indicators with their names.
void expectSameGrid(const GridFE& a, const GridFE& b) {
  ASSERT_EQ(a.getNoNodes(), b.getNoNodes());
  ASSERT_EQ(a.getNoElms(), b.getNoElms());
  ASSERT_EQ(a.getNoBoInds(), b.getNoBoInds());
  for (int n = 1; n <= a.getNoNodes(); ++n) {
    EXPECT_EQ(a.getCoor(n), b.getCoor(n)) << n;
    for (int k = 1; k <= a.getNoBoInds(); ++k)
      EXPECT_EQ(a.boNode(n, k), b.boNode(n, k)) << n << " " << k;
  }
  for (int k = 1; k <= a.getNoBoInds(); ++k)
    EXPECT_EQ(a.getBoIndName(k), b.getBoIndName(k));
  for (int e = 1; e <= a.getNoElms(); ++e) {
    EXPECT_EQ(a.getElmType(e), b.getElmType(e));
    EXPECT_EQ(a.getMaterialType(e), b.getMaterialType(e));
    ASSERT_EQ(a.getNoNodesInElm(e), b.getNoNodesInElm(e));
    for (int i = 1; i <= a.getNoNodesInElm(e); ++i)
      EXPECT_EQ(a.loc2glob(e, i), b.loc2glob(e, i)) << e << " " << i;
  }
}

TEST(GridDynFE, ListsAndBackKeepTheGrid) {
  for (bool materials : {false, true}) {
    GridDynFE dg;
    dyntest::quadGrid(dg, 2, 2);
    if (materials)
      dg.setMaterialType(3, 2);
    const GridFE original = dg;
    dg.updateFromStaticStorage();
    EXPECT_EQ(dg.nodeList.size(), 9);
    EXPECT_EQ(dg.elmList.size(), 4);
    EXPECT_EQ(dg.boIndList.size(), 4);
    EXPECT_TRUE(dg.nodeListSorted);
    EXPECT_DOUBLE_EQ(dg.tolerance, 0.005); // the smallest spacing 0.5 over 100
    // Every node is held by the list and by each element that uses it.
    EXPECT_EQ(dg.nodeList(5).getNoRefs(),
              5); // the centre: list and four elements
    EXPECT_EQ(dg.nodeList(1).getNoRefs(), 2);
    EXPECT_EQ(dg.elmList(3).material, materials ? 2 : 1);
    dg.updateToStaticStorage(true,
                             0); // the list counts as sorted: no reordering
    EXPECT_EQ(dg.nodeList.size(), 0);
    EXPECT_EQ(dg.elmList.size(), 0);
    expectSameGrid(original, dg);
    EXPECT_FALSE(dg.hasUniformMesh());

    // Back into lists and out again: the same grid once more.
    dg.updateFromStaticStorage();
    EXPECT_EQ(dg.nodeList.size(), 9);
    dg.updateToStaticStorage(false, 0);
    expectSameGrid(original, dg);
  }
}

TEST(GridDynFE, NodeOrderAndIndicatorLists) {
  EXPECT_TRUE(less(Ptv0ddouble(1, 0), Ptv0ddouble(0, 1))); // y decides first
  EXPECT_FALSE(less(Ptv0ddouble(0, 1), Ptv0ddouble(1, 0)));
  EXPECT_TRUE(less(Ptv0ddouble(0, 1), Ptv0ddouble(1, 1)));  // then x
  EXPECT_FALSE(less(Ptv0ddouble(1, 1), Ptv0ddouble(1, 1))); // equal points
  EXPECT_TRUE(DynNode(Ptv0ddouble(1, 0)) < DynNode(Ptv0ddouble(0, 1)));

  DynNode n(Ptv0ddouble(0.5, 0.5));
  n.mark(3);
  n.mark(1);
  n.mark(3);
  EXPECT_EQ(n.boIndList.size(), 2);
  EXPECT_TRUE(n.boNode(1));
  EXPECT_TRUE(n.removeBoInd(3));
  EXPECT_TRUE(n.isBoNode);
  EXPECT_TRUE(n.removeBoInd(1)); // the only entry: no boundary node any more
  EXPECT_FALSE(n.isBoNode);
  n.isBoNode = true;
  EXPECT_FALSE(n.removeBoInd(2)); // absent, on an empty list: the mark goes too
  EXPECT_FALSE(n.isBoNode);
}

TEST(GridDynFE, CopiedNodesStartUncounted) {
  Handle_DynNode a(new DynNode(Ptv0ddouble(1, 2)));
  a->mark(2);
  a->globNodeNo = 7;
  Handle_DynNode b(a), c(a);
  EXPECT_EQ(a->getNoRefs(), 3);
  DynNode* copy = new DynNode(*a);
  EXPECT_EQ(copy->getNoRefs(), 0);
  EXPECT_EQ(copy->coor, a->coor);
  EXPECT_TRUE(copy->boNode(2));
  EXPECT_EQ(copy->globNodeNo, 7);
  ItemType_DynNode list;
  list.append(*copy);
  EXPECT_EQ(copy->getNoRefs(), 1);
}

TEST(GridDynFE, Angles) {
  VecSimplest<Ptv0ddouble> pts(3);
  pts(1) = Ptv0ddouble(0, 0);
  pts(2) = Ptv0ddouble(1, 0);
  pts(3) = Ptv0ddouble(0, 1);
  EXPECT_DOUBLE_EQ(GridDynFE::angle(1, 2, 3, pts), std::numbers::pi / 2);
  pts(3) = Ptv0ddouble(2, 0);
  EXPECT_DOUBLE_EQ(GridDynFE::angle(2, 1, 3, pts), std::numbers::pi);
  EXPECT_DOUBLE_EQ(GridDynFE::angle(1, 2, 3, pts), 0.0);
}

TEST(GridDynFE, RefusedGridsAndFewerIndicators) {
  {
    ReportCapture capture;
    GridDynFE empty;
    EXPECT_THROW(empty.updateFromStaticStorage(), QvException);
    EXPECT_EQ(capture.last().location, "GridDynFE:: updateFromStaticStorage()");
    EXPECT_EQ(capture.last().text, "Empty grid is given.");
  }
  // Fewer indicators on write-back: reported, and the indicators that remain
  // keep their names.
  GridDynFE dg;
  dyntest::quadGrid(dg, 2, 2);
  const String first = dg.getBoIndName(1), second = dg.getBoIndName(2);
  dg.updateFromStaticStorage();
  dg.boIndList.remove();
  dg.boIndList.append(1);
  dg.boIndList.append(2);
  for (DynNode* n = dg.nodeList.start(); n; n = dg.nodeList.next()) {
    n->removeBoInd(3);
    n->removeBoInd(4);
  }
  ReportCapture capture;
  dg.updateToStaticStorage(false, 0);
  ASSERT_EQ(capture.reports().size(), 1u);
  EXPECT_EQ(capture.last().location, "GridDynFE::updateToStaticStorage");
  EXPECT_EQ(capture.last().text, "Fewer new boundary indicators (2) than old ones (4).");
  EXPECT_EQ(dg.getNoBoInds(), 2);
  EXPECT_EQ(dg.getBoIndName(1), first);
  EXPECT_EQ(dg.getBoIndName(2), second);
  EXPECT_EQ(dyntest::nodesWith(dg, 1), 3);
}

TEST(GridDynFE, NewIndicatorsAreNamedAndPrinted) {
  GridDynFE dg;
  dyntest::quadGrid(dg, 1, 1);
  dg.updateFromStaticStorage();
  dg.addBoIndToGlobBoIndList(5);
  dg.addBoIndToGlobBoIndList(5);
  EXPECT_EQ(dg.boIndList.size(), 5);
  dg.nodeList(1).mark(5);

  EXPECT_EQ(qvtest::printed(dg.nodeList(1)),
            "\n\tcoor =  0.000000000  0.000000000\tglob node no = 0\n\trefcount = "
            "2\tbo inds = "
            "QvList: 3 4 5 \n\tIs outside/Not exact hit\tis not to be removed\n");
  EXPECT_EQ(
      qvtest::written([&](Os& os) { dg.printNodeList(os); }).rfind("printNodeList : nno = 4\n", 0),
      0u);

  dg.updateToStaticStorage(false, 0);
  EXPECT_EQ(dg.getNoBoInds(), 5);
  EXPECT_EQ(dg.getBoIndName(5), "boind5");
  EXPECT_TRUE(dg.boNode(1, 5));
  EXPECT_EQ(dyntest::nodesWith(dg, 5), 1);
}

} // namespace
