#include "datastruct/constraintModification.h"

#include "la/LaCast.h"
#include "la/Vec.h"

void constraintModification(VecSimple_LinEqConstraint& c, Vector_double& b, VecSimple_int& essbc,
                            Matrix_double& A) {
  Vec_double* bv = ::qv::la::castRef<Vec_double>(b, b.cast2Vec_double(), "Vec_double",
                                                 "datastruct/constraintModification", __LINE__);
  if (!bv)
    return; // no vector to work on: the system is left as it was
  for (int k = 1; k <= c.size(); ++k) {
    A.colManip(c(k), *bv, essbc);
    A.rowManip(c(k), *bv, essbc);
  }
}
