// constraintModification: builds linear constraints between degrees of freedom into an assembled
// system, eliminating them one after another in list order by the matrix's column and row
// manipulations.
#pragma once

#include "la/LinEqConstraint.h"
#include "la/Matrix.h"
#include "la/Vector.h"

// c: the constraints; b: the right-hand side (a Vec_double); essbc: 1 where a degree of freedom
// carries an essential boundary value; A: the matrix. A and b are modified in place.
void constraintModification(VecSimple_LinEqConstraint& c, Vector_double& b, VecSimple_int& essbc,
                            Matrix_double& A);
