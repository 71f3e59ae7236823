// GridDynFE: a finite-element grid that can also hold its nodes and elements as
// lists of shared records, where elements are cheap to remove and insert
// (ManipGridDynFE edits them): updateFromStaticStorage fills the lists from the
// grid's arrays, updateToStaticStorage writes them back, renumbering the nodes
// and rebuilding the boundary indicators.
#pragma once

#include "fem/GridFE.h"
#include "prep/DynNode.h"

class GridDynFE : public GridFE {
public:
  static constexpr const char* type_info = "GridDynFE";

  double tolerance = 0;       // distance under which two points are one node when grids join
  bool nodeListSorted = true; // the node list is in ascending order (DynNode::operator<)
  ItemType_DynNode nodeList;
  ItemType_DynElement elmList;
  ItemType_int boIndList; // the indicator numbers in use, each once
  // The element modes the arrays get on write-back (the arrays keep theirs
  // meanwhile): the common node count (0: per element), the largest node count,
  // one material for all.
  int listNne = 0, listMaxnne = 0;
  bool listOneMaterial = true;

  GridDynFE();
  GridDynFE(const GridDynFE& g);
  // Assign the grid part only; the lists are not copied.
  GridDynFE& operator=(const GridDynFE& g);
  GridDynFE& operator=(const GridFE& g);
  ~GridDynFE() override;

  const char* getInfo() const override { return type_info; }

  // The lists from the grid's arrays (an empty grid is fatal).
  void updateFromStaticStorage();
  // The arrays from the lists, nodes numbered in list order (sorted first when
  // sortNodes and the list is not sorted), then nsmooth Laplacian smoothing
  // passes; the lists are emptied.
  void updateToStaticStorage(bool sortNodes, int nsmooth);
  // Element-type, size and material modes that can take the elements of g2 as
  // well.
  void decideNneMaxnneAndOnemat(const GridFE& g2);
  // The first candidate within tolerance of x: h is bound to it, it leaves the
  // candidates.
  bool compareNodes(const Ptv0ddouble& x, Handle_DynNode& h, ItemType_DynNode& candidates);
  // Every node whose reference count changed since oldRefCount was saved gets
  // indicator b.
  void setNewBoInd(int b);
  void addBoIndToGlobBoIndList(int b);
  // Removes the nodes used by no element (held by the node list alone).
  void removeNodes();
  // Saves every node's reference count in oldRefCount.
  void saveRefCounts();
  // The angle in radians at pts(i) between the directions to pts(a) and pts(b).
  static double angle(int i, int a, int b, const VecSimplest<Ptv0ddouble>& pts);
  void printElmList(Os os) const;
  void printNodeList(Os os) const;

private:
  void emptyLists();
};
