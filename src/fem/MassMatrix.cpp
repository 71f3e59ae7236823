/*
 * Builds the mass matrix of a grid on demand and solves with it. The first solve after a build
 * factorizes the matrix and later solves reuse the factors, so make must come first.
 */
#include "fem/MassMatrix.h"

#include "fem/FEM.h"

MassMatrix::MassMatrix() = default;

MassMatrix::~MassMatrix() = default;

bool MassMatrix::make(FEM& fem, GridFE& g) {
  // A matrix made for another grid is rebuilt even when the node counts agree.
  const bool other_grid = grid.ok() && grid.getPtr() != &g;
  // The old grid was compared above, before this rebinding replaces it.
  grid.rebind(g);
  if (!matrix.ok())
    matrix.rebind(new MatDiag_double());
  const int n = g.getNoNodes() * unknowns_per_node;
  if (matrix->size() == n && !other_grid)
    return false;
  matrix->redim(n);
  matrix->resetFact();
  if (unknowns_per_node == 1)
    fem.makeMassMatrix(g, *matrix, lumped);
  else
    fem.makeMassMatrix(g, *matrix, lumped, unknowns_per_node, nullptr);
  return true;
}

void MassMatrix::solve(const Vector_double& b, Vector_double& x) {
  if (!matrix->factorized())
    matrix->factLU();
  matrix->forwBack(const_cast<Vector_double&>(b), x);
}
