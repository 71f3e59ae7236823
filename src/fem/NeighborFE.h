// NeighborFE: the adjacency tables of a finite-element grid in compressed-row form: the elements
// of every node (n2e), the nodes coupled to every node, itself included (n2n), and the elements
// next to every element, itself excluded (e2e). Built in time linear in the grid size.
#pragma once

#include "bt/Os.h"
#include "bt/Sets.h"
#include "la/SparseDS.h"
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

private:
  static void row(const SparseDS& t, int r, VecSimplest_int& v);
  void buildN2E(const GridFE& g);
  void buildN2N(const GridFE& g);
  void buildE2E(const GridFE& g, bool sidesOnly);

  Handle_SparseDS n2e_;
  Handle_SparseDS n2n_;
  Handle_SparseDS e2e_;
  bool sides_only = false;
};
