// MLGridFEAdB: one generation of a hierarchy of nested box-element (tensor-product) grids. A
// first generation is an ordinary grid; each later one is made from the one before by cutting
// the marked elements into partition^d smaller ones of the same type and carrying the others
// over. New nodes on a side that an unrefined neighbour does not share hang; their values are
// tied to the coarse side's nodes by linear constraints, nested down to unconstrained nodes,
// which the grid builds into assembled systems, fields and sparsity patterns through the
// constraint hooks of GridFE. One unknown per node.
//
//   Handle<MLGridFEAdB> g0(new MLGridFEAdB(grid, true));   // first generation
//   Handle<MLGridFEAdB> g1(new MLGridFEAdB(*g0, false));   // next generation, not yet built
//   g1->setPartition(2); g1->markElms4refinement(marks); g1->makeRefinedGrid();
#pragma once

#include "bt/Handle.h"
#include "bt/Sets.h"
#include "fem/GridFE.h"
#include "la/LinEqConstraint.h"
#include "multilevel/grid/MLGrid2Constraint.h"
#include "templates/VecSimple.h"
#include "templates/VecSimplest.h"

class MLGridFEAdB : public GridFE {
public:
  static constexpr const char* type_info = "MLGridFEAdB";

  // An empty first generation; with true it is its own coarsest grid.
  explicit MLGridFEAdB(bool remember_original_grid);
  // A first generation made as a copy of g.
  MLGridFEAdB(GridFE& g, bool remember_original_grid);
  // The next generation after prev: a copy of prev, to be marked and refined.
  MLGridFEAdB(MLGridFEAdB& prev, bool remember_original_grid);
  ~MLGridFEAdB() override;
  MLGridFEAdB& operator=(const MLGridFEAdB&);

  // --- generations
  void setPartition(const int& p);
  // As many entries as elements: the marks themselves; otherwise a list of elements to mark.
  void markElms4refinement(const VecSimple_int& v);
  // Marks the elements with a neighbour refined at least two generations deeper; true when
  // some element was marked (false at once after a first generation).
  bool markElms4smoothRefinement();
  void clearRefinedElms();
  // Builds this generation from the previous one and its marks.
  void makeRefinedGrid();
  void thisIsCoarsestGrid();
  void previous_NULL();
  void orig_NULL();

  // --- queries
  int getLevel() const { return level; }
  int getGridLevelNo() const override { return level + 1; }
  bool getPreviousRefined() const { return previousRefined; }
  bool saveCoarsestGrid() const { return rememberOrigGrid; }
  // The first generation of the hierarchy (fatal when no link to it is kept).
  MLGridFEAdB& getCoarsestGrid();
  GridFE& getStartGrid() override;
  int getElementRefno(int e) const { return elmRefno(e); }
  int getNoRefElms() const;
  bool unRefinedGrid() const { return getNoRefElms() == 0; }
  // The elements made from element e of the previous grid; false (list untouched) for none.
  bool getProducedElmList(VecSimple_int& list, int e) const;
  int getPartition() const { return partition; }
  bool isBuilt() const { return gridBuilt; }
  bool isLattice() const override;
  const char* getInfo() const override { return type_info; }
  MLGridFEAdB* cast2MLGridFEAdB() const override { return const_cast<MLGridFEAdB*>(this); }
  bool notEqual(const GridFE& g, int level = 3, bool silent = false) const override;
  // The constraint comparison alone.
  bool notEqual(const MLGridFEAdB& g, int level, bool silent) const;
  void print(Os os) const override;
  // The nodes carrying indicator as points of a plotmtv file name.mtv.
  void boInd2mtv(const String& name, const int& indicator, const int& markertype);
  void newNodalNumbering(VecSimpleH_int& old2new) override;
  // x coincides with node `node` of element e of the previous grid.
  bool isNodeInPreviousElm(const Ptv0ddouble& x, const int& e, int& node) const;
  // Completes old2new for the nodes with found 0 by coordinates among the created nodes of grid.
  void completeMap(VecSimple_int& found, VecSimple_int& old2new, MLGridFEAdB& grid);

  // --- hanging-node constraints
  bool constrainedNode(const int& n) const {
    return level != 0 && n >= 1 && n <= constrainedNodes.size() && constrainedNodes(n) == 1;
  }
  int getNoConstraints() const override { return noConstraints; }
  int getIndex(const int& n) const { return constraintIndex(n); }
  int getEqNoFromIndex(const int& i) const { return constraintInfo(i).dep_unknown; }
  MLGrid2Constraint getEqnInfoFromIndex(const int& i) const { return constraintInfo(i); }
  void getActiveColumns(const int& n, VecSimple_int& v) const;
  void getColumnValues(const int& n, VecSimple_double& v) const;
  int getNoParents(const int& n) const { return constraintInfo(constraintIndex(n)).noParents; }
  int getLevel(const int& n) const { return constraintInfo(constraintIndex(n)).level; }
  // The node's number when every constrained node is left out of the numbering.
  int reducedNodeNumber(int& n) const;
  // Record i with every column replaced, generation by generation, by unconstrained nodes.
  MLGrid2Constraint nestConstraints(const int& i);
  // One nesting pass: the constrained columns of the highest generation present are replaced
  // by their parents; false when there is none.
  bool unpackHighestLevel(int& node, int& count, VecSimple_int& cols, VecSimple_double& coefs);
  // The constraint as the equation -x_eqNo + sum a_k x_k = rhs, columns in ascending order.
  static LinEqConstraint makeLinEqConstraint(const MLGrid2Constraint& c);
  // Element elm of grid has the whole coarse side cols(1..count) but not node: node hangs on it.
  static bool ConstraintFromCheckList(const VecSimple_int& cols, const int& count, const int& node,
                                      const int& elm, const MLGridFEAdB& grid);
  void constraintCouplings(VecSimplest_SetDistinct_int& sets, int array_no) override;
  void rowCouplings(LinEqConstraint& c, VecSimplest_SetDistinct_int& sets);
  void colCouplings(LinEqConstraint& c, VecSimplest_SetDistinct_int& sets);
  void modify4constraints(DegFreeFE& dof, Matrix_double& A, Vector_double& b) override;
  // The values of the constrained nodes from the others.
  void fillConstraints(Vec_double& v);
  void modifyField4constraints(FieldFE& f) override;
  int calcBandwidth() const override;
  int calcReducedSystemBandwidth() const;
  // The nested constraint equations.
  const VecSimple_LinEqConstraint& getConstraints() const { return constraints; }

protected:
  // The working grid of makeRefinedGrid.
  struct TemporaryTag {};
  MLGridFEAdB(TemporaryTag, GridFE& prev);

  int level = 0;
  VecSimple_int elmRefno;
  VecSimple_int constraintIndex;
  VecSimplest_SetDistinct_int n2e;
  int partition = 0;
  VecSimple_int constrainedNodes;
  int noConstraints = 0;
  VecSimplest_MLGrid2Constraint constraintInfo;
  bool previousRefined = false;
  VecSimple_int refined_elms;
  bool gridBuilt = true;
  // The coarsest grid: this grid itself (not counted, so that it can go away) or another one.
  bool origIsSelf = false;
  Handle<MLGridFEAdB> origGrid;
  bool rememberOrigGrid = false;
  VecSimplest_SetDistinct_int producedElms;
  Handle_GridFE previousGrid;
  Handle<MLGridFEAdB> previousMLGrid;
  VecSimple_LinEqConstraint constraints;
  VecSimple_int essBCflags;

private:
  void initMembers();
  void typeCheck(const MLGridFEAdB& prev) const;
  friend class TemporaryMLGridFEAdB;
};

using Handle_MLGridFEAdB = Handle<MLGridFEAdB>;

// x lies in the axis-parallel bounding box of element e (absolute tolerance 1e-10).
int pointInElmHypercube(const GridFE& g, const Ptv0ddouble& x, int e, int nsd);
// Node `node` lies in the bounding box of element e (tolerance 1e-4 of the box per direction).
int nodeInElmHypercube(const GridFE& g, int node, int e);
// Every coordinate of node1 of g1 equals that of node2 of g2 (comparison_tolerance).
bool eqCoord(const GridFE& g1, int node1, const GridFE& g2, int node2);
