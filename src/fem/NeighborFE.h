// NeighborFE: the adjacency tables of a finite-element grid in compressed-row form: the elements
// of every node (n2e), the nodes coupled to every node, itself included (n2n), and the elements
// next to every element, itself excluded (e2e). Built in time linear in the grid size. On
// request also the side tables of one- and two-dimensional one-type grids: the element across
// and the global number of every element side, the elements and nodes of every side, and the
// sides at every node.
#pragma once

#include "bt/Os.h"
#include "bt/Sets.h"
#include "la/SparseDS.h"
#include "templates/MatSimpleH.h"
#include "templates/VecSimplest.h"

class GridFE;

class NeighborFE {
public:
  NeighborFE() = default;
  // The tables belong to one grid: a copy starts empty.
  NeighborFE(const NeighborFE&) {}
  NeighborFE& operator=(const NeighborFE&) { return *this; }

  // All three tables (a grid with hanging-node constraints also follows the constraints).
  void init(GridFE& g);
  // The tables asked for; the others are dropped. sidesOnly keeps in e2e only the elements that
  // share at least nsd nodes with the element (a side, for linear elements in 2-D and 3-D).
  void init(GridFE& g, bool n2e, bool n2n, bool e2e, bool sidesOnly);
  // All three tables of a grid with constraints: the couplings that the constraints make are
  // added to those of the elements.
  void init_GridFEAdB(GridFE& g);
  void remove(bool n2e, bool n2n, bool e2e);

  // The accessors copy one row into v (resized to the row length); the table must exist.
  void node(int n, VecSimplest_int& v) const { row(*n2e_, n, v); }
  void couplings(int n, VecSimplest_int& v) const { row(*n2n_, n, v); }
  void nodes(int n, VecSimplest_int& v) const { row(*n2n_, n, v); }
  void element(int e, VecSimplest_int& v) const { row(*e2e_, e, v); }

  // Every node of every element of elmSet is added to nodeSet, which is then sorted.
  static void initCoupling(SetDistinct_int& nodeSet, SetDistinct_int& elmSet, GridFE& g);

  // True when all three tables exist and are consistent; else every problem is reported.
  bool ok() const;
  void print(Os os) const;

  // The tables themselves (empty handle: not built); rows are read through irow/jcol.
  const Handle_SparseDS& n2e() const { return n2e_; }
  const Handle_SparseDS& n2n() const { return n2n_; }
  const Handle_SparseDS& e2e() const { return e2e_; }
  bool sidesOnly() const { return sides_only; }

  // --- side tables (sides: end points of line elements, edges of plane elements)
  // The vertices-only node path of element e (its element definition's fillNodePath).
  static void fillNodePathForElm(GridFE& g, int e, MatSimple_int& path);
  // Builds the five side tables; needs the node-to-element table (init) and one element type.
  void initSideInfo(GridFE& g);
  // elm2elms and elm2sides of a one- or two-dimensional grid (three: left empty); nsides counts.
  void generateElm2ElmTable(GridFE& g, int& nsides);
  void generateElm2ElmTable1D(GridFE& g, int& nsides);
  void generateElm2ElmTable2D(GridFE& g, int& nsides);
  void generateElm2ElmTable3D(GridFE& g, int& nsides);
  void generateSide2NodeElmInfo(GridFE& g);
  void generateNode2SideInfo(GridFE& g);
  // Row e of elm2elms (neighbours true) or elm2sides (false); v resized to the row length.
  void elementSide(int e, VecSimplest_int& v, bool neighbours) const;
  void elementSide(Handle_MatSimpleH_int& table, bool neighbours) const;
  // The two elements (second 0 on the boundary) and the nodes of side s.
  void side(int s, VecSimplest_int& elms, VecSimplest_int& nodes) const;
  void side(Handle_MatSimpleH_int& elms, Handle_MatSimpleH_int& nodes) const;
  // Row n of node2sides: the sides at node n in increasing order, then zeros.
  void nodeSide(int n, VecSimplest_int& v) const;
  void nodeSide(Handle_MatSimpleH_int& table) const;
  int getNoSides() const { return side2elms.ok() ? side2elms->rows() : 0; }

private:
  static void row(const SparseDS& t, int r, VecSimplest_int& v);
  void buildN2E(const GridFE& g);
  void buildN2N(const GridFE& g);
  void buildE2E(const GridFE& g, bool sidesOnly);

  Handle_SparseDS n2e_;
  Handle_SparseDS n2n_;
  Handle_SparseDS e2e_;
  bool sides_only = false;
  Handle_MatSimpleH_int elm2elms;
  Handle_MatSimpleH_int elm2sides;
  Handle_MatSimpleH_int side2elms;
  Handle_MatSimpleH_int side2nodes;
  Handle_MatSimpleH_int node2sides;
};
