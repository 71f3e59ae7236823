// SimplexLevel: the common body of the two simplex grid hierarchy classes (MLGridFEAdT and
// GridFEAdT): one level of nested conforming interval, triangle or tetrahedron grids with the
// links to its coarser and finer levels, parent and children of its elements, element
// neighbours, edge marking with closure and refinement, point location, linear-quadratic
// conversion, node smoothing, diagnostics and plot output. The classes differ only in their name
// (reporting locations), a few policies and the class of the levels they link; the typed
// interfaces are in multilevel/grid/ and multilevel/copy/.
#pragma once

#include "bt/Handle.h"
#include "bt/String.h"
#include "fem/GridFE.h"
#include "fem/ToolsElmT3n2D.h"
#include "fem/ToolsElmT4n3D.h"
#include "templates/MatSimple.h"
#include "templates/VecSimple.h"

class SimplexLevel : public GridFE {
public:
  // What tells the two classes apart besides the class of their levels.
  struct Policy {
    const char* name; // class name in reports
    bool twin;        // GridFEAdT: its marking rule, messages, tie-break option
  };

  ~SimplexLevel() override;

  // The class name the level reports under ("MLGridFEAdT" or "GridFEAdT").
  const char* className() const { return policy.name; }
  bool ok() const { return GridFE::ok(); }
  // The number of space dimensions, nodes and elements as in a grid that may be assigned.
  static bool usable(const GridFE& g);

  // --- removing hierarchy information (no level is deleted by these, except that letting go
  // of the coarser level deletes it when this level held its last handle)
  void removeNeighborInfo();
  void removeNewNodeInfo();
  void removeChildrenInfo();
  void removeChildGrid();
  void removeParentInfo();
  void removeParentGrid();
  void removeHierInfo() {
    removeChildGrid();
    removeParentGrid();
  }

  // Never numbered as a lattice: marking for refinement reorders the nodes of the elements, so
  // the lattice's local coordinates would not fit them (points are searched element by element).
  bool isLattice() const override { return false; }

  // --- hierarchy queries (levels are walked one link at a time)
  int getGridLevelNo() const override;
  int getFinestGridLevelNo() const { return getFinestGrid()->getGridLevelNo(); }
  SimplexLevel* getFinestGrid() const;
  SimplexLevel* getCoarsestGrid() const;
  SimplexLevel* getParentGrid() const { return const_cast<SimplexLevel*>(parentGrid.getPtr()); }
  SimplexLevel* getChildGrid() const { return childGrid; }
  bool isThisFinestGrid() const { return finestGrid; }
  void setFinestGrid(bool b) { finestGrid = b; }
  bool isThisCoarsestGrid() const { return coarsestGrid; }
  void setCoarsestGrid(bool b) { coarsestGrid = b; }
  bool isParentInfo() const { return parentInfo; }
  void setParentInfo(bool b) { parentInfo = b; }
  bool isChildrenInfo() const { return childrenInfo; }
  void setChildrenInfo(bool b) { childrenInfo = b; }
  bool isNeighborsComputed() const { return neighborsComputed; }
  void setNeighborsComputed(bool b) { neighborsComputed = b; }
  bool isNewNodesSet() const { return newNodesSet; }
  void setNewNodesSet(bool b) { newNodesSet = b; }

  // --- parents and children (no index checks)
  int getParent(int e) const { return hasParentLevel() && parentInfo ? parentElm(e) : 0; }
  int getParent(int k, int e) const;
  int getParent_eff(int e) const { return parentElm(e); }
  int getParent_eff(int k, int e) const;
  void putParent(int e, int p) { parentElm(e) = p; }
  int getFirstChild(int e) const { return firstChild(e); }
  int getNoChildren(int e) const { return firstChild(e + 1) - firstChild(e); }
  int getChild_eff(int e, int k) const { return firstChild(e) + k - 1; }
  int getChild(int e, int k) const {
    if (finestGrid || !childrenInfo || k < 1 || k > getNoChildren(e))
      return 0;
    return firstChild(e) + k - 1;
  }

  // --- element neighbours and connectivity
  int getElmNeighbor(int e, int j) const { return elmNeighbors(e, j); }
  void putElmNeighbor(int e, int j, int n) { elmNeighbors(e, j) = n; }
  void putLoc2Glob12(int n1, int n2, int e) {
    nodel(e, 1) = n1;
    nodel(e, 2) = n2;
  }
  void putLoc2Glob123(int n1, int n2, int n3, int e) {
    putLoc2Glob12(n1, n2, e);
    nodel(e, 3) = n3;
  }
  void putLoc2Glob456(int n4, int n5, int n6, int e) {
    nodel(e, 4) = n4;
    nodel(e, 5) = n5;
    nodel(e, 6) = n6;
  }
  void putLoc2Glob1234(int n1, int n2, int n3, int n4, int e) {
    putLoc2Glob123(n1, n2, n3, e);
    nodel(e, 4) = n4;
  }
  void putLoc2Glob5678910(int n5, int n6, int n7, int n8, int n9, int n10, int e);
  // The new-node table: entry (e, j) of the current marking (no checks).
  int getEdgeNewNode(int e, int j) const { return edgeNewNodes(e, j); }
  int getNoEdgeNewNodeColumns() const { return edgeNewNodes.columns(); }
  // The refinement edges of the faces opposite local nodes 1 and 2 of a tetrahedron.
  int getFace1MarkedEdge(int e) const { return face1MarkedEdge(e); }
  int getFace2MarkedEdge(int e) const { return face2MarkedEdge(e); }
  int getNoFaceMarkedEdges() const { return face1MarkedEdge.size(); }

  // --- counters and settings
  int getCurrElmNo() const { return currElmNo; }
  void setCurrElmNo(int n) { currElmNo = n; }
  int incCurrElmNo() { return ++currElmNo; }
  int getCurrNodeNo() const { return currNodeNo; }
  void setCurrNodeNo(int n) { currNodeNo = n; }
  int incCurrNodeNo() { return ++currNodeNo; }
  int getRefinementMethod() const { return refinementMethod; }
  void setRefinementMethod(int m) { refinementMethod = m; }
  bool getRegularUniformRef() const { return regularUniformRef; }
  void setRegularUniformRef(bool b) { regularUniformRef = b; }
  int getRegBisectOrShort() const { return regBisectOrShort; }
  void setRegBisectOrShort(int m) { regBisectOrShort = m; }
  bool isBoundingBoxesComputed() const { return boundingBoxesComputed; }
  void setBoundingBoxesComputed(bool b) { boundingBoxesComputed = b; }
  int getNoBoxTests() const { return noBoxTests; }
  int getNoElmTests() const { return noElmTests; }
  void initSearchStat() { noBoxTests = noElmTests = 0; }

  // --- point location (box test, then barycentric test; the tolerances grow with the level)
  // Whether x lies in element e of this level; counts a box test and, past it, an element test.
  bool isInsideElm(const Ptv0ddouble& x, int e);
  // The first element of this level that contains x, in e (false: e is one past the last).
  bool simpleSearch(const Ptv0ddouble& x, int& e);
  // The element of hierarchy level `level` (1 the coarsest) that contains x, found from the
  // coarsest level down through the children.
  bool findElm(const Ptv0ddouble& x, int level, int& e);
  bool findElm(const Ptv0ddouble& x, int& e) { return findElm(x, getGridLevelNo(), e); }
  // Element e of level level0 contains x: the element of level level1 that does.
  int findElm(const Ptv0ddouble& x, int level0, int e, int level1);
  // The widened box of every element, kept until removed (the search uses it while kept).
  void computeBoundingBoxes();
  void removeBoundingBoxes();
  void initSearchStatAllGrids();
  // The box and element tests of every level, finest first, and their totals.
  void printSearchStatAllGrids(Os os);

  // --- node smoothing: interior nodes step toward a coupled node while that raises the
  // smallest quality (criterion crit of the element tools) of the elements around them
  // Exactly max(1, maxIter) sweeps over all nodes.
  void makeSmoothing(int maxIter, int crit);
  // Up to 25 steps of node n (a boundary node stays).
  void smoothNode(int n, int crit);
  // smoothNode for n and every node coupled to it, in increasing number.
  void smoothNeighbors(int n, int crit);
  // The smallest quality of the listed elements (-1 for an inverted or flat one).
  double getMinEta(const VecSimple_int& elms, int crit);

  // --- hierarchy output (plot files in plotmtv's curve format)
  // The levels of the hierarchy, one line each, from the coarsest.
  void presentGridHier(Os os);
  // Every edge of this level once.
  void printGrid(Os os);
  // The edges of the elements of one material.
  void printGrid(Os os, int material) const;

  // --- edges: local numbering (1-2, 2-3, 1-3, 1-4, 2-4, 3-4) and edge-length order
  void getNodesOnEdge(int e, int k, int& u, int& v) const;
  int getLocEdgeNo(int u, int v, int e) const;
  // The six local edges of tetrahedron e, longest first, ties by lessThan; fills edgeLengths.
  void getEdgeLengthOrder(VecSimple_int& order, int e);
  // The order of two equally long edges of element e (by node numbers, or in the twin class
  // optionally by midpoint position).
  bool lessThan(int a, int b, int e) const;
  int getLongestEdgeNo(int e);
  int getSecondLongestEdgeNo1(int e);
  int getShortestEdgeNo1(int e);
  int getShortestEdgeNo(int e);

  // --- neighbours and numbering
  void initNeighbor(bool reorder2D);
  void initNeighbor1D();
  void initNeighbor2D(bool reorder);
  void initNeighbor3D();
  void initNumbering();
  bool isElmNeighbor(int a, int b) const;
  bool isElmNeighborConsistent() const;
  int getElmAtFace(int nodeA, int nodeB, int nodeC, int skip) const;
  int getElmAtFace(int nodeA, int nodeB, int skip) const;
  void getElmsAtFaces(int nodeA, int nodeB, int nodeC, int nodeD, int skip, int& elmC,
                      int& elmD) const;
  int getFaceNo(int a, int b, int c, int e, bool check) const;
  void getGlobNodesOnFace(int& nodeA, int& nodeB, int& nodeC, int face, int e) const;
  bool checkParentInfo() const;
  bool checkChildrenInfo() const;

  // --- marking
  void initRefine();
  bool markElementsBool(const VecSimple_int& flags);
  bool markElements(const VecSimple_int& methods);
  bool markAllElements();
  void markAllEdgesRec(int e);
  void markAllEdgesRec(int e, int method);
  void markEdgeRec(int e, int k);
  void numberingNewNodes(int e, int k);
  void getElmsAtEdge(int e, int k);
  void extraNumberingForT10();
  void checkReadyForRefine() const;

  // --- subdivision
  bool refine();
  bool refine1D();
  bool refine2D();
  bool refine3D();
  // The interior diagonal of a regular division of tetrahedron e (1: M1-M6, 2: M2-M4, 3:
  // M3-M5; ties to the later one), with the new nodes' coordinates from x.
  int getShortestDiagonal(int e, MatSimple_double& x);
  // The refinement edge of the face opposite node 1 (2, 5 or 6) or node 2 (3, 4 or 6) from an
  // edge order, longest first; a, b, c: the numbers under which the face's edges appear.
  int firstOf256(VecSimple_int& order);
  int firstOf346(VecSimple_int& order);
  int firstOf256(VecSimple_int& v, int a, int b, int c);
  int firstOf346(VecSimple_int& v, int a, int b, int c);
  void removeInteriorIndicators();

  // --- diagnostics
  // Whether every element has its nodes in the positive order; each other one is reported.
  bool checkElementOrientation();
  // The extremes of edge length, angle and quality (criterion 1) over the level, to os.
  void makeStatistics(Os os);

protected:
  explicit SimplexLevel(const Policy& p);
  SimplexLevel(const Policy& p, const GridFE& g);
  SimplexLevel(const Policy& p, const SimplexLevel& g);

  // The assignments behind operator= of the two classes.
  void assignGrid(const GridFE& g);
  void assignLevel(const SimplexLevel& g);
  // The common initialiser of the hierarchy members.
  void initLevel();
  // The level operations of the entry points (they return the child or null).
  SimplexLevel* refineBy(const VecSimple_int& methods);
  SimplexLevel* refineBy(const VecSimple_int& flags, int method);
  SimplexLevel* refineAll(int method, bool regular);
  SimplexLevel* refineLong(double fraction);
  SimplexLevel* copyOfHierarchy(int first, int last);
  // The linear-quadratic conversions (by the level's dimension, or between the types of
  // dimension d): the new level in this level's place, or this level.
  SimplexLevel* toQuadratic();
  SimplexLevel* toLinear();
  SimplexLevel* toQuadratic(int d);
  SimplexLevel* toLinear(int d);
  // This level's place in the hierarchy, its neighbours and nodes 1..n handed to newGrid.
  void handOver(SimplexLevel* newGrid, int n);
  // The sides of elements on the outer boundary or between two materials, coloured by material.
  void printMaterialBoundaries(Os os, const char* op);
  // The smallest and largest coordinate d over the corners of element e.
  void cornerRange(int e, int d, double& lo, double& hi) const;
  // The element test on a level of number `level`.
  bool insideElm(const Ptv0ddouble& x, int e, int level);
  // One step of node n with weight w toward the best coupled node (patch and couplings given);
  // false when staying is best or nothing measures above zero.
  bool smoothingStep(int n, double w, int crit, const int* elms, int nelms, const int* nodes,
                     int nnodes);
  double minEta(const int* elms, int count, int crit);
  void linkParent(SimplexLevel* p) { parentGrid.rebind(p); }
  void linkChild(SimplexLevel* c) { childGrid = c; }
  // Sizes a new level and links it as this level's child.
  void initChild(SimplexLevel* child, int nno, int nel);

  // A new empty level of the same class; a new copy of this level.
  virtual SimplexLevel* newLevel() const = 0;
  virtual SimplexLevel* copyLevel() const = 0;

  // The element type of the level (that of element 1; the grid's own name while it is empty).
  const String& levelType() const { return nel > 0 ? getElmType(1) : elm_tp; }
  // The longest, second-longest, shortest-of-the-rest or shortest edge (which 0..3).
  int edgeQuery(int e, int which, const char* what);
  // The first element of nodeA's list other than skip that also holds nodeB and (unless 0)
  // nodeC; 0 if none.
  int elmWithNodes(int nodeA, int nodeB, int nodeC, int skip) const;
  // The reporting location: the class name followed by what.
  String where(const char* what) const;
  bool hasParentLevel() const { return !coarsestGrid && parentGrid.ok(); }

  // The two-dimensional and three-dimensional closures.
  void markEdgeRec2D(int e, int k);
  void markEdgeRec3D(int e, int k);
  // The end of a two- or three-dimensional marking: the work stack released, the T10 step.
  void endMarking();
  // The frame of a subdivision: the finer level made, linked and given the old nodes; the
  // closing of the parent-child relation and the materials; the marks released.
  SimplexLevel* startChild(int nnoChild, int nelChild);
  void finishChild(SimplexLevel& c);
  void endRefinement();
  // Refinement of interval and triangle levels, element by element.
  void refineIntervals(SimplexLevel& c);
  void refineTriangles(SimplexLevel& c);
  void refineQuadTriangles(SimplexLevel& c);
  void placeQuadMidnodes(SimplexLevel& c);
  // The pattern of fully marked triangles (0 regular, 1 bisection, 2 by the shorter diagonal)
  // and the diagonal test in the coordinates of level c.
  int fullPattern() const;
  static bool regularByDiagonal(const SimplexLevel& c, int m1, int m2, int m3, int p3);
  // The child gets every indicator that is on at both nodes a and b of this level.
  void sharedIndicators(SimplexLevel& c, int a, int b, int m) const;
  // Makes sure the node-to-element table of the grid is built.
  void provideNodeToElms();

  Policy policy;

  // --- members of the hierarchy
  MatSimple_int elmNeighbors;
  MatSimple_int edgeNewNodes;
  VecSimple_int firstChild;
  VecSimple_int parentElm;
  Handle<SimplexLevel> parentGrid;
  SimplexLevel* childGrid = nullptr;
  bool regularUniformRef = false;
  int refinementMethod = 1;
  int regBisectOrShort = 2;
  int currElmNo = 0;
  int currNodeNo = 0;
  bool newNodesSet = false;
  bool parentInfo = false;
  bool childrenInfo = false;
  bool neighborsComputed = false;
  bool finestGrid = true;
  bool coarsestGrid = true;
  bool nodeForEqualTest = true;
  VecSimple_int face1MarkedEdge;
  VecSimple_int face2MarkedEdge;
  VecSimple_double edgeLengths;
  VecSimple_int edgeOrder;
  int edgeStackTop = 1;
  VecSimple_int edgeStackElms;
  VecSimple_int edgeStackEdges;
  ToolsElmT3n2D triangleTools;
  ToolsElmT4n3D tetraTools;
  MatSimple_double boundingBoxes;
  bool boundingBoxesComputed = false;
  int noBoxTests = 0;
  int noElmTests = 0;
};
