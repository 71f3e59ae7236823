/*
 * Holds one element system per block of a block linear system, row by row, and moves them all to a
 * new element together; attach() must build the blocks before refill() or block access is of use.
 */
#include "fem/MxElmMatVec.h"

#include "bt/QvAssert.h"

MxElmMatVec::~MxElmMatVec() = default;

size_t MxElmMatVec::slot(int i, int j) const {
  QV_ASSERT(i >= 1 && i <= nrows && j >= 1 && j <= ncols, "block (%d,%d) outside (%d,%d)", i, j,
            nrows, ncols);
  // With 3 column blocks, block (2,1) lands at (2 - 1) * 3 + 1 - 1 = 3, right after the indices 0
  // to 2 of row 1.
  return static_cast<size_t>((i - 1) * ncols + j - 1);
}

void MxElmMatVec::attach(SystemCollector& sc) {
  blocks.clear();
  nrows = ncols = 0;
  if (!sc.ok("MxElmMatVec::attach"))
    return;
  nrows = sc.getNoRowBlocks();
  ncols = sc.getNoColBlocks();
  blocks.reserve(static_cast<size_t>(nrows * ncols));
  for (int i = 1; i <= nrows; ++i)
    for (int j = 1; j <= ncols; ++j) {
      Handle_ElmMatVec b(new ElmMatVec());
      b->attach(sc.rowDof(i), sc.colDof(j));
      blocks.push_back(b);
    }
}

bool MxElmMatVec::refill(int e) {
  // The first block decides (and reports an element outside the grid once).
  if (blocks.empty() || !blocks.front()->refill2dofs(e))
    return false;
  for (size_t k = 1; k < blocks.size(); ++k)
    blocks[k]->refill2dofs(e);
  return true;
}
