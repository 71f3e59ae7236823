// MassMatrix: the lumped (diagonal) mass matrix of a grid, kept so that smoothing can divide an
// assembled right-hand side by it without assembling it again; rebuilt when the grid or its
// number of unknowns changes.
#pragma once

#include "bt/Handle.h"
#include "bt/HandleId.h"
#include "fem/GridFE.h"
#include "la/MatDiag.h"

class FEM;
class Vector_double;

class MassMatrix : public HandleId {
public:
  MassMatrix();
  ~MassMatrix() override;

  // Binds grid and (re)builds the diagonal through fem.makeMassMatrix when its length is not
  // nodes x unknowns per node or it was made for another grid; true when it was built.
  bool make(FEM& fem, GridFE& grid);
  // x = b divided entrywise by the diagonal (b and x may be one vector).
  void solve(const Vector_double& b, Vector_double& x);

  // Set directly by the owner.
  Handle_GridFE grid;
  int unknowns_per_node = 1;
  bool lumped = true;
  Handle<MatDiag_double> matrix;
};

using Handle_MassMatrix = Handle<MassMatrix>;
