// GridFE2GridFV: turns a two-dimensional finite-element grid into a vertex-centred finite-volume
// grid: around every node the median-dual polygon through the midpoints of the element sides at
// the node and the centroids of the elements around it (and the node itself on the boundary).
// "CVFE" keeps the polygons and the dofs at the nodes; "FELattice" removes corners on a straight
// line between their neighbours, moves boundary dofs to their volumes' centroids and gives every
// boundary face a dof.
#pragma once

#include "bt/Handle.h"
#include "bt/Os.h"
#include "fem/GridFE.h"
#include "fvm/FVEnums.h"
#include "fvm/GridFV.h"
#include "fvm/GridFVSizeInfo.h"
#include "fvm/VolPolygon.h"
#include "templates/MatSimpleH.h"
#include "templates/VecSimple.h"

class MenuSystem;

class GridFE2GridFV {
public:
  GridFE2GridFV() = default;

  // The whole conversion of grid into gridfv by the strategy (FELattice or CVFE).
  void convert(GridFE& grid, GridFV& gridfv, GridFVType strategy);
  // The submenu "GridFE2GridFV" with the item "Grid conversion strategy".
  static void defineStatic(MenuSystem& menu, int level);
  void scan(MenuSystem& menu);
  GridFVType getStrategy() const { return strategy; }
  // Side midpoints, element centroids, node coordinates and the polygons, labelled.
  void debugPrint(Os os) const;
  // The entry list of node n's control volume: side, element (0: the node), side, ... side.
  const VecSimple_int& polygon(int n) const { return polygons(n); }

private:
  // An inner side whose two elements lie on the same side of it (reported); false when none.
  bool foldedSide() const;
  // Every polygon is a closed list of sides and elements of the grid (else reported).
  bool polygonsFit() const;
  void fillNodeCoor();
  void computeCVFEVertices();
  void constructPolygons();
  void openPolygonStream(int n);
  bool walkFacePathForward(int s0, int e1, int e2, int n);
  void walkFacePathBackward(int s0, int e1, int e2, int n);
  // The walk around node n from side s0 between its elements e1 and e2 (counterclockwise when
  // forward); the side it ends at (0 at the boundary).
  int walkFacePath(int s0, int e1, int e2, int n, bool forward);
  // Turning from side sa to side sb around node n is counterclockwise.
  bool satisfyRightHandRule(int sa, int sb, int n) const;
  void addPolygon(const VolPolygon& p);
  void closePolygonStream();
  void mergeSegments(VecSimple_int& edge2vertex, VecSimple_int& node2vertex);
  bool checkRemovalOfPt(const VecSimple_int& list, int node, int i, int j, bool at_node) const;
  void initBoundaryIndicators();
  void initBoundaryIndicatorsCVFE();
  // The side of element e at node n other than side s (0 when none).
  int findNextSide4ElmNode(int e, int n, int s) const;
  // The element across side s from element e (0 on the boundary).
  int findNextElm4Side(int s, int e) const;
  // A segment with its corner coordinates.
  VolPolygonSegment segment(int first, int element, int last) const;
  // The node of side s that is not n.
  int otherNode(int s, int n) const;

  Handle_GridFE grid;
  Handle_GridFV gridfv;
  GridFVType strategy = FV_FELATTICE;
  bool merge_segments = true;
  Handle_MatSimpleH_double edge_pts;
  Handle_MatSimpleH_double elm_pts;
  Handle_MatSimpleH_double fem_node_coor;
  VecSimple_int edge2vertex;
  VecSimple_int elm2vertex;
  VecSimple_int node2vertex;
  ItemType_VolPolygonSegment forward_segments;
  ItemType_VolPolygonSegment backward_segments;
  GridFVSizeInfo size_info;
  Handle_MatSimpleH_int side2nodes;
  Handle_MatSimpleH_int side2elms;
  Handle_MatSimpleH_int node2sides;
  Handle_MatSimpleH_int elm2sides;
  VecSimple_VecSimple_int polygons;
};
