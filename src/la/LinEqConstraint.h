// LinEqConstraint: one linear constraint sum_k c(k)*x(u(k)) = r that defines its dependent unknown
// by the others; eliminated from matrices by colManip/rowManip.
#pragma once

#include "bt/Is.h"
#include "bt/Os.h"
#include "templates/VecSimple.h"

class LinEqConstraint {
public:
  int dep_unknown = 0;    // the unknown this constraint defines
  VecSimple_int unknowns; // u(1..t), the dependent unknown among them
  VecSimple_double coeff; // c(1..t)
  double rhs_value = 0.0; // r

  LinEqConstraint() = default;
  LinEqConstraint(const LinEqConstraint& c) { *this = c; }
  virtual ~LinEqConstraint() = default;

  LinEqConstraint& operator=(const LinEqConstraint& c);
  int getNoTerms() const { return unknowns.size(); }
  void print(Os os) const;
};

Os& operator<<(Os& os, const LinEqConstraint& c);
Is& operator>>(Is& is, LinEqConstraint& c);

// The list of constraints of a linear system.
extern template class VecSimplest<LinEqConstraint>;
extern template class VecSimple<LinEqConstraint>;
using VecSimplest_LinEqConstraint = VecSimplest<LinEqConstraint>;
using VecSimple_LinEqConstraint = VecSimple<LinEqConstraint>;
