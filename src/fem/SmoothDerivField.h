// SmoothDerivField: the right-hand side q N_i w of the projection of one derivative of a
// finite-element field onto nodal values; with harmonic averaging q is 1/q.
#pragma once

#include "fem/FEM.h"
#include "fem/FieldFE.h"

class SmoothDerivField : public IntegrandCalc {
public:
  SmoothDerivField(const FieldFE& f, int direction, FEM::FieldAverage_type a);
  ~SmoothDerivField() override;

  void integrands(ElmMatVec& elmat, const FiniteElement& fe) override;
  const char* getInfo() const override { return "SmoothDerivField"; }
  SmoothDerivField* cast2SmoothDerivField() override { return this; }

  Handle_FieldFE field;
  int direction;
  FEM::FieldAverage_type average;

private:
  Ptv0ddouble grad;
};
