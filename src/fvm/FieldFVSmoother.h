// FieldFVSmoother: nodal values of a cell-centred finite-volume field on a lattice grid: the cell
// values, taken as a field constant on each element of the grid's finite-element grid, projected
// onto its nodes with the lumped mass matrix (FEM smoothing with FEM's default settings).
#pragma once

#include "fem/FEM.h"

class FieldFE;
class FieldFV;

class FieldFVSmoother : public FEM {
public:
  FieldFVSmoother();
  ~FieldFVSmoother() override;

  // fe becomes "field_fe" on fv's finite-element grid with the smoothed values of fv; a grid
  // that is not a lattice grid ends the run.
  void smooth(FieldFV& fv, FieldFE& fe);
  const char* getInfo() const override { return "FieldFVSmoother"; }
};
