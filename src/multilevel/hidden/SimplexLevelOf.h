// SimplexLevelOf<Level>: the typed face of a simplex hierarchy class: every operation that
// takes or returns a level does so with the class's own type, so that the levels of one class
// only ever link to levels of the same class. Inline casts over SimplexLevel, nothing else.
#pragma once

#include "multilevel/hidden/SimplexLevel.h"

template <class Level> class SimplexLevelOf : public SimplexLevel {
public:
  Level* getFinestGrid() const { return cast(SimplexLevel::getFinestGrid()); }
  Level* getCoarsestGrid() const { return cast(SimplexLevel::getCoarsestGrid()); }
  Level* getParentGrid() const { return cast(SimplexLevel::getParentGrid()); }
  Level* getChildGrid() const { return cast(SimplexLevel::getChildGrid()); }
  // Rebinds the counted link to the coarser level (flags untouched).
  void setParentGrid(Level* p) { linkParent(p); }
  // Stores the plain link to the finer level (flags untouched).
  void setChildGrid(Level* c) { linkChild(c); }
  // A deep copy of levels first to last (1 the coarsest) of this level's hierarchy, linked as a
  // hierarchy of its own; the copy of level last is returned (this level after an error).
  Level* makeCopyOfHierarchy(int first, int last) { return cast(copyOfHierarchy(first, last)); }
  // Sizes child for nno nodes and nel elements and links it as this level's child.
  void initRefinedGrid(Level* child, int nno, int nel) { initChild(child, nno, nel); }

  // --- refinement entry points: mark, close and subdivide in one call; the new finer level,
  // held by nobody yet, or null after an error
  using SimplexLevel::refine;
  Level* refine(const VecSimple_int& methods) { return cast(refineBy(methods)); }
  Level* refine(const VecSimple_int& flags, int method) { return cast(refineBy(flags, method)); }
  Level* refineUniformly(int method, bool regular) { return cast(refineAll(method, regular)); }
  Level* refineLongEdges(double fraction) { return cast(refineLong(fraction)); }

  // --- linear-quadratic conversion: a new level with a node at the middle of every edge (or
  // without those nodes) takes this level's place in the hierarchy; this level is left
  // standing alone. This level itself when it has the wanted type already.
  Level* changeGridL2Q() { return cast(toQuadratic()); }
  Level* changeGridQ2L() { return cast(toLinear()); }
  Level* changeGridB2toB3() { return cast(toQuadratic(1)); }
  Level* changeGridT3toT6() { return cast(toQuadratic(2)); }
  Level* changeGridT4toT10() { return cast(toQuadratic(3)); }
  Level* changeGridB3toB2() { return cast(toLinear(1)); }
  Level* changeGridT6toT3() { return cast(toLinear(2)); }
  Level* changeGridT10toT4() { return cast(toLinear(3)); }
  // Hands this level's place, neighbours and nodes 1..n over to a sized and typed newGrid.
  void initL2QorQ2L(Level* newGrid, int n) { handOver(newGrid, n); }

protected:
  explicit SimplexLevelOf(const Policy& p) : SimplexLevel(p) {}
  SimplexLevelOf(const Policy& p, const GridFE& g) : SimplexLevel(p, g) {}
  SimplexLevelOf(const Policy& p, const SimplexLevel& g) : SimplexLevel(p, g) {}

private:
  static Level* cast(SimplexLevel* l) { return static_cast<Level*>(l); }
};
