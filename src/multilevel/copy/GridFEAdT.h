// GridFEAdT: the twin of MLGridFEAdT: one level of a hierarchy of nested conforming simplex
// grids with hierarchies of its own (its levels link only to GridFEAdT levels). It differs in
// an optional tie-break of equally long edges by their midpoints, a marking that keeps a
// triangle with two cut edges on its two longest, its messages and the level it starts from.
#pragma once

#include "multilevel/hidden/SimplexLevelOf.h"

class GridFEAdT : public SimplexLevelOf<GridFEAdT> {
public:
  static constexpr const char* type_info = "GridFEAdT";

  GridFEAdT();
  explicit GridFEAdT(const GridFE& g);
  GridFEAdT(const GridFEAdT& g);
  ~GridFEAdT() override;
  GridFEAdT& operator=(const GridFE& g) {
    assignGrid(g);
    return *this;
  }
  GridFEAdT& operator=(const GridFEAdT& g) {
    assignLevel(g);
    return *this;
  }
  void initGridFEAdT() { initLevel(); }

  // Equally long edges ordered by node numbers (true, the default) or by their midpoints.
  void setNodeForEqualTest(bool b) { nodeForEqualTest = b; }
  bool useNodeForEqualTest() const { return nodeForEqualTest; }

  // The sides on the outer boundary or between two materials, for plotmtv.
  void printIndicators(Os os) { printMaterialBoundaries(os, ":: printIndicators"); }
  // A new hierarchy of the elements of one material on levels startLevel to the finest (this
  // hierarchy's finer levels take the materials of level startLevel); its finest level, or null
  // when startLevel lies outside this hierarchy.
  GridFEAdT* createPartOfGrid(int material, int startLevel);
  // A new hierarchy of the listed elements of level startLevel and their descendants down to
  // level stopLevel; its finest level.
  GridFEAdT* createPartOfGrid(VecSimple_int& elements, int startLevel, int stopLevel);

  const char* getInfo() const override { return type_info; }
  GridFEAdT* cast2GridFEAdT() const override { return const_cast<GridFEAdT*>(this); }

protected:
  SimplexLevel* newLevel() const override;
  // The nodes numbered in nodeMap (old to new) and the elements elms[0..nel-1] of level from,
  // renumbered, with their type, indicators and coordinates (a part level made by redim).
  void fillFrom(const GridFEAdT& from, const int* nodeMap, const int* elms);
  // Links this new part level below coarse.
  void linkBelow(GridFEAdT& coarse);
  SimplexLevel* copyLevel() const override;
};

using Handle_GridFEAdT = Handle<GridFEAdT>;
