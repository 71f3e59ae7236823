// SmoothField: the right-hand side w q N_i of the projection of a field, or of one component of
// values stored at integration points, onto nodal values; with harmonic averaging q is 1/q.
#pragma once

#include "fem/FEM.h"
#include "gen/Field.h"

class SmoothField : public IntegrandCalc {
public:
  SmoothField(const Field& f, FEM::FieldAverage_type a);
  // A component outside the stored ones ends the run.
  SmoothField(const FieldsFEatItgPt& v, int component, FEM::FieldAverage_type a);
  ~SmoothField() override;

  void integrands(ElmMatVec& elmat, const FiniteElement& fe) override;
  const char* getInfo() const override { return "SmoothField"; }
  SmoothField* cast2SmoothField() override { return this; }

  Handle<Field> field;
  Handle<FieldsFEatItgPt> stored;
  int component = -99999;
  FEM::FieldAverage_type average;
};
