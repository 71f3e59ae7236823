// MassMatIntg: the integrand of the mass matrix, lumped by row sums (w N_i on the diagonal) or
// consistent (w N_i N_j), for ndof unknowns per node (the same block for each) and weighted by
// an optional field (w = detJxW times its value).
#pragma once

#include "fem/FEM.h"

class MassMatIntg : public IntegrandCalc {
public:
  explicit MassMatIntg(bool lumped, int ndof = 1, Field* weight = nullptr)
      : lumped(lumped), ndof(ndof), weight(weight) {}
  void integrands(ElmMatVec& elmat, const FiniteElement& fe) override;

  bool lumped;
  int ndof;
  Field* weight;
};
