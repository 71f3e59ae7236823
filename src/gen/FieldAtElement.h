// The point inside a finite element where fields defined by point evaluation (formulas, lattice
// interpolation) are taken: the element's global evaluation point. Such fields cannot apply
// their scales at an element, so a scaled field is reported there (and evaluated unscaled).
#pragma once
#include "templates/Ptv.h"

class Field;
class FiniteElement;

// fe's global evaluation point; first the report of a scaled field at location `where`, naming
// the element operation (valueFEM, derivativeFEM, hessianFEM, divergenceFEM).
const Ptv0ddouble& elementEvalPt(const Field& f, const FiniteElement& fe, const char* where,
                                 const char* operation);
