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

protected:
  explicit SimplexLevelOf(const Policy& p) : SimplexLevel(p) {}
  SimplexLevelOf(const Policy& p, const GridFE& g) : SimplexLevel(p, g) {}
  SimplexLevelOf(const Policy& p, const SimplexLevel& g) : SimplexLevel(p, g) {}

private:
  static Level* cast(SimplexLevel* l) { return static_cast<Level*>(l); }
};
