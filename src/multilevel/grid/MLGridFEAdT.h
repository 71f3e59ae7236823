// MLGridFEAdT: one level of a hierarchy of nested conforming simplex grids (intervals,
// triangles, tetrahedra, linear or quadratic), refined by edge marking and bisection. A level
// holds its coarser level through a counted handle and its finer level by a plain pointer, so
// whoever holds the finest level holds the whole chain.
//
//   Handle_MLGridFEAdT g(new MLGridFEAdT(coarse));       // the coarsest level
//   Handle_MLGridFEAdT f(g->refineUniformly(3, false));  // the next level, held by f
#pragma once

#include "multilevel/hidden/SimplexLevelOf.h"

class MLGridFEAdT : public SimplexLevelOf<MLGridFEAdT> {
public:
  static constexpr const char* type_info = "MLGridFEAdT";

  MLGridFEAdT();
  explicit MLGridFEAdT(const GridFE& g);
  MLGridFEAdT(const MLGridFEAdT& g);
  ~MLGridFEAdT() override;
  MLGridFEAdT& operator=(const GridFE& g) {
    assignGrid(g);
    return *this;
  }
  MLGridFEAdT& operator=(const MLGridFEAdT& g) {
    assignLevel(g);
    return *this;
  }
  void initMLGridFEAdT() { initLevel(); }

  // The sides on the outer boundary or between two materials, for plotmtv.
  void printBoundary(Os os) { printMaterialBoundaries(os, ":: printBoundary"); }

  // A preprocessor that fills the level splits the boxes of its lattice into simplices in place:
  // while the level holds those boxes it answers as a plain grid; as a simplex level never.
  bool isLattice() const override;

  const char* getInfo() const override { return type_info; }
  MLGridFEAdT* cast2MLGridFEAdT() const override { return const_cast<MLGridFEAdT*>(this); }
  // The coarsest level of the hierarchy.
  GridFE& getStartGrid() override { return *getCoarsestGrid(); }

protected:
  SimplexLevel* newLevel() const override;
  SimplexLevel* copyLevel() const override;
};

using Handle_MLGridFEAdT = Handle<MLGridFEAdT>;
