// MassMatIntg: the integrand of the mass matrix, lumped by row sums (w N_i on the diagonal) or
// consistent (w N_i N_j).
#pragma once

#include "fem/FEM.h"

class MassMatIntg : public IntegrandCalc {
public:
  explicit MassMatIntg(bool lumped) : lumped(lumped) {}
  void integrands(ElmMatVec& elmat, const FiniteElement& fe) override;

  bool lumped;
};
