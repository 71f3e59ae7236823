/*
 * Instantiates the block-vector array once for its users and reshapes its entries.
 */
#include "linsol/alg/LinEqVecVec.h"
#include "templates/VecSimplest.templates.h"

template class VecSimplest<LinEqVector>;

LinEqVecVec::~LinEqVecVec() = default;

bool LinEqVecVec::redimEntries(const LinEqVector& y) {
  bool changed = false;
  // redim stands left of ||, so it still runs after an earlier entry changed.
  for (int i = 1; i <= entries.size(); ++i)
    changed = entries(i).redim(y) || changed;
  return changed;
}
