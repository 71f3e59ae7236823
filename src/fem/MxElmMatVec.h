// MxElmMatVec: the element systems of a mixed element in a block linear system: one ElmMatVec
// per block (i, j), holding the coupling of the equations of row block i with the unknowns of
// column block j in the current element, with its maps to the global equations and unknowns.
#pragma once

#include <vector>

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "fem/ElmMatVec.h"
#include "fem/SystemCollector.h"

class MxElmMatVec : public HandleId {
public:
  MxElmMatVec() = default;
  explicit MxElmMatVec(SystemCollector& sc) { attach(sc); }
  MxElmMatVec(const MxElmMatVec&) = delete;
  MxElmMatVec& operator=(const MxElmMatVec&) = delete;
  ~MxElmMatVec() override;

  // One element system per block of sc, bound to its row and column numberings; element 1 is
  // loaded. A collector with a missing numbering is reported and gives no blocks.
  void attach(SystemCollector& sc);
  // Loads element e into every block: sizes and zeroes the matrices and vectors and fills the
  // maps. False (nothing done) when e is the current element or not an element of the grid.
  bool refill(int e);

  int getNoRowBlocks() const { return nrows; }
  int getNoColBlocks() const { return ncols; }
  int getElmNo() const { return blocks.empty() ? 0 : blocks.front()->getElmNo(); }
  ElmMatVec& operator()(int i, int j) { return *blocks[slot(i, j)]; }
  const ElmMatVec& operator()(int i, int j) const { return *blocks[slot(i, j)]; }

private:
  size_t slot(int i, int j) const;

  int nrows = 0;
  int ncols = 0;
  std::vector<Handle_ElmMatVec> blocks; // (i, j) at (i - 1) * ncols + j - 1
};

using Handle_MxElmMatVec = Handle<MxElmMatVec>;
