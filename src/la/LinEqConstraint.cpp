/*
 * Copies and prints one linear constraint, and instantiates the vector templates that hold
 * constraints.
 */
#include "la/LinEqConstraint.h"

#include <cmath>

#include "bt/Errors.h"
#include "bt/Format.h"
#include "templates/VecSimple.templates.h"

LinEqConstraint& LinEqConstraint::operator=(const LinEqConstraint& c) {
  if (this == &c)
    return *this;
  dep_unknown = c.dep_unknown;
  rhs_value = c.rhs_value;
  unknowns = c.unknowns;
  coeff = c.coeff;
  return *this;
}

void LinEqConstraint::print(Os os) const {
  const int t = unknowns.size();
  // A constraint without terms prints nothing, not even its right-hand side.
  if (t == 0)
    return;
  os << oform("Constr.eq.%d:", dep_unknown);
  for (int k = 1; k <= t; ++k) {
    const double ck = coeff(k);
    // The sign is written apart from the magnitude, so coefficients 1 and -2 on unknowns 3 and 5
    // give " 1.00*x(3)- 2.00*x(5)"; a leading plus is left out.
    if (ck < 0.0)
      os << "-";
    else if (k > 1)
      os << "+";
    os << oform("%5.2f*x(%d)", std::fabs(ck), unknowns(k));
  }
  os << oform("=%5.2f", rhs_value) << "\n";
  os->flush();
}

Os& operator<<(Os& os, const LinEqConstraint& c) {
  c.print(os);
  return os;
}

Is& operator>>(Is& is, LinEqConstraint& c) {
  errorFP("LinEqConstraint:: operator >>", "This dummy routine is not implemented.");
  is >> c.dep_unknown;
  return is;
}

template class VecSimplest<LinEqConstraint>;
template class VecSimple<LinEqConstraint>;
