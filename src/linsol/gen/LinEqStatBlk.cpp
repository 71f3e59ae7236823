#include "linsol/gen/LinEqStatBlk.h"

#include "bt/Errors.h"

template class VecSimplest<ConvStatistics>;

PrecondStatistics::~PrecondStatistics() = default;

LinEqStatBlk::LinEqStatBlk(LinEqStatBlk&) {
  errorFP("LinEqStatBlk::copy-constructor", "Not available!");
}

LinEqStatBlk::~LinEqStatBlk() = default;

void LinEqStatBlk::setSolver(LinEqSolver* s, HandleId* id) {
  solver_holder.rebind(id);
  solver = s;
}
