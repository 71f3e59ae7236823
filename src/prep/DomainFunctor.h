// DomainFunctor: the domain that a curved cut of a quadrilateral grid keeps
// (ManipGridDynFE::removeDomainExtended), supplied by its user: valuePt gives
// exactly 1 inside, -1 outside and 0.5 on the boundary, and the boundary is
// found along the coordinate axes.
#pragma once

#include "gen/FieldFunc.h"

class DomainFunctor : public FieldFunc {
public:
  // Where the boundary is met when x moves along the first axis (its first
  // coordinate is used).
  virtual Ptv0ddouble boundaryPointAlongX(const Ptv0ddouble& x) const = 0;
  // Where the boundary is met when x moves along the second axis (its second
  // coordinate is used).
  virtual Ptv0ddouble boundaryPointAlongY(const Ptv0ddouble& x) const = 0;
};
