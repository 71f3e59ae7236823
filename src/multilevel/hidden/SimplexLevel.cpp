// Construction, assignment, copies and the hierarchy links of a simplex level.
#include "multilevel/hidden/SimplexLevel.h"

#include "bt/Errors.h"
#include "bt/Format.h"

namespace {
// The element types a level is made of.
bool supportedType(const String& t) {
  return t == "ElmB2n1D" || t == "ElmB3n1D" || t == "ElmT3n2D" || t == "ElmT6n2D" ||
         t == "ElmT4n3D" || t == "ElmT10n3D";
}
} // namespace

// The placeholder name is what levelType answers while the level has no elements.
SimplexLevel::SimplexLevel(const Policy& p) : policy(p) {
  elm_tp = "Dummy element";
  initLevel();
}

SimplexLevel::SimplexLevel(const Policy& p, const GridFE& g) : policy(p) {
  if (!usable(g))
    fatalerrorFP(aform("%s:: %s", p.name, p.name).c_str(), "Empty grid is given.");
  initLevel();
  assignGrid(g);
}

SimplexLevel::SimplexLevel(const Policy& p, const SimplexLevel& g) : GridFE(), policy(p) {
  if (!usable(g))
    fatalerrorFP(aform("%s:: %s", p.name, p.name).c_str(), "Empty grid is given.");
  initLevel();
  assignLevel(g);
}

// A finer level that goes away takes its coarser level's link to it along, so that the
// coarser level never follows a pointer to a level that no longer exists.
SimplexLevel::~SimplexLevel() {
  // The test matters after a conversion: handOver has by then pointed the coarser level at the
  // replacement, and that link must survive the end of the old level.
  if (parentGrid.ok() && parentGrid->childGrid == this)
    parentGrid->removeChildGrid();
}

bool SimplexLevel::usable(const GridFE& g) {
  const bool checked = g.ok(); // reports what it finds
  return checked && g.getNoSpaceDim() > 0 && g.getNoNodes() > 0 && g.getNoElms() > 0;
}

// Joins the two texts without a separator, so what brings its own colons: "GridFEAdT" and "::
// lessThan" give "GridFEAdT:: lessThan".
String SimplexLevel::where(const char* what) const {
  return aform("%s%s", policy.name, what);
}

// Puts the members in the state of a level that stands alone, finest and coarsest at once. The
// tables are not emptied; their flags going down is what marks them as not valid.
void SimplexLevel::initLevel() {
  childGrid = nullptr;
  newNodesSet = neighborsComputed = childrenInfo = parentInfo = false;
  regularUniformRef = boundingBoxesComputed = false;
  finestGrid = coarsestGrid = true;
  nodeForEqualTest = true;
  refinementMethod = 1;
  regBisectOrShort = 2;
  currNodeNo = currElmNo = 0;
  // The element tools are bound to this object, and assignLevel does not copy them from its
  // source.
  triangleTools.attach(this);
  tetraTools.attach(this);
  // Six entries, one per tetrahedron edge, as getEdgeLengthOrder fills places 1 to 6.
  edgeLengths.redim(6);
  edgeOrder.redim(6);
}

void SimplexLevel::assignGrid(const GridFE& g) {
  if (!usable(g))
    fatalerrorFP(where(":: operator =").c_str(), "Empty grid is given as argument.");
  if (!g.allElmsOfSameType() && !supportedType(g.getElmType(1)))
    fatalerrorFP(where(":: operator =(const GridFE&)\n").c_str(),
                 "Only elements ElmB2n1D, ElmB3n1D, ElmT3n2D, ElmT6n2D, ElmT4n3D and ElmT10n3D "
                 "are implemented\nso far, this is element type %s.\nIt might be possible to use "
                 "Prepro::box2triangle to change from ElmB4n2D and ElmB8n3D elements?",
                 g.getElmType(1).c_str());
  GridFE::operator=(g);
  // Neighbours, marks and relations described the former mesh, so their flags are reset once the
  // new one is in.
  initLevel();
}

void SimplexLevel::assignLevel(const SimplexLevel& g) {
  if (!usable(g))
    fatalerrorFP(where(":: operator =").c_str(), "Empty grid is given as argument.");
  // Has to come before initLevel, which would reset the very flags that are read from g below.
  if (this == &g)
    return;
  GridFE::operator=(g);
  initLevel();
  neighborsComputed = g.neighborsComputed;
  newNodesSet = g.newNodesSet;
  finestGrid = g.finestGrid;
  coarsestGrid = g.coarsestGrid;
  parentInfo = g.parentInfo;
  childrenInfo = g.childrenInfo;
  regularUniformRef = g.regularUniformRef;
  refinementMethod = g.refinementMethod;
  regBisectOrShort = g.regBisectOrShort;
  currElmNo = g.currElmNo;
  currNodeNo = g.currNodeNo;
  boundingBoxesComputed = g.boundingBoxesComputed;
  nodeForEqualTest = g.nodeForEqualTest;
  // From here on a table is copied only when its flag is set, so a table may be read only after
  // its flag has been tested.
  if (boundingBoxesComputed)
    boundingBoxes = g.boundingBoxes;
  if (neighborsComputed) {
    elmNeighbors = g.elmNeighbors;
    if (g.face1MarkedEdge.size() > 0 || g.face2MarkedEdge.size() > 0) {
      face1MarkedEdge = g.face1MarkedEdge;
      face2MarkedEdge = g.face2MarkedEdge;
    }
  }
  if (newNodesSet)
    edgeNewNodes = g.edgeNewNodes;
  if (childrenInfo)
    firstChild = g.firstChild;
  if (parentInfo)
    parentElm = g.parentElm;
  if (parentGrid.ok() && parentGrid != g.parentGrid)
    parentGrid = g.parentGrid;
  // A plain pointer without a count: both levels now name the same finer level. copyOfHierarchy
  // replaces or clears it on its copies.
  childGrid = g.childGrid;
}

// --- removing hierarchy information

void SimplexLevel::removeNeighborInfo() {
  elmNeighbors.redim(0, 0);
  edgeNewNodes.redim(0, 0);
  neighborsComputed = newNodesSet = false;
  if (policy.twin) {
    face1MarkedEdge.redim(0);
    face2MarkedEdge.redim(0);
  }
}

void SimplexLevel::removeNewNodeInfo() {
  edgeNewNodes.redim(0, 0);
  newNodesSet = false;
}

// Afterwards getChild answers 0, while getFirstChild, getNoChildren and getChild_eff read the
// table without testing the flag and must not be called.
void SimplexLevel::removeChildrenInfo() {
  firstChild.redim(0);
  childrenInfo = false;
}

// Changes this side only: the finer level is not deleted and keeps its own handle to this one.
void SimplexLevel::removeChildGrid() {
  childGrid = nullptr;
  finestGrid = true;
  removeChildrenInfo();
}

void SimplexLevel::removeParentInfo() {
  parentElm.redim(0);
  parentInfo = false;
}

// The coarser level loses its link to this level too when it was this level's: once the
// handle is gone nothing would tell it that this level went away.
void SimplexLevel::removeParentGrid() {
  // Must precede the detach, which may drop the last handle to the coarser level and leave nothing
  // to follow. When that level already links to another one, as in handOver, its link is kept.
  if (parentGrid.ok() && parentGrid->childGrid == this)
    parentGrid->removeChildGrid();
  parentGrid.detach();
  coarsestGrid = true;
  removeParentInfo();
}

// --- hierarchy queries

int SimplexLevel::getGridLevelNo() const {
  int n = 1;
  for (const SimplexLevel* l = this; l->hasParentLevel(); l = l->parentGrid.getPtr())
    ++n;
  return n;
}

SimplexLevel* SimplexLevel::getFinestGrid() const {
  const SimplexLevel* l = this;
  // Stops at a set flag as well as at a missing link, so setFinestGrid(true) on a middle level
  // ends the walk there.
  while (!l->finestGrid && l->childGrid)
    l = l->childGrid;
  return const_cast<SimplexLevel*>(l);
}

SimplexLevel* SimplexLevel::getCoarsestGrid() const {
  const SimplexLevel* l = this;
  while (l->hasParentLevel())
    l = l->parentGrid.getPtr();
  return const_cast<SimplexLevel*>(l);
}

// The ancestor of element e, k levels up; k = 0 gives e itself, and 0 means that a level or its
// parent table is missing on the way.
int SimplexLevel::getParent(int k, int e) const {
  const SimplexLevel* l = this;
  for (int i = 0; i < k; ++i) {
    if (!l->hasParentLevel() || !l->parentInfo)
      return 0;
    // The table of the finer level is read before stepping up. With parentElm(7) = 2 here and
    // parentElm(2) = 1 one level up, getParent(2, 7) is 1.
    e = l->parentElm(e);
    l = l->parentGrid.getPtr();
  }
  return e;
}

// Same walk without tests: the caller must know that k coarser levels exist and that each level
// left behind has its parent table.
int SimplexLevel::getParent_eff(int k, int e) const {
  const SimplexLevel* l = this;
  for (int i = 0; i < k; ++i) {
    e = l->parentElm(e);
    l = l->parentGrid.getPtr();
  }
  return e;
}

// Needs rows of ten nodes. Place k + 4 belongs to the middle of local edge k, the layout
// toQuadratic(int) also writes.
void SimplexLevel::putLoc2Glob5678910(int n5, int n6, int n7, int n8, int n9, int n10, int e) {
  int* row = nodel[e];
  row[5] = n5;
  row[6] = n6;
  row[7] = n7;
  row[8] = n8;
  row[9] = n9;
  row[10] = n10;
}

// The walk follows plain links: the levels are held by whoever holds the finest one, and a
// counted reference taken and dropped here would delete a level that nobody holds yet (one
// just made by a refinement).
SimplexLevel* SimplexLevel::copyOfHierarchy(int first, int last) {
  const String at = where(":: makeCopyOfHierarchy\n");
  // A refused request returns this level, not null, so a caller can tell it from a copy only by
  // comparing pointers.
  if (first <= 0) {
    errorFP(at.c_str(), "Requested first level %d is to coarse, must be > 0.", first);
    return this;
  }
  const int finest = getFinestGridLevelNo();
  if (last > finest) {
    errorFP(at.c_str(), "Requested last level %d is to fine, only %d levels exists.", last, finest);
    return this;
  }
  if (last < first) {
    errorFP(at.c_str(), "First level is larger than last level.");
    return this;
  }
  const SimplexLevel* src = getCoarsestGrid();
  // For first = 2 and last = 3 this takes one step, to level 2; the loop below then copies levels
  // 2 and 3.
  for (int i = 1; i < first; ++i)
    src = src->childGrid;
  SimplexLevel* prev = nullptr;
  SimplexLevel* copy = nullptr;
  for (int i = first; i <= last; ++i) {
    copy = src->copyLevel();
    if (i == first) {
      // The first copy becomes level 1 of the new hierarchy. The source's coarser level links to
      // the source and not to the copy, so its link is untouched.
      copy->removeParentGrid();
    } else {
      // Down goes a plain pointer, up a counted handle, so each copy holds the coarser one before
      // it and holding the finest copy holds them all.
      prev->childGrid = copy;
      copy->parentGrid.rebind(prev);
    }
    if (i == last)
      copy->removeChildGrid();
    else
      src = src->childGrid;
    prev = copy;
  }
  return copy;
}
