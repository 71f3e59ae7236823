// kFunctorFEM: the simulator's flux coefficient k(fe, t) seen as a field, for the flux
// operations of FEM (every other field operation is FieldFunc's).
#pragma once

#include "gen/FieldFunc.h"

class FEM;

class kFunctorFEM : public FieldFunc {
public:
  explicit kFunctorFEM(FEM* fem) : fem(fem) {}
  double valueFEM(const FiniteElement& fe, double t = 0) override;

private:
  FEM* fem;
};
